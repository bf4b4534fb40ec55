// The main window's 3D panel: made, bound to its window and released here.

#include <QLabel>

#include "display/gl/map_gl_widget.h"
#include "display/gl/opengl_panel.h"
#include "display/opengl_panel_base.h"
#include "ui/mainform/main_window.h"

void TMain_Application_Window::Panel_Deleter::operator()(OpenGL_Panel_Base* panel) const { delete panel; }

std::unique_ptr<OpenGL_Panel_Base, TMain_Application_Window::Panel_Deleter> TMain_Application_Window::make_panel(
    const Panel_Factory& factory) {
    std::unique_ptr<OpenGL_Panel_Base> panel = factory ? factory() : std::make_unique<OpenGL_Panel_Class>();
    if (!panel) panel = std::make_unique<OpenGL_Panel_Base>();
    return std::unique_ptr<OpenGL_Panel_Base, Panel_Deleter>(panel.release());
}

// The OpenGL panel draws into a widget filling Panel_1 (kept so by the layout), whose mouse goes to Panel_1's
// handlers; segments colour "Segmented areas"; the view starts on NavX AP and the
// palette comes from the program folder.
void TMain_Application_Window::bind_panel() {
    OpenGL_Panel_1->Segments_List = &Segments_List;
    if (auto* gl = dynamic_cast<OpenGL_Panel_Class*>(OpenGL_Panel_1.get())) {
        auto* widget = new Map_GL_Widget(Panel_1);
        widget->setObjectName(QStringLiteral("Map_GL_Widget"));
        widget->setGeometry(Panel_1->rect());  // the layout keeps it filling Panel_1
        widget->setContextMenuPolicy(Qt::NoContextMenu);  // the right click reaches Panel_1
        widget->On_Mouse_Down = [this](const Map_Mouse_Event& e) {
            if (Panel_1->On_Mouse_Down) Panel_1->On_Mouse_Down(e.Button, e.X, e.Y);
        };
        widget->On_Mouse_Move = [this](const Map_Mouse_Event& e) {
            if (Panel_1->On_Mouse_Move) Panel_1->On_Mouse_Move(e.X, e.Y);
        };
        widget->On_Mouse_Up = [this](const Map_Mouse_Event& e) {
            if (Panel_1->On_Mouse_Up) Panel_1->On_Mouse_Up(e.Button, e.X, e.Y);
        };
        gl->Panel = widget;
        Grab_View_Picture = [gl] { return gl->grab_picture(); };
    }
    if (const std::string text = OpenGL_Panel_1->unavailable_text(); !text.empty()) {
        // The layout keeps the notice filling Panel_1; presses reach Panel_1 through it.
        auto* notice = new QLabel(QString::fromStdString(text), Panel_1);
        notice->setObjectName(QStringLiteral("No_OpenGL_Label"));
        notice->setAlignment(Qt::AlignCenter);
        notice->setWordWrap(true);
        notice->setGeometry(Panel_1->rect());
    }
    OpenGL_Panel_1->initialize();
    OpenGL_Panel_1->set_NavX_AP_view();
    OpenGL_Panel_1->Display_Parameters.Read_Palette(Paths.Program_Folder, UI);
}

bool TMain_Application_Window::check_3D_view_available() {
    const std::string text = OpenGL_Panel_1->unavailable_text();
    if (text.empty()) return true;
    UI.message(text);
    return false;
}
