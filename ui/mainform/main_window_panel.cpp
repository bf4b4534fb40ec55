// The main window's 3D panel: made, bound to its window and released here.

#include "display/opengl_panel_base.h"
#include "ui/mainform/main_window.h"

void TMain_Application_Window::Panel_Deleter::operator()(OpenGL_Panel_Base* panel) const { delete panel; }

std::unique_ptr<OpenGL_Panel_Base, TMain_Application_Window::Panel_Deleter> TMain_Application_Window::make_panel(
    const Panel_Factory& factory) {
    std::unique_ptr<OpenGL_Panel_Base> panel = factory ? factory() : nullptr;
    if (!panel) panel = std::make_unique<OpenGL_Panel_Base>();
    return std::unique_ptr<OpenGL_Panel_Base, Panel_Deleter>(panel.release());
}

// Segments colour "Segmented areas"; the palette comes from the program folder.
void TMain_Application_Window::bind_panel() {
    OpenGL_Panel_1->Segments_List = &Segments_List;
    OpenGL_Panel_1->initialize();
    OpenGL_Panel_1->Display_Parameters.Read_Palette(Paths.Program_Folder, UI);
}
