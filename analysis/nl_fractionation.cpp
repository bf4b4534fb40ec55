/*
 * Runs three detections of the numerical library on the model's signals and stores what they find
 * in each signal's analysis state. One goes through the whole signal list with a single time step;
 * the other two work on the primary signal and end with the model's interval step. Checks come
 * before the first write, so a false return leaves earlier results standing.
 */
#include "analysis/nl_fractionation.h"

#include <algorithm>

#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"

bool compute_NavX_CAFEs(NL_Analysis_Model& model, const CAFE_Settings& s, User_Interaction& ui) {
    const Electrogram* first = model.signal(0);
    if (!first || !valid_time_step(first->Time_Step)) return false;
    const double dt = first->Time_Step;
    // The first signal's dt converts every signal, so results are in proper ms only where the
    // steps agree. At dt 0.5 a Refractory of 40 goes in as 80 samples, and a mean of 200 samples
    // comes out as 100 ms.
    for (int i = 0; i < static_cast<int>(model.Signals_List.size()); ++i) {
        const std::vector<double> values = model.get_data_for_analysis(i);
        const int count = static_cast<int>(values.size());
        double mean = 0.0;
        std::vector<double> positions = model.Numerical_Library.calculate_NAVX_CAFE(
            1, count - 1, values, s.Refractory / dt, s.PP_Sensitivity, s.Duration / dt, s.Downstroke * dt, &mean);
        Electrogram_Analysis_State& a = model.signal(i)->Analysis.edit();
        a.Marker_Positions = std::move(positions);
        // Without two detections there is no interval: the library's -1 (or 0 for a range
        // it refuses) is no value. A real mean interval is positive.
        const bool interval = mean > 0.0;
        a.CFAE_Mean_Interval = interval ? mean * dt : NO_VALUE;
        ui.message("CFAE= " + (interval ? format_double(a.CFAE_Mean_Interval, 15) : std::string("n/a")));
    }
    return true;
}

bool calculate_MPDs(NL_Analysis_Model& model, const MPD_Settings& s) {
    if (!model.selected_data_items_in_range()) return false;
    const int k = model.Primary_Signal_Index;
    const std::vector<double> values = model.get_data_for_analysis(k);
    Electrogram& p = *model.signal(k);
    Electrogram_Analysis_State& a = p.Analysis.edit();
    const int centre = trunc_to_int32(a.Annotation_Sample);
    const int reference = trunc_to_int32(a.Reference_Sample);
    model.Numerical_Library.calculate_MPD_peaks_positions(
        values, 0, static_cast<int>(values.size()) - 1, p.Time_Step, s.Offset, reference, centre,
        trunc_to_int32(s.Window), s.Amplitude, trunc_to_int32(s.Range), &a.Peak_Positions, &a.MPD_Mean, &a.MPD_SD,
        &a.MPD_Last_Offset);
    // Comes last so that the interval step runs on the peaks just stored.
    model.run_interval_step(k);
    return true;
}

bool calculate_MPDs_vQP(NL_Analysis_Model& model, const MPD_Settings& s, User_Interaction& ui) {
    if (!model.selected_data_items_in_range()) return false;
    const int k = model.Primary_Signal_Index;
    Electrogram& p = *model.signal(k);
    const double dt = p.Time_Step;
    if (!valid_time_step(dt)) {
        ui.message(TIME_STEP_NOT_SET);
        return false;
    }
    Electrogram_Analysis_State& a = p.Analysis.edit();
    // Capped before the cast, since a larger size would not fit an int.
    const int filtered = static_cast<int>(std::min<std::size_t>(a.Filtered_Samples.size(), INT32_MAX));
    if (filtered == 0) return false;
    Analysis_Window w = analysis_window(model.View_Min, model.View_Max, dt, p.Samples.size());
    // The samples read stay inside the filtered vector.
    w.Last = std::min(w.Last, filtered - 1);
    if (!w.holds_samples()) {
        ui.message(PEAKS_WINDOW_EMPTY);
        return false;
    }
    model.Numerical_Library.calculate_MPD_peaks_positions_Quenby(
        a.Filtered_Samples, w.First, w.Last, dt, s.Offset, trunc_to_int32(a.Reference_Sample),
        s.Amplitude, s.Change, trunc_to_int32(s.Range), &a.Peak_Positions, &a.MPD_Mean, &a.MPD_SD);
    model.run_interval_step(k);
    return true;
}
