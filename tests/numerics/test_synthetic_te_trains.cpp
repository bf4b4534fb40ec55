// Synthetic coupled activation trains.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "numerics/synthetic_te_trains.h"

namespace {

// Activation times of a signal written with dt = 1 (w = 20): each deflection starts at
// +1.0, ten samples before its activation (the one at 0 is not seen).
std::vector<std::int64_t> activations(const std::vector<double>& signal) {
    std::vector<std::int64_t> times;
    for (std::size_t k = 0; k < signal.size(); ++k)
        if (signal[k] == 1.0) times.push_back(static_cast<std::int64_t>(k) + 10);
    return times;
}

Synthetic_TE_Settings settings(double coupling = 1.0) {
    Synthetic_TE_Settings s;
    s.Time_Step = 1.0;
    s.Length = 5000;
    s.Base_CL = 150.0;
    s.Shift_Range = 10.0;
    s.Coupling = coupling;
    return s;
}

}  // namespace

TEST(SyntheticTrains, RefusedSettings) {
    const struct {
        const char* label;
        double dt, base, shift, coupling;
        std::int64_t length;
    } cases[] = {{"Base CL 0", 1.0, 0.0, 10.0, 1.0, 100},      {"Base CL -5", 1.0, -5.0, 10.0, 1.0, 100},
                 {"below dt", 2.0, 1.5, 10.0, 1.0, 100},       {"dt 0", 0.0, 200.0, 10.0, 1.0, 100},
                 {"shift -1", 1.0, 200.0, -1.0, 1.0, 100},     {"dt NaN", NAN, 200.0, 10.0, 1.0, 100},
                 {"coupling inf", 1.0, 200.0, 10.0, INFINITY, 100}, {"no samples", 1.0, 200.0, 10.0, 1.0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Synthetic_TE_Settings s{c.dt, c.length, c.base, c.shift, c.coupling};
        EXPECT_FALSE(synthetic_te_settings_problem(s).empty());
        EXPECT_TRUE(make_synthetic_te_trains(1, s, 0, {0.0, 10.0}).empty());
    }
    EXPECT_EQ(synthetic_te_settings_problem(settings()), "");
}

// Trains written over existing recordings equal new ones whatever those recordings held;
// refused settings leave the recordings as they were.
TEST(SyntheticTrains, WrittenOverRecordings) {
    const std::vector<double> distances = {0.0, 10.0, 40.0};
    std::vector<std::vector<double>> recordings = {std::vector<double>(7000, 3.0), std::vector<double>(10, -1.0), {}};
    auto into = [&](std::size_t i) -> std::vector<double>& { return recordings[i]; };
    Synthetic_TE_Settings refused = settings();
    refused.Base_CL = 0.0;
    const auto before = recordings;
    EXPECT_FALSE(write_synthetic_te_trains(1, refused, 0, distances, into));
    EXPECT_FALSE(write_synthetic_te_trains(1, settings(), 3, distances, into));
    EXPECT_EQ(recordings, before);
    EXPECT_TRUE(write_synthetic_te_trains(1, settings(), 1, distances, into));
    EXPECT_EQ(recordings, make_synthetic_te_trains(1, settings(), 1, distances));
}

TEST(SyntheticTrains, SeededLengthenedAndComplete) {
    const std::vector<double> distances = {0.0, 10.0, 40.0, 149.0};
    const auto first = make_synthetic_te_trains(1, settings(), 0, distances);
    EXPECT_EQ(make_synthetic_te_trains(1, settings(), 0, distances), first);
    EXPECT_NE(make_synthetic_te_trains(2, settings(), 0, distances), first);
    ASSERT_EQ(first.size(), distances.size());
    // The reference train's intervals never shrink and it runs to the end.
    for (const auto& signal : first) EXPECT_EQ(signal.size(), 5000u);
    const auto times = activations(first[0]);
    ASSERT_GE(times.size(), 20u);
    EXPECT_GE(times.front(), 150);  // the first interval: int(150 + r / 32767 x 10)
    EXPECT_LE(times.front(), 160);
    for (std::size_t k = 2; k < times.size(); ++k) EXPECT_GE(times[k] - times[k - 1], times[k - 1] - times[k - 2]);
    EXPECT_GT(times.back() + (times.back() - times[times.size() - 2]) + 10, 5000 - 1);
    // Every other train reaches the end too.
    for (std::size_t i = 1; i < first.size(); ++i) EXPECT_GT(activations(first[i]).back(), 5000 - 2 * 200);
}

TEST(SyntheticTrains, RampOfTheDeflection) {
    std::vector<double> signal(100, 0.0);
    write_synthetic_deflection(signal, 50, 20.0);
    for (int k = 0; k <= 20; ++k) EXPECT_NEAR(signal[static_cast<std::size_t>(40 + k)], 1.0 - 0.1 * k, 1e-12) << k;
    EXPECT_EQ(signal[39], 0.0);
    EXPECT_EQ(signal[61], 0.0);
    // At the ends the samples outside are skipped.
    std::vector<double> edge(5, 0.0);
    write_synthetic_deflection(edge, 1, 20.0);
    write_synthetic_deflection(edge, 4, 20.0);
    EXPECT_EQ(edge.size(), 5u);
}

// At 150 mm or with no coupling a train is the point's own; nearer and coupled it moves.
TEST(SyntheticTrains, CouplingFadesWithDistance) {
    const auto uncoupled = make_synthetic_te_trains(7, settings(0.0), 0, {0.0, 20.0});
    EXPECT_EQ(make_synthetic_te_trains(7, settings(1.0), 0, {0.0, 150.0}), uncoupled);
    EXPECT_EQ(make_synthetic_te_trains(7, settings(5.0), 0, {0.0, 150.0}), uncoupled);
    EXPECT_NE(make_synthetic_te_trains(7, settings(5.0), 0, {0.0, 0.0})[1], uncoupled[1]);
    EXPECT_EQ(make_synthetic_te_trains(7, settings(5.0), 0, {0.0, 0.0})[0], uncoupled[0]);
}

// Each activation of a coupled train moves by its own correction from the reference's
// nearest activation; the train goes on from the unmoved time.
TEST(SyntheticTrains, CorrectionOfEachActivation) {
    Synthetic_TE_Settings s = settings(1.0);
    s.Length = 3000;
    s.Base_CL = 100.0;
    s.Shift_Range = 40.0;
    const auto signals = make_synthetic_te_trains(3, s, 0, {0.0, 30.0});
    ASSERT_EQ(signals.size(), 2u);

    std::mt19937 engine(3);
    auto train = [&] {
        std::vector<std::int64_t> times;
        double interval = 100.0;
        for (std::int64_t t = 0; t < 3000; t += static_cast<std::int64_t>(interval)) {
            times.push_back(t);
            interval = std::trunc(interval + static_cast<double>(engine() % 32768u) / 32767.0 * 40.0);
        }
        return times;
    };
    const auto reference = train();
    const auto own = train();
    std::vector<std::int64_t> expected;
    for (std::int64_t t : own) {
        std::size_t m = 0;
        for (std::size_t k = 1; k < reference.size(); ++k)
            if (std::llabs(reference[k] - t) < std::llabs(reference[m] - t)) m = k;
        std::int64_t moved = t;
        if (m >= 2)
            moved += static_cast<std::int64_t>(
                std::trunc(120.0 / 150.0 * static_cast<double>(reference[m] - 2 * reference[m - 1] + reference[m - 2])));
        if (moved >= 10 && moved - 10 < 3000) expected.push_back(moved);
    }
    EXPECT_EQ(activations(signals[0]), std::vector<std::int64_t>(reference.begin() + 1, reference.end()));
    EXPECT_EQ(activations(signals[1]), expected);
    EXPECT_NE(expected, std::vector<std::int64_t>(own.begin() + 1, own.end()));
}
