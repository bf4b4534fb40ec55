#include "numerics/numerical_library.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

using V = std::vector<double>;
using Peak_List = std::vector<int>;

TEST(Peaks, PartCases) {
    Tamrel_Numerical_Library lib;
    struct Case {
        const char* what;
        Peak_List actual;
        Peak_List expected;
    };
    const Case cases[] = {
        {"adaptive threshold", lib.get_peak_positions(V{0, 5, 0, 0, 7, 8, 0}, 0.5, 2, 0), {1, 5}},
        {"integer instance", lib.get_peak_positions(std::vector<int>{0, 5, 0, 0, 7, 8, 0}, 0.5, 2, 0),
         {1, 5}},
        {"run to the last sample", lib.get_peak_positions(V{0, 5, 0, 0, 7, 8, 9}, 0.5, 2, 0),
         {1, 6}},
        {"empty", lib.get_peak_positions(V{}, 0.5, 2, 0), {}},
        // A run starting 2 samples after the previous one is skipped (4); one 3 after is not.
        {"fixed threshold", lib.calculate_peak_positions(V{0, 5, 0, 0, 8, 3, 0}.data(), 7, 0.5),
         {1}},
        {"fixed threshold, later run", lib.calculate_peak_positions(V{0, 5, 0, 0, 0, 8, 3, 0}.data(), 8, 0.5),
         {1, 5}},
        {"run lasting to the end dropped",
         lib.calculate_peak_positions(V{0, 5, 0, 0, 0, 8, 9, 9}.data(), 8, 0.5), {1}},
        // Peaks 0 and 6 are found; 2 < p < 8 keeps 6.
        {"away from the ends", lib.calculate_peak_positions_vec(V{9, 0, 0, 5, 0, 0, 8, 0, 0, 0}, 0.5, 0.2),
         {6}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;

    EXPECT_EQ(lib.get_min_difference(10, {4, 13, 7}), 3);
    EXPECT_EQ(lib.get_min_difference(10, {}), 1000000000);
    EXPECT_EQ(lib.get_min_difference(INT32_MIN, {INT32_MAX}), 1000000000);
    EXPECT_EQ(lib.get_position_of_peak({0, 3, -5, 2, 0}, 0, 5), 2);
    EXPECT_EQ(lib.get_position_of_peak({0, 6, -5, 2, 0}, 0, 5), 1);
    EXPECT_EQ(lib.get_position_of_peak({0, 6, -5, 2, 0}, 2, 4), -1);
    EXPECT_EQ(lib.get_position_of_peak({0, 6, -5}, 0, 100), 1);
}

TEST(Peaks, MultiplePeakDetection) {
    Tamrel_Numerical_Library lib;
    // With distance 2 the neighbours are i-2 .. i+2 without i; their range must exceed the
    // minimum amplitude. Peaks at 2 (maximum) and 6 (minimum).
    const V x{0, 1, 3, 1, 0, -1, -3, -1, 0, 0};
    Peak_List peaks{99};
    double mean = -1, sd = -1, last = -1;
    // scale 0 means 1; to = -1 scans up to n - 1; window 10 around 5 covers 1..8.
    lib.calculate_MPD_peaks_positions(x, 0, -1, 0.0, false, 0, 5, 10, 0.5, 2, &peaks, &mean, &sd,
                                      &last);
    EXPECT_EQ(peaks, (Peak_List{2, 6}));
    EXPECT_EQ(mean, 4);
    EXPECT_DOUBLE_EQ(sd, std::sqrt(8.0));
    EXPECT_EQ(last, 1);
    // Scale 2 halves the distance and window; subtract shifts the stored positions.
    lib.calculate_MPD_peaks_positions(x, 0, -1, 2.0, true, 1, 5, 20, 0.5, 4, &peaks, &mean, &sd,
                                      &last);
    EXPECT_EQ(peaks, (Peak_List{1, 5}));
    EXPECT_EQ(mean, 3);
    EXPECT_EQ(last, 0);
    lib.calculate_MPD_peaks_positions(V(10, 1.0), 0, -1, 1.0, false, 0, 5, 10, 0.5, 1, &peaks,
                                      &mean, &sd, &last);
    EXPECT_TRUE(peaks.empty());
    EXPECT_EQ(mean, 0);
    EXPECT_EQ(sd, 0);
    EXPECT_EQ(last, 0);
    // A negative distance never moves the scan backwards: every position 1..8 is taken once.
    lib.calculate_MPD_peaks_positions(x, 0, -1, 1.0, false, 0, 5, 10, -1e9, -5, &peaks, &mean,
                                      &sd, &last);
    EXPECT_EQ(peaks, (Peak_List{1, 2, 3, 4, 5, 6, 7, 8}));

    lib.calculate_MPD_peaks_positions_Quenby(x, 0, 10, 0.0, false, 0, 0.5, 10, 2, &peaks, &mean,
                                             &sd);
    EXPECT_EQ(peaks, (Peak_List{2, 6}));
    EXPECT_EQ(mean, 4);
    EXPECT_DOUBLE_EQ(sd, std::sqrt(8.0));
    // Subtract shifts only the mean; scale 2 doubles mean and SD.
    lib.calculate_MPD_peaks_positions_Quenby(x, 0, 10, 2.0, true, 1, 0.5, 10, 4, &peaks, &mean,
                                             &sd);
    EXPECT_EQ(peaks, (Peak_List{2, 6}));
    EXPECT_EQ(mean, (4 - 1) * 2);
    EXPECT_DOUBLE_EQ(sd, 2 * std::sqrt(8.0));
}

TEST(Peaks, SteepestWindow) {
    Tamrel_Numerical_Library lib;
    double best = 0;
    int pos = -7;
    lib.find_max_peak_with_max_slopes(V(20, 3.0), 2, 18, &best, &pos, 2);
    EXPECT_EQ(best, DBL_MIN);
    EXPECT_EQ(pos, -7);
    // 8 samples, from = 0 (raised to 1), half width 2: i = 3 .. 5.
    const V x{0, 0, 0, 5, 0, 0, 0, 0};
    lib.find_max_peak_with_max_slopes(x, 0, 8, &best, &pos, 2);
    // i = 3: |x1-x0| + |x2-x1| + |x4-x3| = 5; i = 4: |x2-x1| + |x3-x2| + |x5-x4| = 5;
    // i = 5: |x4-x3| + |x5-x4| + |x6-x5| = 10.
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(best, 10);
    // from and to outside the vector: only i = 4 fits a half width of 3.
    pos = -7;
    lib.find_max_peak_with_max_slopes(x, -50, 500, &best, &pos, 3);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(best, 5);
    // Ties: the first position wins.
    lib.find_max_peak_with_max_slopes(V{0, 1, 0, 1, 0, 1, 0, 1}, 0, 8, &best, &pos, 2);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(best, 3);
}

TEST(Peaks, AdaptiveThresholdLimits) {
    Tamrel_Numerical_Library lib;
    const V x{0, 5, 0, 0, 7, 8, 0, 0, 0, 6, 0};
    EXPECT_EQ(lib.get_peak_positions(x, 0.5, 1000, 0), (Peak_List{1, 5, 9}));
    EXPECT_EQ(lib.get_peak_positions(x, 0.5, 2, -5), lib.get_peak_positions(x, 0.5, 2, 0));
    EXPECT_EQ(lib.get_peak_positions(x, 0.5, 2, INT32_MAX), (Peak_List{1}));
    EXPECT_EQ(lib.get_peak_positions(x, 0.5, INT32_MAX, INT32_MAX), (Peak_List{1}));
    // No first window: the threshold -5e6 makes the whole signal one run.
    EXPECT_EQ(lib.get_peak_positions(x, 0.5, INT32_MIN, 0), (Peak_List{5}));
}
