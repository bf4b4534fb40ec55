// The LA-RA time shift command in the signal analysis window, read back through the
// window's model and series, and the VuRad global master file over a fixture folder.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTableWidget>
#include <QLineEdit>
#include <ctime>

#include "main_window_fixture.h"
#include "support/file_size_limit.h"
#include "numerics/no_value.h"
#include "support/vurad_study_builder.h"
#include "surface/pattern_cutoff.h"
#include "surface/vurad_master.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/zentrel_chart.h"

namespace fs = std::filesystem;

namespace {

const std::string ASSUMPTIONS =
    "Assumptions: LA is 1st geo, RA is 2nd geo, 'Inter-chamber coherence' map is calculated.";
const std::string TIME_SHIFTS = "CalculateLARAtimeshiftsandshowNLwindow1";
const std::string GLOBAL_BATCH = "Bimapfilesanalysisandoutputgeneration1";

// Today at h:m:s, local time.
std::chrono::system_clock::time_point at(int h, int m, int s) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = h;
    local.tm_min = m;
    local.tm_sec = s;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// The cells of a line and the lines of a file.
std::vector<std::string> cells(const std::string& line) { return split_text(line, ','); }
std::vector<std::string> lines(const std::string& text) { return split_text(text, '\n'); }

// The chart series as (x, y) points.
std::vector<std::pair<double, double>> series(const Zentrel_Chart& chart, int s) {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < chart.count(s); ++i) out.emplace_back(chart.x_value(s, i), chart.y_value(s, i));
    return out;
}

// The cell text of a real as the master file writes it; empty for NO_VALUE.
std::string percent_cell(double percent) {
    if (percent == NO_VALUE || std::isnan(percent)) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%g", percent);
    return text;
}

class VuradTest : public Started_Program_Test {
protected:
    void SetUp() override {
        int calls = 0;
        window.Clock = [calls]() mutable { return calls++ == 0 ? at(10, 0, 0) : at(10, 0, 5); };
    }
    TNL_Analysis_Form& form() { return window.Windows->NL_Analysis_Form(); }
    NL_Analysis_Model& model() { return form().Model; }
    // The time shift command with messages off.
    void run_time_shifts() {
        window.Show_Messages_Flag = false;
        window.action(TIME_SHIFTS)->trigger();
        window.Show_Messages_Flag = true;
    }
    // The global batch on the folder; the master file's text.
    std::string run_global(const fs::path& folder) {
        ui.expect_choose_folder(ZENTREL_STUDIES_FOLDER, folder.string());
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

TEST_F(VuradGlobal, TwoRowsPerVuradFileInListingOrderUnderTheGoldenHeader) {
    const fs::path folder = tmp / "vurad";
    write_vurad_folder(folder);
    const std::string text = run_global(folder);
    const std::string header = read_file_bytes(test_data("vurad/global_header.csv"));
    ASSERT_EQ(text.substr(0, header.size()), header);
    const std::vector<std::string> file_lines = lines(text);
    ASSERT_EQ(file_lines.size(), 5u);
    EXPECT_EQ(cells(file_lines[0]).size(), 86u);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 1; i < file_lines.size(); ++i) rows.push_back(cells(file_lines[i]));
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 86u);
        EXPECT_EQ(row.back(), "");
    }

    // FileName, stage, chamber, S1S2 from the entry and the index.
    const std::vector<std::vector<std::string>> names = {
        {"P01 S1 prePVI", "prePVI", "LA", "S1"}, {"P01 S1 prePVI", "prePVI", "RA", "S1"},
        {"P02", "", "LA", ""}, {"P02", "", "RA", ""}};
    for (std::size_t r = 0; r < 4; ++r)
        EXPECT_EQ(std::vector<std::string>(rows[r].begin(), rows[r].begin() + 4), names[r]) << r;
    // AFCL category, gradient, channel, coherence flag, recurrence category; the
    // statistics (no spread on uniform maps); d = -15 in both rows; the recurrence of
    // identical phases: mean 1, SD 0.
    const std::vector<std::string> la_cells = {"1", "1", "to_be_filled", "1", "2", "200", "0", "0", "-15",
                                               "0.5", "0.5", "0", "0.25", "0.25", "0", "1"};
    const std::vector<std::string> ra_cells = {"2", "1", "to_be_filled", "1", "2", "215", "0", "0", "-15",
                                               "0.75", "0.75", "0", "0.375", "0.375", "0", "1"};
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(std::vector<std::string>(rows[r].begin() + 4, rows[r].begin() + 20), r % 2 ? ra_cells : la_cells)
            << r;
        EXPECT_LT(std::abs(std::stod(rows[r][20])), 1e-12);
    }

    // The percentage is the window's for the last file (empty when it kept no shift).
    EXPECT_EQ(rows[3][21], percent_cell(model().Percent_LA_Earlier));
    EXPECT_EQ(rows[3][21], "100");
    EXPECT_EQ(rows[2][21], rows[3][21]);
    // LIA is richest in the first rows' regions, LRA in the last; Focal is 0 everywhere,
    // so its first triangle wins.
    EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 22, rows[0].begin() + 28),
              (std::vector<std::string>{"Anterior_LA", "41", "Anterior_RA", "47", "Anterior_LA", "41"}));

    // Per cutoff: counts, %time, islands, then entropies with empty shares (no Focal).
    for (const auto& row : rows)
        for (int g = 0; g < 3; ++g) {
            const std::size_t at = 28 + 19 * static_cast<std::size_t>(g);
            SCOPED_TRACE(at);
            EXPECT_EQ(row[at + 2], "0");  // Focal occurrences
            EXPECT_EQ(row[at + 5], "0");  // Focal %time
            for (std::size_t words : {at + 9, at + 14}) {
                EXPECT_FALSE(row[words].empty());
                EXPECT_EQ((std::vector<std::string>(row.begin() + static_cast<long>(words) + 1,
                                                    row.begin() + static_cast<long>(words) + 4)),
                          (std::vector<std::string>{"", "", ""}));
                EXPECT_FALSE(row[words + 4].empty());
            }
        }
    // Before any cutoff LIA counts 2 occurrences over 82 of 2000 samples and makes one
    // island of 5 cm2; LRA 1 occurrence, no node above 1.
    EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 28, rows[0].begin() + 37),
              (std::vector<std::string>{"2", "1", "0", "4.1", "1.55", "0", "1", "0", "0"}));

    // "one.zentrel" failed with its path, "notes.txt" skipped, and only the closing box.
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{closing_start + "2 cases succeeded, 1 skipped, 1 failed\n" +
                                                       (folder / "one.zentrel").string() + ": fewer than 2 maps"}));
    EXPECT_TRUE(window.Show_Messages_Flag);
}

TEST_F(VuradGlobal, OneTimeShiftRunServesBothRows) {
    const fs::path folder = tmp / "vurad";
    write_vurad_folder(folder);
    const std::vector<std::string> file_lines = lines(run_global(folder));
    // The LA row's cutoff passes come between the LA and the RA row: a second run after
    // them gives the same percentage the single run wrote in both rows.
    for (const auto& [file, row] : {std::pair{"P01 S1 prePVI.zentrel", 1}, std::pair{"P02.zentrel", 3}}) {
        Scripted_User_Interaction quiet;
        quiet.allow_unexpected_messages();
        ASSERT_EQ(window.load_batch_case(folder / file, quiet), "");
        run_time_shifts();
        const double first = model().Percent_LA_Earlier;
        for (double p : {0.0, 5.0, 30.0}) pattern_cutoff_pass(window.STUDY->Surfaces[0], p, &quiet);
        run_time_shifts();
        const double second = model().Percent_LA_Earlier;
        EXPECT_TRUE(first == second || (std::isnan(first) && std::isnan(second))) << first << " " << second;
        EXPECT_EQ(cells(file_lines[static_cast<std::size_t>(row)])[21], percent_cell(first));
        EXPECT_EQ(cells(file_lines[static_cast<std::size_t>(row) + 1])[21], percent_cell(second));
    }
}

// Without the signal analysis window the time-shift column is computed all the same, on
// a model of its own with the window's default settings: the value the window gives.
TEST_F(VuradGlobal, TheTimeShiftColumnWithoutTheAnalysisWindow) {
    const fs::path folder = tmp / "vurad";
    write_vurad_folder(folder);
    Program_Windows* windows = window.Windows;
    window.Windows = nullptr;
    const std::vector<std::string> without = lines(run_global(folder));
    window.Windows = windows;
    ASSERT_EQ(without.size(), 5u);
    for (std::size_t row = 1; row < 5; ++row) EXPECT_EQ(cells(without[row])[21], "100") << row;
    // With the window, on the study the first run left changed.
    ui.expect_choose_folder(ZENTREL_STUDIES_FOLDER, folder.string());
    ui.expect_question(SAVE_QUESTION, User_Interaction::Answer::No);
    window.action(GLOBAL_BATCH)->trigger();
    ui.verify();
    EXPECT_EQ(lines(read_file_bytes(folder / vurad_global_file_name())), without);
    EXPECT_EQ(model().Percent_LA_Earlier, 100.0);
}

TEST_F(VuradGlobal, EmptyCancelledAndUnwritableFolders) {
    const fs::path empty = tmp / "empty";
    fs::create_directories(empty);
    EXPECT_EQ(run_global(empty), vurad_global_header());
    EXPECT_EQ(ui.messages(), std::vector<std::string>{closing_start + "0 cases succeeded, 0 skipped, 0 failed"});

    ui.clear_messages();
    ui.expect_choose_folder(ZENTREL_STUDIES_FOLDER, std::nullopt);
    window.action(GLOBAL_BATCH)->trigger();
    ui.verify();
    EXPECT_TRUE(ui.messages().empty());

    // The master file's name taken by a folder: nothing closed or loaded.
    const fs::path blocked = tmp / "blocked";
    write_vurad_folder(blocked);
    fs::create_directories(blocked / vurad_global_file_name());
    fill_vurad_study(*window.STUDY);
    ui.expect_choose_folder(ZENTREL_STUDIES_FOLDER, blocked.string());
    window.action(GLOBAL_BATCH)->trigger();
    ui.verify();
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Unable to create output file: " + vurad_global_file_name()});
    EXPECT_EQ(window.STUDY->Surfaces.size(), 2u);
    EXPECT_EQ(window.STUDY->Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Name, "empty");
}

// A master file that cannot be written (a full disk) is named in the closing text, and
// the older file keeps its bytes.
TEST_F(VuradGlobal, AFailedWriteIsNamedAndKeepsTheOlderFile) {
    const fs::path folder = tmp / "vurad";
    write_vurad_folder(folder);
    write_file_bytes(folder / vurad_global_file_name(), "an older master file");
    ui.expect_choose_folder(ZENTREL_STUDIES_FOLDER, folder.string());
    ui.allow_unexpected_messages();
    {
        File_Size_Limit full_disk(64);
        window.action(GLOBAL_BATCH)->trigger();
    }
    ui.verify();
    EXPECT_EQ(read_file_bytes(folder / vurad_global_file_name()), "an older master file");
    ASSERT_FALSE(ui.messages().empty());
    const std::string closing = ui.messages().back();
    EXPECT_EQ(closing.rfind(closing_start.substr(0, closing_start.size() - 1) + "\nUnable to write " +
                                vurad_global_file_name() + ": ",
                            0),
              0u)
        << closing;
}
