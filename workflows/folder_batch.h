#pragma once
// The frame of every folder batch of workspace files, without the window:
//
//   Csv_Table master(HEADER);
//   Folder_Batch batch;
//   batch.Caption = "Select folder with Zentrel studies";
//   batch.Outputs = {{name, &master, Csv_Layout::Rows_Begin_With_Line_End}};
//   batch.Closing = [&] { return "Done. Start time: " + ...; };
//   run_workspace_folder_batch(bench, batch, [&](const fs::path& path, std::size_t, User_Interaction& case_ui) {
//       if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
//       ...                            // the case's rows into a table of its own
//       master.append_rows(rows);      // only a finished case adds rows
//       return std::string();
//   });
//
// The folder is asked for, the outputs checked, the open study closed through its save
// question, the folder listed once, every file stepped (io/case_batch.h's run_case_batch:
// never a box, failures logged), the tables written, and the batch ends with the closing
// text and the counts.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "io/case_batch.h"
#include "io/csv_table.h"
#include "workflows/workbench.h"

// A file the batch writes into the chosen folder.
struct Batch_Output {
    std::string Name;
    // Written after the last case; null: the file is only checked writable (the steps
    // write it themselves).
    const Csv_Table* Table = nullptr;
    Csv_Layout Layout = Csv_Layout::Rows_Begin_With_Line_End;
};

// What the person reads when a batch ends before its first case.
enum class Not_Run_Message {
    None,
    Done_When_No_Folder,  // "Done" after a cancelled folder dialog
    Done,                 // "Done" after a cancelled folder dialog or a kept study
};

struct Folder_Batch {
    std::string Caption;  // of the folder dialog
    // Checked writable in the chosen folder before anything is closed or loaded (an
    // existing file left as it is); the tables written after the last case.
    std::vector<Batch_Output> Outputs;
    // The message when an output cannot be created; "": "Unable to create output file: " + name.
    std::string Unwritable;
    // Runs with the chosen folder after the checks, before the open study is closed:
    // false ends the batch there (it has told the person why).
    std::function<bool(const std::string& folder)> Ready;
    // The closing text once the cases ran (before the tables are written); "Done" when empty.
    std::function<std::string()> Closing;
    Not_Run_Message Not_Run = Not_Run_Message::None;
    // The cases run with Show_Messages as it is (a batch whose windows are its output);
    // by default it is cleared while they run.
    bool Keep_Messages = false;
};

// The whole batch: the folder dialog (caption, starting at and stored into
// Data_IO.Data_Folder_Path), the outputs checked, Ready, the open study closed
// through its save question, the folder's files listed into Folder_Files (one snapshot:
// files the batch writes are not walked), then run_batch_cases with the tables written
// after the last case, a table that cannot be written named below the closing text.
// Nothing when the dialog is cancelled, an output is unwritable, Ready refuses or the
// save question keeps the study (the study then unchanged); the Not_Run message after a
// cancelled dialog or a kept study.
std::optional<Case_Batch_Summary> run_workspace_folder_batch(const Workbench& bench, const Folder_Batch& batch,
                                                             const Case_Step& step);

// The cases run in order with messages off unless keep_messages, the caption showing
// "Processing <i>\<n>"; then finish (which writes the batch's files and returns the
// closing text; "Done" without one) and end_batch.
Case_Batch_Summary run_batch_cases(const Workbench& bench, const std::vector<std::filesystem::path>& cases,
                                   const Case_Step& step, const std::function<std::string()>& finish = {},
                                   bool keep_messages = false);

// The end of a folder batch: controls refreshed, the caption naming the case whose study
// stays open ("Zentrel" when none), the counts logged, the progress window hidden and the
// closing text shown with the counts below it.
void end_batch(const Workbench& bench, const Case_Batch_Summary& summary, const std::string& closing);

// "Done. Start time: <start> stop time: <now>", the times of day of bench.Clock.
std::string done_with_times(const Workbench& bench, std::chrono::system_clock::time_point start);

// "" when the file in the folder can be written (an existing file left as it is, a new
// one not kept); else "Unable to create output file: " + name.
std::string output_file_problem(const std::filesystem::path& folder, const std::string& name);
