// Zentrel: starts the application, builds the program's windows and runs the event loop.

#include <QGuiApplication>
#include <QScreen>

#include "display/gl/opengl_check.h"
#include "display/opengl_panel_base.h"
#include "ui/forms/application_start.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/qt_user_interaction.h"
#include "ui/mainform/program_windows.h"

int main(int argc, char** argv) {
    auto app = start_application(argc, argv);
    const Program_Paths paths = program_paths_of_running_application();

    Qt_User_Interaction ui;
    Qt_Modal_Runner modal;
    app->set_error_reporter([&ui](const std::string& text) { ui.message(text); });

    int code = 0;
    {
        // Without OpenGL on this display the program runs with a panel that says so.
        TMain_Application_Window::Panel_Factory panel;
        if (!opengl_available()) panel = [] { return std::make_unique<No_OpenGL_Panel>(); };
        Program_Windows windows(ui, modal, paths, panel);
        ui.use_forms(&windows.Forms(), &modal);
        ui.set_parent_window(&windows.Main_Application_Window());
        // The window fills the screen, as it was designed to (also without a window manager).
        TMain_Application_Window& window = windows.Main_Application_Window();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) window.resize(screen->availableSize());
        window.showMaximized();
        code = app->exec();
        // The windows go before the interface that shows through them.
        ui.use_forms(nullptr);
    }
    app->set_error_reporter(nullptr);
    return code;
}
