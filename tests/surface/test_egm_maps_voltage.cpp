// The shared frame of the electrogram-derived maps (value kinds, storing, completion,
// progress) and the voltage, duration and fractionation maps.

#include "test_egm_maps_support.h"

namespace {

// A point's signal of 2600 samples at 1 ms: segment s of 500 samples swings s + 1 mV
// peak to peak; the last 100 samples carry a 100 mV spike that must not count.
std::vector<double> stepped_signal() {
    std::vector<double> x(2600, 0.0);
    for (int s = 0; s < 5; ++s) {
        // The two peaks are +0.5 (s + 1) and -0.5 (s + 1), so the swings are 1, 2, 3, 4 and 5 mV
        // and their mean is 3.
        x[static_cast<std::size_t>(s * 500 + 10)] = 0.5 * (s + 1);
        x[static_cast<std::size_t>(s * 500 + 20)] = -0.5 * (s + 1);
    }
    // Sample 2550 lies behind the five whole segments, which end at 2500. If the tail counted as a
    // sixth segment, the mean would be (15 + 100) / 6, about 19.2, instead of 3.
    x[2550] = 100.0;
    return x;
}

// A burst of 40 samples in the middle of an otherwise flat signal.
std::vector<double> burst_signal() {
    std::vector<double> x(1000, 0.0);
    // Samples 480 to 519 alternate between -1 and +1, starting with -1, so activity begins and
    // ends abruptly at known places.
    for (int k = 0; k < 40; ++k) x[static_cast<std::size_t>(480 + k)] = (k % 2 ? 1.0 : -1.0);
    return x;
}

}  // namespace

TEST(VoltageMaps, FrameReusesKindStoresAndHidesProgress) {
    Surface_Class m = grid_map(3, 3);
    for (auto& p : m.Data_Point_Set[0].Data_Points) p.Roving_Signal.Samples = stepped_signal();
    Computational_Module_Class parameters;
    Scripted_User_Interaction ui;
    EXPECT_EQ(m.calculate_voltage_amplitude_map(0, &parameters, &ui), "Mean AF voltage");
    // The second run must find the kind of the first and write into it; the count below stays at
    // 1.
    EXPECT_EQ(m.calculate_voltage_amplitude_map(0, &parameters, &ui), "Mean AF voltage");
    EXPECT_FALSE(ui.progress_visible());
    // Fatal on failure, because the checks that follow read the last table entry and take it for
    // this kind.
    ASSERT_EQ(kinds_named(m, "Mean AF voltage"), 1);
    const Value_Description_Class& kind = m.Values_List.Values_Table.back();
    EXPECT_EQ(kind.Unit, "mV");
    EXPECT_FALSE(kind.Inverted_Flag);
    EXPECT_EQ(kind.Value_Type, 0);
    EXPECT_EQ(kind.Interpolation_Type, 1);
    for (double v : point_values(m, 0, "Mean AF voltage")) EXPECT_DOUBLE_EQ(v, 3.0);
    // With 9 points the value reaches the nodes: node k carries point k's value.
    const int index = m.Values_List.get_value_ptr("Mean AF voltage");
    for (const Geometry_Vertex& v : m.Surface_Node_Set) EXPECT_DOUBLE_EQ(v.get_value(0, index), 3.0);
    EXPECT_EQ(ui.progress_lines().back(), "Processing dp: 1/9");
}

TEST(VoltageMaps, FewPointsStayOnPointsAndInvalidSetOnlyAddsKind) {
    Surface_Class m = grid_map(2, 1);  // 2 points
    for (auto& p : m.Data_Point_Set[0].Data_Points) p.Roving_Signal.Samples = stepped_signal();
    Computational_Module_Class parameters;
    Scripted_User_Interaction ui;
    m.calculate_voltage_amplitude_map(0, &parameters, &ui);
    EXPECT_EQ(point_values(m, 0, "Mean AF voltage"), (std::vector<double>{3.0, 3.0}));
    // The values stay on the points, as two points are too few for the map to be carried to the
    // nodes.
    for (const Geometry_Vertex& v : m.Surface_Node_Set) EXPECT_TRUE(v.Values.empty());

    // Only set 0 exists. For any other index the map still returns its name and registers the
    // kind, but it creates no set and touches no point.
    for (int set : {-1, 1, 7}) {
        Surface_Class g = grid_map(3, 3);
        for (auto& p : g.Data_Point_Set[0].Data_Points) p.Roving_Signal.Samples = stepped_signal();
        const Surface_Class before = g;
        EXPECT_EQ(g.calculate_egm_duration_map(set, &parameters, &ui), "EGM duration");
        EXPECT_EQ(kinds_named(g, "EGM duration"), 1);
        EXPECT_EQ(g.Data_Point_Set.size(), 1u);
        EXPECT_TRUE(g.Data_Point_Set[0].Data_Points[0].Values.empty());
        EXPECT_EQ(g.Data_Point_Set[0].Data_Points[0].Roving_Signal.Activity_Intervals,
                  before.Data_Point_Set[0].Data_Points[0].Roving_Signal.Activity_Intervals);
        EXPECT_FALSE(ui.progress_visible());
    }
}

TEST(VoltageMaps, VoltageDurationAndFractionationCases) {
    Computational_Module_Class parameters;
    // One row describes the signal, time step and segment length given to every point, and the
    // voltage expected from them.
    struct Case {
        const char* what;
        std::vector<double> samples;
        double ts;
        int segment_ms;
        double voltage;
    };
    // The expected values follow from the number of whole segments: 2600 / 500 gives 5, and 499 /
    // 500 gives 0, which leaves nothing to average. Time steps of 0, below 0 or NaN and a segment
    // of 0 ms give no usable segment length, so they too end in NO_VALUE.
    const std::vector<Case> cases = {
        {"five whole segments, the tail ignored", stepped_signal(), 1.0, 500, 3.0},
        {"shorter than one segment: no value, not 0 mV", std::vector<double>(499, 1.0), 1.0, 500, NO_VALUE},
        {"time step 0", stepped_signal(), 0.0, 500, NO_VALUE},
        {"segment shorter than a sample", stepped_signal(), 1.0, 0, NO_VALUE},
        {"negative time step", stepped_signal(), -1.0, 500, NO_VALUE},
        {"NaN time step", stepped_signal(), std::nan(""), 500, NO_VALUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface_Class m = grid_map(3, 1);
        for (auto& p : m.Data_Point_Set[0].Data_Points) {
            p.Roving_Signal.Samples = c.samples;
            p.Roving_Signal.Time_Step = c.ts;
        }
        // The parameters are shared by all cases, so the segment length has to be set anew in
        // each.
        parameters.Voltage_Segment_ms = c.segment_ms;
        m.calculate_voltage_amplitude_map(0, &parameters);
        // Exact comparison works because the peaks are multiples of 0.5 and the mean is 15 / 5,
        // all of them exact in binary.
        EXPECT_EQ(point_values(m, 0, "Mean AF voltage")[0], c.voltage);
        m.calculate_egm_duration_map(0, &parameters);
        // Only the time step matters to these two maps, so the rows with 1.0 make no claim about
        // them. NaN != 1.0 is true, so the NaN row is checked as well.
        if (c.ts != 1.0) {
            EXPECT_EQ(point_values(m, 0, "EGM duration")[0], NO_VALUE);
            EXPECT_TRUE(m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Activity_Intervals.empty());
        }
        m.calculate_microfractionation_map(0, &parameters);
        if (c.ts != 1.0) {
            EXPECT_EQ(point_values(m, 0, "Microfractionation")[0], NO_VALUE);
        }
    }
}

TEST(VoltageMaps, DurationPairsAndRestoredAlgorithm) {
    Surface_Class m = grid_map(3, 1);
    auto& points = m.Data_Point_Set[0].Data_Points;
    points[0].Roving_Signal.Samples = burst_signal();
    // The annotation lies inside the burst of 480 to 519.
    points[0].Reference_Annotation = 500;
    points[1].Roving_Signal.Samples = std::vector<double>(1000, 0.0);  // nothing to find
    points[1].Reference_Annotation = 500;
    // Left over from an imagined earlier run; a point without a result must lose these intervals,
    // not keep them.
    points[1].Roving_Signal.Activity_Intervals = {1, 2, 3, 4};
    points[2].Roving_Signal.Samples = burst_signal();
    points[2].Reference_Annotation = 500;
    Computational_Module_Class parameters;
    for (int algorithm : {5, 8, 9}) {
        parameters.Annotation_Algorithm = algorithm;
        m.calculate_egm_duration_map(0, &parameters);
        // The parameters belong to the caller, so the map must hand the chosen algorithm back
        // unchanged whatever it uses inside.
        EXPECT_EQ(parameters.Annotation_Algorithm, algorithm);
    }
    const std::vector<double> d = point_values(m, 0, "EGM duration");
    const auto& on_off = points[0].Roving_Signal.Activity_Intervals;
    ASSERT_EQ(on_off.size(), 2u);
    EXPECT_LT(on_off[0], on_off[1]);
    // The onset may lie at most 5 samples after the true start and the offset at most 5 before the
    // true end, so the interval spans at least 514 - 485 = 29 samples.
    EXPECT_LE(on_off[0], 480 + 5);
    EXPECT_GE(on_off[1], 519 - 5);
    // With a time step of 1 ms the difference in samples is already the duration in ms.
    EXPECT_EQ(d[0], static_cast<double>(on_off[1] - on_off[0]));
    EXPECT_EQ(d[1], NO_VALUE);
    EXPECT_TRUE(points[1].Roving_Signal.Activity_Intervals.empty());
    // The same signal and annotation must give the same interval, whatever was computed for the
    // point in between.
    EXPECT_EQ(points[2].Roving_Signal.Activity_Intervals, on_off);
    const Value_Description_Class& kind = m.Values_List.Values_Table.back();
    EXPECT_EQ(kind.Unit, "ms");
    EXPECT_TRUE(kind.Inverted_Flag);
}

TEST(VoltageMaps, FractionationProgressAndKind) {
    Surface_Class m = grid_map(4, 4);
    fill_af_signals(m, 3000, 190.0, 5);
    Computational_Module_Class parameters;
    Scripted_User_Interaction ui;
    EXPECT_EQ(m.calculate_microfractionation_map(0, &parameters, &ui), "Microfractionation");
    const auto& lines = ui.progress_lines();
    // Fatal on failure, since the next lines index the first two entries.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Calculating microfractionation, processing dp: 11/16");
    EXPECT_EQ(lines[1], "Interpolating map...");
    EXPECT_TRUE(m.Values_List.Values_Table.back().Inverted_Flag);
    EXPECT_EQ(m.Values_List.Values_Table.back().Unit, "");
}

TEST(VoltageMaps, SameValuesWithOneAndFourThreads) {
    Surface_Class one = grid_map(5, 4);
    fill_af_signals(one, 4000, 190.0, 11);
    // Puts the annotation in the middle of the 4000 samples.
    for (auto& p : one.Data_Point_Set[0].Data_Points) p.Reference_Annotation = 2000;
    Surface_Class four = one;
    one.Egm_Maps_Threads = 1;
    four.Egm_Maps_Threads = 4;
    Computational_Module_Class parameters;
    // Both surfaces use the same parameters object, which works only because the duration map
    // restores the algorithm it was given; otherwise the second surface would start from other
    // settings.
    for (Surface_Class* m : {&one, &four}) {
        m->calculate_voltage_amplitude_map(0, &parameters);
        m->calculate_egm_duration_map(0, &parameters);
        m->calculate_microfractionation_map(0, &parameters);
    }
    for (const char* name : {"Mean AF voltage", "EGM duration", "Microfractionation"}) {
        SCOPED_TRACE(name);
        // Points without a result are compared too, so NO_VALUE has to appear at the same places
        // in both.
        EXPECT_TRUE(same_bits(point_values(one, 0, name), point_values(four, 0, name)));
    }
}
