/*
 * Runs one step over the files of a chosen folder and reports how it went.
 * run_workspace_folder_batch does the asking and checking, then passes the listed paths to
 * run_batch_cases, which steps through them and finishes in end_batch. The checks go from harmless
 * to lasting: outputs are probed and Ready is asked before the open study is closed, so a batch
 * refused there leaves the study open. The workbench carries the shared state: the folder path,
 * the folder listing and the name of the open case.
 */
#include "workflows/folder_batch.h"

#include <algorithm>
#include <fstream>

#include "io/data_io.h"
#include "io/import_support.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "workflows/window_refresh.h"

namespace fs = std::filesystem;

namespace {

void show_not_run(const Workbench& bench, Not_Run_Message wanted, bool folder_chosen) {
    if (wanted == Not_Run_Message::None || (wanted == Not_Run_Message::Done_When_No_Folder && folder_chosen)) return;
    bench.UI.progress_hide();
    bench.UI.message("Done");
}

// The first output of the folder that cannot be created, as the batch words it; "" when all can.
std::string unwritable_output(const Folder_Batch& batch, const fs::path& folder) {
    for (const Batch_Output& output : batch.Outputs)
        if (std::string problem = output_file_problem(folder, output.Name); !problem.empty())
            return batch.Unwritable.empty() ? problem : batch.Unwritable;
    return "";
}

}  // namespace

// The stop time is read from the clock when this is called, so it belongs in a Closing function
// and not in a text built before the cases run.
std::string done_with_times(const Workbench& bench, std::chrono::system_clock::time_point start) {
    return "Done. Start time: " + clock_text(start) + " stop time: " + clock_text(bench.Clock());
}

std::string output_file_problem(const fs::path& folder, const std::string& name) {
    const fs::path path = folder / name;
    std::error_code error;
    // Asked before the file is opened, because opening creates a missing file and the two cases
    // could then no longer be told apart.
    const bool existed = fs::exists(path, error);
    {
        // Append mode opens an existing file without emptying it. The inner block closes the
        // stream before the removal below, since Windows does not delete a file that is still open
        // this way.
        std::ofstream out(path, std::ios::app | std::ios::binary);
        if (!out) return "Unable to create output file: " + name;
    }
    if (!existed) fs::remove(path, error);
    return "";
}

std::optional<Case_Batch_Summary> run_workspace_folder_batch(const Workbench& bench, const Folder_Batch& batch,
                                                             const Case_Step& step) {
    const std::optional<std::string> folder = bench.UI.choose_folder(batch.Caption, bench.Data_IO.Data_Folder_Path);
    if (!folder) {
        show_not_run(bench, batch.Not_Run, false);
        return std::nullopt;
    }
    // Stored before the checks, so the next dialog starts here even when this batch is refused,
    // and a Closing function can read the chosen folder from it.
    bench.Data_IO.Data_Folder_Path = *folder;
    if (std::string problem = unwritable_output(batch, *folder); !problem.empty()) {
        bench.UI.message(problem);
        return std::nullopt;
    }
    if (batch.Ready && !batch.Ready(*folder)) return std::nullopt;
    // Without surfaces the left side is false and close_study is not called, so an empty study
    // raises no save question.
    if (!bench.Study.Surfaces.empty() && !bench.Refresh.close_study()) {
        show_not_run(bench, batch.Not_Run, true);
        return std::nullopt;
    }
    // One snapshot of the folder: the files the batch itself writes are not walked.
    bench.Folder_Files = Folder_Listing(*folder);
    std::vector<fs::path> cases;
    cases.reserve(bench.Folder_Files.names().size());
    for (const std::string& name : bench.Folder_Files.names()) cases.push_back(bench.Folder_Files.path_of(name));
    // The closing function below holds references to this path and to batch. That works because
    // run_batch_cases calls it before returning.
    const fs::path chosen = *folder;
    return run_batch_cases(
        bench, cases, step,
        [&] {
            // A failed table write adds its own line to the text and the loop goes on, so the
            // remaining tables are still written.
            std::string closing = batch.Closing ? batch.Closing() : std::string("Done");
            for (const Batch_Output& output : batch.Outputs)
                if (output.Table)
                    if (std::string error = output.Table->write(chosen / output.Name, output.Layout); !error.empty())
                        closing += "\n" + error;
            return closing;
        },
        batch.Keep_Messages);
}

Case_Batch_Summary run_batch_cases(const Workbench& bench, const std::vector<fs::path>& cases, const Case_Step& step,
                                   const std::function<std::string()>& finish, bool keep_messages) {
    Case_Batch_Summary summary;
    std::string closing = "Done";
    {
        // The inner block ends the quiet scope before end_batch shows its closing message. The
        // finish function still runs inside it.
        Quiet_Messages quiet(bench.Show_Messages, keep_messages);
        Case_Batch_Options options;
        options.Show_Caption = [&bench](const std::string& text) { bench.Refresh.caption(text); };
        summary = run_case_batch(cases, step, bench.UI, options);
        if (finish) closing = finish();
    }
    end_batch(bench, summary, closing);
    return summary;
}

void end_batch(const Workbench& bench, const Case_Batch_Summary& summary, const std::string& closing) {
    bench.Refresh.study_changed();
    // The caption showed the case being processed; it now names what is open.
    const bool case_open = !bench.Study.Surfaces.empty() && !bench.Open_Case.empty();
    bench.Refresh.caption(case_open ? bench.Open_Case : std::string("Zentrel"));
    // Cleared only after the caption has used it; cleared earlier, the caption would name no case.
    bench.Open_Case.clear();
    const std::string counts = case_batch_summary_text(summary);
    // Logs the counts line by line. For "a\nb" (size 3) the first pass adds "a" and sets start to
    // 2; the second finds no line end, takes 3 as the end, adds "b" and sets start to 4, which
    // stops the loop. An empty text adds one empty line.
    for (std::size_t start = 0; start <= counts.size();) {
        const std::size_t end = std::min(counts.find('\n', start), counts.size());
        bench.UI.progress_add(counts.substr(start, end - start));
        start = end + 1;
    }
    bench.UI.progress_hide();
    bench.UI.message(closing + "\n" + counts);
}
