// The map comparison batches: point-by-point values of two registered maps, the overlap
// of AcQMap pattern maps with NavX activation maps, and the projection of every map onto
// map 0. Each walks a folder of workspace files; the rows come from
// surface/comparison_batches.h, a case's rows kept only when the case succeeds.

#include <fstream>

#include "io/csv_row_sink.h"
#include "numerics/conversions.h"
#include "surface/batch_study.h"
#include "surface/comparison_batches.h"
#include "ui/mainform/dialog_reads.h"
#include "ui/mainform/main_window.h"

namespace fs = std::filesystem;
using Answer = User_Interaction::Answer;
using Buttons = User_Interaction::Buttons;

namespace {

constexpr const char* DOWNSAMPLE_QUESTION = "Downsample geometries? (if unsure select No)";
constexpr const char* SMOOTH_QUESTION = "Smooth normals? (if unsure select No)";

}  // namespace

// "" when the file can be written (an existing file is left as it is, a new one not
// kept); else the message naming it.
std::string output_file_problem(const fs::path& folder, const std::string& name) {
    const fs::path path = folder / name;
    std::error_code error;
    const bool existed = fs::exists(path, error);
    {
        std::ofstream out(path, std::ios::app | std::ios::binary);
        if (!out) return "Unable to create output file: " + name;
    }
    if (!existed) fs::remove(path, error);
    return "";
}

namespace {

// The closing text of a batch and the reason its table was not written, if it was not.
std::string closing_with_write(std::string closing, const std::string& write_error) {
    return write_error.empty() ? closing : closing + "\n" + write_error;
}

}  // namespace

void TMain_Application_Window::run_comparison_folder_batch(const std::string& caption,
                                                           const std::vector<std::string>& outputs,
                                                           const Case_Step& step,
                                                           const std::function<std::string()>& finish) {
    run_workspace_folder_batch(caption, step, finish, [&](const std::string& folder) {
        for (const std::string& name : outputs)
            if (std::string problem = output_file_problem(folder, name); !problem.empty()) {
                UI.message(problem);
                return false;
            }
        return true;
    });
}

// Rows of maps map1 and map2 of every study, node by node with the partner within the
// study's maximum projection distance; the header's value columns follow the first study
// holding both maps.
void TMain_Application_Window::N8ExportpointbypointcomparisonvaluesMASSANALYSIS1Click() {
    const char* const map1_caption = "Acutus LA geometry ptr (0,1,2,...) ";
    const char* const map2_caption = "NavX LA geometry ptr (0,1,2,...) ";
    const int map1 = to_int_or_throw(UI.ask_text(map1_caption, "0").text, map1_caption);
    const int map2 = to_int_or_throw(UI.ask_text(map2_caption, "2").text, map2_caption);
    const auto start = Clock();
    const std::string name =
        "Point_by_point_comparison Map1=" + std::to_string(map1) + " Map2=" + std::to_string(map2) + ".csv";
    Csv_Table master(POINT_BY_POINT_HEADER_START);
    std::string header_tail;
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(path, case_ui); !skip.empty()) return skip;
        // The name fields of this file only: a tag it lacks is an empty field.
        std::string patient, stimulation, phase, chamber;
        Utils_Tools.get_pemko_harnet_vurad_names(path.filename().string(), patient, stimulation, phase, chamber);
        for (Surface_Class& map : STUDY->Surfaces)
            if (!map.Data_Point_Set.empty()) map.Current_Data_Points_Set_Ptr = 0;
        const int maps = static_cast<int>(STUDY->Surfaces.size());
        if (map1 < 0 || map1 >= maps || map2 < 0 || map2 >= maps) {
            case_ui.message("No map " + std::to_string(map1) + " or " + std::to_string(map2) + ": no rows");
            return "";
        }
        const std::string tail = point_by_point_header_tail(*STUDY, map1, map2);
        if (header_tail.empty()) {
            header_tail = tail;
            master.set_header(POINT_BY_POINT_HEADER_START + tail);
        } else if (tail != header_tail) {
            case_ui.message("Value kinds differ from the header: rows written as they come");
        }
        Csv_Table rows;
        Csv_Row_Sink sink(rows);
        perform_point_by_point_maps_comparison(*STUDY, sink, map1, map2, patient, phase, stimulation,
                                               STUDY->Computational_Module.Max_Projection_Distance_mm, true,
                                               Segments_List);
        master.append_rows(rows);
        return "";
    };
    run_comparison_folder_batch(ZENTREL_STUDIES_CAPTION, {name}, step, [&] {
        return closing_with_write("Done. Start time: " + clock_text(start) + " stop time: " + clock_text(Clock()),
                                  master.write(fs::path(Data_IO.Data_Folder_Path) / name,
                                               Csv_Layout::Rows_End_With_Line_End));
    });
}

void TMain_Application_Window::AqTrackNavXLARAoverlapanalysis1Click() { run_lara_overlap_batch(false); }
void TMain_Application_Window::AqTrackNavXLARAoverlapanalysisLAonlyversion1Click() { run_lara_overlap_batch(true); }

// The AcQMap maps cut, the NavX maps' activation and velocity prepared, each NavX map
// projected onto its AcQMap partner, and one row per projected AcQMap node (LA, then RA).
void TMain_Application_Window::run_lara_overlap_batch(bool la_only) {
    UI.message(la_only ? "Assumption: maps are as follows: AqTrack LA, AqTrack RA, NavX LA"
                       : "Assumption: maps are as follows: AqTrack LA, AqTrack RA, NavX LA, NavX RA");
    LARA_Overlap_Options options;
    options.LA_Only = la_only;
    options.Program_Folder = Paths.Program_Folder;
    options.Drop_Percent =
        ask_real_whatever_button(UI, "Relative percentage drop defining cutoff threhsold?", "30");
    options.Tolerance =
        ask_real_whatever_button(UI, "Tolerance distance [mm] (max distance between both surfaces):", "20");
    options.Downsample = UI.question(DOWNSAMPLE_QUESTION, Buttons::Yes_No) == Answer::Yes;
    options.Smooth_Normals = UI.question(SMOOTH_QUESTION, Buttons::Yes_No) == Answer::Yes;
    const auto start = Clock();
    const std::string name =
        "MASTER_LARA_OVERLAP_ANALYSIS_FILE LIA_LRA_Cutoff=" + format_double(options.Drop_Percent, 15) + ".csv";
    Csv_Table master(LARA_OVERLAP_HEADER);
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(path, case_ui); !skip.empty()) return skip;
        Batch_Study_Needs needs;
        needs.Min_Maps = la_only ? 3 : 4;
        if (std::string problem = batch_study_problem(*STUDY, needs); !problem.empty()) return problem;
        progress_add(&case_ui, "File: " + path.filename().string());
        prepare_LARA_overlap_study(*STUDY, options, case_ui);
        // The name fields of this study's map 0 only: a tag it lacks is an empty field.
        std::string file_name, s1s2, stage, chamber;
        Utils_Tools.get_pemko_harnet_vurad_names(STUDY->Surfaces[0].Surface_Name, file_name, s1s2, stage, chamber);
        Csv_Table rows;
        Csv_Row_Sink sink(rows);
        perform_LARA_NavXAqtrack_overlap_analysis(*STUDY, sink, file_name, stage, "LA", s1s2, 0, 2, Segments_List);
        if (!la_only)
            perform_LARA_NavXAqtrack_overlap_analysis(*STUDY, sink, file_name, stage, "RA", s1s2, 1, 3, Segments_List);
        master.append_rows(rows);
        return "";
    };
    run_comparison_folder_batch(ZENTREL_STUDIES_CAPTION, {name}, step, [&] {
        return closing_with_write("Done. Start time: " + clock_text(start) + " stop time: " + clock_text(Clock()),
                                  master.write(fs::path(Data_IO.Data_Folder_Path) / name,
                                               Csv_Layout::Rows_Begin_With_Line_End));
    });
}

// Every map of each study ray-projected onto map 0; per study a table of map 0's
// triangles and one of its ablation points, each with the flags of the maps covering it.
void TMain_Application_Window::Projectionofallgeoson1stmap1Click() {
    double tolerance = 10.0;
    double ablation_distance = 15.0;
    bool downsample = false;
    bool smooth = false;
    if (Show_Messages_Flag) {
        tolerance = ask_real_whatever_button(
            UI, "Tolerance distance [mm] (max distance between Rhythmia and InHeart points):", "20");
        ablation_distance = ask_real_whatever_button(
            UI, "Ablation point distance theshold [mm] (max distance between ablation point and Rhythmia geo):", "15");
        downsample = UI.question(DOWNSAMPLE_QUESTION, Buttons::Yes_No) == Answer::Yes;
        smooth = UI.question(SMOOTH_QUESTION, Buttons::Yes_No) == Answer::Yes;
    }
    const std::string threshold = format_double(tolerance, 15);
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(path, case_ui); !skip.empty()) return skip;
        if (std::string problem = batch_study_problem(*STUDY, {}); !problem.empty()) return problem;
        const std::string base_name = path.filename().string();
        project_all_maps_onto_first(*STUDY, tolerance, downsample, smooth, Paths.Program_Folder, case_ui);
        const std::string columns = projection_header_columns(*STUDY);
        Csv_Table geometry(PROJECTION_GEOMETRY_HEADER_START + columns);
        Csv_Table ablation(PROJECTION_ABLATION_HEADER_START + columns);
        Csv_Row_Sink geometry_sink(geometry);
        Csv_Row_Sink ablation_sink(ablation);
        projection_geometry_rows(*STUDY, geometry_sink, base_name, Segments_List);
        projection_ablation_rows(*STUDY, ablation_sink, base_name, ablation_distance, Segments_List);
        const fs::path folder = path.parent_path();
        const std::string geometry_name = base_name + "_geos_overlap_pointbypoint_analysis_Threshold_" + threshold + ".csv";
        const std::string ablation_name =
            base_name + "_ablation_points_pointbypoint_analysis_Threshold_" + threshold + ".csv";
        if (std::string error = geometry.write(folder / geometry_name, Csv_Layout::Rows_Begin_With_Line_End);
            !error.empty())
            return error;
        return ablation.write(folder / ablation_name, Csv_Layout::Rows_Begin_With_Line_End);
    };
    run_comparison_folder_batch(DRAVO_STUDIES_CAPTION, {}, step, {});
}
