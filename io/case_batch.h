#pragma once
// The frame of every folder batch: one step per case, in order, that never stops at a box.
// A batch builds its list of cases (the files of a folder, or case folders), a step that
// works on one case and returns "" or the case's failure, and hands both to
// run_case_batch:
//
//   Csv_Table master(header);
//   const Case_Batch_Summary summary = run_case_batch(cases, [&](const auto& path, std::size_t, User_Interaction& case_ui) {
//       if (std::string skip = load_case_study(study, path, case_ui); !skip.empty()) return skip;
//       if (std::string problem = batch_study_problem(study, needs); !problem.empty()) return problem;
//       Csv_Table rows = measure(study, case_ui);  // may throw: the case fails with what()
//       master.append_rows(rows);                  // only a finished case adds rows
//       return std::string();
//   }, ui);
//   ui.message("Done\n" + case_batch_summary_text(summary));
//
// The step talks only to case_ui: its messages become progress lines, its questions are
// answered No and its dialogs cancelled, so the batch runs unattended. In the main window
// a batch handler chooses nothing itself: run_workspace_folder_batch(caption, step,
// finish) asks for the folder, closes the open study and runs the step on every file,
// the step loading its case with load_batch_case.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "numerics/user_interaction.h"
#include "surface/study.h"

// One case of a batch: "" when it succeeded, CASE_SKIPPED when it is no case of the batch
// (a file that is not a workspace), any other text the case's failure.
using Case_Step = std::function<std::string(const std::filesystem::path& path, std::size_t index,
                                            User_Interaction& case_ui)>;

// What a step returns for a file that is no case of the batch; counted as skipped.
inline const std::string CASE_SKIPPED = "skipped: not a workspace file";

struct Case_Batch_Options {
    // The caption shown before case i of n; default "Processing <i>\<n>".
    std::function<std::string(std::size_t i, std::size_t n, const std::filesystem::path& path)> Caption;
    // Where the caption goes; default the progress window's caption.
    std::function<void(const std::string& caption)> Show_Caption;
};

struct Case_Batch_Summary {
    int Succeeded = 0;
    int Skipped = 0;
    int Failed = 0;
    std::vector<std::pair<std::filesystem::path, std::string>> Failed_Cases;  // path, failure
};

// Runs step on every case in order: the caption, a pump, the step. A step that throws
// fails with the exception's what(); a failure is logged as "<path>: <text>" and the
// batch goes on. Nothing the steps do reaches ui as a box.
Case_Batch_Summary run_case_batch(const std::vector<std::filesystem::path>& cases, const Case_Step& step,
                                  User_Interaction& ui, const Case_Batch_Options& options = {});

// "<k> cases succeeded, <s> skipped, <m> failed", then one line "<path>: <failure>" per
// failed case.
std::string case_batch_summary_text(const Case_Batch_Summary& summary);

// The time of day as "HH:MM:SS" (24 hours, local time).
std::string clock_text(std::chrono::system_clock::time_point time);

// A step's text for a workspace load result: "" when loaded, CASE_SKIPPED for a file that
// is not a workspace, else the reason ("Unable to open study file." ...).
std::string case_load_result_text(WORKSPACE_LOAD_RESULT result);

// Loads the workspace file into study and runs the study's post-load step, all through
// case_ui; the result as case_load_result_text (the study is unchanged unless "").
std::string load_case_study(STUDY_Class& study, const std::filesystem::path& path, User_Interaction& case_ui);
