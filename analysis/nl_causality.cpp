/*
 * Turns two signals into a curve of phase synchronization against lag. The settings, given in
 * milliseconds, are first converted to whole samples; both signals are then reduced to a phase
 * once, and the loop compares those two phases at one lag after another. Refusals are reported
 * before a phase is computed.
 */
#include "analysis/nl_causality.h"

#include <algorithm>
#include <cstdlib>

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"

std::optional<NL_XY_Series> calculate_causality(const NL_Analysis_Model& m, const Causality_Settings& s, User_Interaction& ui,
                                               std::string* note) {
    if (note) note->clear();
    if (!m.selected_data_items_in_range()) return std::nullopt;
    const Electrogram& p = *m.signal(m.Primary_Signal_Index);
    const Electrogram& q = *m.signal(m.Secondary_Signal_Index);
    if (!valid_time_step(p.Time_Step) || !valid_time_step(q.Time_Step)) {
        ui.message(TIME_STEP_NOT_SET);
        return std::nullopt;
    }
    const std::vector<double>& a = s.Filtered ? p.Analysis.get().Filtered_Samples : p.Samples;
    const std::vector<double>& b = s.Filtered ? q.Analysis.get().Filtered_Samples : q.Samples;
    if (a.empty() || b.empty()) return std::nullopt;
    const double dt = p.Time_Step;
    // The primary's time step converts all four settings; the secondary's own step is only checked
    // for validity.
    const int lo = trunc_to_int32(s.Min_Lag / dt);
    const int hi = trunc_to_int32(s.Max_Lag / dt);
    const int step = trunc_to_int32(s.Lag_Step / dt);
    const int period = trunc_to_int32(s.AFCL / dt);
    if (step < 1) {
        ui.message(LAG_STEP_TOO_SHORT);
        return std::nullopt;
    }
    if (period < 1) {
        ui.message(AFCL_TOO_SHORT);
        return std::nullopt;
    }
    // The upper end is exclusive: lo = 0, hi = 100 and step = 10 give W = 10 and lags 0 to 90.
    // With hi below or equal to lo the loop never runs and an empty series is returned, not
    // nullopt.
    const int W = static_cast<int>((static_cast<long long>(hi) - lo) / step);
    NL_XY_Series out;
    Tamrel_Numerical_Library lib;
    const std::vector<double> phase_a = lib.get_electrogram_phase(a, s.Electrogram_Type, period, dt);
    const std::vector<double> phase_b = lib.get_electrogram_phase(b, s.Electrogram_Type, period, dt);
    // A lag not shorter than both phases pairs no sample: it has no coherence, and no
    // point is drawn for it.
    const long long paired = static_cast<long long>(std::min(phase_a.size(), phase_b.size()));
    int left_out = 0;
    for (int i = 0; i < W; ++i) {
        const int L = lo + i * step;
        for (const int sign : {1, -1}) {
            // The test is the same for both signs, so a lag that is too long counts twice, which
            // matches the 2 * W total in the note.
            if (std::llabs(static_cast<long long>(L)) >= paired) {
                ++left_out;
                continue;
            }
            out.xs.push_back(sign * (L * dt));
            out.ys.push_back(lib.get_phase_synchronization(phase_a, phase_b, 1, 1, false, sign * L));
        }
    }
    if (note && left_out > 0)
        *note = std::to_string(left_out) + " of " + std::to_string(2 * W) + " lags left out: " +
                (paired == 0 ? std::string("the signals are too short for a phase.")
                             : "not shorter than the signals (" + format_double(static_cast<double>(paired) * dt, 6) +
                                   " ms).");
    return out;
}
