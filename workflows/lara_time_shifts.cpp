/*
 * Measures how activations in one chamber lead or lag those in the other, leaving the result in a
 * signal analysis model. lara_time_shifts picks one point per chamber, loads both signals into the
 * model, runs the self-convergence on each, adds the cycle lengths as two more signals and then
 * builds the histogram. The steps talk through the model's signal list and its primary and
 * secondary indices, so the order in which signals are added matters. The other functions wrap
 * this run: one tests its precondition, one turns its result into text lines, and one reduces it
 * to a single percentage.
 */
#include "workflows/lara_time_shifts.h"

#include <functional>
#include <string>
#include <utility>

#include "analysis/nl_intervals.h"
#include "numerics/no_value.h"
#include "numerics/numerical_library.h"
#include "numerics/user_interaction.h"
#include "surface/surface.h"

namespace {

bool has_points(const Surface_Class& map) {
    // The left test guards the right one: element 0 may be read only when the list of sets is not
    // empty.
    return !map.Data_Point_Set.empty() && !map.Data_Point_Set[0].Data_Points.empty();
}

// The window runs each step as a command of its own that needs a valid selection: without
// one it says why and the step is skipped.
bool selection_ready(const NL_Analysis_Model& model, User_Interaction& ui) {
    const std::string problem = model.selection_problem();
    if (!problem.empty()) ui.message(problem);
    return problem.empty();
}

// While it lives, the model's interval step is the interval statistics of the wavelet
// peaks with their messages on ui; the step before is put back after.
class Interval_Step_Scope {
public:
    // The old step is copied in the initializer list, before the body replaces it. The new step
    // holds references to model and ui, so it must not stay in the model after this object is
    // gone.
    Interval_Step_Scope(NL_Analysis_Model& model, User_Interaction& ui) : model_(model), before_(model.interval_step()) {
        model.set_interval_step([&model, &ui](int k) { calculate_ISIs_from_wavelet_peaks(model, k, &ui); });
    }
    ~Interval_Step_Scope() { model_.set_interval_step(before_); }
    // A copy would put the old step back as soon as it was destroyed, while the original was still
    // in use, so copying is ruled out.
    Interval_Step_Scope(const Interval_Step_Scope&) = delete;
    Interval_Step_Scope& operator=(const Interval_Step_Scope&) = delete;

private:
    NL_Analysis_Model& model_;
    std::function<void(int)> before_;
};

}  // namespace

bool lara_maps_ready(const std::vector<Surface_Class>& maps) {
    return maps.size() >= 2 && has_points(maps[0]) && has_points(maps[1]);
}

LARA_Time_Shifts lara_time_shifts(NL_Analysis_Model& model, NL_Settings& settings, std::vector<Surface_Class>& maps,
                                  User_Interaction& ui) {
    LARA_Time_Shifts run;
    // Set before the maps are tested, so the caller's settings carry the new cutoff even when the
    // run stops at that test.
    settings.Time_Shift_Cutoff = LARA_TIME_SHIFT_CUTOFF;
    ui.progress_add(LARA_CALCULATING_PLOTS);
    if (!lara_maps_ready(maps)) return run;
    // Lives until the function returns, so the interval step also covers the histogram at the end
    // and is restored if a step throws.
    const Interval_Step_Scope intervals(model, ui);
    Data_Point_Set_Class* la_set = &maps[0].Data_Point_Set[0];
    Data_Point_Set_Class* ra_set = &maps[1].Data_Point_Set[0];
    run.Ran = true;

    run.LA_Point = most_coherent_point(*la_set, maps[0].Values_List.Values_Table);
    run.RA_Point = most_coherent_point(*ra_set, maps[1].Values_List.Values_Table);
    // These are references into the study, so the names given below change the study's own
    // signals.
    Electrogram& la_signal = la_set->Data_Points[static_cast<std::size_t>(run.LA_Point)].Roving_Signal;
    Electrogram& ra_signal = ra_set->Data_Points[static_cast<std::size_t>(run.RA_Point)].Roving_Signal;
    la_signal.Name = std::to_string(run.LA_Point);
    ra_signal.Name = std::to_string(run.RA_Point);
    // The list must be empty here so that the LA signal gets index 0 and the RA signal index 1, as
    // the index settings below assume.
    model.clear_signals();
    model.add_signal(la_signal, {Signal_Source::Kind::Study_Point, 0, 0, run.LA_Point, false, 0, ""});
    model.add_signal(ra_signal, {Signal_Source::Kind::Study_Point, 1, 0, run.RA_Point, false, 0, ""});

    // Both runs need the secondary on the second signal.
    model.Secondary_Signal_Index = 1;
    // The secondary stays 1 in both passes, so the second pass has the RA signal in both roles. If
    // that pass is skipped or does not run, the result of the LA pass stays in run.Convergence.
    for (int primary : {0, 1}) {
        model.Primary_Signal_Index = primary;
        if (!selection_ready(model, ui)) continue;
        // The window's self-convergence chart keeps the last run that ran.
        if (Convergence_Run c = one_start_convergence(model, settings, Convergence_Variant::All, ui); c.ran)
            run.Convergence = std::move(c);
    }
    // The loop leaves the primary at 1 or, seen from the histogram, RA against itself; it is set
    // back to 0 so that LA is compared with RA.
    model.Primary_Signal_Index = 0;
    model.Secondary_Signal_Index = 1;

    // The time step and sample count of the first LA point are used for both chambers' cycle
    // lengths.
    const Electrogram& first = la_set->Data_Points[0].Roving_Signal;
    const double T = first.Time_Step;
    run.Cycle_Lengths = lara_global_cycle_lengths(*la_set, *ra_set, T, static_cast<long>(first.Samples.size()), &ui);
    model.LA_Cycle_Lengths = run.Cycle_Lengths.LA;
    model.RA_Cycle_Lengths = run.Cycle_Lengths.RA;
    // The pairs hold pointers, so each list is copied only once, into its signal. The two land
    // behind the chosen signals, at indices 2 and 3.
    for (const auto& [name, samples] :
         {std::pair{"LA CL", &run.Cycle_Lengths.LA}, std::pair{"RA CL", &run.Cycle_Lengths.RA}}) {
        Electrogram signal;
        signal.Name = name;
        signal.Time_Step = T;
        signal.Samples = *samples;
        model.add_signal(signal, {});
    }
    ui.progress_hide();

    if (selection_ready(model, ui))
        run.Time_Shifts =
            CalculateTimeShiftHist(model, settings.Time_Shift_Cutoff, settings.Histogram.SD_Rule, ui);
    return run;
}

std::vector<std::string> lara_summary(std::vector<Surface_Class>& maps, const LARA_Time_Shifts& run) {
    if (!run.Ran || maps.size() < 2) return {};
    Tamrel_Numerical_Library library;
    return lara_summary_lines(maps[0], maps[1], run.Cycle_Lengths, library);
}

double lara_percent_LA_earlier(std::vector<Surface_Class>& maps, NL_Settings settings, User_Interaction& ui) {
    // Both the model and the by-value settings are private to this call, so the caller's cutoff
    // stays as it was.
    NL_Analysis_Model model;
    const LARA_Time_Shifts run = lara_time_shifts(model, settings, maps, ui);
    // The percentage counts only if the histogram ran; otherwise the model's initial value could
    // pass for a result.
    return run.Time_Shifts.ran ? model.Percent_LA_Earlier : NO_VALUE;
}
