// The LA-RA recurrence and symbolic dynamics commands of AcQMap studies (the LA map at
// index 0, the RA map at index 1): the global and regional recurrence diagrams shown in
// the picture windows, the pattern word histograms in the bar plot window, and the
// folder batches that write those pictures. The pictures are made in
// workflows/recurrence_pictures.h; the handlers ask, and show what comes back.

#include <filesystem>

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/recurrence.h"
#include "surface/study.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"
#include "workflows/recurrence_pictures.h"
#include "workflows/window_refresh.h"

namespace {

const char* const SIZE_CAPTION = "Recurrence diagram size:";
const char* const MEASURE_QUESTION = "Use MPC of phase? (if no, correlation of roving egm will be used)";
const char* const CUTOFF_QUESTION = "Pamietales zrobic 30% cutoff?";
const char* const REGIONAL_QUESTION = "Regional version (only patterns within time&space limit will be included";
const char* const DISTANCE_CAPTION = "Max distance between pattern occurrences [mm]: ";
const char* const INTERVAL_CAPTION = "Max time interval between pattre occurrences [ms]: ";
const char* const DENSITY_CAPTION = "Diagram density";
constexpr double NO_LIMIT = 100000.0;

// The pattern words of the request shown in the bar plot window, modally while messages
// are on.
std::string show_pattern_words(TMain_Application_Window& window, const Pattern_Words_Request& request) {
    const Workbench bench = window.workbench();
    const Made_Picture<Bar_Plot_Picture> made = pattern_words_picture(bench, request);
    if (made.Picture) bench.Refresh.show_picture(*made.Picture, window.Show_Messages_Flag);
    return made.Refusal;
}

}  // namespace

//---- Recurrence diagrams -----------------------------------------------------------------

std::string TMain_Application_Window::fill_recurrence_plot_Acutus_study_case(int N, int geometry, int type) {
    const Workbench bench = workbench();
    const Made_Picture<Diagram_Picture> made = recurrence_picture(bench, N, geometry, type);
    if (made.Picture) bench.Refresh.show_picture(*made.Picture, false);
    return made.Refusal;
}

Recurrence_Status TMain_Application_Window::calculate_regional_recurrence_data(int segment, int N, int geometry,
                                                                               int type) {
    return regional_recurrence_data(workbench(), segment, N, geometry, type);
}

std::string TMain_Application_Window::fill_regional_recurrence_plot_Acutus_study_case(int N, int geometry, int type) {
    const Workbench bench = workbench();
    const Made_Picture<Regional_Diagrams_Picture> made = regional_recurrence_picture(bench, N, geometry, type);
    if (made.Picture) bench.Refresh.show_picture(*made.Picture, false);
    return made.Refusal;
}

namespace {

// The size dialog and the measure question of the two interactive diagrams; the size when
// the dialog ended with OK. Show_Messages_Flag is set either way.
std::optional<std::pair<int, int>> ask_recurrence_size_and_measure(TMain_Application_Window& w, User_Interaction& ui) {
    const int type =
        ui.question(MEASURE_QUESTION, User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes
            ? RECURRENCE_MPC
            : RECURRENCE_CORRELATION;
    const User_Interaction::Text_Answer size = ui.ask_text(SIZE_CAPTION, "100");
    w.Show_Messages_Flag = true;
    if (size.result != Modal_Result::OK) return std::nullopt;
    return std::pair{to_int_or_throw(size.text, SIZE_CAPTION), type};
}

// show(geometry) shows the picture of the LA map modally, then that of the RA map; a
// refusal it returns ends the command with its message.
void show_LA_then_RA(User_Interaction& ui, const std::function<std::string(int)>& show) {
    for (int geometry : {0, 1})
        if (std::string refusal = show(geometry); !refusal.empty()) {
            ui.message(refusal);
            return;
        }
}

}  // namespace

// The read-out scale is the length of set 0's phases of the LA map, whatever the measure.
void TMain_Application_Window::N6Showrecurrencediagramofglobalpattern1Click() {
    const std::optional<std::pair<int, int>> asked = ask_recurrence_size_and_measure(*this, UI);
    if (!asked) return;
    const Workbench bench = workbench();
    const Surface_Class* la = recurrence_map(*STUDY, 0);
    const std::optional<double> range =
        la ? std::optional<double>(recurrence_series_length(la->Data_Point_Set[0], RECURRENCE_MPC)) : std::nullopt;
    show_LA_then_RA(UI, [&](int g) {
        Made_Picture<Diagram_Picture> made = recurrence_picture(bench, asked->first, g, asked->second);
        if (made.Picture) made.Picture->Read_Out_Range = range;
        if (made.Picture) bench.Refresh.show_picture(*made.Picture, true);
        return made.Refusal;
    });
}

void TMain_Application_Window::N7ShowREGIONALrecurrencediagrams1Click() {
    const std::optional<std::pair<int, int>> asked = ask_recurrence_size_and_measure(*this, UI);
    if (!asked) return;
    const Workbench bench = workbench();
    show_LA_then_RA(UI, [&](int g) {
        const Made_Picture<Regional_Diagrams_Picture> made =
            regional_recurrence_picture(bench, asked->first, g, asked->second);
        if (made.Picture) bench.Refresh.show_picture(*made.Picture, true);
        return made.Refusal;
    });
}

void TMain_Application_Window::N8ShowLRAvsnoLRAregionrecurrence1Click() {}

//---- Symbolic dynamics -------------------------------------------------------------------

std::string TMain_Application_Window::fill_symbolic_dynamics_plot_range_limited_Acutus_study_case(
    int word_length, double max_distance_mm, double max_interval_samples, int geometry) {
    return show_pattern_words(*this, {word_length, max_distance_mm, max_interval_samples, geometry, std::nullopt});
}

std::string TMain_Application_Window::fill_symbolic_dynamics_plot_range_limited_Acutus_study_case_regional(
    int word_length, double max_distance_mm, double max_interval_samples, int geometry, int segment) {
    return show_pattern_words(*this, {word_length, max_distance_mm, max_interval_samples, geometry, segment});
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

// The "Diagram density" asked by both diagram batches (OK and Cancel both go on); none,
// after the refusal, above 1000.
std::optional<int> ask_diagram_density(User_Interaction& ui) {
    const int N = trunc_to_int32(to_double_or_throw(ui.ask_text(DENSITY_CAPTION, "100").text, DENSITY_CAPTION));
    if (N > MAX_RECURRENCE_DIAGRAM_SIZE) {
        ui.message(RECURRENCE_SIZE_REFUSAL);
        return std::nullopt;
    }
    return N;
}

}  // namespace

void TMain_Application_Window::Createrecurrencediagrampics1Click() {
    if (const std::optional<int> N = ask_diagram_density(UI)) run_recurrence_pictures_batch(workbench(), *N);
}

void TMain_Application_Window::CreateREGIONALrecurrencediagrampics1Click() {
    const std::optional<int> N = ask_diagram_density(UI);
    if (!N) return;
    const int type = UI.question(MEASURE_QUESTION, User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes
                         ? RECURRENCE_MPC
                         : RECURRENCE_CORRELATION;
    run_regional_recurrence_pictures_batch(workbench(), *N, type);
}

void TMain_Application_Window::Createsymbolicdynamicspics1Click() {
    UI.message("At the moment, wihtout thresholding/outliers removal");
    Pattern_Word_Pictures_Parameters parameters;
    parameters.Regional =
        UI.question(REGIONAL_QUESTION, User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes;
    if (parameters.Regional) {
        parameters.Max_Distance_mm = to_double_or_throw(UI.ask_text(DISTANCE_CAPTION, "20").text, DISTANCE_CAPTION);
        parameters.Max_Interval_ms = to_double_or_throw(UI.ask_text(INTERVAL_CAPTION, "200").text, INTERVAL_CAPTION);
    }
    Show_Messages_Flag = true;
    run_pattern_word_pictures_batch(workbench(), parameters);
}
// ---- end of recurrence diagrams and symbolic dynamics ----
