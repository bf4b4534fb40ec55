// The Geometry menu's commands that move, transform, refine and smooth the maps, and
// the geometry segmentation file. Each needs a current map unless said otherwise and
// ends with a repaint of the 3D panel.

#include <QLineEdit>

#include "display/opengl_panel_base.h"
#include "io/segmentation_csv.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/form_widgets.h"
#include "ui/forms/geometric_transformation_form.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

namespace {

constexpr const char* SEGMENTATION_FILE_NAME = "_segmentation.csv";

// The number of segment entries (the segment centre tables are sized by it).
int segment_entries_count(const TMain_Application_Window& w) {
    return static_cast<int>(w.Segments_List.Segments.size());
}

}  // namespace

//---- Centring -------------------------------------------------------------------------

void TMain_Application_Window::Centergeometry1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    map->center_geometry_and_data_points();
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Centerallgeometries1Click() {
    for (Surface_Class& map : STUDY->Surfaces) map.center_geometry_and_data_points();
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::CenterALLgeometriessimultaneously1Click() {
    STUDY->center_geometries(0, static_cast<int>(STUDY->Surfaces.size()) - 1);
    OpenGL_Panel_1->map_display_panels_paint();
}

// Each map moves back by its own offset, which is then zero: a second run finds nothing
// left to undo instead of moving the maps again.
void TMain_Application_Window::Undocentering1Click() {
    if (!current_map()) return;
    for (Surface_Class& map : STUDY->Surfaces) {
        const Point_3D offset = map.Centering_Offset;
        map.shift_by_centre(offset.x, offset.y, offset.z);  // the offset itself becomes zero
        map.compute_segments_centers(segment_entries_count(*this));
    }
    OpenGL_Panel_1->map_display_panels_paint();
}

//---- Transformation -------------------------------------------------------------------

// The nine fields are all read before anything moves; the second angle is read (a bad
// text stops the command) but has no effect on the transformation.
void TMain_Application_Window::ranslatecurrentgeometry1Click() {
    Surface_Class* map = current_map();
    if (!map || !Windows) return;
    TGemetric_Transformation_Form& form = Windows->Forms().Gemetric_Transformation_Form();
    for (QLineEdit* edit : {form.X_Edit, form.Y_Edit, form.Z_Edit, form.Teta_Edit, form.Fi_Edit})
        edit->setText(QStringLiteral("0.0"));
    for (QLineEdit* edit : {form.aX_Edit, form.aY_Edit, form.aZ_Edit}) edit->setText(QStringLiteral("1.0"));
    if (Modal.run(form) != Modal_Result::OK) return;
    // Every field is read before anything moves. A shift, angle or factor beyond a
    // million is a typing slip that would carry the map out of the range of numbers.
    constexpr double LIMIT = 1e6;
    const auto read = [&](const QLineEdit* edit) { return checked_double_in_range(*edit, -LIMIT, LIMIT); };
    const double x = read(form.X_Edit), y = read(form.Y_Edit), z = read(form.Z_Edit);
    const double teta = read(form.Teta_Edit), fi = read(form.Fi_Edit);
    const double ax = read(form.aX_Edit), ay = read(form.aY_Edit), az = read(form.aZ_Edit);
    const int segment = trunc_to_int32(checked_double_in_range(*form.Seg_No_Edit, INT32_MIN, INT32_MAX));
    map->make_geometrical_transformation(x, y, z, teta, fi, ax, ay, az, segment);
    map->calculate_normals();  // a turned or mirrored map is lit and tented by its new normals
    OpenGL_Panel_1->map_display_panels_paint();
}

//---- Mesh -----------------------------------------------------------------------------

// A failed decimation has shown its own message and left the map as it was: no relink
// and no "dropped" message then.
void TMain_Application_Window::Downsamplemesh1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    const std::size_t before = map->Triangles_Set.size();
    if (before < 1) return;
    UI.message("Current surface is composed of " + std::to_string(before) +
               " triangles. In next window, put desired number of triangles.");
    const std::string question = "Target number of surface triangles: ";
    const User_Interaction::Text_Answer answer =
        UI.ask_text(question, std::to_string(trunc_to_int32(static_cast<double>(before) * 0.5)));
    if (answer.result != Modal_Result::OK) return;
    const int target = to_int_or_throw(answer.text, question);
    const double ratio = static_cast<double>(target) / static_cast<double>(before);
    if (map->downsample_mesh(Paths.Program_Folder, ratio, &UI) == 1) {
        // Every set's points still name nodes of the old mesh: all are linked again, the
        // current set last, whose values are then projected.
        map->relink_every_data_point_set(map->Current_Data_Points_Set_Ptr, &UI);
        calculate_closest_nodes_and_data_points_pointers();
        map->compute_segments_centers(segment_entries_count(*this));
        if (Show_Messages_Flag)
            UI.message("Number of triangles dropped from: " + format_double(static_cast<double>(before)) + " to " +
                       format_double(static_cast<double>(map->Triangles_Set.size())) + ".");
    }
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Upsamplemesh1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    map->upsample_mesh();
    calculate_closest_nodes_and_data_points_pointers();
    OpenGL_Panel_1->prepare_colors_for_display();
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Reclaculatenormals1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    map->calculate_normals();
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Recalculatenormals1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    map->calculate_normals();
    map->compute_segments_centers(segment_entries_count(*this));
    OpenGL_Panel_1->map_display_panels_paint();
}

//---- Smoothing ------------------------------------------------------------------------

void TMain_Application_Window::Smoothmapgeometry1stepofaveragereplacement1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    map->smooth_map_geometry();
    map->calculate_normals();
    OpenGL_Panel_1->map_display_panels_paint();
}

namespace {

// One step of the volume-kept smoothing: average replacement, rescale to volume, normals.
void smooth_with_volume_kept(Surface_Class& map, double volume) {
    map.smooth_map_geometry();
    map.rescale_geometry_to_reach_specified_volume(volume);
    map.calculate_normals();
}

}  // namespace

// The pump after each step repaints only: the command guard keeps user input away
// while the steps run.
void TMain_Application_Window::Smoothmapgeometrymultiplestepswithvolumecorrection1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    const std::optional<double> steps = ask_number("How many steps of smoothing? ", "20");
    if (!steps) return;
    const int n = trunc_to_int32(*steps);
    const double volume = map->get_volume();
    for (int i = 0; i < n; ++i) {
        smooth_with_volume_kept(*map, volume);
        OpenGL_Panel_1->map_display_panels_paint();
        UI.pump();
    }
    UI.message("Smoothing done.");
    if (UI.question("Force data points position onto the map surface?", User_Interaction::Buttons::Yes_No) ==
        User_Interaction::Answer::Yes)
        Forcedatapointsontosurface1Click();
}

void TMain_Application_Window::Smoothnormalswithinspecifiedrange1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    const std::string question = "Range [mm]: ";
    double range = 15.0;
    if (Show_Messages_Flag) {
        const std::optional<double> answer = ask_number(question, "15");
        if (!answer) return;
        range = *answer;
    }
    map->smooth_normals(range);
    OpenGL_Panel_1->map_display_panels_paint();
}

//---- Restoring ------------------------------------------------------------------------

// The nodes return to where they were imported, and what lies on the map comes back
// from the centring with them, keeping its place on the map (the data points are not
// reset to their imported positions); the triangles stay as they are.
void TMain_Application_Window::Restoreoriginalgeometry1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    map->restore_original_geometry();
    map->calculate_normals();
    map->compute_segments_centers(segment_entries_count(*this));
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Restoreremovedsurface1Click() {
    if (Surface_Class* map = current_map())
        for (Geometry_Triangle& triangle : map->Triangles_Set) triangle.Removed = 0;
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Leaveonly1stmapvisible1Click() {
    if (!current_map()) return;
    for (std::size_t i = 0; i < STUDY->Surfaces.size(); ++i) STUDY->Surfaces[i].Display_Geometry_Flag = i == 0;
    OpenGL_Panel_1->map_display_panels_paint();
}

//---- Segmentation file ----------------------------------------------------------------

// The file is replaced as a whole or not at all; a failure is reported.
void TMain_Application_Window::Exportgeometrysegmentation1Click() {
    SaveDialog.Title = "Export segmentation";
    SaveDialog.Filter_Index = 0;
    SaveDialog.File_Name = SEGMENTATION_FILE_NAME;
    if (const Surface_Class* map = current_map()) {
        if (const std::optional<std::string> file = UI.save_file(SaveDialog.request())) {
            SaveDialog.remember(*file);
            if (const std::string error = write_segmentation_csv(*file, *map); !error.empty())
                UI.message("Cannot write " + *file + ": " + error);
        }
    }
    OpenGL_Panel_1->map_display_panels_paint();
}

// No segmentation state is saved first, and the ids are taken as they are. A file with
// fewer or more ids than the map has triangles is another map's: refused, nothing changes.
void TMain_Application_Window::Importgeometrysegmentation1Click() {
    OpenDialog.Title = "Import segmentation";
    OpenDialog.Filter_Index = 0;
    OpenDialog.File_Name = SEGMENTATION_FILE_NAME;
    if (Surface_Class* map = current_map()) {
        if (const std::optional<std::string> file = UI.open_file(OpenDialog.request())) {
            OpenDialog.remember(*file);
            const Segmentation_Read read = read_segmentation_csv(*file, map->Triangles_Set.size());
            if (!read.error.empty()) {
                UI.message("Cannot read " + *file + ": " + read.error);
            } else if (apply_segmentation_ids(*map, read.ids)) {
                map->compute_segments_centers(segment_entries_count(*this));
            }
        }
    }
    OpenGL_Panel_1->map_display_panels_paint();
}
