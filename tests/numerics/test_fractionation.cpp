#include "numerics/numerical_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<double> noisy_signal(int n) {
    std::mt19937 rng(8);
    std::normal_distribution<double> normal;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = std::sin(i * 0.05) + 0.3 * normal(rng);
    return x;
}

}  // namespace

TEST(Fractionation, MicroFractionationMeasures) {
    Tamrel_Numerical_Library lib;
    const std::vector<double> x = noisy_signal(600);
    for (int measure : {3, 7, -1, 1000})
        EXPECT_EQ(lib.get_micro_fractionation(x, measure, 90, 10), 0.0) << measure;

    EXPECT_DOUBLE_EQ(lib.get_micro_fractionation({0, 0, 1, 0}, 0, 90, 10), 1.0);
    EXPECT_EQ(lib.get_micro_fractionation(std::vector<double>(50, 2.0), 2, 90, 10), 0.0);
    // max - min of [0, 0, 1, 0] is 1: 100 * A.
    EXPECT_DOUBLE_EQ(lib.get_micro_fractionation({0, 0, 1, 0}, 2, 90, 10), 50.0);

    // Measure 6: an all-zero signal has no usable block; a window of 10 on 100 samples
    // has no complete block before the end; a window below 1 has no block.
    EXPECT_EQ(lib.get_micro_fractionation(std::vector<double>(500, 0.0), 6, 90, 10), 0.0);
    EXPECT_EQ(lib.get_micro_fractionation(noisy_signal(100), 6, 90, 10), 0.0);
    EXPECT_EQ(lib.get_micro_fractionation(x, 6, 90, 0), 0.0);
    EXPECT_EQ(lib.get_micro_fractionation(x, 6, 90, -5), 0.0);
    const double m6 = lib.get_micro_fractionation(x, 6, 90, 10);
    EXPECT_GT(m6, 0.0);
    EXPECT_LE(m6, 1.0);

    // Measure 4 with the two percentiles equal (p = 50) has no band: 0, not NaN.
    EXPECT_EQ(lib.get_micro_fractionation(x, 4, 50, 10), 0.0);
    const double m4 = lib.get_micro_fractionation(x, 4, 90, 10);
    EXPECT_TRUE(std::isfinite(m4));
    EXPECT_GT(m4, 0.0);
    for (int measure : {0, 1, 2, 5}) {
        const double v = lib.get_micro_fractionation(x, measure, 90, 10);
        EXPECT_TRUE(std::isfinite(v) && v > 0.0) << measure;
    }

    // An empty signal gives 0 for every measure.
    for (int measure = -1; measure <= 7; ++measure)
        EXPECT_EQ(lib.get_micro_fractionation({}, measure, 90, 10), 0.0) << measure;
}

TEST(Fractionation, SteepDeflections) {
    Tamrel_Numerical_Library lib;
    std::vector<double> x(200, 0.0);
    auto deflection = [&](int at) {
        x[at] = 2.0;
        x[at + 1] = -2.0;
    };
    deflection(50);
    double mean = 7.0;
    std::vector<double> found = lib.calculate_NAVX_CAFE(0, 150, x, 10, 1.0, 5, 1.0, &mean);
    EXPECT_EQ(found, std::vector<double>({51.0}));
    EXPECT_EQ(mean, -1.0);

    deflection(90);
    found = lib.calculate_NAVX_CAFE(0, 150, x, 10, 1.0, 5, 1.0, &mean);
    EXPECT_EQ(found, std::vector<double>({51.0, 91.0}));
    EXPECT_EQ(mean, 40.0);

    // The refractory time hides a detection too close to the previous one.
    found = lib.calculate_NAVX_CAFE(0, 150, x, 45, 1.0, 5, 1.0, &mean);
    EXPECT_EQ(found, std::vector<double>({51.0}));

    // Out-of-range start or end: nothing, mean interval 0.
    for (auto [start, end] : {std::pair{-1, 150}, std::pair{0, 200}, std::pair{0, 500}}) {
        mean = 7.0;
        EXPECT_TRUE(lib.calculate_NAVX_CAFE(start, end, x, 10, 1.0, 5, 1.0, &mean).empty());
        EXPECT_EQ(mean, 0.0);
    }
    // A negative refractory time never reads past the last sample.
    found = lib.calculate_NAVX_CAFE(0, 199, x, -100, 1.0, 5, 1.0, &mean);
    EXPECT_FALSE(found.empty());
    // A width of 1 or less detects nothing.
    found = lib.calculate_NAVX_CAFE(0, 150, x, 10, 1.0, 1, 1.0, &mean);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(mean, -1.0);
}
