// The CHI module of the AcQMap menu: the paced-map folder imports (every subfolder of a
// root folder becomes a one-map workspace file with its segments and pattern maps,
// workflows/case_imports.h) and the handlers of the CHI batch over a folder of such
// files, one row per file into one CSV (workflows/chi_batch.h, surface/chi_analysis.h).

#include "numerics/chi_index.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/chi_analysis.h"
#include "ui/mainform/dialog_reads.h"
#include "ui/mainform/main_window.h"
#include "workflows/case_imports.h"
#include "workflows/chi_batch.h"
#include "workflows/folder_batch.h"

namespace fs = std::filesystem;

double TMain_Application_Window::get_CHI_funcPemko(const std::vector<int>& counts, double start, double step,
                                                   double lo, double hi, double* p5, double* p50, double* p95) {
    return chi_index(counts, start, step, lo, hi, p5, p50, p95, Numerical_Library);
}

void TMain_Application_Window::LA3Click() { CHI_mass_analysis("LA"); }
void TMain_Application_Window::RA4Click() { CHI_mass_analysis("RA"); }

// The four answers are read whatever button closed the dialog (workflows/chi_batch.h).
void TMain_Application_Window::CHI_mass_analysis(const std::string& chamber) {
    Chi_Parameters p;
    p.Range_mm = ask_real_whatever_button(UI, "Neighborhood range [mm]: ", "5");
    p.Expansion_mm = ask_real_whatever_button(UI, "Radius around 30% cutoff zone to include in disc? [mm]", "5");
    p.Low = ask_real_whatever_button(UI, "Min value cutoff: ", "1");
    p.High = ask_real_whatever_button(UI, "Max value cutoff: ", "100");
    run_chi_batch(workbench(), chamber, p);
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

