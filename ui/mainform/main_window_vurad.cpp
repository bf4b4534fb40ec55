// The LA-RA time shifts of an AcQMap study in the signal analysis window, and the handler
// of the VuRad global master file (one row per chamber of every VuRad workspace of a
// folder, workflows/vurad_batches.h). The measuring is in analysis/nl_lara_time_shifts.h
// and surface/vurad_time_shifts.h; the window's side shows the run in the signal analysis
// window.

#include <QPlainTextEdit>

#include "analysis/nl_lara_time_shifts.h"
#include "numerics/user_interaction.h"
#include "surface/vurad_time_shifts.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"
#include "workflows/vurad_batches.h"

namespace {

constexpr const char* ASSUMPTIONS =
    "Assumptions: LA is 1st geo, RA is 2nd geo, 'Inter-chamber coherence' map is calculated.";
}  // namespace

void TMain_Application_Window::CalculateLARAtimeshiftsandshowNLwindow1Click() { calculate_LARA_time_shifts(UI); }

// Map 0 is the LA, map 1 the RA. The window's list gets copies of the two roving signals
// (renamed in the study to their point indices), then the cycle-length signals "LA CL"
// and "RA CL" as entries 2 and 3; nothing in it refers to the study or to this command.
// The run reads the window's settings as its controls hold them, with the cutoff it sets
// and, when it will converge, the phase preset already shown.
void TMain_Application_Window::calculate_LARA_time_shifts(User_Interaction& ui) {
    if (Show_Messages_Flag) ui.message(ASSUMPTIONS);
    if (!Windows) return;
    TNL_Analysis_Form& form = Windows->NL_Analysis_Form();
    NL_Settings& settings = form.Model.Settings;
    settings.Time_Shift_Cutoff = LARA_TIME_SHIFT_CUTOFF;
    form.show_settings({&settings.Time_Shift_Cutoff});
    if (lara_maps_ready(STUDY->Surfaces)) {
        apply_phase_preset(settings.Chain);
        form.show_phase_preset();
    }
    form.read_settings({NL_Fields::Start, NL_Fields::Steps, NL_Fields::Chain, NL_Fields::Peaks, NL_Fields::Time_Shifts});
    const LARA_Time_Shifts run = lara_time_shifts(form.Model, settings, STUDY->Surfaces, ui);
    form.show_lara_time_shifts(run);
    if (!run.Ran) return;
    std::string summary;
    for (const std::string& line :
         lara_summary_lines(STUDY->Surfaces[0], STUDY->Surfaces[1], run.Cycle_Lengths, Numerical_Library))
        summary += (summary.empty() ? "" : "\n") + line;
    form.LARAAFCLRichEdit->setPlainText(QString::fromStdString(summary));
    if (Show_Messages_Flag) Modal.run(form);
}

// The folder's VuRad files, two rows each (LA, RA) (workflows/vurad_batches.h). The
// time-shift column takes the signal analysis window's settings as its controls show them
// (the model's own defaults without the window).
void TMain_Application_Window::Bimapfilesanalysisandoutputgeneration1Click() {
    if (Windows)
        Windows->NL_Analysis_Form().read_settings(
            {NL_Fields::Start, NL_Fields::Steps, NL_Fields::Chain, NL_Fields::Peaks, NL_Fields::Time_Shifts});
    run_vurad_global_batch(workbench());
}
