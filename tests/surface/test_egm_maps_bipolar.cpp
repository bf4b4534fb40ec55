// Bipolar points made from pairs of unipolar points, and the phase value at a sample.

#include "test_egm_maps_support.h"

namespace {

// A map without mesh whose set 0 holds points at the given x positions, each with a
// valid current value "LAT" and a roving signal of the given length.
Surface_Class unipoles(const std::vector<double>& xs, std::size_t samples) {
    Surface_Class m;
    Value_Description_Class lat;
    lat.Name = "LAT";
    m.Values_List.add_value(lat);
    m.Values_List.Current_Value_Name = "LAT";
    m.Data_Point_Set.resize(1);
    for (std::size_t k = 0; k < xs.size(); ++k) {
        Data_Point p;
        p.Position = {xs[k], 0.0, 0.0};
        // Identifiers start at 10 so that a test can tell an identifier from an index in the set.
        p.Identifier = static_cast<int>(10 + k);
        p.Roving_Signal.Name = "uni" + std::to_string(k);
        // Frequency and amplitude both grow with k, so two points have different signals and a
        // difference taken the wrong way round shows up.
        for (std::size_t s = 0; s < samples; ++s)
            p.Roving_Signal.Samples.push_back(std::sin(0.01 * static_cast<double>(s * (k + 1))) * (1.0 + k));
        // This value is what lets a point start a pair; PointsLeftOut removes it to show the
        // effect.
        p.set_value("LAT", 5.0, m.Values_List.Values_Table);
        m.Data_Point_Set[0].Data_Points.push_back(p);
    }
    return m;
}

}  // namespace

TEST(BipolarSet, TwoPointsMakeOnePointAtTheirMidpoint) {
    Surface_Class m = unipoles({0.0, 3.0}, 50);
    // The points are 3 apart, inside the radius of 5. The result is appended as a new set behind
    // the source set, so it is found at index 1.
    m.create_bipolar_map_from_unipoles(0, 5.0);
    ASSERT_EQ(m.Data_Point_Set.size(), 2u);
    const Data_Point_Set_Class& b = m.Data_Point_Set[1];
    EXPECT_EQ(b.Name, "Bipolar set 5mm");
    ASSERT_EQ(b.Data_Points.size(), 1u);  // the pair is used once
    const Data_Point& p = b.Data_Points[0];
    // These references are taken after the call, because adding a set can move the existing ones
    // in memory.
    const Data_Point& first = m.Data_Point_Set[0].Data_Points[0];
    const Data_Point& second = m.Data_Point_Set[0].Data_Points[1];
    EXPECT_EQ(p.Position, (std::array<double, 3>{1.5, 0.0, 0.0}));
    ASSERT_EQ(p.Roving_Signal.Samples.size(), 50u);
    // The sign matters: it is the partner minus the point that starts the pair. Exact equality
    // holds because the test repeats the same single subtraction.
    for (std::size_t s = 0; s < 50; ++s)
        EXPECT_EQ(p.Roving_Signal.Samples[s], second.Roving_Signal.Samples[s] - first.Roving_Signal.Samples[s]);
    EXPECT_EQ(p.Roving_Signal.Name, "10 uni0 - 11 uni1");
    // Both unipolar signals travel with the bipolar point, the starting point's as first reference
    // and the partner's as second, so the difference can be traced back to its parts.
    EXPECT_EQ(p.Reference_Signal.Samples, first.Roving_Signal.Samples);
    EXPECT_EQ(p.Reference_Signal.Name, "uni0");
    EXPECT_EQ(p.Reference_Signal_2.Samples, second.Roving_Signal.Samples);
    EXPECT_EQ(p.Reference_Signal_2.Name, "uni1");
    // Identifier and values come from the starting point alone; only the position is averaged,
    // here (0 + 3) / 2 = 1.5.
    EXPECT_EQ(p.Identifier, first.Identifier);
    EXPECT_EQ(p.Values, first.Values);

    // The radius appears in the set name without padding: 5.0 is written as 5, while 2.5 keeps its
    // decimal.
    Surface_Class r = unipoles({0.0, 2.0}, 50);
    r.create_bipolar_map_from_unipoles(0, 2.5);
    EXPECT_EQ(r.Data_Point_Set[1].Name, "Bipolar set 2.5mm");
}

TEST(BipolarSet, PointsLeftOut) {
    struct Case {
        const char* what;
        std::function<void(Surface_Class&)> change;
        std::size_t bipolar_points;
    };
    // Each change is applied to a fresh pair 3 apart that would otherwise give one bipolar point.
    // The value is required of the starting point only: without it point 0 cannot start, but point
    // 1 still takes it as partner. Of the four types tried on both points, only scar still pairs.
    const std::vector<Case> cases = {
        {"no neighbour within the radius", [](Surface_Class& m) { m.Data_Point_Set[0].Data_Points[1].Position[0] = 9.0; }, 0},
        {"first value missing: the second pairs",
         [](Surface_Class& m) {
             m.Data_Point_Set[0].Data_Points[0].set_value("LAT", NO_VALUE, m.Values_List.Values_Table);
         },
         1},
        {"both LO", [](Surface_Class& m) { for (auto& p : m.Data_Point_Set[0].Data_Points) p.Point_Type = DATA_POINT_LOCATION_ONLY; }, 0},
        {"both floating", [](Surface_Class& m) { for (auto& p : m.Data_Point_Set[0].Data_Points) p.Point_Type = DATA_POINT_FLOATING; }, 0},
        {"both TE", [](Surface_Class& m) { for (auto& p : m.Data_Point_Set[0].Data_Points) p.Point_Type = DATA_POINT_TRANSIENT_EVENT; }, 0},
        {"both scar", [](Surface_Class& m) { for (auto& p : m.Data_Point_Set[0].Data_Points) p.Point_Type = DATA_POINT_SCAR; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface_Class m = unipoles({0.0, 3.0}, 40);
        c.change(m);
        m.create_bipolar_map_from_unipoles(0, 5.0);
        // A valid source set adds a bipolar set even when no pair is found; that set is then
        // empty.
        ASSERT_EQ(m.Data_Point_Set.size(), 2u);
        EXPECT_EQ(m.Data_Point_Set[1].Data_Points.size(), c.bipolar_points);
    }
    Surface_Class m = unipoles({0.0, 3.0}, 40);
    // With one set present, indices 1 and -1 name no set, and nothing is added, not even an empty
    // set.
    m.create_bipolar_map_from_unipoles(1, 5.0);
    m.create_bipolar_map_from_unipoles(-1, 5.0);
    EXPECT_EQ(m.Data_Point_Set.size(), 1u);
}

TEST(BipolarSet, ShorterPartnerAndPairsUsedOnce) {
    // Point 1 is shorter: point 0 pairs with it over 30 samples; point 1 cannot pair with
    // the longer point 0. Points 2 and 3 pair with each other once.
    Surface_Class m = unipoles({0.0, 1.0, 20.0, 21.0}, 60);
    m.Data_Point_Set[0].Data_Points[1].Roving_Signal.Samples.resize(30);
    // Within each couple the distance is 1, inside the radius of 2, and the couples are 19 or more
    // apart, so no pair can form across them.
    m.create_bipolar_map_from_unipoles(0, 2.0);
    const auto& points = m.Data_Point_Set[0].Data_Points;
    const auto& b = m.Data_Point_Set[1].Data_Points;
    ASSERT_EQ(b.size(), 2u);
    ASSERT_EQ(b[0].Roving_Signal.Samples.size(), 30u);
    for (std::size_t s = 0; s < 30; ++s)
        EXPECT_EQ(b[0].Roving_Signal.Samples[s], points[1].Roving_Signal.Samples[s] - points[0].Roving_Signal.Samples[s]);
    EXPECT_EQ(b[1].Roving_Signal.Name, "12 uni2 - 13 uni3");
}

TEST(BipolarSet, PhaseValueAtASample) {
    Surface_Class m = grid_map(3, 1);
    auto& points = m.Data_Point_Set[0].Data_Points;
    // Sample 1 is 1.0, 2.0 and 3.0 for the three points; the next line then leaves point 2 with
    // sample 0 only.
    for (std::size_t k = 0; k < 3; ++k) points[k].Roving_Signal.Phase_Samples = {0.1 * k, 1.0 + k, 2.0 + k};
    points[2].Roving_Signal.Phase_Samples.resize(1);
    // Without the kind nothing changes.
    const Surface_Class before = m;
    m.set_phase_value_of_map_to_specific_time_point(1);
    EXPECT_EQ(m.Values_List.get_values_number(), 0);
    EXPECT_EQ(points[0].Values, before.Data_Point_Set[0].Data_Points[0].Values);

    Value_Description_Class phase;
    phase.Name = "Instantaneous phase";
    m.Values_List.add_value(phase);
    auto& table = m.Values_List.Values_Table;
    // The marker -7 shows which points were written: point 2 has no sample 1 and must keep it.
    for (auto& p : points) p.set_value("Instantaneous phase", -7.0, table);
    m.Surface_Node_Set[1].Closest_Data_Point = 3;  // outside the set: skipped
    // Node 1 must keep this 4.5 rather than take the 2.0 of point 1.
    m.Surface_Node_Set[1].set_value(0, 0, 4.5);
    m.set_phase_value_of_map_to_specific_time_point(1);
    EXPECT_EQ(point_values(m, 0, "Instantaneous phase"), (std::vector<double>{1.0, 2.0, -7.0}));
    EXPECT_EQ(m.Surface_Node_Set[0].get_value(0, 0), 1.0);
    EXPECT_EQ(m.Surface_Node_Set[1].get_value(0, 0), 4.5);
    // Nodes copy the value held by their point, so node 2 receives the old -7 although point 2 had
    // no phase to offer.
    EXPECT_EQ(m.Surface_Node_Set[2].get_value(0, 0), -7.0);
    // Sample 3 is one past the longest series. No point has any of these samples, so the values of
    // the earlier call stay.
    for (std::int32_t sample : {3, -1, 1000000}) {
        m.set_phase_value_of_map_to_specific_time_point(sample);
        EXPECT_EQ(point_values(m, 0, "Instantaneous phase"), (std::vector<double>{1.0, 2.0, -7.0}));
    }
    // Fewer points than nodes: the values reach the nodes by projection alone.
    m.Data_Point_Set[0].Data_Points.pop_back();
    // Sample 2 is 2.0 for point 0 and 3.0 for point 1. Node 1 now gets its value despite its
    // closest point of 3, and node 2 ends with no value instead of keeping -7.
    m.set_phase_value_of_map_to_specific_time_point(2);
    EXPECT_EQ(m.Surface_Node_Set[0].get_value(0, 0), 2.0);
    EXPECT_EQ(m.Surface_Node_Set[1].get_value(0, 0), 3.0);
    EXPECT_EQ(m.Surface_Node_Set[2].get_value(0, 0), NO_VALUE);
}
