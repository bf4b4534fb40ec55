// The "LAVA" tab's CFAE and multiple-peak detections.

#include <gtest/gtest.h>

#include <random>

#include "analysis/nl_fractionation.h"
#include "nl_fixtures.h"
#include "numerics/no_value.h"
#include "support/scripted_user_interaction.h"

namespace {

// n samples with a steep 1 -> -1 deflection every `every` samples (from `every`); none
// when every is 0, one at 500 when every is -1.
std::vector<double> deflections(int n, int every) {
    std::vector<double> v(static_cast<std::size_t>(n), 0.0);
    auto put = [&](int p) {
        // Both writes go in unchecked, so p + 1 must lie inside the vector. The loop sees to that
        // itself, but put(500) relies on n being at least 502.
        v[static_cast<std::size_t>(p)] = 1.0;
        v[static_cast<std::size_t>(p) + 1] = -1.0;
    };
    if (every < 0) put(500);
    // The bound p + 1 < n leaves room for the second half of a deflection. With n 3000 and every
    // 300 the positions are 300, 600 .. 2700, nine in all; 3000 is already outside.
    for (int p = every; every > 0 && p + 1 < n; p += every) put(p);
    return v;
}

// Noise of n samples (seeded).
std::vector<double> noise(int n, unsigned seed) {
    std::mt19937 random(seed);
    // The standard fixes the output of mt19937 but not the algorithm of normal_distribution, so
    // the same seed can give other samples with another standard library. Tests on this noise
    // check ranges and relations, not fixed positions.
    std::normal_distribution<double> d(0.0, 1.0);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v) x = d(random);
    return v;
}

TEST(NLFractionation, CafeMessagesInListOrderWithTheMeanIntervalInMs) {
    struct Case {
        double dt;
        std::vector<std::string> messages;
    };
    // Refractory 50 ms, duration 10 ms, downstroke 0.02 mV/ms: one detection per deflection.
    // The second signal has one detection, so no interval: no number for it.
    const Case cases[] = {
        {1.0, {"CFAE= 300", "CFAE= n/a", "CFAE= 200"}},
        {0.5, {"CFAE= 150", "CFAE= n/a", "CFAE= 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        NL_Analysis_Model m;
        // The time step of the first signal counts for the whole list: "c" has a deflection every
        // 200 samples and must report 200 or 100 ms, which is 200 x c.dt. Its own step of 3 would
        // give 600.
        nl_fill(m, {nl_signal("a", deflections(3000, 300), c.dt), nl_signal("b", deflections(3000, -1), 7.0),
                    nl_signal("c", deflections(3000, 200), 3.0)});
        m.Data_Source = NL_Data_Source::Raw_Signals;
        Scripted_User_Interaction ui;
        for (const std::string& text : c.messages) ui.expect_message(text);
        EXPECT_TRUE(compute_NavX_CAFEs(m, {}, ui));
        ui.verify();
        const Electrogram_Analysis_State& a = m.signal(0)->Analysis.get();
        ASSERT_EQ(a.Marker_Positions.size(), 9u);
        for (std::size_t i = 1; i < a.Marker_Positions.size(); ++i)
            EXPECT_EQ(a.Marker_Positions[i] - a.Marker_Positions[i - 1], 300.0);
        // Marker positions are in samples, the mean interval in ms: 300 samples at 0.5 ms give
        // 150.
        EXPECT_DOUBLE_EQ(a.CFAE_Mean_Interval, 300 * c.dt);
        EXPECT_EQ(m.signal(1)->Analysis.get().Marker_Positions.size(), 1u);
        EXPECT_EQ(m.signal(1)->Analysis.get().CFAE_Mean_Interval, NO_VALUE);
    }
    // The first signal's time step 0: nothing, silently.
    NL_Analysis_Model m;
    nl_fill(m, {nl_signal("a", deflections(3000, 300), 0.0), nl_signal("b", deflections(3000, 300))});
    // A marker from before the run. It must survive, although this signal has a usable step of its
    // own: the refusal comes before any signal in the list is touched.
    m.signal(1)->Analysis->Marker_Positions = {4.0};
    Scripted_User_Interaction ui;
    EXPECT_FALSE(compute_NavX_CAFEs(m, {}, ui));
    EXPECT_EQ(m.signal(1)->Analysis.get().Marker_Positions, std::vector<double>{4.0});
}

struct Interval_Step_Log {
    std::vector<int> runs;
    // The step captures this, so the log must stay alive and unmoved for as long as the model may
    // call it.
    void install(NL_Analysis_Model& m) {
        m.set_interval_step([this](int k) { runs.push_back(k); });
    }
};

TEST(NLFractionation, MultiplePeaksOldAroundTheAnnotationFromTheReference) {
    for (bool offset : {true, false}) {
        SCOPED_TRACE(offset);
        NL_Analysis_Model m;
        // The two steps differ, so taking the secondary signal's 0.5 instead of the primary's 1
        // would double the window in samples.
        nl_fill(m, {nl_signal("a", noise(2000, 1), 0.5), nl_signal("b", noise(2000, 2))});
        m.Primary_Signal_Index = 1;
        m.Secondary_Signal_Index = 0;
        m.Data_Source = NL_Data_Source::Raw_Signals;
        Interval_Step_Log log;
        log.install(m);
        // This reference is taken before the detection and read after it, so the results have to
        // be written into this same state object.
        Electrogram_Analysis_State& a = m.signal(1)->Analysis.edit();
        a.Annotation_Sample = 700.9;  // centre 700
        a.Reference_Sample = 650.2;   // reference 650
        MPD_Settings s;
        s.Window = 200.9;  // +-100 samples at dt 1
        s.Amplitude = 1.0;
        // Reaches the library as 3. The fractions here are cut off, not rounded: 700.9, 200.9 and
        // 3.7 become 700, 200 and 3 in the direct call below.
        s.Range = 3.7;
        s.Offset = offset;
        ASSERT_TRUE(calculate_MPDs(m, s));
        // With the offset on, positions count from the reference: a peak at sample 670 is stored
        // as 20. Adding 650 back lets both modes share one range check.
        const int shift = offset ? 650 : 0;
        ASSERT_GE(a.Peak_Positions.size(), 3u);
        double sum = 0.0;
        for (int p : a.Peak_Positions) {
            EXPECT_GE(p + shift, 600);
            EXPECT_LT(p + shift, 800);
            sum += p;
        }
        EXPECT_NEAR(a.MPD_Mean, sum / static_cast<double>(a.Peak_Positions.size()), 1e-9);
        // The centre is subtracted from the stored position in both modes. With the offset on, a
        // last peak at sample 790 is stored as 140 and gives 140 - 700 = -560.
        EXPECT_DOUBLE_EQ(a.MPD_Last_Offset, a.Peak_Positions.back() - 700.0);
        // The same as the library's detection with those arguments.
        std::vector<int> peaks;
        double mean = 0, sd = 0, last = 0;
        // The analysed data lacks the first and last raw sample, so 2000 samples leave 1998 values
        // and the last index is 1997.
        Tamrel_Numerical_Library().calculate_MPD_peaks_positions(m.get_data_for_analysis(1), 0, 1997, 1.0, offset, 650,
                                                                 700, 200, 1.0, 3, &peaks, &mean, &sd, &last);
        EXPECT_EQ(a.Peak_Positions, peaks);
        EXPECT_DOUBLE_EQ(a.MPD_SD, sd);
        EXPECT_EQ(log.runs, std::vector<int>{1});
    }
}

TEST(NLFractionation, MultiplePeaksQuenbyOnTheZoomedRange) {
    NL_Analysis_Model m;
    nl_fill(m, {nl_signal("a", noise(2000, 3), 0.5), nl_signal("b", noise(2000, 4))});
    Interval_Step_Log log;
    log.install(m);
    Electrogram_Analysis_State& a = m.signal(0)->Analysis.edit();
    // Other noise than the raw samples; this detection works on the filtered ones.
    a.Filtered_Samples = noise(2000, 5);
    a.Reference_Sample = 100.0;
    m.View_Min = 200.0;  // samples 400 .. 800
    m.View_Max = 400.0;
    MPD_Settings s;
    s.Amplitude = 0.5;
    Scripted_User_Interaction ui;
    ASSERT_TRUE(calculate_MPDs_vQP(m, s, ui));
    ASSERT_GE(a.Peak_Positions.size(), 3u);
    double sum = 0.0;
    for (int p : a.Peak_Positions) {
        EXPECT_GE(p, 400);
        EXPECT_LE(p, 800);
        sum += p;
    }
    // The mean is taken from the reference and turned into ms: a mean position of 600 would give
    // (600 - 100) x 0.5 = 250.
    EXPECT_NEAR(a.MPD_Mean, (sum / static_cast<double>(a.Peak_Positions.size()) - 100.0) * 0.5, 1e-9);  // ms
    EXPECT_EQ(log.runs, std::vector<int>{0});

    // A view beyond the filtered samples reads only those.
    a.Filtered_Samples.resize(1000);
    m.View_Min = 0.0;
    // 5000 ms at 0.5 ms is sample 10000, beyond the 2000 raw samples as well as the 1000 filtered
    // ones. The smaller filtered count has to be the limit.
    m.View_Max = 5000.0;
    ASSERT_TRUE(calculate_MPDs_vQP(m, s, ui));
    ASSERT_FALSE(a.Peak_Positions.empty());
    EXPECT_LT(a.Peak_Positions.back(), 1000);

    // No filtered samples, or no valid time step: nothing changes.
    const std::vector<int> kept = a.Peak_Positions;
    a.Filtered_Samples.clear();
    EXPECT_FALSE(calculate_MPDs_vQP(m, s, ui));
    EXPECT_EQ(a.Peak_Positions, kept);
    // Filled again so that the time step is the only reason left to refuse.
    a.Filtered_Samples = noise(2000, 5);
    m.signal(0)->Time_Step = 0.0;
    ui.expect_message("Time step not set!");
    EXPECT_FALSE(calculate_MPDs_vQP(m, s, ui));
    ui.verify();
    EXPECT_EQ(a.Peak_Positions, kept);
    // Two detections succeeded, so there are two entries: a refused one must not start the
    // interval step.
    EXPECT_EQ(log.runs.size(), 2u);
}

}  // namespace
