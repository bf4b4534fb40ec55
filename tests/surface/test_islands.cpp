// Islands: seeded region growing, centres, areas, dropping and the queries on top.

#include "walk_support.h"
#include "numerics/no_value.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A 7 x 7 grid of 1 mm cells (node j * 7 + i at (i, 0, j)), values from f.
template <typename F>
Surface_Class valued_grid(F f, int n = 7) {
    Surface_Class map = walk::grid_map(n, n);
    walk::set_node_values(map, f);
    return map;
}

void expect_same(const std::vector<Island_on_3D_Map>& a, const std::vector<Island_on_3D_Map>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].Nodes, b[k].Nodes);
        EXPECT_EQ(a[k].Triangles, b[k].Triangles);
        EXPECT_EQ(a[k].Area, b[k].Area);
        EXPECT_EQ(a[k].Centre, b[k].Centre);
        EXPECT_EQ(a[k].Centre_Node, b[k].Centre_Node);
    }
}

}  // namespace

TEST(Islands, NoQualifyingNodeGivesNothing) {
    Surface_Class map = valued_grid([](int) { return 1.0; });
    EXPECT_TRUE(map.get_islands(0, 0, 5.0, 1, false, 0.0).empty());
    int count = -1;
    double fraction = -1, area = -1;
    EXPECT_EQ(map.get_islands_statistics(0, 0, 5.0, 1, count, fraction, area, false, 0.0), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(fraction, 0.0);
    EXPECT_TRUE(map.get_nodes_of_biggest_island(0, 0, 5.0, 1, false).empty());
    EXPECT_TRUE(map.get_data_of_biggest_island(0, 0, 5.0, 1, false).empty());
    EXPECT_TRUE(map.get_nodes_of_island_with_max_value(0, 0, 5.0, 1, false).empty());
    EXPECT_TRUE(map.get_islands(0, 0, 0.0, 2, false, 0.0).empty());  // no such direction

    Surface_Class empty;
    EXPECT_EQ(empty.get_islands_statistics(0, 0, 0.0, 1, count, fraction, area, false, 0.0), 1);
    EXPECT_EQ(fraction, 0.0);  // no triangle area: no share, not a division by 0
}

TEST(Islands, ConnectivityOrderAreasAndDropping) {
    // Columns 0-1 and 5-6 above the threshold, separated by three low columns; node 24
    // (3, 3) qualifies alone in the middle.
    auto value = [](int k) {
        const int i = k % 7;
        if (i <= 1 || i >= 5) return 10.0;
        return k == 24 ? 10.0 : 0.0;
    };
    Surface_Class map = valued_grid(value);
    const std::vector<Island_on_3D_Map> islands = map.get_islands(0, 0, 5.0, 1, false, 0.0);
    ASSERT_EQ(islands.size(), 2u);  // the lone node has no whole triangle and is dropped
    EXPECT_EQ(islands[0].Nodes.front(), 48);  // the highest qualifying node seeds first
    EXPECT_EQ(islands[1].Nodes.front(), 43);
    EXPECT_EQ(islands[0].Nodes.size(), 14u);
    EXPECT_NEAR(islands[0].Area, 12 * 0.005, 1e-12);
    EXPECT_NEAR(islands[1].Area, 12 * 0.005, 1e-12);
    EXPECT_EQ(islands[0].Triangles.size(), 12u);
    EXPECT_EQ(islands[0].Centre[0], 5.5);
    EXPECT_EQ(islands[0].Centre_Node, 3 * 7 + 5);  // two nodes 0.5 away: the lower index
    EXPECT_EQ(map.Surface_Node_Set[24].Visit_Mark, 1);  // taken, then dropped with its island
    EXPECT_EQ(map.Surface_Node_Set[23].Visit_Mark, 0);

    // An island exactly at the minimum area stays; a larger minimum drops it.
    EXPECT_EQ(map.get_islands(0, 0, 5.0, 1, false, islands[1].Area).size(), 2u);
    EXPECT_TRUE(map.get_islands(0, 0, 5.0, 1, false, islands[1].Area * 1.0001).empty());

    int count = 0;
    double fraction = 0, area = 0;
    map.get_islands_statistics(0, 0, 5.0, 1, count, fraction, area, false, 0.0);
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(area, 0.12, 1e-12);
    EXPECT_NEAR(fraction, 0.12 / 0.36, 1e-12);
    // A removed triangle leaves the islands as it leaves the whole (island 2 loses it).
    map.Triangles_Set[0].Removed = 1;
    map.get_islands_statistics(0, 0, 5.0, 1, count, fraction, area, false, 0.0);
    EXPECT_NEAR(area, 0.115, 1e-12);
    EXPECT_NEAR(fraction, 0.115 / 0.355, 1e-12);
    // Equal areas: the first island is the biggest.
    EXPECT_EQ(map.get_nodes_of_biggest_island(0, 0, 5.0, 1, false), islands[0].Nodes);
    EXPECT_EQ(map.get_data_of_biggest_island(0, 0, 5.0, 1, false), std::vector<double>(14, 10.0));
}

// The share is of the valued area. A 3 x 3 grid of 1 mm cells (8 triangles of 0.005 cm2)
// whose right column (nodes 2, 5, 8) has no value: 4 valued triangles, 0.02 cm2. Node k
// holds k. Above 2.5, nodes 3, 4, 6, 7 hold the upper left cell: 0.01 cm2, half the valued
// area (a quarter of the map). Above -1 every valued triangle: all of it. Below 4.5,
// nodes 0, 1, 3, 4: the lower left cell, half again.
TEST(Islands, ShareIsOfTheValuedArea) {
    Surface_Class map = valued_grid([](int k) { return k % 3 == 2 ? NO_VALUE : static_cast<double>(k); }, 3);
    struct Case {
        double threshold;
        int direction;
        double area, fraction;
    };
    for (const Case& c : {Case{2.5, 1, 0.01, 0.5}, Case{-1.0, 1, 0.02, 1.0}, Case{4.5, -1, 0.01, 0.5}}) {
        SCOPED_TRACE(c.threshold);
        int count = 0;
        double fraction = -1.0, area = -1.0;
        map.get_islands_statistics(0, 0, c.threshold, c.direction, count, fraction, area, false, 0.0);
        EXPECT_EQ(count, 1);
        EXPECT_NEAR(area, c.area, 1e-12);
        EXPECT_NEAR(fraction, c.fraction, 1e-12);
    }
    // A map without a value has no valued area and no share.
    Surface_Class unvalued = valued_grid([](int) { return NO_VALUE; }, 3);
    int count = -1;
    double fraction = -1.0, area = -1.0;
    unvalued.get_islands_statistics(0, 0, -20000.0, 1, count, fraction, area, false, 0.0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(fraction, 0.0);
}

TEST(Islands, RegionsTouchingAtOneNodeFormOneIsland) {
    // Two 2 x 2 blocks meeting only at node 16 (2, 2), every other node low.
    auto value = [](int k) {
        const int i = k % 7, j = k / 7;
        return ((i <= 2 && j <= 2) || (i >= 2 && i <= 4 && j >= 2 && j <= 4)) ? 1.0 : 0.0;
    };
    Surface_Class map = valued_grid(value);
    EXPECT_EQ(map.get_islands(0, 0, 0.5, 1, false, 0.0).size(), 1u);
}

TEST(Islands, NodesWithoutValueAreNeitherBelowNorAbove) {
    // Columns 0-2 without a value: below 1 (or above -20000) they form no island, with
    // or without the data-only flag; valued at 0 they form one below 1.
    Surface_Class map = valued_grid([](int k) { return k % 7 <= 2 ? NO_VALUE : 5.0; });
    EXPECT_TRUE(map.get_islands(0, 0, 1.0, -1, false, 0.0).empty());
    for (auto& v : map.Surface_Node_Set) v.Has_Data = true;
    EXPECT_TRUE(map.get_islands(0, 0, 1.0, -1, true, 0.0).empty());
    EXPECT_EQ(map.get_islands(0, 0, -20000.0, 1, false, 0.0).size(), 1u);  // the valued columns 3-6
    EXPECT_EQ(map.get_islands(0, 0, -20000.0, 1, false, 0.0)[0].Nodes.size(), 28u);
    Surface_Class valued = valued_grid([](int k) { return k % 7 <= 2 ? 0.0 : 5.0; });
    EXPECT_EQ(valued.get_islands(0, 0, 1.0, -1, false, 0.0).size(), 1u);
}

TEST(Islands, MaxValueTieGoesToTheEarlierIsland) {
    // Left block value 7 (discovered second), right block value 7 with one node at 9,
    // then at 7: with 9 the right island wins, with a tie the first discovered (right).
    auto make = [](double peak, double left) {
        return valued_grid([=](int k) {
            const int i = k % 7;
            if (i <= 1) return k == 7 ? left : 7.0;
            if (i >= 5) return k == 12 ? peak : 7.0;
            return 0.0;
        });
    };
    Surface_Class a = make(9.0, 7.0);
    const auto islands = a.get_islands(0, 0, 5.0, 1, false, 0.0);
    ASSERT_EQ(islands.size(), 2u);
    EXPECT_EQ(a.get_nodes_of_island_with_max_value(0, 0, 5.0, 1, false), islands[0].Nodes);
    Surface_Class b = make(7.0, 9.0);
    EXPECT_EQ(b.get_nodes_of_island_with_max_value(0, 0, 5.0, 1, false), islands[1].Nodes);
    Surface_Class c = make(8.0, 8.0);
    EXPECT_EQ(c.get_nodes_of_island_with_max_value(0, 0, 5.0, 1, false), islands[0].Nodes);
}

TEST(Islands, FastSearchEqualsTheLiteralOneOnRandomFields) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int round = 0; round < 12; ++round) {
        Surface_Class map = round % 2 ? walk::grid_map(15, 12) : walk::random_soup(150, static_cast<unsigned>(round));
        walk::set_node_values(map, [&](int) { return u(rng); });
        for (auto& v : map.Surface_Node_Set) v.Has_Data = u(rng) < 0.8;
        map.Surface_Node_Set[3].Removed = true;
        const int direction = round % 3 == 0 ? -1 : 1;
        const bool data_only = round % 4 == 1;
        const double min_area = round % 5 == 0 ? 0.02 : 0.0;
        Surface_Class literal = map;
        const auto fast = map.get_islands(0, 0, 0.45, direction, data_only, min_area);
        const auto expected = walk::literal_islands(literal, 0, 0, 0.45, direction, data_only, min_area);
        expect_same(fast, expected);
        EXPECT_EQ(walk::marks(map), walk::marks(literal)) << "round " << round;
    }
}
