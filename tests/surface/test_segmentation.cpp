// Segments of the triangles: growing, shrinking, undo, presence, connected parts,
// keeping one segment, segment centres and the growth of non-zero regions.

#include "support/grid_surface.h"
#include "support/scripted_user_interaction.h"
#include "walk_support.h"
#include "numerics/no_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

// Growth goes by shared nodes, one ring per call. With the second argument true it takes just the
// triangles holding -1; with false it also takes over those of other segments.
TEST(Segmentation, GrowOnlyUnassignedRespectsOtherSegments) {
    Surface_Class map = walk::grid_map(6, 2);  // ten triangles in a strip
    for (auto& t : map.Triangles_Set) t.Segment_Id = -1;
    map.Triangles_Set[0].Segment_Id = 3;
    map.Triangles_Set[6].Segment_Id = 5;
    EXPECT_FALSE(map.segmentation_expand_segment_one_step(-3, false));
    EXPECT_TRUE(map.segmentation_expand_segment_one_step(3, true));
    // One ring: the triangles sharing a node with triangle 0 (cells 0 and 1).
    EXPECT_EQ(segment_ids(map), (std::vector<int>{3, 3, 3, 3, -1, -1, 5, -1, -1, -1}));
    // In this mode the call returns false once a step adds nothing, which ends the loop. Triangles
    // 7, 8 and 9 are still reached, because triangle 7 shares nodes with the cell before it, while
    // triangle 6 keeps its 5.
    while (map.segmentation_expand_segment_one_step(3, true)) {
    }
    EXPECT_EQ(map.Triangles_Set[6].Segment_Id, 5);
    EXPECT_EQ(segment_ids(map), (std::vector<int>{3, 3, 3, 3, 3, 3, 5, 3, 3, 3}));
    EXPECT_TRUE(map.segmentation_expand_segment_one_step(3, false));
    EXPECT_EQ(map.Triangles_Set[6].Segment_Id, 3);
    // The whole strip already holds 3 here, so the result says that the segment exists, not that
    // it grew. A loop like the one above would never end with false as the second argument.
    EXPECT_TRUE(map.segmentation_expand_segment_one_step(3, false));  // stays true once present
}

TEST(Segmentation, ShrinkTakesTheBorderRing) {
    Surface_Class map = walk::grid_map(4, 4);
    for (auto& t : map.Triangles_Set) t.Segment_Id = 2;
    // A border needs a neighbour with another id; the outer edge of the mesh does not count as
    // one.
    map.segmentation_shrink_segment_one_step(2);  // the whole mesh: no border
    EXPECT_TRUE(std::all_of(map.Triangles_Set.begin(), map.Triangles_Set.end(),
                            [](const Geometry_Triangle& t) { return t.Segment_Id == 2; }));
    map.Triangles_Set[8].Segment_Id = 7;
    // A segment of one triangle is all border, so it vanishes in one step. The triangle becomes
    // unassigned (-1) and does not take the 2 of its neighbours.
    map.segmentation_shrink_segment_one_step(7, true);
    EXPECT_EQ(map.Triangles_Set[8].Segment_Id, -1);
    // Triangle 8 holds -1 at this point, so the id passed is present in the map and the call must
    // still leave everything alone.
    map.segmentation_shrink_segment_one_step(-1);  // negative: nothing
    EXPECT_EQ(map.Triangles_Set[8].Segment_Id, -1);
}

TEST(Segmentation, UndoKeepsFiftyLevels) {
    Surface_Class map = walk::grid_map(3, 2);
    // Each level is stored after it is set, so the 60 saves push 0 to 59. The limit of 50 drops
    // the oldest ten and leaves 10 at the front.
    for (int level = 0; level < 60; ++level) {
        for (auto& t : map.Triangles_Set) t.Segment_Id = level;
        map.save_segmentation_state();
    }
    EXPECT_EQ(map.Triangles_Set[0].Segment_History.size(), 50u);
    EXPECT_EQ(map.Triangles_Set[0].Segment_History.front(), 10);
    map.Triangles_Set[1].Removed = 1;
    map.Triangles_Set[1].Segment_Id = 99;
    // The first restore brings back 59, which is already the current id, and the fiftieth brings
    // back 10.
    for (int k = 0; k < 50; ++k) map.restore_previous_segmentation_state();
    EXPECT_EQ(map.Triangles_Set[0].Segment_Id, 10);
    EXPECT_EQ(map.Triangles_Set[1].Segment_Id, 99);  // removed: history dropped, id kept
    EXPECT_TRUE(map.Triangles_Set[1].Segment_History.empty());
    map.Triangles_Set[0].Segment_Id = 4;
    map.restore_previous_segmentation_state();  // the 51st: nothing left
    EXPECT_EQ(map.Triangles_Set[0].Segment_Id, 4);
    // A map without triangles must come through the call as well; there is nothing to compare,
    // just a return to wait for.
    Surface_Class empty;
    empty.restore_previous_segmentation_state();
}

TEST(Segmentation, PresenceQueries) {
    Surface_Class map = walk::grid_map(3, 3);
    map.Triangles_Set[5].Segment_Id = 4;
    // A removed triangle still counts in both queries: the segment stays present and its corners
    // stay part of it.
    map.Triangles_Set[5].Removed = 1;
    EXPECT_TRUE(map.is_segment_present(4));
    EXPECT_FALSE(map.is_segment_present(5));
    const auto nodes = map.Triangles_Set[5].Nodes;
    EXPECT_TRUE(map.is_node_part_of_segment(nodes[0], 4));
    EXPECT_FALSE(map.is_node_part_of_segment(0, 4));
    // The 3 x 3 grid has nodes 0 to 8, so -1 and 9 lie just outside at either end and must give
    // false instead of a read out of range.
    EXPECT_FALSE(map.is_node_part_of_segment(-1, 4));
    EXPECT_FALSE(map.is_node_part_of_segment(9, 4));
}

TEST(Segmentation, ConnectedPartsAreNumberedInTriangleOrder) {
    Surface_Class map;
    walk::add_grid(map, 3, 3, 1.0, 20.0);
    walk::add_grid(map, 4, 3);
    // A third sheet sharing one node with the first: same part.
    Geometry_Vertex v;
    v.Position = {30, 0, 0};
    map.Surface_Node_Set.push_back(v);
    v.Position = {30, 0, 1};
    map.Surface_Node_Set.push_back(v);
    Geometry_Triangle t;
    // The two sheets hold 9 + 12 nodes, so 21 and 22 are the nodes just added, and node 2 belongs
    // to the first sheet. One common node is enough to connect; a shared edge is not needed.
    t.Nodes = {2, 21, 22};
    map.Triangles_Set.push_back(t);
    walk::build(map);
    Scripted_User_Interaction ui;
    map.segment_disjonted_elements(&ui);
    std::vector<int> expected(8, 1);
    expected.insert(expected.end(), 12, 2);
    expected.push_back(1);
    EXPECT_EQ(segment_ids(map), expected);
    ASSERT_FALSE(ui.progress_lines().empty());
    EXPECT_EQ(ui.progress_lines().front(), "Expanding triangle: 0");
    // Triangle 8 is the first of the second sheet and starts part 2. Triangle 20, the last in the
    // list, was already reached from triangle 0 and so starts no part of its own.
    EXPECT_EQ(ui.progress_lines().back(), "Expanding triangle: 8");
    EXPECT_FALSE(ui.progress_visible());
    // The interface is pumped once for each progress line.
    EXPECT_EQ(ui.pump_count(), static_cast<int>(ui.progress_lines().size()));
}

TEST(Segmentation, KeepingOneSegmentMergesDuplicateNodes) {
    Surface_Class map = walk::grid_map(3, 2);  // 4 triangles
    Geometry_Vertex twin = map.Surface_Node_Set[4];
    // The twin differs from node 4 in this field and is merged all the same, so equal positions
    // decide and the other data of the later node is lost.
    twin.Wave_Distance = 77.0;
    map.Surface_Node_Set.push_back(twin);  // node 6 duplicates node 4
    for (auto& t : map.Triangles_Set) t.Segment_Id = 1;
    map.Triangles_Set[1].Segment_Id = 2;
    map.Triangles_Set[3].Nodes[1] = 6;
    map.Triangles_Set.push_back(map.Triangles_Set[0]);
    // The copy keeps segment 1 from triangle 0, so it is the missing node 99 that drops it, not
    // its segment.
    map.Triangles_Set.back().Nodes = {0, 1, 99};  // names a node that does not exist
    map.remove_surface_related_with_specific_segment(1);
    ASSERT_EQ(map.Triangles_Set.size(), 3u);  // triangles 0, 2 and 3
    // Nodes are renumbered in the order in which the kept triangles first name them: 0, 1, 4 from
    // triangle 0, then 2 and 5 from triangle 2. Node 3 was used by triangle 1 alone and goes with
    // it.
    EXPECT_EQ(map.Surface_Node_Set.size(), 5u);  // nodes 0, 1, 4, 2, 5
    EXPECT_EQ(map.Triangles_Set[0].Nodes, (std::array<std::int32_t, 3>{0, 1, 2}));
    // Old nodes 1, 6, 4 become 1, 2, 2: the merge leaves a triangle with two equal corners, and it
    // is kept.
    EXPECT_EQ(map.Triangles_Set[2].Nodes, (std::array<std::int32_t, 3>{1, 2, 2}));  // 6 became 4
}

TEST(Segmentation, KeepingOneSegmentEqualsTheLiteralAlgorithm) {
    std::mt19937 rng(4);
    // Values on which == and a comparison of bits disagree: 0.0 equals -0.0 although their bits
    // differ, and NaN does not equal itself. Any faster search for duplicates has to treat them as
    // the literal form does.
    const double specials[] = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(), 1.5};
    for (int round = 0; round < 6; ++round) {
        Surface_Class map = walk::random_soup(120, static_cast<unsigned>(round + 40));
        std::uniform_int_distribution<int> segment(0, 3), pick(0, 3), coin(0, 9);
        for (auto& t : map.Triangles_Set) t.Segment_Id = segment(rng);
        for (std::size_t k = 0; k < map.Surface_Node_Set.size(); ++k) {
            auto& p = map.Surface_Node_Set[k].Position;
            // The original index serves as a tag. After the call it tells which of several equal
            // nodes survived, which positions could not show, least of all with NaN in them.
            map.Surface_Node_Set[k].Wave_Distance = static_cast<double>(k);
            // About four nodes in ten get one of just 64 coordinate combinations, so duplicates
            // are frequent.
            if (coin(rng) < 4) p = {specials[pick(rng)], specials[pick(rng)], specials[pick(rng)]};
        }
        // Copied before the call, which changes the map in place.
        Surface_Class literal = map;
        map.remove_surface_related_with_specific_segment(2);
        walk::literal_keep_segment(literal, 2);
        ASSERT_EQ(map.Surface_Node_Set.size(), literal.Surface_Node_Set.size());
        for (std::size_t k = 0; k < map.Surface_Node_Set.size(); ++k)
            EXPECT_EQ(map.Surface_Node_Set[k].Wave_Distance, literal.Surface_Node_Set[k].Wave_Distance);
        ASSERT_EQ(map.Triangles_Set.size(), literal.Triangles_Set.size());
        for (std::size_t t = 0; t < map.Triangles_Set.size(); ++t)
            EXPECT_EQ(map.Triangles_Set[t].Nodes, literal.Triangles_Set[t].Nodes);
    }
}

TEST(Segmentation, SegmentCentres) {
    Surface_Class map = walk::grid_map(5, 5);
    for (auto& v : map.Surface_Node_Set) v.Normal = {0.0f, 1.0f, 0.0f};
    for (auto& t : map.Triangles_Set) t.Segment_Id = 12;
    for (int t = 0; t < 6; ++t) map.Triangles_Set[static_cast<std::size_t>(t)].Segment_Id = 3;
    // A negative table size leaves the tables unbuilt.
    map.compute_segments_centers(-4);
    EXPECT_TRUE(map.Segment_Present.empty());
    map.compute_segments_centers(10);  // id 12 lies beyond the tables: ignored
    ASSERT_EQ(map.Segment_Present.size(), 10u);
    for (int id = 0; id < 10; ++id) EXPECT_EQ(map.Segment_Present[static_cast<std::size_t>(id)], id == 3);
    // Triangles 0-5 are the cells (0, 0..2): their first nodes are (0,0) x2, (0,1) x2,
    // (0,2) x2, mean (0, 0, 1): node 5.
    EXPECT_EQ(map.Segment_Centers[0][3], 0.0);
    // Centers are indexed by component first and segment id second: rows 0 to 2 hold the position
    // and row 4 the y of the normal. Here z is (0 + 0 + 1 + 1 + 2 + 2) / 6 = 1.
    EXPECT_EQ(map.Segment_Centers[2][3], 1.0);
    EXPECT_EQ(map.Segment_Centers[4][3], 1.0);
    for (auto& t : map.Triangles_Set) t.Removed = 1;
    map.compute_segments_centers(10);
    // Removed triangles do not contribute. The position falls back to 0 while the normal stays
    // from the previous call, so the centre of an id says something only while Segment_Present is
    // set for it.
    EXPECT_FALSE(map.Segment_Present[3]);
    EXPECT_EQ(map.Segment_Centers[2][3], 0.0);
    EXPECT_EQ(map.Segment_Centers[4][3], 1.0);  // normals keep their values
}

TEST(Segmentation, NonZeroRegionsGrowOneRadius) {
    Surface_Class map = walk::grid_map(5, 1 + 1);
    walk::set_node_values(map, [](int k) { return k == 0 ? 2.0 : k == 9 ? NO_VALUE : 0.0; });
    map.Data_Point_Set[0].Data_Points.resize(2);
    map.Surface_Node_Set[1].Closest_Data_Point = 1;
    map.Surface_Node_Set[5].Closest_Data_Point = 7;  // beyond the set's points
    map.expand_non_zero_regions(0, 0, 1.0, 4.0);  // node 1 lies exactly at the radius
    EXPECT_EQ(map.Surface_Node_Set[1].get_value(0, 0), 0.0);
    // Nodes 1 and 5 at distance 1 and node 6 at 1.41 take the new value 4. Node 2 stays 0 although
    // it is next to node 1, because growth starts from the nodes that were non-zero before the
    // call. Node 9 without a value starts no growth, so nodes 3, 4 and 8 stay 0 too.
    map.expand_non_zero_regions(0, 0, 1.5, 4.0);
    std::vector<double> values;
    for (const auto& v : map.Surface_Node_Set) values.push_back(v.get_value(0, 0));
    EXPECT_EQ(values, (std::vector<double>{2, 4, 0, 0, 0, 4, 4, 0, 0, NO_VALUE}));
    EXPECT_EQ(walk::marks(map), (std::vector<int>{0, 1, 0, 0, 0, 1, 1, 0, 0, 0}));
    // The new value also goes to the closest data point of a grown node. Node 5 names point 7 of a
    // set of two, and that write has to be skipped.
    EXPECT_EQ(map.Data_Point_Set[0].Data_Points[1].get_value("V", map.Values_List.Values_Table), 4.0);
    // Invalid set or value index: nothing at all.
    map.expand_non_zero_regions(0, 1, 1.5, 8.0);
    map.expand_non_zero_regions(1, 0, 1.5, 8.0);
    EXPECT_EQ(map.Surface_Node_Set[2].get_value(0, 0), 0.0);
    // The mark of the earlier call is still there, so the refused calls did not even reset the
    // marks.
    EXPECT_EQ(map.Surface_Node_Set[1].Visit_Mark, 1);
}

TEST(Segmentation, NonZeroRegionsEqualThePairwiseForm) {
    std::mt19937 rng(8);
    std::uniform_int_distribution<int> v(0, 9);
    // One radius per round. The extremes are the point: at 0 not even a node at the same place
    // lies inside, and the square of 1e200 overflows to infinity.
    const double radii[] = {0.0, 0.7, 2.5, 6.0, INFINITY, 1e200};
    for (int round = 0; round < 6; ++round) {
        Surface_Class map = walk::random_soup(200, static_cast<unsigned>(round + 60));
        walk::set_node_values(map, [&](int) {
            const int r = v(rng);
            return r < 6 ? 0.0 : r < 8 ? 1.0 : r < 9 ? -1.0 : NO_VALUE;
        });
        map.Data_Point_Set[0].Data_Points.resize(200);
        // Shifted by one, so that a mix-up of node and point indices shows; node 0 gets -1 and has
        // no point.
        for (std::size_t k = 0; k < 200; ++k) map.Surface_Node_Set[k].Closest_Data_Point = static_cast<int>(k) - 1;
        // Every distance to this node is NaN, and no comparison with a radius holds for it.
        map.Surface_Node_Set[7].Position[0] = std::numeric_limits<double>::quiet_NaN();
        Surface_Class literal = map;
        map.expand_non_zero_regions(0, 0, radii[round], 3.0);
        walk::literal_expand_non_zero(literal, 0, 0, radii[round], 3.0);
        EXPECT_EQ(walk::marks(map), walk::marks(literal)) << "radius " << radii[round];
        for (std::size_t k = 0; k < 200; ++k) {
            EXPECT_EQ(map.Surface_Node_Set[k].get_value(0, 0), literal.Surface_Node_Set[k].get_value(0, 0));
            // Compares the whole value list of a point, so a write to a wrong point or a wrong
            // value is found too.
            EXPECT_EQ(map.Data_Point_Set[0].Data_Points[k].Values, literal.Data_Point_Set[0].Data_Points[k].Values);
        }
    }
}
