/*
 * Runs the CHI analysis over a folder: the shared folder batch calls one step per workspace file,
 * which loads it into bench.Study, checks it and computes its rows. The rows collect in one master
 * table that the batch holds by pointer as its output.
 */
#include "workflows/chi_batch.h"

#include "io/case_batch.h"
#include "io/csv_row_sink.h"
#include "io/csv_table.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "workflows/batch_captions.h"
#include "workflows/folder_batch.h"
#include "workflows/segment_messages_scope.h"
#include "workflows/study_steps.h"

namespace fs = std::filesystem;

void run_chi_batch(const Workbench& bench, const std::string& chamber, const Chi_Parameters& parameters) {
    Csv_Table master(chi_header(chamber));
    // The declared return type lets the step return both the literal "" and a std::string.
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
        const std::string entry = path.filename().string();
        if (std::string problem = chi_map_problem(bench.Study, entry); !problem.empty()) return problem;
        progress_add(&case_ui, "File: " + entry);
        Segment_Messages_Scope messages(bench.Segments, case_ui);
        // Rows go to a table of this file's own first and join master only once chi_row has
        // returned.
        Csv_Table rows;
        Csv_Row_Sink sink(rows);
        chi_row(bench.Study.Surfaces[0], chi_file_cell(entry), chamber, parameters, bench.Segments, sink, case_ui);
        master.append_rows(rows);
        return "";
    };
    Folder_Batch batch;
    batch.Caption = ZENTREL_STUDIES_CAPTION;
    batch.Outputs = {{chi_file_name(chamber, parameters), &master, Csv_Layout::Rows_Begin_With_Line_End}};
    batch.Not_Run = Not_Run_Message::Done;  // as the kappa batches beside it end
    run_workspace_folder_batch(bench, batch, step);
}
