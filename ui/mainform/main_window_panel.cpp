#include "ui/mainform/main_window_panel.h"

void TMain_Application_Window::Panel_Deleter::operator()(OpenGL_Panel_Base*) const {}

std::unique_ptr<OpenGL_Panel_Base, TMain_Application_Window::Panel_Deleter> make_panel(
    const TMain_Application_Window::Panel_Factory&) {
    return nullptr;
}
void attach_study_to_panel(TMain_Application_Window&) {}
void bind_panel(TMain_Application_Window&) {}
bool panel_displays_images(const TMain_Application_Window&) { return true; }
void paint_panel(TMain_Application_Window&) {}
void resize_panel(TMain_Application_Window&) {}
void release_panel(TMain_Application_Window&) {}
