#pragma once
// Synthetic coupled activation trains for trying the transfer-entropy maps: one point
// (the reference) fires with slowly lengthening intervals, every other point fires with
// its own such train whose activations are pulled towards the reference's rhythm the
// more, the nearer the point lies.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Synthetic_TE_Settings {
    double Time_Step = 1.0;      // ms per sample (dt)
    std::int64_t Length = 0;     // samples of every signal (L)
    double Base_CL = 200.0;      // ms: the first interval
    double Shift_Range = 10.0;   // ms: the most an interval grows over the one before
    double Coupling = 1.0;       // weight of the reference's second difference
};

// "" when the settings give finite trains; otherwise the message that refuses them.
std::string synthetic_te_settings_problem(const Synthetic_TE_Settings& settings);

// The deflection written at activation t of a train: for v = -w/2, -w/2 + 1, ... <= w/2,
// sample trunc(t + v) = -2 v / w (a ramp from +1 to -1), indices outside the signal
// skipped; w = 20 ms in samples.
void write_synthetic_deflection(std::vector<double>& signal, std::int64_t t, double width_samples);

// Writes the signal of every point whose distance from the reference point is in
// `distances` (distances[current] belongs to the reference itself) into signal_of(i): each
// becomes Length samples, reusing the storage the vector already holds, so trains written
// over existing recordings take no new memory. Random intervals come from an engine seeded
// with seed: the reference's train first, then the others' in point order. An activation
// A_k of point i moves by trunc((150 - d_i) / 150 x Coupling x (A_m - 2 A_(m-1) + A_(m-2))),
// m the reference activation nearest to A_k (closer than 10000 samples, the lower one on a
// tie, m >= 2); the train goes on from the unmoved A_k. False, touching nothing, when the
// settings are refused or current is no index of distances.
bool write_synthetic_te_trains(std::uint32_t seed, const Synthetic_TE_Settings& settings, int current,
                               const std::vector<double>& distances,
                               const std::function<std::vector<double>&(std::size_t)>& signal_of);

// The same trains as new vectors; empty when refused.
std::vector<std::vector<double>> make_synthetic_te_trains(std::uint32_t seed, const Synthetic_TE_Settings& settings,
                                                          int current, const std::vector<double>& distances);
