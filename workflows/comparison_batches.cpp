/*
 * Runs three batches over folders of study files, each as a step lambda that loads one file into
 * bench.Study, computes rows through a Csv_Row_Sink and returns a text, empty unless the case is
 * skipped or failed. The point by point and LA/RA overlap batches gather their rows in one master
 * table, which the batch holds by pointer; the projection batch writes two tables of its own for
 * each study. The steps share bench.Study, so whatever must outlast a case is copied out of it as
 * rows or header text.
 */
#include "workflows/comparison_batches.h"

#include "io/case_batch.h"
#include "io/csv_row_sink.h"
#include "io/csv_table.h"
#include "numerics/conversions.h"
#include "numerics/program_paths.h"
#include "numerics/user_interaction.h"
#include "numerics/utils_tools.h"
#include "surface/batch_study.h"
#include "surface/study.h"
#include "workflows/batch_captions.h"
#include "workflows/folder_batch.h"
#include "workflows/study_steps.h"

namespace fs = std::filesystem;

void run_point_by_point_batch(const Workbench& bench, const Point_By_Point_Parameters& parameters) {
    const int map1 = parameters.Map1;
    const int map2 = parameters.Map2;
    const auto start = bench.Clock();
    Csv_Table master(POINT_BY_POINT_HEADER_START);
    std::string header_tail;
    Folder_Batch batch;
    batch.Caption = ZENTREL_STUDIES_CAPTION;
    batch.Outputs = {{"Point_by_point_comparison Map1=" + std::to_string(map1) + " Map2=" + std::to_string(map2) + ".csv",
                      &master, Csv_Layout::Rows_End_With_Line_End}};
    // The start time is taken before the batch runs, so the closing text's times count from before
    // the folder question.
    batch.Closing = [&] { return done_with_times(bench, start); };
    run_workspace_folder_batch(bench, batch, [&](const fs::path& path, std::size_t, User_Interaction& case_ui) {
        if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
        STUDY_Class& study = bench.Study;
        // The name fields of this file only: a tag it lacks is an empty field.
        std::string patient, stimulation, phase, chamber;
        Utils_Tools().get_pemko_harnet_vurad_names(path.filename().string(), patient, stimulation, phase, chamber);
        // Maps with at least one data point set are switched to their first set, whichever was
        // current in the loaded study; maps without sets keep their index, since 0 would point at
        // nothing.
        for (Surface_Class& map : study.Surfaces)
            if (!map.Data_Point_Set.empty()) map.Current_Data_Points_Set_Ptr = 0;
        const int maps = static_cast<int>(study.Surfaces.size());
        // Both indices must lie in 0 to maps - 1: with 2 maps, Map1 = 0 and Map2 = 2 is refused.
        // The case then ends with a message and the same empty result as a completed one.
        if (map1 < 0 || map1 >= maps || map2 < 0 || map2 >= maps) {
            case_ui.message("No map " + std::to_string(map1) + " or " + std::to_string(map2) + ": no rows");
            return std::string();
        }
        const std::string tail = point_by_point_header_tail(study, map1, map2);
        // The first non-empty tail fixes the one header of the shared table. Later files are only
        // compared with it, and one that differs still adds its rows.
        if (header_tail.empty()) {
            header_tail = tail;
            master.set_header(POINT_BY_POINT_HEADER_START + tail);
        } else if (tail != header_tail) {
            case_ui.message("Value kinds differ from the header: rows written as they come");
        }
        Csv_Table rows;
        Csv_Row_Sink sink(rows);
        perform_point_by_point_maps_comparison(study, sink, map1, map2, patient, phase, stimulation,
                                               study.Computational_Module.Max_Projection_Distance_mm, true,
                                               bench.Segments);
        master.append_rows(rows);
        return std::string();
    });
}

void run_lara_overlap_batch(const Workbench& bench, LARA_Overlap_Options options) {
    // The options are a by-value copy, so filling in the program folder leaves the caller's
    // untouched.
    options.Program_Folder = bench.Paths.Program_Folder;
    const auto start = bench.Clock();
    Csv_Table master(LARA_OVERLAP_HEADER);
    Folder_Batch batch;
    batch.Caption = ZENTREL_STUDIES_CAPTION;
    batch.Outputs = {{"MASTER_LARA_OVERLAP_ANALYSIS_FILE LIA_LRA_Cutoff=" + format_double(options.Drop_Percent, 15) + ".csv",
                      &master, Csv_Layout::Rows_Begin_With_Line_End}};
    batch.Closing = [&] { return done_with_times(bench, start); };
    run_workspace_folder_batch(bench, batch, [&](const fs::path& path, std::size_t, User_Interaction& case_ui) {
        if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
        STUDY_Class& study = bench.Study;
        Batch_Study_Needs needs;
        // The LA comparison takes maps 0 and 2 and the RA one maps 1 and 3, so the highest index
        // used is 2 or 3, which needs 3 or 4 maps.
        needs.Min_Maps = options.LA_Only ? 3 : 4;
        if (std::string problem = batch_study_problem(study, needs); !problem.empty()) return problem;
        progress_add(&case_ui, "File: " + path.filename().string());
        prepare_LARA_overlap_study(study, options, case_ui);
        // The name fields of this study's map 0 only: a tag it lacks is an empty field.
        std::string file_name, s1s2, stage, chamber;
        Utils_Tools().get_pemko_harnet_vurad_names(study.Surfaces[0].Surface_Name, file_name, s1s2, stage, chamber);
        Csv_Table rows;
        Csv_Row_Sink sink(rows);
        perform_LARA_NavXAqtrack_overlap_analysis(study, sink, file_name, stage, "LA", s1s2, 0, 2, bench.Segments);
        if (!options.LA_Only)
            perform_LARA_NavXAqtrack_overlap_analysis(study, sink, file_name, stage, "RA", s1s2, 1, 3, bench.Segments);
        master.append_rows(rows);
        return std::string();
    });
}

void run_projection_batch(const Workbench& bench, const Projection_Parameters& parameters) {
    const std::string threshold = format_double(parameters.Tolerance, 15);
    // Outputs and Closing stay unset because the step itself writes the results, beside each
    // study.
    Folder_Batch batch;
    batch.Caption = DRAVO_STUDIES_CAPTION;
    run_workspace_folder_batch(bench, batch, [&](const fs::path& path, std::size_t, User_Interaction& case_ui) {
        if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
        STUDY_Class& study = bench.Study;
        if (std::string problem = batch_study_problem(study, {}); !problem.empty()) return problem;
        const std::string base_name = path.filename().string();
        project_all_maps_onto_first(study, parameters.Tolerance, parameters.Downsample, parameters.Smooth_Normals,
                                    bench.Paths.Program_Folder, case_ui);
        // Both tables end in the same columns, read from the study once its maps are projected.
        const std::string columns = projection_header_columns(study);
        Csv_Table geometry(PROJECTION_GEOMETRY_HEADER_START + columns);
        Csv_Table ablation(PROJECTION_ABLATION_HEADER_START + columns);
        Csv_Row_Sink geometry_sink(geometry);
        Csv_Row_Sink ablation_sink(ablation);
        projection_geometry_rows(study, geometry_sink, base_name, bench.Segments);
        projection_ablation_rows(study, ablation_sink, base_name, parameters.Ablation_Distance, bench.Segments);
        const fs::path folder = path.parent_path();
        const std::string geometry_name = base_name + "_geos_overlap_pointbypoint_analysis_Threshold_" + threshold + ".csv";
        const std::string ablation_name =
            base_name + "_ablation_points_pointbypoint_analysis_Threshold_" + threshold + ".csv";
        // A failed geometry write ends the case before the ablation table is tried; a failed
        // ablation write leaves the geometry file in place.
        if (std::string error = geometry.write(folder / geometry_name, Csv_Layout::Rows_Begin_With_Line_End);
            !error.empty())
            return error;
        return ablation.write(folder / ablation_name, Csv_Layout::Rows_Begin_With_Line_End);
    });
}
