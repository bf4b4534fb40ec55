// The AcQMap pattern commands: the static pattern maps rebuilt, the pattern cutoffs (per
// kind, all kinds, a time segment, thresholds from the static maps), the occurrence
// reports, the LIA %time histogram over growing cutoffs and its folder batch, and the cut
// of the recordings to a shorter length. The work is in surface/pattern_cutoff.h and
// surface/pattern_reports.h; the handlers ask, call, refresh and report.

#include <cmath>
#include <filesystem>

#include "display/opengl_panel_base.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/batch_study.h"
#include "surface/pattern_cutoff.h"
#include "surface/pattern_reports.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/rich_edit_form.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/mainform/main_window.h"
#include "workflows/folder_batch.h"
#include "workflows/study_steps.h"
#include "ui/mainform/program_windows.h"

namespace fs = std::filesystem;

namespace {

const char* const ALL_KINDS_DONE = "LIA+LRA+Focal thresholding done.";
constexpr double LCC_DROP_PERCENT = 30.0;
constexpr double MASS_LINKING_RADIUS_MM = 0.1;

std::string map_line(const char* text, std::size_t map) { return text + std::to_string(map); }

//---- Static pattern maps -----------------------------------------------------------------

// The three static pattern maps of every map rebuilt over the whole recording, then
// the refresh and (while messages are on) the closing message, which goes to ui.
// window_ui is the window's own (its progress lines).
void reconstruct_pattern_static_maps(TMain_Application_Window& w, User_Interaction& window_ui, User_Interaction& ui) {
    for (std::size_t i = 0; i < w.STUDY->Surfaces.size(); ++i) {
        progress_add(&window_ui, map_line("Calculating patterns on geo: ", i));
        for (const std::string& kind : PATTERN_KINDS)
            w.STUDY->Surfaces[i].reconstruct_static_acqmap_from_dynamic_vec(kind, false, 0, 0, &ui);
    }
    w.update_controls_state();
    w.repaint_3D_panels();
    window_ui.progress_hide();
    if (w.Show_Messages_Flag) ui.message("Patterns reconstruction done. Maps added to the values list.");
}

}  // namespace

void TMain_Application_Window::Reconstructpatterncountstaticmaps1Click() {
    reconstruct_pattern_static_maps(*this, UI, UI);
}

//---- Pattern cutoffs ---------------------------------------------------------------------

namespace {

// The per-kind cutoff command of "LIA", "LRA" or "Focal".
// Without OK or a current map no cutoff runs and the closing number is "not computed".
void cut_pattern_kind(TMain_Application_Window& w, User_Interaction& ui, const std::string& kind) {
    const std::optional<double> drop =
        w.ask_number("Relative percentage drop defining " + kind + " cutoff threhsold?", CUTOFF_DROP_DEFAULT);
    std::string result = "not computed";
    if (Surface_Class* map = w.current_map(); drop && map)
        result = std::to_string(pattern_cutoff_procedure(*map, kind, *drop, {}, {}, &ui));
    w.OpenGL_Panel_1->prepare_colors_for_display();
    w.repaint_3D_panels();
    ui.message(kind + " cutoff value: " + result);
}

// ask_number while messages are on; else the default text, unasked.
std::optional<double> ask_number_unless_quiet(TMain_Application_Window& w, const std::string& caption,
                                              const std::string& default_text) {
    if (w.Show_Messages_Flag) return w.ask_number(caption, default_text);
    return to_double_or_throw(default_text, caption);
}

// Colours, progress window hidden, 3D repaint, then the closing message.
void end_pattern_cutoffs(TMain_Application_Window& w, User_Interaction& ui, const std::string& closing) {
    w.OpenGL_Panel_1->prepare_colors_for_display();
    ui.progress_hide();
    w.repaint_3D_panels();
    ui.message(closing);
}

}  // namespace

void TMain_Application_Window::PerformLIApatterncutoffbasedontime1Click() { cut_pattern_kind(*this, UI, "LIA"); }
void TMain_Application_Window::PerformLRApatterncutoffbasedontime1Click() { cut_pattern_kind(*this, UI, "LRA"); }
void TMain_Application_Window::PerformFocalpatterncutoffbasedontime1Click() { cut_pattern_kind(*this, UI, "Focal"); }

void TMain_Application_Window::PerformALLpatternscutoff1Click() {
    if (const std::optional<double> drop = ask_number_unless_quiet(*this, CUTOFF_DROP_CAPTION, CUTOFF_DROP_DEFAULT))
        all_maps_all_kinds_cutoff(STUDY->Surfaces, *drop, {}, &UI);
    end_pattern_cutoffs(*this, UI, ALL_KINDS_DONE);
}

namespace {

// The answers of the time segment cutoff: the drop and the segment (in samples of the
// current point's time step), cut only when the last dialog was OK.
struct Segment_Cutoff {
    double Drop = 0.0;
    Sample_Window Window;
    bool Cut = false;
};

// Needs a current map, set and point with a finite time step above 0 (nothing is asked
// otherwise: nullopt); the three texts are read whatever closed their dialogs.
std::optional<Segment_Cutoff> ask_segment_cutoff(TMain_Application_Window& w, User_Interaction& ui) {
    Surface_Class* map = w.current_map();
    if (!map || !map->data_points_set_ptr_in_range() || !map->data_point_ptr_in_range()) return std::nullopt;
    const double period = map->Data_Point_Set[static_cast<std::size_t>(map->Current_Data_Points_Set_Ptr)]
                              .Data_Points[static_cast<std::size_t>(map->Current_Data_Point_Ptr)]
                              .Roving_Signal.Time_Step;
    if (!std::isfinite(period) || !(period > 0.0)) return std::nullopt;
    const char* const start_caption = "Segment start time [ms]:";
    const char* const stop_caption = "Segment stop time [ms]:";
    const User_Interaction::Text_Answer drop = ui.ask_text(CUTOFF_DROP_CAPTION, CUTOFF_DROP_DEFAULT);
    Segment_Cutoff cutoff{to_double_or_throw(drop.text, CUTOFF_DROP_CAPTION), {}, false};
    const User_Interaction::Text_Answer start = ui.ask_text(start_caption, "0");
    const double t0 = to_double_or_throw(start.text, start_caption);
    const User_Interaction::Text_Answer stop = ui.ask_text(stop_caption, "10000");
    const double t1 = to_double_or_throw(stop.text, stop_caption);
    cutoff.Cut = stop.result == Modal_Result::OK;
    if (cutoff.Cut) cutoff.Window = Sample_Window::samples(trunc_to_int32(t0 / period), trunc_to_int32(t1 / period));
    return cutoff;
}

}  // namespace

// Only the last OK cuts; the closing follows whatever closed the dialogs.
void TMain_Application_Window::PerformALLpatternscutoffspecifictimesegment1Click() {
    const std::optional<Segment_Cutoff> cutoff = ask_segment_cutoff(*this, UI);
    if (!cutoff) return;
    if (cutoff->Cut) all_maps_all_kinds_cutoff(STUDY->Surfaces, cutoff->Drop, cutoff->Window, &UI);
    end_pattern_cutoffs(*this, UI, ALL_KINDS_DONE);
}

void TMain_Application_Window::PerformALLpatternscutoffallrecordingthresholdbased1Click() {
    double lia_cutoff = 0.0;
    if (const std::optional<double> top = ask_number_unless_quiet(*this, "Top X percent to cut?", "20")) {
        const Surface_Class* current = current_map();
        const int set = current ? current->Current_Data_Points_Set_Ptr : 0;
        for (std::size_t i = 0; i < STUDY->Surfaces.size(); ++i) {
            progress_add(&UI, map_line("Performing cutoff on geo: ", i));
            lia_cutoff = static_threshold_cutoff(STUDY->Surfaces[i], *top / 100.0, set, &UI)[0];
        }
    }
    end_pattern_cutoffs(*this, UI,
                        "LIA+LRA+Focal static thresholding done. LIA threshold: " + format_double(lia_cutoff));
}

// The LIA cutoff of the whole recording as a window [0, n], n the recording length; the
// value is shown before the occurrences are marked, and nothing is repainted. Needs a
// current map with nodes.
void TMain_Application_Window::LCC1Click() {
    Surface_Class* map = current_map();
    if (!map || map->Surface_Node_Set.empty()) return;
    const long n = static_cast<long>(map->Surface_Node_Set[0].Focal_Flags.size());
    pattern_cutoff_procedure(*map, "LIA", LCC_DROP_PERCENT, Sample_Window::samples(0, n), {}, &UI,
                             [this](int cutoff) { UI.message("Cutoff val=" + format_double(cutoff)); });
}

//---- Occurrence reports ------------------------------------------------------------------

namespace {

// The notification window with that caption and those lines, shown modally.
void show_notification_lines(TMain_Application_Window& w, Modal_Runner& modal, const std::string& caption,
                             const std::vector<std::string>& lines) {
    if (!w.Windows) return;
    TRich_Edit_Form& report = w.Windows->Forms().Rich_Edit_Form();
    report.setWindowTitle(QString::fromStdString(caption));
    report.clear_text();
    for (const std::string& line : lines) report.add_text(line);
    modal.run(report);
}

}  // namespace

// Needs a current map whose current set has a first point with a finite time step above 0.
void TMain_Application_Window::Showoccurrenceslist1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    const std::optional<double> period = occurrence_list_period(*map);
    if (!period) return;
    show_notification_lines(*this, Modal, "Patterns occurrences", occurrence_list_lines(*map, *period));
}

void TMain_Application_Window::Shownumberandingivensegment1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    show_notification_lines(*this, Modal, "Patterns occurrences in current segment",
                            segment_occurrence_lines(*map, get_current_segment_id(), &UI));
}

namespace {

// The LIA %time histogram of the current map into the histogram window (shown while
// messages are on); ui gets the messages and the questions of the run. Nothing without a
// current map.
void show_time_histogram(TMain_Application_Window& w, User_Interaction& window_ui, Modal_Runner& modal,
                         User_Interaction& ui) {
    Surface_Class* map = w.current_map();
    if (!map || !w.Windows) return;
    THistogram_Form& form = w.Windows->Histogram_Form();
    form.Chart1->clear(form.Series1);
    w.Cutoff_Time_Histogram_Values.clear();
    progress_add(&window_ui, "Performing cutoff on geo: " + std::to_string(w.STUDY->Current_Surface));
    w.Cutoff_Time_Histogram_Values = lia_cutoff_time_histogram(*map, &ui);
    reconstruct_pattern_static_maps(w, window_ui, ui);
    window_ui.progress_hide();
    const std::string& study_file = w.STUDY->Study_File_Name;
    // The file name after the last folder separator (a backslash or '/').
    form.Chart1->set_title(QString::fromStdString(study_file.substr(study_file.find_last_of("\\/") + 1)));
    for (std::size_t j = 0; j < w.Cutoff_Time_Histogram_Values.size(); ++j)
        form.Chart1->add_xy(form.Series1, static_cast<double>(j), w.Cutoff_Time_Histogram_Values[j]);
    if (w.Show_Messages_Flag) modal.run(form);
    w.repaint_3D_panels();
}

// One earlier-product study of the histogram batch loaded and its histogram shown.
std::string time_histogram_case(TMain_Application_Window& w, User_Interaction& window_ui, Modal_Runner& modal,
                                const fs::path& path, User_Interaction& case_ui) {
    if (!starts_with_earlier_product_signature(path.string())) return CASE_SKIPPED;
    const int result = w.STUDY->load_dravo_study(path.string(), case_ui);
    if (result <= 0) return TMain_Application_Window::study_load_failure_text(result, true);
    w.Batch_Open_Case = path.string();
    // The earlier product's files carry no study name: the histogram's title names the
    // file loaded, not the one before it.
    w.STUDY->Study_File_Name = path.string();
    progress_add(&window_ui, "Initialization...");
    ::post_study_load_processing(w.workbench());
    ::post_load_initialization(w.workbench(), static_cast<int>(w.STUDY->Surfaces.size()) - 1);
    for (Surface_Class& map : w.STUDY->Surfaces) {
        map.Data_Points_Filling_Threshold_mm = MASS_LINKING_RADIUS_MM;
        map.Current_Data_Points_Set_Ptr = 0;
        map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    }
    w.update_controls_state();
    Batch_Study_Needs needs;
    needs.First_Point_Signal = true;
    if (std::string problem = batch_study_problem(*w.STUDY, needs); !problem.empty()) return problem;
    if (w.Windows) w.Windows->Histogram_Form().setWindowTitle(QString::fromStdString(path.filename().string()));
    show_time_histogram(w, window_ui, modal, case_ui);
    return std::string();
}

}  // namespace

void TMain_Application_Window::Showtimehistogramforvariouscutoffs1Click() { show_time_histogram(*this, UI, Modal, UI); }

// The histogram of every earlier-product study of a folder. Unlike the other batches it
// keeps Show_Messages_Flag as it is: while set, each study's histogram is shown modally
// before the next study loads (the window is the whole output; no file is written).
// Files without the earlier product's signature are skipped; one that fails to load is
// a failed case.
void TMain_Application_Window::MASScreatepicsforLIAcutoffshistograms1Click() {
    Folder_Batch batch;
    batch.Caption = ZENTREL_STUDIES_CAPTION;
    batch.Not_Run = Not_Run_Message::Done_When_No_Folder;
    batch.Keep_Messages = true;
    ::run_workspace_folder_batch(workbench(), batch, [this](const fs::path& path, std::size_t, User_Interaction& case_ui) {
        return time_histogram_case(*this, UI, Modal, path, case_ui);
    });
}

//---- Recording cut -----------------------------------------------------------------------

void TMain_Application_Window::Cutelectrogramsdurationtospecificlength1Click() {
    const std::optional<double> seconds = ask_number("How much to cut? [s]", "10");
    if (!seconds) return;
    cut_recordings_end(*STUDY, *seconds);
    UI.message("Shortening egms done.");
}
