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

}  // namespace

Surface_Class& TMain_Application_Window::start_single_map_study(STUDY_Class& study) {
    std::vector<Surface_Class>().swap(study.Surfaces);
    study.Surfaces.emplace_back();
    study.Current_Surface = 0;
    return study.Surfaces.back();
}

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
// existing one is replaced only by a complete file). The cases run on the batch frame: a
// case whose imports or save fail writes nothing and is named in the closing summary,
// its messages go to the progress log, and the batch goes on. One case is held at a
// time; the study keeps the last one.
void TMain_Application_Window::Dataimport2Click() {
    UI.message("Remember to set root folder in 'Tools' page (has to be 2 level deep).");
    const std::vector<fs::path> cases = DirectoryListBox->subfolder_paths();
    if (!cases.empty() && !STUDY->Surfaces.empty() && !close_workspace_command()) return;
    UI.progress_caption("Loading STUDY->..");
    progress_add(&UI, "Importing AcQMap data...");
    run_batch_cases(cases, [this](const fs::path& case_folder, std::size_t, User_Interaction& case_ui) {
        return import_acutus_case(case_folder, case_ui);
    });
}

std::string TMain_Application_Window::import_acutus_case(const fs::path& case_folder, User_Interaction& case_ui) {
    UI.progress_show();
    const std::string case_name = case_folder.filename().string();
    Data_IO.Data_Folder_Path = case_folder.string();

    DirectoryListBox2->set_directory(case_folder.string());
    std::string dipole_folder;
    const std::string listed = DirectoryListBox2->item_text(0) + DirectoryListBox2->item_text(1);
    for (int i = 1; i < DirectoryListBox2->count_items(); ++i) {
        const std::string candidate = (fs::path(listed) / DirectoryListBox2->item_text(i)).string();
        if (candidate.find("__AllDDAItems") != std::string::npos) dipole_folder = candidate;
    }
    if (dipole_folder.size() <= 1) case_ui.message(" DDAItems folder not found");

    Batch_Open_Case.clear();  // the study is this case's from now on
    Surface_Class& map = start_single_map_study(*STUDY);
    map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    map.Current_Data_Points_Set_Ptr = 0;
    map.Data_Points_Filling_Threshold_mm = 0.1;
    const std::string status = Data_IO.import_aqtrack_export_folder(
        *STUDY, (case_folder / "MechID_Dipole").string(), false, case_ui, Data_FileListBox, false, true);
    if (status != IMPORT_COMPLETED) return status;
    if (!Data_IO.import_DD_export_folder(*STUDY, dipole_folder, false, false, Data_FileListBox, case_ui))
        return "dipole density export not imported";
    STUDY->Study_File_Name = case_name;
    STUDY->Surfaces[static_cast<std::size_t>(STUDY->Current_Surface)].Surface_Name = case_name;
    Batch_Open_Case = case_folder.string();
    const std::string workspace = case_folder.string() + ".zentrel";
    if (STUDY->save_study(workspace, case_ui) != 1) return "Unable to save study file: " + workspace;
    Batch_Open_Case = workspace;
    return "";
}
