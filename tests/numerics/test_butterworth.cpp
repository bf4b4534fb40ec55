/*
 * Tests the band-pass filter from its design to its output: the coefficients, the filtered
 * samples, the histories kept between calls and the designs it refuses. All but the last case
 * build a filter with designed(), then compare it with stored reference blocks, with values worked
 * by hand, or with a second route through the same object. Band edges are fractions of half the
 * sampling rate, so 40 Hz at a rate of 2034 Hz is 40 / 1017.
 */
#include "numerics/butterworth_filter.h"

#include "support/reference_data.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double max_abs(const std::vector<double>& v) {
    double m = 0.0;
    for (double x : v) m = std::max(m, std::abs(x));
    return m;
}

// EXPECT_TRUE rather than ASSERT_TRUE, because the asserting form returns without a value and
// compiles only in a void function. After a failed design the filter is still returned and the
// caller's checks go on with it.
Butterworth_BandPass_Filter designed(int N, double f1, double f2) {
    Butterworth_BandPass_Filter f;
    EXPECT_TRUE(f.Initialize_Filter(N, f1, f2));
    return f;
}

// Repeatable and not zero at the start: x[0] = 0.5 + 1.0 = 1.5. Since 7919 % 13 is 2, the third
// term steps through 0, 2, 4, ... modulo 13 and adds jumps between 0 and 2.4 to the smooth waves.
std::vector<double> test_signal(size_t n) {
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = std::sin(0.05 * i) + 0.5 * std::cos(0.31 * i) + 0.2 * ((i * 7919) % 13) + 1.0;
    return x;
}

} // namespace

TEST(Butterworth, ExpandedCoefficientsMatchScipy) {
    struct Design {
        const char* file;
        int N;
        double f1, f2;
    };
    const Design designs[] = {{"butter_ba_1_0.2_0.4", 1, 0.2, 0.4},
                              {"butter_ba_2_0.1_0.3", 2, 0.1, 0.3},
                              {"butter_ba_3_40_250_at_2034", 3, 40.0 / 1017, 250.0 / 1017},
                              {"butter_ba_4_0.3_0.35", 4, 0.3, 0.35}};
    for (const Design& d : designs) {
        const Reference_Case ref = load_reference_case(d.file);
        const auto f = designed(d.N, d.f1, d.f2);
        // Within 1e-12 of the design's largest coefficient (the numerator scale is a ratio
        // of two cancelling sums, so its relative error grows for narrow bands).
        const double largest = std::max(max_abs(ref.block("a")), max_abs(ref.block("b")));
        // Dividing by the largest b turns a bound on the whole design into one relative to b. At
        // order 3 the largest coefficient is about 9.0 and the largest b about 3 * 0.0196 = 0.059,
        // so b gets 1.5e-10.
        expect_close_to_scale(f.NumCoeffs, ref.block("b"), 1e-12 * largest / max_abs(ref.block("b")),
                              std::string(d.file) + " b");
        expect_close_to_scale(f.DenCoeffs, ref.block("a"), 1e-12, std::string(d.file) + " a");
        EXPECT_EQ(f.FilterOrder, d.N);
        EXPECT_EQ(f.InputHistory, std::vector<double>(2 * d.N + 1, 0.0));
        EXPECT_EQ(f.OutputHistory, std::vector<double>(2 * d.N + 1, 0.0));
    }
}

TEST(Butterworth, BandPass40To250DesignAndNumeratorPattern) {
    const auto f = designed(3, 40.0 / 1017, 250.0 / 1017);
    const double a[] = {1, -4.4891238319, 8.5801614461, -9.0007408198,
                        5.4914172544, -1.8474876957, 0.2662615629};
    ASSERT_EQ(f.DenCoeffs.size(), 7u);
    // The table has ten decimals, so 5e-11 is half a unit in its last place; 5e-8 does the same
    // for the seven decimals of b0.
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(f.DenCoeffs[k], a[k], 5e-11) << k;
    // The numerator is b0 * (1 - z^-2)^3, which has no odd powers. ComputeHP(3) and ComputeLP(4)
    // are the plain binomials (1 - x)^3 and (1 + x)^4.
    const double pattern[] = {1, 0, -3, 0, 3, 0, -1};
    ASSERT_EQ(f.NumCoeffs.size(), 7u);
    EXPECT_NEAR(f.NumCoeffs[0], 0.0196277, 5e-8);
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(f.NumCoeffs[k], pattern[k] * f.NumCoeffs[0], 1e-15);
    EXPECT_EQ(Butterworth_BandPass_Filter::ComputeHP(3), (std::vector<double>{1, -3, 3, -1}));
    EXPECT_EQ(Butterworth_BandPass_Filter::ComputeLP(4), (std::vector<double>{1, 4, 6, 4, 1}));

    // The filtered gain equals the expanded design's gain (its single-sample output is b0).
    auto g = f;
    const std::vector<double> one = g.filter({2.0}, false);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0], 2.0 * f.NumCoeffs[0], 2.0 * 5e-13);
    EXPECT_EQ(g.filter({2.0}, true), one);
}

TEST(Butterworth, SectionsMatchSosfiltForwardAndReverse) {
    struct Design {
        const char* file;
        int N;
        double f1, f2;
    };
    // An edge of 0.1 / 1017.25 is about 1e-4, which puts poles very close to z = 1, where expanded
    // coefficients lose accuracy and second-order sections hold it.
    const Design designs[] = {
        {"butter_sosfilt_3_40_250_at_2034", 3, 40.0 / 1017, 250.0 / 1017},
        {"butter_sosfilt_3_0.1_15", 3, 0.1 / 1017.25, 15 / 1017.25},
        {"butter_sosfilt_4_0.1_15", 4, 0.1 / 1017.25, 15 / 1017.25},
        {"butter_sosfilt_8_3_30", 8, 3 / 1017.25, 30 / 1017.25},
        {"butter_sosfilt_10_40_250", 10, 40 / 1017.25, 250 / 1017.25},
    };
    const std::vector<double> x = load_reference_case("filter_input").block("x");
    ASSERT_EQ(x.size(), 20000u);
    for (const Design& d : designs) {
        const Reference_Case ref = load_reference_case(d.file);
        auto f = designed(d.N, d.f1, d.f2);
        expect_close_to_scale(f.filter(x, false), ref.block("forward"), 1e-9,
                              std::string(d.file) + " forward");
        expect_close_to_scale(f.filter(x, true), ref.block("reverse"), 1e-9,
                              std::string(d.file) + " reverse");
    }
}

TEST(Butterworth, UnitGainAtTheCentreFrequency) {
    // A long sinusoid at the centre frequency comes out with amplitude 1, including for a
    // low band whose expanded form is unstable.
    const double pi = std::numbers::pi;
    const double designs[][3] = {{3, 40 / 1017.25, 250 / 1017.25}, {4, 0.1 / 1017.25, 15 / 1017.25}};
    for (const auto& d : designs) {
        auto f = designed(static_cast<int>(d[0]), d[1], d[2]);
        // The bilinear transform maps an edge f to tan(pi * f / 2). The centre is the geometric
        // mean of the two mapped edges, taken back to radians per sample.
        const double w0 =
            2 * std::atan(std::sqrt(std::tan(pi * d[1] / 2) * std::tan(pi * d[2] / 2)));
        std::vector<double> x(400000);
        for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(w0 * i);
        const auto y = f.filter(x, false);
        // Only the end is measured, after the start-up transient has died away. In the low band w0
        // is about 0.00378, a period of some 1661 samples, so 20000 samples hold about 12 periods
        // and their peaks.
        const std::vector<double> tail(y.end() - 20000, y.end());
        EXPECT_NEAR(max_abs(tail), 1.0, 2e-3) << d[0];
    }
}

TEST(Butterworth, StateRules) {
    auto f = designed(3, 0.05, 0.3);
    const auto x = test_signal(1001);
    const auto y = f.filter(x, false);
    EXPECT_EQ(f.filter(x, false), y) << "each vector call starts from zero";

    // The array filter uses its own zero state and leaves the kept one alone.
    const auto history = f.OutputHistory;
    std::vector<double> out(x.size());
    // This overload takes the index of the last sample, not the count: 1000 for 1001 samples.
    f.filter(static_cast<int>(x.size()) - 1, x.data(), out.data());
    EXPECT_EQ(out, y);
    EXPECT_EQ(f.OutputHistory, history);

    // The kept histories hold the last 2N + 1 samples, oldest first.
    ASSERT_EQ(f.InputHistory.size(), 7u);
    // With 1001 samples, k = 0 is x[994] and k = 6 is x[1000].
    for (size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(f.InputHistory[k], x[x.size() - 7 + k]);
        EXPECT_EQ(f.OutputHistory[k], y[y.size() - 7 + k]);
    }

    // A vector call over the first half, then sample by sample, is one pass.
    const size_t half = x.size() / 2;
    // The vector call starts from zero but leaves its end state in place, so filter_sample goes on
    // at sample 500 as if the call had never stopped.
    auto first = f.filter(std::vector<double>(x.begin(), x.begin() + half), false);
    for (size_t i = half; i < x.size(); ++i) first.push_back(f.filter_sample(x[i]));
    EXPECT_EQ(first, y);
    EXPECT_EQ(f.InputHistory.back(), x.back());
    EXPECT_EQ(f.OutputHistory.back(), y.back());

    // After a new design the samples continue from zero.
    ASSERT_TRUE(f.Initialize_Filter(3, 0.05, 0.3));
    EXPECT_EQ(f.filter_sample(x[0]), y[0]);
    EXPECT_EQ(f.filter_sample(x[1]), y[1]);
}

TEST(Butterworth, ImpulseConstantAndReverse) {
    auto f = designed(2, 0.1, 0.3);
    std::vector<double> impulse(300, 0.0);
    impulse[0] = 1.0;
    const auto h = f.filter(impulse, false);
    // The first output cannot depend on later samples, so one sample gives the same value as 300.
    EXPECT_EQ(h[0], f.filter({1.0}, false)[0]);
    std::vector<double> last(300, 0.0);
    last.back() = 1.0;
    const auto r = f.filter(last, true);
    // The reverse pass runs from the last sample to the first, so the response is mirrored: r[299]
    // is h[0].
    for (size_t i = 0; i < 300; ++i) EXPECT_EQ(r[299 - i], h[i]) << i;

    // The numerator 1, 0, -2, 0, 1 sums to zero, so a constant has no gain once the transient is
    // over.
    const auto c = f.filter(std::vector<double>(3000, 5.0), false);
    EXPECT_LT(std::abs(c.back()), 1e-9);
    EXPECT_TRUE(f.filter({}, false).empty());
}

TEST(Butterworth, OrderOneCoefficientFile) {
    Temp_Folder tmp;
    const auto f = designed(1, 0.2, 0.4);
    ASSERT_TRUE(f.save_filter_to_file((tmp / "coeffs.txt").string()));
    // Six significant digits, and a separator after the last value too. The middle b has to be an
    // exact 0, as a rounding residue would be printed.
    EXPECT_EQ(read_file_bytes(tmp / "coeffs.txt"),
              "Nom:\n0.245237, 0, -0.245237, \nDen:\n1, -0.932938, 0.509525, ");
    EXPECT_FALSE(f.save_filter_to_file((tmp / "missing" / "coeffs.txt").string()));
}

TEST(Butterworth, RefusedDesignsChangeNothing) {
    auto f = designed(2, 0.1, 0.3);
    const auto x = test_signal(200);
    const auto y = f.filter(x, false);
    const auto num = f.NumCoeffs;
    const auto den = f.DenCoeffs;
    // The order is stored as a double and cast back below. NaN needs its own rows because every
    // ordered comparison with it is false, so a test such as f1 >= f2 would let it through.
    const double refused[][3] = {{0, 0.1, 0.3},  {1000, 0.1, 0.3}, {-1, 0.1, 0.3},
                                 {2, 0.3, 0.3},  {2, 0.3, 0.1},    {2, 0.1, 1.0},
                                 {2, 0.0, 0.3},  {2, NAN, 0.3},    {2, 0.1, NAN}};
    for (const auto& r : refused) {
        EXPECT_FALSE(f.Initialize_Filter(static_cast<int>(r[0]), r[1], r[2]))
            << r[0] << " " << r[1] << " " << r[2];
        EXPECT_EQ(f.FilterOrder, 2);
        EXPECT_EQ(f.NumCoeffs, num);
        EXPECT_EQ(f.DenCoeffs, den);
        // Equal output shows that the state used for filtering is untouched too, not just the
        // public coefficients.
        EXPECT_EQ(f.filter(x, false), y);
    }
}

TEST(Butterworth, UndesignedFilterPassesInputThrough) {
    Butterworth_BandPass_Filter f;
    EXPECT_FALSE(f.is_designed());
    EXPECT_TRUE(f.NumCoeffs.empty() && f.DenCoeffs.empty() && f.InputHistory.empty() &&
                f.OutputHistory.empty());
    const auto x = test_signal(50);
    EXPECT_EQ(f.filter(x, false), x);
    EXPECT_EQ(f.filter(x, true), x);
    EXPECT_EQ(f.filter_sample(3.25), 3.25);
    std::vector<double> out(x.size(), 0.0);
    f.filter(static_cast<int>(x.size()) - 1, x.data(), out.data());
    EXPECT_EQ(out, x);
}
