/*
 * Reads exported folders and single files into bench.Study and makes the result displayable. Each
 * import calls a reader of bench.Data_IO, gives up with a message when nothing usable came back,
 * then initialises the map at the end of study.Surfaces (or the whole run of new ones), tells the
 * window that the study changed and repaints. The order matters: the indices are taken from the
 * size of Surfaces after reading, and the hourglass ends before the centring question. A result of
 * false tells the caller that the import failed.
 */
#include "workflows/export_imports.h"

#include <filesystem>

#include "io/data_io.h"
#include "io/import_support.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "workflows/study_steps.h"
#include "workflows/window_refresh.h"

namespace {

// Hides the progress window and shows an importer's failure status, the hourglass (when
// given) gone first; false for a completed import, which shows nothing.
bool file_import_failed(User_Interaction& ui, const std::string& status, Busy_Window* busy) {
    if (status == IMPORT_COMPLETED) return false;
    ui.progress_hide();
    // A null busy leaves the hourglass to the caller, as the Rhythmia import does with the one it
    // was handed.
    if (busy) busy->done();
    ui.message(status);
    return true;
}

// "Center map?" on the current map, then the closing line and a repaint (no zoom change).
void offer_centering_and_close(const Workbench& bench) {
    // The question comes first so that the closing line is logged, and the view repainted, only
    // once the person has answered.
    offer_map_centering(bench, "Center map?");
    progress_add(&bench.UI, IMPORT_DONE_LINE);
    bench.Refresh.repaint_view(false);
}

}  // namespace

bool import_export_folder(const Workbench& bench, const Export_Folder_Import& import) {
    User_Interaction& ui = bench.UI;
    STUDY_Class& study = bench.Study;
    const bool dxl = import.Kind == Export_Folder_Kind::DxL;
    const bool all_maps = import.Kind == Export_Folder_Kind::CARTO_All;
    bench.Data_IO.Data_Folder_Path = import.Folder;
    if (dxl) bench.Folder_Files = Folder_Listing(import.Folder);
    ui.progress_clear();
    ui.progress_add("Folder selected: " + import.Folder);
    if (!dxl) ui.progress_add("Parsing file names...");
    ui.progress_show();
    // Lets the log lines appear before the CARTO listing below, which holds up the window until it
    // is finished.
    ui.pump();
    if (!dxl) bench.Folder_Files = Folder_Listing(import.Folder);
    // An empty name ends here, before a reader is called and the study is changed.
    if (import.Folder.empty()) {
        ui.message("Invalid folder selected");
        return false;
    }

    // The index of the first new map. With 3 maps open and Append set, an all-maps import that
    // brings in 2 more leaves 5, so maps 3 and 4 are initialised below; without Append the count
    // starts at 0.
    const std::size_t maps_before = import.Append ? study.Surfaces.size() : 0;
    std::string status;
    {
        // The block ends the hourglass before a failure message is shown.
        Busy_Window busy(bench.Refresh);
        status = dxl ? bench.Data_IO.import_NavX_DxL_folder(bench.Folder_Files, study, ui, import.Append)
                     : bench.Data_IO.import_CARTO_folder(bench.Folder_Files, study, ui, true, false, false, all_maps,
                                                         import.Append, false);
    }
    // An all-maps import that left some maps out still initialises those it imported;
    // its status, naming the failed maps, is shown before the centring question.
    const bool partly_imported = all_maps && study.Surfaces.size() > maps_before;
    if (!partly_imported && status != IMPORT_COMPLETED) {
        ui.progress_hide();
        ui.message(status);
        return false;
    }

    study.Current_Surface = 0;
    ui.progress_add("Initialization...");
    ui.pump();
    ui.progress_show();
    const int last = static_cast<int>(study.Surfaces.size()) - 1;
    {
        Busy_Window busy(bench.Refresh);
        // The single kinds initialise only the last map, where the imported one is expected.
        for (int m = all_maps ? static_cast<int>(maps_before) : last; m <= last; ++m)
            post_import_initialization(bench, m, true);
    }
    bench.Refresh.study_changed();

    if (all_maps) {
        if (status != IMPORT_COMPLETED) ui.message(status);
        if (ui.question("Center maps?", User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes) {
            // The range starts at 0, so with Append the maps that were already open move together
            // with the new ones.
            study.center_geometries(0, last);
            bench.Refresh.repaint_view(false);
        }
        ui.progress_add(IMPORT_DONE_LINE);
        ui.pump();
        // Here the log is closed by the person before the final repaint; the single kinds repaint
        // first and leave the log showing.
        bench.Refresh.show_log_until_closed();
    } else {
        offer_map_centering(bench, "Center map?");
    }
    bench.Refresh.repaint_view(true);
    if (!all_maps) {
        ui.progress_add(IMPORT_DONE_LINE);
        ui.pump();
        ui.progress_show();
    }
    return true;
}

bool import_vtk_mesh_file(const Workbench& bench, const std::string& file, bool downsample) {
    STUDY_Class& study = bench.Study;
    Busy_Window busy(bench.Refresh);
    const std::string status = bench.Data_IO.import_vtk_file(file, study, bench.UI, true);
    if (file_import_failed(bench.UI, status, &busy)) return false;
    study.Current_Surface = 0;
    progress_add(&bench.UI, "Initialization...");
    post_import_initialization(bench, static_cast<int>(study.Surfaces.size()) - 1, downsample);
    bench.Refresh.study_changed();
    if (Surface_Class* map = checked_at(study.Surfaces, study.Current_Surface)) map->calculate_normals();
    bench.Refresh.caption(file);
    // Ended by hand, since the object lives until the function returns and would otherwise keep
    // the hourglass over the centring question.
    busy.done();
    offer_centering_and_close(bench);
    return true;
}

bool import_rhythmia_intermediate_file(const Workbench& bench, const Rhythmia_File_Import& import, Busy_Window& busy) {
    STUDY_Class& study = bench.Study;
    const std::filesystem::path file(import.File);
    // The reader takes folder and name apart: "/data/a/map.txt" is passed as "/data/a" and
    // "map.txt".
    const std::string status = bench.Data_IO.import_rhythmia_file(
        file.parent_path().string(), file.filename().string(), study, bench.UI, import.Append);
    if (file_import_failed(bench.UI, status, nullptr)) return false;
    study.Current_Surface = 0;
    progress_add(&bench.UI, "Initialization...");
    const int last = static_cast<int>(study.Surfaces.size()) - 1;
    // Map and set are made current before the initialisation and the interpolation; the second 0
    // given to interpolate_all_values is this same set. The unchecked indexing relies on a
    // completed import leaving at least one map.
    study.Current_Surface = last;
    study.Surfaces[static_cast<std::size_t>(last)].Current_Data_Points_Set_Ptr = 0;
    post_import_initialization(bench, last, import.Downsample);
    study.Surfaces[static_cast<std::size_t>(last)].interpolate_all_values(0, 0, &bench.UI);
    bench.Refresh.study_changed();
    // The caller's hourglass is ended only on this path; after a failure it is still running when
    // the function returns.
    busy.done();
    offer_centering_and_close(bench);
    return true;
}

bool import_electrodes_file(const Workbench& bench, const std::string& file) {
    STUDY_Class& study = bench.Study;
    Busy_Window busy(bench.Refresh);
    const std::string status = bench.Data_IO.import_octave_electrode_file(file, study, bench.UI);
    if (file_import_failed(bench.UI, status, &busy)) return false;
    study.Current_Surface = 0;
    busy.done();
    // Geometry and points are centred before the initialisation and the interpolation, so both
    // work on the moved coordinates.
    if (Surface_Class* map = checked_at(study.Surfaces, study.Current_Surface)) map->center_geometry_and_data_points();
    progress_add(&bench.UI, "Initialization...");
    post_import_initialization(bench, static_cast<int>(study.Surfaces.size()) - 1, false);
    // The map is looked up again after the initialisation instead of keeping a pointer across it;
    // without a current map both calculations are skipped and the import still counts as done.
    if (Surface_Class* map = checked_at(study.Surfaces, study.Current_Surface)) {
        map->interpolate_all_values(0, map->Current_Data_Points_Set_Ptr, &bench.UI);
        map->calculate_voltage_amplitude_map(map->Current_Data_Points_Set_Ptr, &study.Computational_Module, &bench.UI);
    }
    bench.Refresh.study_changed();
    progress_add(&bench.UI, IMPORT_DONE_LINE);
    bench.Refresh.repaint_view(true);
    return true;
}
