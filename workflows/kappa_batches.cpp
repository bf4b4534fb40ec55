/*
 * Runs three folder batches over two-chamber studies, each step loading its case and checking it
 * before computing. Two of them collect a case's rows in a local table and append it to a master
 * table that run_kappa_folder_batch writes after the last case; the third writes its files inside
 * the step. The steps hold references to locals of the function that starts them, which works
 * because the batch ends before that function returns. The S1/S2 batch also needs the folder
 * listing, filled before the first step, and the second study, which holds the partner.
 */
#include "workflows/kappa_batches.h"

#include <set>
#include <string>

#include "io/case_batch.h"
#include "io/csv_row_sink.h"
#include "io/csv_table.h"
#include "io/data_io.h"
#include "io/import_support.h"
#include "io/patterns_file.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "numerics/utils_tools.h"
#include "surface/batch_study.h"
#include "surface/kappa_rows.h"
#include "surface/pattern_cutoff.h"
#include "surface/study.h"
#include "surface/vurad_master.h"
#include "workflows/batch_captions.h"
#include "workflows/folder_batch.h"
#include "workflows/study_steps.h"

namespace fs = std::filesystem;

namespace {

// Indexed by map number to form file names, so the order must match the studies: map 0 is LA and
// map 1 is RA.
constexpr const char* CHAMBER_NAMES[] = {"LA", "RA"};

// What every step of these batches needs: LA and RA maps, one point per node in set 0.
Batch_Study_Needs two_chamber_needs() {
    Batch_Study_Needs needs;
    needs.Min_Maps = 2;
    needs.Point_Per_Node = true;
    return needs;
}

// The folder batch of these commands: "Done" when nothing ran; after the cases the master
// (when given) is written into the folder, a failed write named below "Done". The master
// is not checked before the cases, as these batches never have.
void run_kappa_folder_batch(const Workbench& bench, const Case_Step& step, const Csv_Table* master = nullptr,
                            const std::string& master_name = "") {
    Folder_Batch batch;
    batch.Caption = ZENTREL_STUDIES_CAPTION;
    batch.Not_Run = Not_Run_Message::Done;
    // Runs after the last case, when Data_Folder_Path already holds the folder chosen in the
    // dialog. The master is written here and not listed in Outputs, because listed outputs are
    // probed before the cases.
    batch.Closing = [&] {
        if (!master) return std::string("Done");
        const std::string error =
            master->write(fs::path(bench.Data_IO.Data_Folder_Path) / master_name, Csv_Layout::Rows_Begin_With_Line_End);
        return error.empty() ? std::string("Done") : "Done\n" + error;
    };
    run_workspace_folder_batch(bench, batch, step);
}

// The name itself when not used yet in this run, else name with " (2)", " (3)", ... before
// ".csv"; the name given is remembered as used.
std::string unused_name(std::set<std::string>& used, const std::string& name) {
    std::string candidate = name;
    // Cuts off the last four characters, so the name must end in ".csv". If "a.csv" is taken, the
    // stem "a" gives "a (2).csv"; a third request finds both taken and gets "a (3).csv".
    const std::string stem = name.substr(0, name.size() - 4);
    for (int k = 2; used.count(candidate); ++k) candidate = stem + " (" + std::to_string(k) + ").csv";
    used.insert(candidate);
    return candidate;
}

// The partner of an S1 entry in the folder's listing: the last S2 entry of the same
// patient and stage (whatever its chamber); "" when none.
std::string s2_partner(const Workbench& bench, const Vurad_Name_Cells& s1) {
    std::string partner;
    // Searches the listing made at the start of the batch, so files written during the run cannot
    // become partners. The loop does not stop at a match, which lets a later one replace an
    // earlier one.
    for (const std::string& other : bench.Folder_Files.names()) {
        const Vurad_Name_Cells n = vurad_name_cells(other);
        if (n.S1S2 == "S2" && n.Stage == s1.Stage && n.Patient == s1.Patient) partner = other;
    }
    return partner;
}

}  // namespace

void run_kappa_windows_batch(const Workbench& bench, const Kappa_Windows_Parameters& parameters) {
    const std::string name = "MASTER_KAPPA_FILE Cutoff=" + format_double(parameters.Percent, 15) + ".csv";
    Csv_Table master(kappa_windows_header(parameters.Every_Second));
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
        if (std::string problem = batch_study_problem(bench.Study, two_chamber_needs()); !problem.empty())
            return problem;
        // The rows go to a table of the case's own first. If the calculation throws, the append
        // below is not reached and the master holds no partial case.
        Csv_Table rows;
        Csv_Row_Sink sink(rows);
        kappa_windows_rows(bench.Study, path.filename().string(), parameters.Percent, parameters.Every_Second, sink,
                           case_ui);
        master.append_rows(rows);
        return "";
    };
    run_kappa_folder_batch(bench, step, &master, name);
}

void run_s1s2_kappa_batch(const Workbench& bench, double percent) {
    const std::string cutoff = format_double(percent, 15);
    Csv_Table master(S1S2_KAPPA_HEADER);
    // Kept across the cases because several S1 files can share one S2 partner: the chamber is not
    // compared, so two S1 files of the same patient and stage lead to the same base name.
    std::set<std::string> per_vertex_names;  // written in this run
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
        if (std::string problem = batch_study_problem(bench.Study, two_chamber_needs()); !problem.empty())
            return problem;
        const std::string entry = path.filename().string();
        const Vurad_Name_Cells names = vurad_name_cells(entry);
        // An empty result means success, so a file that is not S1, or an S1 file without a
        // partner, ends here without rows and without a failure. The load and the check come
        // first, so such a file can still fail on those.
        if (names.S1S2 != "S1") return "";
        const std::string partner = s2_partner(bench, names);
        if (partner.empty()) return "";
        if (first_point_samples(bench.Study) == 0) return "map 0: first point without samples";
        const fs::path partner_path = path.parent_path() / partner;
        // Swapping with a temporary frees the vector's storage as well as its elements, while
        // clear() would keep the capacity.
        std::vector<Surface_Class>().swap(bench.Second_Study.Surfaces);  // never two partners held at once
        // A skipped partner must not pass as a skipped case. The text is therefore reworded and
        // prefixed, and the S1 case is reported as failed, with the partner's path in the reason.
        if (std::string text = load_case_study(bench.Second_Study, partner_path, case_ui); !text.empty())
            return "partner " + partner_path.string() + ": " + (text == CASE_SKIPPED ? "not a workspace file" : text);
        if (std::string problem = batch_study_problem(bench.Second_Study, two_chamber_needs()); !problem.empty())
            return "partner " + partner_path.string() + ": " + problem;
        Utils_Tools tools;
        const std::string base =
            tools.remove_substring_from_string(tools.remove_substring_from_string(partner, "S2 "), ".zentrel");
        Csv_Table rows, vertices(S1S2_PER_VERTEX_HEADER);
        Csv_Row_Sink row_sink(rows), vertex_sink(vertices);
        s1s2_pair_rows(bench.Study, bench.Second_Study, entry, base, percent, row_sink, vertex_sink, case_ui);
        const std::string wanted = base + " Cutoff=" + cutoff + " PER VERTEX OCCURRENCES.csv";
        // The name is reserved before the write, so it stays taken for the rest of the run even if
        // the write fails.
        const std::string name = unused_name(per_vertex_names, wanted);
        if (name != wanted) progress_add(&case_ui, wanted + " already written in this run: writing " + name);
        // Written before the master gets its rows: if this fails, the case returns the error and
        // adds nothing to the master.
        if (std::string error = vertices.write(path.parent_path() / name, Csv_Layout::Rows_Begin_With_Line_End);
            !error.empty())
            return error;
        master.append_rows(rows);
        return "";
    };
    run_kappa_folder_batch(bench, step, &master, "MASTER_KAPPA_FILE S1 vs. S2 Cutoff=" + cutoff + ".csv");
}

void run_pattern_maps_export_batch(const Workbench& bench, double percent) {
    const std::string cutoff = format_double(percent, 15);
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
        if (std::string problem = batch_study_problem(bench.Study, two_chamber_needs()); !problem.empty())
            return problem;
        const std::string entry = path.filename().string();
        // The chambers are done in turn, so an error on the RA file fails the case while the LA
        // file, already written, stays in the folder.
        for (int geometry = 0; geometry < 2; ++geometry) {
            progress_add(&case_ui, "File: " + entry + " chamber= " + std::to_string(geometry));
            case_ui.pump();
            Surface_Class& map = bench.Study.Surfaces[static_cast<std::size_t>(geometry)];
            // Must come before static_pattern_values, which reads the patterns from the same map.
            all_kinds_cutoff(map, percent, {}, &case_ui);
            const std::string name = entry + " cutoff=" + cutoff + "." + CHAMBER_NAMES[geometry] + ".patterns";
            if (std::string error = write_patterns_file(path.parent_path() / name, static_pattern_values(map));
                !error.empty())
                return error;
        }
        return "";
    };
    // Without a master the closing step writes nothing and returns "Done".
    run_kappa_folder_batch(bench, step);
}
