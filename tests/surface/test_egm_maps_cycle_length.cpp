// Cycle-length map (phase, activations, mean interval) and the electric dispersion map.

#include "test_egm_maps_support.h"

namespace {

// Deflections exactly every `cycle` samples from `first` on.
std::vector<double> regular_signal(std::size_t samples, int cycle, int first) {
    // The stretches between deflections stay exactly 0, so the deflections written below are the
    // only activity in the signal.
    std::vector<double> x(samples, 0.0);
    // A deflection fills p to p + 11, so the bound p + 12 < samples keeps both writes inside the
    // vector. With 4000 samples, cycle 200 and first 50 the starts are 50, 250, ..., 3850, which
    // makes 20 deflections.
    for (std::size_t p = static_cast<std::size_t>(first); p + 12 < samples; p += static_cast<std::size_t>(cycle))
        for (int k = 0; k < 6; ++k) {
            // The first half falls from -1/6 to -1 at p + 5 and the second starts at +1 at p + 6,
            // so the steepest step sits at the same place in every deflection and the spacing of
            // the steps equals the cycle.
            x[p + static_cast<std::size_t>(k)] = -1.0 * (k + 1) / 6.0;
            x[p + 6 + static_cast<std::size_t>(k)] = 1.0 * (6 - k) / 6.0;
        }
    return x;
}

Local_Activation_Class activation_at(int s) {
    Local_Activation_Class a;
    a.Sample_Index = s;
    return a;
}

// In the dispersion masks 1 stands for an inactive sample and 0 for an active one, so this counts
// the inactive samples.
int ones(const std::vector<int>& mask) {
    int c = 0;
    for (int m : mask) c += m == 1 ? 1 : 0;
    return c;
}

}  // namespace

TEST(CycleLengthMaps, MeanIntervalOfRegularDeflections) {
    Surface_Class m = grid_map(3, 1);
    auto& points = m.Data_Point_Set[0].Data_Points;
    points[0].Roving_Signal.Samples = regular_signal(4000, 200, 50);
    // The longer signal holds 30 deflections instead of 20 at the same spacing, so the mean must
    // come out at 200 again: it follows the intervals, not the length or the count.
    points[1].Roving_Signal.Samples = regular_signal(6000, 200, 50);
    points[2].Roving_Signal.Samples = std::vector<double>(4000, 0.0);
    points[2].Roving_Signal.Samples[2000] = -1.0;  // one deflection at most
    Scripted_User_Interaction ui;
    EXPECT_EQ(m.calculate_AFCL_map(0, 180.0, nullptr, &ui), "Mean AFCL");
    const std::vector<double> afcl = point_values(m, 0, "Mean AFCL");
    EXPECT_NEAR(afcl[0], 200.0, 1.0);
    EXPECT_NEAR(afcl[1], 200.0, 1.0);
    EXPECT_EQ(afcl[2], NO_VALUE);
    // An interval takes two activations. With one at most there is nothing to average, which is
    // why this point holds NO_VALUE.
    EXPECT_LE(points[2].Roving_Signal.Local_Activations.Activations.size(), 1u);
    EXPECT_EQ(points[0].Roving_Signal.Phase_Samples.size(), 4000u);
    EXPECT_GE(points[0].Roving_Signal.Local_Activations.Activations.size(), 15u);
    EXPECT_EQ(ui.progress_lines().front(), "Calculating AFCL Processing dp: 1/3");
    EXPECT_FALSE(ui.progress_visible());
    EXPECT_EQ(m.Values_List.Values_Table.back().Unit, "ms");
    EXPECT_FALSE(m.Values_List.Values_Table.back().Inverted_Flag);
}

// The bad time step sits on the third of four points, so the run has to keep the two results
// before it, report the message, return an empty name and leave the fourth point alone.
TEST(CycleLengthMaps, UnusableTimeStepStopsWithMessage) {
    for (double ts : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(ts);
        Surface_Class m = grid_map(4, 1);
        auto& points = m.Data_Point_Set[0].Data_Points;
        for (auto& p : points) p.Roving_Signal.Samples = regular_signal(3000, 200, 50);
        points[2].Roving_Signal.Time_Step = ts;
        // A marker that a computed phase would replace; finding it unchanged afterwards shows that
        // the point was not processed.
        points[3].Roving_Signal.Phase_Samples = {7.0};
        Scripted_User_Interaction ui;
        ui.expect_message("Timestep=0 in AFCL calculations (surface.)");
        EXPECT_EQ(m.calculate_AFCL_map(0, 180.0, nullptr, &ui), "");
        const std::vector<double> afcl = point_values(m, 0, "Mean AFCL");
        EXPECT_NEAR(afcl[0], 200.0, 1.0);
        EXPECT_NEAR(afcl[1], 200.0, 1.0);
        EXPECT_EQ(afcl[3], NO_VALUE);  // never reached: no value, not 0
        EXPECT_EQ(points[3].Roving_Signal.Phase_Samples, std::vector<double>{7.0});
        // This early stop leaves the progress display up, unlike a completed run, which hides it.
        EXPECT_TRUE(ui.progress_visible());
    }
}

// The activity of a group is the union of the windows around its members' activations. The value
// is the active share of the signal, and every member receives the same value and the same mask.
TEST(CycleLengthMaps, DispersionLocalDeflectionGroups) {
    Surface_Class m = grid_map(6, 1);
    auto& points = m.Data_Point_Set[0].Data_Points;
    // Points 0, 2, 4 form group 7 (activations at 100 and 500); 1 and 5 group 8; 3 alone.
    const int ids[6] = {7, 8, 7, 9, 7, 8};
    for (std::size_t k = 0; k < 6; ++k) {
        points[k].Identifier = ids[k];
        points[k].Roving_Signal.Samples.assign(1000, 0.0);
        points[k].Roving_Signal.Local_Activations.Activations = {activation_at(100), activation_at(500)};
    }
    // Only point 4 has this activation, yet it counts for the whole group. Its window would reach
    // 1020 and is cut at the signal end, so it adds 40 samples: 60 + 60 + 40 = 160 active.
    points[4].Roving_Signal.Local_Activations.Activations.push_back(activation_at(990));
    Computational_Module_Class parameters;
    Scripted_User_Interaction ui;
    EXPECT_EQ(m.calculate_electric_dispersion_map(0, 1, 180.0, true, 15.0, 3, &parameters, &ui), "Electric_dispersion");
    // E = trunc(180 / (2 * 3) / 1) = 30: [70, 130), [470, 530) and [960, 1000) are active.
    const std::vector<double> d = point_values(m, 0, "Electric_dispersion");
    EXPECT_NEAR(d[0], 160.0 / 1000.0, 1e-12);
    EXPECT_EQ(d[2], d[0]);
    EXPECT_EQ(d[4], d[0]);
    // The mask is the complement of the active samples: 1000 - 160 = 840.
    EXPECT_EQ(ones(points[0].Roving_Signal.Index_List_3), 840);
    // These four samples pin the window around 100 as half-open: 70 is the first active sample,
    // 129 the last, and 130 is inactive again.
    EXPECT_EQ(points[0].Roving_Signal.Index_List_3[69], 1);
    EXPECT_EQ(points[0].Roving_Signal.Index_List_3[70], 0);
    EXPECT_EQ(points[0].Roving_Signal.Index_List_3[129], 0);
    EXPECT_EQ(points[0].Roving_Signal.Index_List_3[130], 1);
    EXPECT_EQ(points[2].Roving_Signal.Index_List_3, points[0].Roving_Signal.Index_List_3);
    // Groups smaller than 3: NO_VALUE and all-1 masks.
    for (std::size_t k : {1u, 3u, 5u}) {
        EXPECT_EQ(d[k], NO_VALUE);
        EXPECT_EQ(ones(points[k].Roving_Signal.Index_List_3), 1000);
    }
    EXPECT_EQ(ui.progress_lines().back(), "Interpolating map...");

    // A fixed blanking range of 10 ms.
    m.calculate_electric_dispersion_map(0, 1, 180.0, false, 10.0, 3, &parameters);
    // The windows shrink to [90, 110), [490, 510) and [980, 1000), which is 3 * 20 = 60 active
    // samples.
    EXPECT_NEAR(point_values(m, 0, "Electric_dispersion")[0], 60.0 / 1000.0, 1e-12);
}

TEST(CycleLengthMaps, DispersionThresholdAndOtherAlgorithms) {
    Surface_Class m = grid_map(4, 1);
    auto& points = m.Data_Point_Set[0].Data_Points;
    for (std::size_t k = 0; k < 4; ++k) {
        points[k].Identifier = k < 3 ? 1 : 2;
        points[k].Roving_Signal.Samples.assign(1000, 0.0);
    }
    // The excursion belongs to point 1 alone, but points 0 and 1 must both end up with the value
    // it causes.
    points[1].Roving_Signal.Samples[500] = 1.0;  // one excursion in the group
    Computational_Module_Class parameters;  // 15 ms window, 0.05 mV
    m.calculate_electric_dispersion_map(0, 0, 180.0, true, 15.0, 3, &parameters);
    std::vector<double> d = point_values(m, 0, "Electric_dispersion");
    EXPECT_GT(d[0], 0.0);
    // Below 0.05 means fewer than 50 of the 1000 samples are active, so the activity stays local
    // to the excursion.
    EXPECT_LT(d[0], 0.05);
    EXPECT_EQ(d[1], d[0]);
    EXPECT_EQ(points[0].Roving_Signal.Index_List_3[500], 0);
    EXPECT_EQ(points[0].Roving_Signal.Index_List_3[100], 1);
    // Here a group below the minimum size gets 0, while algorithm 1 gives such a group NO_VALUE;
    // the mask is all 1 in both cases.
    EXPECT_EQ(d[3], 0.0);  // group of one
    EXPECT_EQ(ones(points[3].Roving_Signal.Index_List_3), 1000);

    // Algorithm 2 only adds the kind and completes the map.
    for (auto& p : points) p.set_value("Electric_dispersion", 5.0, m.Values_List.Values_Table);
    EXPECT_EQ(m.calculate_electric_dispersion_map(0, 2, 180.0, true, 15.0, 3, &parameters), "Electric_dispersion");
    EXPECT_EQ(point_values(m, 0, "Electric_dispersion"), std::vector<double>(4, 5.0));
    EXPECT_EQ(kinds_named(m, "Electric_dispersion"), 1);

    // A negative window and an unusable first time step: every point NO_VALUE, all-1 masks.
    parameters.Dispersion_Window_ms = -5;
    // The minimum group size is 1 here, so the group of one cannot get its result from being too
    // small.
    m.calculate_electric_dispersion_map(0, 0, 180.0, true, 15.0, 1, &parameters);
    EXPECT_EQ(point_values(m, 0, "Electric_dispersion"), std::vector<double>(4, NO_VALUE));
    EXPECT_EQ(ones(points[0].Roving_Signal.Index_List_3), 1000);
    parameters.Dispersion_Window_ms = 15;
    // Only point 0 gets the bad time step, yet point 3, which is in another group, must lose its
    // value too.
    points[0].Roving_Signal.Time_Step = 0.0;
    for (int algorithm : {0, 1}) {
        // Emptied first, so the all-1 masks checked below have to come from this run and not from
        // the one before.
        for (auto& p : points) p.Roving_Signal.Index_List_3.clear();
        m.calculate_electric_dispersion_map(0, algorithm, 180.0, true, 15.0, 1, &parameters);
        EXPECT_EQ(point_values(m, 0, "Electric_dispersion"), std::vector<double>(4, NO_VALUE));
        EXPECT_EQ(ones(points[3].Roving_Signal.Index_List_3), 1000);
    }
}

TEST(CycleLengthMaps, SameValuesWithOneAndFourThreads) {
    Surface_Class one = grid_map(5, 3);
    fill_af_signals(one, 3000, 190.0, 3);
    // Copied after the signals are filled and before the thread counts differ, so the two surfaces
    // differ in nothing but the number of threads.
    Surface_Class four = one;
    one.Egm_Maps_Threads = 1;
    four.Egm_Maps_Threads = 4;
    for (Surface_Class* m : {&one, &four}) m->calculate_AFCL_map(0, 180.0, nullptr);
    // Bitwise comparison leaves no tolerance: a result that depended on how points are shared
    // among threads, even in the last digit, would fail.
    EXPECT_TRUE(same_bits(point_values(one, 0, "Mean AFCL"), point_values(four, 0, "Mean AFCL")));
    for (std::size_t k = 0; k < one.Data_Point_Set[0].Data_Points.size(); ++k)
        EXPECT_TRUE(same_bits(one.Data_Point_Set[0].Data_Points[k].Roving_Signal.Phase_Samples,
                              four.Data_Point_Set[0].Data_Points[k].Roving_Signal.Phase_Samples));
}
