// Counts, share of time present, cutoff search and kappa of the pattern occurrences.

#include "numerics/no_value.h"
#include "surface_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

Phase_Singularity_Class occurrence(std::vector<std::int32_t> samples, int centre = 0, bool deleted = false) {
    Phase_Singularity_Class o;
    o.Sample_Ptrs = samples;
    o.Node_Ptrs.assign(samples.size(), centre < 0 ? 0 : centre);
    o.Start_Ptr = samples.empty() ? 0 : *std::min_element(samples.begin(), samples.end());
    o.Stop_Ptr = samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
    o.Central_Node_Ptr = centre;
    o.Deleted = deleted;
    return o;
}

// Nodes 0..n-1 with a recording of t samples; node i in triangle i / 2 of segment `seg`.
Surface_Class recording(int nodes, int t) {
    Surface_Class m;
    for (int i = 0; i < nodes; ++i) {
        Geometry_Vertex v;
        v.Focal_Flags.assign(static_cast<std::size_t>(t), 0);
        m.Surface_Node_Set.push_back(v);
    }
    return m;
}

// An Acutus map of `nodes` nodes and as many data points, 100 samples of 10 ms (1 s).
Surface_Class acutus_second(int nodes) {
    Surface_Class m = recording(nodes, 100);
    m.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    m.Data_Point_Set.emplace_back();
    m.Data_Point_Set[0].Data_Points.resize(static_cast<std::size_t>(nodes));
    m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples.assign(100, 0.0);
    m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step = 10.0;
    m.Current_Data_Points_Set_Ptr = 0;
    return m;
}

// The literal search: re-mark every occurrence at c = 1, 2, ... and recompute the %time.
int literal_cutoff(Surface_Class m, const std::string& kind, double drop, bool windowed, long start, long stop) {
    double lia, lra, focal;
    m.get_percentages_of_time_patterns_present_whole_chamber(lia, lra, focal, nullptr, windowed, start, stop);
    const double p0 = kind == "LIA" ? lia : kind == "LRA" ? lra : focal;
    const double target = (100.0 - drop) * p0 / 100.0;
    int cutoff = 0;
    if (p0 > target)
        for (int c = 1;; ++c) {
            m.mark_occurrences_as_deleted_based_on_absolute_cutoff(kind, c, false, 50.0);
            cutoff = c;
            if (m.get_percentage_time_pattern_present(kind, windowed, start, stop) <= target || c == 1000) break;
        }
    return cutoff;
}

}  // namespace

TEST(PatternStatistics, PercentageOfTimePresent) {
    Surface_Class m = recording(2, 10);
    m.LIA_Occurrences = {occurrence({2, 3}), occurrence({3, 4})};
    EXPECT_DOUBLE_EQ(m.get_percentage_time_pattern_present("LIA", false, 0, 0), 30.0);
    EXPECT_DOUBLE_EQ(m.get_percentage_time_pattern_present("LIA", true, 0, 4), 50.0);
    m.LIA_Occurrences[0].Deleted = true;
    EXPECT_DOUBLE_EQ(m.get_percentage_time_pattern_present("LIA", false, 0, 0), 20.0);
    Recording_UI ui;
    EXPECT_EQ(m.get_percentage_time_pattern_present("Rot", false, 0, 0, &ui), 0.0);
    EXPECT_DOUBLE_EQ(m.get_percentage_time_pattern_present("LIA", true, 3, 3, &ui), 0.0);
    m.LIA_Occurrences.push_back(occurrence({-1, 12, 40, 5}));
    EXPECT_DOUBLE_EQ(m.get_percentage_time_pattern_present("LIA", false, 0, 0, &ui), 30.0);
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"Pattern type missing surface E247",
                                                     "StopPtr - StartPtr = 0 in Surface. E12",
                                                     "time points ptr outside of range. surface E452 -1 max: 10"}));
    EXPECT_EQ(ui.lines.back(), "E452: 2 more samples outside the recording");
    Surface_Class empty = recording(0, 0);
    EXPECT_EQ(empty.get_percentage_time_pattern_present("LIA", false, 0, 0, &ui), 0.0);
    EXPECT_EQ(ui.messages().back(), "PresenceFlags size 0 in Surface. E12");
}

TEST(PatternStatistics, CountsWindowsAndSegmentsNodeZeroCounts) {
    Surface_Class m = recording(3, 30);
    Geometry_Triangle t;
    t.Nodes = {0, 1, 2};
    t.Segment_Id = 7;
    m.Triangles_Set = {t};
    m.Surface_Node_Set[0].Neighbour_Triangles = {0};
    m.Surface_Node_Set[1].Neighbour_Triangles = {0};
    m.Focal_Occurrences = {occurrence({5, 20}, 0), occurrence({12}, 1, true), occurrence({11}, 2), occurrence({1}, -1)};
    EXPECT_EQ(m.get_number_of_occurrences("Focal"), 3);
    EXPECT_EQ(m.get_number_of_occurrences("Other"), 0);
    EXPECT_EQ(m.get_number_of_occurrences_in_segment(7, "Focal"), 1);  // centred on node 0
    EXPECT_EQ(m.get_number_of_occurrences_in_time_window("Focal", 10, 15), 1);
    EXPECT_EQ(m.get_number_of_occurrences_in_time_window_in_segment("Focal", 10, 15, 7), 1);
    EXPECT_TRUE(m.is_pattern_present_at_given_timeptr("Focal", 10, 12));
    EXPECT_FALSE(m.is_pattern_present_at_given_timeptr("Focal", 11, 12));
    EXPECT_DOUBLE_EQ(m.get_percentage_time_pattern_present_in_segment(7, "Focal", false, 0, 0), 100.0 * 2 / 30);
    // Unknown kinds: 0, with the segment counts' own message.
    Recording_UI ui;
    EXPECT_EQ(m.get_number_of_occurrences_in_segment(7, "focal", &ui), 0);
    EXPECT_EQ(m.get_number_of_occurrences_in_time_window_in_segment("Rot", 10, 15, 7, &ui), 0);
    EXPECT_EQ(m.get_percentage_time_pattern_present_in_segment(7, "Rot", false, 0, 0, &ui), 0.0);
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"Pattern type missing surface E2471",
                                                     "Pattern type missing surface E2471",
                                                     "Pattern type missing surface E2475"}));
}

TEST(PatternStatistics, SamplesOutsideTheRecordingShownOncePerCall) {
    Surface_Class m = recording(2, 10);
    Value_Description_Class kind;
    kind.Name = "AcQmap LIA";
    m.Values_List.Values_Table = {kind};
    m.Surface_Node_Set[0].set_value(0, 0, 5.0);
    m.LIA_Occurrences = {occurrence({2, 3, 11}), occurrence({-4, 5, 6, 12})};
    m.LRA_Occurrences = {occurrence({20})};
    const std::string e452 = "time points ptr outside of range. surface E452 11 max: 10";
    Recording_UI ui;
    double lia = 0, lra = 0, focal = 0;
    m.get_percentages_of_time_patterns_present_whole_chamber(lia, lra, focal, nullptr, false, 0, 0, &ui);
    EXPECT_DOUBLE_EQ(lia, 40.0);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{e452});
    EXPECT_EQ(ui.lines.back(), "E452: 3 more samples outside the recording");
    // The cutoff search computes the %time up to 1,000 times: still one message.
    ui.clear_messages();
    EXPECT_EQ(m.get_cutoff_value_based_on_target_timepresent_percentage("LIA", 50.0, false, 0, 0, &ui), 5);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{e452});
    ui.clear_messages();
    m.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    m.Data_Point_Set.resize(1);
    m.Data_Point_Set[0].Data_Points.resize(2);
    m.Current_Data_Points_Set_Ptr = 0;
    m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples.assign(10, 0.0);
    m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step = 1.0;
    double lo = 0, hi = 0;
    m.get_kappa_overlap("LIA", 50.0, 0.0, 0.005, 0.005, 0.01, lo, hi, &ui);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{e452});
}

TEST(PatternStatistics, FastCutoffEqualsLiteralSearch) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Surface_Class m = recording(6, 60);
        Value_Description_Class kind;
        kind.Name = "AcQmap LRA";
        m.Values_List.Values_Table = {kind};
        for (int i = 0; i < 6; ++i) {
            const int pick = static_cast<int>(rng() % 6);
            const double v = pick == 0 ? std::numeric_limits<double>::quiet_NaN()
                             : pick == 1 ? NO_VALUE
                             : pick == 2 ? 1500.0
                                         : static_cast<double>(rng() % 40) / 3.0;
            m.Surface_Node_Set[static_cast<std::size_t>(i)].set_value(0, 0, v);
        }
        const int count = 1 + static_cast<int>(rng() % 12);
        for (int k = 0; k < count; ++k) {
            std::vector<std::int32_t> samples;
            const int start = static_cast<int>(rng() % 70) - 5;
            for (int s = 0; s < 1 + static_cast<int>(rng() % 8); ++s) samples.push_back(start + static_cast<int>(rng() % 6));
            const int centre = static_cast<int>(rng() % 8) - 1;  // -1 and 6 are invalid
            m.LRA_Occurrences.push_back(occurrence(samples, centre, rng() % 4 == 0));
        }
        m.Focal_Occurrences = m.LRA_Occurrences;  // the starting %time of another kind text
        const bool windowed = rng() % 2 == 0;
        const double drop = static_cast<double>(rng() % 110);
        const std::string kind_text = round % 8 == 7 ? "Rot" : "LRA";
        const int expected = literal_cutoff(m, kind_text, drop, windowed, 10, 50);
        std::vector<bool> marks;
        for (const auto& o : m.LRA_Occurrences) marks.push_back(o.Deleted && kind_text != "LRA");
        EXPECT_EQ(m.get_cutoff_value_based_on_target_timepresent_percentage(kind_text, drop, windowed, 10, 50),
                  expected);
        for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(m.LRA_Occurrences[i].Deleted, marks[i]);
    }
}

TEST(PatternStatistics, CutoffSearchThatNeverReachesTheTarget) {
    Surface_Class m = recording(2, 20);
    Value_Description_Class kind;
    kind.Name = "AcQmap Focal";
    m.Values_List.Values_Table = {kind};
    m.Surface_Node_Set[1].set_value(0, 0, 1000.5);
    m.Focal_Occurrences = {occurrence({1, 2, 3}, 1), occurrence({8}, 1, true)};
    EXPECT_EQ(m.get_cutoff_value_based_on_target_timepresent_percentage("Focal", 30.0, false, 0, 0), 1000);
    for (const auto& o : m.Focal_Occurrences) EXPECT_FALSE(o.Deleted);
    EXPECT_EQ(m.get_cutoff_value_based_on_target_timepresent_percentage("Focal", 0.0, false, 0, 0), 0);
}

TEST(PatternStatistics, KappaOfTableAndGuards) {
    double lo = 7.0, hi = 7.0;
    EXPECT_NEAR(Surface_Class::kappa_of_table(20, 5, 10, 15, 50, lo, hi), 0.4, 1e-12);
    EXPECT_NEAR(lo, 0.145955, 1e-6);
    EXPECT_NEAR(hi, 0.654045, 1e-6);
    EXPECT_EQ(Surface_Class::kappa_of_table(3, 0, 0, 2, 5, lo, hi), 1.0);
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 1.0);
    lo = hi = 7.0;
    EXPECT_EQ(Surface_Class::kappa_of_table(5, 0, 0, 0, 5, lo, hi), -1000.0);
    EXPECT_EQ(Surface_Class::kappa_of_table(0, 0, 0, 0, 5, lo, hi), -1000.0);
    EXPECT_EQ(lo, 7.0);

    Surface_Class m = recording(2, 10);
    EXPECT_EQ(m.get_kappa_overlap("LIA", 10.0, 0, 1, 1, 2, lo, hi), -1000.0);  // no data point
    m.Data_Point_Set.emplace_back();
    m.Data_Point_Set[0].Data_Points.resize(2);
    EXPECT_EQ(m.get_kappa_overlap("LIA", 10.0, 0, 1, 1, 2, lo, hi), -1000.0);  // n = 0
    m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples.assign(10, 0.0);
    m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step = 0.0;
    const std::string before = surface_to_bytes(m);
    EXPECT_EQ(m.get_kappa_overlap("LIA", 10.0, 0, 1, 1, 2, lo, hi), -1000.0);  // dt = 0
    EXPECT_EQ(surface_to_bytes(m), before);
    EXPECT_EQ(lo, 7.0);
    EXPECT_EQ(hi, 7.0);
}

TEST(PatternStatistics, KappaOfTwoWindows) {
    // Two nodes, 100 samples of 10 ms (1 s): window 1 = samples 0-50, window 2 = 50-100.
    Surface_Class m = acutus_second(2);
    for (int t : {10, 20, 60, 70}) m.Surface_Node_Set[0].LIA_Flags.resize(100), m.Surface_Node_Set[0].LIA_Flags[static_cast<std::size_t>(t)] = 1;
    m.Surface_Node_Set[1].LIA_Flags.assign(100, 0);
    double lo = 0.0, hi = 0.0;
    EXPECT_EQ(m.get_kappa_overlap("LIA", 0.0, 0.0, 0.5, 0.5, 1.0, lo, hi), 1.0);
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 1.0);
}

// A window bound whole on paper keeps its sample: 1 s of a 31,000-sample recording at
// 1.2 kHz ends at sample 1200 (the quotient falls just below 1200 in binary), so an onset
// there counts in [0, 1] s as in [0, 30] s and the two maps agree.
TEST(PatternStatistics, KappaWindowEndOnAWholeSample) {
    Surface_Class m = acutus_second(2);
    Electrogram& e = m.Data_Point_Set[0].Data_Points[0].Roving_Signal;
    e.Samples.assign(31000, 0.0);
    e.Time_Step = 1000.0 / 1200.0;
    for (Geometry_Vertex& v : m.Surface_Node_Set) v.LIA_Flags.assign(31000, 0);
    m.Surface_Node_Set[0].LIA_Flags[1200] = 1;
    double lo = 0.0, hi = 0.0;
    EXPECT_EQ(m.get_kappa_overlap("LIA", 0.0, 0.0, 1.0, 0.0, 30.0, lo, hi), 1.0);
    // One sample later the onset lies outside the first window: A = {}, B = {0}, kappa 0.
    m.Surface_Node_Set[0].LIA_Flags[1200] = 0;
    m.Surface_Node_Set[0].LIA_Flags[1201] = 1;
    EXPECT_EQ(m.get_kappa_overlap("LIA", 0.0, 0.0, 1.0, 0.0, 30.0, lo, hi), 0.0);
}

// A real drop: the cutoff search, the marking and the thresholding all act, so the kappa
// differs from that of the unthresholded maps (0.25).
//
// Six nodes, 100 samples of 10 ms; window 1 = samples [0, 50], window 2 = [50, 100]. The
// static map of a window counts the LIA onsets inside it:
//   node        0  1  2  3  4  5
//   window 1    4  3  1  0  3  0
//   window 2    4  1  3  0  0  3
// Window 1 holds occurrences centred on node 0 (samples 10-19) and node 2 (20-29): %time
// 100 x 20 / 50 = 40, target for a 50 % drop (100 - 50) x 40 / 100 = 20. Cutoff 1 deletes
// the occurrence of node 2 (static 1 <= 1), leaving 100 x 10 / 50 = 20 <= 20: cutoff 1.
// Thresholding at 1 clears node 2, so map A = {0, 1, 4}. Window 2 likewise (nodes 0 and
// 1, samples 60-69 and 70-79) clears node 1: map B = {0, 2, 5}.
// Table: a = 1 (node 0), b = 2 (1, 4), c = 2 (2, 5), d = 1 (3); N' = N = 6.
// pe = (3 x 3 + 3 x 3) / 36 = 1/2, po = 2/6 = 1/3, kappa = (1/3 - 1/2) / (1 - 1/2) = -1/3.
// SE = sqrt(po (1 - po) / (N (1 - pe)^2)) = sqrt((2/9) / 1.5) = sqrt(4/27);
// interval -1/3 -+ 1.96 x sqrt(4/27).
TEST(PatternStatistics, KappaWithARealDrop) {
    Surface_Class m = acutus_second(6);
    const std::vector<std::vector<int>> onsets = {{5, 15, 25, 35, 55, 65, 75, 85}, {5, 15, 25, 55}, {5, 55, 65, 75},
                                                  {},
                                                  {5, 15, 25},
                                                  {55, 65, 75}};
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        m.Surface_Node_Set[i].LIA_Flags.assign(100, 0);
        for (int t : onsets[i]) m.Surface_Node_Set[i].LIA_Flags[static_cast<std::size_t>(t)] = 1;
    }
    const auto run = [](int from, int centre) {
        std::vector<std::int32_t> samples;
        for (int s = from; s < from + 10; ++s) samples.push_back(s);
        return occurrence(samples, centre);
    };
    m.LIA_Occurrences = {run(10, 0), run(20, 2), run(60, 0), run(70, 1)};

    double lo = 0.0, hi = 0.0;
    EXPECT_NEAR(m.get_kappa_overlap("LIA", 50.0, 0.0, 0.5, 0.5, 1.0, lo, hi), -1.0 / 3.0, 1e-12);
    EXPECT_NEAR(lo, -1.0 / 3.0 - 1.96 * std::sqrt(4.0 / 27.0), 1e-12);
    EXPECT_NEAR(hi, -1.0 / 3.0 + 1.96 * std::sqrt(4.0 / 27.0), 1e-12);
    // Without a drop nothing is thresholded: A = {0, 1, 2, 4}, B = {0, 1, 2, 5}; a = 3,
    // b = c = d = 1, po = 4/6, pe = 20/36, kappa = (24 - 20) / (36 - 20) = 0.25.
    EXPECT_NEAR(m.get_kappa_overlap("LIA", 0.0, 0.0, 0.5, 0.5, 1.0, lo, hi), 0.25, 1e-12);
}
