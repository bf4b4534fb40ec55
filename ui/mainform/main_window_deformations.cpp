// Local deformations around the picked triangle, the cut-out to one segment, the
// numbering of disjoint parts and the synthetic sample maps.
//
// Every answer is read as a number before anything changes: Cancel ends the command, a
// text that is no number ends it with the conversion message, the map untouched.

#include <QComboBox>

#include <functional>

#include "display/opengl_panel_base.h"
#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "ui/mainform/main_window.h"

//---- Deformations -----------------------------------------------------------------------------

namespace {

// Moves the picked node along its normal by `along` times the answer. Only the picked
// node (the picked triangle's first) moves; its neighbours' triangles make the cone.
void move_picked_node(TMain_Application_Window& w, const std::string& question, double along) {
    Surface_Class* map = w.map_with_picked_triangle();
    if (map == nullptr) return;
    const std::int32_t node = map->Triangles_Set[static_cast<std::size_t>(map->Current_Triangle_Ptr)].Nodes[0];
    if (!valid_index(node, map->Surface_Node_Set.size())) return;
    const std::optional<double> answer = w.ask_number(question, "5");
    if (!answer) return;
    Geometry_Vertex& v = map->Surface_Node_Set[static_cast<std::size_t>(node)];
    for (std::size_t a = 0; a < 3; ++a) v.Position[a] += along * *answer * static_cast<double>(v.Normal[a]);
    map->calculate_normals();
    w.OpenGL_Panel_1->map_display_panels_paint();
}

// Depression (mode 1) or elevation (mode 2) around the picked triangle's centre.
void deflect_around_picked_triangle(TMain_Application_Window& w, const std::string& depth_question,
                                    const std::string& radius_question, int mode) {
    Surface_Class* map = w.map_with_picked_triangle();
    if (map == nullptr) return;
    const std::optional<double> depth = w.ask_number(depth_question, "5");
    if (!depth) return;
    const std::optional<double> radius = w.ask_number(radius_question, "5");
    if (!radius) return;
    double x = 0.0, y = 0.0, z = 0.0;
    map->get_xyz_centre_of_triangle(map->Current_Triangle_Ptr, x, y, z);
    map->create_deflection_in_surface(x, y, z, *radius, *depth, mode);
    w.OpenGL_Panel_1->map_display_panels_paint();
}

}  // namespace

void TMain_Application_Window::Createtentingpoint1Click() {
    move_picked_node(*this, "Tenging point height? [mm]", 1.0);
}

// Three times the depth, as the hole has always been made.
void TMain_Application_Window::Createconichole1Click() { move_picked_node(*this, "Hole depth? [mm]", -3.0); }

void TMain_Application_Window::Create1Click() {
    deflect_around_picked_triangle(*this, "Depression depth? [mm]", "Depression radius? [mm]", 1);
}

void TMain_Application_Window::Createuniformelevation1Click() {
    deflect_around_picked_triangle(*this, "Elevation height? [mm]", "Elevation radius? [mm]", 2);
}

//---- Segments and parts ----------------------------------------------------------------------

// The cut-out renumbers the nodes and shortens the triangles: whatever indexes them is
// reset before the map is initialised (which walks the paths). No confirmation is asked.
void TMain_Application_Window::Leavegeometryrelatedwithonlycurrentlypointedsegment1Click() {
    Surface_Class* map = map_with_picked_triangle();
    if (map == nullptr) return;
    const int segment = map->Triangles_Set[static_cast<std::size_t>(map->Current_Triangle_Ptr)].Segment_Id;
    if (segment <= 0) return;
    map->remove_surface_related_with_specific_segment(segment);
    map->reset_node_indexed_members();
    map->initialize_surface(&UI);
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::N61Click() {
    Surface_Class* map = current_map();
    if (map == nullptr) return;
    if (UI.question("Operation will remove existing segmentation, proceed?", User_Interaction::Buttons::Yes_No) !=
        User_Interaction::Answer::Yes)
        return;
    map->segment_disjonted_elements(&UI);
    Displayed_Value_Selection_ComboBox_1->setCurrentIndex(map->Values_List.get_value_ptr("Segmented areas"));
    map->Values_List.set_current_value_according_to_name("Segmented areas");
    OpenGL_Panel_1->map_display_panels_paint();
}

//---- Synthetic samples ---------------------------------------------------------------------------

namespace {

// Appends a map, makes it current and fills it; a generator refusing the size (-1)
// takes the map out again and restores the current map.
void add_synthetic_map(TMain_Application_Window& w, const std::string& question,
                       const std::function<int(Surface_Class&, int)>& generate) {
    const std::optional<double> size = w.ask_number(question, "50");
    if (!size) return;
    const std::int32_t previous = w.STUDY->Current_Surface;
    w.STUDY->Surfaces.emplace_back();
    w.STUDY->Current_Surface = static_cast<std::int32_t>(w.STUDY->Surfaces.size()) - 1;
    if (generate(w.STUDY->Surfaces.back(), trunc_to_int32(*size)) < 0) {
        // Refused (too large; the generator said so): the study stays as it was.
        w.STUDY->Surfaces.pop_back();
        w.STUDY->Current_Surface = previous;
        return;
    }
    w.update_controls_state();
    w.OpenGL_Panel_1->map_display_panels_paint();
}

}  // namespace

void TMain_Application_Window::Addwheelgeometry1Click() {
    add_synthetic_map(*this, "Radius [mesh nodes/spacing = 1]",
                      [this](Surface_Class& map, int n) { return map.generate_wheel_sample(&UI, n, 1.0); });
}

void TMain_Application_Window::Addsquaresample1Click() {
    add_synthetic_map(*this, "Size? [mesh nodes/spacing = 1]",
                      [this](Surface_Class& map, int n) { return map.generate_square_sample(&UI, n, n, 1.0); });
}
