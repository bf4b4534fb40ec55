// The in-place reshaping of point lists, node value tables and names of copies.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/data_point_set.h"
#include "model/list_reshaping.h"
#include "numerics/conversions.h"
#include "support/point_identifiers.h"

namespace {

std::vector<Data_Point> points_with_ids(int n) {
    std::vector<Data_Point> points(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) points[static_cast<std::size_t>(i)].Identifier = i;
    return points;
}

}  // namespace

// The batch move against the one-at-a-time delete it replaces, over ranges inside, at the
// ends of and past the set; the moved points keep their sample buffers.
TEST(ListReshaping, MoveEqualsDeletesOneAtATime) {
    struct Case {
        int first, count;
    };
    for (const Case c : {Case{0, 1}, Case{2, 3}, Case{5, 1}, Case{4, 5}, Case{6, 2}, Case{-1, 2}, Case{3, 0}}) {
        SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.count));
        Data_Point_Set_Class loop;
        loop.Data_Points = points_with_ids(6);
        loop.Removed_Data_Points = points_with_ids(1);
        Data_Point_Set_Class batch = loop;
        for (Data_Point& p : batch.Data_Points) p.Roving_Signal.Samples.assign(8, 1.0);
        std::vector<const double*> buffers;
        for (const Data_Point& p : batch.Data_Points) buffers.push_back(p.Roving_Signal.Samples.data());

        for (int k = 0; k < c.count; ++k) loop.delete_data_point(c.first);
        const int moved = move_data_points_to_end(batch.Data_Points, batch.Removed_Data_Points, c.first, c.count);

        EXPECT_EQ(ids_of(batch.Data_Points), ids_of(loop.Data_Points));
        EXPECT_EQ(ids_of(batch.Removed_Data_Points), ids_of(loop.Removed_Data_Points));
        EXPECT_EQ(moved, static_cast<int>(loop.Removed_Data_Points.size()) - 1);
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            const int id = static_cast<int>(i);
            for (const auto* list : {&batch.Data_Points, &batch.Removed_Data_Points}) {
                for (const Data_Point& p : *list) {
                    if (p.Identifier == id && !p.Roving_Signal.Samples.empty()) {
                        EXPECT_EQ(p.Roving_Signal.Samples.data(), buffers[i]);
                    }
                }
            }
        }
    }
}

TEST(ListReshaping, CloneNames) {
    const std::pair<std::string, std::string> cases[] = {
        {"LAT", "LAT.1"},     {"LAT.1", "LAT.2"},   {"LAT.9", "LAT.10"}, {"LAT.10", "LAT.11"},
        {"LAT.100", "LAT.100.1"}, {"", ".1"},       {"A", "A.1"},        {".5", ".6"},
        {"Base data points set", "Base data points set.1"},
    };
    for (const auto& [name, clone] : cases) EXPECT_EQ(clone_name(name), clone) << name;
    for (const char* bad : {"x.ab", "x.a", "LAT.1a"}) EXPECT_THROW(clone_name(bad), Conversion_Error) << bad;

    // Counted on past every name taken, across the step from two digits to a new tail.
    const std::set<std::string> taken = {"LAT", "LAT.1", "LAT.2", "V.99", "V.100", "V.100.1"};
    const auto in_use = [&](const std::string& name) { return taken.count(name) > 0; };
    EXPECT_EQ(free_clone_name("LAT", in_use), "LAT.3");
    EXPECT_EQ(free_clone_name("V.98", in_use), "V.100.2");
    EXPECT_EQ(free_clone_name("Q", in_use), "Q.1");
}

// Rows follow the sets: set f cloned to f + 1, a set removed with no row left beyond the
// sets; short tables are left short (a cell beyond the table reads 0.0).
TEST(ListReshaping, NodeRowsFollowTheSets) {
    std::vector<Geometry_Vertex> nodes(2);
    nodes[0].Values = {{0.0, 0.5}, {1.0, 1.5}, {2.0, 2.5}};
    nodes[1].Values = {{7.0}};

    insert_copy_of_node_row(nodes, 0);
    EXPECT_EQ(nodes[0].Values, (std::vector<Values_Vector>{{0.0, 0.5}, {0.0, 0.5}, {1.0, 1.5}, {2.0, 2.5}}));
    EXPECT_EQ(nodes[1].Values, (std::vector<Values_Vector>{{7.0}, {7.0}}));
    insert_copy_of_node_row(nodes, 3);
    EXPECT_EQ(nodes[1].Values.size(), 2u);
    EXPECT_EQ(nodes[0].Values.size(), 5u);

    // Five rows, but the map keeps three sets after removing set 1: stale rows go too.
    remove_node_row(nodes, 1, 3);
    EXPECT_EQ(nodes[0].Values, (std::vector<Values_Vector>{{0.0, 0.5}, {1.0, 1.5}, {2.0, 2.5}}));
    EXPECT_EQ(nodes[1].Values, (std::vector<Values_Vector>{{7.0}}));
    remove_node_row(nodes, 0, 0);
    EXPECT_TRUE(nodes[0].Values.empty());
}

// Columns and point values follow the kinds: the copy of kind d sits at d + 1 and every
// other value keeps its kind; lists too short to hold d are left alone.
TEST(ListReshaping, ColumnsAndPointValuesFollowTheKinds) {
    std::vector<Geometry_Vertex> nodes(1);
    nodes[0].Values = {{1, 2, 3}, {4}, {}};
    insert_copy_of_node_column(nodes, 1);
    EXPECT_EQ(nodes[0].Values, (std::vector<Values_Vector>{{1, 2, 2, 3}, {4}, {}}));

    std::vector<Data_Point> points(3);
    points[0].Values = {1, 2, 3};
    points[1].Values = {1, 2};
    points[2].Values = {1};
    insert_copy_of_point_value(points, 1);
    EXPECT_EQ(points[0].Values, (std::vector<double>{1, 2, 2, 3}));
    EXPECT_EQ(points[1].Values, (std::vector<double>{1, 2, 2}));
    EXPECT_EQ(points[2].Values, (std::vector<double>{1}));
}
