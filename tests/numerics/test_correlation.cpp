#include "numerics/numerical_library.h"
#include "support/reference_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<double> ramp(int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
}

}  // namespace

TEST(Correlation, WorkedCases) {
    Tamrel_Numerical_Library lib;
    struct Case {
        std::vector<double> x, y;
        double r;
    };
    const Case cases[] = {
        {{1, 2, 3}, {2, 4, 6}, 1.0},
        {{1, 2, 3}, {3, 2, 1}, -1.0},
        {{1, 1, 1}, {1, 2, 3}, -10000.0},  // zero denominator
        {{1, 2, 3}, {1, 2}, -10000.0},     // lengths differ
        {{}, {}, -10000.0},
        {{1, 2, std::nan("")}, {1, 2, 3}, -10000.0},  // NaN denominator
        // Constant to rounding, though not exact in binary: no correlation, also with itself.
        {std::vector<double>(7, 0.3), std::vector<double>(7, 0.3), -10000.0},
        {std::vector<double>(300, 98.3), ramp(300), -10000.0},
        // Far from zero the one-pass sums cancel; the deviations keep the line.
        {{1e9, 1e9 + 1, 1e9 + 2, 1e9 + 3}, {0, 1, 2, 3}, 1.0},
        {{1e9, 1e9 + 1, 1e9 + 2, 1e9 + 3}, {5, 3, 1, -1}, -1.0},
    };
    for (const Case& c : cases) {
        double r = 0.0;
        lib.correlation_coef_vec(c.x, c.y, &r);
        EXPECT_DOUBLE_EQ(r, c.r) << c.x.size();
    }

    double cov = 0.0;
    lib.covariance_vec({1, 2}, {3, 4}, &cov);
    EXPECT_EQ(cov, -1000.0);
    lib.covariance_vec({1, 2, 3, 4}, {3, 4}, &cov);  // y shorter than x
    EXPECT_EQ(cov, -1000.0);

    EXPECT_EQ(lib.get_amplitude_of_egms_difference({0, 5, 1, 9}, {0, 1, 1, 0}), 4.0);
    EXPECT_EQ(lib.get_amplitude_of_egms_difference({0, 5}, {0, 1}), -std::numeric_limits<double>::infinity());

    // The window may not reach the last sample.
    const std::vector<double> signal{0, 1, 3, 2, 5, 4, 6};
    const std::vector<double> templ{1, 3, 2};
    EXPECT_DOUBLE_EQ(lib.correlation_coef_vec_different_size(signal, templ, 1), 1.0);
    EXPECT_EQ(lib.correlation_coef_vec_different_size(signal, templ, 4), 0.0);
    EXPECT_NE(lib.correlation_coef_vec_different_size(signal, templ, 3), 0.0);
    EXPECT_EQ(lib.correlation_coef_vec_different_size(signal, templ, -1), 0.0);
    EXPECT_EQ(lib.covariance_coef_vec_different_size(signal, templ, 4), -10000.0);
    EXPECT_EQ(lib.covariance_coef_vec_different_size(signal, templ, 1), 3.0 * (1 + 9 + 4) - 6.0 * 6.0);
    EXPECT_EQ(lib.psimilarity_coef_vec_different_size(signal, templ, 4), 0.0);
    EXPECT_EQ(lib.psimilarity_coef_vec_different_size(signal, templ, 1), 100000.0);
    EXPECT_NEAR(lib.psimilarity_coef_vec_different_size(signal, templ, 0), 0.3, 1e-12);
}

TEST(Correlation, SlidingComparisons) {
    Tamrel_Numerical_Library lib;
    const std::vector<double> signal{0, 1, 3, 2, 5, 4, 6, 2, 8, 1, 0, 3};
    // A template as long as the signal gives all zeros.
    EXPECT_EQ(lib.get_correlation_vector(signal, signal, 1), std::vector<double>(signal.size(), 0.0));

    // m = 4: the first stored position is the centre of the first window, 2.
    const std::vector<double> templ{1, 3, 2, 5};
    const std::vector<double> corr = lib.get_correlation_vector(signal, templ, 1);
    ASSERT_EQ(corr.size(), signal.size());
    EXPECT_EQ(corr[0], 0.0);
    EXPECT_EQ(corr[1], 0.0);
    EXPECT_DOUBLE_EQ(corr[2], lib.correlation_coef_vec_different_size(signal, templ, 0));
    EXPECT_DOUBLE_EQ(corr[3], 1.0);  // the window 1 3 2 5 at offset 1
    for (std::size_t i = signal.size() - 4 + 2; i < signal.size(); ++i) EXPECT_EQ(corr[i], 0.0);

    // Step 3 holds the divided value of each step position at three consecutive positions.
    const std::vector<double> x = lib.get_xcorrelation_vector(signal, templ, 3);
    const double divisor = std::abs((5.0 - 1.0) - (8.0 - 0.0));
    EXPECT_DOUBLE_EQ(x[2], corr[2] / divisor);
    EXPECT_EQ(x[3], x[2]);
    EXPECT_EQ(x[4], x[2]);
    EXPECT_DOUBLE_EQ(x[5], corr[5] / divisor);
    EXPECT_NE(x[5], x[4]);

    // A step below 1 is taken as 1.
    for (auto f : {&Tamrel_Numerical_Library::get_correlation_vector,
                   &Tamrel_Numerical_Library::get_xcorrelation_vector,
                   &Tamrel_Numerical_Library::get_covariance_vector,
                   &Tamrel_Numerical_Library::get_psimilarity_vector}) {
        EXPECT_EQ((lib.*f)(signal, templ, 0), (lib.*f)(signal, templ, 1));
        EXPECT_EQ((lib.*f)(signal, templ, -4), (lib.*f)(signal, templ, 1));
    }
    const std::vector<double> cov = lib.get_covariance_vector(signal, templ, 2);
    EXPECT_EQ(cov[2], lib.covariance_coef_vec_different_size(signal, templ, 0));
    EXPECT_EQ(cov[3], cov[2]);
    EXPECT_EQ(cov[4], lib.covariance_coef_vec_different_size(signal, templ, 2));
    const std::vector<double> sim = lib.get_psimilarity_vector(signal, templ, 1);
    EXPECT_EQ(sim[3], 100000.0);
}

TEST(Correlation, LineFits) {
    Tamrel_Numerical_Library lib;
    double slope = -1, intercept = -1, third = -1, error = -1;
    lib.fit_line_vertical_offsets_vec({1, 3, 5}, &slope, &intercept, &third, &error);
    EXPECT_DOUBLE_EQ(slope, 2.0);
    EXPECT_DOUBLE_EQ(intercept, 1.0);
    EXPECT_NEAR(error, 0.0, 1e-15);
    EXPECT_EQ(third, -1.0);  // not changed by a possible fit
    lib.fit_line_vertical_offsets_vec({4}, &slope, &intercept, &third, &error);
    EXPECT_EQ(slope, 0.0);
    EXPECT_EQ(third, 0.0);
    EXPECT_EQ(error, 0.0);

    const double xs[] = {0, 1, 2, 3, 4};
    struct Case {
        double ys[5];
        double slope, intercept;
    };
    const Case cases[] = {
        {{1, 3, 5, 7, 9}, 2.0, 1.0},       // y = 2x + 1
        {{0, -1, -2, -3, -4}, -1.0, 0.0},  // y = -x
        {{3, 3, 3, 3, 3}, 0.0, 3.0},       // horizontal
    };
    for (const Case& c : cases) {
        third = -1;
        lib.fit_line_perpendicular_offsets(xs, c.ys, 0, 4, &slope, &intercept, &third, &error);
        EXPECT_NEAR(slope, c.slope, 1e-12) << c.slope;
        EXPECT_NEAR(intercept, c.intercept, 1e-12) << c.slope;
        EXPECT_NEAR(error, 0.0, 1e-12) << c.slope;
        EXPECT_EQ(third, -1.0);
    }
    // A vertical line has no slope: the impossible-fit outputs, still finite.
    const double vx[] = {2, 2, 2, 2};
    const double vy[] = {0, 1, 2, 3};
    third = -1;
    lib.fit_line_perpendicular_offsets(vx, vy, 0, 3, &slope, &intercept, &third, &error);
    EXPECT_EQ(slope, 0.0);
    EXPECT_EQ(intercept, 0.0);
    EXPECT_EQ(third, 0.0);
    EXPECT_TRUE(std::isfinite(error));
    // A noisy rising cloud: the perpendicular fit agrees with the direction search.
    const double nx[] = {0, 1, 2, 3, 4, 5};
    const double ny[] = {0.1, 0.9, 2.2, 2.8, 4.1, 5.0};
    double search_slope = 0;
    lib.fit_line_perpendicular_offsets(nx, ny, 0, 5, &slope, &intercept, &third, &error);
    lib.fit_line_diff_phi_offsets(nx, ny, 0, 5, &search_slope, &intercept, &third, &error);
    EXPECT_NEAR(slope, 1.0, 0.05);
    EXPECT_NEAR(search_slope, 1.0, 0.1);

    // Points on y = x: 45 or 225 degrees, slope 1.
    lib.fit_line_diff_phi_offsets(xs, xs, 0, 4, &slope, &intercept, &third, &error);
    EXPECT_NEAR(slope, 1.0, 1e-12);
    EXPECT_NEAR(intercept, 0.0, 1e-12);
    third = -1;
    lib.fit_line_diff_phi_offsets(xs, xs, 2, 2, &slope, &intercept, &third, &error);
    EXPECT_EQ(slope, 0.0);
    EXPECT_EQ(third, 0.0);
}

// The fits over a range that does not start at 0: only the points from..to count (the
// others lie far off the line y = x + 10 that the range holds), and so do their means.
TEST(Correlation, LineFitsOnAShiftedRange) {
    Tamrel_Numerical_Library lib;
    const double x[] = {0, 1, 2, 3, 4, 5, 6, 7};
    const double y[] = {-50, 40, 12, 13, 14, 15, 16, 90};
    using Fit = void (Tamrel_Numerical_Library::*)(const double*, const double*, int, int, double*, double*,
                                                   double*, double*);
    const struct {
        const char* name;
        Fit fit;
    } fits[] = {{"perpendicular", &Tamrel_Numerical_Library::fit_line_perpendicular_offsets},
                {"direction search", &Tamrel_Numerical_Library::fit_line_diff_phi_offsets}};
    for (const auto& f : fits) {
        SCOPED_TRACE(f.name);
        double slope = 0, intercept = 0, third = -1, error = -1;
        (lib.*f.fit)(x, y, 2, 6, &slope, &intercept, &third, &error);
        EXPECT_NEAR(slope, 1.0, 1e-12);
        EXPECT_NEAR(intercept, 10.0, 1e-12);
        EXPECT_NEAR(error, 0.0, 1e-12);
        EXPECT_EQ(third, -1.0);
        // A range of one point from 3 on: no fit, and the error of that one point from
        // the line y = 0 (13 / 1), not of the points before it.
        (lib.*f.fit)(x, y, 3, 3, &slope, &intercept, &third, &error);
        EXPECT_EQ(slope, 0.0);
        EXPECT_DOUBLE_EQ(error, 13.0);
    }
}

TEST(Correlation, MatchesNumpy) {
    Tamrel_Numerical_Library lib;
    const Reference_Case ref = load_reference_case("correlation_covariance");
    const std::vector<double>& r = ref.block("r");
    const std::vector<double>& cov = ref.block("cov");
    ASSERT_EQ(r.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const std::vector<double>& x = ref.block("x" + std::to_string(k));
        const std::vector<double>& y = ref.block("y" + std::to_string(k));
        double value = 0.0;
        lib.correlation_coef_vec(x, y, &value);
        EXPECT_NEAR(value, r[k], 1e-10) << k;
        lib.covariance_vec(x, y, &value);
        EXPECT_NEAR(value, cov[k], 1e-10) << k;
    }
}

// A long template slides through the FFT: every window's r equals the two-pass Pearson
// coefficient (long double, about the window's own means) to 1e-12, for a signal that
// steps down to 0 and back and for one far from 0; constant windows (at a level exact in
// binary, and at one that is not) and a constant template have no correlation (0). Step 3
// holds each step's value.
TEST(Correlation, LongTemplateSlidesThroughTheFFT) {
    Tamrel_Numerical_Library lib;
    std::mt19937 rng(11);
    std::normal_distribution<double> normal;
    const int n = 3000, m = 200;
    for (const double level : {1e3, 1e6}) {
        SCOPED_TRACE(level);
        std::vector<double> signal(n);
        for (int i = 0; i < n; ++i) signal[i] = level + std::sin(0.05 * i) + 0.3 * normal(rng);
        for (int i = 1000; i < 1300; ++i) signal[i] = level == 1e3 ? 0.0 : level;
        for (int i = 2000; i < 2250; ++i) signal[i] = level + 0.3;
        const std::vector<double> templ(signal.begin() + 300, signal.begin() + 300 + m);
        const auto two_pass = [&](int offset) {
            long double mw = 0.0L, mt = 0.0L;
            for (int k = 0; k < m; ++k) {
                mw += signal[offset + k];
                mt += templ[k];
            }
            mw /= m;
            mt /= m;
            long double sww = 0.0L, stt = 0.0L, swt = 0.0L;
            for (int k = 0; k < m; ++k) {
                const long double w = signal[offset + k] - mw, t = templ[k] - mt;
                sww += w * w;
                stt += t * t;
                swt += w * t;
            }
            return sww == 0.0L ? 0.0 : static_cast<double>(swt / std::sqrt(sww * stt));
        };
        const std::vector<double> r = lib.get_correlation_vector(signal, templ, 1);
        const std::vector<double> held = lib.get_correlation_vector(signal, templ, 3);
        ASSERT_EQ(r.size(), signal.size());
        for (int i = 0; i < n - m; ++i) {
            ASSERT_NEAR(r[m / 2 + i], two_pass(i), 1e-12) << i;
            ASSERT_EQ(held[m / 2 + i], r[m / 2 + i - i % 3]) << i;
        }
        EXPECT_NEAR(r[m / 2 + 300], 1.0, 1e-12);
        EXPECT_EQ(r[m / 2 + 1050], 0.0);
        EXPECT_EQ(r[m / 2 + 2020], 0.0);
        for (int i = 0; i < m / 2; ++i) EXPECT_EQ(r[i], 0.0);
        EXPECT_EQ(lib.get_correlation_vector(signal, std::vector<double>(m, 0.3), 1), std::vector<double>(n, 0.0));
    }
}
