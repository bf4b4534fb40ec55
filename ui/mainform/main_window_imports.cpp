// The import commands of the main window: the new-study question before an import, the
// steps that make an imported map displayable, the CARTO, NavX, vtk, Rhythmia and
// electrode imports, the surface ECG plot, and the empty data point set with the
// standard value kinds.
//
// An import that is aborted at the new-study question or at its dialog changes nothing.
// An importer that fails leaves the map it had started (named, current), as the
// importers document, except a CARTO map whose geometry failed and a DxL map, which
// their importers remove again; its status text is shown once. An all-maps CARTO import
// that imported some maps goes on with them and shows its status naming the others. An
// import that was to replace the open study and ends without maps (a cancelled map
// choice, a failed read) puts it back.

#include <cmath>
#include <filesystem>
#include <optional>

#include "io/data_io.h"
#include "io/import_support.h"
#include "numerics/index_checks.h"
#include "display/opengl_panel_base.h"
#include "numerics/user_interaction.h"
#include "ui/forms/app_settings_form.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/display_options_form.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/progress_form.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"
#include "workflows/export_imports.h"
#include "workflows/study_steps.h"
#include "workflows/window_refresh.h"

#include <QCheckBox>

namespace {

constexpr const char* START_NEW_STUDY_QUESTION =
    "Start new study? (click No if you want to append a new map to existing study)";

// Hides the progress window and shows an importer's failure status; false for a completed
// import, which shows nothing.
bool import_failed(User_Interaction& ui, const std::string& status) {
    if (status == IMPORT_COMPLETED) return false;
    ui.progress_hide();
    ui.message(status);
    return true;
}

}  // namespace

//---- Before and after an import --------------------------------------------------------

// Closing the first box counts as No (append). At the save question Cancel, or Yes with
// a save that did not happen, aborts the import with the study unchanged. A new study
// over an open one (Replace) leaves the open study in place: the import sets it aside
// once its dialogs are answered and puts it back when the import ends without maps.
TMain_Application_Window::Import_Start TMain_Application_Window::perform_pre_import_queries() {
    if (STUDY->Surfaces.empty()) return Import_Start::New_Study;
    if (UI.question(START_NEW_STUDY_QUESTION, User_Interaction::Buttons::Yes_No) != User_Interaction::Answer::Yes)
        return Import_Start::Append;
    const auto answer = UI.question("Save current study workspace?", User_Interaction::Buttons::Yes_No_Cancel);
    if (answer == User_Interaction::Answer::Cancel) return Import_Start::Abort;
    if (answer == User_Interaction::Answer::Yes && !save_workspace()) return Import_Start::Abort;
    return Import_Start::Replace;
}

namespace {

// The open study's maps, names and caption, taken out of the window while a Replace
// import reads (nothing for the other starts), and put back when it ends without maps.
struct Set_Aside_Study {
    std::vector<Surface_Class> Surfaces;
    std::int32_t Current_Surface = -1;
    std::string Import_Source_Path, Study_File_Name, Caption;
};

std::optional<Set_Aside_Study> set_study_aside(TMain_Application_Window& w,
                                               TMain_Application_Window::Import_Start start) {
    if (start != TMain_Application_Window::Import_Start::Replace) return std::nullopt;
    Set_Aside_Study kept;
    kept.Surfaces.swap(w.STUDY->Surfaces);
    kept.Current_Surface = w.STUDY->Current_Surface;
    kept.Import_Source_Path = w.STUDY->Import_Source_Path;
    kept.Study_File_Name = w.STUDY->Study_File_Name;
    kept.Caption = w.windowTitle().toStdString();
    w.close_workspace();
    return kept;
}

void put_study_back(TMain_Application_Window& w, std::optional<Set_Aside_Study>& kept) {
    if (!kept) return;
    w.STUDY->Surfaces.swap(kept->Surfaces);
    w.STUDY->Current_Surface = kept->Current_Surface;
    w.STUDY->Import_Source_Path = kept->Import_Source_Path;
    w.STUDY->Study_File_Name = kept->Study_File_Name;
    w.setWindowTitle(QString::fromStdString(kept->Caption));
    kept.reset();
    w.update_controls_state();
    w.OpenGL_Panel_1->prepare_colors_for_display();
    w.repaint_all_controls();
}

}  // namespace

//---- Dialogs ---------------------------------------------------------------------------

std::optional<std::string> TMain_Application_Window::ask_open_file(const std::string& title, int filter_index) {
    OpenDialog.Title = title;
    OpenDialog.Filter_Index = filter_index;
    std::optional<std::string> file = UI.open_file(OpenDialog.request());
    if (!file) return file;
    OpenDialog.remember(*file);
    UI.progress_clear();
    progress_add(&UI, "File selected: " + *file);
    return file;
}

bool TMain_Application_Window::ask_to_center_current_map(const std::string& question) {
    return offer_map_centering(workbench(), question);
}

//---- Folder imports ----------------------------------------------------------------------

namespace {

// The three folder imports share one road (workflows/export_imports.h).
// CARTO (one map or all) and NavX DxL folders: the new-study question and the folder,
// then the import; an import that shows nothing puts the open study back.
void import_from_folder(TMain_Application_Window& w, User_Interaction& ui, Export_Folder_Kind kind) {
    using Import_Start = TMain_Application_Window::Import_Start;
    const Import_Start start = w.perform_pre_import_queries();
    if (start == Import_Start::Abort) return;
    if (kind == Export_Folder_Kind::CARTO_Single) ui.message("Select folder with *.mesh, *.car and electrogram files");
    if (kind == Export_Folder_Kind::DxL)
        ui.message("Select folder with DxL_1.csv, DxL_2.csv,... and DxLandmarkGeo.xml files");
    const std::optional<std::string> folder = ui.choose_folder("Select data directory", w.Data_IO.Data_Folder_Path);
    if (!folder) return;
    std::optional<Set_Aside_Study> kept = set_study_aside(w, start);
    if (!import_export_folder(w.workbench(), {kind, *folder, start == Import_Start::Append})) put_study_back(w, kept);
}

}  // namespace

void TMain_Application_Window::ImportCARTOexportfolder1Click() {
    import_from_folder(*this, UI, Export_Folder_Kind::CARTO_Single);
}
void TMain_Application_Window::ImportALLmapsfromCARTOexportfolder1Click() {
    import_from_folder(*this, UI, Export_Folder_Kind::CARTO_All);
}
void TMain_Application_Window::ImportDxLmap1Click() { import_from_folder(*this, UI, Export_Folder_Kind::DxL); }

//---- File imports ------------------------------------------------------------------------

// A vtk mesh always becomes an additional map; it is downsampled above the node limit
// only when the person wants it.
void TMain_Application_Window::Importvtkmeshfile1Click() {
    const std::optional<std::string> file = ask_open_file("Select vtk file", VTK_FILTER);
    if (!file) return;
    const bool downsample =
        UI.question("Downsample mesh?", User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes;
    import_vtk_mesh_file(workbench(), *file, downsample);
}

// The Rhythmia intermediate file (no menu item): the imported map becomes current. The
// hourglass is on from the downsampling question.
void TMain_Application_Window::ImportintermediatefilefromOctave1Click() {
    const Import_Start start = perform_pre_import_queries();
    if (start == Import_Start::Abort) return;
    const std::optional<std::string> file = ask_open_file("Select 'intermediate' file", RHYTHMIA_FILTER);
    if (!file) return;
    const Workbench bench = workbench();
    Busy_Window busy(bench.Refresh);
    const bool downsample =
        UI.question("Downsample mesh?", User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes;
    std::optional<Set_Aside_Study> kept = set_study_aside(*this, start);
    if (!import_rhythmia_intermediate_file(bench, {*file, start == Import_Start::Append, downsample}, busy))
        put_study_back(*this, kept);
}

// "Import geo file": the mesh as a further map, without initialisation or centring.
void TMain_Application_Window::Importgeofile1Click() {
    const std::optional<std::string> file = ask_open_file("Select vtk file", VTK_FILTER);
    if (!file) return;
    Wait_Cursor wait;
    const std::string status = Data_IO.import_vtk_file(*file, *STUDY, UI, true);
    if (import_failed(UI, status)) return;
    update_controls_state();
    progress_add(&UI, IMPORT_DONE_LINE);
    OpenGL_Panel_1->map_display_panels_paint();
}

// "Import electrodes file": a data point set for the current map; the map is centred
// without a question and initialised without downsampling.
void TMain_Application_Window::Importgeofile2Click() {
    const std::optional<std::string> file = ask_open_file("Select 'electrodes' file", ALL_FILES_FILTER);
    if (!file) return;
    import_electrodes_file(workbench(), *file);
}

// Neither command does anything.
void TMain_Application_Window::ImportSegment1Click() {}
void TMain_Application_Window::Importmatlabadvancedfile1Click() {}

//---- Surface ECG -------------------------------------------------------------------------

void TMain_Application_Window::ImortandviewECGFILTEREDcsvfile1Click() {
    const std::optional<std::string> file = ask_open_file("Select 'ECG_FILTERED.csv' file", ALL_FILES_FILTER);
    if (!file) return;
    const std::string status = Data_IO.import_NavX_ECG_FILTERED_csv_file(*file, *STUDY, UI);
    if (import_failed(UI, status)) return;
    update_controls_state();
    plot_ECG_from_segment();
    UI.progress_hide();
    repaint_all_controls();
}

// The window's rate is set to the study's before each showing, so that the marked
// sample and the marker line agree with the traces.
void TMain_Application_Window::plot_ECG_from_segment() {
    if (!Windows) return;
    TSingle_Plot_Form& plot = Windows->Single_Plot_Form();
    plot.Sampling_Rate = STUDY->ECG_Sampling_Rate;
    Zentrel_Chart& chart = *plot.Chart1;
    // Series 0-11 the leads, lead i raised by 2i; series 12 the marker line.
    for (int s = 0; s < chart.series_count(); ++s) chart.clear(s);
    const int leads = std::min<int>(12, static_cast<int>(STUDY->ECG_Signals.size()));
    for (int i = 0; i < leads; ++i) {
        const std::vector<double>& samples = STUDY->ECG_Signals[static_cast<std::size_t>(i)].Samples;
        for (std::size_t j = 0; j < samples.size(); ++j)
            chart.add_xy(i, static_cast<double>(j) / STUDY->ECG_Sampling_Rate, samples[j] + 2.0 * i);
    }
    if (STUDY->ECG_Marker_Position > 0 && chart.series_count() > 12) {
        plot.Marked_Sample = STUDY->ECG_Marker_Position;
        const double at = STUDY->ECG_Marker_Position / plot.Sampling_Rate;
        chart.add_xy(12, at, 0.0);
        chart.add_xy(12, at, 24.0);
    }
    chart.set_bottom_automatic();
    chart.set_left_automatic();
    chart.repaint_chart();
    if (Modal.run(plot) == Modal_Result::OK) STUDY->ECG_Marker_Position = plot.Marked_Sample;
}

//---- Data point sets -----------------------------------------------------------------------

// Without a current map nothing happens.
void TMain_Application_Window::create_new_dpset(const std::string& name) {
    add_empty_data_point_set(workbench(), name);
}
