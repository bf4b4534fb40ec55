/*
 * Checks the statistics, filter and resampling routines of Tamrel_Numerical_Library, mostly
 * against small vectors whose results can be worked out by hand, and for the median filter and
 * resampling also against stored reference cases. Many routines write their results through
 * pointers, and the tests reuse the same variables from call to call, so a value left unwritten
 * would still be the previous one. Much of the checking concerns the edges: empty input, NaN,
 * ranges that reach outside the vector, and int limits. The routines differ in how they treat
 * these, so one routine's rule can't be carried over to another.
 */
#include "numerics/numerical_library.h"

#include "support/reference_data.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

using V = std::vector<double>;

TEST(Statistics, WholeVectorRoutines) {
    Tamrel_Numerical_Library lib;
    double mn = 0, mx = 0, mean = 0, sd = 0;
    int pmin = -7, pmax = -7;
    lib.find_min_max({3, 1, 3, 1}, &mn, &mx, &pmin, &pmax);
    EXPECT_EQ(mn, 1);
    // Both extremes occur twice; the position reported is that of the first occurrence.
    EXPECT_EQ(pmin, 1);
    EXPECT_EQ(mx, 3);
    EXPECT_EQ(pmax, 0);
    // Empty input writes the limits DBL_MAX and -DBL_MAX but doesn't touch the positions, which -7
    // makes visible.
    pmin = pmax = -7;
    lib.find_min_max({}, &mn, &mx, &pmin, &pmax);
    EXPECT_EQ(mn, DBL_MAX);
    EXPECT_EQ(mx, -DBL_MAX);
    EXPECT_EQ(pmin, -7);
    EXPECT_EQ(pmax, -7);

    // With only negative values, a maximum that started from 0 would come out wrong.
    lib.calculate_max_min_mean_vec_double({-5, -2, -8}, &mn, &mx, &mean);
    EXPECT_EQ(mx, -2);
    EXPECT_EQ(mn, -8);
    EXPECT_EQ(mean, -5);
    lib.calculate_max_min_mean_SD_vec_double({1, 2, 3, 4}, &mn, &mx, &mean, &sd);
    EXPECT_EQ(mean, 2.5);
    // Squared deviations 2.25 + 0.25 + 0.25 + 2.25 = 5, divided by n - 1 = 3.
    EXPECT_DOUBLE_EQ(sd, std::sqrt(5.0 / 3.0));
    lib.calculate_max_min_mean_SD_vec_double({}, &mn, &mx, &mean, &sd);
    EXPECT_EQ(mean, 0);
    EXPECT_EQ(sd, 0);

    // For one value n - 1 is 0; the result has to be 0, not NaN.
    lib.stdev_cor_vec_double({7}, &mean, &sd);
    EXPECT_EQ(mean, 7);
    EXPECT_EQ(sd, 0);
    lib.stdev_cor_vec({2, 4}, &mean, &sd);
    EXPECT_EQ(mean, 3);
    EXPECT_DOUBLE_EQ(sd, std::sqrt(2.0));
    // The two values add up to 4294967294, beyond int, so the sum must be kept in a wider type.
    lib.stdev_cor_vec_long({INT32_MAX, INT32_MAX}, &mean, &sd);
    EXPECT_EQ(mean, 2147483647.0);
    EXPECT_EQ(sd, 0);
    EXPECT_EQ(lib.get_average_from_vector({}), 0);
    EXPECT_EQ(lib.get_sum_of_vector(std::vector<int>{INT32_MAX, INT32_MAX}), 4294967294.0);
    EXPECT_EQ(lib.get_sum_of_vector(V{0.5, 0.25}), 0.75);
}

TEST(Statistics, SmallUtilitiesAndCircular) {
    Tamrel_Numerical_Library lib;
    EXPECT_EQ(lib.get_median({4, 1, 3, 2}), 2.5);
    EXPECT_EQ(lib.get_median({5}), 5);
    EXPECT_EQ(lib.get_median({}), 0);
    // NaN sorts after every number.
    EXPECT_EQ(lib.get_median({NAN, 3, 1, NAN, 2}), 3);
    // Sorted 1, 3, NaN the middle is 3; with two NaN among three values the middle itself is NaN.
    EXPECT_EQ(lib.get_median({NAN, 3, 1}), 3);
    EXPECT_TRUE(std::isnan(lib.get_median({NAN, NAN, 1})));

    // A zero counts as missing, so 0 and 4 average to 4, not 2.
    EXPECT_EQ(lib.get_non_zero_mean(2, 4), 3);
    EXPECT_EQ(lib.get_non_zero_mean(0, 4), 4);
    EXPECT_EQ(lib.get_non_zero_mean(0, 0), 0);
    EXPECT_EQ(lib.circ_r({1.0}), 1.0);
    // Empty input gives a value far outside the 0 to 1 of a resultant length.
    EXPECT_EQ(lib.circ_r({}), 1000000.0);
    double p = 0, z = 0;
    lib.circ_rtest({0.0, 0.0}, &p, &z);
    // Two equal angles give n = 2 and R = 2, so z = R * R / n = 2 and p = exp(sqrt(1 + 4n + 4(n *
    // n - R * R)) - (1 + 2n)) = exp(3 - 5).
    EXPECT_DOUBLE_EQ(z, 2.0);
    EXPECT_DOUBLE_EQ(p, std::exp(std::sqrt(9.0) - 5.0));

    EXPECT_EQ(lib.get_min(3, 1, 2), 1);
    EXPECT_EQ(lib.get_max(3, 1, 2), 3);
    EXPECT_EQ(lib.get_middle(3, 1, 2), 2);
    EXPECT_EQ(lib.get_min(NAN, NAN, NAN), 0);
    // Zero counts as positive. NaN ends up at -1, as a comparison with it is false.
    EXPECT_EQ(lib.sign(0.0), 1.0);
    EXPECT_EQ(lib.sign(NAN), -1.0);
    EXPECT_TRUE(lib.is_value_present_in_vector_long({1, 5}, 5));
    const int arr[] = {4, 6};
    EXPECT_TRUE(lib.is_value_present_int(arr, 2, 6));
    // The second argument is the number of elements to search: with 1 the 6 is out of reach, and a
    // negative count searches nothing.
    EXPECT_FALSE(lib.is_value_present_int(arr, 1, 6));
    EXPECT_FALSE(lib.is_value_present_int(arr, -3, 4));

    int r = 0, g = 0, b = 0;
    lib.get_rgb_colors_from_ranged_variable(0, 10, 5, &r, &g, &b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 0);
    // 15 lies at t = 1.5, where red = 255 * (2t - 1) = 510 and green = 255 * (2 - 2t) = -255;
    // callers have to limit the result themselves.
    lib.get_rgb_colors_from_ranged_variable(0, 10, 15, &r, &g, &b); // not clamped
    EXPECT_EQ(r, 510);
    EXPECT_EQ(g, -255);
    EXPECT_EQ(b, 0);
    lib.get_rgb_colors_from_ranged_variable(0, 0, 1, &r, &g, &b); // infinite t saturates
    EXPECT_EQ(r, INT32_MAX);
    EXPECT_EQ(b, 0);
}

TEST(Statistics, RangesPartlyOutsideTheVector) {
    Tamrel_Numerical_Library lib;
    const V v{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    double mn = 0, mx = 0, mean = 0, sd = 0;
    // The range is half-open and cut to 0 .. 2, leaving the values 0, 1, 2.
    lib.calculate_max_min_mean_vec_ranged(v, -2, 3, &mn, &mx, &mean, &sd);
    EXPECT_EQ(mn, 0);
    EXPECT_EQ(mx, 2);
    EXPECT_EQ(mean, 1);
    EXPECT_EQ(sd, 1); // divides by 2
    lib.calculate_max_min_mean_vec_ranged(v, 5, 5, &mn, &mx, &mean, &sd);
    EXPECT_EQ(mean, 0);
    EXPECT_EQ(mn, DBL_MAX);
    // Covers the whole vector; end minus start would overflow an int here.
    lib.calculate_max_min_mean_vec_ranged(v, INT32_MIN, INT32_MAX, &mn, &mx, &mean, &sd);
    EXPECT_EQ(mean, 4.5);

    lib.calculate_max_min_vec_double_ranged(v, 8, 100, &mn, &mx);
    EXPECT_EQ(mn, 8);
    EXPECT_EQ(mx, 9);

    // Population SD of the part inside the vector.
    EXPECT_EQ(lib.calculate_SD_vec_double_ranged(v, 8, 50, &sd), 0.5);
    EXPECT_EQ(sd, 0.5);
    // Leaves 0 and 1, each 0.5 from their mean. Dividing by n gives 0.5, while n - 1 would give
    // about 0.707.
    EXPECT_EQ(lib.calculate_SD_vec_double_ranged(v, -20, 2, &sd), 0.5);
    EXPECT_EQ(lib.calculate_SD_vec_double_ranged(v, 20, 30, &sd), 0);
    EXPECT_EQ(lib.calculate_SD_vec_double_ranged(v, 5, 2, &sd), 0);

    const std::vector<int> iv{5, -3, 8, 1, 2, 7};
    int sign = 0;
    // Here equal bounds still cover one element, iv[4] = 2, unlike the half-open ranges above.
    EXPECT_EQ(lib.calculate_max_min_mean_vec_long(iv, 4, 4, &mn, &mx, &mean, &sign), 1);
    EXPECT_EQ(mn, 2);
    EXPECT_EQ(mx, 2);
    EXPECT_EQ(mean, 2);
    // A reversed range returns -1 and writes the fixed values 0, 1 and 0, so the return code has
    // to be checked before the results are used.
    EXPECT_EQ(lib.calculate_max_min_mean_vec_long(iv, 5, 2, &mn, &mx, &mean, &sign), -1);
    EXPECT_EQ(mn, 0);
    EXPECT_EQ(mx, 1);
    EXPECT_EQ(mean, 0);
    EXPECT_EQ(lib.calculate_max_min_mean_vec_long(iv, -4, 1000, &mn, &mx, &mean, &sign), 1);
    EXPECT_EQ(mn, -3);
    EXPECT_EQ(mx, 8);
    EXPECT_EQ(mean, 20.0 / 6);
    // The mean is 3.33: -3 is 6.33 away, 8 only 4.67. In the next vector the mean is 3.67 and 10
    // is the further one, so the sign turns positive.
    EXPECT_EQ(sign, -1); // min is further from the mean
    lib.calculate_max_min_mean_vec_long({0, 10, 1}, 0, 3, &mn, &mx, &mean, &sign);
    EXPECT_EQ(sign, 1);
    EXPECT_EQ(lib.calculate_max_min_mean_vec_long(iv, 6, 6, &mn, &mx, &mean, &sign), -1);
    EXPECT_EQ(lib.calculate_max_min_mean_vec_long(iv, INT32_MAX, INT32_MAX, &mn, &mx, &mean, &sign),
              -1);
}

TEST(Statistics, SlopeRoutineHonoursItsRange) {
    Tamrel_Numerical_Library lib;
    double smax = 0, smin = 0;
    // The routine leaves out i below 3 and the last index, so four points yield no slope and the
    // starting limits come back.
    lib.calculate_max_min_mean_slope_vec_ranged({1, 2, 3, 4}, 0, 4, &smax, &smin);
    EXPECT_EQ(smax, -DBL_MAX);
    EXPECT_EQ(smin, DBL_MAX);

    // Differences x[i] - x[i-1]: i=1: 10, 2: -1, 3: 5, 4: -2, 5: 1, 6: 20, 7: -30.
    const V x{0, 10, 9, 14, 12, 13, 33, 3};
    lib.calculate_max_min_mean_slope_vec_ranged(x, 0, 8, &smax, &smin); // i = 3 .. 6
    // The 10 at i = 1 and the -30 at i = 7 would change both results if the ends were included.
    EXPECT_EQ(smax, 20);
    EXPECT_EQ(smin, -2);
    lib.calculate_max_min_mean_slope_vec_ranged(x, 4, 6, &smax, &smin); // grey box: i = 4, 5
    EXPECT_EQ(smax, 1);
    EXPECT_EQ(smin, -2);
    // A range that only falls keeps a negative maximum.
    lib.calculate_max_min_mean_slope_vec_ranged(x, 4, 5, &smax, &smin);
    EXPECT_EQ(smax, -2);
    EXPECT_EQ(smin, -2);
    lib.calculate_max_min_mean_slope_vec_ranged(x, 7, 3, &smax, &smin);
    EXPECT_EQ(smax, -DBL_MAX);
    EXPECT_EQ(smin, DBL_MAX);
}

TEST(Statistics, MedianFilter) {
    Tamrel_Numerical_Library lib;
    V x{1, 9, 2, 8, 3};
    EXPECT_EQ(lib.median_filter(x, 3), 1);
    // Each window reads the original values: 1, 9, 2 gives 2, then 9, 2, 8 gives 8. Reusing the
    // filtered 2 in place of 9 would give 2 there. The ends have no full window and stay.
    EXPECT_EQ(x, (V{1, 2, 8, 3, 3}));
    // Width 1, widths beyond the vector, and zero or negative widths leave the signal alone and
    // still return 1.
    for (int w : {1, 7, 0, -3, INT32_MAX, INT32_MIN}) {
        V y{1, 9, 2, 8, 3};
        EXPECT_EQ(lib.median_filter(y, w), 1);
        EXPECT_EQ(y, (V{1, 9, 2, 8, 3})) << w;
    }
    // Even window: median of x[i-2] .. x[i+1].
    V e{4, 1, 3, 2, 8, 0};
    lib.median_filter(e, 4);
    // 4, 1, 3, 2 and 1, 3, 2, 8 both have 2 and 3 in the middle, hence 2.5 twice.
    EXPECT_EQ(e, (V{4, 1, 2.5, 2.5, 8, 0}));

    // Every window's median as get_median gives it, with repeats and NaN in the signal.
    V noisy(200);
    // Cycles through 0 .. 10, so windows slide over repeated values as they come and go.
    for (size_t i = 0; i < noisy.size(); ++i) noisy[i] = static_cast<double>((i * 37) % 11);
    noisy[50] = NAN;
    noisy[51] = NAN;
    noisy[120] = NAN;
    for (int w : {4, 5, 6, 7}) {
        V y = noisy;
        lib.median_filter(y, w);
        const int h = w / 2;
        for (int i = h; i < 200 - h; ++i) {
            const double expected = lib.get_median(V(noisy.begin() + i - h, noisy.begin() + i - h + w));
            // NaN never equals itself, so it needs its own check.
            if (std::isnan(expected)) EXPECT_TRUE(std::isnan(y[i])) << w << " " << i;
            else EXPECT_EQ(y[i], expected) << w << " " << i;
        }
    }

    const Reference_Case ref = load_reference_case("medfilt_5");
    V s = ref.block("x");
    const V& m = ref.block("y");
    ASSERT_EQ(s.size(), m.size());
    // The filter works in place, so the input is kept to check the w / 2 = 2 untouched samples at
    // the ends.
    const V orig = s;
    lib.median_filter(s, 5);
    EXPECT_EQ(s[0], orig[0]);
    EXPECT_EQ(s[1], orig[1]);
    EXPECT_EQ(s[s.size() - 1], orig[s.size() - 1]);
    for (size_t i = 2; i + 2 < s.size(); ++i) ASSERT_EQ(s[i], m[i]) << i;
}

TEST(Statistics, Resample) {
    Tamrel_Numerical_Library lib;
    // The step is (2 - 0) / 4 = 0.5, giving positions 0, 0.5, 1 and 1.5; the end itself is not
    // sampled.
    EXPECT_EQ(lib.resample(V{0, 10, 20}, 0, 2, 4), (V{0, 5, 10, 15}));
    EXPECT_TRUE(lib.resample(V{0, 10, 20}, 0, 2, 0).empty());
    // Positions are -1, 0, 1, 2. The one before the vector gives 0, and so does 2, which has no
    // following sample to interpolate with.
    EXPECT_EQ(lib.resample(V{0, 10, 20}, -1, 3, 4), (V{0, 0, 10, 0}));

    const Reference_Case ref = load_reference_case("resample_interp");
    const V& p = ref.block("params");
    ASSERT_EQ(p.size(), 3u);
    const V y = lib.resample(ref.block("x"), static_cast<int>(p[0]), static_cast<int>(p[1]),
                             static_cast<int>(p[2]));
    const V& expected = ref.block("y");
    ASSERT_EQ(y.size(), expected.size());
    // The tolerance grows with the expected value and stays at 1e-12 near 0.
    for (size_t i = 0; i < y.size(); ++i)
        ASSERT_NEAR(y[i], expected[i], 1e-12 * (1 + std::abs(expected[i]))) << i;
}
