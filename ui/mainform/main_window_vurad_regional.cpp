// The VuRad regional master file (one row per region of the LA and RA maps), the regional
// file of single LA maps and the per-data-point files. The rows are measured in
// surface/vurad_regional.h; the window's side completes and saves the studies and runs
// the folders. Every file is written once, after the last case, or left as it was.

#include <array>

#include "io/csv_row_sink.h"
#include "io/csv_table.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/batch_study.h"
#include "surface/vurad_master.h"
#include "surface/vurad_regional.h"
#include "surface/vurad_time_shifts.h"
#include "ui/mainform/main_window.h"
#include "workflows/folder_batch.h"
#include "ui/mainform/segment_messages_scope.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* PHASE_QUESTION = "Calculate phase and save studies?";
constexpr const char* OUTPUT_FILES_PROBLEM = "Unable to create output files!";
constexpr const char* REGIONAL_RADIUS_CAPTION = "Radius? [mm]";
constexpr const char* LOCAL_RECURRENCE_RADIUS = "20";
constexpr double BASE_CYCLE_LENGTH_MS = 180.0;
constexpr int SINGLE_MAP_COHERENCE_DENSITY = 50;
constexpr int POINT_BY_POINT_COHERENCE_DENSITY = 300;

// The study saved over its file: "" or the case's failure (the message went to case_ui).
std::string save_back(STUDY_Class& study, const fs::path& path, User_Interaction& case_ui) {
    return study.save_study(path.string(), case_ui) == 1 ? "" : "Unable to save study file: " + path.string();
}

// "Done", then a line per table that could not be written (the old file then kept).
std::string write_master_files(const fs::path& folder, const std::vector<std::pair<std::string, const Csv_Table*>>& files) {
    std::string closing = "Done";
    for (const auto& [name, table] : files)
        if (std::string error = table->write(folder / name, Csv_Layout::Rows_Begin_With_Line_End); !error.empty())
            closing += "\nUnable to write " + name + ": " + error;
    return closing;
}

// The window's fills, which paint the diagrams and word counts as the commands do.
Vurad_Regional_Fills window_fills(TMain_Application_Window& w) {
    Vurad_Regional_Fills fills;
    fills.Recurrence = [&w](int geometry) {
        return w.fill_recurrence_plot_Acutus_study_case(VURAD_RECURRENCE_SIZE, geometry, RECURRENCE_MPC);
    };
    fills.Regional_Recurrence = [&w](int segment, int geometry) {
        return w.calculate_regional_recurrence_data(segment, VURAD_RECURRENCE_SIZE, geometry, RECURRENCE_MPC);
    };
    fills.Regional_Words = [&w](int L, double distance, double interval, int geometry, int segment) {
        return w.fill_symbolic_dynamics_plot_range_limited_Acutus_study_case_regional(L, distance, interval, geometry,
                                                                                      segment);
    };
    return fills;
}

}  // namespace

void TMain_Application_Window::run_master_file_batch(const std::vector<std::string>& outputs,
                                                     const std::string& unwritable, const Case_Step& step,
                                                     const std::function<std::string()>& finish,
                                                     const std::function<void()>& before_cases) {
    Folder_Batch batch;
    batch.Caption = ZENTREL_STUDIES_CAPTION;
    for (const std::string& name : outputs) batch.Outputs.push_back({name});
    batch.Unwritable = unwritable;
    batch.Ready = [&](const std::string&) {
        if (before_cases) before_cases();
        return true;
    };
    batch.Closing = finish;
    batch.Not_Run = Not_Run_Message::Done_When_No_Folder;
    ::run_workspace_folder_batch(workbench(), batch, step);
}

std::string TMain_Application_Window::complete_vurad_map(int geometry, User_Interaction& case_ui) {
    STUDY->Current_Surface = geometry;
    Surface_Class& map = STUDY->Surfaces[static_cast<std::size_t>(geometry)];
    const std::string which = "map " + std::to_string(geometry) + ": ";
    if (std::string problem = compute_distance_matrix(map, case_ui); !problem.empty()) return which + problem;
    case_ui.set_last_text(LOCAL_RECURRENCE_RADIUS);
    const double radius = to_double_or_throw(case_ui.last_text(), REGIONAL_RADIUS_CAPTION);
    progress_add(&case_ui, "Calculating Local recurrence map... ");
    if (map.calculate_recurrence_map(0, &STUDY->Computational_Module, radius, &case_ui).empty())
        return which + "no local recurrence map";
    return "";
}

// Per file: both maps completed (distance matrix, local recurrence) and saved, then the
// ten region rows.
void TMain_Application_Window::BIMAPfilesanalysisandoutputgenerationREGIONAL1Click() {
    const std::string name = vurad_regional_file_name();
    Csv_Table master(vurad_regional_header());
    const Vurad_Regional_Fills fills = window_fills(*this);
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(path, case_ui); !skip.empty()) return skip;
        if (std::string problem = batch_study_problem(*STUDY, vurad_study_needs()); !problem.empty())
            return problem;
        Segment_Messages_Scope segment_messages(Segments_List, case_ui);
        for (int c : {0, 1}) {
            STUDY->Surfaces[static_cast<std::size_t>(c)].Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
            if (std::string problem = complete_vurad_map(c, case_ui); !problem.empty()) return problem;
        }
        // Saved before any cutoff: the static maps stay as loaded.
        const std::string saved = save_back(*STUDY, path, case_ui);
        Csv_Table rows;
        Csv_Row_Sink sink(rows);
        write_vurad_regional_rows(*STUDY, path.filename().string(), Segments_List, Recurrence_Diagram,
                                  Symbolic_Dynamics, fills, sink, case_ui);
        master.append_rows(rows);
        return saved;
    };
    run_master_file_batch({name}, "", step, [&] {
        return write_master_files(Data_IO.Data_Folder_Path, {{name, &master}});
    });
}

// Map 0 of every file, six LA rows; on Yes its cycle-length and intra-chamber coherence
// maps are recomputed and the file saved first.
void TMain_Application_Window::Orsinaregionalanalysisofsinglemaps1Click() {
    const std::string name = single_map_regional_file_name();
    Csv_Table master(single_map_regional_header());
    bool calculate = false;
    const Vurad_Regional_Fills fills = window_fills(*this);
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(path, case_ui); !skip.empty()) return skip;
        // Only map 0 (LA) is measured.
        Batch_Study_Needs needs;
        needs.First_Point_Signal = true;
        needs.Only_Needed_Maps = true;
        if (!calculate) needs.Value_Kinds = {MEAN_AFCL, INTRA_CHAMBER_COHERENCE};
        if (std::string problem = batch_study_problem(*STUDY, needs); !problem.empty()) return problem;
        Segment_Messages_Scope segment_messages(Segments_List, case_ui);
        std::string saved;
        if (calculate) {
            Surface_Class& map = STUDY->Surfaces[0];
            if (map.calculate_AFCL_map(0, BASE_CYCLE_LENGTH_MS, &STUDY->Computational_Module, &case_ui).empty())
                return "map 0: no \"Mean AFCL\" map";
            map.calculate_intra_chamber_coherence_map(0, BASE_CYCLE_LENGTH_MS, &STUDY->Computational_Module,
                                                      SINGLE_MAP_COHERENCE_DENSITY, &case_ui);
            saved = save_back(*STUDY, path, case_ui);
        }
        Csv_Table rows;
        Csv_Row_Sink sink(rows);
        write_single_map_regional_rows(*STUDY, path.filename().string(), Segments_List, Recurrence_Diagram, fills,
                                       sink, case_ui);
        master.append_rows(rows);
        return saved;
    };
    run_master_file_batch(
        {name}, "", step, [&] { return write_master_files(Data_IO.Data_Folder_Path, {{name, &master}}); },
        [&] {
            calculate = UI.question(PHASE_QUESTION, User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes;
        });
}

void TMain_Application_Window::run_per_data_point_batch(
    bool export_values, const std::function<std::string(const fs::path&, User_Interaction&)>& prepare) {
    const std::array<std::string, 3>& names = per_data_point_file_names();
    std::array<Csv_Table, 3> masters;
    for (std::size_t k = 0; k < 3; ++k)
        masters[k].set_header(export_values ? per_data_point_export_header() : point_by_point_header(k));
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(path, case_ui); !skip.empty()) return skip;
        Batch_Study_Needs needs;
        needs.Min_Maps = export_values ? 2 : 1;
        needs.Point_Per_Node = true;
        needs.Only_Needed_Maps = true;  // the maps whose rows are written
        if (std::string problem = batch_study_problem(*STUDY, needs); !problem.empty()) return problem;
        const std::string prepared = prepare ? prepare(path, case_ui) : std::string();
        std::array<Csv_Table, 3> rows;
        std::array<Csv_Row_Sink, 3> sinks{Csv_Row_Sink(rows[0]), Csv_Row_Sink(rows[1]), Csv_Row_Sink(rows[2])};
        for (int geometry = 0; geometry < needs.Min_Maps; ++geometry)
            write_per_data_point_rows(*STUDY, geometry, path.filename().string(), Segments_List,
                                      export_values ? Per_Point_Cells::Export : Per_Point_Cells::Point_By_Point,
                                      {&sinks[0], &sinks[1], &sinks[2]}, case_ui);
        for (std::size_t k = 0; k < 3; ++k) masters[k].append_rows(rows[k]);
        return prepared;
    };
    run_master_file_batch({names.begin(), names.end()}, OUTPUT_FILES_PROBLEM, step, [&] {
        return write_master_files(Data_IO.Data_Folder_Path,
                                  {{names[0], &masters[0]}, {names[1], &masters[1]}, {names[2], &masters[2]}});
    });
}

// Map 0's intra-chamber coherence recomputed and the file saved, before its origin is set.
void TMain_Application_Window::OrsinapointbypointanalysisofsinglemapsMASS1Click() {
    run_per_data_point_batch(false, [this](const fs::path& path, User_Interaction& case_ui) {
        STUDY->Surfaces[0].calculate_intra_chamber_coherence_map(0, BASE_CYCLE_LENGTH_MS, &STUDY->Computational_Module,
                                                                 POINT_BY_POINT_COHERENCE_DENSITY, &case_ui);
        return save_back(*STUDY, path, case_ui);
    });
}

void TMain_Application_Window::Exportperdpvalues1Click() { run_per_data_point_batch(true, {}); }
