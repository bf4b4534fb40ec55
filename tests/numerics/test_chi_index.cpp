// The CHI index of a histogram cut to a value window: which bins are kept, the
// percentiles taken from the window's lower bound, and the two special results.

#include "numerics/chi_index.h"

#include <gtest/gtest.h>

#include "numerics/no_value.h"
#include "numerics/numerical_library.h"

using H = std::vector<int>;

TEST(ChiFunction, KeepsOnlyBinsStrictlyInsideTheWindow) {
    struct Case {
        const char* label;
        H counts;
        double start, step, lo, hi;
        H kept;
    };
    const Case cases[] = {
        {"edges equal to lo and hi are dropped", {7, 10, 10, 10, 10, 9}, 0, 1, 0, 5, {10, 10, 10, 10}},
        {"lo 1, hi 100: edges 0 and 1 dropped", {1, 2, 3, 4, 5, 6}, 0, 1, 1, 100, {3, 4, 5, 6}},
        {"lo 1, hi 100: edges 100 and 101 dropped", {1, 2, 3, 4}, 98, 1, 1, 100, {1, 2}},
        {"a bin beginning just inside counts", {1, 2, 3}, 0.999, 1, 1, 100, {2, 3}},
        {"empty histogram", {}, 0, 1, 1, 100, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bins_strictly_inside(c.counts, c.start, c.step, c.lo, c.hi), c.kept) << c.label;
}

TEST(ChiFunction, PercentilesStartAtTheLowerBound) {
    Tamrel_Numerical_Library library;
    // Four kept bins of 10: cumulative 25, 50, 75, 100 %. By hand, with left edge L and
    // width 1: p5 = L + 5/25 = L + 0.2; p50 = L + 1 + (50 - 25)/(75 - 25) = L + 1.5;
    // p95 = L + 3 + (95 - 75)/(100 - 75) = L + 3.8.
    struct Case {
        const char* label;
        H counts;
        double start, lo, hi;
        double p5, p50, p95, chi;
    };
    const Case cases[] = {
        {"lo on the first kept bin's edge", {7, 10, 10, 10, 10, 9}, 0, 0, 5, 0.2, 1.5, 3.8, 3.6 / 1.5},
        // The kept bins begin at 1, the percentiles at lo = 0.5 (not 1: 1.2, 2.5, 4.8).
        {"lo below the first kept bin's edge", {7, 10, 10, 10, 10, 9}, 0, 0.5, 5, 0.7, 2.0, 4.3, 1.8},
        {"p50 exactly 0 gives -1", {10, 10, 10, 10}, -1, -1.5, 100, -1.3, 0.0, 2.3, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        double p5 = 0, p50 = 0, p95 = 0;
        const double chi = chi_index(c.counts, c.start, 1.0, c.lo, c.hi, &p5, &p50, &p95, library);
        EXPECT_DOUBLE_EQ(p5, c.p5);
        EXPECT_DOUBLE_EQ(p50, c.p50);
        EXPECT_DOUBLE_EQ(p95, c.p95);
        EXPECT_DOUBLE_EQ(chi, c.chi);
        EXPECT_TRUE(chi_defined(p5, p50, p95));
    }
}

TEST(ChiFunction, FewerThanThreeOrOnlyEmptyKeptBinsHaveNoIndex) {
    Tamrel_Numerical_Library library;
    for (const H& counts : {H{}, H{5, 5, 5, 5, 5, 5}}) {
        double p5 = 0, p50 = 0, p95 = 0;
        // Of six bins at 0..5 only those at 3 and 4 lie inside (2.5, 4.5).
        const double chi = chi_index(counts, 0.0, 1.0, 2.5, 4.5, &p5, &p50, &p95, library);
        EXPECT_EQ(p5, NO_VALUE);
        EXPECT_EQ(p50, NO_VALUE);
        EXPECT_EQ(p95, NO_VALUE);
        EXPECT_FALSE(chi_defined(p5, p50, p95));
        EXPECT_EQ(chi, NO_VALUE);  // no index, never a "-0" or 0
    }
    EXPECT_FALSE(chi_defined(1.0, NO_VALUE, 2.0));

    // Three or more kept bins that hold no count: no index either (not percentiles some
    // thousand bins below lo and an index of 0, "perfectly homogeneous").
    double p5 = 0, p50 = 0, p95 = 0;
    const double chi = chi_index(H{7, 0, 0, 0, 0, 9}, 0.0, 1.0, 0.5, 4.5, &p5, &p50, &p95, library);
    EXPECT_FALSE(chi_defined(p5, p50, p95));
    EXPECT_EQ(chi, NO_VALUE);
}
