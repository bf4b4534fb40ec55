// A value that is not there is never taken for one: each case on the smallest map that
// shows it, with the sound result worked by hand.

#include "test_egm_maps_support.h"

#include <functional>

namespace {

// n triangles that share no node, every node holding `value` (kind "LAT", set 0), 1 cm2 each.
Surface_Class uniform_triangles(int n, double value) {
    Surface_Class map;
    Value_Description_Class lat;
    lat.Name = "LAT";
    map.Values_List.Values_Table = {lat};
    map.Data_Point_Set.resize(1);
    map.Current_Data_Points_Set_Ptr = 0;
    for (int k = 0; k < n; ++k) {
        Geometry_Triangle t;
        for (std::size_t c = 0; c < 3; ++c) {
            Geometry_Vertex v;
            v.set_value(0, 0, value);
            // The index is taken before the push, when the size equals the position the new node
            // will get. Each corner has a node of its own, so n triangles give 3n nodes.
            t.Nodes[c] = static_cast<std::int32_t>(map.Surface_Node_Set.size());
            map.Surface_Node_Set.push_back(v);
        }
        // Set by hand, since the nodes are given no positions from which an area could follow.
        t.Area = 1.0;
        map.Triangles_Set.push_back(t);
    }
    return map;
}

// Adds a kind of the given name (a value of the points, interpolated).
int add_sentinel_kind(Surface_Class& map, const std::string& name) {
    Value_Description_Class kind;
    kind.Name = name;
    map.Values_List.add_value(kind);
    // Looked up by name after the add, so a caller need not know what the table held before.
    return map.Values_List.get_value_ptr(name);
}

}  // namespace

// Each case builds its own map inside a lambda, so none depends on another. An ASSERT in a lambda
// leaves that lambda alone and the later cases still run.
TEST(SentinelValues, NoValueIsNeverTakenForAValue) {
    struct Case {
        const char* what;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"voltage of a point without a whole segment: no value, not 0 mV (scar)",
         [] {
             // 500 ms segments at 0.4 ms: an empty signal and 400 ms hold none; 1.2 s of
             // -1 / 1.5 alternating samples holds two of 2.5 mV.
             Surface_Class m = grid_map(3, 1);
             auto& points = m.Data_Point_Set[0].Data_Points;
             // At 0.4 ms a 500 ms segment takes 1250 samples. The 1000 samples of point 1 are 250
             // short of one; the 3000 of point 2 hold two and leave 500 over. Each whole segment
             // spans 1.5 - (-1) = 2.5.
             for (Data_Point& p : points) p.Roving_Signal.Time_Step = 0.4;
             points[1].Roving_Signal.Samples.assign(1000, 1.0);
             for (int k = 0; k < 3000; ++k) points[2].Roving_Signal.Samples.push_back(k % 2 ? 1.5 : -1.0);
             Computational_Module_Class parameters;
             parameters.Voltage_Segment_ms = 500;
             m.calculate_voltage_amplitude_map(0, &parameters);
             EXPECT_EQ(point_values(m, 0, "Mean AF voltage"), (std::vector<double>{NO_VALUE, NO_VALUE, 2.5}));
             const int kind = m.Values_List.get_value_ptr("Mean AF voltage");
             // The nodes must keep the gap as well: neither a 0 nor a share of the 2.5 from node 2
             // may fill it.
             EXPECT_EQ(m.Surface_Node_Set[0].get_value(0, kind), NO_VALUE);
             EXPECT_EQ(m.Surface_Node_Set[1].get_value(0, kind), NO_VALUE);
             EXPECT_EQ(m.Surface_Node_Set[2].get_value(0, kind), 2.5);
         }},
        {"conduction velocity from a kind missing at a node, while the current kind is complete",
         [] {
             // Times 2x ms at x mm: 0.5 m/s wherever the three corners have a time.
             Surface_Class m = grid_map(3, 3);
             const int lat = add_sentinel_kind(m, "LAT");
             const int rov = add_sentinel_kind(m, "rov LAT");
             // The current kind has a time at every node, and the velocity is asked for the other
             // one. A check of the current kind would find nothing missing and take NO_VALUE at
             // node 4 for a time.
             m.Values_List.Current_Value_Name = "LAT";
             for (Geometry_Vertex& v : m.Surface_Node_Set) {
                 v.set_value(0, lat, 2.0 * v.Position[0]);
                 v.set_value(0, rov, 2.0 * v.Position[0]);
             }
             m.Surface_Node_Set[4].set_value(0, rov, NO_VALUE);
             const int kind = m.Values_List.get_value_ptr(m.calculate_conduction_velocity(rov));
             EXPECT_EQ(m.Surface_Node_Set[4].get_value(0, kind), NO_VALUE);
             for (std::size_t i = 0; i < m.Surface_Node_Set.size(); ++i) {
                 const double v = m.Surface_Node_Set[i].get_value(0, kind);
                 // Nodes next to the gap may be left without a velocity, which is accepted; where
                 // there is one, it has to be the exact 1 mm per 2 ms.
                 if (v != NO_VALUE) {
                     EXPECT_NEAR(v, 0.5, 1e-12) << "node " << i;
                 }
             }
         }},
        {"coherence with a partner without a phase",
         [] {
             // Points 0 and 2 share one phase series (synchronisation 1); point 1 has none.
             Surface_Class m = grid_map(3, 1);
             auto& points = m.Data_Point_Set[0].Data_Points;
             // The factor k % 3 makes the series jump instead of rising evenly; what counts is
             // that points 0 and 2 hold identical copies.
             for (int k = 0; k < 200; ++k) points[0].Roving_Signal.Phase_Samples.push_back(0.05 * k * (k % 3));
             points[2].Roving_Signal.Phase_Samples = points[0].Roving_Signal.Phase_Samples;
             m.calculate_intra_chamber_coherence_map(0, 180.0, nullptr, 1);
             const std::vector<double> v = point_values(m, 0, "Intra-chamber coherence");
             // Still a full 1 at both ends: point 1 is left out and does not pull the result down
             // as a partner with no synchrony.
             EXPECT_NEAR(v[0], 1.0, 1e-12);
             EXPECT_EQ(v[1], NO_VALUE);
             EXPECT_NEAR(v[2], 1.0, 1e-12);
         }},
        {"recurrence without a connectivity matrix",
         [] {
             Surface_Class m = grid_map(3, 1);
             // All three points have a phase, so the missing matrix is the one reason for the
             // missing result. Both the mean and the SD must say so.
             for (Data_Point& p : m.Data_Point_Set[0].Data_Points) p.Roving_Signal.Phase_Samples.assign(100, 0.5);
             m.calculate_recurrence_map(0, nullptr, 20.0);
             for (const char* kind : {"Recurrence Diagram-Mean", "Recurrence Diagram-SD"})
                 EXPECT_EQ(point_values(m, 0, kind), std::vector<double>(3, NO_VALUE)) << kind;
         }},
        {"removing points below or above a threshold keeps the points without a value",
         [] {
             Surface_Class m = grid_map(3, 1);
             add_sentinel_kind(m, "Bipolar");
             auto& table = m.Values_List.get_values_table_ref();
             Data_Point_Set_Class& set = m.Data_Point_Set[0];
             const double values[] = {1.0, NO_VALUE, 3.0};
             for (std::size_t k = 0; k < 3; ++k) set.Data_Points[k].set_value("Bipolar", values[k], table);
             // Deleting changes the set in place, so each direction works on its own copy.
             Data_Point_Set_Class below = set;
             // Just the point with 1.0 goes. The point without a value moves to the front and is
             // not measured against the threshold.
             EXPECT_EQ(below.delete_data_points_with_value_lower_than("Bipolar", 2.0, table), 1);
             EXPECT_EQ(below.Data_Points[0].get_value("Bipolar", table), NO_VALUE);
             Data_Point_Set_Class above = set;
             // The threshold lies below both real values, so 1.0 and 3.0 go and the point without
             // a value is all that remains.
             EXPECT_EQ(above.delete_data_points_with_value_greater_than("Bipolar", -20000.0, table), 2);
             // Guards the index below, in case the valueless point was deleted too.
             ASSERT_EQ(above.Data_Points.size(), 1u);
             EXPECT_EQ(above.Data_Points[0].get_value("Bipolar", table), NO_VALUE);
         }},
        {"median of a segment of one and of three triangles",
         [] {
             // One and three are the smallest odd counts, where the middle of the list is easily
             // missed. The results start at 0, so a median that is never written fails the check
             // as well.
             for (int n : {1, 3}) {
                 Surface_Class m = uniform_triangles(n, 150.0);
                 double mean = 0, median = 0, min = 0, max = 0, sd = 0, cov = 0;
                 m.calculate_statistics_for_Values(0, 0, &mean, &median, &min, &max, &sd, &cov, 0, false);
                 EXPECT_EQ(mean, 150.0) << n;
                 EXPECT_EQ(median, 150.0) << n;
             }
         }},
        {"percentile of a uniform map",
         [] {
             Surface_Class m = uniform_triangles(5, 7.0);
             // Includes both ends, 0 and 100, where a computed rank could fall outside the list of
             // five.
             for (int p : {0, 10, 50, 90, 100}) EXPECT_EQ(m.get_map_percentile(0, 0, p), 7.0) << p;
             // Without triangles there is no distribution, and the answer is NO_VALUE, not 0.
             EXPECT_EQ(uniform_triangles(0, 7.0).get_map_percentile(0, 0, 50), NO_VALUE);
         }},
        {"Shannon entropy of a constant signal",
         [] {
             Tamrel_Numerical_Library library;
             // Most of these constants have no exact binary form, so a mean over n copies can miss
             // c by a rounding error and suggest a tiny spread. The entropy must still be exactly
             // 0, with either setting of the flag and down to a single sample.
             for (double c : {0.3, -2.7, 1e-3, 123.456, 0.1 + 0.2})
                 for (std::size_t n : {1u, 2u, 10u, 7u, 1000u}) {
                     EXPECT_EQ(library.get_Shannon_Entropy(std::vector<double>(n, c), true, 0.0), 0.0) << c << " x " << n;
                     EXPECT_EQ(library.get_Shannon_Entropy(std::vector<double>(n, c), false, 5.0), 0.0) << c << " x " << n;
                 }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
    }
}
