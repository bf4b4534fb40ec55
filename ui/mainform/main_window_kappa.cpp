// The handlers of the kappa overlap batches and of the pattern map files. For every
// VuRad workspace of a folder the thresholded static pattern maps ("AcQmap LIA", "AcQmap
// LRA", "AcQmap Focal") of LA (map 0) and RA (map 1) are compared: a shorter part of the
// recording against [0, 30] s, or the S1 recording against its S2 partner
// (workflows/kappa_batches.h). The pattern map files carry those maps to other
// geometries with the same nodes.

#include <optional>
#include <string>

#include "display/opengl_panel_base.h"
#include "io/patterns_file.h"
#include "surface/kappa_rows.h"
#include "ui/mainform/dialog_reads.h"
#include "ui/mainform/main_window.h"
#include "workflows/batch_captions.h"
#include "workflows/kappa_batches.h"

//---- Kappa over recording windows and between S1 and S2 ------------------------------

void TMain_Application_Window::Kappaanalysis1Click() {
    run_kappa_windows_batch(workbench(), {ask_real_whatever_button(UI, CUTOFF_DROP_CAPTION, CUTOFF_DROP_DEFAULT), false});
}

void TMain_Application_Window::Kappaoverlapanalysisevery1s1Click() {
    run_kappa_windows_batch(workbench(), {ask_real_whatever_button(UI, CUTOFF_DROP_CAPTION, CUTOFF_DROP_DEFAULT), true});
}

void TMain_Application_Window::KappaoverlapanalysisS1vsS21Click() {
    run_s1s2_kappa_batch(workbench(), ask_real_whatever_button(UI, CUTOFF_DROP_CAPTION, CUTOFF_DROP_DEFAULT));
}

double TMain_Application_Window::get_S1S2_kappa_overlap(int geometry, const std::string& kind, double percentage,
                                                        double& low, double& high, User_Interaction* ui) {
    return s1s2_study_kappa(*STUDY, Second_Study, geometry, kind, percentage, low, high, ui);
}

//---- Pattern map files ------------------------------------------------------------------

void TMain_Application_Window::ProcessallBiMapfilesandexportLIALRAF5mmmaps1Click() {
    run_pattern_maps_export_batch(
        workbench(),
        ask_real_whatever_button(UI, "Relative percentage drop defining cutoff threhsold? (Focal excluded)", "30"));
}

void TMain_Application_Window::Importpatternsfile1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    OpenDialog.Title = "Import .patterns file";
    OpenDialog.Filter_Index = 0;
    const std::optional<std::string> file = UI.open_file(OpenDialog.request());
    if (!file) return;
    OpenDialog.remember(*file);
    if (std::string problem = import_patterns_file(*map, *file); !problem.empty()) UI.message(problem);
    else update_controls_state();  // the kinds may be new
    OpenGL_Panel_1->prepare_colors_for_display();
    repaint_3D_panels();
}
