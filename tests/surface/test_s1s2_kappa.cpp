// Kappa of the thresholded static pattern maps of two recordings of one geometry.

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "numerics/no_value.h"
#include "support/kappa_study_builder.h"
#include "surface/s1s2_kappa.h"
#include "surface_test_support.h"

TEST(S1S2Kappa, TablesOfTheCutMaps) {
    struct Case {
        const char* label;
        Surface_Class a, b;
        std::string kind;
        double drop;
        double kappa, low, high;  // NaN: not written
    };
    const Case cases[] = {
        // both 20, S1 only 5, S2 only 10, neither 15 (the decoys 38, 39 blanked by the cut)
        {"2 x 2 table", kappa_s1_map(), kappa_s2_map(), "LIA", 30.0, 0.4, 0.145955, 0.654045},
        {"identical maps", kappa_s1_map(), kappa_s2_map(), "LRA", 30.0, 1.0, 1.0, 1.0},
        {"no occurrence: pe = 1", kappa_s1_map(), kappa_s2_map(), "Focal", 30.0, -1000.0, NAN, NAN},
        {"every node present in both", kappa_map(5, {{"LIA", nodes_from(0, 50)}}),
         kappa_map(5, {{"LIA", nodes_from(0, 50)}}), "LIA", 0.0, -1000.0, NAN, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Surface_Class a = c.a, b = c.b;
        double low = NAN, high = NAN;
        EXPECT_NEAR(s1s2_kappa(a, b, c.kind, c.drop, KAPPA_SAMPLES, low, high), c.kappa, 1e-12);
        for (const auto& [got, want] : {std::pair{low, c.low}, std::pair{high, c.high}}) {
            if (std::isnan(want)) EXPECT_TRUE(std::isnan(got)) << got;
            else EXPECT_NEAR(got, want, 5e-7);
        }
    }
}

TEST(S1S2Kappa, CutsBothMapsAndFormsNoKappaForDifferentNodeCounts) {
    Surface_Class a = kappa_s1_map();
    Surface_Class b = kappa_map(4, {{"LIA", nodes_from(0, 30)}});
    double low = NAN, high = NAN;
    EXPECT_TRUE(std::isnan(s1s2_kappa(a, b, "LIA", 30.0, KAPPA_SAMPLES, low, high)));
    EXPECT_TRUE(std::isnan(low));
    EXPECT_TRUE(std::isnan(high));
    // Both maps are cut all the same: present nodes keep 2 onsets, the decoys are blanked.
    for (Surface_Class* m : {&a, &b}) {
        EXPECT_EQ(static_value(*m, "LIA", 0), std::make_pair(2.0, 2.0));
        EXPECT_EQ(static_value(*m, "LIA", 38), std::make_pair(NO_VALUE, NO_VALUE));
    }
}

// The window: onsets after sample D do not count, and the window of the cut is the same
// for both maps. Inside an onset index scope the result and the maps are the same.
TEST(S1S2Kappa, WindowAndOnsetIndexGiveTheSameResults) {
    // Samples 0..100 hold the LIA onsets of nodes 0..16 in both maps (node k at 3 + 6k
    // and 6 + 6k): without a drop the two maps agree there.
    const std::tuple<long, double, double> cases[] = {{KAPPA_SAMPLES, 30.0, 0.4}, {100L, 0.0, 1.0}};
    for (const auto& [window, drop, kappa] : cases) {
        SCOPED_TRACE(window);
        Surface_Class plain_a = kappa_s1_map(), plain_b = kappa_s2_map();
        Surface_Class fast_a = plain_a, fast_b = plain_b;
        double low = NAN, high = NAN, fast_low = NAN, fast_high = NAN;
        const double plain = s1s2_kappa(plain_a, plain_b, "LIA", drop, window, low, high);
        double fast = 0.0;
        {
            Onset_Index_Scope index_a(fast_a), index_b(fast_b);
            fast = s1s2_kappa(fast_a, fast_b, "LIA", drop, window, fast_low, fast_high);
        }
        EXPECT_NEAR(plain, kappa, 1e-12);
        EXPECT_EQ(plain, fast);
        EXPECT_EQ(low, fast_low);
        EXPECT_EQ(high, fast_high);
        EXPECT_EQ(surface_to_bytes(plain_a), surface_to_bytes(fast_a));
        EXPECT_EQ(surface_to_bytes(plain_b), surface_to_bytes(fast_b));
    }
    Surface_Class a = kappa_s1_map(), b = kappa_s2_map();
    double low = NAN, high = NAN;
    s1s2_kappa(a, b, "LIA", 0.0, 100, low, high);
    EXPECT_EQ(static_value(a, "LIA", 16).first, 1.0);
    EXPECT_EQ(static_value(a, "LIA", 17).first, 0.0);
}
