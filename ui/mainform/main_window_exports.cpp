// The export commands of the main window: the current map's geometry (binary STL, VTK),
// its values at data points and nodes (CSV), the map as a single-surface file, the
// current data point's signal files and the parsed-data master folders.
//
// Every writer replaces its target atomically and reports whether it could; a failure
// is shown as "Export failed: " with the path, never as success, and leaves an existing
// file as it was.

#include <optional>

#include "display/opengl_panel_base.h"
#include "io/data_point_signal_files.h"
#include "numerics/file_utils.h"
#include "numerics/user_interaction.h"
#include "surface/surface_file.h"
#include "ui/mainform/main_window.h"

namespace {

void export_failed(User_Interaction& ui, const std::string& path) { ui.message("Export failed: " + path); }

}  // namespace

std::string TMain_Application_Window::proposed_study_file_name() const {
    const std::string& name = STUDY->Study_File_Name;
    return is_windows_drive_path(name) ? windows_path_to_local(name, Paths.Home_Folder).string() : name;
}

//---- Geometry ---------------------------------------------------------------------------

namespace {

// The current map's geometry as VTK or binary STL.
// The dialog's title and filter are set also when there is no current map: they stay
// for the next command. VTK coordinates are written as stored (a centred map centred);
// the STL exporter adds ".stl" unless the name holds it.
void export_geometry(TMain_Application_Window& w, User_Interaction& ui, bool vtk) {
    w.SaveDialog.Title = vtk ? "vtk file location and name:" : "Select file name";
    w.SaveDialog.Filter_Index = vtk ? VTK_FILTER : STL_FILTER;
    Surface_Class* map = w.current_map();
    if (!map) return;
    const std::optional<std::string> name = ui.save_file(w.SaveDialog.request());
    if (!name) return;
    w.SaveDialog.remember(*name);
    ui.progress_clear();
    progress_add(&ui, vtk ? "Exporting vtk file..." : "File selected for 'stl' export: " + *name);
    const bool written = vtk ? w.Data_IO.export_geo_as_vtk_file(*name, *map, false)
                             : w.Data_IO.export_geo_as_stl_file(*name, *map, 0, w.Segments_List);
    if (written)
        progress_add(&ui, vtk ? "'vtk' file saved." : "'stl' file saved.");
    else
        export_failed(ui, vtk ? *name : w.Utils_Tools.add_file_extension(*name, ".stl"));
    w.OpenGL_Panel_1->map_display_panels_paint();
    ui.progress_hide();
}

}  // namespace

void TMain_Application_Window::ExportcurrentmapasSTLfileegfor3Dprinting1Click() { export_geometry(*this, UI, false); }
void TMain_Application_Window::Exportgeometryasvtkfile1Click() { export_geometry(*this, UI, true); }

//---- Values -----------------------------------------------------------------------------

namespace {

// The chosen name with every ".csv" removed and one appended ("a.csv.csv" and "a" give "a.csv").
std::string values_file_name(const Utils_Tools& tools, const std::string& chosen) {
    return tools.remove_substring_from_string(chosen, ".csv") + ".csv";
}

}  // namespace

void TMain_Application_Window::Exportvaluesatdatapoints1Click() { export_values(false); }
void TMain_Application_Window::Exportvaluesatgeometrynodes1Click() { export_values(true); }

// The save dialog as the previous command left it; "Done" once the file is written.
void TMain_Application_Window::export_values(bool at_nodes) {
    if (!current_map()) return;
    const std::optional<std::string> chosen = UI.save_file(SaveDialog.request());
    if (!chosen) return;
    SaveDialog.remember(*chosen);
    const std::string name = values_file_name(Utils_Tools, *chosen);
    const bool written = at_nodes ? Data_IO.save_values_at_geometry_nodes(name, *STUDY, UI)
                                  : Data_IO.save_values_at_data_points(name, *STUDY, UI);
    if (written)
        UI.message("Done");
    else
        export_failed(UI, name);
}

//---- Single surface -----------------------------------------------------------------------

// The name gets ".surface.zentrel" unless it holds it anywhere. A failed write has shown
// its own message; the closing lines are then left out and the caption stays.
void TMain_Application_Window::Savecurrentsurface1Click() {
    Surface_Class* map = current_map();
    if (!map) {
        UI.message("Map empty");
        return;
    }
    SaveDialog.Title = "Save workspace";
    SaveDialog.Filter_Index = WORKSPACE_FILTER;
    SaveDialog.File_Name = proposed_study_file_name();
    const std::optional<std::string> chosen = UI.save_file(SaveDialog.request());
    if (!chosen) return;
    UI.progress_clear();
    progress_add(&UI, "File name used: " + *chosen);
    const std::string name = Utils_Tools.add_file_extension(*chosen, ".surface.zentrel");
    SaveDialog.remember(name);
    int result = 0;
    {
        Wait_Cursor wait;
        result = save_surface_file(*map, name, UI);
    }
    if (result != 1) {
        UI.progress_hide();
        return;
    }
    progress_add(&UI, "Surface saved.");
    progress_add(&UI, "Map saved. Press CLOSE to continue.");
    setWindowTitle(QString::fromStdString(name));
}

//---- Current data point ---------------------------------------------------------------------

// Writes <name without ".csv">_raw_egm.csv and _01.csv; nothing without a current point.
void TMain_Application_Window::Exportcurrentdatapointegms1Click() {
    if (!STUDY->is_valid_data_point_selected()) return;
    const std::optional<std::string> chosen = UI.save_file(SaveDialog.request());
    if (!chosen) return;
    SaveDialog.remember(*chosen);
    const Data_Point& point = *STUDY->current_data_point();
    const std::string base = Utils_Tools.remove_substring_from_string(*chosen, ".csv");
    const std::string failed = export_data_point_signal_files(base, point.Roving_Signal, Numerical_Library);
    if (failed.empty())
        UI.message("Done");
    else
        export_failed(UI, failed);
}

//---- Master folders ---------------------------------------------------------------------------

// The folders go under the home folder, where the fixed "C:" paths of the program's
// Windows origin are mapped; the exporter shows its own message when it fails.
void TMain_Application_Window::SaveMasterCARTOfile1Click() {
    const std::string base = Paths.Home_Folder.string();
    if (Data_IO.export_master_CARTO_files_Brenit_v1(*STUDY, UI, base))
        progress_add(&UI, "File saved in folder just in " + base);
}

void TMain_Application_Window::SaveMasterNavXfolder1Click() {
    const std::string base = Paths.Home_Folder.string();
    if (Data_IO.export_master_NavX_files_Brenit_v1(*STUDY, UI, base))
        progress_add(&UI, "File saved in folder just in " + base);
}
