// The CHI module of the AcQMap menu: the paced-map folder imports (every subfolder of a
// root folder becomes a one-map workspace file with its segments and pattern maps,
// workflows/case_imports.h) and the CHI batch over a folder of such files, one row per
// file into one CSV (surface/chi_analysis.h).

#include "io/csv_row_sink.h"
#include "numerics/chi_index.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/chi_analysis.h"
#include "ui/mainform/dialog_reads.h"
#include "ui/mainform/main_window.h"
#include "workflows/case_imports.h"
#include "workflows/folder_batch.h"
#include "ui/mainform/segment_messages_scope.h"

namespace fs = std::filesystem;

double TMain_Application_Window::get_CHI_funcPemko(const std::vector<int>& counts, double start, double step,
                                                   double lo, double hi, double* p5, double* p50, double* p95) {
    return chi_index(counts, start, step, lo, hi, p5, p50, p95, Numerical_Library);
}

void TMain_Application_Window::LA3Click() { CHI_mass_analysis("LA"); }
void TMain_Application_Window::RA4Click() { CHI_mass_analysis("RA"); }

// The four answers are read whatever button closed the dialog. A file that is no
// workspace is skipped, one whose map 0 cannot be analysed fails with its reason and
// adds no row; the CSV is written once after the last file (the folder checked writable
// before the first load), a failed write named in the closing text.
void TMain_Application_Window::CHI_mass_analysis(const std::string& chamber) {
    Chi_Parameters p;
    p.Range_mm = ask_real_whatever_button(UI, "Neighborhood range [mm]: ", "5");
    p.Expansion_mm = ask_real_whatever_button(UI, "Radius around 30% cutoff zone to include in disc? [mm]", "5");
    p.Low = ask_real_whatever_button(UI, "Min value cutoff: ", "1");
    p.High = ask_real_whatever_button(UI, "Max value cutoff: ", "100");
    const std::string name = chi_file_name(chamber, p);
    Csv_Table master(chi_header(chamber));
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(path, case_ui); !skip.empty()) return skip;
        const std::string entry = path.filename().string();
        if (std::string problem = chi_map_problem(*STUDY, entry); !problem.empty()) return problem;
        progress_add(&case_ui, "File: " + entry);
        Segment_Messages_Scope messages(Segments_List, case_ui);
        Csv_Table rows;
        Csv_Row_Sink sink(rows);
        chi_row(STUDY->Surfaces[0], chi_file_cell(entry), chamber, p, Segments_List, sink, case_ui);
        master.append_rows(rows);
        return "";
    };
    Folder_Batch batch;
    batch.Caption = ZENTREL_STUDIES_CAPTION;
    batch.Outputs = {{name, &master, Csv_Layout::Rows_Begin_With_Line_End}};
    ::run_workspace_folder_batch(workbench(), batch, step);
}

//---- Paced-map folder import ------------------------------------------------------------------

void TMain_Application_Window::LA1Click() { CHI_import_function("LA"); }
void TMain_Application_Window::LA2Click() { CHI_import_function("RA"); }
void TMain_Application_Window::LA4Click() { CHI_import_function_old_ver("LA"); }
void TMain_Application_Window::LA5Click() { CHI_import_function_old_ver("RA"); }

// The subfolders are those listed on the "Tools" page (workflows/case_imports.h).
void TMain_Application_Window::CHI_import_function(const std::string& chamber) {
    run_paced_map_import(workbench(), {chamber, false, DirectoryListBox->subfolder_paths()});
}
void TMain_Application_Window::CHI_import_function_old_ver(const std::string& chamber) {
    run_paced_map_import(workbench(), {chamber, true, DirectoryListBox->subfolder_paths()});
}

