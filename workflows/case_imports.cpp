#include "workflows/case_imports.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <system_error>

#include "io/data_io.h"
#include "io/import_support.h"
#include "io/paced_map_segments.h"
#include "io/patterns_file.h"
#include "io/segmentation_csv.h"
#include "model/segments_list.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "numerics/utils_tools.h"
#include "surface/acutus_recording.h"
#include "surface/study.h"
#include "workflows/folder_batch.h"
#include "workflows/study_steps.h"
#include "workflows/window_refresh.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* ROOT_FOLDER_REMINDER = "Remember to set root folder in 'Tools' page (has to be 2 level deep).";
constexpr const char* DATA_FOLDER_CAPTION = "Select data directory";
constexpr const char* PATTERN_NODE_SIZE_DIFFERS = "Pattern import: node size differs (massp)!";

// The last component of a folder path, also when the path ends in a separator.
std::string folder_name(const std::string& folder) {
    const fs::path normal = fs::path(folder).lexically_normal();
    return (normal.has_filename() ? normal : normal.parent_path()).filename().string();
}

// The batch of the case folders below the "Tools" page's root: the reminder, the open
// study closed when there are cases (false: the person kept it), the progress caption,
// then the cases with messages off.
void run_root_folder_batch(const Workbench& bench, const std::vector<fs::path>& cases, const Case_Step& step) {
    bench.UI.message(ROOT_FOLDER_REMINDER);
    if (!cases.empty() && !bench.Study.Surfaces.empty() && !bench.Refresh.close_study()) return;
    bench.UI.progress_caption("Loading STUDY->..");
    progress_add(&bench.UI, "Importing AcQMap data...");
    run_batch_cases(bench, cases, step);
}

}  // namespace

Surface_Class& start_single_map_study(STUDY_Class& study) {
    std::vector<Surface_Class>().swap(study.Surfaces);
    study.Surfaces.emplace_back();
    study.Current_Surface = 0;
    return study.Surfaces.back();
}

//---- Load AqTrack folder --------------------------------------------------------------------

void load_aqtrack_folder(const Workbench& bench) {
    User_Interaction& ui = bench.UI;
    ui.message("Select folder with AqTrack files");
    const std::optional<std::string> folder = ui.choose_folder(DATA_FOLDER_CAPTION, bench.Data_IO.Data_Folder_Path);
    if (!folder) return;
    if (!bench.Refresh.close_study()) return;
    bench.Data_IO.Data_Folder_Path = *folder;
    bench.Folder_Files = Folder_Listing(*folder);
    ui.progress_clear();
    progress_add(&ui, "Folder selected: " + *folder);
    if (folder->empty()) {
        ui.message("Invalid folder selected");
        return;
    }

    STUDY_Class& study = bench.Study;
    start_single_map_study(study).Surface_Name = folder_name(*folder);
    std::string status;
    {
        Busy_Window busy(bench.Refresh);
        status = bench.Data_IO.import_aqtrack_export_folder(study, *folder, false, ui, bench.Folder_Files, false, true);
    }
    if (status != IMPORT_COMPLETED) {
        study.Surfaces.erase(study.Surfaces.begin() + study.Current_Surface);
        study.Current_Surface = static_cast<std::int32_t>(study.Surfaces.size()) - 1;
        bench.Refresh.study_emptied();
        ui.progress_hide();
        ui.message(status);
        return;
    }
    progress_add(&ui, "Initialization...");
    {
        Busy_Window busy(bench.Refresh);
        post_import_initialization(bench, static_cast<int>(study.Surfaces.size()) - 1, false);
    }
    bench.Refresh.study_changed();
    offer_map_centering(bench, "Center map?");
    bench.Refresh.repaint_view(true);
    progress_add(&ui, IMPORT_DONE_LINE);
}

//---- Batch over the case folders ---------------------------------------------------------------

fs::path dipole_density_folder(const fs::path& case_folder) {
    const fs::path normal = case_folder.lexically_normal();
    const fs::path folder = normal.has_filename() ? normal : normal.parent_path();
    // The case folder's own name first, then its subfolders: the last path that holds the
    // marker wins (every one does when the case folder's path holds it).
    std::vector<std::string> names = subfolder_names(folder);
    names.insert(names.begin(), folder.filename().string());
    fs::path found;
    for (const std::string& name : names)
        if (const fs::path candidate = folder / name; contains_text(candidate.string(), "__AllDDAItems"))
            found = candidate;
    return found;
}

namespace {

// One case: its AqTrack and dipole density exports imported into a one-map study saved
// beside the case folder; "" or the case's failure. The study is this case's from the
// moment it is emptied, and the batch's open case once its workspace is written.
std::string import_acutus_case(const Workbench& bench, const fs::path& case_folder, User_Interaction& case_ui) {
    bench.UI.progress_show();
    const std::string case_name = case_folder.filename().string();
    bench.Data_IO.Data_Folder_Path = case_folder.string();
    const fs::path dipole_folder = dipole_density_folder(case_folder);
    if (dipole_folder.empty()) case_ui.message(" DDAItems folder not found");

    bench.Open_Case.clear();
    STUDY_Class& study = bench.Study;
    Surface_Class& map = start_single_map_study(study);
    map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    map.Current_Data_Points_Set_Ptr = 0;
    map.Data_Points_Filling_Threshold_mm = 0.1;
    const std::string status = bench.Data_IO.import_aqtrack_export_folder(
        study, (case_folder / "MechID_Dipole").string(), false, case_ui, bench.Folder_Files, false, true);
    if (status != IMPORT_COMPLETED) return status;
    if (!bench.Data_IO.import_DD_export_folder(study, dipole_folder.string(), false, false, bench.Folder_Files, case_ui))
        return "dipole density export not imported";
    study.Study_File_Name = case_name;
    study.Surfaces[static_cast<std::size_t>(study.Current_Surface)].Surface_Name = case_name;
    bench.Open_Case = case_folder.string();
    const std::string workspace = case_folder.string() + ".zentrel";
    if (study.save_study(workspace, case_ui) != 1) return "Unable to save study file: " + workspace;
    bench.Open_Case = workspace;
    return "";
}

}  // namespace

void run_acutus_case_batch(const Workbench& bench, const std::vector<fs::path>& case_folders) {
    run_root_folder_batch(bench, case_folders, [&bench](const fs::path& case_folder, std::size_t, User_Interaction& case_ui) {
        return import_acutus_case(bench, case_folder, case_ui);
    });
}

//---- Paced-map folder import ------------------------------------------------------------------

namespace {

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

// One id per triangle from "<chamber> segs"; a file with fewer or more ids than the map
// has triangles belongs to another map and leaves the imported ids. Then the segments'
// centres over the segment list.
void import_segment_ids(Surface_Class& map, const fs::path& segment_file, const Segments_List_Class& segments,
                        User_Interaction& ui) {
    const Segmentation_Read read = read_segmentation_csv(segment_file, map.Triangles_Set.size());
    std::error_code no_file;
    if (read.error.empty()) {
        if (const int replaced = apply_listed_segment_ids(map, read.ids, segments); replaced > 0)
            progress_add(&ui, std::to_string(replaced) + " segment ids not in the segment list set to " +
                                  std::to_string(segments.Segments.front().Id));
    } else if (!fs::is_regular_file(segment_file, no_file)) {
        ui.message("seg file not found e478");
    } else {
        ui.message("Cannot read " + segment_file.string() + ": " + read.error);
    }
    map.compute_segments_centers(static_cast<int>(segments.Segments.size()));
}

// One subfolder: the workspace is subfolder + ".zentrel" beside it, replaced only by a
// complete file, and only for an import that gave the map nodes.
std::string import_paced_map_case(const Workbench& bench, const Paced_Map_Import& import, const fs::path& subfolder,
                                  User_Interaction& case_ui) {
    const std::string name = subfolder.filename().string();
    progress_add(&case_ui, "Item: " + name);
    bench.UI.progress_show();
    const fs::path folder = import.MechID ? subfolder / "MechID_Dipole" : subfolder;
    bench.Data_IO.Data_Folder_Path = folder.string();
    const std::string workspace = subfolder.string() + ".zentrel";

    STUDY_Class& study = bench.Study;
    Surface_Class& map = start_single_map_study(study);
    map.Surface_Name = import.MechID ? import.Chamber + " " + name : name;
    const std::string status = bench.Data_IO.import_aqtrack_export_folder(study, folder.string(), false, case_ui,
                                                                          bench.Folder_Files, !import.MechID, true);
    if (status != IMPORT_COMPLETED) return status;
    if (study.Surfaces[0].Surface_Node_Set.empty()) return "no geometry imported, skipped";
    progress_add(&case_ui, "Initialization...");
    post_import_initialization(bench, 0, false);
    Surface_Class& imported = study.Surfaces[0];
    import_segment_ids(imported, folder / (import.Chamber + " segs"), bench.Segments, case_ui);
    add_pattern_kinds(imported);
    import_pattern_values(imported, folder / (import.Chamber + ".patterns"), case_ui);

    imported.center_geometry_and_data_points();
    if (study.save_study(workspace, case_ui) != 1) return "Unable to save study file: " + workspace;
    if (import.MechID) bench.Refresh.study_changed();
    bench.Refresh.repaint_view(import.MechID);
    return "";
}

}  // namespace

void run_paced_map_import(const Workbench& bench, const Paced_Map_Import& import) {
    run_root_folder_batch(bench, import.Subfolders, [&](const fs::path& subfolder, std::size_t, User_Interaction& case_ui) {
        return import_paced_map_case(bench, import, subfolder, case_ui);
    });
}

//---- Append and fusion -------------------------------------------------------------------------

namespace {

// The messages of a failed workspace read of a recording.
std::string recording_load_failure_text(int result) {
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

// The recordings to join, first one first: the folder's one first recording or the one
// picked, then its partners with ".2" (and ".3") in place of its marker. Nothing (after
// the message) when there is no first recording, none is picked, or a partner is missing.
std::optional<std::vector<std::string>> recordings_to_fuse(const Workbench& bench, int files) {
    std::vector<std::string> firsts = bench.Folder_Files.names_containing(".1");
    if (firsts.empty()) {
        bench.UI.message("No file name in the folder holds \".1\": nothing fused.");
        return std::nullopt;
    }
    int chosen = 0;
    if (firsts.size() > 1) chosen = bench.UI.select_from_list("Select the first recording to fuse", firsts);
    if (!valid_index(chosen, firsts.size())) return std::nullopt;
    const std::string& first_name = firsts[static_cast<std::size_t>(chosen)];
    const std::size_t marker = recording_group_marker(first_name);
    std::vector<std::string> names = {first_name};
    for (const char* part : {".2", ".3"}) {
        if (names.size() == static_cast<std::size_t>(files)) break;
        std::string name = first_name;
        name.replace(marker, 2, part);
        const std::vector<std::string>& listed = bench.Folder_Files.names();
        if (std::find(listed.begin(), listed.end(), name) == listed.end()) {
            bench.UI.message(name + " is not in the folder: nothing fused.");
            return std::nullopt;
        }
        names.push_back(name);
    }
    return names;
}

// The joined recording of map 0 halved in time and made displayable again, every map an
// Acutus map with its static pattern maps rebuilt from the joined series.
void finish_fused_study(const Workbench& bench) {
    STUDY_Class& study = bench.Study;
    Surface_Class& joined = study.Surfaces[0];
    halve_recording(joined);
    progress_add(&bench.UI, "Initialization...");
    joined.Data_Points_Filling_Threshold_mm = 0.1;
    post_study_load_processing(bench);
    post_load_initialization(bench, static_cast<int>(study.Surfaces.size()) - 1);
    for (Surface_Class& map : study.Surfaces) {
        map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
        for (const char* kind : {"LIA", "LRA", "Focal"})
            map.reconstruct_static_acqmap_from_dynamic_vec(kind, false, 0, 0, &bench.UI);
    }
}

}  // namespace

bool append_second_study_recording(const Workbench& bench, const std::string& file, int more) {
    // Emptied before the load, which reads into a fresh study: otherwise the old and the
    // new second study would be held at once.
    std::vector<Surface_Class>().swap(bench.Second_Study.Surfaces);
    const int result = bench.Second_Study.load_study(file, bench.UI);
    if (result != WORKSPACE_LOADED) {
        if (const std::string text = recording_load_failure_text(result); !text.empty()) bench.UI.message(text);
        return false;
    }
    if (const std::string problem = recording_append_problem(first_map(bench.Study), first_map(bench.Second_Study));
        !problem.empty()) {
        bench.UI.message(problem);
        return false;
    }
    bench.Study.Current_Surface = 0;
    append_recording(bench.Study.Surfaces[0], bench.Second_Study.Surfaces[0], more);
    return true;
}

std::string fuse_recordings(const Workbench& bench, int files) {
    User_Interaction& ui = bench.UI;
    ui.message(files == 3 ? "Remember to put 1.1 1.2 1.3 in filenames." : "Remember to put 1.1 1.2 in filenames.");
    const std::optional<std::string> folder = ui.choose_folder(DATA_FOLDER_CAPTION, bench.Data_IO.Data_Folder_Path);
    if (!folder) return "";
    bench.Data_IO.Data_Folder_Path = *folder;
    bench.Folder_Files = Folder_Listing(*folder);

    const std::optional<std::vector<std::string>> names = recordings_to_fuse(bench, files);
    if (!names) return "";
    const std::string& first_name = names->front();
    std::string output = first_name;
    output.replace(recording_group_marker(first_name), 2, " fused");
    output = Utils_Tools().replace_substring_from_string(output, "10s", files == 3 ? "30s" : "20s") + " 500Hz";
    const fs::path output_file = fs::path(*folder) / (output + ".zentrel");
    if (fs::exists(output_file) &&
        ui.question(output_file.filename().string() + " exists. Replace it?", User_Interaction::Buttons::Yes_No) !=
            User_Interaction::Answer::Yes)
        return "";
    if (!bench.Refresh.close_study()) return "";

    std::string last_appended;
    bool saved = false;
    {
        Quiet_Messages quiet(bench.Show_Messages);
        STUDY_Class& study = bench.Study;
        // A missing name gives the folder itself, which does not load.
        const std::string first = bench.Folder_Files.path_of(first_name).string();
        const int loaded = study.load_study(first, ui);
        if (loaded != WORKSPACE_LOADED) {
            if (const std::string text = recording_load_failure_text(loaded); !text.empty()) ui.message(text);
            progress_add(&ui, first);
            return "";
        }
        // A file that cannot be appended ends the fusion after its message, its path last in the log.
        for (std::size_t f = 1; f < names->size(); ++f) {
            last_appended = bench.Folder_Files.path_of((*names)[f]).string();
            if (!append_second_study_recording(bench, last_appended, static_cast<int>(names->size() - 1 - f))) {
                progress_add(&ui, last_appended);
                return last_appended;
            }
        }
        finish_fused_study(bench);
        bench.Refresh.caption(fs::path(last_appended).filename().string());
        bench.Refresh.study_changed();
        study.Study_File_Name = output;
        saved = study.save_study(output_file.string(), ui) == 1;
    }
    ui.progress_hide();
    if (saved) ui.message("Fusion done");
    return last_appended;
}
