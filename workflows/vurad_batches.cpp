#include "workflows/vurad_batches.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "io/case_batch.h"
#include "io/csv_row_sink.h"
#include "io/csv_table.h"
#include "io/data_io.h"
#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "surface/batch_study.h"
#include "surface/distance_rings.h"
#include "surface/recurrence.h"
#include "surface/study.h"
#include "surface/vurad_master.h"
#include "workflows/batch_captions.h"
#include "workflows/folder_batch.h"
#include "workflows/lara_time_shifts.h"
#include "workflows/picture_descriptions.h"
#include "workflows/recurrence_pictures.h"
#include "workflows/segment_messages_scope.h"
#include "workflows/study_steps.h"
#include "workflows/window_refresh.h"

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

// "Done" (or the text given), then a line per table that could not be written (the old
// file then kept).
std::string write_master_files(const fs::path& folder,
                               const std::vector<std::pair<std::string, const Csv_Table*>>& files,
                               std::string closing = "Done") {
    for (const auto& [name, table] : files)
        if (std::string error = table->write(folder / name, Csv_Layout::Rows_Begin_With_Line_End); !error.empty())
            closing += "\nUnable to write " + name + ": " + error;
    return closing;
}

// The folder batch of the master files: the outputs checked writable before anything is
// closed or loaded, ready (a question) before the open study is closed, "Done" after a
// cancelled folder dialog; the closing text from finish.
void run_master_file_batch(const Workbench& bench, const std::vector<std::string>& outputs,
                           const std::string& unwritable, const Case_Step& step,
                           const std::function<std::string()>& finish, const std::function<void()>& ready = {}) {
    Folder_Batch batch;
    batch.Caption = ZENTREL_STUDIES_CAPTION;
    for (const std::string& name : outputs) batch.Outputs.push_back({name});
    batch.Unwritable = unwritable;
    batch.Ready = [&](const std::string&) {
        if (ready) ready();
        return true;
    };
    batch.Closing = finish;
    batch.Not_Run = Not_Run_Message::Done_When_No_Folder;
    run_workspace_folder_batch(bench, batch, step);
}

// A chamber's recurrence diagram (size 100, phase coherence of set 0) into the study's
// diagram as the recurrence command fills it, shown by the window (not waited for); ""
// or the refusal.
std::string chamber_recurrence(const Workbench& bench, int geometry) {
    const Made_Picture<Diagram_Picture> made = recurrence_picture(bench, VURAD_RECURRENCE_SIZE, geometry, RECURRENCE_MPC);
    if (made.Picture) bench.Refresh.show_picture(*made.Picture, false);
    return made.Refusal;
}

// The regional batches' fills: the chamber diagram above, a region's diagram as the
// regional recurrence command fills it, the core's region words.
Vurad_Regional_Fills regional_fills(const Workbench& bench) {
    Vurad_Regional_Fills fills;
    fills.Recurrence = [&bench](int geometry) { return chamber_recurrence(bench, geometry); };
    fills.Regional_Recurrence = [&bench](int segment, int geometry) {
        return regional_recurrence_data(bench, segment, VURAD_RECURRENCE_SIZE, geometry, RECURRENCE_MPC);
    };
    return fills;
}

// Map `geometry` made current, its distance matrix computed and its local recurrence map
// (radius "20" put into the one-value dialog's text and read back) through case_ui; ""
// or the failure.
std::string complete_vurad_map(const Workbench& bench, int geometry, User_Interaction& case_ui) {
    STUDY_Class& study = bench.Study;
    study.Current_Surface = geometry;
    Surface_Class& map = study.Surfaces[static_cast<std::size_t>(geometry)];
    const std::string which = "map " + std::to_string(geometry) + ": ";
    if (std::string problem = compute_distance_matrix(map, available_physical_memory_bytes(), case_ui);
        !problem.empty())
        return which + problem;
    case_ui.set_last_text(LOCAL_RECURRENCE_RADIUS);
    const double radius = to_double_or_throw(case_ui.last_text(), REGIONAL_RADIUS_CAPTION);
    progress_add(&case_ui, "Calculating Local recurrence map... ");
    if (map.calculate_recurrence_map(0, &study.Computational_Module, radius, &case_ui).empty())
        return which + "no local recurrence map";
    return "";
}

}  // namespace

void run_vurad_global_batch(const Workbench& bench) {
    const auto start = bench.Clock();
    const std::string name = vurad_global_file_name();
    Csv_Table master(vurad_global_header());
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
        if (std::string problem = batch_study_problem(bench.Study, vurad_study_needs()); !problem.empty())
            return problem;
        // The time shifts read only the roving signals, the coherence and cycle-length
        // values and the activations, which the rows' cutoff passes leave alone: one run
        // serves both rows.
        const Vurad_File file{path.filename().string(),
                              lara_percent_LA_earlier(bench.Study.Surfaces, bench.Analysis.Settings, case_ui)};
        Vurad_Fills fills;
        fills.Recurrence = [&bench](int geometry) { return chamber_recurrence(bench, geometry); };
        Csv_Table rows;
        Csv_Row_Sink sink(rows);
        write_vurad_global_rows(bench.Study, file, bench.Segments, bench.Recurrence_Diagram, bench.Pattern_Words, fills,
                                sink, case_ui);
        master.append_rows(rows);
        return "";
    };
    Folder_Batch batch;
    batch.Caption = ZENTREL_STUDIES_CAPTION;
    batch.Outputs = {{name}};  // checked first; written below, its failure worded as this file's
    batch.Closing = [&] {
        return write_master_files(bench.Data_IO.Data_Folder_Path, {{name, &master}}, done_with_times(bench, start));
    };
    run_workspace_folder_batch(bench, batch, step);
}

void run_vurad_regional_batch(const Workbench& bench) {
    const std::string name = vurad_regional_file_name();
    Csv_Table master(vurad_regional_header());
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
        STUDY_Class& study = bench.Study;
        if (std::string problem = batch_study_problem(study, vurad_study_needs()); !problem.empty()) return problem;
        Segment_Messages_Scope segment_messages(bench.Segments, case_ui);
        for (int c : {0, 1}) {
            study.Surfaces[static_cast<std::size_t>(c)].Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
            if (std::string problem = complete_vurad_map(bench, c, case_ui); !problem.empty()) return problem;
        }
        // Saved before any cutoff: the static maps stay as loaded.
        const std::string saved = save_back(study, path, case_ui);
        Csv_Table rows;
        Csv_Row_Sink sink(rows);
        write_vurad_regional_rows(study, path.filename().string(), bench.Segments, bench.Recurrence_Diagram,
                                  bench.Pattern_Words, regional_fills(bench), sink, case_ui);
        master.append_rows(rows);
        return saved;
    };
    run_master_file_batch(bench, {name}, "", step, [&] {
        return write_master_files(bench.Data_IO.Data_Folder_Path, {{name, &master}});
    });
}

void run_single_map_regional_batch(const Workbench& bench) {
    const std::string name = single_map_regional_file_name();
    Csv_Table master(single_map_regional_header());
    bool calculate = false;
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
        STUDY_Class& study = bench.Study;
        // Only map 0 (LA) is measured.
        Batch_Study_Needs needs;
        needs.First_Point_Signal = true;
        needs.Only_Needed_Maps = true;
        if (!calculate) needs.Value_Kinds = {MEAN_AFCL, INTRA_CHAMBER_COHERENCE};
        if (std::string problem = batch_study_problem(study, needs); !problem.empty()) return problem;
        Segment_Messages_Scope segment_messages(bench.Segments, case_ui);
        std::string saved;
        if (calculate) {
            Surface_Class& map = study.Surfaces[0];
            if (map.calculate_AFCL_map(0, BASE_CYCLE_LENGTH_MS, &study.Computational_Module, &case_ui).empty())
                return "map 0: no \"Mean AFCL\" map";
            map.calculate_intra_chamber_coherence_map(0, BASE_CYCLE_LENGTH_MS, &study.Computational_Module,
                                                      SINGLE_MAP_COHERENCE_DENSITY, &case_ui);
            saved = save_back(study, path, case_ui);
        }
        Csv_Table rows;
        Csv_Row_Sink sink(rows);
        write_single_map_regional_rows(study, path.filename().string(), bench.Segments, bench.Recurrence_Diagram,
                                       regional_fills(bench), sink, case_ui);
        master.append_rows(rows);
        return saved;
    };
    run_master_file_batch(
        bench, {name}, "", step, [&] { return write_master_files(bench.Data_IO.Data_Folder_Path, {{name, &master}}); },
        [&] {
            calculate =
                bench.UI.question(PHASE_QUESTION, User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes;
        });
}

void run_per_data_point_batch(const Workbench& bench, Per_Point_Cells cells) {
    const bool export_values = cells == Per_Point_Cells::Export;
    const std::array<std::string, 3>& names = per_data_point_file_names();
    std::array<Csv_Table, 3> masters;
    for (std::size_t k = 0; k < 3; ++k)
        masters[k].set_header(export_values ? per_data_point_export_header() : point_by_point_header(k));
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
        STUDY_Class& study = bench.Study;
        Batch_Study_Needs needs;
        needs.Min_Maps = export_values ? 2 : 1;
        needs.Point_Per_Node = true;
        needs.Only_Needed_Maps = true;  // the maps whose rows are written
        if (std::string problem = batch_study_problem(study, needs); !problem.empty()) return problem;
        // The point-by-point rows: map 0's intra-chamber coherence recomputed and the file
        // saved, before its origin is set; a failed save fails the case once its rows are kept.
        std::string saved;
        if (!export_values) {
            study.Surfaces[0].calculate_intra_chamber_coherence_map(0, BASE_CYCLE_LENGTH_MS, &study.Computational_Module,
                                                                    POINT_BY_POINT_COHERENCE_DENSITY, &case_ui);
            saved = save_back(study, path, case_ui);
        }
        std::array<Csv_Table, 3> rows;
        std::array<Csv_Row_Sink, 3> sinks{Csv_Row_Sink(rows[0]), Csv_Row_Sink(rows[1]), Csv_Row_Sink(rows[2])};
        for (int geometry = 0; geometry < needs.Min_Maps; ++geometry)
            write_per_data_point_rows(study, geometry, path.filename().string(), bench.Segments, cells,
                                      {&sinks[0], &sinks[1], &sinks[2]}, case_ui);
        for (std::size_t k = 0; k < 3; ++k) masters[k].append_rows(rows[k]);
        return saved;
    };
    run_master_file_batch(bench, {names.begin(), names.end()}, OUTPUT_FILES_PROBLEM, step, [&] {
        return write_master_files(bench.Data_IO.Data_Folder_Path,
                                  {{names[0], &masters[0]}, {names[1], &masters[1]}, {names[2], &masters[2]}});
    });
}
