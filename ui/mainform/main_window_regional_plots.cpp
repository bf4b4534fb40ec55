// The handlers of the LA-RA regional plots of an AcQMap study of two maps (map 0 the LA,
// map 1 the RA) in the two-chart window, and of the two folder batches that save them as
// JPEG pictures (workflows/regional_plot_pictures.h).

#include <cmath>
#include <optional>

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "ui/mainform/main_window.h"
#include "workflows/batch_captions.h"
#include "workflows/regional_plot_pictures.h"
#include "workflows/window_refresh.h"

namespace {

const char* const WINDOW_CAPTION = "Window size for AFCL calculation (centered) [ms]: ";
const char* const WINDOW_DEFAULT = "1000";
const char* const CUTOFF_REMINDER = "Pamietales zrobic 30% cutoff?";

// The reminder of the cutoff, then the window length: nullopt unless Yes and OK. A text
// that is no number throws the conversion error; a length not finite and > 0 is refused.
std::optional<double> ask_regional_window(TMain_Application_Window& w, User_Interaction& ui) {
    if (ui.question(CUTOFF_REMINDER, User_Interaction::Buttons::Yes_No) != User_Interaction::Answer::Yes)
        return std::nullopt;
    const std::optional<double> window_ms = w.ask_number(WINDOW_CAPTION, WINDOW_DEFAULT);
    if (window_ms && (!std::isfinite(*window_ms) || !(*window_ms > 0.0))) {
        ui.message("Window size must be positive.");
        return std::nullopt;
    }
    return window_ms;
}

// The relative drop of the batches' cutoffs, read whichever button closes its dialog.
double ask_cutoff_drop(User_Interaction& ui) {
    return to_double_or_throw(ui.ask_text(CUTOFF_DROP_CAPTION, CUTOFF_DROP_DEFAULT).text, CUTOFF_DROP_CAPTION);
}

}  // namespace

void TMain_Application_Window::CalculateregionalglobalAFCLfor2geosAcQMapanalysis1Click() {
    const std::optional<double> window_ms = ask_regional_window(*this, UI);
    if (!window_ms) return;
    const Workbench bench = workbench();
    const Made_Picture<Regional_Plot_Picture> plot =
        fill_regional_AFCL_plot_LARA_Acutus_study_case(bench, *window_ms, UI);
    if (plot.Picture) bench.Refresh.show_picture(*plot.Picture, true);
}

// One plot per kind, then the last one once more.
void TMain_Application_Window::ShowregionalglobalPATTERNSfor2geosAcQMapanalysis1Click() {
    const std::optional<double> window_ms = ask_regional_window(*this, UI);
    if (!window_ms) return;
    const Workbench bench = workbench();
    const std::vector<Regional_Plot_Picture> plots =
        fill_regional_patterns_plot_LARA_Acutus_study_case(bench, *window_ms);
    for (const Regional_Plot_Picture& plot : plots) bench.Refresh.show_picture(plot, true);
    if (plots.empty()) return;
    UI.progress_hide();
    bench.Refresh.show_picture(plots.back(), true);
}

void TMain_Application_Window::Computeregionalpicsanddroptobmps1Click() {
    run_regional_afcl_pictures_batch(workbench(), ask_cutoff_drop(UI));
}

void TMain_Application_Window::Createregionalpicsofregionalpatternoccurrenceanddropto1Click() {
    run_regional_pattern_pictures_batch(workbench(), ask_cutoff_drop(UI));
}
