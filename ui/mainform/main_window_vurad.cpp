// The LA-RA time shifts of an AcQMap study in the signal analysis window, and the handler
// of the VuRad global master file (one row per chamber of every VuRad workspace of a
// folder, workflows/vurad_batches.h). The measuring is in workflows/lara_time_shifts.h
// and surface/vurad_time_shifts.h; the window's side shows the run in the signal analysis
// window.

#include "numerics/user_interaction.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"
#include "workflows/lara_time_shifts.h"
#include "workflows/vurad_batches.h"

namespace {

constexpr const char* ASSUMPTIONS =
    "Assumptions: LA is 1st geo, RA is 2nd geo, 'Inter-chamber coherence' map is calculated.";

// The settings a time-shift run reads from the signal analysis window's controls.
void read_time_shift_fields(TNL_Analysis_Form& form) {
    form.read_settings({NL_Fields::Start, NL_Fields::Steps, NL_Fields::Chain, NL_Fields::Peaks, NL_Fields::Time_Shifts});
}

// The signal analysis window's settings as its controls hold them, after the LA-RA
// cutoff and, when the run will get past its start (maps_ready), the phase preset were
// set and shown.
void read_lara_settings(TNL_Analysis_Form& form, bool maps_ready) {
    NL_Settings& settings = form.Model.Settings;
    settings.Time_Shift_Cutoff = LARA_TIME_SHIFT_CUTOFF;
    form.show_settings({&settings.Time_Shift_Cutoff});
    if (maps_ready) {
        apply_phase_preset(settings.Chain);
        form.show_phase_preset();
    }
    read_time_shift_fields(form);
}

}  // namespace

// Map 0 is the LA, map 1 the RA. The window's list gets copies of the two roving signals
// (renamed in the study to their point indices), then the cycle-length signals "LA CL"
// and "RA CL" as entries 2 and 3; nothing in it refers to the study or to this command.
// The run reads the window's settings as its controls hold them, with the cutoff it sets
// and, when it will converge, the phase preset already shown. The window is shown modally
// only while messages are on.
void TMain_Application_Window::CalculateLARAtimeshiftsandshowNLwindow1Click() {
    if (Show_Messages_Flag) UI.message(ASSUMPTIONS);
    if (!Windows) return;
    TNL_Analysis_Form& form = Windows->NL_Analysis_Form();
    read_lara_settings(form, lara_maps_ready(STUDY->Surfaces));
    const LARA_Time_Shifts run = lara_time_shifts(form.Model, form.Model.Settings, STUDY->Surfaces, UI);
    form.show_lara_time_shifts(run, lara_summary(STUDY->Surfaces, run));
    if (run.Ran && Show_Messages_Flag) Modal.run(form);
}

void TMain_Application_Window::read_time_shift_settings() {
    if (Windows) read_time_shift_fields(Windows->NL_Analysis_Form());
}

// The folder's VuRad files, two rows each (LA, RA) (workflows/vurad_batches.h). The
// time-shift column takes the signal analysis window's settings as its controls show them
// (the model's own defaults without the window).
void TMain_Application_Window::Bimapfilesanalysisandoutputgeneration1Click() {
    read_time_shift_settings();
    run_vurad_global_batch(workbench());
}
