#include "numerics/numerical_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Transfer entropy from y to x by visiting every time step t = 1 .. T - d of the 0/1 series
// (index t - 1 is time t).
double brute_force_te(const std::vector<int>& y, const std::vector<int>& x, int d) {
    const int T = static_cast<int>(x.size());
    const int steps = T - d;
    auto at = [](const std::vector<int>& s, int time) {
        return time >= 1 && time <= static_cast<int>(s.size()) && s[time - 1] == 1;
    };
    double c[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int t = 1; t <= steps; ++t) {
        const int code = (at(x, t + d) ? 1 : 0) + (at(x, t + d - 1) ? 2 : 0) + (at(y, t) ? 4 : 0);
        c[code] += 1.0;
    }
    double te = 0.0;
    for (int k = 0; k < 8; ++k) {
        if (c[k] == 0) continue;
        const int h = k & 3;
        const double with_sender = c[k] / (c[k] + c[k ^ 1]);
        const double without = (c[h] + c[h + 4]) / (c[h] + c[h ^ 1] + c[h + 4] + c[(h ^ 1) + 4]);
        te += c[k] / steps * std::log2(with_sender / without);
    }
    return te;
}

}  // namespace

TEST(TransferEntropy, EventListsFromBinarySeries) {
    Tamrel_Numerical_Library lib;
    EXPECT_EQ(lib.binary2asdf({0, 1, 1, 0, 1}), std::vector<int>({2, 3, 5}));
    EXPECT_TRUE(lib.binary2asdf({}).empty());
    EXPECT_TRUE(lib.binary2asdf({0, 0, 0}).empty());
}

TEST(TransferEntropy, DegenerateTrains) {
    Tamrel_Numerical_Library lib;
    double aa = -1, ab = -1, ba = -1, bb = -1;
    const std::vector<int> train{0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    lib.get_Transfer_Entropy(train, train, &aa, &ab, &ba, &bb, 1);
    EXPECT_NEAR(aa, 0.0, 1e-15);
    EXPECT_NEAR(ab, 0.0, 1e-15);
    EXPECT_NEAR(ba, 0.0, 1e-15);
    EXPECT_NEAR(bb, 0.0, 1e-15);

    // A silent train sends and receives nothing.
    const std::vector<int> silent(train.size(), 0);
    lib.get_Transfer_Entropy(train, silent, &aa, &ab, &ba, &bb, 2);
    EXPECT_EQ(ab, 0.0);
    EXPECT_EQ(ba, 0.0);
    EXPECT_EQ(bb, 0.0);

    // No time step (duration not above the delay): 0 instead of NaN.
    for (int delay : {5, 6, 9}) {
        lib.get_Transfer_Entropy({1, 0, 1, 1, 0}, {0, 1, 1, 0, 1}, &aa, &ab, &ba, &bb, delay);
        EXPECT_EQ(aa, 0.0);
        EXPECT_EQ(ab, 0.0);
        EXPECT_EQ(ba, 0.0);
        EXPECT_EQ(bb, 0.0);
    }
}

TEST(TransferEntropy, EventCountMatchesStepByStepCount) {
    Tamrel_Numerical_Library lib;
    std::mt19937 rng(4242);
    for (int pair = 0; pair < 20; ++pair) {
        const int T = 500;
        const int delay = 1 + pair % 3;
        std::bernoulli_distribution pa(0.05 + 0.01 * pair), pb(0.3 - 0.01 * pair);
        std::vector<int> a(T), b(T);
        for (int i = 0; i < T; ++i) {
            a[i] = pa(rng) ? 1 : 0;
            // b partly follows a with the delay, so there is information to transfer.
            b[i] = (i >= delay && a[i - delay] == 1 && pair % 2 == 0) ? 1 : (pb(rng) ? 1 : 0);
        }
        double aa, ab, ba, bb;
        lib.get_Transfer_Entropy(a, b, &aa, &ab, &ba, &bb, delay);
        EXPECT_NEAR(aa, brute_force_te(a, a, delay), 1e-12) << pair;
        EXPECT_NEAR(ab, brute_force_te(a, b, delay), 1e-12) << pair;
        EXPECT_NEAR(ba, brute_force_te(b, a, delay), 1e-12) << pair;
        EXPECT_NEAR(bb, brute_force_te(b, b, delay), 1e-12) << pair;
        if (pair % 2 == 0) {
            EXPECT_GT(ab, 0.01) << pair;
        }

        // The higher-order routine with orders 1 and 1 is the order-1 transfer entropy.
        std::vector<std::vector<int>> series{lib.binary2asdf(a), lib.binary2asdf(b)};
        std::vector<int> counts{static_cast<int>(series[0].size()), static_cast<int>(series[1].size())};
        double first[4], higher[4];
        lib.transent_1(series, 2, counts, delay, T, first);
        lib.transent_ho(series, 2, counts, 1, 1, delay, T, higher);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(higher[i], first[i], 1e-12) << pair;
    }
}

TEST(TransferEntropy, HigherOrderGuards) {
    Tamrel_Numerical_Library lib;
    std::vector<std::vector<int>> series{{1, 4, 6, 9}, {2, 5, 7, 10}};
    std::vector<int> counts{4, 4};
    struct Case {
        int k, l, delay, T;
    };
    for (const Case& c : {Case{-1, 1, 1, 12}, Case{1, -2, 1, 12}, Case{10, 10, 1, 12}, Case{2, 2, 1, 2},
                          Case{1, 1, 20, 12}}) {
        double result[4] = {7, 7, 7, 7};
        lib.transent_ho(series, 2, counts, c.k, c.l, c.delay, c.T, result);
        for (double v : result) EXPECT_EQ(v, 0.0) << c.k << " " << c.l << " " << c.delay;
    }
    // Orders 2 and 2 on a receiver that copies the sender two steps later: information flows.
    double result[4];
    lib.transent_ho({{1, 4, 6, 9, 13, 14, 18}, {3, 6, 8, 11, 15, 16, 20}}, 2, {7, 7}, 2, 2, 1, 22, result);
    EXPECT_GT(result[1], 0.0);
    for (double v : result) EXPECT_TRUE(std::isfinite(v));
    // Counts beyond the lists are not read.
    lib.transent_1({{1, 4}, {2}}, 2, {50, 50}, 1, 10, result);
    for (double v : result) EXPECT_TRUE(std::isfinite(v));
}

TEST(TransferEntropy, WordCausality) {
    Tamrel_Numerical_Library lib;
    // L = 0: every X event with a later Y event and complete two-element words counts.
    const std::vector<int> X{10, 20, 30, 40};
    const std::vector<int> Y{12, 22, 32, 42};
    EXPECT_EQ(lib.get_number_of_words_causality_alphabet_method(X, Y, 0), 3);
    // Same interval changes in both lists.
    const std::vector<int> X2{0, 10, 15, 30, 32, 50};
    const std::vector<int> Y2{1, 11, 16, 31, 33, 51};
    EXPECT_EQ(lib.get_number_of_words_causality_alphabet_method(X2, Y2, 1), 4);
    // Opposite changes never count.
    const std::vector<int> Y3{1, 2, 12, 22, 24, 40, 50, 51};
    EXPECT_EQ(lib.get_number_of_words_causality_alphabet_method(X2, Y3, 1), 0);
    EXPECT_EQ(lib.get_number_of_words_causality_alphabet_method(X, Y, 4), 0);
    EXPECT_EQ(lib.get_number_of_words_causality_alphabet_method(X, {}, 0), 0);
    EXPECT_EQ(lib.get_number_of_words_causality_alphabet_method(X, Y, -3), 0);
}
