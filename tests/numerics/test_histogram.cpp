#include "numerics/numerical_library.h"

#include <gtest/gtest.h>

#include <cmath>

using V = std::vector<double>;
using H = std::vector<int>;

TEST(Histogram, BinsAreCountedWithTheirWidth) {
    Tamrel_Numerical_Library lib;
    double width = 0;
    // min 0, max 3, width 1: bins [0, 1), [1, 2), [2, 3), [3, 4); the last holds the max.
    EXPECT_EQ(lib.get_histogram({0, 1, 1.5, 2, 3}, 1.0, false, &width), (H{1, 2, 1, 1}));
    EXPECT_EQ(width, 1.0);
    // Width 0 means width 1.
    EXPECT_EQ(lib.get_histogram({0, 1, 1.5, 2, 3}, 0.0, false, &width), (H{1, 2, 1, 1}));
    EXPECT_EQ(width, 1.0);
    // A range below one width: one bin. Equal values: none.
    EXPECT_EQ(lib.get_histogram({0, 0.5, 0.25}, 1.0, false, &width), (H{3}));
    EXPECT_TRUE(lib.get_histogram({4, 4, 4}, 1.0, false, &width).empty());
    // The SD flag: SD of {0, 8} is sqrt(32), width sqrt(32) / 8, 8 / width = 11.3: 12 bins.
    const H sdh = lib.get_histogram({0, 8}, 123.0, true, &width);
    EXPECT_DOUBLE_EQ(width, std::sqrt(32.0) * 0.125);
    ASSERT_EQ(sdh.size(), 12u);
    EXPECT_EQ(sdh.front(), 1);
    EXPECT_EQ(sdh.back(), 1);
}

TEST(Histogram, UnusableInputGivesNoHistogram) {
    Tamrel_Numerical_Library lib;
    double width = 0;
    EXPECT_TRUE(lib.get_histogram({0, 1, 2}, 1e-9, false, &width).empty());
    EXPECT_TRUE(lib.get_histogram({0, 1, 2}, -0.5, false, &width).empty());
    EXPECT_TRUE(lib.get_histogram({}, 1.0, false, &width).empty());
    EXPECT_TRUE(lib.get_histogram({}, 0.0, true, &width).empty());
    EXPECT_TRUE(lib.get_histogram({0, INFINITY}, 1.0, false, &width).empty());
    EXPECT_TRUE(lib.get_histogram({0, 1}, NAN, false, &width).empty());
    // 10^7 bins is the most: 2^23 + 1 bins are made, 2^24 + 1 are not.
    EXPECT_EQ(lib.get_histogram({0, 1}, std::ldexp(1.0, -23), false, &width).size(), 8388609u);
    EXPECT_TRUE(lib.get_histogram({0, 1}, std::ldexp(1.0, -24), false, &width).empty());
}

TEST(Histogram, NaNSamplesAreNotCounted) {
    Tamrel_Numerical_Library lib;
    double width = 0;
    EXPECT_EQ(lib.get_histogram({0, NAN, 1, 1.5, 2, NAN, 3}, 1.0, false, &width), (H{1, 2, 1, 1}));
    const H sdh = lib.get_histogram({0, NAN, 8}, 0.0, true, &width);
    EXPECT_DOUBLE_EQ(width, std::sqrt(32.0) * 0.125);
    EXPECT_EQ(sdh.size(), 12u);
}

// Values spread evenly over a known interval: with the first bin at the minimum and the
// bins placed at the width they were counted with, the 5th, 50th and 95th percentiles
// read within one bin width of the true ones (the 95th read 1.5 to 2 widths low when the
// counts used another spacing).
TEST(Histogram, PercentilesOfEvenlySpreadValuesLieWithinOneBin) {
    struct Case {
        double low, high;
        int n;
    };
    const Case cases[] = {{0, 100, 201}, {-40, 60, 101}, {1000, 1250, 251}, {0.4, 282.8, 500}};
    Tamrel_Numerical_Library lib;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low);
        V v;
        for (int i = 0; i < c.n; ++i) v.push_back(c.low + (c.high - c.low) * i / (c.n - 1));
        double width = 0;
        const H counts = lib.get_histogram(v, 0.0, true, &width);
        for (double p : {5.0, 50.0, 95.0})
            EXPECT_NEAR(lib.get_percentile_from_histogram(counts, p, c.low, width), c.low + p / 100 * (c.high - c.low),
                        width)
                << p;
    }
}

TEST(Histogram, Percentiles) {
    Tamrel_Numerical_Library lib;
    EXPECT_EQ(lib.get_percentile_from_histogram({1, 1}, 50, 0, 1), -10000);
    EXPECT_EQ(lib.get_percentile_from_histogram({0, 5, 5}, 0, 2, 0.5), 2 - 1000 * 0.5);
    // Cumulative percent {25, 50, 100}: p = 10 lies in the first bin.
    EXPECT_DOUBLE_EQ(lib.get_percentile_from_histogram({1, 1, 2}, 10, 0, 1), 10.0 / 25);
    // p = 40: k = 1, U = C[2] = 100, L = C[0] = 25, f = 15 / 75.
    EXPECT_DOUBLE_EQ(lib.get_percentile_from_histogram({1, 1, 2}, 40, 0, 1), 1 + 15.0 / 75);
    // p = 75: k = 2 (last bin), U = C[2], L = C[1] = 50, f = 25 / 50.
    EXPECT_DOUBLE_EQ(lib.get_percentile_from_histogram({1, 1, 2}, 75, 0, 1), 2.5);
    // Beyond 100 the search stops at the last bin.
    EXPECT_DOUBLE_EQ(lib.get_percentile_from_histogram({1, 1, 2}, 150, 0, 1), 2 + 100.0 / 50);
    EXPECT_TRUE(std::isnan(lib.get_percentile_from_histogram({1, 1, 2}, NAN, 0, 1)));
    // An all-zero histogram: k = 0 and the -1000 fraction.
    EXPECT_EQ(lib.get_percentile_from_histogram({0, 0, 0}, 50, 1, 1), 1 + 2 - 1000);
}
