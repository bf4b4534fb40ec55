// Quantitative analysis of the current map (statistics, thresholded areas, islands,
// spatial-gradient histograms) and the interpolation inspection commands. The tables
// come from io/map_quantitative_tables.h and the histogram from
// surface/map_quantitative.h; the handlers ask, show and refresh.

#include <QTableView>
#include <QTextEdit>

#include <algorithm>

#include "display/opengl_panel_base.h"
#include "io/map_quantitative_tables.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/map_quantitative.h"
#include "surface/map_values.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/stringgrid_form.h"
#include "ui/forms/text_conversion.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/mainform/data_points_table_model.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

namespace {

// Measures the current map and shows the outcome as a table in the shared grid window or as bars
// in the histogram window. A command first looks for a current map with a set in range and for the
// values it measures, then asks for its numbers, and only then computes; a cancelled question ends
// it with no result shown. The interpolation commands at the end differ: they work on the map's
// values and then refresh colours and the 3D panel. The helpers above the handlers hold the steps
// shared by several commands.
constexpr const char* NO_GEOMETRY = "No geometry selected/loaded";
constexpr const char* SEGMENTATION_REFUSED = "Select other map than segmentation for quantitative analysis";
constexpr const char* ACUTUS_WARNING =
    "(Warning: use only with Acutus maps). In the next dialog box, put minimum, maximum and step threshold value "
    "defining 'island' you want to explore";
constexpr const char* DIRECTION_QUESTION = "Island defined as values greater than threshold (if lower, click No)?";
// The limit is applied inside island_sweep_thresholds, which gives no list when it refuses. The
// number in this text has to be kept equal to the limit there.
constexpr const char* TOO_MANY_THRESHOLDS = "Too many thresholds (more than 10000): choose a larger step.";

// Shows the text and gives true when it is not empty (a map without the values a
// command measures).
bool refuse_missing_values(User_Interaction& ui, const std::string& missing) {
    if (missing.empty()) return false;
    ui.message(missing);
    return true;
}

// True, after the message, when the map's current value is "Segmented areas".
bool refuse_segmentation_value(User_Interaction& ui, const Surface_Class& map) {
    if (map.Values_List.Current_Value_Name != SEGMENTED_AREAS_KIND) return false;
    ui.message(SEGMENTATION_REFUSED);
    return true;
}

// The gradient histogram of the current value over the whole map or the segment
// selected on the segmentation page, in the histogram window.
void show_gradient_histogram(TMain_Application_Window& w, User_Interaction& ui, Modal_Runner& modal,
                             bool of_current_segment) {
    Surface_Class* map = w.current_map_with_set();
    // The set index is used below without another check, so a map whose set is out of range has to
    // stop here. Without Windows there is no histogram form to fill.
    if (!map || !w.Windows) return;
    // The histogram is built from the data points' values, not the nodes'.
    const std::string& kind = map->Values_List.Current_Value_Name;
    if (!points_have_values(*map, map->Current_Data_Points_Set_Ptr, kind)) {
        ui.message(no_point_values_message(map->Surface_Name, kind));
        return;
    }
    // An empty optional ends the command at once, so a cancelled question leaves the histogram
    // window as it was. The form is not touched until all three numbers are known and the
    // histogram has been computed.
    const std::optional<double> radius =
        w.ask_number(of_current_segment ? "Neighborhood range (radius) [mm]: " : "Neighborhood range [mm]: ", "5");
    if (!radius) return;
    const std::optional<double> cut_min = w.ask_number("Min value cutoff: ", "1");
    if (!cut_min) return;
    const std::optional<double> cut_max = w.ask_number("Max value cutoff: ", "100");
    if (!cut_max) return;
    // The id of the selected segment entry; -1 and 0 filter nothing.
    const int segment = of_current_segment ? w.get_current_segment_id() : 0;
    ui.message("Histogram will be based on data points! ");
    const Histogram_Result result =
        gradient_histogram(*map, map->Current_Data_Points_Set_Ptr, segment, *radius,
                           map->Values_List.Current_Value_Name, *cut_min, *cut_max, w.Numerical_Library, &ui);
    // Too few local ranges: the routine has said so; there is nothing to draw.
    if (result.Count_Before == 0) return;

    // The form's series and report text may still hold an earlier histogram, so both are cleared
    // before the new bars and lines are added; otherwise the new result would be appended to the
    // old one.
    THistogram_Form& form = w.Windows->Histogram_Form();
    form.Chart1->clear(form.Series1);
    for (std::size_t k = 0; k < result.Bar_X.size(); ++k)
        form.Chart1->add_xy(form.Series1, result.Bar_X[k], result.Bar_Counts[k]);
    form.RichEdit1->clear();
    for (const std::string& line : histogram_report_lines(result)) form.RichEdit1->append(to_qstring(line));
    form.Chart1->set_bottom_title(to_qstring(gradient_histogram_axis_title(*radius)));
    form.Chart1->set_left_title(QStringLiteral("Count #"));
    if (of_current_segment)
        form.Chart1->set_title(
            to_qstring("Segment: " + w.get_current_segment_name() + " Radius[mm]=" + format_double(*radius)));
    // Run comes last because the window is modal: bars, report and titles have to be in place
    // before control passes to it.
    modal.run(form);
}

// `steps` interpolation passes of the current value, then colours and a 3D repaint;
// nothing at all without a current value.
void interpolate_steps(TMain_Application_Window& w, User_Interaction& ui, int steps) {
    Surface_Class* map = w.current_map_with_set();
    // A false result means that no pass was made, so the repaint is skipped. Otherwise the colours
    // are prepared first, since the panel would else be painted with those of the values before
    // the passes.
    if (!map || !interpolate_current_value_steps(*map, steps, &ui)) return;
    w.OpenGL_Panel_1->prepare_colors_for_display();
    w.OpenGL_Panel_1->map_display_panels_paint();
}

}  // namespace

// A non-null result promises both a map and a set index in range, so callers may use
// Current_Data_Points_Set_Ptr directly. The map is tested first, so the range check is not made on
// a null pointer.
Surface_Class* TMain_Application_Window::current_map_with_set() {
    Surface_Class* map = current_map();
    return map && map->data_points_set_ptr_in_range() ? map : nullptr;
}

void TMain_Application_Window::show_result_table(const Csv_Table& table, const std::string& caption) {
    if (!Windows) return;
    TStringGrid_Form& form = Windows->Forms().StringGrid_Form();
    if (!caption.empty()) form.setWindowTitle(to_qstring(caption));
    // The grid keeps the cells of earlier tables: the counts show exactly these rows.
    std::size_t columns = 0;
    // Rows may differ in length, so the widest one sets the column count: rows of 2, 5 and 3 cells
    // give 5 columns. A table without rows gives 0 columns and 0 rows.
    for (const auto& row : table.rows()) columns = std::max(columns, row.size());
    form.set_col_count(static_cast<int>(columns));
    form.set_row_count(static_cast<int>(table.row_count()));
    // The inner loop stops at each row's own length, so a short row is not read past its end.
    // set_cell takes the column first and the row second, the reverse of the table's indexing.
    for (std::size_t r = 0; r < table.row_count(); ++r)
        for (std::size_t c = 0; c < table.rows()[r].size(); ++c)
            form.set_cell(static_cast<int>(c), static_cast<int>(r), table.rows()[r][c]);
    Modal.run(form);
}

//==== Statistics =========================================================================

void TMain_Application_Window::Getstatsofcurrentmapvalue1Click() {
    // The order of the two tests matters: the || stops at a missing map or set, so the check of
    // the values, and its message, come only when there is something to measure.
    if (!current_map_with_set() || refuse_missing_values(UI, map_values_missing(*STUDY))) return;
    show_result_table(map_statistics_table(*STUDY));
}

void TMain_Application_Window::GetstatsofcurrentmapvaluePERSEGMENT1Click() {
    if (!current_map_with_set() || refuse_missing_values(UI, map_values_missing(*STUDY))) return;
    show_result_table(segment_statistics_table(*STUDY, Segments_List));
}

//==== Thresholded areas ==================================================================

void TMain_Application_Window::Getareaandareaofvalueaboveandbeyondspecifiedthreshold1Click() {
    if (!current_map_with_set() || refuse_missing_values(UI, current_value_missing(*STUDY))) return;
    const std::optional<double> threshold = ask_number("Threshold: ", "1");
    if (!threshold) return;
    // The table builder may give no table; then no window opens. The per-segment commands below
    // get a plain table and show it in every case that reaches them.
    if (std::optional<Csv_Table> table = area_threshold_table(*STUDY, *threshold))
        show_result_table(*table, "Area and %area analysis");
}

void TMain_Application_Window::GetareaandareaofcurrentvalueaboveandbeyondspecifiedthresholdPERSEGMENT1Click() {
    Surface_Class* map = current_map_with_set();
    // The segmentation value is refused before the check for missing values, so at most one of the
    // two messages appears.
    if (!map || refuse_segmentation_value(UI, *map) || refuse_missing_values(UI, current_value_missing(*STUDY))) return;
    const std::optional<double> threshold = ask_number("Threshold: ", "1");
    if (!threshold) return;
    show_result_table(segment_area_threshold_table(*STUDY, Segments_List, *threshold),
                      "Area and %area analysis per segment");
}

void TMain_Application_Window::GetareaandareaofcurrentvaluewithinrangePERSEGMENT1Click() {
    Surface_Class* map = current_map_with_set();
    if (!map || refuse_missing_values(UI, current_value_missing(*STUDY))) return;
    // Both questions carry the same text: the first answer is passed on as the low bound and the
    // second as the high one, which the defaults 0.5 and 5 reflect. Cancelling the first ends the
    // command before the segmentation check, so that message appears only after a number was
    // given.
    const std::optional<double> low = ask_number("Threshold: ", "0.5");
    if (!low || refuse_segmentation_value(UI, *map)) return;
    const std::optional<double> high = ask_number("Threshold: ", "5");
    if (!high) return;
    show_result_table(segment_area_range_table(*STUDY, Segments_List, *low, *high),
                      "Area and %area analysis per segment");
}

//==== Islands ============================================================================

// The map keeps origin code 4 from here on, whatever the answers.
void TMain_Application_Window::Showstatsforonethreshold1Click() {
    Surface_Class* map = current_map_with_set();
    if (!map) {
        UI.message(NO_GEOMETRY);
        return;
    }
    map->Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    if (refuse_missing_values(UI, current_value_missing(*STUDY))) return;
    UI.message(ACUTUS_WARNING);
    const std::string caption = "Cutoff threshold defining island: ";
    const User_Interaction::Text_Answer answer = UI.ask_text(caption, "1");
    if (answer.result != Modal_Result::OK) return;
    // The single threshold is an int, while the sweep below works with doubles. Text that cannot
    // be converted throws, which leaves the handler before the direction is asked and before a
    // table is built.
    const int threshold = to_int_or_throw(answer.text, caption);
    // Only Yes gives 1, islands above the threshold; any other answer counts as No and gives -1,
    // islands below it.
    const int direction = UI.question(DIRECTION_QUESTION, User_Interaction::Buttons::Yes_No) ==
                                  User_Interaction::Answer::Yes
                              ? 1
                              : -1;
    show_result_table(islands_table(*STUDY, threshold, direction), "Value: " + answer.text);
}

void TMain_Application_Window::Showstatsforrangeofcutoffthresholds1Click() {
    Surface_Class* map = current_map_with_set();
    if (!map) {
        UI.message(NO_GEOMETRY);
        return;
    }
    if (refuse_missing_values(UI, current_value_missing(*STUDY))) return;
    UI.message(ACUTUS_WARNING);
    const User_Interaction::Range_Answer range = UI.ask_start_stop_step("", "0", "1", "1");
    if (range.result != Modal_Result::OK) return;
    // The three texts are converted before the direction is asked, so an entry that is not a
    // number ends the command by an exception without that question.
    const double start = to_double_or_throw(range.start, "Starting value");
    const double end = to_double_or_throw(range.stop, "End value");
    const double step = to_double_or_throw(range.step, "Step");
    const int direction = UI.question(DIRECTION_QUESTION, User_Interaction::Buttons::Yes_No) ==
                                  User_Interaction::Answer::Yes
                              ? 1
                              : -1;
    // Written as a negated comparison so that NaN is refused too: 0, -0.5 and NaN all fail step >
    // 0, while a test for step <= 0 would let NaN through to the sweep.
    if (!(step > 0.0)) {
        UI.message("Step has to be greater than zero");
        return;
    }
    // The list is built and its size checked before any islands are measured. For example, 0 to
    // 100 in steps of 0.001 asks for about 100000 thresholds, well above the 10000 named in the
    // message.
    const std::optional<std::vector<double>> thresholds = island_sweep_thresholds(start, end, step);
    if (!thresholds) {
        UI.message(TOO_MANY_THRESHOLDS);
        return;
    }
    // The origin changes only once the thresholds are accepted, so a cancelled or refused sweep
    // leaves it alone. The single-threshold command sets it before its first question.
    map->Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    show_result_table(islands_sweep_table(*STUDY, *thresholds, direction, &UI));
}

//==== Gradient histograms ================================================================

void TMain_Application_Window::Showhistogramofcurrentvaluespatialgradient1Click() {
    // With false the segment id stays 0, which filters nothing, so the points of the whole set are
    // offered to the histogram.
    show_gradient_histogram(*this, UI, Modal, false);
}

void TMain_Application_Window::ShowhistogramofspatialgradientofcurrentvalueOFCURRENTSEGMENT1Click() {
    show_gradient_histogram(*this, UI, Modal, true);
}

//==== Interpolation inspection ===========================================================

void TMain_Application_Window::Forceinterpolation1Click() {
    Surface_Class* map = current_map_with_set();
    if (!map) return;
    // The rows the grids show now: the refresh below selects the current points again,
    // and these are read back as the current points afterwards.
    const auto first_selected = [](const QTableView& grid) {
        // Grid rows count from 1 for points, as the removal commands show by using row - 1 as the
        // index: row 3 is point 2. That leaves 0 free to mean that nothing is selected. Of several
        // selected rows only the first is kept.
        const std::vector<int> rows = selected_grid_rows(grid);
        return rows.empty() ? 0 : rows.front();
    };
    const int point_row = first_selected(*Data_Points_List_StringGrid);
    const int removed_row = first_selected(*Deleted_Data_Points_List_StringGrid);
    STUDY->compute_min_max_values();
    map->interpolate_all_values(0, map->Current_Data_Points_Set_Ptr, &UI);
    OpenGL_Panel_1->prepare_colors_for_display();
    update_controls_state();
    if (STUDY->is_current_surface_in_range()) {
        // A row is selected again only if one was selected before. Both grids have to be restored
        // before save_state_of_GUI_controls, which takes the study's current indices from them;
        // called earlier, it would store the rows the refresh had chosen.
        if (point_row > 0) select_grid_row(*Data_Points_List_StringGrid, point_row);
        if (removed_row > 0) select_grid_row(*Deleted_Data_Points_List_StringGrid, removed_row);
        save_state_of_GUI_controls();
    }
    repaint_all_controls();
}

void TMain_Application_Window::Interpolateonestep1Click() { interpolate_steps(*this, UI, 1); }

// The 100 passes run in one call, so colours and panel are refreshed once at the end and not after
// each pass.
void TMain_Application_Window::Interpolate100steps1Click() { interpolate_steps(*this, UI, 100); }
