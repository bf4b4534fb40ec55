// Zentrel: starts the application, builds the main window and runs the event loop.

#include "ui/forms/application_start.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/qt_user_interaction.h"
#include "ui/mainform/main_window.h"

int main(int argc, char** argv) {
    auto app = start_application(argc, argv);
    const Program_Paths paths = program_paths_of_running_application();

    Qt_User_Interaction ui;
    Qt_Modal_Runner modal;
    app->set_error_reporter([&ui](const std::string& text) { ui.message(text); });

    TMain_Application_Window window(ui, modal, paths);
    ui.set_parent_window(&window);
    window.show();
    const int code = app->exec();
    app->set_error_reporter(nullptr);
    return code;
}
