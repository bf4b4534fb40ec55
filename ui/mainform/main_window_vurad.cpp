// The LA-RA time shifts of an AcQMap study in the signal analysis window, and the VuRad
// global master file: one row per chamber of every VuRad workspace of a folder. The
// measuring is in analysis/nl_lara_time_shifts.h, surface/vurad_time_shifts.h and
// surface/vurad_master.h; the window's side shows the run in the signal analysis window
// and runs the folder.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "analysis/nl_lara_time_shifts.h"
#include "io/csv_row_sink.h"
#include "io/csv_table.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "surface/batch_study.h"
#include "surface/recurrence.h"
#include "surface/vurad_master.h"
#include "surface/vurad_time_shifts.h"
#include "ui/forms/analysis_interaction_scope.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/mainform/main_window.h"
#include "workflows/folder_batch.h"
#include "ui/mainform/program_windows.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* ASSUMPTIONS =
    "Assumptions: LA is 1st geo, RA is 2nd geo, 'Inter-chamber coherence' map is calculated.";
}  // namespace

void TMain_Application_Window::CalculateLARAtimeshiftsandshowNLwindow1Click() { calculate_LARA_time_shifts(UI); }

// Map 0 is the LA, map 1 the RA. The window's list gets copies of the two roving signals
// (renamed in the study to their point indices), then the cycle-length signals "LA CL"
// and "RA CL" as entries 2 and 3; nothing in it refers to the study or to this command.
// The run reads the window's settings as its controls hold them, with the cutoff it sets
// and, when it will converge, the phase preset already shown.
void TMain_Application_Window::calculate_LARA_time_shifts(User_Interaction& ui) {
    if (Show_Messages_Flag) ui.message(ASSUMPTIONS);
    if (!Windows) return;
    TNL_Analysis_Form& form = Windows->NL_Analysis_Form();
    NL_Settings& settings = form.Model.Settings;
    settings.Time_Shift_Cutoff = LARA_TIME_SHIFT_CUTOFF;
    form.show_settings({&settings.Time_Shift_Cutoff});
    if (lara_maps_ready(STUDY->Surfaces)) {
        apply_phase_preset(settings.Chain);
        form.show_phase_preset();
    }
    form.read_settings({NL_Fields::Start, NL_Fields::Steps, NL_Fields::Chain, NL_Fields::Peaks, NL_Fields::Time_Shifts});
    const LARA_Time_Shifts run = lara_time_shifts(form.Model, settings, STUDY->Surfaces, ui);
    form.show_lara_time_shifts(run);
    if (!run.Ran) return;
    std::string summary;
    for (const std::string& line :
         lara_summary_lines(STUDY->Surfaces[0], STUDY->Surfaces[1], run.Cycle_Lengths, Numerical_Library))
        summary += (summary.empty() ? "" : "\n") + line;
    form.LARAAFCLRichEdit->setPlainText(QString::fromStdString(summary));
    if (Show_Messages_Flag) Modal.run(form);
}

// The folder's VuRad files, two rows each (LA, RA), written once after the last file.
void TMain_Application_Window::Bimapfilesanalysisandoutputgeneration1Click() {
    const auto start = Clock();
    const std::string name = vurad_global_file_name();
    Csv_Table master(vurad_global_header());
    Vurad_Fills fills;
    fills.Recurrence = [this](int geometry) {
        return fill_recurrence_plot_Acutus_study_case(VURAD_RECURRENCE_SIZE, geometry, RECURRENCE_MPC);
    };
    fills.Words = [this](int L, double distance, double interval, int geometry) {
        return fill_symbolic_dynamics_plot_range_limited_Acutus_study_case(L, distance, interval, geometry);
    };
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(path, case_ui); !skip.empty()) return skip;
        if (std::string problem = batch_study_problem(*STUDY, vurad_study_needs()); !problem.empty())
            return problem;
        // The time shifts read only the roving signals, the coherence and cycle-length
        // values and the activations, which the rows' cutoff passes leave alone: one run
        // serves both rows. With the signal analysis window they run in it with its
        // settings and stay shown there; without it on a model of their own.
        Vurad_File file{path.filename().string(), NO_VALUE};
        if (Windows) {
            Analysis_Interaction_Scope scope(Windows->NL_Analysis_Form(), case_ui, UI);
            calculate_LARA_time_shifts(case_ui);
            file.Percent_LA_Earlier = Windows->NL_Analysis_Form().Model.Percent_LA_Earlier;
        } else {
            file.Percent_LA_Earlier = lara_percent_LA_earlier(STUDY->Surfaces, NL_Settings{}, case_ui);
        }
        Csv_Table rows;
        Csv_Row_Sink sink(rows);
        write_vurad_global_rows(*STUDY, file, Segments_List, Recurrence_Diagram, Symbolic_Dynamics, fills, sink,
                                case_ui);
        master.append_rows(rows);
        return "";
    };
    Folder_Batch batch;
    batch.Caption = ZENTREL_STUDIES_CAPTION;
    batch.Outputs = {{name}};  // checked first; written below, its failure worded as this file's
    batch.Closing = [&] {
        std::string closing = "Done. Start time: " + clock_text(start) + " stop time: " + clock_text(Clock());
        if (std::string error = master.write(fs::path(Data_IO.Data_Folder_Path) / name,
                                             Csv_Layout::Rows_Begin_With_Line_End);
            !error.empty())
            closing += "\nUnable to write " + name + ": " + error;
        return closing;
    };
    ::run_workspace_folder_batch(workbench(), batch, step);
}
