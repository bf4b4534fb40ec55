// The regional plots' time axis and per-region occurrence counts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "support/acq_study_builder.h"
#include "surface/regional_plots.h"

namespace {

// A 4 x 3 grid map whose triangles carry ids 41, 42, ... (two triangles per id).
Surface_Class region_map(int samples, double step) {
    Surface_Class m = acq_grid_map(4, 3, samples, step);
    // Integer division pairs neighbours in the list: triangles 0 and 1 get id 41, triangles 2 and
    // 3 get 42. An id therefore cannot be used as an index into Triangles_Set.
    for (std::size_t t = 0; t < m.Triangles_Set.size(); ++t)
        m.Triangles_Set[t].Segment_Id = 41 + static_cast<std::int32_t>(t / 2);
    return m;
}

}  // namespace

TEST(RegionalAfclAxis, WindowsAndTimePoints) {
    struct Case {
        int samples;
        double step, window_ms;
        std::int32_t w;
        double h;
        std::vector<double> xs;
        std::vector<long> lo, hi;
    };
    // Points lie five samples apart: 12 samples at 0.5 ms give samples 0, 5 and 10, at 0, 2.5 and
    // 5 ms. The window is held in whole samples (1000 / 0.5 = 2000, while 1 / 2 = 0.5 becomes 0).
    // Its bounds are the point's sample minus and plus Half, cut toward zero: with Half 1.5, -1.5
    // becomes -1 and 3.5 becomes 3. A signal without samples still has an axis, with no points on
    // it.
    const Case cases[] = {
        {12, 0.5, 1000.0, 2000, 1000.0, {0.0, 2.5, 5.0}, {-1000, -995, -990}, {1000, 1005, 1010}},
        {6, 1.0, 3.0, 3, 1.5, {0.0, 5.0}, {-1, 3}, {1, 6}},
        {5, 2.0, 1.0, 0, 0.0, {0.0}, {0}, {0}},
        {1, 1.0, 10.0, 10, 5.0, {0.0}, {-5}, {5}},
        {0, 1.0, 10.0, 10, 5.0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        const std::optional<Regional_Time_Axis> axis = regional_time_axis(region_map(c.samples, c.step), c.window_ms);
        // Ends the test on an empty optional, since the lines below dereference it.
        ASSERT_TRUE(axis);
        EXPECT_EQ(axis->Window, c.w);
        EXPECT_EQ(axis->Half, c.h);
        ASSERT_EQ(axis->count(), c.xs.size());
        for (std::size_t k = 0; k < c.xs.size(); ++k) EXPECT_EQ(axis->x(k), c.xs[k]);
        EXPECT_EQ(axis->lows(), c.lo);
        EXPECT_EQ(axis->highs(), c.hi);
    }
}

TEST(RegionalAfclAxis, NeedsAFirstPointWithAPositiveStep) {
    Surface_Class no_set = region_map(10, 1.0);
    no_set.Data_Point_Set.clear();
    Surface_Class no_point = region_map(10, 1.0);
    no_point.Data_Point_Set[0].Data_Points.clear();
    EXPECT_FALSE(regional_time_axis(no_set, 1000.0));
    EXPECT_FALSE(regional_time_axis(no_point, 1000.0));
    // Infinity is positive and NaN fails every ordered comparison, so a bare test for step <= 0
    // would let both through.
    for (double step : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        Surface_Class m = region_map(10, step);
        EXPECT_FALSE(regional_time_axis(m, 1000.0)) << step;
    }
}

// The overlap test (both ends inclusive), deleted occurrences, node 0 and the ids that
// differ from list positions.
TEST(RegionalPatternsCounts, OverlapsPerRegion) {
    Surface_Class m = region_map(100, 1.0);
    const int id0 = m.first_triangle_segment(0);
    const int id11 = m.first_triangle_segment(11);  // the far corner
    // With equal ids the two regions would share their occurrences and the separate rows below
    // would mean nothing.
    ASSERT_NE(id0, id11);
    m.LIA_Occurrences = {acq_occurrence(10, 20, 0), acq_occurrence(0, 90, 0), acq_occurrence(20, 30, 11),
                         acq_occurrence(25, 26, 11, true), acq_occurrence(21, 22, 0)};
    // Region id0 by hand: 10..20 touches window 20..20 with its last sample, 0..90 covers the
    // first three windows and 21..22 falls in the second, giving 2, 2, 1, 0. In region id11 the
    // deleted 25..26 would raise the second count to 2 if it were counted.
    const std::vector<long> lo = {20, 21, 31, 95};
    const std::vector<long> hi = {20, 25, 40, 99};
    const auto counts = regional_occurrence_counts(m, "LIA", {id11, id0, 999}, lo, hi);
    const std::vector<std::vector<int>> expected = {{1, 1, 0, 0}, {2, 2, 1, 0}, {0, 0, 0, 0}};
    EXPECT_EQ(counts, expected);
    // An unknown kind still gives one row per id and one zero per window.
    EXPECT_EQ(regional_occurrence_counts(m, "XYZ", {id0}, lo, hi), (std::vector<std::vector<int>>{{0, 0, 0, 0}}));
}

TEST(RegionalPatternsCounts, EqualToTheServiceOnRandomSets) {
    std::mt19937 random(56);
    for (int round = 0; round < 20; ++round) {
        Surface_Class m = region_map(400, 1.0);
        const int nodes = static_cast<int>(m.Surface_Node_Set.size());
        // The ranges overshoot on purpose: samples outside 0..399, negative lengths, and node
        // numbers below 0 and past the last node. One occurrence in four is marked deleted.
        std::uniform_int_distribution<int> sample(-20, 420), length(-5, 60), node(-2, nodes + 1), coin(0, 3);
        for (auto* list : {&m.LIA_Occurrences, &m.LRA_Occurrences, &m.Focal_Occurrences})
            for (int i = 0; i < 60; ++i) {
                const int start = sample(random);
                list->push_back(acq_occurrence(start, start + length(random), node(random), coin(random) == 0));
            }
        std::vector<long> lo, hi;
        for (int k = 0; k < 50; ++k) {
            const int a = sample(random);
            lo.push_back(a);
            hi.push_back(a + length(random));  // some windows end before they start
        }
        // No triangle carries these three ids, as the numbering starts at 41.
        std::vector<int> ids = {-1, 0, 999};
        for (int id = 41; id < 41 + 12; ++id) ids.push_back(id);
        for (const std::string kind : {"LIA", "LRA", "Focal"}) {
            const auto counts = regional_occurrence_counts(m, kind, ids, lo, hi);
            // Rows follow ids and columns follow the windows; the one-window query is the
            // reference for each cell.
            for (std::size_t j = 0; j < ids.size(); ++j)
                for (std::size_t k = 0; k < lo.size(); ++k)
                    ASSERT_EQ(counts[j][k],
                              m.get_number_of_occurrences_in_time_window_in_segment(kind, lo[k], hi[k], ids[j]))
                        << kind << " id " << ids[j] << " window " << lo[k] << ".." << hi[k];
        }
    }
}
