/*
 * Measures how coherently the listed signals activate, and steps the view of the synchronization
 * movie. The first part picks a reference signal by the regularity of its peaks, walks its
 * consecutive peak pairs and derives one value per pair across the signals, either from filtered
 * samples or from peak offsets. Pairs without a value are counted by reason and end up in the
 * note. The movie functions keep no state: the caller passes the current view in and gets the next
 * one, or a refusal text, back.
 */
#include "analysis/nl_coherence.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "numerics/conversions.h"

namespace {

// The peak of peaks nearest to f (the earlier on ties) when closer than 100000 samples.
bool nearest_peak(const std::vector<int>& peaks, int f, int* nearest) {
    long long best = 100000;
    bool found = false;
    for (int p : peaks) {
        const long long d = std::llabs(static_cast<long long>(f) - p);
        // The strict comparison keeps the earlier peak: for f = 100 and peaks 90 and 110 both
        // distances are 10, and 90 stays. A distance of exactly 100000 is not accepted, and
        // *nearest is then left untouched.
        if (d < best) {
            best = d;
            *nearest = p;
            found = true;
        }
    }
    return found;
}

}  // namespace

int MPC_reference_signal(const NL_Analysis_Model& model) {
    Tamrel_Numerical_Library lib;
    int reference = -1;
    double smallest = 10000.0;
    for (std::size_t k = 0; k < model.Signals_List.size(); ++k) {
        const std::vector<int>& peaks = model.Signals_List[k].Signal.Analysis.get().Peak_Positions;
        std::vector<int> intervals;
        // Peaks 100, 250 and 410 give the intervals 150 and 160, whose sample SD is about 7.07.
        // The difference is taken in 64 bits and clamped, so extreme positions cannot overflow an
        // int.
        for (std::size_t i = 1; i < peaks.size(); ++i)
            intervals.push_back(static_cast<int>(
                std::clamp<long long>(static_cast<long long>(peaks[i]) - peaks[i - 1], INT_MIN, INT_MAX)));
        double mean = 0.0, sd = 0.0;
        lib.stdev_cor_vec_long(intervals, &mean, &sd);
        if (sd < smallest) {
            smallest = sd;
            reference = static_cast<int>(k);
        }
    }
    return reference;
}

MPC_In_Time_Result calculate_MPC_in_time(const NL_Analysis_Model& model, MPC_Algorithm algorithm) {
    MPC_In_Time_Result out;
    if (!model.selected_data_items_in_range()) return out;
    out.ran = true;
    out.reference = MPC_reference_signal(model);
    if (out.reference < 0) return out;
    const std::vector<int>& ref_peaks = model.signal(out.reference)->Analysis.get().Peak_Positions;
    // The reference may have too few peaks, since a signal without spread in its intervals has the
    // smallest SD. This test also keeps the size() - 1 used for the note at one or more.
    if (ref_peaks.size() < 2) {
        out.note = "The reference signal " + model.signal(out.reference)->Name +
                   " has fewer than two peaks: no activation pair.";
        return out;
    }
    // The x axis uses the primary's time step, although the peak positions come from the reference
    // signal.
    const double dt = model.signal(model.Primary_Signal_Index)->Time_Step;
    Tamrel_Numerical_Library lib;
    std::vector<bool> skipped(model.Signals_List.size(), false);
    std::vector<double> a, b;
    // Pairs that give no value, by reason: nothing is drawn or stored for them.
    int unreached = 0, too_few = 0, no_spread = 0;
    for (std::size_t k = 0; k + 1 < ref_peaks.size(); ++k) {
        const int f = ref_peaks[k], g = ref_peaks[k + 1];
        a.clear();
        b.clear();
        double value = 0.0;
        if (algorithm == MPC_Algorithm::Mean_Phase_Coherence) {
            for (std::size_t s = 0; s < model.Signals_List.size(); ++s) {
                const std::vector<double>& x = model.Signals_List[s].Signal.Analysis.get().Filtered_Samples;
                // The sign tests must come before the casts, because a negative position turns
                // into a huge value as std::size_t.
                if (f < 0 || g < 0 || static_cast<std::size_t>(f) >= x.size() || static_cast<std::size_t>(g) >= x.size()) {
                    skipped[s] = true;
                    continue;
                }
                // Entry j of a and entry j of b belong to the same signal, so the two vectors run
                // across signals, not along time. A signal must add to both or to neither.
                a.push_back(x[static_cast<std::size_t>(f)]);
                b.push_back(x[static_cast<std::size_t>(g)]);
            }
            if (a.empty()) {
                ++unreached;
                continue;
            }
            value = lib.get_phase_synchronization(a, b, 1, 1, false, 0);
        } else {
            for (const NL_Signal& s : model.Signals_List) {
                const std::vector<int>& peaks = s.Signal.Analysis.get().Peak_Positions;
                int p = 0, q = 0;
                // A signal counts only with a peak near both, so that the offsets pair up.
                if (!nearest_peak(peaks, f, &p) || !nearest_peak(peaks, g, &q)) continue;
                // For f = 100, g = 300 and nearest peaks 95 and 306 the offsets are 5 and -6:
                // positive when the signal activates before the reference.
                a.push_back(static_cast<double>(f) - p);
                b.push_back(static_cast<double>(g) - q);
            }
            // Two signals are the bare minimum: with spread in both vectors their correlation
            // comes to +1 or -1.
            if (a.size() < 2) {
                ++too_few;
                continue;
            }
            // Offsets without spread (signals that activate together) have no correlation.
            const auto spread = [](const std::vector<double>& v) {
                return std::any_of(v.begin(), v.end(), [&](double x) { return x != v.front(); });
            };
            if (!spread(a) || !spread(b)) {
                ++no_spread;
                continue;
            }
            lib.correlation_coef_vec(a, b, &value);
        }
        // The continue statements above skip all three pushes, so values and points stay parallel,
        // and the stored values plus the three counters add up to the number of pairs.
        out.values.push_back(value);
        out.points.xs.push_back(f * dt);
        out.points.ys.push_back(value);
    }
    for (std::size_t s = 0; s < skipped.size(); ++s)
        if (skipped[s]) out.skipped.push_back(static_cast<int>(s));
    const std::string of = " of " + std::to_string(ref_peaks.size() - 1) + " activation pairs left out: ";
    const auto add = [&](int count, const std::string& why) {
        if (count == 0) return;
        if (!out.note.empty()) out.note += " ";
        out.note += std::to_string(count) + of + why + ".";
    };
    add(unreached, "no signal's filtered samples reach them");
    add(too_few, "fewer than two signals have peaks near both activations");
    add(no_spread, "the activation offsets have no spread (the signals activate together)");
    return out;
}

namespace {

// The last sample lies one step before the recording's length: 1000 samples at 2 ms end at x =
// 1998, not 2000. The test for zero keeps the unsigned samples - 1 from wrapping.
double last_x(double dt, std::size_t samples) { return samples > 0 ? static_cast<double>(samples - 1) * dt : 0.0; }

}  // namespace

Synch_Movie_Frame next_synch_movie_frame(double min, double max, double w, double dt, std::size_t samples) {
    Synch_Movie_Frame frame{min + w, max + w, false};
    const double end = last_x(dt, samples);
    if (frame.max >= end) {
        // min has to be corrected while max still holds the overshoot. With end = 1998, a view of
        // 1500 to 1900 moved by 200 becomes 1700 to 2100, overshoots by 102 and ends as 1598 to
        // 1998.
        frame.min -= frame.max - end;
        frame.max = end;
        frame.last = true;
    }
    return frame;
}

std::string window_longer_than_recording(const std::string& field, double window_ms, double recording_ms) {
    return "\"" + field + "\" (" + format_double(window_ms, 6) + " ms) is longer than the recording (" +
           format_double(recording_ms, 6) + " ms).";
}

std::string synch_movie_refusal(double max, double w, double dt, std::size_t samples) {
    const double recording = static_cast<double>(samples) * dt;
    if (w > recording) return window_longer_than_recording("Window size [ms]", w, recording);
    // The comparison uses the last x, as next_synch_movie_frame does; a view already there would
    // have nowhere to move.
    if (max >= last_x(dt, samples)) return VIEW_AT_RECORDING_END;
    return {};
}
