#include "workflows/export_imports.h"

#include "io/data_io.h"
#include "io/import_support.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "workflows/study_steps.h"
#include "workflows/window_refresh.h"

namespace {

constexpr const char* FOLDER_IMPORT_DONE_LINE = "Import completed. Press CLOSE to continue.";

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
    ui.pump();
    if (!dxl) bench.Folder_Files = Folder_Listing(import.Folder);
    if (import.Folder.empty()) {
        ui.message("Invalid folder selected");
        return false;
    }

    const std::size_t maps_before = import.Append ? study.Surfaces.size() : 0;
    std::string status;
    {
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
        for (int m = all_maps ? static_cast<int>(maps_before) : last; m <= last; ++m)
            post_import_initialization(bench, m, true);
    }
    bench.Refresh.study_changed();

    if (all_maps) {
        if (status != IMPORT_COMPLETED) ui.message(status);
        if (ui.question("Center maps?", User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes) {
            study.center_geometries(0, last);
            bench.Refresh.repaint_view(false);
        }
        ui.progress_add(FOLDER_IMPORT_DONE_LINE);
        ui.pump();
        bench.Refresh.show_log_until_closed();
    } else {
        offer_map_centering(bench, "Center map?");
    }
    bench.Refresh.repaint_view(true);
    if (!all_maps) {
        ui.progress_add(FOLDER_IMPORT_DONE_LINE);
        ui.pump();
        ui.progress_show();
    }
    return true;
}
