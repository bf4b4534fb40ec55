// The "Segmentation" page: painting mode and the buttons that clear, undo, grow, shrink
// and remove segments of the current map. Every button but "Remove" saves the map's
// segmentation before its change, so "Undo" steps back over it.

#include <QCheckBox>
#include <QComboBox>

#include "display/opengl_panel_base.h"
#include "numerics/index_checks.h"
#include "ui/mainform/main_window.h"

namespace {

// The value shown on every map switches to "Segmented areas" (painting on) or back.
void show_segmented_areas(TMain_Application_Window& w, bool painting) {
    if (painting) {
        w.Value_Index_Before_Segment_Painting = w.Displayed_Value_Selection_ComboBox_1->currentIndex();
        w.Displayed_Value_Selection_ComboBox_1->setCurrentIndex(
            w.current_map()->Values_List.get_value_ptr(SEGMENTED_AREAS_KIND));
        for (Surface_Class& map : w.STUDY->Surfaces)
            if (map.Values_List.get_value_ptr(SEGMENTED_AREAS_KIND) >= 0)
                map.Values_List.set_current_value_according_to_name(SEGMENTED_AREAS_KIND);
    } else {
        const int index = w.Value_Index_Before_Segment_Painting;
        w.Displayed_Value_Selection_ComboBox_1->setCurrentIndex(index);
        for (Surface_Class& map : w.STUDY->Surfaces)
            if (valid_index(index, map.Values_List.Values_Table.size()))
                map.Values_List.set_current_value_according_to_ptr(index);
    }
    w.OpenGL_Panel_PopupMenu_AutoPopup = !painting;
}

}  // namespace

// Painting on: the shown value becomes "Segmented areas" on every map that has it, and a
// right click no longer opens the 3D popup (the right button paints). Off: the value
// shown before comes back on every map that has its index.
void TMain_Application_Window::Paint_Segments_CheckBoxClick() {
    if (!STUDY->is_current_surface_in_range()) return;
    show_segmented_areas(*this, Paint_Segments_CheckBox->isChecked());
    Displayed_Value_Selection_ComboBox_1Change();
}

void TMain_Application_Window::Clear_Segments_ButtonClick() {
    if (Surface_Class* map = current_map()) {
        map->save_segmentation_state();
        const int id = get_current_segment_id();
        for (Geometry_Triangle& t : map->Triangles_Set)
            if (t.Segment_Id == id) t.Segment_Id = -1;
        update_segment_centres(*map);
    }
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::ClearAll_segs_ButtonClick() {
    if (Surface_Class* map = current_map()) {
        map->save_segmentation_state();
        for (Geometry_Triangle& t : map->Triangles_Set) t.Segment_Id = -1;
        update_segment_centres(*map);
    }
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Undo_Segmentation_Step_ButtonClick() {
    if (Surface_Class* map = current_map()) {
        map->restore_previous_segmentation_state();
        update_segment_centres(*map);
    }
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Grow_Current_Segment_ButtonClick() {
    if (Surface_Class* map = current_map()) {
        map->save_segmentation_state();
        map->segmentation_expand_segment_one_step(get_current_segment_id(), Block_Existing_Segments_CheckBox->isChecked());
        update_segment_centres(*map);
    }
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Shrink_Current_Segment_ButtonClick() {
    if (Surface_Class* map = current_map()) {
        map->save_segmentation_state();
        map->segmentation_shrink_segment_one_step(get_current_segment_id(), Block_Existing_Segments_CheckBox->isChecked());
        update_segment_centres(*map);
    }
    OpenGL_Panel_1->map_display_panels_paint();
}

// No state is saved: "Undo" brings earlier ids back but the triangles stay removed.
// Without a chosen segment the id is -1, the mark of every triangle not segmented, so
// nothing is removed then.
void TMain_Application_Window::Remove_Surface_Segment_ButtonClick() {
    if (Surface_Class* map = current_map()) {
        const int id = get_current_segment_id();
        if (id == -1) {
            UI.message("Choose a segment to remove first: nothing was removed.");
            OpenGL_Panel_1->map_display_panels_paint();
            return;
        }
        for (Geometry_Triangle& t : map->Triangles_Set) {
            if (t.Segment_Id != id) continue;
            t.Removed = 1;
            t.Segment_Id = -1;
        }
        update_segment_centres(*map);
    }
    OpenGL_Panel_1->map_display_panels_paint();
}
