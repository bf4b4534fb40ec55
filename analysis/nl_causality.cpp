#include "analysis/nl_causality.h"

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"

std::optional<NL_XY_Series> calculate_causality(const NL_Analysis_Model& m, const Causality_Settings& s, User_Interaction& ui) {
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
    const int W = static_cast<int>((static_cast<long long>(hi) - lo) / step);
    NL_XY_Series out;
    Tamrel_Numerical_Library lib;
    const std::vector<double> phase_a = lib.get_electrogram_phase(a, s.Electrogram_Type, period, dt);
    const std::vector<double> phase_b = lib.get_electrogram_phase(b, s.Electrogram_Type, period, dt);
    for (int i = 0; i < W; ++i) {
        const int L = lo + i * step;
        out.xs.push_back(L * dt);
        out.ys.push_back(lib.get_phase_synchronization(phase_a, phase_b, 1, 1, false, L));
        out.xs.push_back(-(L * dt));
        out.ys.push_back(lib.get_phase_synchronization(phase_a, phase_b, 1, 1, false, -L));
    }
    return out;
}
