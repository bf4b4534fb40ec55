#include "numerics/numerical_library.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

using V = std::vector<double>;

TEST(Conditioning, RectifyRescaleStandardise) {
    Tamrel_Numerical_Library lib;
    EXPECT_EQ(lib.rectify_signal({-1.5, 2.0, -0.0}), (V{1.5, 2.0, 0.0}));

    V x{1, 3};
    lib.rescale_signal(x, 0, 10);
    EXPECT_EQ(x, (V{0, 10}));
    V c{4, 4, 4};
    lib.rescale_signal(c, 0, 1);
    EXPECT_EQ(c, (V{4, 4, 4}));
    V e;
    lib.rescale_signal(e, 0, 1);
    EXPECT_TRUE(e.empty());

    const V z = lib.set_av_to_0_SD_to_1({1, 2, 3});
    EXPECT_EQ(z, (V{-1, 0, 1}));
    EXPECT_EQ(lib.set_av_to_0_SD_to_1({2, 2}), (V{2, 2}));
}

TEST(Conditioning, NormalizeSignalWindows) {
    Tamrel_Numerical_Library lib;
    // n = 10, W = 4: windows 0..3 and 4..7 are full, 8..9 is the partial last window that
    // reuses the min and max of 4..7; the tail pass rescales 5..8 by its own min and max.
    const V x{100, 2, 4, 6, 10, 20, 30, 50, 8, -7};
    const V y = lib.normalize_signal(x, 4);
    // Window 0: samples 1..3 take part (2..6): scale 0.25, offset -0.5; sample 0 included.
    EXPECT_DOUBLE_EQ(y[0], 100 * 0.25 - 0.5);
    EXPECT_DOUBLE_EQ(y[1], 0.0);
    EXPECT_DOUBLE_EQ(y[3], 1.0);
    EXPECT_DOUBLE_EQ(y[4], 10 / 40.0 - 0.25);
    // Tail 5..8: min 8, max 50.
    EXPECT_DOUBLE_EQ(y[5], (20 - 8) / 42.0);
    EXPECT_DOUBLE_EQ(y[8], 0.0);
    // The last sample keeps the partial window's scale (from window 4..7: 10..50).
    EXPECT_DOUBLE_EQ(y[9], -7 / 40.0 - 0.25);

    // A window holding no usable sample, or longer than the signal, keeps the identity.
    EXPECT_EQ(lib.normalize_signal({0, 0, 0}, 5), (V{0, 0, 0}));
    EXPECT_EQ(lib.normalize_signal({1, 2, 3}, 0), (V{1, 2, 3}));
    EXPECT_EQ(lib.normalize_signal({1, 2, 3}, -2), (V{1, 2, 3}));
    EXPECT_TRUE(lib.normalize_signal({}, 3).empty());
}

TEST(Conditioning, SlidingWindows) {
    Tamrel_Numerical_Library lib;
    const V x{1, -2, 3, -4};
    EXPECT_EQ(lib.get_abs_sum_in_window(x, 3), (V{0, 6, 9, 0}));
    EXPECT_EQ(lib.get_abs_sum_in_window(x, 1), (V{1, 2, 3, 4}));
    EXPECT_EQ(lib.get_sliding_SD_of_signal(x, 1), (V{0, 0, 0, 0}));
    // Window 2: h = 1, window x[i-1], x[i]; the first and last h positions stay 0.
    EXPECT_EQ(lib.get_sliding_SD_of_signal(x, 2), (V{0, 1.5, 2.5, 0}));
    // Window 4: positions -2..1 around each i; window 1 holds the previous sample only.
    EXPECT_EQ(lib.get_sliding_maxmin_of_signal(x, 4), (V{3, 5, 7, 7}));
    const V w1 = lib.get_sliding_maxmin_of_signal(x, 1);
    EXPECT_EQ(w1, (V{0, 0, 0, 0}));
    for (int w : {0, -1, -1000, INT32_MIN}) {
        EXPECT_EQ(lib.get_sliding_maxmin_of_signal(x, w), (V{0, 0, 0, 0})) << w;
        EXPECT_EQ(lib.get_sliding_SD_of_signal(x, w), (V{0, 0, 0, 0})) << w;
        EXPECT_EQ(lib.get_abs_sum_in_window(x, w), (V{1, 2, 3, 4})) << w;
    }
    // A window far longer than the signal.
    EXPECT_EQ(lib.get_sliding_maxmin_of_signal(x, INT32_MAX), (V{7, 7, 7, 7}));
    EXPECT_EQ(lib.get_sliding_SD_of_signal(x, INT32_MAX), (V{0, 0, 0, 0}));
    EXPECT_EQ(lib.get_abs_sum_in_window(x, INT32_MAX), (V{0, 0, 0, 0}));
}

TEST(Conditioning, Convolution) {
    Tamrel_Numerical_Library lib;
    const V x{9, 1, 2, 3, 4, 5, 6, 7};
    // m = 2: no taps, so only zero sums are averaged.
    V y(9, 7.0);
    lib.convol(x, y, {1, 1}, 8, 2);
    EXPECT_EQ(y, (V{7, 0, 0, 0, 0, 0, 0, 0, 0}));

    // m = 4, taps h[3], h[2]: y[i] = x[i+1] h[3] + x[i+2] h[2] for i = 1..5, then averaged
    // pairwise for i = 1..4, shifted right by 2, ends zeroed.
    V z(9, -1.0);
    lib.convol(x, z, {0, 0, 10, 1}, 8, 4);
    const double s[6] = {0, 2 + 30, 3 + 40, 4 + 50, 5 + 60, 6 + 70};
    const double a[5] = {0, (s[1] + s[2]) / 2, (s[2] + s[3]) / 2, (s[3] + s[4]) / 2,
                         (s[4] + s[5]) / 2};
    EXPECT_EQ(z, (V{-1, 0, 0, a[1], a[2], a[3], a[4], 0, 0}));

    // Too short vectors or a kernel length below 1 leave y alone.
    V keep(9, 5.0);
    lib.convol(x, keep, {1, 1}, 9, 2);
    lib.convol(x, keep, {}, 8, 2);
    lib.convol(x, keep, {1, 1}, 8, 0);
    V shorty(8, 5.0);
    lib.convol(x, shorty, {1, 1}, 8, 2);
    EXPECT_EQ(keep, V(9, 5.0));
    EXPECT_EQ(shorty, V(8, 5.0));
}

TEST(Conditioning, SinusoidalRecomposition) {
    Tamrel_Numerical_Library lib;
    const V x{0, 2, -1, 3, 0, 0};
    // Mode 1, period 4: wave sin(k * 6.283 / 4), h = 2, positions i - 2 .. i + 1.
    const V y = lib.recompose_bipolar_signal(x, 4, 1);
    auto w = [](int k) { return std::sin(k * 6.283 / 4); };
    V expected(6, 0.0);
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 4; ++k) {
            const int j = i - 2 + k;
            if (j > 0 && j < 6) expected[j] += std::abs(x[i]) * w(k);
        }
    EXPECT_EQ(y, expected);
    EXPECT_EQ(y[0], 0.0);

    EXPECT_EQ(lib.recompose_bipolar_signal(x, 4, 3), V(6, 0.0));
    EXPECT_EQ(lib.recompose_bipolar_signal(x, 0, 1), V(6, 0.0));
    EXPECT_EQ(lib.recompose_bipolar_signal(x, -4, 0), V(6, 0.0));
    EXPECT_EQ(lib.recompose_bipolar_signal(V{5}, 4, 0), V{0.0});
    // A period far longer than the signal reaches it only through the wave's middle.
    const V longp = lib.recompose_bipolar_signal(x, INT32_MAX, 1);
    EXPECT_EQ(longp.size(), 6u);
    EXPECT_EQ(longp[0], 0.0);

    // Modes 0 and 2 weight by falling and rising slopes.
    const V falls = lib.recompose_bipolar_signal(V{0, 0, 4, 1, 1, 1}, 2, 0);
    // Only i = 2 (slope -3) contributes, at j = 1, 2 with w = sin(0), sin(3.1415).
    EXPECT_EQ(falls, (V{0, 0, 3 * std::sin(6.283 / 2), 0, 0, 0}));
    const V rises = lib.recompose_bipolar_signal(V{0, 0, 4, 1, 1, 1}, 2, 2);
    // Only i = 1 (slope 4) contributes, at j = 0 (never written) and j = 1.
    EXPECT_EQ(rises, (V{0, 4 * std::sin(6.283 / 2), 0, 0, 0, 0}));

    // The float overload takes float differences; the int one truncates after each step.
    const std::vector<float> xf{0.f, 2.f, -1.f, 3.f, 0.f, 0.f};
    EXPECT_EQ(lib.recompose_bipolar_signal(xf, 4, 1), expected);
    const std::vector<int> xi{0, 0, 0, 3, 3, 0};
    const std::vector<int> yi = lib.recompose_bipolar_signal(xi, 4, 1);
    // Position 2 gets 3 * sin(6.283/4) (from i = 3, k = 1) = 2.99999..., truncated to 2,
    // then 3 * sin(0) from i = 4: 2 + 0 = 2. Summing first would give 2 as well, so look
    // at position 3: from i = 3, k = 2: 3 * sin(3.1415) ~ 0.00028 -> 0; from i = 4, k = 1:
    // 2.99999 -> 2. A double sum would be 3.00027 -> 3.
    EXPECT_EQ(yi[3], 2);
    EXPECT_EQ(yi[2], 2);
}
