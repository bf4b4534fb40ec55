// The greedy walk, marked and LV paths, distances and the region fill.

#include "support/grid_surface.h"
#include "walk_support.h"
#include "numerics/no_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

std::vector<int> region_ids(const Surface_Class& map) {
    std::vector<int> v;
    for (const auto& n : map.Surface_Node_Set) v.push_back(n.Region_Id);
    return v;
}

// An 11 x 11 grid with the four LV corners at (1,1), (9,1), (1,9), (9,9) and its LV
// paths: the square's sides, its diagonal from the apex and a zigzag from (9,1) to (1,9).
Surface_Class lv_grid() {
    // Node k lies in column k % 11 and row k / 11, so the corners (1,1), (9,1), (1,9) and (9,9)
    // are nodes 12, 20, 100 and 108. The entries left at -1 are unset landmarks, so no path takes
    // a detour.
    Surface_Class map = walk::grid_map(11, 11);
    map.LV_Landmark_Node_Ptrs = {12, 20, 100, 108, -1, -1, -1, -1, -1, -1};
    map.compute_paths_for_4_point_LV_segmentation();
    return map;
}

}  // namespace

TEST(Paths, WalkFollowsTheDiagonalOnAGrid) {
    Surface_Class map = walk::grid_map(5, 5);
    const std::vector<std::int32_t> path = map.get_shortest_path_between_nodes(0, 24);
    // Each diagonal step adds one row and one column, 5 + 1 = 6, and is sqrt(2) long.
    EXPECT_EQ(path, (std::vector<std::int32_t>{0, 6, 12, 18, 24}));
    EXPECT_NEAR(map.get_path_length(0, 24), 4 * std::sqrt(2.0), 1e-12);
    std::vector<int> expected(25, 0);
    for (int n : path) expected[static_cast<std::size_t>(n)] = 1;
    // The walk leaves its marks behind: exactly the nodes of the path carry 1.
    EXPECT_EQ(walk::marks(map), expected);
    EXPECT_EQ(map.get_shortest_path_between_nodes(7, 7), (std::vector<std::int32_t>{7}));
    EXPECT_EQ(map.get_path_length(7, 7), 0.0);
}

// The walk is greedy and does not backtrack. From node 0 it prefers node 1, sqrt(2) from the
// target, to node 2, sqrt(37) from it. Node 1 leads only back to node 0, so the walk ends there,
// although 0, 2, 3 would have arrived. Callers therefore get a partial path whose last node is not
// the target, and the length 4 is that of this part.
TEST(Paths, WalkStopsAtADeadEndOrFarAway) {
    Surface_Class map;
    const double p[4][3] = {{0, 0, 0}, {4, 0, 0}, {-1, 0, 0}, {5, 0, 1}};
    for (const auto& q : p) {
        Geometry_Vertex v;
        v.Position = {q[0], q[1], q[2]};
        map.Surface_Node_Set.push_back(v);
    }
    map.Surface_Node_Set[0].Neighbour_Nodes = {1, 2};
    map.Surface_Node_Set[1].Neighbour_Nodes = {0};
    map.Surface_Node_Set[2].Neighbour_Nodes = {0, 3};
    map.Surface_Node_Set[3].Neighbour_Nodes = {2};
    EXPECT_EQ(map.get_shortest_path_between_nodes(0, 3), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(map.get_path_length(0, 3), 4.0);
    // Node 1 is now 1496 mm and node 2 is 1501 mm from the target, so neither is accepted and the
    // path holds the start alone.
    map.Surface_Node_Set[3].Position = {1500, 0, 0};  // every neighbour 1000 mm or more away
    EXPECT_EQ(map.get_shortest_path_between_nodes(0, 3), (std::vector<std::int32_t>{0}));

    // A mark set by hand shows that calls with an invalid node, here -1 or 4 on a map of four
    // nodes, return before they touch the marks.
    map.Surface_Node_Set[2].Visit_Mark = 5;
    for (auto [a, b] : {std::pair{-1, 2}, {0, 4}, {4, 0}, {0, -1}}) {
        EXPECT_TRUE(map.get_shortest_path_between_nodes(a, b).empty());
        EXPECT_EQ(map.get_path_length(a, b), 0.0);
    }
    EXPECT_EQ(map.Surface_Node_Set[2].Visit_Mark, 5);
}

TEST(Paths, MarkedPathHoldsTheIntermediateTwice) {
    Surface_Class map = walk::grid_map(5, 5);
    map.Path_Start_Node_Ptr = 0;
    map.Path_End_Node_Ptr = 4;
    map.compute_paths_between_start_and_end();
    EXPECT_EQ(map.Path_Nodes, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    map.Path_Intermediate_Node_Ptr = 12;
    map.compute_paths_between_start_and_end();
    // Two walks are joined, 0 to 12 and 12 to 4, and the node they share is kept from both. The
    // grid has no edge along the second diagonal, so that walk goes in steps of one row or one
    // column.
    EXPECT_EQ(map.Path_Nodes, (std::vector<std::int32_t>{0, 6, 12, 12, 7, 8, 3, 4}));
}

TEST(Paths, LVPathsWithAndWithoutIntermediates) {
    Surface_Class map = lv_grid();
    // The steps tell the paths apart: 1 along a row, 12 along the diagonal, 11 up a column.
    EXPECT_EQ(map.LV_Segmentation_Paths[0], (std::vector<std::int32_t>{12, 13, 14, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(map.LV_Segmentation_Paths[2], (std::vector<std::int32_t>{12, 24, 36, 48, 60, 72, 84, 96, 108}));
    EXPECT_EQ(map.LV_Segmentation_Paths[4], (std::vector<std::int32_t>{20, 31, 42, 53, 64, 75, 86, 97, 108}));
    map.LV_Landmark_Node_Ptrs[4] = 60;  // via the centre
    map.LV_Landmark_Node_Ptrs[3] = -1;  // L3 unset: paths 3, 5 and 6 empty
    map.compute_paths_for_4_point_LV_segmentation();
    // The expected walks run on a copy, so their marks stay off the map under test.
    Surface_Class walks = map;
    std::vector<std::int32_t> expected = walks.get_shortest_path_between_nodes(12, 60);
    const std::vector<std::int32_t> second = walks.get_shortest_path_between_nodes(60, 20);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(map.LV_Segmentation_Paths[0], expected);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), 60), 2);
    EXPECT_TRUE(map.LV_Segmentation_Paths[2].empty());
    EXPECT_TRUE(map.LV_Segmentation_Paths[4].empty());
    EXPECT_TRUE(map.LV_Segmentation_Paths[5].empty());
    // The path at index 3 does not use landmark 3, so it survives while those at 2, 4 and 5 are
    // emptied.
    EXPECT_FALSE(map.LV_Segmentation_Paths[3].empty());
}

TEST(Paths, FillStaysInsideTheLoopOfLVPaths) {
    Surface_Class map = lv_grid();
    // The copy is taken before the fill, so both fills start from the same paths and marks.
    Surface_Class literal = map;
    EXPECT_EQ(map.propagate_region(6, 26), 1);  // (4, 2): between the base line, diagonal and zigzag
    walk::literal_fill(literal, 6, 26);
    EXPECT_EQ(region_ids(map), region_ids(literal));
    EXPECT_EQ(segment_ids(map), segment_ids(literal));
    EXPECT_EQ(walk::marks(map), walk::marks(literal));
    int filled = 0;
    for (int k = 0; k < 121; ++k) {
        const int i = k % 11, j = k / 11;
        if (map.Surface_Node_Set[static_cast<std::size_t>(k)].Region_Id == 6) {
            // The sides of the square lie in rows and columns 1 and 9, so a filled node must have
            // both coordinates from 2 to 8.
            EXPECT_TRUE(i > 1 && i < 9 && j > 1 && j < 9) << "node " << k;
            ++filled;
        }
    }
    // Guards against a fill that stops at once, which would pass the bounds check above.
    EXPECT_GT(filled, 5);
    // The path nodes are the border of the fill and are not taken into the region themselves.
    for (const auto& path : map.LV_Segmentation_Paths)
        for (int n : path) EXPECT_EQ(map.Surface_Node_Set[static_cast<std::size_t>(n)].Region_Id, 0);
    EXPECT_EQ(map.Surface_Node_Set[26].Region_Id, 6);
    EXPECT_EQ(map.Triangles_Set[0].Segment_Id, -1);  // outside the loop
    // Node 121 is one past the last node, 120. The return value is 1 here too, so it does not tell
    // a caller whether anything was filled.
    EXPECT_EQ(map.propagate_region(6, 121), 1);       // invalid seed: nothing
    EXPECT_EQ(region_ids(map), region_ids(literal));
}

TEST(Paths, StepwiseFillEqualsTheWholeFill) {
    // Node 26 lies inside the loop, node 0 in the corner outside it, and node 61 at (6, 5) beside
    // the centre.
    for (int seed : {26, 0, 61}) {
        Surface_Class whole = lv_grid();
        Surface_Class steps = whole;
        whole.propagate_region(3, seed);
        steps.initiate_propagation(3, seed);
        EXPECT_EQ(steps.Propagation_Front, (std::vector<std::int32_t>{seed}));
        std::size_t size = 0;
        int calls = 0;
        // The front has to grow for the fill to go on: the first step that leaves its size
        // unchanged ends the loop. Starting from size 0 guarantees one step, since the front
        // already holds the seed.
        while (steps.Propagation_Front.size() != size) {
            size = steps.Propagation_Front.size();
            steps.propagate_region_one_step(3);
            ++calls;
        }
        EXPECT_GT(calls, 2);
        EXPECT_EQ(region_ids(steps), region_ids(whole)) << "seed " << seed;
        EXPECT_EQ(segment_ids(steps), segment_ids(whole)) << "seed " << seed;
        EXPECT_EQ(walk::marks(steps), walk::marks(whole)) << "seed " << seed;
    }
    Surface_Class map = lv_grid();
    map.Propagation_Front = {5};
    map.initiate_propagation(3, -1);  // ignored
    // An invalid seed must not clear a front that is already there.
    EXPECT_EQ(map.Propagation_Front, (std::vector<std::int32_t>{5}));
}

TEST(Paths, DistancesCentresAndValueDifferences) {
    Surface_Class map = walk::grid_map(3, 3, 2.0);
    walk::set_node_values(map, [](int k) { return k == 4 ? NO_VALUE : k * 1.5; });
    // With a spacing of 2, node 8 lies 4 away along both axes, hence sqrt(16 + 16).
    EXPECT_EQ(map.get_euclidean_distance_between_nodes(0, 8), std::sqrt(32.0));
    EXPECT_EQ(map.get_euclidean_distance_between_nodes(0, 9), -1.0);
    EXPECT_EQ(map.get_euclidean_distance_between_nodes(-1, 0), -1.0);
    // The nearest valid node counts: node 2 at 4 beats node 8 at sqrt(32), and 99 and -3 are
    // skipped. If no valid node remains the result is 1e6, not -1 as for a single distance.
    EXPECT_EQ(map.get_distance_to_path(0, {8, 2, 99, -3}), 4.0);
    EXPECT_EQ(map.get_distance_to_path(0, {}), 1e6);
    EXPECT_EQ(map.get_distance_to_path(0, {99}), 1e6);
    EXPECT_EQ(map.get_distance_to_path(-2, {1}), 1e6);
    double x = -7, y = -7, z = -7;
    map.get_xyz_centre_of_triangle(0, x, y, z);  // nodes (0,0,0), (2,0,0), (2,0,2)
    EXPECT_DOUBLE_EQ(x, 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(z, 2.0 / 3.0);
    // A 3 x 3 grid has triangles 0 to 7, so index 8 leaves the outputs as they were.
    map.get_xyz_centre_of_triangle(8, x, y, z);
    EXPECT_DOUBLE_EQ(x, 4.0 / 3.0);
    // Node 8 holds 12 and node 1 holds 1.5. A missing value or an invalid node gives 0, which a
    // caller cannot tell from two equal values.
    EXPECT_EQ(map.get_path_value_difference(1, 8), 10.5);
    EXPECT_EQ(map.get_path_value_difference(1, 4), 0.0);
    EXPECT_EQ(map.get_path_value_difference(1, 9), 0.0);
    map.Current_Data_Points_Set_Ptr = 1;
    EXPECT_EQ(map.get_path_value_difference(1, 8), 0.0);
}
