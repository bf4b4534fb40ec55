// The AcQMap module's folder imports: "Load AqTrack folder" (one export folder as a new
// study of one map) and the batch that turns every case folder below the root folder of
// the "Tools" page into a workspace file beside it.
//
// Both replace the study; an open study with maps is closed first through the save
// question, and Cancel (or a save that did not happen) ends the command with the study
// untouched.

#include <filesystem>
#include <optional>

#include "display/opengl_panel_base.h"
#include "numerics/user_interaction.h"
#include "ui/mainform/main_window.h"

namespace fs = std::filesystem;

namespace {

// The last component of a folder path, also when the path ends in a separator.
std::string folder_name(const std::string& folder) {
    const fs::path normal = fs::path(folder).lexically_normal();
    return (normal.has_filename() ? normal : normal.parent_path()).filename().string();
}

// The study holds one fresh map, current; the old maps' memory is released first.
Surface_Class& start_single_map_study(STUDY_Class& study) {
    std::vector<Surface_Class>().swap(study.Surfaces);
    study.Surfaces.emplace_back();
    study.Current_Surface = 0;
    return study.Surfaces.back();
}

}  // namespace

//---- Load AqTrack folder --------------------------------------------------------------------

// The map is initialised without downsampling. A failed import removes its map (the
// study is then empty) and shows the status.
void TMain_Application_Window::LoadAqTrackfolder1Click() {
    UI.message("Select folder with AqTrack files");
    const std::optional<std::string> folder = UI.choose_folder("Select data directory", Data_IO.Data_Folder_Path);
    if (!folder) return;
    if (!close_workspace_command()) return;
    Data_IO.Data_Folder_Path = *folder;
    Data_FileListBox = Folder_Listing(*folder);
    UI.progress_clear();
    progress_add(&UI, "Folder selected: " + *folder);
    if (folder->empty()) {
        UI.message("Invalid folder selected");
        return;
    }

    start_single_map_study(*STUDY).Surface_Name = folder_name(*folder);
    std::string status;
    {
        Wait_Cursor wait;
        status = Data_IO.import_aqtrack_export_folder(*STUDY, *folder, false, UI, Data_FileListBox, false, true);
    }
    if (status != IMPORT_COMPLETED) {
        STUDY->Surfaces.erase(STUDY->Surfaces.begin() + STUDY->Current_Surface);
        STUDY->Current_Surface = static_cast<std::int32_t>(STUDY->Surfaces.size()) - 1;
        clear_controls();
        UI.progress_hide();
        UI.message(status);
        return;
    }
    progress_add(&UI, "Initialization...");
    {
        Wait_Cursor wait;
        post_import_initialization(static_cast<int>(STUDY->Surfaces.size()) - 1, 0.0, false);
    }
    update_controls_state();
    ask_to_center_current_map("Center map?");
    OpenGL_Panel_1->set_initial_zoom_in_3D_panel();
    OpenGL_Panel_1->map_display_panels_paint();
    progress_add(&UI, "Import completed. Press CLOSE to continue.");
}

//---- Batch over the case folders ---------------------------------------------------------------

// Case folder C = root / item b of DirectoryListBox (b = 2, 3, ...): its AqTrack export is
// C/MechID_Dipole, its dipole density export the last of C/<name of C>, C/<subfolder>...
// whose path holds "__AllDDAItems", and the workspace is written as C + ".zentrel" (an
// existing one is replaced only by a complete file). A case whose imports fail writes
// nothing; the batch goes on. One case is held at a time; the study keeps the last one.
void TMain_Application_Window::Dataimport2Click() {
    UI.message("Remember to set root folder in 'Tools' page (has to be 2 level deep).");
    const int first_case = 2;
    if (DirectoryListBox->count_items() > first_case && !STUDY->Surfaces.empty() && !close_workspace_command()) return;
    UI.progress_caption("Loading STUDY->..");
    progress_add(&UI, "Importing AcQMap data...");
    {
        Quiet_Messages quiet(Show_Messages_Flag);
        const std::string root = DirectoryListBox->item_text(0) + DirectoryListBox->item_text(1);
        for (int b = first_case; b < DirectoryListBox->count_items(); ++b) {
            UI.progress_show();
            UI.pump();
            const std::string case_name = DirectoryListBox->item_text(b);
            const std::string case_folder = (fs::path(root) / case_name).string();
            Data_IO.Data_Folder_Path = case_folder;

            DirectoryListBox2->set_directory(case_folder);
            std::string dipole_folder;
            const std::string listed = DirectoryListBox2->item_text(0) + DirectoryListBox2->item_text(1);
            for (int i = 1; i < DirectoryListBox2->count_items(); ++i) {
                const std::string candidate = (fs::path(listed) / DirectoryListBox2->item_text(i)).string();
                if (candidate.find("__AllDDAItems") != std::string::npos) dipole_folder = candidate;
            }
            if (dipole_folder.size() <= 1) UI.message(" DDAItems folder not found");

            Surface_Class& map = start_single_map_study(*STUDY);
            map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
            map.Current_Data_Points_Set_Ptr = 0;
            map.Data_Points_Filling_Threshold_mm = 0.1;
            const std::string status = Data_IO.import_aqtrack_export_folder(
                *STUDY, (fs::path(case_folder) / "MechID_Dipole").string(), false, UI, Data_FileListBox, false, true);
            if (status != IMPORT_COMPLETED) continue;
            if (!Data_IO.import_DD_export_folder(*STUDY, dipole_folder, false, false, Data_FileListBox, UI)) continue;
            STUDY->Study_File_Name = case_name;
            STUDY->Surfaces[static_cast<std::size_t>(STUDY->Current_Surface)].Surface_Name = case_name;
            STUDY->save_study(case_folder + ".zentrel", UI);
        }
    }
    // The controls follow the study the batch left (the last case), so that no list
    // shows maps or points that are gone.
    update_controls_state();
    UI.progress_hide();
    UI.message("Done");
}
