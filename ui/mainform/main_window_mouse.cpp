// The mouse in the 3D panel: every press picks; a left drag rotates, zooms or pans by
// the checked "Left mouse button action"; a right drag paints segments in painting mode.
//
// One brush stroke makes one undo level per map it paints: the first dab on a map saves
// that map's segmentation first (saved after the painting, the first undo would give the
// painted ids back and a map's first stroke could never be undone). A move paints only
// what that move hit: picking keeps the last triangle when the ray misses.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QSignalBlocker>
#include <QTableView>

#include "display/opengl_panel_base.h"
#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "ui/forms/form_widgets.h"
#include "ui/mainform/data_points_table_model.h"
#include "ui/mainform/main_window.h"

namespace {

constexpr int LEFT_BUTTON = 0;
constexpr int RIGHT_BUTTON = 1;
constexpr const char* LEFT_BUTTON_ITEMS[] = {"Select1", "Rotate1", "Zoom1", "Pan1"};
enum Left_Button_Mode { SELECT = 0, ROTATE = 1, ZOOM = 2, PAN = 3 };

// Item `index` of the left-button mode submenu: checked state.
bool is_Map_Panel_PopupMenu_item_tag_checked(const TMain_Application_Window& w, int index) {
    if (index < 0 || index > PAN) return false;
    return w.action(LEFT_BUTTON_ITEMS[index])->isChecked();
}

// The press: picks, then starts a rotation drag or a brush stroke.
void map_display_panel_mouse_down(TMain_Application_Window& w, int button, int x, int y) {
    if (!w.STUDY->is_current_surface_in_range()) return;
    OpenGL_Panel_Base& panel = *w.OpenGL_Panel_1;
    panel.Mouse_Button = static_cast<std::uint8_t>(button);
    panel.Mouse_Button_State = 1;
    panel.Mouse_Point = {static_cast<float>(x), static_cast<float>(y)};
    w.STUDY->Previous_Surface = w.STUDY->Current_Surface;
    Surface_Class& before = *w.current_map();
    before.Previous_Data_Point_Ptr = before.Current_Data_Point_Ptr;

    const bool painting = w.Paint_Segments_CheckBox->isChecked();
    panel.MouseFeedBack(x, y, painting);
    // The brush never moves nodes: one hierarchy serves the picks of the whole stroke.
    if (painting && button == RIGHT_BUTTON) w.Segment_Brush_Stroke.begin(*w.STUDY);

    // A press on another map makes it current (the pick's rule): the window shows that
    // map as a choice in the geometry list would, so no command acts on a hidden map.
    const bool map_changed = w.STUDY->Current_Surface != w.STUDY->Previous_Surface;
    if (panel.Picked_Data_Point_Ptr >= 0) {
        panel.prepare_colors_for_display();
        if (!map_changed) {
            const QSignalBlocker blocker(w.Data_Points_List_StringGrid);
            select_grid_row(*w.Data_Points_List_StringGrid, w.current_map()->Current_Data_Point_Ptr + 1);
            w.repaint_all_controls();
        } else {
            w.show_changed_current_map();
        }
        return;
    }
    if (map_changed) w.show_changed_current_map();
    if (button == LEFT_BUTTON && !panel.Display_Parameters.Rotating) {
        panel.LastRot = panel.ThisRot;
        panel.Arcball.click(&panel.Mouse_Point);
    }
}

// The move: rotation, zoom, pan or brush, by the left-button mode and the held button.
void map_dislplay_panel_mouse_move(TMain_Application_Window& w, int x, int y, OpenGL_Panel_Base* /*unused*/) {
    OpenGL_Panel_Base& panel = *w.OpenGL_Panel_1;
    auto& p = panel.Display_Parameters;
    const bool held = panel.Mouse_Button_State == 1;
    const bool left_held = held && panel.Mouse_Button == LEFT_BUTTON;
    const float last_x = panel.Mouse_Point.x, last_y = panel.Mouse_Point.y;
    const auto moved_to = [&] {
        panel.Mouse_Point = {static_cast<float>(x), static_cast<float>(y)};
        panel.map_display_panels_paint();
    };

    if (left_held && is_Map_Panel_PopupMenu_item_tag_checked(w, ROTATE)) {
        if (!p.Rotating) {
            p.Rotating = true;
            panel.LastRot = panel.ThisRot;
            panel.Arcball.click(&panel.Mouse_Point);  // still the press position
        }
        panel.Mouse_Point = {static_cast<float>(x), static_cast<float>(y)};
        panel.rotate_opengl_panels_world();
        panel.map_display_panels_paint();
    }
    if (left_held && is_Map_Panel_PopupMenu_item_tag_checked(w, ZOOM)) {
        p.Zoom_Z = p.Zoom_Z + (x - last_x) + (y - last_y);
        moved_to();
    }
    if (left_held && is_Map_Panel_PopupMenu_item_tag_checked(w, PAN)) {
        // Truncated toward zero after every event: moves under 8 pixels from 0 stay at 0.
        if (x > last_x) p.Pan_X = trunc_to_int32(p.Pan_X + (x - last_x) * 0.125);
        if (x < last_x) p.Pan_X = trunc_to_int32(p.Pan_X + (last_x - x) * -0.125);
        if (y > last_y) p.Pan_Y = trunc_to_int32(p.Pan_Y + (y - last_y) * -0.125);
        if (y < last_y) p.Pan_Y = trunc_to_int32(p.Pan_Y + (last_y - y) * 0.125);
        moved_to();
    }
    if (held && panel.Mouse_Button == RIGHT_BUTTON && w.Paint_Segments_CheckBox->isChecked()) {
        // The pick of MouseFeedBack(x, y, true), through the stroke's hierarchy.
        panel.start_pick(x, y);
        const Triangle_Pick hit =
            w.Segment_Brush_Stroke.pick(*w.STUDY, panel.Eye_Position, panel.Ray_Direction, p.Near_Plane, p.Far_Plane);
        panel.take_triangle_pick(hit);
        if (hit.triangle < 0) return;
        if (!w.Segment_Brush_Stroke.active()) w.Segment_Brush_Stroke.begin(*w.STUDY);
        w.Segment_Brush_Stroke.paint(*w.STUDY, hit.map, hit.triangle, w.get_current_segment_id(),
                                     w.Block_Existing_Segments_CheckBox->isChecked(),
                                     w.Segmentation_Brush_Size_RadioGroup->item_index());
        panel.Segmentation_Painted = true;
        panel.map_display_panels_paint();
    }
}

}  // namespace

void TMain_Application_Window::Panel_1MouseDown(int button, int x, int y) {
    map_display_panel_mouse_down(*this, button, x, y);
}

void TMain_Application_Window::Panel_1MouseMove(int x, int y) {
    map_dislplay_panel_mouse_move(*this, x, y, OpenGL_Panel_1.get());
}

void TMain_Application_Window::Panel_1MouseUp(int button, int /*x*/, int /*y*/) {
    OpenGL_Panel_Base& panel = *OpenGL_Panel_1;
    panel.Mouse_Button = static_cast<std::uint8_t>(button);
    panel.Mouse_Button_State = 2;
    panel.Display_Parameters.Rotating = false;
    // The maps were saved at their first dab; the release only recomputes the centres.
    const std::vector<int> painted = Segment_Brush_Stroke.end();
    if (panel.Segmentation_Painted) {
        panel.Segmentation_Painted = false;
        for (int m : painted) update_segment_centres(STUDY->Surfaces[static_cast<std::size_t>(m)]);
    }
    // The brush picks on every move and may have made another map current.
    if (current_map_differs_from_list()) show_changed_current_map();
    repaint_all_controls();
}

int TMain_Application_Window::get_current_segment_id() {
    const auto& segments = Segments_List.Segments;
    if (segments.empty() || Segment_No_ComboBox->currentIndex() < 0) return -1;
    const std::string name = get_current_segment_name();
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (segments[i].Name == name) chosen = i;
    return segments[chosen].Id;
}

std::string TMain_Application_Window::get_current_segment_name() {
    return Segment_No_ComboBox->currentText().toStdString();
}

void TMain_Application_Window::mark_segment(int triangle, int id, bool lock) {
    if (Surface_Class* map = current_map()) ::mark_segment(*map, triangle, id, lock);
}

void TMain_Application_Window::set_Map_Panel_PopupMenu_item_checked_state(int index, bool checked) {
    if (index < 0 || index > PAN) return;
    action(LEFT_BUTTON_ITEMS[index])->setChecked(checked);
}

void TMain_Application_Window::repaint_3D_panels() { OpenGL_Panel_1->map_display_panels_paint(); }

void TMain_Application_Window::update_segment_centres(Surface_Class& map) {
    map.compute_segments_centers(static_cast<int>(Segments_List.Segments.size()));
}

Surface_Class* TMain_Application_Window::map_with_picked_triangle() {
    Surface_Class* map = current_map();
    if (map == nullptr || !valid_index(map->Current_Triangle_Ptr, map->Triangles_Set.size())) return nullptr;
    return map;
}
