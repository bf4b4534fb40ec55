// Peak detection and the rules of moving, adding and removing peaks.

#include <gtest/gtest.h>

#include "nl_fixtures.h"
#include "support/scripted_user_interaction.h"

namespace {

TEST(NLPeaks, ImpulseTrainGivesPositionsOneBefore) {
    // Every 200 ms at dt 0.5: every 400 samples. The analysed data starts at sample 1.
    NL_Analysis_Model model;
    nl_fill(model, {nl_signal("a", nl_impulses(4000, 400), 0.5)});
    Scripted_User_Interaction ui;
    model.filter_all_signals({}, ui);
    int interval_steps = 0;
    model.set_interval_step([&](int) { ++interval_steps; });
    ASSERT_TRUE(model.detect_peaks_in_signal(0, {}, ui));
    const std::vector<int>& peaks = model.signal(0)->Analysis.get().Peak_Positions;
    ASSERT_FALSE(peaks.empty());
    for (std::size_t i = 0; i < peaks.size(); ++i) EXPECT_EQ(peaks[i], 400 * static_cast<int>(i + 1) - 1) << i;
    EXPECT_EQ(peaks.size(), 9u);
    EXPECT_EQ(interval_steps, 1);
}

struct Single_Case {
    const char* what;
    Peak_Algorithm algorithm;
    std::vector<double> samples;  // raw; analysed data drops the first and last
    std::vector<int> expected;
};

TEST(NLPeaks, SinglePositionAlgorithms) {
    const Single_Case cases[] = {
        {"max down slope", Peak_Algorithm::Max_Down_Slope, {0, 1, 5, 2, 1, -3, -2, 0}, {3}},
        {"first zero crossing", Peak_Algorithm::First_Zero_Crossing, {0, -1, 2, -1, 3, -5, 0}, {1}},
        {"max diff zero crossing", Peak_Algorithm::Max_Diff_Zero_Crossing, {0, 1, 0, -1, 4, 0, -4, 0}, {4}},
        {"no crossing: nothing stored", Peak_Algorithm::First_Zero_Crossing, {0, 1, 2, 3, 4, 0}, {}},
        {"no crossing for the difference", Peak_Algorithm::Max_Diff_Zero_Crossing, {0, -1, -2, -3, 0}, {}},
        {"too short for a slope", Peak_Algorithm::Max_Down_Slope, {0, 1, 0}, {}},
        {"just values", Peak_Algorithm::Just_Values, {0, 0, 0, 5, 0, 0, 0, 0}, {2}},
    };
    for (const Single_Case& c : cases) {
        NL_Analysis_Model model;
        nl_fill(model, {nl_signal("a", c.samples)});
        model.Data_Source = NL_Data_Source::Raw_Signals;
        model.signal(0)->Analysis->Peak_Positions = {99};
        Peak_Settings s;
        s.Algorithm = c.algorithm;
        s.Window = 3;
        s.Blanking = 1;
        Scripted_User_Interaction ui;
        EXPECT_TRUE(model.detect_peaks_in_signal(0, s, ui)) << c.what;
        EXPECT_EQ(model.signal(0)->Analysis.get().Peak_Positions, c.expected) << c.what;
    }
}

TEST(NLPeaks, EachSignalsOwnTimeStepAndOneMessagePerSkippedSignal) {
    // The same train at dt 0.5 and dt 1: 500 ms window and 80 ms blanking in each
    // signal's own samples give each train's peaks.
    NL_Analysis_Model model;
    nl_fill(model, {nl_signal("a", nl_impulses(4000, 400), 0.5), nl_signal("b", nl_impulses(4000, 400), 1.0),
                    nl_signal("c", nl_impulses(4000, 400), 0.0), nl_signal("d", nl_impulses(4000, 400), 0.0)});
    model.Data_Source = NL_Data_Source::Raw_Signals;
    model.signal(2)->Analysis->Peak_Positions = {5};
    Scripted_User_Interaction ui;
    ui.expect_message("Time step not set!").expect_message("Time step not set!");
    model.detect_peaks_in_all_signals({}, ui);
    EXPECT_EQ(model.signal(0)->Analysis.get().Peak_Positions.size(), 9u);
    EXPECT_EQ(model.signal(1)->Analysis.get().Peak_Positions.size(), 9u);
    EXPECT_EQ(model.signal(2)->Analysis.get().Peak_Positions, std::vector<int>{5});
    ui.verify();

    // The primary's step is checked for every signal.
    model.Primary_Signal_Index = 2;
    ui.expect_message("Time step not set!");
    EXPECT_FALSE(model.detect_peaks_in_signal(0, {}, ui));
}

TEST(NLPeaks, MoveBounds) {
    const std::vector<double> xs{10.0, 20.0, 30.0};
    struct Move { int i; double v; bool allowed; };
    const Move moves[] = {
        {1, 25.0, true}, {1, 30.0, false}, {1, 20.0 - 10.0, false}, {1, 10.5, true},
        {0, 0.5, true},  {0, 0.0, false},  {0, 19.9, true},         {2, 49.9, true},
        {2, 50.0, false}, {2, 20.0, false}, {3, 35.0, false},       {-1, 5.0, false},
    };
    for (const Move& m : moves)
        EXPECT_EQ(NL_Analysis_Model::peak_move_allowed(xs, m.i, m.v, 0.0, 50.0), m.allowed) << m.i << " to " << m.v;
}

TEST(NLPeaks, AddMarkerRuleAndOrder) {
    // dt 0.5; analysed data = samples 1 .. n-2. A step at data index 25 (sample 26).
    std::vector<double> samples(100, 0.0);
    for (std::size_t i = 26; i < samples.size(); ++i) samples[i] = 1.0;
    NL_Analysis_Model model;
    nl_fill(model, {nl_signal("a", samples, 0.5)});
    model.Data_Source = NL_Data_Source::Raw_Signals;
    model.signal(0)->Analysis->Peak_Positions = {0, 40, 80};
    // After peak 0: a quarter and three quarters of the way to 40 are samples 10 and 30,
    // the search 11 .. 29; the step at 25 is the largest difference.
    EXPECT_EQ(model.peak_to_insert(0), 25);
    EXPECT_FALSE(model.peak_to_insert(2));  // the last peak has no neighbour
    EXPECT_FALSE(model.peak_to_insert(-1));

    // Inserted after peak 0, positions stay ascending, and the interval step runs once.
    int steps = 0;
    model.set_interval_step([&](int) { ++steps; });
    ASSERT_TRUE(model.add_peak_after(0));
    EXPECT_EQ(model.signal(0)->Analysis.get().Peak_Positions, (std::vector<int>{0, 25, 40, 80}));
    EXPECT_EQ(steps, 1);

    // Neighbours one sample apart: 0.25 and 0.75 round to 0 and 1, nothing between.
    model.signal(0)->Analysis->Peak_Positions = {0, 1};
    EXPECT_FALSE(model.add_peak_after(0));
    EXPECT_EQ(steps, 1);
}

TEST(NLPeaks, RemovalStopsAtTwoAndEditsNeedASelectionAndATimeStep) {
    EXPECT_TRUE(NL_Analysis_Model::marker_removal_allowed(3));
    EXPECT_FALSE(NL_Analysis_Model::marker_removal_allowed(2));
    EXPECT_FALSE(NL_Analysis_Model::marker_removal_allowed(1));

    NL_Analysis_Model model;
    nl_fill(model, {nl_signal("a", nl_sine(100, 10), 1.0)});
    model.signal(0)->Analysis->Peak_Positions = {4, 9, 20};
    int steps = 0;
    model.set_interval_step([&](int) { ++steps; });
    EXPECT_TRUE(model.remove_peak(1));
    EXPECT_EQ(model.signal(0)->Analysis.get().Peak_Positions, (std::vector<int>{4, 20}));
    EXPECT_FALSE(model.remove_peak(0));  // two left
    EXPECT_EQ(steps, 1);

    model.signal(0)->Time_Step = 0.0;
    EXPECT_FALSE(model.move_peak(0, 6.0));
    model.Primary_Signal_Index = 3;
    EXPECT_FALSE(model.remove_peak(0));
    EXPECT_FALSE(model.add_peak_after(0));
    EXPECT_EQ(model.signal(0)->Analysis.get().Peak_Positions, (std::vector<int>{4, 20}));
    EXPECT_EQ(steps, 1);
}

// A peak drawn at p sits at chart x = p dt; where dt is not exact in binary p dt / dt falls
// just below p, and reading the chart back by truncation moved about one peak in 25.
TEST(NLPeaks, AnEditChangesOnlyThePeakItEditsAtStepsNotExactInBinary) {
    for (double dt : {0.4, 1000.0 / 2034.5}) {
        SCOPED_TRACE(dt);
        NL_Analysis_Model model;
        nl_fill(model, {nl_signal("a", std::vector<double>(19010, 0.0), dt)});
        model.Data_Source = NL_Data_Source::Raw_Signals;
        std::vector<int> peaks;
        for (int p = 7; p < 19000; p += 7) peaks.push_back(p);
        ASSERT_EQ(peaks.size(), 2714u);
        model.signal(0)->Analysis->Peak_Positions = peaks;
        const std::vector<int>& now = model.signal(0)->Analysis.get().Peak_Positions;

        // Every peak "dragged" to the x it is drawn at stays where it was.
        for (std::size_t i = 0; i < peaks.size(); ++i) ASSERT_TRUE(model.move_peak(static_cast<int>(i), peaks[i] * dt)) << i;
        EXPECT_EQ(now, peaks);

        // A drag of peak 1000 by three samples moves it alone; onto its neighbour is refused.
        std::vector<int> expected = peaks;
        expected[1000] += 3;
        EXPECT_TRUE(model.move_peak(1000, (peaks[1000] + 3) * dt));
        EXPECT_EQ(now, expected);
        EXPECT_FALSE(model.move_peak(1000, peaks[1001] * dt));
        EXPECT_FALSE(model.move_peak(1000, (peaks[999] + 0.4) * dt));  // rounds onto peak 999
        EXPECT_EQ(now, expected);

        // On flat data the first sample of the search wins: after peak 500 (at 3507) the
        // range is round(3507 + 1.75) = 3509 .. round(3507 + 5.25) = 3512, so 3510.
        EXPECT_TRUE(model.add_peak_after(500));
        expected.insert(expected.begin() + 501, 3510);
        EXPECT_EQ(now, expected);
        EXPECT_TRUE(model.remove_peak(200));
        expected.erase(expected.begin() + 200);
        EXPECT_EQ(now, expected);
    }
}

TEST(NLPeaks, DefaultIntervalStepLeavesNothingStale) {
    NL_Analysis_Model model;
    nl_fill(model, {nl_signal("a", nl_impulses(2000, 200), 1.0)});
    Electrogram_Analysis_State& a = *model.signal(0)->Analysis.operator->();
    a.Intervals = {1, 2};
    a.Interval_Histogram = {3};
    a.Mean_Interval = 5;
    a.SD_Interval = 6;
    Scripted_User_Interaction ui;
    model.Data_Source = NL_Data_Source::Raw_Signals;
    model.detect_peaks_in_signal(0, {}, ui);
    const Electrogram_Analysis_State& after = model.signal(0)->Analysis.get();
    EXPECT_TRUE(after.Intervals.empty());
    EXPECT_TRUE(after.Interval_Histogram.empty());
    EXPECT_EQ(after.Mean_Interval, 0.0);
    EXPECT_EQ(after.SD_Interval, 0.0);
}

}  // namespace
