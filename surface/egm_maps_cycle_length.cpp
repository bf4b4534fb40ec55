// Cycle-length and dispersion maps: the phase and activations of every roving signal
// with the mean interval between activations, and the share of the record in which a
// group of simultaneously recorded points is active.

#include "model/computational_module.h"
#include "numerics/no_value.h"
#include "numerics/sample_count.h"
#include "numerics/user_interaction.h"
#include "surface/egm_maps_frame.h"
#include "surface/surface.h"

#include <cmath>
#include <optional>
#include <unordered_set>

using namespace egm_maps;

namespace {

// A NaN, infinite, zero or negative step fails here. The step is later a divisor when milliseconds
// are turned into samples, so the map methods test it before they rely on a signal.
bool time_step_usable(double ts) { return std::isfinite(ts) && ts > 0.0; }

// Phase and activations of the roving signal; the mean activation interval in ms
// (NO_VALUE below two activations or when the cycle length is no sample count).
double mean_cycle_length(Electrogram& egm, double base_cycle_length_ms, Tamrel_Numerical_Library& library) {
    const double ts = egm.Time_Step;
    // The count itself is not used further; it only decides whether the cycle length can be
    // expressed in samples. The phase call below gets the unrounded quotient instead.
    const std::optional<std::int32_t> period = samples_from_ms(base_cycle_length_ms, ts);
    if (!period) {
        // Results of an earlier run must go, because deflection_mask reads the activations stored
        // on the signal and would otherwise work with stale ones.
        egm.Phase_Samples.clear();
        egm.Local_Activations.Activations.clear();
        return NO_VALUE;
    }
    egm.Phase_Samples = library.get_electrogram_phase(egm.Samples, 0, base_cycle_length_ms / ts, ts);
    egm.Local_Activations.Activations = library.get_local_activations_from_phase_signal(egm.Phase_Samples, 0, ts);
    const auto& a = egm.Local_Activations.Activations;
    const std::size_t m = a.size();
    // One activation has no interval, and with none the unsigned m - 1 below would wrap round to a
    // huge divisor.
    if (m < 2) return NO_VALUE;
    // The sum of successive intervals collapses to last minus first, so only the two ends are
    // read; this relies on the activations being in time order. With a 1 ms step and activations
    // at samples 100, 250 and 420 the result is 320 / 3, about 106.7 ms.
    return ts * (static_cast<double>(a.back().Sample_Index) - static_cast<double>(a.front().Sample_Index)) /
           static_cast<double>(m - 1);
}

// Share of the mask entries equal to 1; 0 for an empty mask.
double quiet_share(const std::vector<std::int32_t>& mask) {
    // Without this an empty mask would divide 0 by 0 and give NaN.
    if (mask.empty()) return 0.0;
    std::int64_t quiet = 0;
    for (std::int32_t m : mask)
        if (m == 1) ++quiet;
    return static_cast<double>(quiet) / static_cast<double>(mask.size());
}

// Local deflection mask: 0 within E samples before (inclusive) and after (exclusive) any
// member's activation, 1 elsewhere.
void deflection_mask(const std::vector<Data_Point>& points, const std::vector<std::size_t>& group, std::int64_t E,
                     std::vector<std::int32_t>& mask) {
    const std::int64_t len0 = static_cast<std::int64_t>(mask.size());
    // The caller reuses one mask for all groups, so the marks of the previous group have to be
    // wiped first.
    std::fill(mask.begin(), mask.end(), 1);
    for (std::size_t member : group) {
        for (const Local_Activation_Class& a : points[member].Roving_Signal.Local_Activations.Activations) {
            const std::int64_t s = a.Sample_Index;
            // Both ends are clamped to the mask, whose length comes from the set's first point and
            // need not match this member's record. With E = 10 and an activation at sample 4 in a
            // mask of 100, entries 0 to 13 are cleared; an activation far past the end clears
            // nothing.
            const std::int64_t from = std::max<std::int64_t>(s - E, 0);
            const std::int64_t to = std::min<std::int64_t>(s + E, len0);
            for (std::int64_t k = from; k < to; ++k) mask[static_cast<std::size_t>(k)] = 0;
        }
    }
}

// Threshold mask: 1 on the windows of width W = 2h in which every member stays within
// (-thr, thr) (inclusive bounds), 0 elsewhere; the scan jumps past each quiet window.
void threshold_mask(const std::vector<Data_Point>& points, const std::vector<std::size_t>& group, std::int32_t W,
                    double thr, std::vector<std::int32_t>& mask, Tamrel_Numerical_Library& library) {
    const double len0 = static_cast<double>(mask.size());
    const double h = static_cast<double>(W) * 0.5;
    std::fill(mask.begin(), mask.end(), 0);
    // K is the centre of the window, so the first window starts at sample 0.
    double K = std::trunc(h);
    // The condition keeps K + h below the mask length, so the window never reaches past the last
    // entry. A window longer than the record leaves the mask at 0 throughout.
    while (len0 - h > K) {
        const int from = static_cast<int>(std::trunc(K - h));
        const int to = static_cast<int>(std::trunc(K + h));
        bool active = false;
        for (std::size_t member : group) {
            double min = 0.0, max = 0.0, mean = 0.0, sd = 0.0;
            library.calculate_max_min_mean_vec_ranged(points[member].Roving_Signal.Samples, from, to, &min, &max,
                                                      &mean, &sd);
            // One member outside the band makes the window active for the whole group, so the
            // remaining members need not be scanned.
            if (min < -thr || max > thr) {
                active = true;
                break;
            }
        }
        if (active) {
            // After an active window the centre moves by a single sample, so that the earliest
            // quiet window behind the activity is found. Entries already set to 1 by an earlier
            // overlapping window stay 1.
            K += 1.0;
            continue;
        }
        // With W = 4, h is 2 and the first centre is 2: a quiet window sets entries 0 to 4 and the
        // next centre is 5, whose window covers 3 to 7. Neighbouring windows thus overlap, and K
        // grows by at least 1 even for W = 0, which ends the loop.
        const std::int64_t last = static_cast<std::int64_t>(std::floor(K + h));
        for (std::int64_t k = std::max<std::int64_t>(from, 0);
             k <= last && k < static_cast<std::int64_t>(mask.size()); ++k)
            mask[static_cast<std::size_t>(k)] = 1;
        K = std::trunc(K + h) + 1.0;
    }
}

}  // namespace

// Fills the phase and activations of each signal on worker threads, then stores the mean intervals
// on the calling thread and completes the map. The activations stay on the signals, where the
// deflection algorithm of calculate_electric_dispersion_map reads them.
std::string Surface_Class::calculate_AFCL_map(int set, double base_cycle_length_ms, Computational_Module_Class*,
                                              User_Interaction* ui) {
    const std::string name = "Mean AFCL";
    const int kind = add_value_kind(*this, name, "ms", false);
    progress_add(ui, "Calculating AFCL");
    const int n = points_in(*this, set);
    if (n > 0) {
        auto& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
        // The run stops at the first point whose time step cannot be used.
        int stop = n;
        for (int i = 0; i < n; ++i)
            if (!time_step_usable(points[static_cast<std::size_t>(i)].Roving_Signal.Time_Step)) {
                stop = i;
                break;
            }
        const auto report = [&](int i) { progress_counter(ui, "Calculating AFCL Processing dp: ", i, n, 15); };
        // Each work item writes only its own slot, so the workers need no lock; the shared values
        // table is touched only after they have finished.
        std::vector<double> values(static_cast<std::size_t>(stop), NO_VALUE);
        for_each_point(
            stop, worker_threads(*this),
            [&](int i, Tamrel_Numerical_Library& library) {
                values[static_cast<std::size_t>(i)] =
                    mean_cycle_length(points[static_cast<std::size_t>(i)].Roving_Signal, base_cycle_length_ms, library);
            },
            report, ui);
        // Points before the stop keep their values even when the run ends early below.
        store_values(*this, set, name, values);
        // An early stop returns an empty name and skips projection and interpolation, although the
        // kind is already registered.
        if (stop < n) {
            report(stop);
            if (ui) ui->message("Timestep=0 in AFCL calculations (surface.)");
            return "";
        }
    }
    complete_value(*this, set, kind, ui);
    return name;
}

// Points with the same Identifier form a group that shares one mask and one value. Algorithm 0
// scans the voltages, while algorithm 1 uses activations already stored on the signals and does
// not compute them. Any other algorithm stores nothing and goes straight to the completion. For a
// set with points, algorithms 0 and 1 need a non-null parameters pointer.
std::string Surface_Class::calculate_electric_dispersion_map(int set, int algorithm, double base_cycle_length_ms,
                                                             bool auto_blanking, double blanking_range_ms,
                                                             int min_points, Computational_Module_Class* parameters,
                                                             User_Interaction* ui) {
    const std::string name = "Electric_dispersion";
    progress_add(ui, "Calculating electric dispersion map...");
    const int kind = add_value_kind(*this, name, "", true);
    const int n = points_in(*this, set);
    if (n > 0 && (algorithm == 0 || algorithm == 1)) {
        auto& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
        // The first point's time step and record length serve every group in the set.
        const double ts0 = points[0].Roving_Signal.Time_Step;
        const std::size_t len0 = points[0].Roving_Signal.Samples.size();
        // The threshold window, and whether the set can be measured at all.
        std::optional<std::int32_t> W = samples_from_ms(parameters->Dispersion_Window_ms, ts0);
        // The window matters only to the threshold scan, so a window that cannot be converted does
        // not block algorithm 1.
        const bool set_usable = time_step_usable(ts0) && (algorithm == 1 || (W && *W >= 0));
        const double thr = parameters->Dispersion_Voltage_Threshold_mV;
        auto& table = Values_List.get_values_table_ref();
        Tamrel_Numerical_Library& library = Numerical_Library;

        std::unordered_set<int> processed;
        std::vector<std::int32_t> mask(len0, 0);
        std::vector<std::size_t> group;
        for (int i = 0; i < n; ++i) {
            const int id = points[static_cast<std::size_t>(i)].Identifier;
            // The whole group was handled at its first point, so later members are skipped.
            if (!processed.insert(id).second) continue;
            progress_counter(ui, "Calculating electric dispersion, processing dp: ", i, n);
            group.clear();
            for (std::size_t j = static_cast<std::size_t>(i); j < points.size(); ++j)
                if (points[j].Identifier == id) group.push_back(j);
            const int N = static_cast<int>(group.size());

            // A group below min_points counts as 0 under the threshold algorithm but stays without
            // a value under the deflection one.
            const double small_group_value = algorithm == 1 ? NO_VALUE : 0.0;
            double value = NO_VALUE;
            bool measured = false;
            if (set_usable && N >= min_points) {
                if (algorithm == 1) {
                    // The half-width is chosen so that the windows of N members can just fill one
                    // cycle. For 200 ms and 10 members it is 10 ms, and ten separate windows of 20
                    // ms cover 200 ms. N is at least 1, since point i belongs to its own group.
                    const std::optional<std::int32_t> E =
                        auto_blanking ? samples_from_ms(base_cycle_length_ms / (2.0 * N), ts0)
                                      : samples_from_ms(blanking_range_ms, ts0);
                    if (E) {
                        deflection_mask(points, group, *E, mask);
                        measured = true;
                    }
                } else {
                    threshold_mask(points, group, *W, thr, mask, library);
                    measured = true;
                }
                // The value is the active share: 300 quiet entries out of 1000 give 0.7.
                if (measured) value = 1.0 - quiet_share(mask);
            } else if (set_usable) {
                value = small_group_value;
            }
            // The mask may still hold the previous group's marks, so an unmeasured group gets a
            // uniform one instead.
            if (!measured) std::fill(mask.begin(), mask.end(), 1);
            for (std::size_t member : group) {
                points[member].set_value(name, value, table);
                points[member].Roving_Signal.Index_List_3 = mask;
            }
        }
    }
    progress_add(ui, "Interpolating map...");
    complete_value(*this, set, kind, ui);
    return name;
}
