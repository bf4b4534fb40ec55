// Successive Acutus recordings of one map joined in time: the append command (a second
// workspace's recording after the current one) and the two fusion commands, which join
// the ".1", ".2" (and ".3") workspaces of a folder, halve the time resolution and save
// the result beside them (workflows/case_imports.h).

#include <optional>

#include "numerics/user_interaction.h"
#include "ui/mainform/main_window.h"
#include "workflows/case_imports.h"

// Run by the person (Show_Messages_Flag set): the file dialog and "Fusing done". Run with
// the flag clear: the file already in OpenDialog, and no closing box. No refresh: the
// static maps stay as they were until rebuilt.
void TMain_Application_Window::LoadstudyandappendtocurrentoneAcutusfusing1Click() {
    OpenDialog.Title = "Load Study";
    OpenDialog.Filter_Index = 0;
    if (Show_Messages_Flag) {
        const std::optional<std::string> file = UI.open_file(OpenDialog.request());
        if (!file) return;
        OpenDialog.remember(*file);
    }
    if (append_second_study_recording(workbench(), OpenDialog.File_Name) && Show_Messages_Flag) UI.message("Fusing done");
}

void TMain_Application_Window::Fuse123filesintoonedownsampledfile1Click() { fuse_recordings(3); }
void TMain_Application_Window::Fuse12filesintoonedownsampledfile1Click() { fuse_recordings(2); }

// The open dialog keeps the last file handed to the append, as after the append command.
void TMain_Application_Window::fuse_recordings(int files) {
    if (const std::string last = ::fuse_recordings(workbench(), files); !last.empty()) OpenDialog.File_Name = last;
}
