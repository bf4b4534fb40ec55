// Projection of point values onto the nodes, and the interpolation passes and loops.

#include "linking_test_support.h"
#include "support/scripted_user_interaction.h"
#include "numerics/no_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Four nodes with hand-set links (the projection reads the links as they are):
//   node 0: linked 0, 1, 2, 3; the closest node of points 0 and 1
//   node 1: linked 1, 4 and an index beyond the set
//   node 2: linked 2 (Scar), 3 (no value); the closest node of both
//   node 3: nothing linked
// Points: 0 = 4, 1 = 8, 2 Scar = 100, 3 = NO_VALUE, 4 = 10 (closest node beyond the map).
Surface_Class hand_linked_map() {
    Surface_Class map;
    map.Surface_Node_Set.resize(4);
    map.Values_List.Values_Table = {make_kind("LAT"), make_kind("Computed", 1)};
    map.Data_Point_Set.resize(1);
    auto& points = map.Data_Point_Set[0].Data_Points;
    const double values[] = {4.0, 8.0, 100.0, NO_VALUE, 10.0};
    for (double v : values) {
        points.push_back(make_point(0, 0, 0));
        points.back().Values = {v, 1.0};
    }
    points[2].Point_Type = DATA_POINT_SCAR;
    const int closest[] = {0, 0, 2, 2, 7};
    for (std::size_t j = 0; j < 5; ++j) points[j].Closest_Node = closest[j];
    map.Surface_Node_Set[0].Linked_Data_Points = {0, 1, 2, 3};
    map.Surface_Node_Set[1].Linked_Data_Points = {1, 4, 9};
    map.Surface_Node_Set[2].Linked_Data_Points = {2, 3};
    for (Geometry_Vertex& v : map.Surface_Node_Set) {
        v.Data_Point_Type = -1;
        v.Projection_Weight = 5.0;
        v.set_value(0, 1, 42.0);
    }
    return map;
}

TEST(Projection, NodeValuesFromTheLinks) {
    Surface_Class map = hand_linked_map();
    map.project_data_points(0);
    struct Row {
        double value;
        double weight;
        int type;
    };
    const Row rows[] = {{6.0, 2.0, DATA_POINT_NORMAL},  // closest node of 4 and 8
                        {9.0, 0.0, -1},                 // box mean of 8 and 10
                        {NO_VALUE, 0.0, -1},            // Scar and no value: nothing counts
                        {NO_VALUE, 0.0, -1}};           // empty box
    for (std::size_t i = 0; i < 4; ++i) {
        const Geometry_Vertex& v = map.Surface_Node_Set[i];
        EXPECT_EQ(v.get_value(0, 0), rows[i].value) << i;
        EXPECT_EQ(v.Projection_Weight, rows[i].weight) << i;
        EXPECT_EQ(v.Data_Point_Type, rows[i].type) << i;
        EXPECT_EQ(v.get_value(0, 1), 42.0) << i;  // a kind of value type 1 is not projected
    }
    // One kind, any value type, on request.
    map.project_data_points_specific_value(0, 1);
    EXPECT_EQ(map.Surface_Node_Set[0].get_value(0, 1), 1.0);
    EXPECT_EQ(map.Surface_Node_Set[3].get_value(0, 1), NO_VALUE);
}

TEST(Projection, NothingForInvalidIndicesOrTooSmallMaps) {
    Surface_Class map = hand_linked_map();
    const Surface_Class before = map;
    map.project_data_points(1);
    map.project_data_points(-1);
    map.project_data_points_specific_value(1, 0);
    map.project_data_points_specific_value(0, 2);
    map.project_data_points_specific_value(0, -1);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(map.Surface_Node_Set[i].Values, before.Surface_Node_Set[i].Values) << i;
        EXPECT_EQ(map.Surface_Node_Set[i].Projection_Weight, 5.0) << i;
    }
    map.Surface_Node_Set.resize(1);
    map.project_data_points(0);  // fewer than 2 nodes
    EXPECT_EQ(map.Surface_Node_Set[0].Projection_Weight, 5.0);
    map.Surface_Node_Set.clear();
    map.project_data_points_specific_value(0, 0);  // no node: nothing
}

// One pass on two nodes, 0 - 1 (and a removed node 2 beside node 0), node 1 usually fixed.
// The kind is a node value (type 1), so Projection_Weight says which nodes are fixed.
TEST(Interpolation, OnePassEdgeCases) {
    struct Case {
        const char* name;
        double v0;
        bool fixed0, removed0;
        double v1;
        bool fixed1, removed1;
        double expected;
        bool changed;
    };
    const Case cases[] = {
        {"neighbours without value: the node keeps its own", 5.0, false, false, NO_VALUE, false, false, 5.0, false},
        {"removed neighbour", 5.0, false, false, 3.0, true, true, 5.0, false},
        {"increase", 10.0, false, false, 20.0, true, false, 20.0, true},
        {"decrease", 10.0, false, false, 5.0, true, false, 5.0, false},
        {"old value 0", 0.0, false, false, 5.0, true, false, 5.0, false},
        {"increase below threshold", 10.0, false, false, 10.04, true, false, 10.04, false},
        {"increase above threshold", 10.0, false, false, 10.06, true, false, 10.06, true},
        {"negative old value", -10.0, false, false, -20.0, true, false, -20.0, true},
        {"grey node", NO_VALUE, false, false, 5.0, true, false, NO_VALUE, false},
        {"fixed node", 6.0, true, false, 100.0, true, false, 6.0, false},
        {"removed node", 6.0, false, true, 100.0, true, false, 6.0, false},
    };
    for (const Case& c : cases) {
        Surface_Class map;
        map.Values_List.Values_Table = {make_kind("LAT", 1)};
        map.Data_Point_Set.resize(1);
        map.Surface_Node_Set.resize(3);
        auto& n = map.Surface_Node_Set;
        n[0].Neighbour_Nodes = {1, 2};
        n[1].Neighbour_Nodes = {0};
        n[2].Neighbour_Nodes = {0};
        n[2].Removed = true;
        n[2].set_value(0, 0, 50.0);
        n[0].set_value(0, 0, c.v0);
        n[0].Projection_Weight = c.fixed0 ? 1.0 : 0.0;
        n[0].Removed = c.removed0;
        n[1].set_value(0, 0, c.v1);
        n[1].Projection_Weight = c.fixed1 ? 1.0 : 0.0;
        n[1].Removed = c.removed1;
        bool changed = false;
        EXPECT_EQ(map.interpolate_one_value_one_step(0, &changed, 0), 1) << c.name;
        EXPECT_EQ(n[0].get_value(0, 0), c.expected) << c.name;
        EXPECT_EQ(changed, c.changed) << c.name;
    }
}

// A grid map with points: two on node 0 (4 and 8), one on node 12 (10), a Scar point on
// node 24 (100); R = 1.2.
Surface_Class interpolation_map() {
    Surface_Class map = make_grid_map(5, 5);
    map.Data_Points_Filling_Threshold_mm = 1.2;
    map.Values_List.Values_Table = {make_kind("LAT")};
    auto& points = map.Data_Point_Set[0].Data_Points;
    points = {make_point(0, 0, 0.1), make_point(0.1, 0, 0), make_point(2, 2, 0),
              make_point(4, 4, 0, DATA_POINT_SCAR)};
    const double values[] = {4.0, 8.0, 10.0, 100.0};
    for (std::size_t j = 0; j < 4; ++j) points[j].Values = {values[j]};
    map.calculate_closest_nodes_and_data_points_ALL(0);
    return map;
}

TEST(Interpolation, AllValuesOnAGrid) {
    Surface_Class map = interpolation_map();
    map.interpolate_all_values(0, 0);
    const auto& n = map.Surface_Node_Set;
    EXPECT_EQ(n[0].get_value(0, 0), 6.0);        // fixed at the mean of its points
    EXPECT_EQ(n[12].get_value(0, 0), 10.0);
    EXPECT_EQ(n[24].get_value(0, 0), NO_VALUE);  // a Scar point counts for nothing
    EXPECT_EQ(n[4].get_value(0, 0), NO_VALUE);   // no counting point in its box
    // Node 1 (in the boxes of the points at node 0, closest to none) started at their
    // mean and moved towards its neighbours.
    const double v1 = n[1].get_value(0, 0);
    EXPECT_NE(v1, 6.0);
    EXPECT_GT(v1, 0.0);
    EXPECT_LE(v1, 10.0);
    // Converged: a further pass reports no change.
    bool changed = false;
    map.interpolate_one_value_one_step(0, &changed, 0);
    EXPECT_FALSE(changed);
}

TEST(Interpolation, AFlagOrNoSetChangeNothing) {
    Surface_Class map = interpolation_map();
    for (Geometry_Vertex& v : map.Surface_Node_Set) v.set_value(0, 0, 3.0);
    Scripted_User_Interaction ui;
    map.interpolate_all_values(1, 0, &ui);  // flag not 0
    map.interpolate_all_values(0, 1, &ui);  // no such set
    map.interpolate_specific_value(1, 0, 0, &ui);
    for (const Geometry_Vertex& v : map.Surface_Node_Set) EXPECT_EQ(v.get_value(0, 0), 3.0);
    EXPECT_EQ(ui.transcript(), (std::vector<std::string>{"progress hidden"}));
}

// Fewer than 3 points: the nodes keep no value of points that left the set (the kind's
// cells become NO_VALUE, and a table without the cell does not grow).
TEST(Interpolation, TwoPointsClearTheNodeValues) {
    for (bool specific : {false, true}) {
        SCOPED_TRACE(specific);
        Surface_Class map = interpolation_map();
        for (Geometry_Vertex& v : map.Surface_Node_Set) v.set_value(0, 0, 3.0);
        map.Surface_Node_Set[0].Projection_Weight = 1.0;
        map.Data_Point_Set[0].Data_Points.resize(2);
        Scripted_User_Interaction ui;
        if (specific)
            map.interpolate_specific_value(0, 0, 0, &ui);
        else
            map.interpolate_all_values(0, 0, &ui);
        for (const Geometry_Vertex& v : map.Surface_Node_Set) {
            EXPECT_EQ(v.get_value(0, 0), NO_VALUE);
            EXPECT_EQ(v.Projection_Weight, 0.0);
        }
    }
}

TEST(Interpolation, ProgressLinesOfAllValues) {
    Surface_Class map = interpolation_map();
    map.Values_List.Values_Table = {make_kind("LAT"), make_kind("Flat", 0, 0), make_kind("Voltage")};
    Scripted_User_Interaction ui;
    map.interpolate_all_values(0, 0, &ui);
    EXPECT_EQ(ui.transcript(), (std::vector<std::string>{"progress: Projecting data points...", "progress shown",
                                                         "progress: Interpolating value:LAT...", "progress shown",
                                                         "progress: Interpolating value:Voltage...",
                                                         "progress shown"}));
    EXPECT_EQ(ui.pump_count(), 3);
}

// Each kind keeps the nodes of its own points fixed: a later kind missing at a point
// does not free that point's node for the others.
TEST(Interpolation, EachKindKeepsTheNodesOfItsOwnPoints) {
    Surface_Class map = interpolation_map();
    map.Values_List.Values_Table = {make_kind("LAT"), make_kind("Voltage")};
    auto& points = map.Data_Point_Set[0].Data_Points;
    for (Data_Point& p : points) p.Values = {p.Values[0], 1.0};
    points[2].Values[1] = NO_VALUE;  // node 12 is not fixed by the voltage
    map.interpolate_all_values(0, 0);
    EXPECT_EQ(map.Surface_Node_Set[12].get_value(0, 0), 10.0);
    EXPECT_EQ(map.Surface_Node_Set[0].get_value(0, 0), 6.0);
    // "Interpolate one step" on the LAT later, after the voltage was projected last.
    bool changed = false;
    map.interpolate_one_value_one_step(0, &changed, 0);
    EXPECT_EQ(map.Surface_Node_Set[12].get_value(0, 0), 10.0);
}

// A 6 x 6 grid, 1 mm apart, R = 1.2, with twelve points on twelve nodes: LAT 100 + 7 j
// at every point j, "Mean AFCL" at the even ones only. Deleting a point and putting it
// back (relinking and re-interpolating each time, as the commands do) leaves every LAT
// at its own node as measured.
TEST(Interpolation, DeleteAndUndeleteKeepEveryLatAtItsNode) {
    Surface_Class map = make_grid_map(6, 6);
    map.Data_Points_Filling_Threshold_mm = 1.2;
    map.Values_List.Values_Table = {make_kind("LAT"), make_kind("Mean AFCL")};
    auto& set = map.Data_Point_Set[0];
    for (int j = 0; j < 12; ++j) {
        const int node = 3 * j;
        const auto& at = map.Surface_Node_Set[static_cast<std::size_t>(node)].Position;
        set.Data_Points.push_back(make_point(at[0], at[1], at[2]));
        set.Data_Points.back().Identifier = node;
        set.Data_Points.back().Values = {100.0 + 7.0 * j, j % 2 == 0 ? 180.0 + j : NO_VALUE};
    }
    const auto expect_every_lat_at_its_node = [&](const char* when) {
        for (const Data_Point& p : set.Data_Points) {
            const double measured = 100.0 + 7.0 * (p.Identifier / 3);
            EXPECT_EQ(map.Surface_Node_Set[static_cast<std::size_t>(p.Identifier)].get_value(0, 0), measured)
                << when << ", point on node " << p.Identifier;
        }
    };
    map.calculate_closest_nodes_and_data_points_ALL(0);
    map.interpolate_all_values(0, 0);
    expect_every_lat_at_its_node("loaded");

    set.delete_data_point(4);
    map.update_closest_nodes_and_dps_after_dp_removal(0, 4);
    map.interpolate_all_values(0, 0);
    expect_every_lat_at_its_node("deleted");

    set.undelete_data_point(0);
    map.update_closest_nodes_and_dps_after_dp_undeleted(0, static_cast<int>(set.Data_Points.size()) - 1);
    map.interpolate_all_values(0, 0);
    expect_every_lat_at_its_node("undeleted");
    EXPECT_EQ(set.Data_Points.size(), 12u);
}

// A point whose value is NaN counts for nothing: the nodes come out as if it had no value.
TEST(Interpolation, ANanPointChangesNothingElse) {
    Surface_Class with_nan = interpolation_map();
    with_nan.Data_Point_Set[0].Data_Points.push_back(make_point(4, 0, 0));
    with_nan.Data_Point_Set[0].Data_Points.back().Values = {std::nan("")};
    with_nan.calculate_closest_nodes_and_data_points_ALL(0);
    Surface_Class without = with_nan;
    without.Data_Point_Set[0].Data_Points.back().Values = {NO_VALUE};
    with_nan.interpolate_all_values(0, 0);
    without.interpolate_all_values(0, 0);
    for (std::size_t i = 0; i < with_nan.Surface_Node_Set.size(); ++i)
        EXPECT_EQ(with_nan.Surface_Node_Set[i].get_value(0, 0), without.Surface_Node_Set[i].get_value(0, 0)) << i;
    EXPECT_EQ(with_nan.Surface_Node_Set[4].get_value(0, 0), NO_VALUE);  // its node: no counting point near
}

TEST(Interpolation, SpecificValueRunsUntilNoChange) {
    Surface_Class map = interpolation_map();
    Surface_Class manual = map;
    Scripted_User_Interaction ui;
    map.interpolate_LAT_value(0, 0, &ui);  // no LAT kind: only hides the window
    EXPECT_EQ(ui.transcript(), std::vector<std::string>{"progress hidden"});
    map.interpolate_Bipolar_amplitude_value(0, 0, &ui);
    for (const Geometry_Vertex& v : map.Surface_Node_Set) EXPECT_TRUE(v.Values.empty());

    map.Values_List.Values_Table[0].LAT_Flag = true;
    map.interpolate_LAT_value(0, 0, &ui);
    manual.project_data_points_specific_value(0, 0);
    int passes = 0;
    for (bool changed = true; changed; ++passes) {
        changed = false;
        manual.interpolate_one_value_one_step(0, &changed, 0);
    }
    EXPECT_GT(passes, 1);
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i)
        EXPECT_EQ(map.Surface_Node_Set[i].get_value(0, 0), manual.Surface_Node_Set[i].get_value(0, 0)) << i;
    EXPECT_FALSE(ui.progress_visible());

    Surface_Class voltage = interpolation_map();
    voltage.Values_List.Values_Table[0].Voltage_Amplitude_Flag = true;
    voltage.interpolate_Bipolar_amplitude_value(0, 0);
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i)
        EXPECT_EQ(voltage.Surface_Node_Set[i].get_value(0, 0), manual.Surface_Node_Set[i].get_value(0, 0)) << i;
}

// "Interpolate one step" on a kind or a set never projected finds no value beyond the
// node tables and makes none; indices outside the lists change nothing.
TEST(Interpolation, NeverProjectedKindOrSetIsSafe) {
    Surface_Class map = interpolation_map();
    map.interpolate_all_values(0, 0);
    map.Values_List.Values_Table.push_back(make_kind("New"));
    map.Data_Point_Set.resize(2);
    bool changed = false;
    map.interpolate_one_value_one_step(1, &changed, 0);
    map.interpolate_one_value_one_step(0, &changed, 1);
    EXPECT_FALSE(changed);
    EXPECT_EQ(map.Surface_Node_Set[3].get_value(0, 1), NO_VALUE);
    EXPECT_EQ(map.Surface_Node_Set[0].get_value(0, 1), NO_VALUE);  // fixed: not written, no value
    EXPECT_EQ(map.Surface_Node_Set[3].get_value(1, 0), NO_VALUE);

    const Surface_Class before = map;
    map.interpolate_one_value_one_step(2, &changed, 0);
    map.interpolate_one_value_one_step(0, &changed, 2);
    map.interpolate_one_value_one_step(-1, &changed, 0);
    map.smooth_map_value(0, 5);
    map.smooth_map_value(4, 0);
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i)
        EXPECT_EQ(map.Surface_Node_Set[i].Values, before.Surface_Node_Set[i].Values) << i;
}

// The pass over the contiguous column equals the pass node by node in place.
TEST(Interpolation, PassEqualsNodeByNodeReference) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-5.0, 20.0);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int c = 0; c < 20; ++c) {
        Surface_Class map = make_grid_map(9, 8);
        map.Values_List.Values_Table = {make_kind("LAT", 1)};  // fixed by Projection_Weight
        for (Geometry_Vertex& v : map.Surface_Node_Set) {
            const int p = percent(rng);
            v.set_value(0, 0, p < 10 ? NO_VALUE : p < 15 ? 0.0 : value(rng));
            v.Projection_Weight = percent(rng) < 20 ? 1.0 : 0.0;
            v.Removed = percent(rng) < 5;
        }
        Surface_Class reference = map;
        for (int pass = 0; pass < 5; ++pass) {
            bool changed = false;
            map.interpolate_one_value_one_step(0, &changed, 0);
            bool expected_changed = false;
            for (Geometry_Vertex& v : reference.Surface_Node_Set) {
                if (v.Projection_Weight > 0.0 || v.Removed || v.get_value(0, 0) == NO_VALUE) continue;
                double sum = 0.0;
                int count = 0;
                for (std::int32_t k : v.Neighbour_Nodes) {
                    const Geometry_Vertex& w = reference.Surface_Node_Set[static_cast<std::size_t>(k)];
                    if (w.Removed || w.get_value(0, 0) == NO_VALUE) continue;
                    sum += w.get_value(0, 0);
                    ++count;
                }
                if (count == 0) continue;
                const double updated = sum / count;
                const double old = v.get_value(0, 0);
                v.set_value(0, 0, updated);
                if (old != 0.0 && (updated - old) / old > 0.005) expected_changed = true;
            }
            EXPECT_EQ(changed, expected_changed) << c << " " << pass;
            for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i)
                ASSERT_EQ(map.Surface_Node_Set[i].get_value(0, 0), reference.Surface_Node_Set[i].get_value(0, 0))
                    << c << " " << pass << " " << i;
        }
    }
}

TEST(Interpolation, SmoothingAndValidity) {
    Surface_Class map;
    map.Values_List.Values_Table = {make_kind("LAT")};
    map.Values_List.Current_Value_Name = "LAT";
    map.Data_Point_Set.resize(1);
    map.Surface_Node_Set.resize(5);
    auto& n = map.Surface_Node_Set;
    n[0].Neighbour_Nodes = {1};
    n[1].Neighbour_Nodes = {0, 2};
    n[2].Neighbour_Nodes = {1};
    n[4].Neighbour_Nodes = {0};
    const double values[] = {NO_VALUE, 4.0, 8.0, 1.0, 2.0};
    for (std::size_t i = 0; i < 5; ++i) n[i].set_value(0, 0, values[i]);
    n[1].Removed = true;
    n[2].Projection_Weight = 1.0;
    n[4].set_value(0, 0, 2.0);
    EXPECT_EQ(map.smooth_map_value(0, 0), 1);
    // In place, node order: 0 <- 4 (removed counts), 1 <- (4 + 8) / 2, 2 <- 6 (fixed too),
    // 3 has no neighbour, 4 <- 4.
    const double expected[] = {4.0, 6.0, 6.0, 1.0, 4.0};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(n[i].get_value(0, 0), expected[i]) << i;

    n[3].set_value(0, 0, NO_VALUE);
    EXPECT_FALSE(map.node_values_valid(0));  // no current set
    map.Current_Data_Points_Set_Ptr = 0;
    EXPECT_TRUE(map.node_values_valid(0));
    EXPECT_FALSE(map.node_values_valid(3));
    EXPECT_FALSE(map.node_values_valid(5));
    EXPECT_FALSE(map.node_values_valid(-1));
    EXPECT_TRUE(map.node_values_valid_specific_value(1, 0));
    EXPECT_FALSE(map.node_values_valid_specific_value(3, 0));
}

}  // namespace
