// The grid linking equals the direct double loops on every link member, for random
// maps, small ones (sets large enough for the grid's finer cells too) and ones large
// enough for the relink to run on several threads: positions on a half-millimetre
// lattice (duplicates, points exactly R away on an axis, equal distances), far from the
// origin, continuous, with coordinates that are NaN or infinite, removed nodes, every
// point type, and radii from 0.1 to 20.

#include "linking_test_support.h"
#include "surface/spatial_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

struct Random_Map_Maker {
    std::mt19937 rng;

    explicit Random_Map_Maker(unsigned seed) : rng(seed) {}

    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    int integer(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
    bool chance(double p) { return uniform(0.0, 1.0) < p; }

    // One coordinate in the style of this map.
    double coordinate(int style, double offset) {
        if (chance(0.02)) {
            const int odd = integer(0, 2);
            return odd == 0 ? std::nan("") : odd == 1 ? HUGE_VAL : -HUGE_VAL;
        }
        switch (style) {
        case 0: return offset + 0.5 * integer(-6, 6);     // lattice
        case 1: return offset + uniform(-4.0, 4.0);       // continuous
        default: return offset + 0.1 * integer(-30, 30);  // fine lattice
        }
    }

    std::array<double, 3> position(int style, double offset) {
        return {coordinate(style, offset), coordinate(style, -offset), coordinate(style, 0.0)};
    }

    // A map of min_nodes to max_nodes nodes and two sets of up to max_points points.
    Surface_Class make(double* radius, int min_nodes = 0, int max_nodes = 60, int max_points = 100) {
        Surface_Class map;
        const int style = integer(0, 2);
        const double offset = chance(0.2) ? 10000.0 : 0.0;
        const int nodes = integer(min_nodes, max_nodes);
        for (int i = 0; i < nodes; ++i) {
            Geometry_Vertex v;
            v.Position = position(style, offset);
            v.Removed = chance(0.15);
            // Stale link contents that every relink must overwrite (removed nodes keep them).
            v.Linked_Data_Points = {77};
            v.Linked_Data_Point_Distances = {7.0f};
            v.Nearest_Data_Point = 77;
            v.Closest_Data_Point = 77;
            v.Has_Data = true;
            v.Data_Point_Type = 3;
            map.Surface_Node_Set.push_back(v);
        }
        map.Data_Point_Set.resize(2);
        for (Data_Point_Set_Class& set : map.Data_Point_Set) {
            const int points = integer(0, max_points);
            set.Data_Points.reserve(static_cast<std::size_t>(points));
            for (int j = 0; j < points; ++j) {
                Data_Point p;
                // Some points on a node, so that distances tie and are zero.
                if (nodes > 0 && chance(0.2))
                    p.Position = map.Surface_Node_Set[static_cast<std::size_t>(integer(0, nodes - 1))].Position;
                else
                    p.Position = position(style, offset);
                p.Point_Type = chance(0.6) ? DATA_POINT_NORMAL : integer(1, 4);
                p.Closest_Node = 55;
                set.Data_Points.push_back(p);
            }
        }
        const double radii[] = {0.1, 0.5, 1.0, 1.5, 2.0, 20.0};
        *radius = chance(0.6) ? radii[integer(0, 5)] : uniform(0.1, 20.0);
        map.Data_Points_Filling_Threshold_mm = *radius;
        return map;
    }
};

// The grid's result for every node and point of the set against the direct loops;
// removed nodes keep `stale`.
void expect_links_equal_reference(const Surface_Class& map, int set, const Node_Link& stale,
                                  const std::string& context) {
    const double r = map.Data_Points_Filling_Threshold_mm;
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i) {
        const Geometry_Vertex& v = map.Surface_Node_Set[i];
        expect_node_link(v, v.Removed ? stale : reference_node_link(map, i, set), true,
                         context + " node " + std::to_string(i));
    }
    const auto& points = map.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    for (std::size_t j = 0; j < points.size(); ++j)
        EXPECT_EQ(points[j].Closest_Node, reference_closest_node(map, points[j].Position, r))
            << context << " point " << j;
}

// The whole-set relink, the local refresh and the nearest-node lookup of one random map
// against the direct loops.
void check_random_map(Random_Map_Maker& maker, Surface_Class& map, double radius, const std::string& context) {
    const Node_Link stale{{77}, {7.0f}, 77, 77, true, 3};
    // Whole sets, the second one linked after the first.
    map.calculate_closest_nodes_and_data_points_ALL(0);
    expect_links_equal_reference(map, 0, stale, context + " set 0");
    map.calculate_closest_nodes_and_data_points_ALL(1);
    expect_links_equal_reference(map, 1, stale, context + " set 1");

    // Move some points without relinking, then refresh around a position: the nodes
    // and points in its box are relinked, the others keep their link.
    auto& points = map.Data_Point_Set[1].Data_Points;
    for (Data_Point& p : points)
        if (maker.chance(0.3)) p.Position = maker.position(maker.integer(0, 2), 0.0);
    std::vector<Node_Link> before;
    for (const Geometry_Vertex& v : map.Surface_Node_Set) before.push_back(node_link_of(v));
    std::vector<int> closest_before;
    for (const Data_Point& p : points) closest_before.push_back(p.Closest_Node);
    const std::array<double, 3> centre = maker.position(0, 0.0);
    map.update_closest_nodes_and_dps_around_xyz(centre[0], centre[1], centre[2], 1);
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i) {
        const Geometry_Vertex& v = map.Surface_Node_Set[i];
        const bool inside = !v.Removed && reference_in_box(v.Position, centre, radius);
        expect_node_link(v, inside ? reference_node_link(map, i, 1) : before[i], true,
                         context + " local node " + std::to_string(i));
    }
    for (std::size_t j = 0; j < points.size(); ++j) {
        const bool inside = reference_in_box(points[j].Position, centre, radius);
        EXPECT_EQ(points[j].Closest_Node,
                  inside ? reference_closest_node(map, points[j].Position, radius) : closest_before[j])
            << context << " local point " << j;
    }

    // The nearest-node lookup on the same positions.
    for (const Data_Point& p : points)
        EXPECT_EQ(map.get_closest_node_to_xyz(p.Position[0], p.Position[1], p.Position[2], radius),
                  reference_closest_node(map, p.Position, radius))
            << context;
}

TEST(Linking, GridEqualsBruteForceOnRandomMaps) {
    Random_Map_Maker maker(20240611u);
    for (int c = 0; c < 300; ++c) {
        double radius = 0.0;
        Surface_Class map = maker.make(&radius);
        check_random_map(maker, map, radius, "case " + std::to_string(c) + " R " + std::to_string(radius));
        if (::testing::Test::HasFailure()) break;  // one failing case tells enough
    }
}

// Maps large enough for the relink to share the nodes among threads (the same rules,
// the point side merged across threads, ties included).
TEST(Linking, GridEqualsBruteForceOnLargeRandomMaps) {
    Random_Map_Maker maker(5150u);
    for (int c = 0; c < 5; ++c) {
        double radius = 0.0;
        Surface_Class map = maker.make(&radius, 600, 1200, 800);
        check_random_map(maker, map, radius, "large case " + std::to_string(c) + " R " + std::to_string(radius));
        if (::testing::Test::HasFailure()) break;
    }
}

// The grid's candidates hold every item inside the strict box, in ascending order, also
// with crowded items (half cells), far outliers (an axis too long for cells) and
// positions that are not finite (never candidates).
TEST(Linking, SpatialGridCandidatesHoldTheBox) {
    Random_Map_Maker maker(77u);
    for (int c = 0; c < 60; ++c) {
        const int style = maker.integer(0, 2);
        const double h = c % 3 == 0 ? 0.5 : maker.uniform(0.05, 5.0);
        std::vector<Spatial_Grid::Position> positions;
        std::vector<std::int32_t> ids;
        const int n = maker.integer(0, 150);
        for (int k = 0; k < n; ++k) {
            positions.push_back(maker.position(style, 0.0));
            ids.push_back(3 * k + 1);
        }
        if (c % 5 == 0) {  // x spans more than the largest double
            positions.push_back({1e308, 0.0, 0.0});
            ids.push_back(998);
            positions.push_back({-1e308, 0.0, 0.0});
            ids.push_back(999);
        }
        if (c % 7 == 0) positions.push_back({1e9, 0.0, 0.0}), ids.push_back(1000);
        Spatial_Grid grid;
        ASSERT_TRUE(grid.build(positions, ids, h));
        for (int q = 0; q < 40; ++q) {
            const Spatial_Grid::Position p = q < 20 && !positions.empty()
                                                 ? positions[static_cast<std::size_t>(maker.integer(0, static_cast<int>(positions.size()) - 1))]
                                                 : maker.position(style, 0.0);
            std::vector<std::int32_t> found;
            grid.candidates(p, found);
            EXPECT_TRUE(std::is_sorted(found.begin(), found.end())) << c;
            for (std::size_t k = 0; k < positions.size(); ++k) {
                const bool inside = reference_in_box(p, positions[k], h);
                const bool listed = std::binary_search(found.begin(), found.end(), ids[k]);
                if (inside) {
                    EXPECT_TRUE(listed) << "case " << c << " item " << ids[k];
                }
                const bool finite = std::isfinite(positions[k][0]) && std::isfinite(positions[k][1]) &&
                                    std::isfinite(positions[k][2]);
                if (!finite) {
                    EXPECT_FALSE(listed) << "case " << c << " item " << ids[k];
                }
            }
        }
    }
    Spatial_Grid grid;
    EXPECT_FALSE(grid.build({{0.0, 0.0, 0.0}}, {0}, 0.0));
    EXPECT_FALSE(grid.build({{0.0, 0.0, 0.0}}, {0}, HUGE_VAL));
    std::vector<std::int32_t> found;
    grid.candidates({0.0, 0.0, 0.0}, found);
    EXPECT_TRUE(found.empty());
}

}  // namespace
