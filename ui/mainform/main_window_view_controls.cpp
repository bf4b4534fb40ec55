// The view controls beside the 3D panel: the AP and PA view buttons, the "Display map"
// box and the zoom slider.

#include "ui/mainform/main_window.h"

#include <QCheckBox>

#include "display/opengl_panel_base.h"
#include "surface/study.h"

namespace {

// The AP (or PA) preset of the current map's mapping system, then a paint.
void show_view_preset(TMain_Application_Window& w, bool anterior_posterior) {
    const Surface_Class* map = w.current_map();
    if (!map) return;
    OpenGL_Panel_Base& panel = *w.OpenGL_Panel_1;
    auto navx = [&] { anterior_posterior ? panel.set_NavX_AP_view() : panel.set_NavX_PA_view(); };
    navx();
    switch (map->Mapping_System_Source) {
        case MAPPING_SYSTEM_ORIGIN_CARTO:
            anterior_posterior ? panel.set_CARTO_AP_view() : panel.set_CARTO_PA_view();
            break;
        case MAPPING_SYSTEM_ORIGIN_UNDEFINED:
        case MAPPING_SYSTEM_ORIGIN_NAVX: navx(); break;
        case MAPPING_SYSTEM_ORIGIN_RHYTHMIA:
            anterior_posterior ? panel.set_Rhythmia_AP_view() : panel.set_Rhythmia_PA_view();
            break;
        default: break;  // Acutus and unknown sources keep the NavX view
    }
    // Pan and zoom stay as they are.
    panel.map_display_panels_paint();
}

}  // namespace

void TMain_Application_Window::AP_View_ButtonClick() { show_view_preset(*this, true); }

void TMain_Application_Window::PA_View_ButtonClick() { show_view_preset(*this, false); }

void TMain_Application_Window::Display_Geo_CheckBoxClick() {
    Surface_Class* map = current_map();
    if (!map) return;
    map->Display_Geometry_Flag = Display_Geo_CheckBox->isChecked();
    // The colour range covers the displayed maps only.
    STUDY->compute_min_max_values();
    OpenGL_Panel_1->prepare_colors_for_display();
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Zoom_Slider_ImageMouseDown(int button, int x, int y) {
    Zoom_Slider_Dragging.press(static_cast<std::uint8_t>(button), x, y);
}

void TMain_Application_Window::Zoom_Slider_ImageMouseMove(int x, int y) {
    if (Zoom_Slider_Dragging.Mouse_State != 1) return;  // any button drags
    // Dragging down brings the map nearer (the zoom distance is negative).
    OpenGL_Panel_1->Display_Parameters.Zoom_Z += y - Zoom_Slider_Dragging.Mouse_Y;
    Zoom_Slider_Dragging.Mouse_X = x;
    Zoom_Slider_Dragging.Mouse_Y = y;
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Zoom_Slider_ImageMouseUp(int button, int, int) {
    Zoom_Slider_Dragging.release(static_cast<std::uint8_t>(button));
}
