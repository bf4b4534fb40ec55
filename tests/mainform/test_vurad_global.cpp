// The LA-RA time shift command in the signal analysis window, read back through the
// window's model and series, and the handler of the VuRad global master file.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTableWidget>
#include <QLineEdit>

#include "main_window_fixture.h"
#include "support/today_at.h"
#include "support/vurad_study_builder.h"
#include "surface/vurad_master.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/zentrel_chart.h"

namespace fs = std::filesystem;

namespace {

const std::string ASSUMPTIONS =
    "Assumptions: LA is 1st geo, RA is 2nd geo, 'Inter-chamber coherence' map is calculated.";
const std::string TIME_SHIFTS = "CalculateLARAtimeshiftsandshowNLwindow1";
const std::string GLOBAL_BATCH = "Bimapfilesanalysisandoutputgeneration1";

// The cells of a line and the lines of a file.
std::vector<std::string> cells(const std::string& line) { return split_text(line, ','); }
std::vector<std::string> lines(const std::string& text) { return split_text(text, '\n'); }

// The chart series as (x, y) points.
std::vector<std::pair<double, double>> series(const Zentrel_Chart& chart, int s) {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < chart.count(s); ++i) out.emplace_back(chart.x_value(s, i), chart.y_value(s, i));
    return out;
}

class VuradTest : public Started_Program_Test {
protected:
    void SetUp() override {
        int calls = 0;
        window.Clock = [calls]() mutable { return calls++ == 0 ? today_at(10, 0, 0) : today_at(10, 0, 5); };
    }
    TNL_Analysis_Form& form() { return window.Windows->NL_Analysis_Form(); }
    NL_Analysis_Model& model() { return form().Model; }
    // The time shift command with messages off.
    void run_time_shifts() {
        window.Show_Messages_Flag = false;
        window.action(TIME_SHIFTS)->trigger();
        window.Show_Messages_Flag = true;
    }
    // The global batch on the folder (the open study closed unsaved when asked); the
    // master file's text.
    std::string run_global(const fs::path& folder, bool asks_to_save = false) {
        ui.expect_choose_folder(ZENTREL_STUDIES_FOLDER, folder.string());
        if (asks_to_save) ui.expect_question(SAVE_QUESTION, User_Interaction::Answer::No);
        ui.allow_unexpected_messages();
        window.action(GLOBAL_BATCH)->trigger();
        ui.verify();
        return read_file_bytes(folder / vurad_global_file_name());
    }
    const std::string closing_start = "Done. Start time: 10:00:00 stop time: 10:00:05\n";
};

using LaRaTimeShift = VuradTest;
using VuradGlobal = VuradTest;

}  // namespace

//==== LA-RA time shifts ==============================================================

TEST_F(LaRaTimeShift, FillsTheWindowWithTheMostCoherentSignalsAndBothCycleLengths) {
    fill_vurad_study(*window.STUDY);
    // LA: points 3 and 5 share the highest coherence, the first wins; RA: nothing above
    // 0, point 0. (The map means read the nodes, which keep 0.5 and 0.75.)
    Surface_Class& la = window.STUDY->Surfaces[0];
    Surface_Class& ra = window.STUDY->Surfaces[1];
    for (int p : {3, 5}) la.Data_Point_Set[0].Data_Points[static_cast<std::size_t>(p)].set_value(
                             "Inter-chamber coherence", 0.9, la.Values_List.Values_Table);
    for (Data_Point& p : ra.Data_Point_Set[0].Data_Points)
        p.set_value("Inter-chamber coherence", 0.0, ra.Values_List.Values_Table);
    form().OutThEdit->setText("7");
    model().Secondary_Signal_Index = 7;  // left from earlier work: the runs still find the peaks
    run_time_shifts();
    ui.verify();
    EXPECT_TRUE(ui.messages().empty()) << ui.transcript_text();

    ASSERT_EQ(model().Signals_List.size(), 4u);
    const std::vector<std::string> names = {"3", "0", "LA CL", "RA CL"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(model().Signals_List[i].Signal.Name, names[i]);
    const Signal_Source& la_source = model().Signals_List[0].Source;
    const Signal_Source& ra_source = model().Signals_List[1].Source;
    EXPECT_EQ(la_source.kind, Signal_Source::Kind::Study_Point);
    EXPECT_EQ((std::array{la_source.map, la_source.set, la_source.point}), (std::array{0, 0, 3}));
    EXPECT_EQ((std::array{ra_source.map, ra_source.set, ra_source.point}), (std::array{1, 0, 0}));
    for (std::size_t i : {2u, 3u}) EXPECT_EQ(model().Signals_List[i].Source.kind, Signal_Source::Kind::Caller);
    // The renaming stays in the study; the copies hold the study's samples.
    EXPECT_EQ(la.Data_Point_Set[0].Data_Points[3].Roving_Signal.Name, "3");
    EXPECT_EQ(ra.Data_Point_Set[0].Data_Points[0].Roving_Signal.Name, "0");
    EXPECT_EQ(model().Signals_List[0].Signal.Samples, la.Data_Point_Set[0].Data_Points[3].Roving_Signal.Samples);
    EXPECT_EQ(model().Primary_Signal_Index, 0);
    EXPECT_EQ(model().Secondary_Signal_Index, 1);
    EXPECT_EQ(form().Secondary_Data_StringGrid->currentRow(), 1);
    EXPECT_EQ(form().OutThEdit->text().toStdString(), "50");

    // Every 100 ms: the LA's 180 ms at all 20 steps, the RA's where a whole interval
    // lies in the window (not at 0 ms nor 1900 ms).
    std::vector<std::pair<double, double>> la_curve, ra_curve;
    for (int k = 0; k < 20; ++k) {
        la_curve.emplace_back(100.0 * k, 180.0);
        if (k > 0 && k < 19) ra_curve.emplace_back(100.0 * k, 180.0);
    }
    EXPECT_EQ(series(*form().AFCLs_Global_Chart, 0), la_curve);
    EXPECT_EQ(series(*form().AFCLs_Global_Chart, 1), ra_curve);
    EXPECT_EQ(model().LA_Cycle_Lengths, std::vector<double>(20, 180.0));
    EXPECT_EQ(model().RA_Cycle_Lengths, std::vector<double>(18, 180.0));
    EXPECT_EQ(model().Signals_List[2].Signal.Samples, model().LA_Cycle_Lengths);
    EXPECT_EQ(model().Signals_List[3].Signal.Samples, model().RA_Cycle_Lengths);
    EXPECT_EQ(model().Signals_List[3].Signal.Time_Step, 1.0);
    EXPECT_EQ(form().LARAAFCLRichEdit->toPlainText().toStdString(),
              "Global mean AFCL of LA [ms] = 200\n"
              "Global mean AFCL of RA [ms] = 215\n"
              "LA vs. RA AFCL corrrelation coeff = -1e+04\n"
              "Global mean inter-chamber MPC LA = 0.5\n"
              "Global mean inter-chamber MPC RA = 0.75  sum: 1.25");
    // The self-convergence found the deflections of both signals; the RA's come 20 ms later.
    EXPECT_GE(model().Signals_List[0].Signal.Analysis.get().Peak_Positions.size(), 4u);
    EXPECT_EQ(model().Percent_LA_Earlier, 100.0);
    EXPECT_EQ(form().TimeShiftsRichEdit->toPlainText().toStdString(), "% of times LA is earlier than RA = 100");
    EXPECT_EQ(ui.progress_lines().front(), "Calculating plots...");
    EXPECT_FALSE(ui.progress_visible());
}

TEST_F(LaRaTimeShift, MessagesAndTheModalWindowOnlyWithTheFlagAndTwoMaps) {
    const struct {
        int maps;
        bool flag;
        bool message, shown;
    } cases[] = {{2, true, true, true}, {2, false, false, false}, {1, true, true, false}, {0, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.maps) + (c.flag ? " flag" : " quiet"));
        std::vector<Surface_Class> maps = vurad_maps();
        maps.resize(static_cast<std::size_t>(c.maps));
        fill_acq_study(*window.STUDY, maps);
        model().clear_signals();
        form().OutThEdit->setText("7");
        window.Show_Messages_Flag = c.flag;
        if (c.message) ui.expect_message(ASSUMPTIONS);
        int shown = 0;
        if (c.shown)
            ui.expect_dialog("NL_Analysis_Form", [&](QDialog&) {
                ++shown;
                return Modal_Result::OK;
            });
        window.action(TIME_SHIFTS)->trigger();
        ui.verify();
        EXPECT_EQ(shown, c.shown ? 1 : 0);
        EXPECT_EQ(form().OutThEdit->text().toStdString(), "50");
        EXPECT_NE(std::find(ui.progress_lines().begin(), ui.progress_lines().end(), "Calculating plots..."),
                  ui.progress_lines().end());
        EXPECT_EQ(model().Signals_List.size(), c.maps < 2 ? 0u : 4u);
    }
    window.Show_Messages_Flag = true;
}

TEST_F(LaRaTimeShift, ASecondRunAccumulatesNothingAndTheWindowOutlivesTheStudy) {
    fill_vurad_study(*window.STUDY);
    run_time_shifts();
    const std::vector<double> first_la = model().LA_Cycle_Lengths;
    const double first_percent = model().Percent_LA_Earlier;
    const int points = form().AFCLs_Global_Chart->count(0);
    run_time_shifts();
    EXPECT_EQ(model().Signals_List.size(), 4u);
    EXPECT_EQ(model().LA_Cycle_Lengths, first_la);
    EXPECT_EQ(form().AFCLs_Global_Chart->count(0), points);
    EXPECT_EQ(model().Percent_LA_Earlier, first_percent);

    // Another study replaces the maps: the window works on its own copies.
    fill_acq_study(*window.STUDY, {acq_grid_map(2, 2, 10, 1.0)});
    window.STUDY->Surfaces.shrink_to_fit();
    form().update_data_list();
    form().CalculateTimeShiftHist_ButtonClick();
    for (const NL_Signal& s : model().Signals_List) EXPECT_FALSE(s.Signal.Samples.empty());
    EXPECT_EQ(model().Signals_List[0].Signal.Samples.size(), static_cast<std::size_t>(VURAD_SAMPLES));
}

//==== VuRad global master file ===========================================================
// The batch itself runs without a window in tests/workflows/test_vurad_batches.cpp; here
// the handler: the folder dialog, and the time-shift column with and without the signal
// analysis window, whose controls give the settings.

TEST_F(VuradGlobal, TheTimeShiftColumnTakesTheWindowsControlsOrTheDefaults) {
    const fs::path folder = tmp / "vurad";
    write_vurad_folder(folder);
    Program_Windows* windows = window.Windows;
    window.Windows = nullptr;
    const std::vector<std::string> without = lines(run_global(folder));
    window.Windows = windows;
    ASSERT_EQ(without.size(), 5u);
    for (std::size_t row = 1; row < 5; ++row) EXPECT_EQ(cells(without[row])[21], "100") << row;
    EXPECT_EQ(ui.messages().back().rfind(closing_start + "2 cases succeeded, 1 skipped, 1 failed", 0), 0u);

    // With the window as it starts: the same bytes, and the window shows no run of its own.
    EXPECT_EQ(lines(run_global(folder, true)), without);  // the study the first run left closed
    EXPECT_TRUE(model().Signals_List.empty());

    // A peak threshold typed into the window that no deflection reaches: no shift kept,
    // every cell of the column empty.
    form().PDT_Edit->setText("1000000");
    const std::vector<std::string> high = lines(run_global(folder, true));
    ASSERT_EQ(high.size(), 5u);
    for (std::size_t row = 1; row < 5; ++row) EXPECT_EQ(cells(high[row])[21], "") << row;
    EXPECT_EQ(model().Settings.Peaks.Threshold, 1e6);

    // The folder dialog cancelled: nothing said.
    ui.clear_messages();
    ui.expect_choose_folder(ZENTREL_STUDIES_FOLDER, std::nullopt);
    window.action(GLOBAL_BATCH)->trigger();
    ui.verify();
    EXPECT_TRUE(ui.messages().empty());
}
