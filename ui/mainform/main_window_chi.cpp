// The CHI module of the AcQMap menu: the CHI batch over a folder of paced-map workspace
// files, one row per file into one CSV (surface/chi_analysis.h).

#include "io/csv_row_sink.h"
#include "numerics/chi_index.h"
#include "numerics/conversions.h"
#include "surface/chi_analysis.h"
#include "ui/mainform/main_window.h"

namespace fs = std::filesystem;

namespace {

// A real read from the one-value dialog whatever button closed it.
double ask_real(User_Interaction& ui, const std::string& caption, const std::string& default_text) {
    return to_double_or_throw(ui.ask_text(caption, default_text).text, caption);
}

// Points the segment list's messages at the case for as long as it lives.
class Segment_Messages_To {
public:
    Segment_Messages_To(Segments_List_Class& list, User_Interaction& ui) : list_(list), saved_(list.UI) {
        list_.UI = &ui;
    }
    ~Segment_Messages_To() { list_.UI = saved_; }
    Segment_Messages_To(const Segment_Messages_To&) = delete;
    Segment_Messages_To& operator=(const Segment_Messages_To&) = delete;

private:
    Segments_List_Class& list_;
    User_Interaction* saved_;
};

}  // namespace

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
    p.Range_mm = ask_real(UI, "Neighborhood range [mm]: ", "5");
    p.Expansion_mm = ask_real(UI, "Radius around 30% cutoff zone to include in disc? [mm]", "5");
    p.Low = ask_real(UI, "Min value cutoff: ", "1");
    p.High = ask_real(UI, "Max value cutoff: ", "100");
    const std::string name = chi_file_name(chamber, p);
    Csv_Table master(chi_header(chamber));
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(path, case_ui); !skip.empty()) return skip;
        const std::string entry = path.filename().string();
        if (std::string problem = chi_map_problem(*STUDY, entry); !problem.empty()) return problem;
        progress_add(&case_ui, "File: " + entry);
        Segment_Messages_To messages(Segments_List, case_ui);
        Csv_Table rows;
        Csv_Row_Sink sink(rows);
        chi_row(STUDY->Surfaces[0], chi_file_cell(entry), chamber, p, Segments_List, sink, case_ui);
        master.append_rows(rows);
        return "";
    };
    run_comparison_folder_batch("Select folder with Zentrel studies", {name}, step, [&] {
        const std::string error =
            master.write(fs::path(Data_IO.Data_Folder_Path) / name, Csv_Layout::Rows_Begin_With_Line_End);
        return error.empty() ? std::string("Done") : "Done\n" + error;
    });
}
