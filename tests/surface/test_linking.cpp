// Linking data points and nodes: a hand-made table on a small grid, the progress lines,
// refreshes after delete and undelete, each set through its own links, moving points
// onto the surface and back, segments of points, labels and counts.

#include "linking_test_support.h"
#include "support/scripted_user_interaction.h"
#include "numerics/no_value.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The 5 x 5 grid (1 mm) with R = 1.5, node 12 removed, and the points
//   0 (0, 0, 1.5)   exactly R above node 0: in no box
//   1 (4, 4, 1.2)   closest to node 24; in the boxes of 18, 19, 23 beyond R
//   2 (2, 1.5, 0)   and
//   3 (2, 2.5, 0)   at equal distances from nodes 11 and 13
//   4 (0, 4, 0)     LO, on node 20
Surface_Class table_map() {
    Surface_Class map = make_grid_map(5, 5);
    map.Data_Points_Filling_Threshold_mm = 1.5;
    // Node 12 carries link contents that no relink of this table could produce: with points 0 to
    // 4, index 99 does not exist. If 99 is still there after a relink, the removed node was
    // skipped rather than cleared or recomputed.
    map.Surface_Node_Set[12].Removed = true;
    map.Surface_Node_Set[12].Linked_Data_Points = {99};
    map.Surface_Node_Set[12].Nearest_Data_Point = 99;
    auto& points = map.Data_Point_Set[0].Data_Points;
    points = {make_point(0, 0, 1.5), make_point(4, 4, 1.2), make_point(2, 1.5, 0), make_point(2, 2.5, 0),
              make_point(0, 4, 0, DATA_POINT_LOCATION_ONLY)};
    return map;
}

// Expected links of one node. linked and distances run in parallel, in ascending point index.
// nearest is the point with the smallest distance among those in the box, however far; closest is
// the same point only if it is also within R, else -1. Node 19 shows the difference: point 1 is in
// its box at about 1.562, so nearest is 1 and closest is -1.
struct Node_Row {
    int node;
    std::vector<std::int32_t> linked;
    std::vector<double> distances;
    int nearest;
    int closest;
};

// Relinks the whole of table_map() once and checks the node side against hand-computed rows, then
// the nodes that must stay empty, the removed node, and last the point side.
TEST(Linking, HandMadeTableOnGrid) {
    Surface_Class map = table_map();
    // A leftover type on every node, so that the -1 expected below proves the relink resets it.
    // Removed node 12 must still hold the 7.
    for (Geometry_Vertex& v : map.Surface_Node_Set) v.Data_Point_Type = 7;
    map.calculate_closest_nodes_and_data_points_ALL(0);

    // c1 is one step along one axis and half a step along another, as from node 6 at (1, 1) to
    // point 2: 1 + 0.25. b1 and b2 go from point 1, 1.2 above the plane, to nodes one step away (1
    // + 1.44) and diagonally one step away (1 + 1 + 1.44). Both exceed R = 1.5, at about 1.562 and
    // 1.855.
    const double c1 = std::sqrt(1.25), b1 = std::sqrt(2.44), b2 = std::sqrt(3.44);
    // The box is strict: node 6 at (1, 1) lists point 2 but not point 3, whose y differs by
    // exactly 1.5. Node 18 lists point 1 first because the order is by index, not by distance; its
    // nearest is still point 3.
    const std::vector<Node_Row> rows = {
        {6, {2}, {c1}, 2, 2},        {7, {2}, {0.5}, 2, 2},          {8, {2}, {c1}, 2, 2},
        {11, {2, 3}, {c1, c1}, 2, 2}, {13, {2, 3}, {c1, c1}, 2, 2},  // equal distances: the lower index
        {16, {3}, {c1}, 3, 3},       {17, {3}, {0.5}, 3, 3},         {18, {1, 3}, {b2, c1}, 3, 3},
        {19, {1}, {b1}, 1, -1},      {23, {1}, {b1}, 1, -1},         // in the box, beyond R
        {24, {1}, {1.2}, 1, 1},
    };
    // Marks the nodes that have a row, so that the loop after this one can demand empty links from
    // all the others except node 12.
    std::vector<bool> listed(25, false);
    for (const Node_Row& row : rows) {
        const Geometry_Vertex& v = map.Surface_Node_Set[static_cast<std::size_t>(row.node)];
        listed[static_cast<std::size_t>(row.node)] = true;
        EXPECT_EQ(v.Linked_Data_Points, row.linked) << "node " << row.node;
        ASSERT_EQ(v.Linked_Data_Point_Distances.size(), row.distances.size()) << "node " << row.node;
        // The node keeps its distances as float, so the expected double is narrowed in the same
        // way and then compared exactly, without a tolerance.
        for (std::size_t k = 0; k < row.distances.size(); ++k)
            EXPECT_EQ(v.Linked_Data_Point_Distances[k], static_cast<float>(row.distances[k])) << "node " << row.node;
        EXPECT_EQ(v.Nearest_Data_Point, row.nearest) << "node " << row.node;
        EXPECT_EQ(v.Closest_Data_Point, row.closest) << "node " << row.node;
        // Has_Data follows closest, not the list: nodes 19 and 23 have a linked point but no data,
        // as it lies beyond R.
        EXPECT_EQ(v.Has_Data, row.closest != -1) << "node " << row.node;
        EXPECT_EQ(v.Data_Point_Type, -1) << "node " << row.node;
    }
    // Node 20 is among these although point 4 lies exactly on it: a location-only point is not
    // linked from the node side, while the point itself still gets its node, as the last check
    // shows.
    for (int i = 0; i < 25; ++i) {
        if (listed[static_cast<std::size_t>(i)] || i == 12) continue;
        const Geometry_Vertex& v = map.Surface_Node_Set[static_cast<std::size_t>(i)];
        EXPECT_TRUE(v.Linked_Data_Points.empty()) << "node " << i;
        EXPECT_EQ(v.Nearest_Data_Point, -1) << "node " << i;
        EXPECT_EQ(v.Closest_Data_Point, -1) << "node " << i;
        EXPECT_FALSE(v.Has_Data) << "node " << i;
        EXPECT_EQ(v.Data_Point_Type, -1) << "node " << i;
    }
    // The removed node is left as it was.
    EXPECT_EQ(map.Surface_Node_Set[12].Linked_Data_Points, std::vector<std::int32_t>{99});
    EXPECT_EQ(map.Surface_Node_Set[12].Nearest_Data_Point, 99);
    EXPECT_EQ(map.Surface_Node_Set[12].Data_Point_Type, 7);

    // Point side: exact R is outside; the removed node 12 is never chosen (3 -> 17, not
    // 12 at the same distance); the LO point gets its node.
    std::vector<int> closest;
    for (const Data_Point& p : map.Data_Point_Set[0].Data_Points) closest.push_back(p.Closest_Node);
    // Point 1 gets node 24 at distance 1.2. Point 2 is 0.5 from both 7 and 12, and point 3 is 0.5
    // from both 12 and 17, so with node 12 removed each has one candidate left at that distance.
    EXPECT_EQ(closest, (std::vector<int>{-1, 24, 7, 17, 20}));
}

// Point i sits on node i. The nodes are 0.5 apart and the radius is 0.1, so no box reaches a
// neighbour and every link must join equal indices.
TEST(Linking, OnePointOnEachNodeWithTinyRadius) {
    Surface_Class map = make_grid_map(7, 6, 0.5);
    map.Data_Points_Filling_Threshold_mm = 0.1;
    for (const Geometry_Vertex& v : map.Surface_Node_Set)
        map.Data_Point_Set[0].Data_Points.push_back(make_point(v.Position[0], v.Position[1], v.Position[2]));
    map.calculate_closest_nodes_and_data_points_ALL(0);
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i) {
        const Geometry_Vertex& v = map.Surface_Node_Set[i];
        EXPECT_EQ(v.Linked_Data_Points, std::vector<std::int32_t>{static_cast<std::int32_t>(i)});
        EXPECT_EQ(v.Closest_Data_Point, static_cast<int>(i));
        EXPECT_EQ(map.Data_Point_Set[0].Data_Points[i].Closest_Node, static_cast<int>(i));
    }
}

// Two kinds of unusable input with different outcomes: a bad radius clears the links that were
// there, while a set, node or point index out of range leaves everything as it was.
TEST(Linking, UnusableRadiusOrSetLinksNothing) {
    for (double r : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        Surface_Class map = table_map();
        // Links with the good radius first, so that the second call has real links to clear; on a
        // fresh table, empty links would prove little.
        map.calculate_closest_nodes_and_data_points_ALL(0);
        map.Data_Points_Filling_Threshold_mm = r;
        map.calculate_closest_nodes_and_data_points_ALL(0);
        for (std::size_t i = 0; i < 25; ++i) {
            if (i == 12) continue;
            EXPECT_TRUE(map.Surface_Node_Set[i].Linked_Data_Points.empty()) << r;
            EXPECT_EQ(map.Surface_Node_Set[i].Nearest_Data_Point, -1) << r;
        }
        // The location-only point is included: it had node 20 from the first relink and must lose
        // it too.
        for (const Data_Point& p : map.Data_Point_Set[0].Data_Points) EXPECT_EQ(p.Closest_Node, -1) << r;
    }
    Surface_Class map = table_map();
    // A copy taken before any linking. The map has only set 0, nodes 0 to 24 and points 0 to 4, so
    // each call below has one index just outside its range, or further out, and none may change a
    // link.
    const Surface_Class before = map;
    map.calculate_closest_nodes_and_data_points_ALL(1);
    map.calculate_closest_nodes_and_data_points_ALL(-1);
    map.find_closest_data_point_to_node(25, 0);
    map.find_closest_data_point_to_node(0, 1);
    map.find_closest_node_to_data_point(5, 0);
    map.update_closest_nodes_and_dps_around_xyz(2, 2, 0, 3);
    map.update_closest_nodes_and_dps_after_dp_undeleted(0, 5);
    expect_same_links(map, before, 0);
}

// The operations for one node and for one point, run over all indices, must build the same links
// as the whole-set relink. Both maps start from the same unlinked table, and the node loop passes
// removed node 12 as well.
TEST(Linking, SingleNodeAndPointOperationsEqualTheWholeSet) {
    Surface_Class whole = table_map();
    whole.calculate_closest_nodes_and_data_points_ALL(0);
    Surface_Class single = table_map();
    for (int i = 0; i < 25; ++i) single.find_closest_data_point_to_node(i, 0);
    for (int j = 0; j < 5; ++j) single.find_closest_node_to_data_point(j, 0);
    expect_same_links(single, whole, 0);
}

TEST(Linking, ProgressLinesEveryFiftyIndices) {
    Surface_Class map = make_grid_map(11, 11);  // 121 nodes
    // Ten points to a row, by integer division: j = 37 gives (7, 3, 0.2). Sixty points take the
    // point pass over index 50 once, and as the lines count from one, they read 1/60 and 51/60.
    for (int j = 0; j < 60; ++j) map.Data_Point_Set[0].Data_Points.push_back(make_point(j % 10, j / 10, 0.2));
    map.Surface_Node_Set[51].Removed = true;  // a removed node writes no line
    Scripted_User_Interaction ui;
    map.calculate_closest_nodes_and_data_points_ALL(0, &ui);
    EXPECT_EQ(ui.transcript(), (std::vector<std::string>{
                                   "progress (replace last): Finding closest data points to node:1/121",
                                   "progress shown",
                                   "progress (replace last): Finding closest data points to node:101/121",
                                   "progress shown",
                                   "progress (replace last): Finding closest node to data point:1/60",
                                   "progress shown",
                                   "progress (replace last): Finding closest node to data point:51/60",
                                   "progress shown",
                               }));
    EXPECT_EQ(ui.pump_count(), 4);
}

TEST(Linking, LocalRefreshRelinksOnlyInsideTheBox) {
    Surface_Class map = table_map();
    map.calculate_closest_nodes_and_data_points_ALL(0);
    // Move point 1 without relinking, then refresh around its new place: the nodes
    // there learn of it; nodes around its old place keep the stale entry.
    map.Data_Point_Set[0].Data_Points[1].Position = {0.5, 0.5, 0.0};
    // The box reaches less than 1.5 from (0.5, 0.5), so x = 2 is already outside and only nodes 0,
    // 1, 5 and 6 are relinked.
    map.update_closest_nodes_and_dps_around_xyz(0.5, 0.5, 0.0, 0);
    // Point 0 stays out of the list although it is right above node 0, because it is exactly R
    // away in z.
    EXPECT_EQ(map.Surface_Node_Set[0].Linked_Data_Points, std::vector<std::int32_t>{1});
    EXPECT_EQ(map.Surface_Node_Set[0].Closest_Data_Point, 1);
    // The point is about 0.707 from nodes 0, 1, 5 and 6 alike; the lowest index wins.
    EXPECT_EQ(map.Data_Point_Set[0].Data_Points[1].Closest_Node, 0);
    // The stale entry is the limit of a local refresh: whoever moves a point must refresh around
    // its old position too, or relink the whole set.
    EXPECT_EQ(map.Surface_Node_Set[24].Linked_Data_Points, std::vector<std::int32_t>{1});
}

// Deletes points as the table command does (the same row index again for several rows),
// each followed by the removal refresh; the links then equal a full relink.
TEST(Linking, DeleteRefreshEqualsFullRelink) {
    // One way of deleting: the row to delete, and how often that same row is deleted in turn.
    struct Case {
        const char* name;
        int row;
        int repeat;
    };
    // In "several", row 2 is deleted three times. Each delete moves the later rows down by one, so
    // the original points 2, 3 and 4 go.
    for (const Case& c : {Case{"first", 0, 1}, Case{"middle", 4, 1}, Case{"last", 8, 1}, Case{"several", 2, 3}}) {
        Surface_Class map = make_grid_map(6, 6);
        map.Data_Points_Filling_Threshold_mm = 1.5;
        auto& points = map.Data_Point_Set[0].Data_Points;
        // The points run along a slanted line, about 0.78 apart in x and y, which is well below R.
        // Nodes therefore tend to share several points, and a delete changes lists that keep other
        // entries.
        for (int j = 0; j < 9; ++j) points.push_back(make_point(0.6 * j, 0.5 * j, 0.1 * (j % 3)));
        map.calculate_closest_nodes_and_data_points_ALL(0);
        for (int k = 0; k < c.repeat; ++k) {
            map.Data_Point_Set[0].delete_data_point(c.row);
            // Links are indices into Data_Points, so a delete makes every higher index wrong by
            // one, on nodes far from the deleted point too. The refresh follows each delete before
            // the next one, so that it has a single shift to account for.
            map.update_closest_nodes_and_dps_after_dp_removal(0, c.row);
        }
        // The reference is relinked from scratch on a copy, so the refreshed links in map stay
        // untouched for the comparison.
        Surface_Class reference = map;
        reference_link_all(reference, 0);
        expect_same_links(map, reference, 0, true, c.name);
        // The number of points left, 8 or, for "several", 6. It bounds the valid indices here and
        // is also the index the undeleted point gets below, since that one is appended.
        const int size = static_cast<int>(map.Data_Point_Set[0].Data_Points.size());
        for (const Geometry_Vertex& v : map.Surface_Node_Set) {
            EXPECT_LT(v.Closest_Data_Point, size) << c.name;
            EXPECT_LT(v.Nearest_Data_Point, size) << c.name;
            for (std::int32_t j : v.Linked_Data_Points) EXPECT_LT(j, size) << c.name;
        }

        // Undelete puts the point back at the end; the local refresh gives the full relink.
        map.Data_Point_Set[0].undelete_data_point(0);
        // The argument of the undelete above counts in the list of removed points, while this one
        // is the point's new index in Data_Points.
        map.update_closest_nodes_and_dps_after_dp_undeleted(0, size);
        Surface_Class after_undelete = map;
        reference_link_all(after_undelete, 0);
        expect_same_links(map, after_undelete, 0, true, c.name);
    }
}

// A point can come back with a position that is not finite. The refresh then has no usable box
// around it, and the links must still equal a full relink with the point left unlinked.
TEST(Linking, UndeletedPointWithoutPositionIsUnlinked) {
    Surface_Class map = table_map();
    map.calculate_closest_nodes_and_data_points_ALL(0);
    auto& set = map.Data_Point_Set[0];
    set.delete_data_point(2);
    map.update_closest_nodes_and_dps_after_dp_removal(0, 2);
    // The position is spoiled while the point is in the removed list, so the undelete brings it
    // back with NaN in x.
    set.Removed_Data_Points[0].Position = {std::nan(""), 0.0, 0.0};
    set.undelete_data_point(0);
    // Five points less one leaves indices 0 to 3, so the restored point is number 4.
    map.update_closest_nodes_and_dps_after_dp_undeleted(0, 4);
    EXPECT_EQ(set.Data_Points[4].Closest_Node, -1);
    Surface_Class reference = map;
    reference_link_all(reference, 0);
    expect_same_links(map, reference, 0);
}

// The map as after a delete, and the map built without that point: after projection and
// interpolation every node value is the same.
TEST(Linking, DeleteThenInterpolateEqualsMapWithoutThePoint) {
    // Builds the map with or without one additional point. It goes in just before the regular
    // point j = 3 and so gets index 3, with the later points one higher. Deleting row 3 restores
    // the exact order of the other map, which matters because equal distances are settled by
    // index.
    auto build = [](bool with_extra) {
        Surface_Class map = make_grid_map(6, 6);
        map.Data_Points_Filling_Threshold_mm = 1.5;
        map.Values_List.Values_Table = {make_kind("LAT")};
        auto& points = map.Data_Point_Set[0].Data_Points;
        for (int j = 0; j < 8; ++j) {
            if (with_extra && j == 3) {
                points.push_back(make_point(2.2, 2.1, 0.0));
                // The regular points hold 10 to 31, so a trace of this 100 left in the links or in
                // the node values would stand out.
                points.back().Values = {100.0};
            }
            points.push_back(make_point(0.7 * j, 5.0 - 0.6 * j, 0.0));
            points.back().Values = {10.0 + 3.0 * j};
        }
        return map;
    };
    Surface_Class map = build(true);
    map.calculate_closest_nodes_and_data_points_ALL(0);
    // Interpolates once with the additional point, so that the nodes hold values it has
    // influenced; the second interpolation must replace them all.
    map.interpolate_all_values(0, 0);
    map.Data_Point_Set[0].delete_data_point(3);
    map.update_closest_nodes_and_dps_after_dp_removal(0, 3);
    map.interpolate_all_values(0, 0);

    Surface_Class without = build(false);
    without.calculate_closest_nodes_and_data_points_ALL(0);
    without.interpolate_all_values(0, 0);
    // The comparison is exact: with the same points in the same order, both maps must go through
    // the same arithmetic.
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i)
        EXPECT_EQ(map.Surface_Node_Set[i].get_value(0, 0), without.Surface_Node_Set[i].get_value(0, 0)) << i;
}

// Two sets linked in the order 1, 0: the nodes describe set 0 exactly as in a map that
// never had set 1, and the projected set-0 values are the same.
TEST(Linking, EachSetThroughItsOwnLinks) {
    // Builds set 0 alike in both maps and, on request, adds a second set with other positions,
    // other values and more points.
    auto build = [](bool second_set) {
        Surface_Class map = make_grid_map(6, 6);
        map.Data_Points_Filling_Threshold_mm = 1.5;
        map.Values_List.Values_Table = {make_kind("LAT"), make_kind("Voltage")};
        auto& points = map.Data_Point_Set[0].Data_Points;
        for (int j = 0; j < 7; ++j) {
            points.push_back(make_point(0.8 * j, 0.4 * j + 1.0, 0.0));
            points.back().Values = {5.0 * j, 1.0 + j};
        }
        if (second_set) {
            Data_Point_Set_Class other;
            // Twelve points against the seven of set 0: an index left over from this set could lie
            // past the end of set 0, and its values of zero and below would show in the
            // projection.
            for (int j = 0; j < 12; ++j) {
                other.Data_Points.push_back(make_point(0.45 * j, 5.0 - 0.4 * j, 0.3));
                other.Data_Points.back().Values = {-3.0 * j, 2.0};
            }
            map.Data_Point_Set.push_back(other);
        }
        return map;
    };
    Surface_Class two = build(true);
    // A node holds the links of one set at a time, and the last relink decides which. Set 0
    // therefore has to be linked last, before its values are interpolated.
    two.calculate_closest_nodes_and_data_points_ALL(1);
    two.calculate_closest_nodes_and_data_points_ALL(0);
    Surface_Class one = build(false);
    one.calculate_closest_nodes_and_data_points_ALL(0);
    expect_same_links(two, one, 0);
    two.interpolate_all_values(0, 0);
    one.interpolate_all_values(0, 0);
    for (std::size_t i = 0; i < one.Surface_Node_Set.size(); ++i)
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(two.Surface_Node_Set[i].get_value(0, k), one.Surface_Node_Set[i].get_value(0, k)) << i;
}

// Moves points onto the surface and back, with two points over triangles, one whose node has no
// triangle and one without any node. Both operations must leave the links fitting the new
// positions.
TEST(Linking, ForceOntoSurfaceAndRestore) {
    Surface_Class map = make_grid_map(4, 4);
    map.Data_Points_Filling_Threshold_mm = 1.5;
    // A node without triangles, and a point beside it.
    Geometry_Vertex lone;
    // The 4 x 4 grid has nodes 0 to 15, so this one becomes node 16. No triangle refers to it.
    lone.Position = {10.0, 10.0, 0.0};
    map.Surface_Node_Set.push_back(lone);
    auto& points = map.Data_Point_Set[0].Data_Points;
    points = {make_point(1.2, 1.3, 0.7), make_point(2.6, 0.4, -0.4, DATA_POINT_SCAR), make_point(10.1, 10.0, 0.3),
              make_point(30.0, 30.0, 0.0)};
    map.calculate_closest_nodes_and_data_points_ALL(0);
    // Both special cases depend on these links: point 2 has to have a node, though one without
    // triangles, and point 3 has to have none.
    ASSERT_EQ(points[2].Closest_Node, 16);
    ASSERT_EQ(points[3].Closest_Node, -1);

    // The 1 is not a count of moved points: two points move in this call.
    EXPECT_EQ(map.force_data_points_to_surface(0), 1);
    for (int j : {0, 1}) {
        // The height is exact on the flat grid, while x and y are allowed a small rounding error
        // from the projection.
        EXPECT_EQ(points[static_cast<std::size_t>(j)].Position[2], 0.0) << j;  // onto the plane z = 0
        EXPECT_NEAR(points[static_cast<std::size_t>(j)].Position[0], points[static_cast<std::size_t>(j)].Original_Position[0], 1e-5);
        EXPECT_NEAR(points[static_cast<std::size_t>(j)].Position[1], points[static_cast<std::size_t>(j)].Original_Position[1], 1e-5);
    }
    EXPECT_EQ(points[2].Position, points[2].Original_Position);  // its node has no triangle
    EXPECT_EQ(points[3].Position, points[3].Original_Position);  // not linked
    EXPECT_EQ(points[0].Closest_Node, map.get_closest_node_to_xyz(points[0].Position[0], points[0].Position[1],
                                                                  points[0].Position[2], 1.5));  // relinked

    // As above, the 1 is no count. No relink is called here afterwards, so the comparison below
    // shows that restoring relinks the set itself.
    EXPECT_EQ(map.restore_original_data_points_locations(0), 1);
    for (const Data_Point& p : points) EXPECT_EQ(p.Position, p.Original_Position);
    Surface_Class reference = map;
    reference_link_all(reference, 0);
    expect_same_links(map, reference, 0);
}

TEST(Linking, NearestNodeLookups) {
    Surface_Class map = make_grid_map(5, 5);
    map.Surface_Node_Set[6].Removed = true;
    struct Case {
        double x, y, z, max;
        int node;
    };
    // The box is strict here as well. Node 18 is at (3, 3, 0), so a height of 1.0 with a maximum
    // of 1.0 finds nothing, while 0.5 finds it.
    for (const Case& c : {Case{1.2, 0.9, 0.0, 0.5, -1},  // node 6 removed; 1 and 7 outside the box
                          Case{1.2, 0.9, 0.0, 1.0, 7},   // 0.806 to 7, 0.922 to 1
                          Case{0.5, 0.0, 0.0, 1.0, 0},   // equal distance to 0 and 1: the lower
                          Case{3.0, 3.0, 1.0, 1.0, -1},  // exactly max away
                          Case{3.0, 3.0, 0.5, 1.0, 18}}) {
        EXPECT_EQ(map.get_closest_node_to_xyz(c.x, c.y, c.z, c.max), c.node) << c.x << " " << c.y << " " << c.z;
    }
    // Planar lookup in x and z from node 0; removed nodes count.
    Surface_Class plane;
    // Three nodes in a row along x, all away from the origin, to show that the lookup takes its
    // arguments as offsets from node 0 and not as coordinates.
    for (double x : {5.0, 6.0, 7.0}) {
        Geometry_Vertex v;
        v.Position = {x, 3.0, 2.0};
        plane.Surface_Node_Set.push_back(v);
    }
    plane.Surface_Node_Set[1].Removed = true;
    // The offset 1.2 from node 0 means x = 6.2, nearest to node 1 at x = 6. The lookup has no
    // distance limit: the offset 5.0 below means x = 10 and still gives the last node.
    EXPECT_EQ(plane.set_position(1.2, 0.0), 1);
    EXPECT_EQ(plane.set_position(1.5, 0.0), 1);  // tie: the first
    EXPECT_EQ(plane.set_position(5.0, 0.0), 2);
    // Without nodes the result is also 0, so a caller cannot take it as proof that node 0 exists.
    EXPECT_EQ(Surface_Class().set_position(1.0, 1.0), 0);
}

// A point takes its one segment from the first triangle of its closest node, but a segment counts
// as present at the point if any triangle around that node has it. The different segments around
// node 4 tell the two apart.
TEST(Linking, SegmentsOfDataPoints) {
    Surface_Class map = make_grid_map(3, 3);
    map.Data_Points_Filling_Threshold_mm = 0.5;
    // Node 4 (the centre) lies in six triangles: its first gets segment 0, its second
    // segment 5, the others segment 2.
    const auto& around = map.Surface_Node_Set[4].Neighbour_Triangles;
    // Stops the test before around[0] and around[1] are used if the node has too few triangles.
    ASSERT_GE(around.size(), 2u);
    for (Geometry_Triangle& t : map.Triangles_Set) t.Segment_Id = 2;
    map.Triangles_Set[static_cast<std::size_t>(around[0])].Segment_Id = 0;
    map.Triangles_Set[static_cast<std::size_t>(around[1])].Segment_Id = 5;
    Value_Description_Class lat = make_kind("LAT");
    map.Values_List.Values_Table = {lat};
    auto& points = map.Data_Point_Set[0].Data_Points;
    points = {make_point(1.1, 1.0, 0.0), make_point(9.0, 9.0, 0.0), make_point(0.1, 0.1, 0.0),
              make_point(1.0, 0.9, 0.1)};
    points[0].Values = {3.0};
    points[1].Values = {3.0};
    points[2].Values = {3.0};
    points[3].Values = {NO_VALUE};
    map.calculate_closest_nodes_and_data_points_ALL(0);
    // The segment checks rest on these links: point 0 must be at the node with the mixed
    // triangles, and point 1 must have no node.
    ASSERT_EQ(points[0].Closest_Node, 4);
    ASSERT_EQ(points[1].Closest_Node, -1);

    map.calculate_segments_of_data_points(0);
    // Segment 0 is a real segment; a point without one has -1. A test for zero would mix up the
    // two.
    EXPECT_EQ(points[0].Segment_Id, 0);
    EXPECT_EQ(points[1].Segment_Id, -1);
    EXPECT_EQ(map.get_data_point_segment_id(0, 0), 0);
    EXPECT_EQ(map.get_data_point_segment_id(0, 1), -1);
    // There are only four points, so index 9 does not exist; it gives the same -1 as an unlinked
    // point.
    EXPECT_EQ(map.get_data_point_segment_id(0, 9), -1);
    // Segment 5 belongs only to the second triangle, so it is present here although the point's
    // own segment is 0.
    EXPECT_TRUE(map.is_segment_present_at_data_point(0, 0, 5));
    EXPECT_TRUE(map.is_segment_present_at_data_point(0, 0, 0));
    EXPECT_FALSE(map.is_segment_present_at_data_point(0, 0, 7));
    EXPECT_FALSE(map.is_segment_present_at_data_point(0, 1, 2));
    EXPECT_FALSE(map.is_segment_present_at_data_point(3, 0, 0));

    // A closest node index that is not a node (a stale link) gives -1 and false.
    points[2].Closest_Node = 40;
    EXPECT_EQ(map.get_data_point_segment_id(0, 2), -1);
    EXPECT_FALSE(map.is_segment_present_at_data_point(0, 2, 2));

    // Counting: point 0 (segment 0, valued); point 3 has no value.
    EXPECT_EQ(map.get_number_of_data_points_in_segment(0, 0, "LAT", map.Values_List.Values_Table), 1);
    // Segment 5 is present at point 0 but does not count it: counting goes by the point's one
    // segment, not by all triangles around its node.
    EXPECT_EQ(map.get_number_of_data_points_in_segment(0, 5, "LAT", map.Values_List.Values_Table), 0);
    EXPECT_EQ(map.get_number_of_data_points_in_segment(2, 0, "LAT", map.Values_List.Values_Table), 0);
}

TEST(Linking, LabelsForPointsOfAType) {
    Surface_Class map = make_grid_map(3, 3);
    map.Data_Points_Filling_Threshold_mm = 0.5;
    // A normal unlike the zero default expected for the unlinked point, so that the first label
    // shows it was taken from the closest node.
    map.Surface_Node_Set[4].Normal = {0.0f, 0.6f, 0.8f};
    auto& points = map.Data_Point_Set[0].Data_Points;
    points = {make_point(1.1, 1.0, 0.0, DATA_POINT_SCAR), make_point(0.0, 0.1, 0.0), make_point(7.0, 7.0, 0.0, DATA_POINT_SCAR)};
    map.calculate_closest_nodes_and_data_points_ALL(0);
    // One label exists beforehand: new labels must be appended after it, at indices 1 and 2, and
    // not replace it.
    map.Labels.resize(1);
    map.create_labels_for_data_points_with_specified_type(DATA_POINT_SCAR, 0, "SC");
    ASSERT_EQ(map.Labels.size(), 3u);
    EXPECT_EQ(map.Labels[1].Text, "SC");
    EXPECT_EQ(map.Labels[1].Position, (std::array<double, 3>{1.1, 1.0, 0.0}));
    // The node's normal is float and the label's is double. Widening 0.6f does not give 0.6, so
    // the expected values take the same route.
    EXPECT_EQ(map.Labels[1].Normal, (std::array<double, 3>{0.0, static_cast<double>(0.6f), static_cast<double>(0.8f)}));
    EXPECT_EQ(map.Labels[2].Position, (std::array<double, 3>{7.0, 7.0, 0.0}));
    // The point at (7, 7) has no closest node. It still gets its label, with a zero normal.
    EXPECT_EQ(map.Labels[2].Normal, (std::array<double, 3>{0.0, 0.0, 0.0}));
    // There is no set 1 yet, so this call must add nothing.
    map.create_labels_for_data_points_with_specified_type(DATA_POINT_SCAR, 1, "SC");
    EXPECT_EQ(map.Labels.size(), 3u);

    // The resize adds two empty sets, and the third gets four points: 3 + 0 + 4 = 7.
    map.Data_Point_Set.resize(3);
    map.Data_Point_Set[2].Data_Points.resize(4);
    EXPECT_EQ(map.get_data_point_total_number_in_all_sets(), 7);
}

}  // namespace
