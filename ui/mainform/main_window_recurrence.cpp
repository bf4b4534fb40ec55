// The LA-RA recurrence and symbolic dynamics commands of AcQMap studies (the LA map at
// index 0, the RA map at index 1): the global and regional recurrence diagrams painted
// into the picture windows, the pattern word histograms in the bar plot window, and the
// folder batches that save those pictures. The work is in surface/recurrence.h; the
// handlers ask, call and paint.

#include <QLabel>
#include <cmath>
#include <filesystem>

#include "display/opengl_panel_base.h"
#include "io/case_batch.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/batch_study.h"
#include "surface/recurrence.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/recurrence_picture.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

namespace fs = std::filesystem;

namespace {

const char* const SIZE_CAPTION = "Recurrence diagram size:";
const char* const MEASURE_QUESTION = "Use MPC of phase? (if no, correlation of roving egm will be used)";
const char* const CUTOFF_QUESTION = "Pamietales zrobic 30% cutoff?";
const char* const REGIONAL_QUESTION = "Regional version (only patterns within time&space limit will be included";
const char* const DISTANCE_CAPTION = "Max distance between pattern occurrences [mm]: ";
const char* const INTERVAL_CAPTION = "Max time interval between pattre occurrences [ms]: ";
const char* const DENSITY_CAPTION = "Diagram density";
constexpr double NO_LIMIT = 100000.0;

const char* map_caption(int geometry) { return geometry == 0 ? "LA " : "RA "; }

// The time step of the roving signal of the first point of set 0 of the map; none
// without one, or when it is not a finite step above 0.
std::optional<double> first_point_time_step(const Surface_Class* map) {
    if (!map || map->Data_Point_Set.empty() || map->Data_Point_Set[0].Data_Points.empty()) return std::nullopt;
    const double t = map->Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step;
    if (!std::isfinite(t) || !(t > 0.0)) return std::nullopt;
    return t;
}

}  // namespace

//---- Recurrence diagrams -----------------------------------------------------------------

Surface_Class* TMain_Application_Window::recurrence_map(int geometry) {
    if (geometry < 0 || static_cast<std::size_t>(geometry) >= STUDY->Surfaces.size()) return nullptr;
    Surface_Class& map = STUDY->Surfaces[static_cast<std::size_t>(geometry)];
    if (map.Data_Point_Set.empty() || map.Data_Point_Set[0].Data_Points.empty()) return nullptr;
    return &map;
}

std::string TMain_Application_Window::fill_recurrence_plot_Acutus_study_case(int N, int geometry, int type) {
    if (N > MAX_RECURRENCE_DIAGRAM_SIZE) return RECURRENCE_SIZE_REFUSAL;
    Surface_Class* map = recurrence_map(geometry);
    if (!map) return RECURRENCE_DATA_REFUSAL;
    UI.progress_replace_last("Point 0/" + std::to_string(N) + "...");
    UI.progress_show();
    UI.pump();
    const Recurrence_Status status =
        compute_recurrence_diagram(map->Data_Point_Set[0], {}, N, type, Recurrence_Diagram.Diagram);
    if (status.refused()) {
        UI.progress_hide();
        return status.Refusal;
    }
    show_recurrence_picture(geometry);
    UI.progress_hide();
    return "";
}

void TMain_Application_Window::show_recurrence_picture(int geometry) {
    if (!Windows) return;
    TPaintBoxForm& form = Windows->PaintBoxForm();
    form.show();
    form.Bitmap.fill(Qt::black);
    form.setWindowTitle(map_caption(geometry));
    progress_add(&UI, "Calculating recurrence diagram...");
    paint_recurrence_diagram(form.Bitmap, Recurrence_Diagram.Diagram, OpenGL_Panel_1->Display_Parameters.Palette);
    form.PaintBox1Paint();
}

Recurrence_Status TMain_Application_Window::calculate_regional_recurrence_data(int segment, int N, int geometry,
                                                                               int type) {
    if (N > MAX_RECURRENCE_DIAGRAM_SIZE) return {0, RECURRENCE_SIZE_REFUSAL};
    Surface_Class* map = recurrence_map(geometry);
    if (!map) return {0, RECURRENCE_DATA_REFUSAL};
    UI.progress_replace_last("Seg: " + std::to_string(segment + 1) + "  Point: 0/" + std::to_string(N) + "...");
    UI.progress_show();
    UI.pump();
    return compute_recurrence_diagram(map->Data_Point_Set[0], {segment}, N, type, Recurrence_Diagram.Diagram);
}

std::string TMain_Application_Window::fill_regional_recurrence_plot_Acutus_study_case(int N, int geometry, int type) {
    if (N > MAX_RECURRENCE_DIAGRAM_SIZE) return RECURRENCE_SIZE_REFUSAL;
    Surface_Class* map = recurrence_map(geometry);
    if (!map) return RECURRENCE_DATA_REFUSAL;
    Recurrence_Diagram.allocate_diagram(N);
    if (!Windows) return "";
    TPaintBox_Six_Form& form = Windows->PaintBox_Six_Form();
    const std::string& file = STUDY->Study_File_Name;
    std::string name = file.substr(file.find_last_of("\\/") + 1);
    if (const std::size_t at = name.find(".zentrel"); at != std::string::npos) name.erase(at, 8);
    form.Filename_Label->setText(QString::fromStdString(
        name + (type == RECURRENCE_MPC ? "  (MPC of phase used)" : "  (DD Correlation used)")));
    form.Labels[4]->setText("");
    form.Labels[5]->setText("");
    const std::vector<std::string>& regions = recurrence_region_names(geometry);
    const Surface_Class* current = current_map();
    for (std::size_t p = 0; p < regions.size(); ++p) {
        const std::optional<int> id = region_segment_id(Segments_List, regions[p]);
        Recurrence_Status status;
        if (id) status = calculate_regional_recurrence_data(*id, N, geometry, type);
        else Recurrence_Diagram.allocate_diagram(N);
        if (status.refused()) {
            UI.progress_hide();
            return status.Refusal;
        }
        form.show();
        form.setWindowTitle(map_caption(geometry));
        if (status.Points_Used > 0)
            paint_recurrence_diagram(form.Bitmaps[p], Recurrence_Diagram.Diagram,
                                     OpenGL_Panel_1->Display_Parameters.Palette);
        else if (N > 0)
            fill_recurrence_grey(form.Bitmaps[p]);
        int counted = 0;
        if (id && current)
            counted = map->get_number_of_data_points_in_segment(0, *id, current->Values_List.Current_Value_Name,
                                                                current->Values_List.Values_Table);
        form.Labels[p]->setText(QString::fromStdString((geometry == 0 ? "LA: " : "RA: ") + regions[p] + " (DPs# " +
                                                       std::to_string(counted) + ")"));
    }
    if (geometry == 1) {
        fill_recurrence_grey(form.Bitmaps[4]);
        fill_recurrence_grey(form.Bitmaps[5]);
    }
    form.FormPaint();
    UI.progress_hide();
    return "";
}

// The size dialog and the measure question of the two interactive diagrams; the size when
// the dialog ended with OK. Show_Messages_Flag is set either way.
std::optional<std::pair<int, int>> TMain_Application_Window::ask_recurrence_size_and_measure() {
    const int type =
        UI.question(MEASURE_QUESTION, User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes
            ? RECURRENCE_MPC
            : RECURRENCE_CORRELATION;
    const User_Interaction::Text_Answer size = UI.ask_text(SIZE_CAPTION, "100");
    Show_Messages_Flag = true;
    if (size.result != Modal_Result::OK) return std::nullopt;
    return std::pair{to_int_or_throw(size.text, SIZE_CAPTION), type};
}

// Shows the result window of the LA map modally, then that of the RA map; a refusal ends
// the command with its message.
void TMain_Application_Window::show_LA_then_RA(const std::function<std::string(int)>& fill, QDialog& form) {
    for (int geometry : {0, 1}) {
        if (std::string refusal = fill(geometry); !refusal.empty()) {
            UI.message(refusal);
            return;
        }
        form.hide();
        Modal.run(form);
        form.hide();
    }
}

void TMain_Application_Window::N6Showrecurrencediagramofglobalpattern1Click() {
    const std::optional<std::pair<int, int>> asked = ask_recurrence_size_and_measure();
    if (!asked || !Windows) return;
    const int N = asked->first, type = asked->second;
    TPaintBoxForm& form = Windows->PaintBoxForm();
    if (const Surface_Class* la = recurrence_map(0))
        form.XY_Range = recurrence_series_length(la->Data_Point_Set[0], RECURRENCE_MPC);
    show_LA_then_RA([&](int g) { return fill_recurrence_plot_Acutus_study_case(N, g, type); }, form);
}

void TMain_Application_Window::N7ShowREGIONALrecurrencediagrams1Click() {
    const std::optional<std::pair<int, int>> asked = ask_recurrence_size_and_measure();
    if (!asked || !Windows) return;
    const int N = asked->first, type = asked->second;
    show_LA_then_RA([&](int g) { return fill_regional_recurrence_plot_Acutus_study_case(N, g, type); },
                    Windows->PaintBox_Six_Form());
}

void TMain_Application_Window::N8ShowLRAvsnoLRAregionrecurrence1Click() {}

//---- Symbolic dynamics -------------------------------------------------------------------

std::string TMain_Application_Window::fill_symbolic_dynamics_plot(int word_length, double max_distance_mm,
                                                                  double max_interval_samples, int geometry,
                                                                  std::optional<int> segment) {
    if (geometry < 0 || static_cast<std::size_t>(geometry) >= STUDY->Surfaces.size()) return "";
    Surface_Class& map = STUDY->Surfaces[static_cast<std::size_t>(geometry)];
    if (std::string refusal =
            count_pattern_words(map, word_length, max_distance_mm, max_interval_samples, segment, Symbolic_Dynamics);
        !refusal.empty())
        return refusal;
    const double step = first_point_time_step(recurrence_map(0)).value_or(0.0);
    const std::string title =
        pattern_words_title(map, geometry, max_distance_mm, max_interval_samples, step, Symbolic_Dynamics);
    if (!Windows) return "";
    TBarPlot_Form& form = Windows->BarPlot_Form();
    form.Chart1->set_title(QString::fromStdString(title));
    form.Chart1->clear(form.Series1);
    for (std::size_t w = 0; w < Symbolic_Dynamics.Words.size(); ++w)
        form.Chart1->add_xy(form.Series1, static_cast<double>(w), Symbolic_Dynamics.Words[w].Count,
                            QString::fromStdString(Symbolic_Dynamics.Words[w].get_word()), QColor(Qt::red));
    UI.progress_hide();
    if (Show_Messages_Flag) Modal.run(form);
    return "";
}

std::string TMain_Application_Window::fill_symbolic_dynamics_plot_range_limited_Acutus_study_case(
    int word_length, double max_distance_mm, double max_interval_samples, int geometry) {
    return fill_symbolic_dynamics_plot(word_length, max_distance_mm, max_interval_samples, geometry, std::nullopt);
}

std::string TMain_Application_Window::fill_symbolic_dynamics_plot_range_limited_Acutus_study_case_regional(
    int word_length, double max_distance_mm, double max_interval_samples, int geometry, int segment) {
    return fill_symbolic_dynamics_plot(word_length, max_distance_mm, max_interval_samples, geometry, segment);
}

// Needs the current map's first point of set 0 with a time step above 0 (the interval in
// ms becomes samples).
void TMain_Application_Window::N5ShowSymbolicDynamicpatternplot1Click() {
    if (UI.question(CUTOFF_QUESTION, User_Interaction::Buttons::Yes_No) != User_Interaction::Answer::Yes) return;
    const std::optional<double> step = first_point_time_step(current_map());
    if (!step) return;
    const char* const length_caption = "Number of patterns forming one 'word': ";
    const User_Interaction::Text_Answer length = UI.ask_text(length_caption, "3");
    const int L = to_int_or_throw(length.text, length_caption);
    Modal_Result deciding = length.result;
    double D = NO_LIMIT, I = NO_LIMIT;
    if (UI.question(REGIONAL_QUESTION, User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes) {
        D = to_double_or_throw(UI.ask_text(DISTANCE_CAPTION, "15").text, DISTANCE_CAPTION);
        const User_Interaction::Text_Answer interval = UI.ask_text(INTERVAL_CAPTION, "200");
        I = to_double_or_throw(interval.text, INTERVAL_CAPTION) / *step;
        deciding = interval.result;
    }
    Show_Messages_Flag = true;
    if (deciding != Modal_Result::OK) return;
    for (int geometry : {0, 1})
        if (std::string refusal = fill_symbolic_dynamics_plot_range_limited_Acutus_study_case(L, D, I, geometry);
            !refusal.empty()) {
            UI.message(refusal);
            return;
        }
}

void TMain_Application_Window::fill_AFCL_vs_Patterns_plot_Acutus_study_case(double) {}

void TMain_Application_Window::N4ShowAFCLvspatternplot1Click() {
    const char* const caption = "Window size (centered) [ms]: ";
    if (UI.question(CUTOFF_QUESTION, User_Interaction::Buttons::Yes_No) != User_Interaction::Answer::Yes) return;
    const User_Interaction::Text_Answer window = UI.ask_text(caption, "1000");
    if (window.result != Modal_Result::OK) return;
    fill_AFCL_vs_Patterns_plot_Acutus_study_case(to_double_or_throw(window.text, caption));
    UI.progress_hide();
    if (Windows) Modal.run(Windows->TwoPlot_Form());
}

//---- Folder batches of pictures ----------------------------------------------------------

namespace {

// The picture of a case: beside the case's file, named entry + suffix.
std::string picture_path(const fs::path& path, const std::string& prefix, const std::string& suffix) {
    return (path.parent_path() / (prefix + path.filename().string() + suffix)).string();
}

// The list entry's part after its last backslash, then " LA" or " RA".
QString top_label(const fs::path& path, int geometry) {
    const std::string entry = path.filename().string();
    return QString::fromStdString(entry.substr(entry.find_last_of('\\') + 1) + (geometry == 0 ? " LA" : " RA"));
}

}  // namespace

// The "Diagram density" asked by both diagram batches (OK and Cancel both go on); none,
// after the refusal, above 1000.
std::optional<int> TMain_Application_Window::ask_diagram_density() {
    const int N = trunc_to_int32(to_double_or_throw(UI.ask_text(DENSITY_CAPTION, "100").text, DENSITY_CAPTION));
    if (N > MAX_RECURRENCE_DIAGRAM_SIZE) {
        UI.message(RECURRENCE_SIZE_REFUSAL);
        return std::nullopt;
    }
    return N;
}

// A batch step around work(path): the case loaded, the study checked for two maps.
Case_Step TMain_Application_Window::two_map_picture_step(const std::function<std::string(const fs::path&)>& work) {
    return [this, work](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(path, case_ui); !skip.empty()) return skip;
        Batch_Study_Needs needs;
        needs.Min_Maps = 2;
        if (std::string problem = batch_study_problem(*STUDY, needs); !problem.empty()) return problem;
        return work(path);
    };
}

void TMain_Application_Window::Createrecurrencediagrampics1Click() {
    const std::optional<int> N = ask_diagram_density();
    if (!N || !Windows) return;
    TPaintBoxForm& form = Windows->PaintBoxForm();
    run_workspace_folder_batch(DRAVO_STUDIES_CAPTION, two_map_picture_step([this, &form, N](const fs::path& path) {
        for (int g : {0, 1}) {
            if (std::string refusal = fill_recurrence_plot_Acutus_study_case(*N, g, RECURRENCE_MPC); !refusal.empty())
                return refusal;
            form.Top_Label->setText(top_label(path, g));
            form.show();
            form.save_window_to_jpg(picture_path(path, "", g == 0 ? " LA RECURRENCE DIAGRAM.jpg" : " RA RECURRENCE DIAGRAM.jpg"));
        }
        form.hide();
        return std::string();
    }));
}

void TMain_Application_Window::CreateREGIONALrecurrencediagrampics1Click() {
    const std::optional<int> N = ask_diagram_density();
    if (!N || !Windows) return;
    const int type = UI.question(MEASURE_QUESTION, User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes
                         ? RECURRENCE_MPC
                         : RECURRENCE_CORRELATION;
    TPaintBox_Six_Form& form = Windows->PaintBox_Six_Form();
    run_workspace_folder_batch(DRAVO_STUDIES_CAPTION, two_map_picture_step([this, &form, N, type](const fs::path& path) {
        for (int g : {0, 1}) {
            if (std::string refusal = fill_regional_recurrence_plot_Acutus_study_case(*N, g, type); !refusal.empty())
                return refusal;
            form.show();
            form.save_window_to_jpg(picture_path(
                path, "", g == 0 ? " REGIONAL LA RECURRENCE DIAGRAM.jpg" : " REGIONAL RA RECURRENCE DIAGRAM.jpg"));
        }
        form.hide();
        return std::string();
    }));
}

void TMain_Application_Window::Createsymbolicdynamicspics1Click() {
    UI.message("At the moment, wihtout thresholding/outliers removal");
    double D = NO_LIMIT, interval_ms = NO_LIMIT;
    const bool regional =
        UI.question(REGIONAL_QUESTION, User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes;
    if (regional) {
        D = to_double_or_throw(UI.ask_text(DISTANCE_CAPTION, "20").text, DISTANCE_CAPTION);
        interval_ms = to_double_or_throw(UI.ask_text(INTERVAL_CAPTION, "200").text, INTERVAL_CAPTION);
    }
    Show_Messages_Flag = true;
    if (!Windows) return;
    TBarPlot_Form& form = Windows->BarPlot_Form();
    run_workspace_folder_batch(
        DRAVO_STUDIES_CAPTION, two_map_picture_step([this, &form, regional, D, interval_ms](const fs::path& path) {
            const std::optional<double> step = first_point_time_step(current_map());
            if (regional && !step) return std::string("first point without a time step above 0");
            const double I = regional ? interval_ms / *step : NO_LIMIT;
            for (int L : {2, 3})
                for (int g : {0, 1}) {
                    fill_symbolic_dynamics_plot_range_limited_Acutus_study_case(L, D, I, g);
                    form.Top_Label->setText(top_label(path, g));
                    form.show();
                    form.save_window_to_jpg(picture_path(path, "Word_L= " + std::to_string(L) + " ",
                                                         g == 0 ? " LA SYMBOLIC DYNAMIC WORDS.jpg"
                                                                : " RA SYMBOLIC DYNAMIC WORDS.jpg"));
                }
            form.hide();
            return std::string();
        }));
}
// ---- end of recurrence diagrams and symbolic dynamics ----
