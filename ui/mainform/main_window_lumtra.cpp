// The "LUMTRA" menu: a fibrillation-mapping workflow for Rhythmia exports. The import
// runs the outside converter export_lumtra, reads its intermediate file and computes the
// voltage, microfractionation and dispersion maps after removing low-voltage points; the
// "elevated" geometry writes two VTK files with the regions of high microfractionation
// and high dispersion pushed outward; the tools remove and restore low-voltage points,
// recalculate the two maps and restore the imported geometry.
//
// The module's dispersion settings live in the options form for the program run; the
// microfractionation percentile and the dispersion window and threshold are members of
// the study's annotation parameters, which a workspace file does not store.

#include <QCheckBox>
#include <QLineEdit>

#include <ctime>
#include <system_error>

#include "display/opengl_panel_base.h"
#include "numerics/conversions.h"
#include "numerics/file_utils.h"
#include "numerics/user_interaction.h"
#include "surface/map_values.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/form_widgets.h"
#include "ui/forms/lumtra_options_form.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"
#include "workflows/rhythmia_import.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* RECALCULATE_QUESTION = "Recalculate microfractionation and dispersion maps?";
constexpr const char* LOW_VOLTAGE_PROMPT = "Low voltage threshold (+- deviation from baseline) [mV]";
constexpr const char* LOW_VOLTAGE_DEFAULT = "0.025";
constexpr const char* MICROFRACTIONATION = "Microfractionation";
constexpr const char* DISPERSION = "Electric_dispersion";
constexpr const char* MEAN_AFCL_KIND = "Mean AFCL";
constexpr double AFCL_BASE_CYCLE_MS = 180.0;
constexpr int LOCAL_DEFLECTION_ALGORITHM = 1;

constexpr const char* MICRO_PERCENT_PROMPT = "Percentile threshold level for microfractionation: (90th percentile by default)";
constexpr const char* DISPERSION_PERCENT_PROMPT = "Percentile threshold level for dispersion: (90th percentile by default)";
constexpr const char* PERCENT_DEFAULT = "90";
constexpr double MICRO_ELEVATION_MM = 10.0;
constexpr double DISPERSION_ELEVATION_MM = 8.0;
constexpr double EXPORT_SCALE = 0.99;
constexpr const char* ELEVATED_FILES_DONE = "vtk files created - in the same folder as data files were imported/loaded from";
constexpr const char* ELEVATED_FOLDER_TITLE = "Select folder for the elevated geometry files";

constexpr const char* CONVERTER_NOT_FOUND =
    "The Rhythmia converter export_lumtra was not found beside the program or on the PATH. It is not included "
    "with Zentrel; see README.";

// The number as the shortest text that reads back as the same value ("15", "0.05").
QString number_text(double x) { return QString::fromStdString(shortest_double_text(x)); }

// The local date of t as "YYYY-MM-DD".
std::string date_text(std::chrono::system_clock::time_point t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return "0000-00-00";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// A folder the files may go to: an existing folder that is not the file-system root.
bool usable_folder(const fs::path& folder) {
    std::error_code ec;
    return !folder.empty() && folder.has_relative_path() && fs::is_directory(folder, ec);
}

// A path as stored in the study, a Windows drive path taken under the home folder.
fs::path local_path(const std::string& stored, const fs::path& home) {
    return is_windows_drive_path(stored) ? windows_path_to_local(stored, home) : fs::path(stored);
}

// Level of a value kind on the map: p percent of its display range above the minimum,
// after the kind is made current and the study's ranges are recomputed.
double elevation_level(STUDY_Class& study, Surface_Class& map, const std::string& kind, double percent) {
    map.Values_List.set_current_value_according_to_name(kind);
    study.compute_min_max_values();
    double min = 0.0, max = 1.0;
    map.Values_List.get_current_value_minmax(min, max);
    return percent * (max - min) / 100.0 + min;
}

void clear_node_marks(Surface_Class& map) {
    for (Geometry_Vertex& node : map.Surface_Node_Set) node.Visit_Mark = 0;
}

// Back to the imported coordinates with their own normals, then centred. The map an
// earlier run left shows elevated nodes and the normals of that elevated mesh: elevating
// along those would give each run other files.
void restore_and_center(Surface_Class& map) {
    map.restore_original_xyz_coordinates_from_import();
    map.calculate_normals();
    map.center_geometry_and_data_points();
}

}  // namespace

//---- Options and tools -------------------------------------------------------------------

// Every field is converted before anything is stored; a text that is not a number ends
// the command with its message and the settings as they were.
void TMain_Application_Window::N55Click() {
    if (!Windows) return;
    DUDOROR_Eredero_Vire& form = Windows->Forms().LUMTRA_Options_Form();
    Computational_Module_Class& settings = STUDY->Computational_Module;
    form.D_WL_Edit->setText(number_text(settings.Dispersion_Window_ms));
    form.D_Th_Edit->setText(number_text(settings.Dispersion_Voltage_Threshold_mV));
    form.Perc_Th_Edit->setText(number_text(settings.Microfractionation_Percentile));
    if (Modal.run(form) != Modal_Result::OK) return;

    const std::int32_t window = trunc_to_int32(checked_double(*form.D_WL_Edit));
    const double threshold = checked_double(*form.D_Th_Edit);
    const double percentile = checked_double(*form.Perc_Th_Edit);
    settings.Dispersion_Window_ms = window;
    settings.Dispersion_Voltage_Threshold_mV = threshold;
    settings.Microfractionation_Percentile = percentile;

    if (UI.question(RECALCULATE_QUESTION, User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes)
        N3CalculateMicrofractionationandDispersionmaps1Click();
}

// With Show_Messages_Flag clear the threshold is the one-value dialog's last text, unshown.
void TMain_Application_Window::Removepoints1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    std::string text;
    if (Show_Messages_Flag) {
        const User_Interaction::Text_Answer answer = UI.ask_text(LOW_VOLTAGE_PROMPT, LOW_VOLTAGE_DEFAULT);
        if (answer.result != Modal_Result::OK) return;
        text = answer.text;
    } else {
        text = UI.last_text();
    }
    const double threshold = to_double_or_throw(text, LOW_VOLTAGE_PROMPT);
    const double window_ms = STUDY->Computational_Module.Voltage_Segment_ms;
    run_data_point_removal(
        "Removing data points voltage amplitude lower than " + text + " mV",
        [threshold, window_ms](Surface_Class& m, int set) {
            return m.Data_Point_Set[static_cast<std::size_t>(set)].delete_data_points_with_rowing_signal_lower_than(
                threshold, window_ms);
        },
        true);
    if (!Show_Messages_Flag) return;
    if (UI.question(RECALCULATE_QUESTION, User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes)
        N3CalculateMicrofractionationandDispersionmaps1Click();
    UI.message("Deleting low voltage data points completed.");
}

void TMain_Application_Window::Restoredeletedpoints1Click() {
    Undeletealldatapoints1Click();
    UI.message("Restoring all data points completed.");
}

// Also undoes any centring since the import (the offset goes back to zero); the segment
// centres follow the nodes.
void TMain_Application_Window::Restoreoriginalgeometry2Click() {
    if (Surface_Class* map = current_map()) {
        map->restore_original_xyz_coordinates_from_import();
        map->compute_segments_centers(static_cast<int>(Segments_List.Segments.size()));
    }
    OpenGL_Panel_1->map_display_panels_paint();
}

// The form's fields are read before the first map is computed. With the local deflection
// algorithm the base cycle length is the area-weighted mean "Mean AFCL" of a run at 180 ms,
// truncated and written back into the form.
void TMain_Application_Window::N3CalculateMicrofractionationandDispersionmaps1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range() || !Windows) return;
    DUDOROR_Eredero_Vire& form = Windows->Forms().LUMTRA_Options_Form();
    const int algorithm = form.Disp_Alg_RadioGroup->item_index();
    const bool auto_blanking = form.AutoBlankRangeCheckBox->isChecked();
    const double blanking_ms = checked_double(*form.DispRangeEdit);
    const int min_points = checked_int(*form.MinDPEdit);
    double base_cycle_ms = algorithm == LOCAL_DEFLECTION_ALGORITHM ? 0.0 : checked_double(*form.BCLAF_Edit);

    const int set = map->Current_Data_Points_Set_Ptr;
    Computational_Module_Class* parameters = &STUDY->Computational_Module;
    const std::string micro = map->calculate_microfractionation_map(set, parameters, &UI);
    map->Values_List.set_current_value_according_to_name(micro);
    map->Values_List.set_current_value_fixed_palette_flag(false);

    if (algorithm == LOCAL_DEFLECTION_ALGORITHM) {
        map->calculate_AFCL_map(set, AFCL_BASE_CYCLE_MS, parameters, &UI);
        // A map without cycle lengths has no mean: a base cycle length of 0 ms would be used.
        const std::optional<Value_Statistics> afcl =
            value_statistics(*map, 0, map->Values_List.get_value_ptr(MEAN_AFCL_KIND), set);
        if (!afcl) {
            UI.progress_hide();
            UI.message(no_values_message(*map, set, MEAN_AFCL_KIND));
            return;
        }
        const std::int32_t whole = trunc_to_int32(afcl->Mean);
        form.BCLAF_Edit->setText(QString::number(whole));
        base_cycle_ms = whole;
    }

    const std::string dispersion = map->calculate_electric_dispersion_map(set, algorithm, base_cycle_ms, auto_blanking,
                                                                          blanking_ms, min_points, parameters, &UI);
    map->Values_List.set_current_value_according_to_name(dispersion);
    map->Values_List.set_current_value_fixed_palette_flag(false);

    STUDY->compute_min_max_values();
    OpenGL_Panel_1->prepare_colors_for_display();
    update_controls_state();
    UI.progress_hide();
    OpenGL_Panel_1->map_display_panels_paint();
    UI.message("Calculating maps completed.");
}

//---- Elevated geometry ---------------------------------------------------------------------

namespace {

// The folder of the elevated geometry files: the import folder, else the workspace
// file's folder, else one the person chooses; nothing when the choice is cancelled.
std::optional<fs::path> elevated_geometry_folder(const TMain_Application_Window& w, User_Interaction& ui) {
    if (!w.STUDY->Import_Source_Path.empty()) {
        const fs::path source = local_path(w.STUDY->Import_Source_Path, w.Paths.Home_Folder);
        if (usable_folder(source)) return source;
    }
    if (!w.STUDY->Study_File_Name.empty()) {
        const fs::path beside = local_path(w.STUDY->Study_File_Name, w.Paths.Home_Folder).parent_path();
        if (usable_folder(beside)) return beside;
    }
    const std::optional<std::string> chosen = ui.choose_folder(ELEVATED_FOLDER_TITLE, w.Paths.Home_Folder.string());
    if (!chosen || !usable_folder(*chosen)) return std::nullopt;
    return fs::path(*chosen);
}

// Scales the current map by 0.99, writes it as VTK (centring undone) and scales it
// back; a failed write adds "Could not write <path>" and the path to `failed`.
bool export_elevated_geometry(TMain_Application_Window& w, User_Interaction& ui, Surface_Class& map,
                              const fs::path& file, std::vector<std::string>& failed) {
    map.rescale_geometry(EXPORT_SCALE);
    const bool written = w.Data_IO.export_geo_as_vtk_file(file.string(), map, true);
    map.rescale_geometry(1.0 / EXPORT_SCALE);
    if (!written) {
        progress_add(&ui, "Could not write " + file.string());
        failed.push_back(file.string());
    }
    return written;
}

}  // namespace

// The folder is settled before the map is touched, so a cancelled folder choice changes
// nothing. The set's name is made a plain file name, so the files stay in that folder.
void TMain_Application_Window::N4Createelevatedgeometry1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    const int set = map->Current_Data_Points_Set_Ptr;
    const std::string file_start =
        date_text(Lumtra_Clock ? Lumtra_Clock() : std::chrono::system_clock::now()) + " " +
        sanitize_file_name(map->Data_Point_Set[static_cast<std::size_t>(set)].Name);
    const std::optional<fs::path> folder = elevated_geometry_folder(*this, UI);
    if (!folder) return;

    restore_and_center(*map);
    clear_node_marks(*map);
    const std::optional<double> micro_percent = ask_number(MICRO_PERCENT_PROMPT, PERCENT_DEFAULT);
    if (!micro_percent) return;

    std::vector<std::string> failed;
    const double micro_level = elevation_level(*STUDY, *map, MICROFRACTIONATION, *micro_percent);
    map->create_value_based_elevation_in_surface(set, MICROFRACTIONATION, micro_level, 1, MICRO_ELEVATION_MM);
    if (export_elevated_geometry(*this, UI, *map, *folder / (file_start + " microfractionation.vtk"), failed))
        progress_add(&UI, "Microfractionation 'vtk' file saved.");
    restore_and_center(*map);

    if (const std::optional<double> dispersion_percent = ask_number(DISPERSION_PERCENT_PROMPT, PERCENT_DEFAULT)) {
        const double dispersion_level = elevation_level(*STUDY, *map, DISPERSION, *dispersion_percent);
        // Nodes raised for microfractionation are still marked and stay where they are.
        map->create_value_based_elevation_in_surface(set, DISPERSION, dispersion_level, 1, DISPERSION_ELEVATION_MM);
        if (export_elevated_geometry(*this, UI, *map, *folder / (file_start + " dispersion.vtk"), failed)) {
            UI.progress_show();
            UI.pump();
        }
        restore_and_center(*map);

        // The map shown: dispersion first, so a node above both levels moves by 8 mm.
        clear_node_marks(*map);
        map->create_value_based_elevation_in_surface(set, DISPERSION, dispersion_level, 1, DISPERSION_ELEVATION_MM);
        map->create_value_based_elevation_in_surface(set, MICROFRACTIONATION, micro_level, 1, MICRO_ELEVATION_MM);
        map->calculate_normals();
        map->center_geometry_and_data_points();
    }

    UI.progress_hide();
    if (failed.empty()) {
        UI.message(ELEVATED_FILES_DONE);
    } else {
        std::string text = "Could not write these vtk files:";
        for (const std::string& file : failed) text += "\n" + file;
        UI.message(text);
    }
    update_controls_state();
    OpenGL_Panel_1->map_display_panels_paint();
}

//---- Rhythmia import ---------------------------------------------------------------------

// The converter is found before anything changes; the open study is closed (an empty one
// too) before the threshold and the file are asked for (workflows/rhythmia_import.h).
namespace {

// The Rhythmia import's questions, in their order: the converter must be there, the open
// study closed (saved first when wanted), the low-voltage threshold and the export file.
// Nothing when one is refused or cancelled (the progress window hidden after a cancelled
// file dialog).
std::optional<Rhythmia_Export_Import> ask_rhythmia_import(TMain_Application_Window& w, User_Interaction& ui) {
    const std::optional<fs::path> converter = find_rhythmia_converter(w.Paths.Program_Folder);
    if (!converter) {
        ui.message(CONVERTER_NOT_FOUND);
        return std::nullopt;
    }
    if (!w.close_workspace_command("Save current study workspace before closing?")) return std::nullopt;
    const std::optional<double> threshold = w.ask_number(LOW_VOLTAGE_PROMPT, LOW_VOLTAGE_DEFAULT);
    if (!threshold) return std::nullopt;
    const std::optional<std::string> file = w.ask_open_file("Select matlab file", 0);
    if (!file) {
        ui.progress_hide();
        return std::nullopt;
    }
    Rhythmia_Export_Import import;
    import.Conversion = {*converter, *file, w.Rhythmia_Converter_Timeout};
    import.Low_Voltage_Threshold_mV = *threshold;
    return import;
}

}  // namespace

void TMain_Application_Window::N1ImportOctaveintermediatefile1Click() {
    const std::optional<Rhythmia_Export_Import> import = ask_rhythmia_import(*this, UI);
    if (!import || !import_rhythmia_export(workbench(), *import)) return;
    {
        Quiet_Messages quiet(Show_Messages_Flag);
        N3CalculateMicrofractionationandDispersionmaps1Click();
    }
    UI.progress_hide();
}
