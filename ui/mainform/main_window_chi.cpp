// The CHI module of the AcQMap menu: the paced-map folder imports (every subfolder of a
// root folder becomes a one-map workspace file with its segments and pattern maps) and
// the handlers of the CHI batch over a folder of such files, one row per file into one
// CSV (workflows/chi_batch.h, surface/chi_analysis.h).

#include <fstream>

#include "display/opengl_panel_base.h"
#include "io/paced_map_segments.h"
#include "io/patterns_file.h"
#include "io/segmentation_csv.h"
#include "numerics/chi_index.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/chi_analysis.h"
#include "ui/mainform/dialog_reads.h"
#include "ui/mainform/main_window.h"
#include "workflows/chi_batch.h"
#include "workflows/folder_batch.h"

namespace fs = std::filesystem;

double TMain_Application_Window::get_CHI_funcPemko(const std::vector<int>& counts, double start, double step,
                                                   double lo, double hi, double* p5, double* p50, double* p95) {
    return chi_index(counts, start, step, lo, hi, p5, p50, p95, Numerical_Library);
}

void TMain_Application_Window::LA3Click() { CHI_mass_analysis("LA"); }
void TMain_Application_Window::RA4Click() { CHI_mass_analysis("RA"); }

// The four answers are read whatever button closed the dialog (workflows/chi_batch.h).
void TMain_Application_Window::CHI_mass_analysis(const std::string& chamber) {
    Chi_Parameters p;
    p.Range_mm = ask_real_whatever_button(UI, "Neighborhood range [mm]: ", "5");
    p.Expansion_mm = ask_real_whatever_button(UI, "Radius around 30% cutoff zone to include in disc? [mm]", "5");
    p.Low = ask_real_whatever_button(UI, "Min value cutoff: ", "1");
    p.High = ask_real_whatever_button(UI, "Max value cutoff: ", "100");
    run_chi_batch(workbench(), chamber, p);
}

//---- Paced-map folder import ------------------------------------------------------------------

namespace {

constexpr const char* PATTERN_NODE_SIZE_DIFFERS = "Pattern import: node size differs (massp)!";

// The three pattern kinds as the paced-map import leaves them: no unit, type 0,
// interpolated, inverted palette. A kind the export's files already added keeps its
// other settings but is drawn inverted too.
void add_pattern_kinds(Surface_Class& map) {
    Value_Kind_Settings settings;
    settings.inverted = true;
    for (const std::string& name : PATTERN_FILE_KINDS) {
        map.Values_List.add_value(Value_Description_Class::defined(name, settings));
        Value_Description_Class& kind =
            map.Values_List.Values_Table[static_cast<std::size_t>(map.Values_List.get_value_ptr(name))];
        kind.Inverted_Flag = true;
        kind.Defined_Flag = true;
    }
}

// The ".patterns" file's values on the map's nodes and the current set's points
// (io/patterns_file.h); nothing set when the file is missing or refused.
void import_pattern_values(Surface_Class& map, const fs::path& path, User_Interaction& ui) {
    if (!fs::is_regular_file(path) || !std::ifstream(path)) {
        ui.message("pattern file not found e4781");
        ui.message(PATTERN_NODE_SIZE_DIFFERS);
        return;
    }
    const std::string problem = import_patterns_file(map, path);
    if (problem == patterns_read_message(Patterns_Read_Status::Node_Size_Differs)) {
        ui.message(PATTERN_NODE_SIZE_DIFFERS);
    } else if (!problem.empty()) {
        ui.message(problem);
    }
}

}  // namespace

void TMain_Application_Window::LA1Click() { CHI_import_function("LA"); }
void TMain_Application_Window::LA2Click() { CHI_import_function("RA"); }
void TMain_Application_Window::LA4Click() { CHI_import_function_old_ver("LA"); }
void TMain_Application_Window::LA5Click() { CHI_import_function_old_ver("RA"); }
void TMain_Application_Window::CHI_import_function(const std::string& chamber) { import_paced_maps(chamber, false); }
void TMain_Application_Window::CHI_import_function_old_ver(const std::string& chamber) {
    import_paced_maps(chamber, true);
}

// Subfolder m = root / item m of DirectoryListBox (m = 2, 3, ...; item 0 + item 1 is the
// root), at any depth. The cases run on the batch frame: every message goes to the
// progress log, a case that writes no workspace is named in the closing summary, and the
// study keeps the last case. An open study with maps is closed first through the save
// question; Cancel, or Yes with a save that did not happen, ends the command unchanged.
void TMain_Application_Window::import_paced_maps(const std::string& chamber, bool mechid) {
    UI.message("Remember to set root folder in 'Tools' page (has to be 2 level deep).");
    const std::vector<fs::path> subfolders = DirectoryListBox->subfolder_paths();
    if (!subfolders.empty() && !STUDY->Surfaces.empty() && !close_workspace_command()) return;
    UI.progress_caption("Loading STUDY->..");
    progress_add(&UI, "Importing AcQMap data...");
    run_batch_cases(subfolders, [&](const fs::path& subfolder, std::size_t, User_Interaction& case_ui) {
        return import_paced_map_case(subfolder, chamber, mechid, case_ui);
    });
}

// The export is read from the subfolder (custom version: "temp_heart" geometry names) or
// from its "MechID_Dipole" folder (MechID version: "verts.txt" and "faces.txt"); every
// export file missing is a progress line. The workspace is subfolder + ".zentrel" beside
// it, replaced only by a complete file, and only for an import that gave the map nodes.
std::string TMain_Application_Window::import_paced_map_case(const fs::path& subfolder, const std::string& chamber,
                                                            bool mechid, User_Interaction& case_ui) {
    const std::string name = subfolder.filename().string();
    progress_add(&case_ui, "Item: " + name);
    UI.progress_show();
    const fs::path folder = mechid ? subfolder / "MechID_Dipole" : subfolder;
    Data_IO.Data_Folder_Path = folder.string();
    const std::string workspace = subfolder.string() + ".zentrel";

    Surface_Class& map = start_single_map_study(*STUDY);
    map.Surface_Name = mechid ? chamber + " " + name : name;
    const std::string status =
        Data_IO.import_aqtrack_export_folder(*STUDY, folder.string(), false, case_ui, Data_FileListBox, !mechid, true);
    if (status != IMPORT_COMPLETED) return status;
    if (STUDY->Surfaces[0].Surface_Node_Set.empty()) return "no geometry imported, skipped";
    progress_add(&case_ui, "Initialization...");
    post_import_initialization(0, 0.0, false);
    Surface_Class& imported = STUDY->Surfaces[0];

    // One id per triangle; a file with fewer ids than the map has triangles belongs to
    // another map and leaves the imported ids.
    const fs::path segment_file = folder / (chamber + " segs");
    const Segmentation_Read segments = read_segmentation_csv(segment_file, imported.Triangles_Set.size());
    std::error_code no_file;
    if (segments.error.empty()) {
        if (const int replaced = apply_listed_segment_ids(imported, segments.ids, Segments_List); replaced > 0)
            progress_add(&case_ui, std::to_string(replaced) + " segment ids not in the segment list set to " +
                                       std::to_string(Segments_List.Segments.front().Id));
    } else if (!fs::is_regular_file(segment_file, no_file)) {
        case_ui.message("seg file not found e478");
    } else {
        case_ui.message("Cannot read " + segment_file.string() + ": " + segments.error);
    }
    imported.compute_segments_centers(segment_entries_count());

    add_pattern_kinds(imported);
    import_pattern_values(imported, folder / (chamber + ".patterns"), case_ui);

    imported.center_geometry_and_data_points();
    if (STUDY->save_study(workspace, case_ui) != 1) return "Unable to save study file: " + workspace;
    if (mechid) {
        update_controls_state();
        OpenGL_Panel_1->set_initial_zoom_in_3D_panel();
    }
    OpenGL_Panel_1->map_display_panels_paint();
    return "";
}
