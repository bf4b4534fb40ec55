// The 3D popup's commands on the picked triangle: LV landmarks, regions and the
// 17-segment segmentation; path markers and the profile of values along the path;
// placing and deleting labels.
//
// Every command on the picked triangle needs an index within the map's triangles: a
// cut-out or a decimation shortens the list, so a positive index alone is not enough.

#include <QCoreApplication>
#include <QTableWidget>

#include "display/opengl_panel_base.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/mainform/data_points_table_model.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

namespace {

const Geometry_Triangle& picked_triangle(const Surface_Class& map) {
    return map.Triangles_Set[static_cast<std::size_t>(map.Current_Triangle_Ptr)];
}

}  // namespace

//---- LV landmarks, regions and the 17 segments ------------------------------------------------

namespace {

// Landmark `index` := first node of the picked triangle, paths rebuilt. Landmarks of
// groups 1 and the apex intermediates switch the landmark display on; the base line
// intermediates leave it as it is.
void set_LV_landmark(TMain_Application_Window& w, int index, bool show_markers) {
    Surface_Class* map = w.map_with_picked_triangle();
    if (map == nullptr) return;
    map->LV_Landmark_Node_Ptrs[static_cast<std::size_t>(index)] = picked_triangle(*map).Nodes[0];
    map->compute_paths_for_4_point_LV_segmentation();
    if (show_markers) w.OpenGL_Panel_1->Display_Parameters.Display_17_LV_Markers = true;
    w.OpenGL_Panel_1->map_display_panels_paint();
}

}  // namespace

void TMain_Application_Window::Apes1Click() { set_LV_landmark(*this, 0, true); }
void TMain_Application_Window::SeptalAnteriorjunctionbase1Click() { set_LV_landmark(*this, 1, true); }
void TMain_Application_Window::SeptalLateraljunctionbase1Click() { set_LV_landmark(*this, 2, true); }
void TMain_Application_Window::AnteriorLateraljunctionbase1Click() { set_LV_landmark(*this, 3, true); }
void TMain_Application_Window::ApextoSeptalAnteriorintermediatepoint1Click() { set_LV_landmark(*this, 4, true); }
void TMain_Application_Window::ApextoSeptalLateralintermediatepoint1Click() { set_LV_landmark(*this, 5, true); }
void TMain_Application_Window::ApextoAnteriorLateralintermediatepoint1Click() { set_LV_landmark(*this, 6, true); }
void TMain_Application_Window::Anteriorbaselineintermediate1Click() { set_LV_landmark(*this, 7, false); }
void TMain_Application_Window::Septalbaselineintermediate1Click() { set_LV_landmark(*this, 8, false); }
void TMain_Application_Window::Lateralbaselineintermediate1Click() { set_LV_landmark(*this, 9, false); }

namespace {

// Fills the region around the picked triangle's first node with the named segment. An
// unknown name is added to the segment list (with its message); when the list file
// cannot be rewritten the name is taken out again and nothing is filled.
void mark_LV_region(TMain_Application_Window& w, const std::string& segment_name) {
    Surface_Class* map = w.map_with_picked_triangle();
    if (map == nullptr) return;
    const int id = w.Segments_List.get_segment_id(segment_name);
    if (id >= 0) map->propagate_region(id, picked_triangle(*map).Nodes[0]);
    w.OpenGL_Panel_1->map_display_panels_paint();
}

}  // namespace

void TMain_Application_Window::Anterior1Click() { mark_LV_region(*this, "LV_Anterior"); }
void TMain_Application_Window::Lateral1Click() { mark_LV_region(*this, "LV_Lateral"); }
void TMain_Application_Window::Septal1Click() { mark_LV_region(*this, "LV_Septal"); }

// Without its landmarks the map is left as it was: the segmentation has said so, and
// nothing is reported as completed.
void TMain_Application_Window::Perform17nuclearsegmentation1Click() {
    if (!STUDY->is_current_surface_in_range()) return;
    if (!STUDY->perform_17_nuclear_segmentation(&UI, STUDY->Current_Surface, Segments_List)) {
        UI.progress_hide();
        return;
    }
    update_controls_state();
    OpenGL_Panel_1->map_display_panels_paint();
    progress_add(&UI, "Marking 17 segments completed...");
    UI.progress_hide();
    UI.pump();
}

//---- Paths ----------------------------------------------------------------------------------

namespace {

// A path marker := first node of the picked triangle, path rebuilt.
void mark_path_node(TMain_Application_Window& w, std::int32_t Surface_Class::*marker) {
    Surface_Class* map = w.map_with_picked_triangle();
    if (map == nullptr || !map->data_points_set_ptr_in_range()) return;
    map->*marker = picked_triangle(*map).Nodes[0];
    map->compute_paths_between_start_and_end();
    w.OpenGL_Panel_1->map_display_panels_paint();
}

}  // namespace

void TMain_Application_Window::Markpathbeginnng1Click() { mark_path_node(*this, &Surface_Class::Path_Start_Node_Ptr); }
void TMain_Application_Window::Markintermediarypoint1Click() {
    mark_path_node(*this, &Surface_Class::Path_Intermediate_Node_Ptr);
}
void TMain_Application_Window::Markpathend1Click() { mark_path_node(*this, &Surface_Class::Path_End_Node_Ptr); }

// The intermediate node stays: the next path runs through it again.
void TMain_Application_Window::Deletepath1Click() {
    Surface_Class* map = map_with_picked_triangle();
    if (map == nullptr || !map->data_points_set_ptr_in_range()) return;
    map->Path_Start_Node_Ptr = -1;
    map->Path_End_Node_Ptr = -1;
    map->Path_Nodes.clear();
    OpenGL_Panel_1->map_display_panels_paint();
}

// The current value at each path node against the straight-line distance walked from the
// first node; nodes without a value leave gaps but count in the distance. Every series of
// the plot window is emptied first, so nothing of an earlier plot shows through.
void TMain_Application_Window::Displayvaluesalongthepath1Click() {
    Surface_Class* map = current_map();
    if (map == nullptr || !map->data_points_set_ptr_in_range() || Windows == nullptr) return;
    const int set = map->Current_Data_Points_Set_Ptr;
    const int value = map->Values_List.get_current_value_ptr();
    TSingle_Plot_Form& plot = Windows->Single_Plot_Form();
    Zentrel_Chart& chart = *plot.Chart1;
    chart.set_title(QString::fromStdString(map->Values_List.Current_Value_Name + " values along the path"));
    chart.set_left_title(QString::fromStdString(map->Values_List.get_current_value_unit()));
    chart.set_bottom_title(QStringLiteral("mm"));
    chart.clear_all();
    double distance = 0.0;
    const auto& path = map->Path_Nodes;
    for (std::size_t k = 0; k < path.size(); ++k) {
        if (!valid_index(path[k], map->Surface_Node_Set.size())) continue;
        if (k >= 1) distance += map->get_euclidean_distance_between_nodes(path[k], path[k - 1]);
        const double v = map->Surface_Node_Set[static_cast<std::size_t>(path[k])].get_value(set, value);
        if (v != NO_VALUE) chart.add_xy(0, distance, v);
    }
    chart.set_bottom_automatic();
    chart.set_left_automatic();
    chart.repaint_chart();
    Modal.run(plot);
}

//---- Labels ---------------------------------------------------------------------------------

// The names list is written back however the window closes, so names added or removed
// there are kept (save_labels_list leaves a file it could not read whole as it was); a
// chosen name is placed at the picked triangle's centre.
void TMain_Application_Window::Addlabel1Click() {
    Surface_Class* map = map_with_picked_triangle();
    if (map == nullptr) return;
    const Geometry_Triangle& triangle = picked_triangle(*map);
    if (!triangle.nodes_in_range(map->Surface_Node_Set.size())) return;
    Label_Class label;
    map->get_xyz_centre_of_triangle(map->Current_Triangle_Ptr, label.Position[0], label.Position[1], label.Position[2]);
    const auto& normal = map->Surface_Node_Set[static_cast<std::size_t>(triangle.Nodes[0])].Normal;
    for (std::size_t a = 0; a < 3; ++a) label.Normal[a] = static_cast<double>(normal[a]);

    const int chosen = UI.select_from_list("Select label to locate", Labels_Names, {"Add label", "Remove label"});
    save_labels_list("Labels_List.txt");
    if (!valid_index(chosen, Labels_Names.size())) return;
    label.Text = Labels_Names[static_cast<std::size_t>(chosen)];
    map->Labels.push_back(label);
    OpenGL_Panel_1->map_display_panels_paint();
    int i = 0, j = 0, k = -1;
    map->Images.xyz_to_ijk(label.Position[0], label.Position[1], label.Position[2], i, j, k);
    if (valid_index(k, map->Images.Images.size())) {
        map->Images.Current_Image = k;
        select_grid_row(*Images_StringGrid, k + 1);
        draw_fluoro_image_2D();
    }
}

void TMain_Application_Window::Deletelabel1Click() {
    Surface_Class* map = current_map();
    if (map == nullptr || !valid_index(map->Current_Label_Ptr, map->Labels.size())) {
        UI.message("To select label to remove, hover with mouse cursor over the sphere denoting label and click "
                   "right mouse button");
        return;
    }
    map->Labels.erase(map->Labels.begin() + map->Current_Label_Ptr);
    map->Current_Label_Ptr = -1;
    draw_fluoro_image_2D();
    OpenGL_Panel_1->map_display_panels_paint();
}
