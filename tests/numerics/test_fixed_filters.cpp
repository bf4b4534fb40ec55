/*
 * Checks the two fixed Butterworth filters, band-pass and low-pass, forward and in reverse.
 * Outputs are compared with stored reference blocks, then with repeated calls on one library
 * object, and last with inputs of zero and one sample.
 */
#include "numerics/numerical_library.h"

#include "support/reference_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(FixedFilters, MatchLfilterForwardAndReverse) {
    const std::vector<double> x = load_reference_case("filter_input").block("x");
    Tamrel_Numerical_Library lib;
    const Reference_Case band = load_reference_case("fixed_band_40_250");
    expect_close_to_scale(lib.Butt_band_40_250_3th_order(x, false), band.block("forward"), 1e-12,
                          "band-pass forward");
    expect_close_to_scale(lib.Butt_band_40_250_3th_order(x, true), band.block("reverse"), 1e-12,
                          "band-pass reverse");
    const Reference_Case low = load_reference_case("fixed_low_20");
    expect_close_to_scale(lib.Butt_low_20_3th_order(x, false), low.block("forward"), 1e-12,
                          "low-pass forward");
    expect_close_to_scale(lib.Butt_low_20_3th_order(x, true), low.block("reverse"), 1e-12,
                          "low-pass reverse");
}

TEST(FixedFilters, CallsDoNotCarryState) {
    Tamrel_Numerical_Library lib;
    std::vector<double> x(500);
    // The offset of 2 keeps the signal away from zero, so that state left by an earlier call would
    // show in the first outputs.
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.1 * i) + 2.0;
    const auto low = lib.Butt_low_20_3th_order(x, false);
    // Exact comparison is right here: the same arithmetic on the same input gives the same bits.
    EXPECT_EQ(lib.Butt_low_20_3th_order(x, false), low);
    // Not even after a reverse pass ending on other values.
    lib.Butt_low_20_3th_order(std::vector<double>(100, -50.0), true);
    EXPECT_EQ(lib.Butt_low_20_3th_order(x, false), low);
    const auto band = lib.Butt_band_40_250_3th_order(x, false);
    EXPECT_EQ(lib.Butt_band_40_250_3th_order(x, false), band);
}

TEST(FixedFilters, EmptyAndSingleSample) {
    Tamrel_Numerical_Library lib;
    EXPECT_TRUE(lib.Butt_band_40_250_3th_order({}, false).empty());
    EXPECT_TRUE(lib.Butt_low_20_3th_order({}, true).empty());
    const auto one = lib.Butt_band_40_250_3th_order({3.0}, true);
    ASSERT_EQ(one.size(), 1u);
    // A lone sample has no neighbours, so direction does not matter and the output is one constant
    // times the input.
    EXPECT_EQ(one[0], 0.01964296018210938 * 3.0);
    const auto low = lib.Butt_low_20_3th_order({3.0}, true);
    ASSERT_EQ(low.size(), 1u);
    // Written as a division because multiplying by a rounded reciprocal could differ in the last
    // bit.
    EXPECT_EQ(low[0], 3.0 / 4553.605266);
}
