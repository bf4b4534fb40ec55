#pragma once
// The LA-RA time shifts of an AcQMap study (map 0 the LA, map 1 the RA) in a signal
// analysis model, without the window: the roving signal of each chamber's point most
// coherent with the other chamber, the self-convergence on each of the two (which
// filters it and detects its activations), the global cycle lengths of both chambers,
// and the histogram of the time shifts between corresponding activations, which leaves
// Percent_LA_Earlier in the model. The signal analysis window shows what the run leaves;
// the time-shift pictures photograph it; the VuRad master file writes the percentage of
// each case. (It reads the maps' data point sets, so it sits above analysis/.)
//
//   // The window's command: its model and settings.
//   const LARA_Time_Shifts run = lara_time_shifts(form.Model, form.Model.Settings, study.Surfaces, ui);
//   // A batch case, window or not: a model of its own.
//   const double cell = lara_percent_LA_earlier(study.Surfaces, NL_Settings{}, ui);

#include <string>
#include <vector>

#include "analysis/nl_analysis_model.h"
#include "analysis/nl_convergence.h"
#include "analysis/nl_time_shifts.h"
#include "surface/vurad_time_shifts.h"

class Surface_Class;
class User_Interaction;

// The progress line the run starts with.
inline constexpr const char* LARA_CALCULATING_PLOTS = "Calculating plots...";
// The outliers cutoff the run sets (ms).
inline constexpr double LARA_TIME_SHIFT_CUTOFF = 50.0;

// What a run leaves besides the model.
struct LARA_Time_Shifts {
    bool Ran = false;                 // two maps whose first data point sets hold points
    int LA_Point = 0, RA_Point = 0;   // the chosen points of those sets
    Convergence_Run Convergence;      // the self-convergence of the RA signal, the last run
    LARA_Cycle_Lengths Cycle_Lengths;
    Time_Shift_Result Time_Shifts;
};

// Whether the run below gets past its start: two maps whose first data point sets hold
// points.
bool lara_maps_ready(const std::vector<Surface_Class>& maps);

// The LA-RA time shifts of maps[0] and maps[1] into model, with settings (usually
// model.Settings), which keep what the run sets: the cutoff LARA_TIME_SHIFT_CUTOFF, and
// the phase preset and converged period of the self-convergence. The progress window
// gets LARA_CALCULATING_PLOTS first; with fewer than two maps, or a first set without
// points, nothing else happens (Ran false). Otherwise the two roving signals are renamed
// in the study to their point indices and listed as copies (primary 0, secondary 1),
// followed by "LA CL" and "RA CL", the kept cycle lengths at the LA's time step; the
// model keeps both lists of cycle lengths. While the run lasts the model's interval step
// is the interval statistics of the wavelet peaks with their messages on ui (the step
// before is put back after). A step that needs a valid selection and has none shows the
// model's selection_problem and is skipped, as in the window.
LARA_Time_Shifts lara_time_shifts(NL_Analysis_Model& model, NL_Settings& settings, std::vector<Surface_Class>& maps,
                                  User_Interaction& ui);

// The five summary lines of a run that ran (surface/vurad_time_shifts.h's
// lara_summary_lines of maps[0] and maps[1] and the run's cycle lengths); none otherwise.
std::vector<std::string> lara_summary(std::vector<Surface_Class>& maps, const LARA_Time_Shifts& run);

// The "Perc_Time_LA_earlier_than_RA" cell of a VuRad case: lara_time_shifts on a model
// of its own (the interval statistics as the interval step) with these settings (the
// signal analysis window's, or NL_Settings{} without it). NO_VALUE when the run did not
// reach the histogram or the histogram kept no shift. The study's two chosen signals are
// renamed as by the window's command.
double lara_percent_LA_earlier(std::vector<Surface_Class>& maps, NL_Settings settings, User_Interaction& ui);
