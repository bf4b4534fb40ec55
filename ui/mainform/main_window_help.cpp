// The Help menu of the main window.

#include <fstream>

#include "numerics/run_command.h"
#include "numerics/user_interaction.h"
#include "ui/mainform/main_window.h"

// Takes only the first whitespace-delimited word of version.txt; a missing or blank file leaves
// App_Version empty, not at its earlier value.
void TMain_Application_Window::read_app_version() {
    App_Version.clear();
    std::ifstream in(Paths.Program_Folder / "version.txt", std::ios::binary);
    std::string word;
    if (in >> word) App_Version = word;
}

void TMain_Application_Window::About1Click() {
    // With an empty App_Version the text simply ends after "version ".
    run_command(UI, "About", [this] { UI.message("Zentrel app version " + App_Version); });
}
