// Commands that change the points of the current set without taking any out: the type of
// the current point, the order of the points, their positions, the values of one kind
// (average spatial filter), and the segment mark around the current point's node.

#include "display/opengl_panel_base.h"
#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "surface/map_values.h"
#include "ui/mainform/main_window.h"

namespace {

// The stored Point_Type is the index in this list.
const std::vector<std::string>& data_point_types() {
    static const std::vector<std::string> types = {"Normal", "Location only", "Scar", "Floating", "Transient Event"};
    return types;
}

constexpr int MARKED_SEGMENT = 15;

}  // namespace

void TMain_Application_Window::Changedatapointtype1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_point_ptr_in_range()) return;
    std::vector<std::string> items = data_point_types();
    const int chosen = UI.select_from_list("Select data point type", items);
    if (!valid_index(chosen, data_point_types().size())) return;
    map->current_data_point()->Point_Type = chosen;
    FULL_MAP_VALUES_UPDATE(STUDY->Current_Surface);
    update_controls_state();
    repaint_all_controls();
}

void TMain_Application_Window::Changedatapointtype2Click() { Changedatapointtype1Click(); }

namespace {

// The name of the value kind picked in the selection list ("Select value to use"),
// "" when none was picked or there is no current map.
std::string get_value_name_from_selection_form(TMain_Application_Window& w, User_Interaction& ui) {
    const Surface_Class* map = w.current_map();
    if (!map) return {};
    std::vector<std::string> names;
    for (int k = 0; k < map->Values_List.get_values_number(); ++k)
        names.push_back(map->Values_List.get_value_name_according_to_ptr(k));
    const int chosen = ui.select_from_list("Select value to use", names);
    return chosen >= 0 ? map->Values_List.get_value_name_according_to_ptr(chosen) : std::string();
}

// The current set ordered by the kind picked in the selection list, then relinked.
// Sorting reorders the points the nodes link by index: the set is relinked after it, so
// the next projection reads each point's own value.
void sort_current_set(TMain_Application_Window& w, User_Interaction& ui, bool descending) {
    Surface_Class* map = w.current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    if (const std::string name = get_value_name_from_selection_form(w, ui); !name.empty()) {
        const int set = map->Current_Data_Points_Set_Ptr;
        map->Data_Point_Set[static_cast<std::size_t>(set)].sort_data_points(
            name, map->Values_List.get_values_table_ref(), descending);
        map->calculate_closest_nodes_and_data_points_ALL(set);
    }
    w.update_controls_state();
}

// Moves every point of the current set (onto the surface, or back where it was
// imported) with its progress lines, then relinks and repaints.
void move_data_points_of_current_set(TMain_Application_Window& w, User_Interaction& ui, const std::string& start_line,
                                     const std::function<void(Surface_Class&, int)>& move) {
    Surface_Class* map = w.current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    progress_add(&ui, start_line);
    move(*map, map->Current_Data_Points_Set_Ptr);
    progress_add(&ui, "Updating map...");
    w.calculate_closest_nodes_and_data_points_pointers();
    w.OpenGL_Panel_1->map_display_panels_paint();
}

}  // namespace

void TMain_Application_Window::Sortvaluesascending1Click() { sort_current_set(*this, UI, false); }

void TMain_Application_Window::Sortvaluesdescending1Click() { sort_current_set(*this, UI, true); }

void TMain_Application_Window::Forcedatapointsontosurface1Click() {
    move_data_points_of_current_set(*this, UI, "Forcing data points onto 3D surface...",
                                    [](Surface_Class& map, int set) { map.force_data_points_to_surface(set); });
}

void TMain_Application_Window::Restoreoriginallocationsofdatapoints1Click() {
    move_data_points_of_current_set(*this, UI, "Restoring original locations of data poins...",
                                    [](Surface_Class& map, int set) {
                                        map.restore_original_data_points_locations(set);
                                    });
}

// The filter also leaves every point's neighbour list at the filter's range.
void TMain_Application_Window::Averagefilter1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    const int set = map->Current_Data_Points_Set_Ptr;
    const int value = map->Values_List.get_current_value_ptr();
    const std::string name = map->Values_List.Current_Value_Name;
    const std::optional<double> r = ask_number("Range for spatial filtering [mm]:", "10");
    if (!r) return;
    progress_add(&UI, "Average spatial filtering of map: " + name);
    map->Data_Point_Set[static_cast<std::size_t>(set)].apply_average_spatial_filter(
        *r, name, map->Values_List.get_values_table_ref());
    map->interpolate_specific_value(0, set, value, &UI);
    STUDY->compute_min_max_values();
    OpenGL_Panel_1->prepare_colors_for_display();
    update_controls_state();
    repaint_all_controls();
    OpenGL_Panel_1->map_display_panels_paint();
    UI.progress_hide();
}

// The triangles around the current point's node get segment 15 (no undo level); the
// messages do not stop the command.
void TMain_Application_Window::ProjectDPs1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_point_ptr_in_range()) return;
    const int node = map->current_data_point()->Closest_Node;
    if (!valid_index(node, map->Surface_Node_Set.size())) {
        UI.message("closest node ptr < 0 ");
    } else {
        for (const std::int32_t t : map->Surface_Node_Set[static_cast<std::size_t>(node)].Neighbour_Triangles) {
            if (Geometry_Triangle* triangle = checked_at(map->Triangles_Set, t)) triangle->Segment_Id = MARKED_SEGMENT;
            else UI.message("Tptr out of range ");
        }
    }
    OpenGL_Panel_1->prepare_colors_for_display();
    OpenGL_Panel_1->map_display_panels_paint();
}

//---- Presets and inspection -------------------------------------------------------------

// Sets the two thresholds only: each takes effect at the next relink or annotation.
void TMain_Application_Window::Horseatriaanalysis1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    map->Data_Points_Filling_Threshold_mm = 30.0;
    STUDY->Computational_Module.Min_Voltage_For_LAT_mV = 0.5;
    UI.message("Filling threshold set to 30 mm and voltage scar threshold to 0.5 mV");
}

// Percentiles outside 0..100 are passed on as entered (truncated toward zero). A map
// without values of the current kind has no percentile, which is said instead of a number.
void TMain_Application_Window::LCCpartrec1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    const int value = map->Values_List.get_current_value_ptr();
    const int set = map->Current_Data_Points_Set_Ptr;
    const std::optional<double> p = ask_number("Percentile:", "90");
    if (!p) return;
    const double percentile = map->get_map_percentile(value, set, trunc_to_int32(*p));
    // No percentile exactly when no triangle holds the kind at its three corners (two
    // different triangle means always make more than the 3 bins it needs).
    if (percentile == NO_VALUE)
        UI.message(no_values_message(*map, set, map->Values_List.Current_Value_Name));
    else
        UI.message(format_double(percentile, 15));
}
