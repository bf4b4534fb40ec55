// The multiscale recomposition sweep's pieces: the column runs of the phase image, the
// phase colours, the slope of the peak counts and the chart title.

#include <gtest/gtest.h>

#include "analysis/nl_multiscale.h"
#include "numerics/no_value.h"
#include "support/reference_data.h"

namespace {

TEST(NLMultiscale, SlopeAgainstNumpyPolyfitAndTheTitle) {
    const Reference_Case ref = load_reference_case("nl_phase_transition_slope");
    EXPECT_NEAR(phase_transition_slope(ref.block("counts")), ref.block("slope")[0], 1e-12);
    // One period or none has no slope, and no number is shown for it.
    EXPECT_EQ(phase_transition_slope({}), NO_VALUE);
    EXPECT_EQ(phase_transition_slope({7.0}), NO_VALUE);
    EXPECT_EQ(phase_transitions_title(NO_VALUE), "Number of phase transitions (a= n/a)");
    struct Case {
        double slope;
        const char* title;
    };
    for (const Case& c : {Case{2.97802197802198, "Number of phase transitions (a= 2.98)"},
                          Case{-0.5, "Number of phase transitions (a= -0.5)"},
                          Case{0.0, "Number of phase transitions (a= 0)"},
                          Case{1234.5, "Number of phase transitions (a= 1.23e+03)"}})
        EXPECT_EQ(phase_transitions_title(c.slope), c.title) << c.slope;
}

TEST(NLMultiscale, EveryColumnInOneSampleRun) {
    // Wider and narrower samples than a pixel, and a count that does not divide the width.
    for (const std::size_t n : {1u, 7u, 555u, 556u, 2000u, 60000u}) {
        const std::vector<Column_Run> runs = multiscale_columns(555, n);
        std::vector<int> owner(555, -1);
        for (const Column_Run& r : runs)
            for (int x = r.left; x < r.right; ++x) {
                EXPECT_EQ(owner[static_cast<std::size_t>(x)], -1) << n << " " << x;
                owner[static_cast<std::size_t>(x)] = r.sample;
            }
        const double cw = 555.0 / static_cast<double>(n);
        for (int x = 0; x < 555; ++x) {
            const int i = owner[static_cast<std::size_t>(x)];
            ASSERT_GE(i, 0) << n << " " << x;
            EXPECT_LE(static_cast<int>(i * cw), x);
            EXPECT_GT(static_cast<int>((i + 1) * cw), x);
        }
        EXPECT_LE(runs.size(), 555u);
    }
    EXPECT_TRUE(multiscale_columns(555, 0).empty());
    EXPECT_TRUE(multiscale_columns(0, 10).empty());
}

TEST(NLMultiscale, PhaseColours) {
    Tamrel_Numerical_Library lib;
    struct Case {
        double phase;
        std::uint32_t rgb;
    };
    for (const Case& c : {Case{-3.3, 0x0000FF}, Case{0.0, 0x00FF00}, Case{3.3, 0xFF0000},
                          // 1.65: red 127, blue 0, green 128
                          Case{1.65, 0x7F8000},
                          // beyond the range the channels wrap to 8 bits: red 386, green -131
                          Case{5.0, (386u & 255u) << 16 | (static_cast<std::uint32_t>(-131) & 255u) << 8}})
        EXPECT_EQ(phase_colour(lib, c.phase), c.rgb) << c.phase;
}

}  // namespace
