// The histogram, time-shift, interval, return-map and pair-table computations of the
// signal analysis window's tabs.

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/nl_histogram.h"
#include "analysis/nl_intervals.h"
#include "analysis/nl_pair_table.h"
#include "analysis/nl_poincare.h"
#include "analysis/nl_time_shifts.h"
#include "nl_fixtures.h"
#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "support/reference_data.h"
#include "support/scripted_user_interaction.h"

namespace {

std::vector<int> as_ints(const std::vector<double>& v) { return std::vector<int>(v.begin(), v.end()); }

// A model of two signals of n samples at dt whose peaks are given.
void fill_with_peaks(NL_Analysis_Model& m, std::vector<int> a, std::vector<int> b, double dt = 1.0, int n = 100000) {
    nl_fill(m, {nl_signal("a", std::vector<double>(static_cast<std::size_t>(n), 0.0), dt),
                nl_signal("b", std::vector<double>(static_cast<std::size_t>(n), 0.0), dt)});
    m.signal(0)->Analysis->Peak_Positions = std::move(a);
    m.signal(1)->Analysis->Peak_Positions = std::move(b);
}

//---- Histogram ------------------------------------------------------------------------------

TEST(NLHistogram, CountsEntropyAndPercentilesAgainstReference) {
    const Reference_Case ref = load_reference_case("nl_histogram");
    NL_Analysis_Model m;
    std::vector<double> pct;
    ASSERT_EQ(recalculate_histogram(m, ref.block("values"), {7.0, true, false}, &pct), Histogram_Status::Done);
    EXPECT_NEAR(m.Histogram_Bin_Size, ref.block("width")[0], 1e-14);  // typed 7 ignored under the SD rule
    EXPECT_EQ(m.Histogram_Counts, as_ints(ref.block("counts")));
    EXPECT_NEAR(m.Histogram_Entropy, ref.block("entropy")[0], 1e-12);
    ASSERT_EQ(pct.size(), 19u);
    for (std::size_t i = 0; i < pct.size(); ++i) EXPECT_NEAR(pct[i], ref.block("percentiles")[i], 1e-9) << i;
    const std::vector<std::string> lines = percentile_lines(pct);
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[9], "50 percentile = " + format_double(pct[9], 5));
    EXPECT_EQ(lines[0].rfind("5 percentile = ", 0), 0u);
    EXPECT_EQ(lines[18].rfind("95 percentile = ", 0), 0u);
    EXPECT_EQ(entropy_title_line(0.5), "Shannon entropy= 0.5");

    // Bars stand at min + i * width.
    const NL_Bars bars = histogram_bars(m);
    ASSERT_EQ(bars.xs.size(), m.Histogram_Counts.size());
    EXPECT_DOUBLE_EQ(bars.xs[3], m.Histogram_Min + 3 * m.Histogram_Bin_Size);
}

TEST(NLHistogram, OutliersEntropyFewValuesAndEqualValues) {
    // 0 .. 99 with width 1: p5 and p95 fall on values, which outlier removal drops.
    std::vector<double> v;
    for (int i = 0; i < 100; ++i) v.push_back(i);
    NL_Analysis_Model m;
    std::vector<double> pct;
    recalculate_histogram(m, v, {1.0, false, false}, &pct);
    const double entropy = m.Histogram_Entropy;
    const std::vector<int> all = m.Histogram_Counts;
    const double p5 = pct[0];
    const double p95 = pct[18];
    recalculate_histogram(m, v, {1.0, false, true}, &pct);
    EXPECT_DOUBLE_EQ(m.Histogram_Entropy, entropy);  // from the untrimmed values
    EXPECT_NE(m.Histogram_Counts, all);
    EXPECT_GT(m.Histogram_Min, p5);
    EXPECT_LT(m.Histogram_Max, p95);

    // Exactly 4 values are enough (bins 1 .. 9 of width 1); 3 keep the previous result.
    EXPECT_EQ(recalculate_histogram(m, {1, 2, 3, 9}, {1.0, false, false}, &pct), Histogram_Status::Done);
    EXPECT_EQ(m.Histogram_Counts, (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 1}));
    pct = {42.0};
    EXPECT_EQ(recalculate_histogram(m, {5, 6, 7}, {1.0, false, false}, &pct), Histogram_Status::Too_Few_Values);
    EXPECT_EQ(m.Histogram_Counts.size(), 9u);
    EXPECT_EQ(pct, std::vector<double>{42.0});

    // All equal: no bin, no percentile (no number shown for one).
    EXPECT_EQ(recalculate_histogram(m, {4, 4, 4, 4, 4}, {1.0, true, false}, &pct), Histogram_Status::Done);
    EXPECT_TRUE(m.Histogram_Counts.empty());
    EXPECT_EQ(pct, std::vector<double>(19, NO_VALUE));
    EXPECT_EQ(percentile_lines(pct)[9], "50 percentile = n/a");
}

// Intervals spread evenly over 150 .. 209.6 ms (steps of 0.4, not exact in binary): every
// value stands under the bar it was counted in, and the percentiles read within one bin
// of the true ones (the 95th read 1.5 bins low when the bars were placed at another spacing).
TEST(NLHistogram, BarsStandWhereTheirValuesAreAndPercentilesReadTrue) {
    std::vector<double> v;
    for (int k = 0; k < 150; ++k) v.push_back(150.0 + 0.4 * k);
    for (bool sd_rule : {true, false}) {
        SCOPED_TRACE(sd_rule);
        NL_Analysis_Model m;
        std::vector<double> pct;
        ASSERT_EQ(recalculate_histogram(m, v, {2.93, sd_rule, false}, &pct), Histogram_Status::Done);
        const double w = m.Histogram_Bin_Size;
        const NL_Bars bars = histogram_bars(m);
        ASSERT_EQ(bars.xs.size(), m.Histogram_Counts.size());
        for (std::size_t j = 0; j < bars.xs.size(); ++j) {
            int under = 0;
            for (double x : v) under += bars.xs[j] <= x && x < bars.xs[j] + w;
            EXPECT_EQ(under, bars.heights[j]) << j;
        }
        // numpy.percentile(v, [5, 50, 95]) with linear interpolation: 152.98, 179.8, 206.62.
        EXPECT_NEAR(pct[0], 152.98, w);
        EXPECT_NEAR(pct[9], 179.8, w);
        EXPECT_NEAR(pct[18], 206.62, w);
    }
}

TEST(NLHistogram, BinCap) {
    NL_Analysis_Model m;
    std::vector<double> pct;
    EXPECT_EQ(recalculate_histogram(m, {0, 10, 50, 100}, {1e-6, false, false}, &pct), Histogram_Status::Too_Many_Bins);
    EXPECT_TRUE(m.Histogram_Counts.empty());
    EXPECT_EQ(m.Histogram_Entropy, NO_VALUE);
    EXPECT_EQ(pct, std::vector<double>(19, NO_VALUE));
}

//---- Time shifts ----------------------------------------------------------------------------

TEST(NLTimeShifts, ShiftsCountsAndPercentageAgainstReference) {
    const Reference_Case ref = load_reference_case("nl_time_shifts");
    NL_Analysis_Model m;
    fill_with_peaks(m, as_ints(ref.block("primary")), as_ints(ref.block("secondary")), 0.5);
    m.Data_Source = NL_Data_Source::Raw_Signals;
    Scripted_User_Interaction ui;
    const Time_Shift_Result r = CalculateTimeShiftHist(m, 25.0, true, ui);
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(m.Data_Source, NL_Data_Source::Peaks_Positions);
    EXPECT_EQ(r.dynamic.heights, ref.block("shifts"));
    EXPECT_EQ(r.dynamic.xs, ref.block("times"));
    EXPECT_EQ(m.Histogram_Counts, as_ints(ref.block("counts")));
    EXPECT_NEAR(m.Percent_LA_Earlier, ref.block("percent")[0], 1e-12);
    EXPECT_EQ(r.line, "% of times LA is earlier than RA = " + format_double(m.Percent_LA_Earlier, 3));
    for (std::size_t i = 0; i < r.dynamic.xs.size(); ++i) EXPECT_EQ(r.dynamic.red[i], r.dynamic.heights[i] > 0) << i;
    EXPECT_TRUE(ui.messages().empty());
}

TEST(NLTimeShifts, CutoffTiesZeroShiftsBarColoursAndTheSDWidth) {
    // 100 and 115 share the secondary peak 110; 300 sees 290 and 310 at equal distance and
    // takes the first; 400 -> 420 equals the 20 ms cutoff and is dropped; 500 -> 500 is 0.
    NL_Analysis_Model m;
    fill_with_peaks(m, {100, 115, 300, 400, 500}, {110, 290, 310, 420, 500});
    m.Histogram_Bin_Size = 5.0;
    Scripted_User_Interaction ui;
    Time_Shift_Result r = CalculateTimeShiftHist(m, 20.0, false, ui);
    EXPECT_EQ(r.dynamic.heights, (std::vector<double>{10, -5, -10, 0}));
    EXPECT_EQ(r.dynamic.red, (std::vector<bool>{true, false, false, false}));
    EXPECT_DOUBLE_EQ(m.Percent_LA_Earlier, 25.0);
    // Bins of 5 from -10 up to the one holding 10: the bar whose left edge is exactly 0 is blue.
    EXPECT_EQ(r.histogram.xs, (std::vector<double>{-10, -5, 0, 5, 10}));
    EXPECT_EQ(r.histogram.heights, (std::vector<double>{1, 1, 1, 0, 1}));
    EXPECT_EQ(r.histogram.red, (std::vector<bool>{false, false, false, true, true}));

    // The SD rule replaces the width the Histogram tab uses.
    r = CalculateTimeShiftHist(m, 20.0, true, ui);
    double mean = 0.0, sd = 0.0;
    m.Numerical_Library.stdev_cor_vec({10, -5, -10, 0}, &mean, &sd);
    EXPECT_DOUBLE_EQ(m.Histogram_Bin_Size, 0.125 * sd);
}

// Three LA-earlier shifts (+13, +20, +28 ms) and three RA-earlier ones, bins of 10 ms:
// each shift stands under a bar holding it, red for LA earlier, blue otherwise.
TEST(NLTimeShifts, EveryShiftStandsUnderItsOwnBar) {
    NL_Analysis_Model m;
    fill_with_peaks(m, {1000, 2000, 3000, 4000, 5000, 6000}, {970, 1980, 2990, 4013, 5020, 6028});
    m.Histogram_Bin_Size = 10.0;
    Scripted_User_Interaction ui;
    const Time_Shift_Result r = CalculateTimeShiftHist(m, 50.0, false, ui);
    // By hand: bins [-30, -20), [-20, -10), [-10, 0), [0, 10), [10, 20), [20, 30).
    EXPECT_EQ(r.histogram.xs, (std::vector<double>{-30, -20, -10, 0, 10, 20}));
    EXPECT_EQ(r.histogram.heights, (std::vector<double>{1, 1, 1, 0, 1, 2}));
    EXPECT_EQ(r.histogram.red, (std::vector<bool>{false, false, false, false, true, true}));
    EXPECT_DOUBLE_EQ(m.Percent_LA_Earlier, 50.0);
}

TEST(NLTimeShifts, NoValueWithoutEnoughPeaksOrKeptShifts) {
    NL_Analysis_Model m;
    fill_with_peaks(m, {100, 200, 300, 400}, {101, 201, 301, 401});
    Scripted_User_Interaction ui;
    ASSERT_EQ(CalculateTimeShiftHist(m, 50.0, false, ui).line, "% of times LA is earlier than RA = 100");
    ASSERT_DOUBLE_EQ(m.Percent_LA_Earlier, 100.0);

    struct Case { const char* what; std::vector<int> a, b; };
    const Case cases[] = {
        {"three primary peaks", {100, 200, 300}, {101, 201, 301, 401}},
        {"three secondary peaks", {100, 200, 300, 400}, {101, 201, 301}},
        {"every shift beyond the cutoff", {100, 200, 300, 400}, {1000, 1100, 1200, 1300}},
    };
    for (const Case& c : cases) {
        m.Percent_LA_Earlier = 50.0;
        m.signal(0)->Analysis->Peak_Positions = c.a;
        m.signal(1)->Analysis->Peak_Positions = c.b;
        const Time_Shift_Result r = CalculateTimeShiftHist(m, 50.0, false, ui);
        EXPECT_TRUE(r.ran) << c.what;
        EXPECT_EQ(m.Percent_LA_Earlier, NO_VALUE) << c.what;
        EXPECT_EQ(r.line, "% of times LA is earlier than RA = n/a") << c.what;
        EXPECT_TRUE(r.histogram.xs.empty() && r.dynamic.xs.empty()) << c.what;
    }
    EXPECT_TRUE(ui.messages().empty());
}

//---- Interval statistics --------------------------------------------------------------------

TEST(NLIntervals, MeanAndSDAgainstReference) {
    const Reference_Case ref = load_reference_case("nl_intervals");
    NL_Analysis_Model m;
    fill_with_peaks(m, as_ints(ref.block("peaks")), {}, 0.5);
    Scripted_User_Interaction ui;
    calculate_ISIs_from_wavelet_peaks(m, 0, &ui);
    const Electrogram_Analysis_State& a = m.signal(0)->Analysis.get();
    EXPECT_EQ(a.Intervals, ref.block("intervals"));
    EXPECT_NEAR(a.Mean_Interval, ref.block("mean")[0], 1e-12);
    EXPECT_NEAR(a.SD_Interval, ref.block("sd")[0], 1e-12);
    EXPECT_DOUBLE_EQ(a.Mean_Rate, 1000.0 / a.Mean_Interval);
}

TEST(NLIntervals, SkippedPairsSingleIntervalAndFullestBin) {
    NL_Analysis_Model m;
    fill_with_peaks(m, {100, 300, 250, 500}, {1, 2});
    Scripted_User_Interaction ui;
    calculate_ISIs_from_wavelet_peaks(m, 0, &ui);
    const Electrogram_Analysis_State& a = m.signal(0)->Analysis.get();
    EXPECT_EQ(a.Intervals, (std::vector<double>{200, 250}));

    // One interval: SD 0, max = min + 1, one bin.
    m.signal(0)->Analysis->Peak_Positions = {100, 300};
    calculate_ISIs_from_wavelet_peaks(m, 0, &ui);
    EXPECT_EQ(a.SD_Interval, 0.0);
    EXPECT_EQ(a.Max_Interval, 201.0);
    EXPECT_EQ(a.Interval_Histogram, std::vector<int>{1});

    // Intervals 100, 100, 130, 130 with bins of 15 ms: [100, 115), [115, 130), [130, 145)
    // hold 2, 0, 2; the higher of the fullest gives the peak rate, from its centre 137.5.
    m.signal(0)->Analysis->Peak_Positions = {0, 100, 200, 330, 460};
    calculate_ISIs_from_wavelet_peaks(m, 0, &ui);
    EXPECT_EQ(a.Interval_Histogram, (std::vector<int>{2, 0, 2}));
    const Cycle_Length_Plot plot = fill_wavelet_CL_plots(m, true);
    ASSERT_TRUE(plot.drawn);
    EXPECT_DOUBLE_EQ(a.Peak_Rate, 1000.0 / 137.5);
    EXPECT_EQ(plot.points.xs, (std::vector<double>{0, 100, 200, 330}));  // sample indices
    EXPECT_EQ(plot.points.ys, (std::vector<double>{100, 100, 130, 130}));
    EXPECT_EQ(fill_wavelet_CL_plots(m, false).points.xs, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(plot.lines.at(0), "Min ISIs[ms]= 100");
    EXPECT_EQ(plot.lines.at(5), "DF from most freq. ISI[Hz]= 7.27");

    // Three 200 ms cycles and one of 156: the fullest bin [186, 201) holds the 200s, so
    // the rate reads 5 Hz within a bin (1000 / 193.5), not 5.6.
    m.signal(0)->Analysis->Peak_Positions = {0, 200, 400, 600, 756};
    calculate_ISIs_from_wavelet_peaks(m, 0, &ui);
    EXPECT_EQ(a.Interval_Histogram, (std::vector<int>{1, 0, 3}));
    fill_wavelet_CL_plots(m, true);
    EXPECT_DOUBLE_EQ(a.Peak_Rate, 1000.0 / 193.5);
    EXPECT_TRUE(ui.messages().empty());
}

TEST(NLIntervals, NoIntervalClearsAndShowsNotAvailable) {
    NL_Analysis_Model m;
    fill_with_peaks(m, {100, 300, 500}, {1, 2});
    Scripted_User_Interaction ui;
    calculate_ISIs_from_wavelet_peaks(m, 0, &ui);
    ASSERT_FALSE(m.signal(0)->Analysis.get().Interval_Histogram.empty());
    for (const std::vector<int>& peaks : {std::vector<int>{400}, std::vector<int>{200, 200, 200}}) {
        m.signal(0)->Analysis->Peak_Positions = peaks;
        calculate_ISIs_from_wavelet_peaks(m, 0, &ui);
        const Electrogram_Analysis_State& a = m.signal(0)->Analysis.get();
        EXPECT_TRUE(a.Intervals.empty());
        EXPECT_TRUE(a.Interval_Histogram.empty());
        EXPECT_EQ(a.Mean_Interval, 0.0);
        EXPECT_EQ(a.Mean_Rate, 0.0);
        EXPECT_EQ(a.Min_Interval, 100000.0);
        EXPECT_EQ(a.Max_Interval, -1000000.0);
        const Cycle_Length_Plot plot = fill_wavelet_CL_plots(m, true);
        EXPECT_EQ(a.Peak_Rate, 0.0);
        ASSERT_EQ(plot.lines.size(), 6u);
        for (const std::string& line : plot.lines) EXPECT_EQ(line.substr(line.size() - 3), "n/a") << line;
        EXPECT_TRUE(plot.points.xs.empty());
    }
    EXPECT_TRUE(ui.messages().empty());
    calculate_ISIs_from_wavelet_peaks(m, 7, &ui);  // outside the list: nothing
}

TEST(NLIntervals, TooManyBins) {
    NL_Analysis_Model m;
    fill_with_peaks(m, {0, 100, 300}, {1, 2});
    Scripted_User_Interaction ui;
    // 100 ms of range: 0.005 ms bins give 20001 (message, still built), 1e-6 ms bins
    // give 10^8 (message, none).
    ui.expect_message("ISI hist error X22").expect_message("ISI hist error X22");
    m.signal(0)->Analysis->Histogram_Bin_Width = 0.005;
    calculate_ISIs_from_wavelet_peaks(m, 0, &ui);
    EXPECT_EQ(m.signal(0)->Analysis.get().Interval_Histogram.size(), 20001u);
    m.signal(0)->Analysis->Histogram_Bin_Width = 1e-6;
    calculate_ISIs_from_wavelet_peaks(m, 0, &ui);
    EXPECT_TRUE(m.signal(0)->Analysis.get().Interval_Histogram.empty());
    EXPECT_EQ(m.signal(0)->Analysis.get().Mean_Interval, 150.0);
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"ISI hist error X22", "ISI hist error X22"}));
}

//---- Return map -----------------------------------------------------------------------------

TEST(NLPoincare, PointsForDelaysAndEqualValues) {
    struct Case {
        const char* what;
        std::vector<double> v;
        int d;
        std::vector<std::pair<int, int>> points;
    };
    const Case cases[] = {
        {"delay 1", {0, 1, 2, 1}, 1, {{50, 0}, {100, 50}, {50, 100}}},
        {"delay 0: the diagonal", {0, 1, 2}, 0, {{0, 0}, {50, 50}, {100, 100}}},
        {"all equal: the top-left corner", {3, 3, 3}, 1, {{0, 0}, {0, 0}}},
        {"negative delay: nothing", {0, 1, 2}, -1, {}},
        {"delay not below n: nothing", {0, 1, 2}, 3, {}},
    };
    for (const Case& c : cases) {
        const Poincare_Drawing d = poincare_drawing(c.v, c.d, 100, 100);
        std::vector<std::pair<int, int>> got;
        for (const auto& p : d.points) got.emplace_back(p.x, p.y);
        EXPECT_EQ(got, c.points) << c.what;
    }
}

//---- Pair table -----------------------------------------------------------------------------

TEST(NLPairTable, ResetSizesDrawingAndClicks) {
    NL_Pair_Table t;
    const auto zero = [](int, int) { return 0.0; };
    EXPECT_EQ(t.reset(3, zero), "Values spread= 0 (0 to 0)");
    EXPECT_EQ(t.reset(150, zero), "Values spread= 0 (0 to 0)");  // no limit of 100
    const Pair_Table_Drawing big = pair_table_drawing(t, 150, 150, 2, 3);
    ASSERT_TRUE(big.drawn);
    EXPECT_EQ(big.cells.size(), 22500u);
    // One signal has no pair: no spread.
    EXPECT_EQ(NL_Pair_Table().reset(1, zero), "Values spread= n/a");

    t.reset(3, zero);
    // The list grew to 4: not drawn, clicks beyond the old size ignored.
    EXPECT_FALSE(pair_table_drawing(t, 4, 120, 0, 0).drawn);
    EXPECT_FALSE(pair_at(t, 4, 120, 100, 10).has_value());  // column 3
    EXPECT_EQ(pair_at(t, 4, 120, 65, 35), std::make_pair(2, 1));
    // At the exact right edge of the last cell: nothing.
    EXPECT_FALSE(pair_at(t, 3, 120, 120, 10).has_value());
    EXPECT_EQ(pair_at(t, 3, 120, 119, 119), std::make_pair(2, 2));
}

// r by hand: 1 2 3 4 against 1 3 2 4 has deviations -1.5 -.5 .5 1.5 and -1.5 .5 -.5 1.5,
// products summing to 4 over squares summing to 5 each: r = 0.8; against 4 3 2 1, r = -1.
// The raw data leave out each signal's first and last sample; the longer is cut.
TEST(NLPairTable, CorrelationOfTheAnalysedDataAndItsGreys) {
    NL_Analysis_Model m;
    nl_fill(m, {nl_signal("a", {9, 1, 2, 3, 4, 9}), nl_signal("b", {9, 1, 3, 2, 4, 7, 7, 9}),
                nl_signal("c", {0, 4, 3, 2, 1, 0}), nl_signal("flat", {5, 5, 5, 5, 5, 5}),
                nl_signal("short", {1, 2, 3, 4})});
    m.Data_Source = NL_Data_Source::Raw_Signals;
    EXPECT_DOUBLE_EQ(pair_correlation(m, 0, 1), 0.8);
    EXPECT_DOUBLE_EQ(pair_correlation(m, 0, 2), -1.0);
    EXPECT_DOUBLE_EQ(pair_correlation(m, 1, 1), 1.0);
    EXPECT_EQ(pair_correlation(m, 0, 3), NO_VALUE);  // no spread
    EXPECT_EQ(pair_correlation(m, 0, 4), NO_VALUE);  // two values
    NL_Pair_Table t;
    // The spread of the pairs with a value: 0.8 - (-1); the flat and short signals have none.
    EXPECT_EQ(t.reset(5, [&m](int i, int j) { return pair_correlation(m, i, j); }), "Values spread= 1.8 (-1 to 0.8)");
    EXPECT_EQ(t.cell(1, 0), t.cell(0, 1));
    const Pair_Table_Drawing d = pair_table_drawing(t, 5, 100, 0, 1);
    // Greys from -1 (white) to 1 (black): 0.8 is 255 - 1.8 x 127.5.
    EXPECT_EQ(d.cells[1].grey, 25);
    EXPECT_EQ(d.cells[2].grey, 255);
    EXPECT_EQ(d.cells[0].grey, 0);
    EXPECT_FALSE(d.cells[3].has_value);
    EXPECT_EQ(d.cells[3].grey, 255);
}

TEST(NLPairTable, GreyLevelsOfAHandMadeTable) {
    NL_Pair_Table t;
    t.reset(2, [](int, int) { return 0.0; });
    t.Pair_Table = {0, 2, 2, 4};  // lo 0, hi 4
    Pair_Table_Drawing d = pair_table_drawing(t, 2, 100, 1, 0);
    ASSERT_EQ(d.cells.size(), 4u);
    std::vector<int> greys;
    for (const auto& c : d.cells) greys.push_back(c.grey);
    EXPECT_EQ(greys, (std::vector<int>{255, 127, 127, 0}));
    EXPECT_EQ(d.cells[1].left, 0);
    EXPECT_EQ(d.cells[1].top, 50);
    EXPECT_EQ(d.cells[1].right, 50);
    EXPECT_EQ(d.cells[1].bottom, 100);
    EXPECT_EQ(d.selected.left, 71);  // (1 + 0.5) * 50 - 4
    EXPECT_EQ(d.selected.top, 21);
    EXPECT_EQ(d.selected.right, 79);
    // All cells equal: lo 0 and range 1.
    t.Pair_Table = {0.5, 0.5, 0.5, 0.5};
    d = pair_table_drawing(t, 2, 100, 0, 0);
    EXPECT_EQ(d.cells[1].grey, 127);
}

}  // namespace
