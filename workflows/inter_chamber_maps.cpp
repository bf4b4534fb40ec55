/*
 * Computes cycle-length maps for maps 0 and 1 of each study in a folder, then their coherence in
 * both directions, and saves the study over its own file. The save is the last act of a step, so a
 * case that returns a problem earlier leaves its file alone.
 */
#include "workflows/inter_chamber_maps.h"

#include <filesystem>
#include <string>

#include "io/case_batch.h"
#include "surface/batch_study.h"
#include "surface/study.h"
#include "workflows/batch_captions.h"
#include "workflows/folder_batch.h"
#include "workflows/study_steps.h"

void run_inter_chamber_maps_batch(const Workbench& bench) {
    // With no Outputs, Closing or Not_Run set, nothing is probed beforehand, a cancelled dialog
    // ends without a message and the closing text is "Done".
    Folder_Batch batch;
    batch.Caption = DRAVO_STUDIES_CAPTION;
    run_workspace_folder_batch(
        bench, batch, [&](const std::filesystem::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
            if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
            STUDY_Class& study = bench.Study;
            Batch_Study_Needs needs;
            needs.Min_Maps = 2;
            if (std::string problem = batch_study_problem(study, needs); !problem.empty()) return problem;
            const double cycle_length = INTER_CHAMBER_BASE_CYCLE_LENGTH;
            for (std::size_t m : {std::size_t{0}, std::size_t{1}})
                study.Surfaces[m].calculate_AFCL_map(0, cycle_length, &study.Computational_Module, &case_ui);
            study.calculate_inter_chamber_coherence_map(0, 1, 0, 0, cycle_length, &case_ui);
            study.calculate_inter_chamber_coherence_map(1, 0, 0, 0, cycle_length, &case_ui);
            // Only a result of 1 counts as saved; other values fail the case.
            if (study.save_study(path.string(), case_ui) != 1) return "Unable to save study file: " + path.string();
            return "";
        });
}
