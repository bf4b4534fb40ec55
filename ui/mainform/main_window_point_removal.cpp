// Taking data points out of the current set and putting them back: the grid selections,
// the rule-based removals of "Data points > Remove data points" and restoring every
// removed point. Every removal but the irreversible one moves the points to the set's
// removed points; after each change the nodes are relinked to the set as it now is, so
// no link names a point by an index it no longer has.

#include <QTableView>

#include "display/opengl_panel_base.h"
#include "model/list_reshaping.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "ui/mainform/data_points_table_model.h"
#include "ui/mainform/main_window.h"

//---- Grids ----------------------------------------------------------------------------

// The choices of the combo boxes and the grids become the study's current indices.
void TMain_Application_Window::Data_Points_List_StringGridClick() {
    save_state_of_GUI_controls();
    repaint_all_controls();
}

void TMain_Application_Window::Data_Points_List_StringGridDblClick() { Data_Points_List_StringGridClick(); }

// The selected rows Top..Bottom (points Top - 1 .. Bottom - 1) move to the end of the
// removed points in one pass, in the order a delete at Top - 1 repeated Bottom - Top + 1
// times appends them, and the set is relinked once.
void TMain_Application_Window::Deletedatapoint1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_point_ptr_in_range()) return;
    const std::vector<int> rows = selected_grid_rows(*Data_Points_List_StringGrid);
    if (rows.empty()) return;
    const int set_index = map->Current_Data_Points_Set_Ptr;
    Data_Point_Set_Class& set = map->Data_Point_Set[static_cast<std::size_t>(set_index)];
    move_data_points_to_end(set.Data_Points, set.Removed_Data_Points, rows.front() - 1,
                            rows.back() - rows.front() + 1);
    map->calculate_closest_nodes_and_data_points_ALL(set_index);
    map->Current_Data_Point_Ptr = grid_row(*Data_Points_List_StringGrid) - 1;
    map->interpolate_all_values(0, set_index, &UI);
    OpenGL_Panel_1->prepare_colors_for_display();
    update_controls_state();
    repaint_all_controls();
    UI.progress_hide();
}

void TMain_Application_Window::Deletedatapoint2Click() { Deletedatapoint1Click(); }

// Each selected removed point goes back to the end of the set, relinked around where it lies.
void TMain_Application_Window::Undeletedatapoint1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->deleted_data_point_ptr_in_range()) return;
    const std::vector<int> rows = selected_grid_rows(*Deleted_Data_Points_List_StringGrid);
    if (rows.empty()) return;
    const int set_index = map->Current_Data_Points_Set_Ptr;
    Data_Point_Set_Class& set = map->Data_Point_Set[static_cast<std::size_t>(set_index)];
    for (int k = rows.front(); k <= rows.back(); ++k) {
        const std::size_t before = set.Data_Points.size();
        set.undelete_data_point(rows.front() - 1);
        if (set.Data_Points.size() > before)
            map->update_closest_nodes_and_dps_after_dp_undeleted(set_index, static_cast<int>(before));
    }
    map->Current_Deleted_Data_Point_Ptr = grid_row(*Deleted_Data_Points_List_StringGrid) - 1;
    map->interpolate_all_values(0, set_index, &UI);
    OpenGL_Panel_1->prepare_colors_for_display();
    update_controls_state();
    repaint_all_controls();
    UI.progress_hide();
}

//---- Rules ----------------------------------------------------------------------------

void TMain_Application_Window::run_data_point_removal(const std::string& start_line,
                                                      const std::function<int(Surface_Class&, int)>& rule,
                                                      bool value_refresh, bool hide_progress) {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    progress_add(&UI, start_line);
    const int n = rule(*map, map->Current_Data_Points_Set_Ptr);
    progress_add(&UI, std::to_string(n) + " data points removed...");
    if (n > 0) calculate_closest_nodes_and_data_points_pointers();
    Data_Point_Set_Selection_ComboBoxChange();
    if (value_refresh) Displayed_Value_Selection_ComboBox_1Change();
    if (hide_progress) UI.progress_hide();
}

namespace {

// Takes out the points whose current value is below (direction < 0), above (> 0) or
// equal to (0) x.
int remove_by_value(Surface_Class& map, int set, double x, int direction) {
    Data_Point_Set_Class& s = map.Data_Point_Set[static_cast<std::size_t>(set)];
    const std::string& name = map.Values_List.Current_Value_Name;
    const auto& table = map.Values_List.get_values_table_ref();
    if (direction < 0) return s.delete_data_points_with_value_lower_than(name, x, table);
    if (direction > 0) return s.delete_data_points_with_value_greater_than(name, x, table);
    return s.delete_data_points_with_specified_value(name, x, table);
}

bool has_current_set(Surface_Class* map) { return map && map->data_points_set_ptr_in_range(); }

// The current value below (direction < 0), above (> 0) or equal to (0) the answer to
// the question: those points go to the removed points.
void remove_data_points_by_value(TMain_Application_Window& w, const std::string& question,
                                 const std::string& default_text, const std::string& start_line, int direction) {
    if (!has_current_set(w.current_map())) return;
    const std::optional<double> x = w.ask_number(question, default_text);
    if (!x) return;
    w.run_data_point_removal(
        start_line, [x, direction](Surface_Class& map, int set) { return remove_by_value(map, set, *x, direction); },
        true);
}

}  // namespace

void TMain_Application_Window::Deletepointswithoutxyzcoordinates1Click() {
    run_data_point_removal(
        "Removing not utilized or displayed data points... ",
        [](Surface_Class& map, int set) {
            return map.Data_Point_Set[static_cast<std::size_t>(set)].delete_not_utlized_and_displayed_points();
        },
        false);
}

void TMain_Application_Window::Deletedatapointswithcurrentvaluebelowgiventhreshold1Click() {
    remove_data_points_by_value(*this, "Threshold: ", "1", "Removing data points with value below given threshold... ", -1);
}

void TMain_Application_Window::DeletedatapointswithcurrentvalueABOVEgiventhreshold1Click() {
    remove_data_points_by_value(*this, "Threshold: ", "1", "Removing data points with value above given threshold... ", 1);
}

void TMain_Application_Window::Deletepointswithspecificvalue1Click() {
    remove_data_points_by_value(*this, "Value: ", "-10000", "Removing data points with specific value... ", 0);
}

// The threshold is a share of the current value's display range (recomputed first), not
// of the points: 90 keeps the points in the top tenth of the range.
void TMain_Application_Window::Removedatapointsbelowtop1Click() {
    if (!has_current_set(current_map())) return;
    const std::optional<double> p = ask_number("% thresohld: (e.g. to leave top 10% put 90)", "90");
    if (!p) return;
    run_data_point_removal("Removing data points with value below % threshold... ",
                           [this, p](Surface_Class& map, int set) {
                               STUDY->compute_min_max_values();
                               double min = 0.0, max = 1.0;
                               map.Values_List.get_current_value_minmax(min, max);
                               return remove_by_value(map, set, min + (max - min) * (*p / 100.0), -1);
                           },
                           true);
}

// Erases for good; the service relinks the set itself when it erased any point.
void TMain_Application_Window::RemovedatapointsnotonmapsurfaceHARDdelete1Click() {
    if (!has_current_set(current_map())) return;
    const std::optional<double> d = ask_number("Max distance from geo node: ", "0.1");
    if (!d) return;
    run_data_point_removal("Removing 'floating' data points... ",
                           [this, d](Surface_Class& map, int set) {
                               return map.delete_floating_data_points(set, *d, true, &UI);
                           },
                           true, true);
}

void TMain_Application_Window::Undeletealldatapoints1Click() {
    Surface_Class* map = current_map();
    if (!has_current_set(map)) return;
    progress_add(&UI, "Restoring removed data points...");
    const int n = map->Data_Point_Set[static_cast<std::size_t>(map->Current_Data_Points_Set_Ptr)]
                      .restore_removed_data_points();
    if (n > 0) calculate_closest_nodes_and_data_points_pointers();
    Data_Point_Set_Selection_ComboBoxChange();
    Displayed_Value_Selection_ComboBox_1Change();
    progress_add(&UI, std::to_string(n) + " data points restored...");
}
