// The gradient histogram's cut and CHI index, the islands sweep's thresholds and the
// hand-run interpolation steps (surface/map_quantitative.h).

#include <gtest/gtest.h>

#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "numerics/numerical_library.h"
#include "support/scripted_user_interaction.h"
#include "surface/map_quantitative.h"
#include "tests/support/quantitative_map.h"

namespace {

Histogram_Result histogram_of(Surface_Class& map, double cut_min, double cut_max, User_Interaction* ui = nullptr) {
    Tamrel_Numerical_Library library;
    return gradient_histogram(map, 0, 0, 2.5, "LAT", cut_min, cut_max, library, ui);
}

}  // namespace

TEST(GradientHistogramCommand, CutKeepsBinsStrictlyInsideAndPlacesBarsFromCutMin) {
    Surface_Class map = linear_lat_grid();
    const Histogram_Result all = histogram_of(map, -1000.0, 1000.0);
    ASSERT_EQ(all.Bar_Counts.size(), 20u);
    EXPECT_EQ(all.Start, 20.0);
    EXPECT_EQ(all.Bar_Counts[0], 20);
    EXPECT_EQ(all.Bar_Counts[9], 20);
    EXPECT_EQ(all.Bar_Counts[19], 60);
    EXPECT_EQ(all.Count_Before, 100);
    EXPECT_EQ(all.Count_With_Cutoff, 100);
    const double w = all.Width;

    // Bin 0 stands exactly at cut min: cut away; the bars start at cut min all the same.
    const Histogram_Result cut = histogram_of(map, 20.0, 1000.0);
    ASSERT_EQ(cut.Bar_Counts.size(), 19u);
    EXPECT_EQ(cut.Bar_Counts[8], 20);
    EXPECT_EQ(cut.Bar_Counts[18], 60);
    for (std::size_t k = 0; k < cut.Bar_X.size(); ++k) EXPECT_EQ(cut.Bar_X[k], 20.0 + static_cast<double>(k) * w);
    EXPECT_EQ(cut.Count_Before, 100);
    EXPECT_EQ(cut.Count_With_Cutoff, 80);

    // Percentiles by hand: cumulative percents of the kept bins are 0 up to bin 7, 25 at
    // bin 8 and 100 at bin 18; p lies in the first bin reaching it, interpolated between
    // the cumulative percents of the bins before and after it (bin 18 has none after).
    EXPECT_DOUBLE_EQ(cut.P5, 20.0 + (8.0 + 5.0 / 25.0) * w);
    EXPECT_DOUBLE_EQ(cut.P50, 20.0 + (18.0 + 25.0 / 75.0) * w);
    EXPECT_DOUBLE_EQ(cut.P95, 20.0 + (18.0 + 70.0 / 75.0) * w);
    EXPECT_DOUBLE_EQ(cut.CHI, (cut.P95 - cut.P5) / cut.P50);

    // Bin 19 stands exactly at cut max: cut away too.
    const Histogram_Result both = histogram_of(map, 20.0, all.Start + 19.0 * w);
    EXPECT_EQ(both.Bar_Counts.size(), 18u);
    EXPECT_EQ(both.Count_With_Cutoff, 20);
}

TEST(GradientHistogramCommand, ZeroMedianGivesMinusOneAndEmptyWindowsNoIndex) {
    Surface_Class map = linear_lat_grid();
    const double w = histogram_of(map, -1000.0, 1000.0).Width;
    // Bins 0..2 kept, all counts in the first: p50 = cut min + 0.5 w = 0.
    const Histogram_Result zero = histogram_of(map, -0.5 * w, 20.0 + 2.5 * w);
    ASSERT_EQ(zero.Bar_Counts.size(), 3u);
    EXPECT_EQ(zero.P50, 0.0);
    EXPECT_EQ(zero.CHI, -1.0);

    // A radius reaching no neighbour: no local range at all.
    Scripted_User_Interaction ui;
    ui.expect_message("Emtpy values vec e3349");
    Tamrel_Numerical_Library library;
    const Histogram_Result empty = gradient_histogram(map, 0, 0, 0.5, "LAT", 1.0, 100.0, library, &ui);
    ui.verify();
    EXPECT_TRUE(empty.Bar_X.empty());
    EXPECT_FALSE(empty.has_index());
    // No percentile and no index is written as a number (never -1e+04, never CHI 0).
    const std::vector<std::string> lines = histogram_report_lines(empty);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "No percentiles and no CHI index: no local range lies inside the cutoff window.");
    EXPECT_EQ(lines[1], "Number of data points (before cutoff) = 0");

    // Ranges exist but every kept bin is empty (a window between the occupied bins 0, 9
    // and 18): no index either, where the percentiles used to fall far below cut min.
    const Histogram_Result hollow = histogram_of(map, 20.0 + 0.5 * w, 20.0 + 8.5 * w);
    EXPECT_EQ(hollow.Bar_Counts, std::vector<int>(8, 0));
    EXPECT_EQ(hollow.Count_Before, 100);
    EXPECT_FALSE(hollow.has_index());
    EXPECT_EQ(hollow.CHI, NO_VALUE);
    EXPECT_EQ(histogram_report_lines(hollow).back(), "Number of data points (with cutoff) = 0");
}

// Local ranges spread evenly over 2 .. 101 ms: on a line of points 1 mm apart whose LAT is
// j^2 / 8, the four neighbours of point i within 2.5 mm span ((i + 2)^2 - (i - 2)^2) / 8 = i
// (the two points at each end have fewer and give none). The CHI percentiles read within
// one bin width of the true ones; they read 1.5 bins low when the counts had another
// spacing than the bins they were read from.
TEST(GradientHistogramCommand, EvenlySpreadRangesReadTheirPercentilesWithinOneBin) {
    Surface_Class map = grid_surface(2, 2, 1.0);
    Value_Description_Class kind;
    kind.Name = "LAT";
    map.Values_List.add_value(kind);
    Data_Point_Set_Class set;
    for (int j = 0; j < 104; ++j) {
        Data_Point p;
        p.Position = {static_cast<double>(j), 0.0, 0.0};
        p.Closest_Node = 0;
        p.Values = {j * j / 8.0};
        set.Data_Points.push_back(p);
    }
    map.Data_Point_Set.push_back(set);
    const Histogram_Result r = histogram_of(map, 1.0, 100.0);
    ASSERT_EQ(r.Count_Before, 100);
    EXPECT_EQ(r.Start, 2.0);
    // numpy.percentile(range(2, 102), [5, 50, 95]) = 6.95, 51.5, 96.05.
    EXPECT_NEAR(r.P5, 6.95, r.Width);
    EXPECT_NEAR(r.P50, 51.5, r.Width);
    EXPECT_NEAR(r.P95, 96.05, r.Width);
}

TEST(GradientHistogramCommand, AxisTitleWritesTheRadiusInShortestForm) {
    EXPECT_EQ(gradient_histogram_axis_title(5.0), "LAT range within 5 mm radius neighbourhood [ms]");
    EXPECT_EQ(gradient_histogram_axis_title(2.5), "LAT range within 2.5 mm radius neighbourhood [ms]");
}

TEST(IslandsCommands, SweepThresholds) {
    const auto tenth = island_sweep_thresholds(0.0, 1.0, 0.1);
    ASSERT_TRUE(tenth.has_value());
    ASSERT_EQ(tenth->size(), 11u);
    EXPECT_EQ(format_double(tenth->front(), 3), "0");
    EXPECT_EQ(format_double(tenth->back(), 3), "1");
    EXPECT_EQ(island_sweep_thresholds(2.0, 5.0, 1.0)->size(), 4u);
    EXPECT_EQ(island_sweep_thresholds(3.0, 3.0, 1.0)->size(), 1u);
    EXPECT_TRUE(island_sweep_thresholds(1.0, 0.0, 0.1)->empty());  // end < start
    EXPECT_FALSE(island_sweep_thresholds(0.0, 1.0, 0.0).has_value());
    EXPECT_FALSE(island_sweep_thresholds(0.0, 1.0, -1.0).has_value());
    EXPECT_FALSE(island_sweep_thresholds(0.0, 1.0, 1e-7).has_value());
    EXPECT_EQ(island_sweep_thresholds(0.0, 9999.0, 1.0)->size(), 10000u);
    EXPECT_FALSE(island_sweep_thresholds(0.0, 10000.0, 1.0).has_value());
    EXPECT_FALSE(island_sweep_thresholds(-1e308 * 10.0, 0.0, 1.0).has_value());
    // A step lost in the rounding of the thresholds (1e20 + 1 == 1e20) gives the one
    // threshold once, not 8,193 times; a step that advances part of the way stops where
    // the thresholds stop advancing.
    ASSERT_TRUE(island_sweep_thresholds(1e20, 1e20, 1.0).has_value());
    EXPECT_EQ(*island_sweep_thresholds(1e20, 1e20, 1.0), std::vector<double>{1e20});
    const auto coarse = island_sweep_thresholds(1e16, 1e16 + 4.0, 1.0);
    ASSERT_TRUE(coarse.has_value());
    for (std::size_t k = 1; k < coarse->size(); ++k) EXPECT_GT((*coarse)[k], (*coarse)[k - 1]);
}

TEST(InterpolationInspection, StepsEqualDirectCallsAndNeedACurrentValue) {
    Surface_Class map = quantitative_test_map();
    // Node 4 free to move (no point fixes it): only its value changes under the passes.
    map.Surface_Node_Set[4].set_value(0, QUANTITATIVE_LAT, 100.0);
    for (int steps : {1, 100}) {
        Surface_Class direct = map;
        for (int s = 0; s < steps; ++s) {
            bool changed = false;
            direct.interpolate_one_value_one_step(QUANTITATIVE_LAT, &changed, 0);
        }
        Surface_Class stepped = map;
        ASSERT_TRUE(interpolate_current_value_steps(stepped, steps, nullptr));
        for (std::size_t n = 0; n < map.Surface_Node_Set.size(); ++n)
            EXPECT_EQ(stepped.Surface_Node_Set[n].get_value(0, QUANTITATIVE_LAT),
                      direct.Surface_Node_Set[n].get_value(0, QUANTITATIVE_LAT))
                << steps << " steps, node " << n;
    }
    map.Values_List.Current_Value_Name = "none";
    Surface_Class before = map;
    EXPECT_FALSE(interpolate_current_value_steps(map, 1, nullptr));
    for (std::size_t n = 0; n < map.Surface_Node_Set.size(); ++n)
        EXPECT_EQ(map.Surface_Node_Set[n].get_value(0, QUANTITATIVE_LAT),
                  before.Surface_Node_Set[n].get_value(0, QUANTITATIVE_LAT));
}
