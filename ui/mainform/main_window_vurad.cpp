// The LA-RA time shifts of an AcQMap study in the signal analysis window, and the VuRad
// global master file: one row per chamber of every VuRad workspace of a folder. The
// measuring is in surface/vurad_time_shifts.h and surface/vurad_master.h; the window's
// side fills the signal analysis window and runs the folder.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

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
constexpr int LA_SERIES = 0;
constexpr int RA_SERIES = 1;

// Set 0 of the map when it holds points; else null.
Data_Point_Set_Class* first_set_with_points(Surface_Class& map) {
    if (map.Data_Point_Set.empty() || map.Data_Point_Set[0].Data_Points.empty()) return nullptr;
    return &map.Data_Point_Set[0];
}

}  // namespace

void TMain_Application_Window::CalculateLARAtimeshiftsandshowNLwindow1Click() { calculate_LARA_time_shifts(UI); }

// Map 0 is the LA, map 1 the RA. The window's list gets copies of the two roving signals
// (renamed in the study to their point indices), then the cycle-length signals "LA CL"
// and "RA CL" as entries 2 and 3; nothing in it refers to the study or to this command.
void TMain_Application_Window::calculate_LARA_time_shifts(User_Interaction& ui) {
    if (Show_Messages_Flag) ui.message(ASSUMPTIONS);
    if (!Windows) return;
    TNL_Analysis_Form& form = Windows->NL_Analysis_Form();
    NL_Analysis_Model& model = form.Model;
    form.OutThEdit->setText("50");
    ui.progress_add("Calculating plots...");
    if (STUDY->Surfaces.size() < 2) return;
    Data_Point_Set_Class* la_set = first_set_with_points(STUDY->Surfaces[0]);
    Data_Point_Set_Class* ra_set = first_set_with_points(STUDY->Surfaces[1]);
    if (!la_set || !ra_set) return;

    const int la_index = most_coherent_point(*la_set, STUDY->Surfaces[0].Values_List.Values_Table);
    const int ra_index = most_coherent_point(*ra_set, STUDY->Surfaces[1].Values_List.Values_Table);
    Electrogram& la_signal = la_set->Data_Points[static_cast<std::size_t>(la_index)].Roving_Signal;
    Electrogram& ra_signal = ra_set->Data_Points[static_cast<std::size_t>(ra_index)].Roving_Signal;
    la_signal.Name = std::to_string(la_index);
    ra_signal.Name = std::to_string(ra_index);
    model.clear_signals();
    model.add_signal(la_signal, {Signal_Source::Kind::Study_Point, 0, 0, la_index, false, 0, ""});
    model.add_signal(ra_signal, {Signal_Source::Kind::Study_Point, 1, 0, ra_index, false, 0, ""});
    form.update_data_list();

    // The runs need a valid secondary: one left from earlier work could point past the
    // two entries and make them do nothing.
    model.Secondary_Signal_Index = 1;
    for (int primary : {0, 1}) {
        model.Primary_Signal_Index = primary;
        form.OneStarting_convergentSR_ButtonClick();
    }
    model.Primary_Signal_Index = 0;
    model.Secondary_Signal_Index = 1;
    form.Secondary_Data_StringGrid->setCurrentCell(1, 0);

    form.AFCLs_Global_Chart->clear(LA_SERIES);
    form.AFCLs_Global_Chart->clear(RA_SERIES);
    const Electrogram& first = la_set->Data_Points[0].Roving_Signal;
    const double T = first.Time_Step;
    const LARA_Cycle_Lengths cl =
        lara_global_cycle_lengths(*la_set, *ra_set, T, static_cast<long>(first.Samples.size()), &ui);
    for (const LARA_Cycle_Lengths::Point& p : cl.LA_Points)
        form.AFCLs_Global_Chart->add_xy(LA_SERIES, p.x_ms, p.cl_ms, {}, QColor(Qt::red));
    for (const LARA_Cycle_Lengths::Point& p : cl.RA_Points)
        form.AFCLs_Global_Chart->add_xy(RA_SERIES, p.x_ms, p.cl_ms, {}, QColor(Qt::blue));
    model.LA_Cycle_Lengths = cl.LA;
    model.RA_Cycle_Lengths = cl.RA;
    for (const auto& [name, samples] : {std::pair{"LA CL", &cl.LA}, std::pair{"RA CL", &cl.RA}}) {
        Electrogram signal;
        signal.Name = name;
        signal.Time_Step = T;
        signal.Samples = *samples;
        model.add_signal(signal, {});
    }
    form.update_data_list();
    ui.progress_hide();

    std::string summary;
    for (const std::string& line : lara_summary_lines(STUDY->Surfaces[0], STUDY->Surfaces[1], cl, Numerical_Library))
        summary += (summary.empty() ? "" : "\n") + line;
    form.LARAAFCLRichEdit->setPlainText(QString::fromStdString(summary));

    form.CalculateTimeShiftHist_ButtonClick();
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
        // serves both rows.
        Vurad_File file{path.filename().string(), NO_VALUE};
        if (Windows) {
            Analysis_Interaction_Scope scope(Windows->NL_Analysis_Form(), case_ui, UI);
            calculate_LARA_time_shifts(case_ui);
            file.Percent_LA_Earlier = Windows->NL_Analysis_Form().Model.Percent_LA_Earlier;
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
