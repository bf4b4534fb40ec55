/*
 * Generates a reference activation train and, for the other points, trains of their own whose
 * activations are shifted by the reference's change of interval, then draws each activation as a
 * short ramp into the point's signal. write_synthetic_te_trains checks the settings, computes the
 * reference times first because the other points need them, and lets the caller supply the storage
 * through signal_of. One random engine runs through all trains, so the order in which they are
 * generated is part of the result for a given seed.
 */
#include "numerics/synthetic_te_trains.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "numerics/index_checks.h"

namespace {

constexpr double DEFLECTION_MS = 20.0;
constexpr double COUPLING_RANGE = 150.0;       // distance at which the coupling vanishes
constexpr std::int64_t NEAREST_SEARCH = 10000; // samples: farther reference activations are ignored
constexpr double RANDOM_MAX = 32767.0;

// The activations 0 = A_0 < A_1 < ... < L of one train: I_k = int(I_(k-1) + r / 32767 x
// shift), r uniform on 0 .. 32767; A_0 = 0 and I_0 = base.
std::vector<std::int64_t> activation_times(std::mt19937& engine, double base, double shift, std::int64_t length) {
    std::vector<std::int64_t> times;
    double interval = base;
    std::int64_t t = 0;
    // Ends only because the interval starts at one sample or more and never shrinks, which the
    // settings check ensures.
    while (t < length) {
        times.push_back(t);
        // The raw mt19937 output is fixed by the C++ standard, so a seed gives the same draws
        // everywhere; the standard distributions do not promise that.
        const double r = static_cast<double>(engine() % 32768u);
        // Growth accumulates: from 200 with shift 10, r = 16384 adds just over 5 and gives 205,
        // the start for the next draw.
        interval = std::trunc(interval + r / RANDOM_MAX * shift);
        t += static_cast<std::int64_t>(interval);
    }
    return times;
}

// Index of the reference activation nearest to t (closer than NEAREST_SEARCH, the lower
// index on a tie), or -1.
std::int64_t nearest_activation(const std::vector<std::int64_t>& reference, std::int64_t t) {
    const auto above = std::lower_bound(reference.begin(), reference.end(), t);
    std::int64_t best = -1;
    std::int64_t best_distance = NEAREST_SEARCH;
    auto consider = [&](std::vector<std::int64_t>::const_iterator it) {
        const std::int64_t d = std::llabs(*it - t);
        // Strictly less, with the lower neighbour tried first, keeps the lower index on a tie: for
        // activations 0, 205, 415 and t = 310 both distances are 105 and index 1 stays.
        if (d < best_distance) {
            best_distance = d;
            best = it - reference.begin();
        }
    };
    if (above != reference.begin()) consider(above - 1);
    if (above != reference.end()) consider(above);
    return best;
}

}  // namespace

std::string synthetic_te_settings_problem(const Synthetic_TE_Settings& s) {
    const bool valid = std::isfinite(s.Time_Step) && s.Time_Step > 0.0 && std::isfinite(s.Base_CL) &&
                       s.Base_CL / s.Time_Step >= 1.0 && std::isfinite(s.Shift_Range) && s.Shift_Range >= 0.0 &&
                       std::isfinite(s.Shift_Range / s.Time_Step) && std::isfinite(s.Base_CL / s.Time_Step) &&
                       std::isfinite(s.Coupling) && s.Length >= 1;
    if (valid) return "";
    return "Synthetic signals need a time step above 0, Base CL of at least one sample and Shift_Range \xE2\x89\xA5 0.";
}

void write_synthetic_deflection(std::vector<double>& signal, std::int64_t t, double width) {
    const auto length = static_cast<std::int64_t>(signal.size());
    for (double v = -0.5 * width; v <= 0.5 * width; v += 1.0) {
        const double at = std::trunc(static_cast<double>(t) + v);
        // Checked while still a double, since a moved activation can lie far outside the signal or
        // before sample 0.
        if (at < 0.0 || at >= static_cast<double>(length)) continue;
        // Assigned, not added: where deflections overlap, the one written later wins. Width 20
        // runs from +1 at v = -10 to -1 at v = 10.
        signal[static_cast<std::size_t>(at)] = v * -2.0 / width;
    }
}

bool write_synthetic_te_trains(std::uint32_t seed, const Synthetic_TE_Settings& s, int current,
                               const std::vector<double>& distances,
                               const std::function<std::vector<double>&(std::size_t)>& signal_of) {
    if (!synthetic_te_settings_problem(s).empty() || !valid_index(current, distances.size())) return false;
    const double base = s.Base_CL / s.Time_Step;
    const double shift = s.Shift_Range / s.Time_Step;
    const double width = DEFLECTION_MS / s.Time_Step;
    const auto length = static_cast<std::size_t>(s.Length);
    std::mt19937 engine(seed);

    const std::vector<std::int64_t> reference = activation_times(engine, base, shift, s.Length);
    std::vector<double>& own = signal_of(static_cast<std::size_t>(current));
    own.assign(length, 0.0);
    for (std::int64_t t : reference) write_synthetic_deflection(own, t, width);

    for (std::size_t i = 0; i < distances.size(); ++i) {
        if (static_cast<int>(i) == current) continue;
        std::vector<double>& signal = signal_of(i);
        signal.assign(length, 0.0);
        // Full coupling at distance 0, half at 75, none at 150; beyond that the weight turns
        // negative and shifts the other way.
        const double weight = (COUPLING_RANGE - distances[i]) / COUPLING_RANGE * s.Coupling;
        for (std::int64_t t : activation_times(engine, base, shift, s.Length)) {
            std::int64_t moved = t;
            const std::int64_t m = nearest_activation(reference, t);
            if (m >= 2) {
                const auto k = static_cast<std::size_t>(m);
                // The change between the last two reference intervals: 0, 205, 415 gives 415 - 410
                // + 0 = 5, and with weight 0.5 the activation moves by trunc(2.5) = 2 samples.
                const double second_difference =
                    static_cast<double>(reference[k] - 2 * reference[k - 1] + reference[k - 2]);
                const double step = std::trunc(weight * second_difference);
                // The finite test and the clamp keep the conversion to int64 defined for extreme
                // couplings or distances.
                if (std::isfinite(step)) moved = t + static_cast<std::int64_t>(std::clamp(step, -1e15, 1e15));
            }
            write_synthetic_deflection(signal, moved, width);
        }
    }
    return true;
}

std::vector<std::vector<double>> make_synthetic_te_trains(std::uint32_t seed, const Synthetic_TE_Settings& s,
                                                          int current, const std::vector<double>& distances) {
    std::vector<std::vector<double>> signals(distances.size());
    // The explicit reference return type is needed, as a plain lambda would return a copy of the
    // vector.
    if (!write_synthetic_te_trains(seed, s, current, distances,
                                   [&](std::size_t i) -> std::vector<double>& { return signals[i]; }))
        return {};
    return signals;
}
