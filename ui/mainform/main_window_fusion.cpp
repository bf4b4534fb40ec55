// Successive Acutus recordings of one map joined in time: the append command (a second
// workspace's recording after the current one) and the two fusion commands, which join
// the ".1", ".2" (and ".3") workspaces of a folder, halve the time resolution and save
// the result beside them.
//
// Nothing is joined that does not match (the append checks before it changes anything),
// and a fusion that cannot load or append one of its files stops there: it saves
// nothing and does not report success.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/acutus_recording.h"
#include "ui/mainform/main_window.h"
#include "workflows/study_steps.h"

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

// Where a first recording's name marks its group: the last ".1" not followed by a digit
// ("P 1.1 10s.zentrel": the one after "P 1"), else the last ".1".
std::size_t recording_group_marker(const std::string& name) {
    std::size_t found = std::string::npos;
    for (auto at = name.find(".1"); at != std::string::npos; at = name.find(".1", at + 1))
        if (at + 2 >= name.size() || !std::isdigit(static_cast<unsigned char>(name[at + 2]))) found = at;
    return found != std::string::npos ? found : name.rfind(".1");
}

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
    if (const std::string problem = recording_append_problem(first_map(*STUDY), first_map(Second_Study));
        !problem.empty()) {
        UI.message(problem);
        return false;
    }
    STUDY->Current_Surface = 0;
    append_recording(STUDY->Surfaces[0], Second_Study.Surfaces[0], more);
    return true;
}

//---- Fusion ------------------------------------------------------------------------------------

void TMain_Application_Window::Fuse123filesintoonedownsampledfile1Click() { fuse_recordings(3); }
void TMain_Application_Window::Fuse12filesintoonedownsampledfile1Click() { fuse_recordings(2); }

// The group of a recording is the text before its ".1" / ".2" / ".3": the first file
// (F1) is the folder's one name holding ".1" or, with several, the one the person picks;
// F2 and F3 are F1 with that ".1" replaced by ".2" / ".3", so that recordings of two
// groups are never joined. The output keeps the group: F1 (extension kept) with its ".1"
// replaced by " fused", "10s" by "30s" (or "20s"), and " 500Hz.zentrel" appended, in the
// chosen folder ("P 2.1 10s.zentrel" gives "P 2 fused 30s.zentrel 500Hz.zentrel"); an
// existing output is replaced only when the person says so. Everything is checked before
// the open study is closed. Map 0 is halved in time and the static pattern maps of every
// map are rebuilt from the joined series.
void TMain_Application_Window::fuse_recordings(int files) {
    UI.message(files == 3 ? "Remember to put 1.1 1.2 1.3 in filenames." : "Remember to put 1.1 1.2 in filenames.");
    const std::optional<std::string> folder = UI.choose_folder("Select data directory", Data_IO.Data_Folder_Path);
    if (!folder) return;
    Data_IO.Data_Folder_Path = *folder;
    Data_FileListBox = Folder_Listing(*folder);

    std::vector<std::string> firsts = Data_FileListBox.names_containing(".1");
    if (firsts.empty()) {
        UI.message("No file name in the folder holds \".1\": nothing fused.");
        return;
    }
    int chosen = 0;
    if (firsts.size() > 1) chosen = UI.select_from_list("Select the first recording to fuse", firsts);
    if (!valid_index(chosen, firsts.size())) return;
    const std::string& first_name = firsts[static_cast<std::size_t>(chosen)];
    const std::size_t marker = recording_group_marker(first_name);
    std::vector<std::string> names = {first_name};
    for (const char* part : {".2", ".3"}) {
        if (names.size() == static_cast<std::size_t>(files)) break;
        std::string name = first_name;
        name.replace(marker, 2, part);
        const std::vector<std::string>& listed = Data_FileListBox.names();
        if (std::find(listed.begin(), listed.end(), name) == listed.end()) {
            UI.message(name + " is not in the folder: nothing fused.");
            return;
        }
        names.push_back(name);
    }
    std::string output = first_name;
    output.replace(marker, 2, " fused");
    output = Utils_Tools.replace_substring_from_string(output, "10s", files == 3 ? "30s" : "20s") + " 500Hz";
    const std::filesystem::path output_file = std::filesystem::path(*folder) / (output + ".zentrel");
    if (std::filesystem::exists(output_file) &&
        UI.question(output_file.filename().string() + " exists. Replace it?", User_Interaction::Buttons::Yes_No) !=
            User_Interaction::Answer::Yes)
        return;
    if (!close_workspace_command()) return;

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
        ::post_study_load_processing(workbench());
        ::post_load_initialization(workbench(), static_cast<int>(STUDY->Surfaces.size()) - 1);
        for (Surface_Class& map : STUDY->Surfaces) {
            map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
            for (const char* kind : {"LIA", "LRA", "Focal"})
                map.reconstruct_static_acqmap_from_dynamic_vec(kind, false, 0, 0, &UI);
        }
        setWindowTitle(QString::fromStdString(std::filesystem::path(OpenDialog.File_Name).filename().string()));
        update_controls_state();
        STUDY->Study_File_Name = output;
        saved = STUDY->save_study(output_file.string(), UI) == 1;
    }
    UI.progress_hide();
    if (saved) UI.message("Fusion done");
}
