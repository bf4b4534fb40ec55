// Successive Acutus recordings of one map joined in time: the append command (a second
// workspace's recording after the current one) and the two fusion commands, which join
// the ".1", ".2" (and ".3") workspaces of a folder, halve the time resolution and save
// the result beside them.
//
// Nothing is joined that does not match (the append checks before it changes anything),
// and a fusion that cannot load or append one of its files stops there: it saves
// nothing and does not report success.

#include <filesystem>
#include <optional>

#include "numerics/user_interaction.h"
#include "surface/acutus_recording.h"
#include "ui/mainform/main_window.h"

namespace {

// The messages of a failed workspace read into the second study.
std::string second_study_load_failure_text(int result) {
    switch (result) {
        case WORKSPACE_CANNOT_OPEN: return "Unable to open study file.";
        case WORKSPACE_DAMAGED:
        case WORKSPACE_NOT_A_WORKSPACE: return "Corrupted or not valid study file.";
        case WORKSPACE_UNSUPPORTED_VERSION: return "Unsupported version of the file.";
        default: return "";
    }
}

Surface_Class* first_map(STUDY_Class& study) { return study.Surfaces.empty() ? nullptr : &study.Surfaces[0]; }

}  // namespace

//---- Append ----------------------------------------------------------------------------------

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
    if (append_second_study_recording(OpenDialog.File_Name) && Show_Messages_Flag) UI.message("Fusing done");
}

// Second_Study is emptied before the load, which reads into a fresh study: otherwise the
// old and the new second study would be held at once.
bool TMain_Application_Window::append_second_study_recording(const std::string& file, int more) {
    std::vector<Surface_Class>().swap(Second_Study.Surfaces);
    const int result = Second_Study.load_study(file, UI);
    if (result != WORKSPACE_LOADED) {
        if (const std::string text = second_study_load_failure_text(result); !text.empty()) UI.message(text);
        return false;
    }
    const Recording_Append_Check check = check_recording_append(first_map(*STUDY), first_map(Second_Study));
    if (check != Recording_Append_Check::Ok) {
        UI.message(recording_append_refusal_text(check));
        return false;
    }
    STUDY->Current_Surface = 0;
    append_recording(STUDY->Surfaces[0], Second_Study.Surfaces[0], more);
    return true;
}

//---- Fusion ------------------------------------------------------------------------------------

void TMain_Application_Window::Fuse123filesintoonedownsampledfile1Click() { fuse_recordings(3); }
void TMain_Application_Window::Fuse12filesintoonedownsampledfile1Click() { fuse_recordings(2); }

// Files are the last names of the folder's listing holding ".1", ".2", ".3"; any name
// holding "2.1" makes the output name come from "2.1" instead of "1.1". The output is
// the first name (extension kept) with that text replaced by "fused", "10s" by "30s"
// (or "20s"), and " 500Hz.zentrel" appended, in the chosen folder. Map 0 is halved in
// time and the static pattern maps of every map are rebuilt from the joined series.
void TMain_Application_Window::fuse_recordings(int files) {
    UI.message(files == 3 ? "Remember to put 1.1 1.2 1.3 in filenames." : "Remember to put 1.1 1.2 in filenames.");
    const std::optional<std::string> folder = UI.choose_folder("Select data directory", Data_IO.Data_Folder_Path);
    if (!folder) return;
    if (!close_workspace_command()) return;
    Data_IO.Data_Folder_Path = *folder;
    Data_FileListBox = Folder_Listing(*folder);

    bool group_2 = false;
    for (const std::string& name : Data_FileListBox.names())
        if (name.find("2.1") != std::string::npos) group_2 = true;
    std::vector<std::string> names;
    for (const char* part : {".1", ".2", ".3"}) names.push_back(Data_FileListBox.last_name_containing(part));
    names.resize(static_cast<std::size_t>(files));
    std::string output = Utils_Tools.replace_substring_from_string(names[0], group_2 ? "2.1" : "1.1", "fused");
    output = Utils_Tools.replace_substring_from_string(output, "10s", files == 3 ? "30s" : "20s") + " 500Hz";

    bool saved = false;
    {
        Quiet_Messages quiet(Show_Messages_Flag);
        // A file that cannot be loaded or appended ends the fusion after its message.
        const auto stop_at = [&](const std::string& path) { progress_add(&UI, path); };
        // A missing name gives the folder itself, which does not load.
        const std::string first = Data_FileListBox.path_of(names[0]).string();
        const int loaded = STUDY->load_study(first, UI);
        if (loaded != WORKSPACE_LOADED) {
            if (const std::string text = second_study_load_failure_text(loaded); !text.empty()) UI.message(text);
            stop_at(first);
            return;
        }
        for (std::size_t f = 1; f < names.size(); ++f) {
            OpenDialog.File_Name = Data_FileListBox.path_of(names[f]).string();
            if (!append_second_study_recording(OpenDialog.File_Name, static_cast<int>(names.size() - 1 - f))) {
                stop_at(OpenDialog.File_Name);
                return;
            }
        }
        Surface_Class& joined = STUDY->Surfaces[0];
        halve_recording(joined);
        progress_add(&UI, "Initialization...");
        joined.Data_Points_Filling_Threshold_mm = 0.1;
        post_study_load_processing();
        post_import_initialization(static_cast<int>(STUDY->Surfaces.size()) - 1, 0.0, false);
        for (Surface_Class& map : STUDY->Surfaces) {
            map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
            for (const char* kind : {"LIA", "LRA", "Focal"})
                map.reconstruct_static_acqmap_from_dynamic_vec(kind, false, 0, 0, &UI);
        }
        setWindowTitle(QString::fromStdString(std::filesystem::path(OpenDialog.File_Name).filename().string()));
        update_controls_state();
        STUDY->Study_File_Name = output;
        saved = STUDY->save_study((std::filesystem::path(*folder) / (output + ".zentrel")).string(), UI) == 1;
    }
    UI.progress_hide();
    if (saved) UI.message("Fusion done");
}
