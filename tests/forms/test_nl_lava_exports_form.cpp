// The signal analysis window's "LAVA" tab, its "Template" menu and the exports of
// activation times and intervals, on the real widgets (offscreen).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <cmath>
#include <numbers>

#include "support/file_size_limit.h"
#include "support/test_paths.h"
#include "nl_window_fixture.h"
#include "ui/forms/zentrel_chart.h"

namespace {

// n samples at dt: a steep 1 -> -1 deflection every 300 samples on a slow sine.
Electrogram deflecting(const std::string& name, int n, double dt) {
    Electrogram e;
    e.Name = name;
    e.Time_Step = dt;
    // The base stays within 0.02 of zero with a period of 97 samples, so the spikes written over
    // it below are fifty times larger than anything around them.
    for (int i = 0; i < n; ++i) e.Samples.push_back(0.02 * std::sin(2 * std::numbers::pi * i / 97.0));
    // The bound keeps both samples of a spike inside the signal. With n = 3000 the spikes start at
    // 300, 600 .. 2700, nine in all; with n = 600 only the one at 300 fits, because 600 is already
    // past the end.
    for (int p = 300; p + 1 < n; p += 300) {
        e.Samples[static_cast<std::size_t>(p)] = 1.0;
        e.Samples[static_cast<std::size_t>(p) + 1] = -1.0;
    }
    return e;
}

// Three empty fixtures over one base give each group of tests its own suite name, while the
// window, the scripted dialogs and the helpers stay those of NL_Window.
struct NLFractionation : NL_Window {};
struct NLTemplate : NL_Window {};
struct NLExport : NL_Window {};

TEST_F(NLFractionation, ControlsAndCommands) {
    // Each row holds the object name of an edit, the caption of its label and its default text. A
    // nullptr caption means that the label is not checked.
    const char* edits[][3] = {
        {"CAFE_Ref_Edit", "Refraction time [ms]", "50"},
        {"CAFE_PP_Edit", "PP sensitivity", "0.1"},
        {"CAFE_Dur_Edit", "Duration [ms]", "10"},
        {"CAFE_DTh_Edit", "Downstroke thrshld [mV/ms]", "0.02"},
        {"MPD_WL_Edit", "Window Size [ms]", "200"},
        {"MPD_P2P_Edit", "Amplitude threshold [ratio of max]", "0.1"},
        {"Amp_Change_Edit", "Amplitude change around peak [%]", "30"},
        {"MPD_Range_Edit", "Range for peak definition", "3"},
        {"MPD_Max_RR_diff_Edit", nullptr, "100"},
        {"MPD_Min_Volt_Edit", nullptr, "0.2"},
        {"MPD_Max_Volt_Edit", nullptr, "1.5"},
        {"QRS_Width_Edit", nullptr, "200"},
        {"MPD_Stability_Min_Corr_Edit", nullptr, "0.3"},
    };
    for (const auto& e : edits) {
        const QLineEdit* edit = form.findChild<QLineEdit*>(e[0]);
        ASSERT_TRUE(edit) << e[0];
        EXPECT_EQ(edit->text(), e[2]) << e[0];
        if (e[1]) {
            EXPECT_EQ(form.findChild<QLabel*>(QString(e[0]) + "_Label")->text(), e[1]) << e[0];
        }
    }
    const char* groups[] = {"Condition 1: RR stability (\"3 QRS\" case)", "Condition 2: Voltage amplitude range",
                            "Condition 3: Morphology stability"};
    for (const char* title : groups) {
        bool found = false;
        // The group boxes are found by title, not by object name, and findChildren descends
        // through nested containers, so a box may sit at any depth of the tab.
        for (const QGroupBox* g : form.Frac_TabSheet->findChildren<QGroupBox*>()) found = found || g->title() == title;
        EXPECT_TRUE(found) << title;
    }
    EXPECT_EQ(form.Compute_NavX_CAFEs_Button->text(), "Compute NavX CAFEs");
    EXPECT_EQ(form.Calculate_MPDs_Button->text(), "Calculate Multiple Peaks - old");
    EXPECT_EQ(form.Calculate_MPDs_vQP_Button->text(), "Calculate Multiple Peaks - Quenby/Pirra ver");
    EXPECT_EQ(form.Offset_Peaks_To_Ref_CheckBox->text(), "Offset peaks to reference bar (instead of 0ms)");
    EXPECT_TRUE(form.Offset_Peaks_To_Ref_CheckBox->isChecked());

    // CAFEs: one message per signal in list order; the raw chart's "CAFE peaks" show them.
    fill({deflecting("a", 3000, 0.5), deflecting("b", 3000, 0.5), deflecting("c", 600, 0.5)});
    form.Data_Source_RadioGroup->set_item_index(0);
    // The spikes of a and b are 300 samples apart, which at 0.5 ms is 150 ms. Signal c has a
    // single spike and therefore no interval to report. The messages are queued before the click
    // because they come up while click() runs.
    ui.expect_message("CFAE= 150").expect_message("CFAE= 150").expect_message("CFAE= n/a");  // one detection
    form.Compute_NavX_CAFEs_Button->click();
    ui.verify();
    form.repaint_current_tab();
    // Series 4 gets one point for each of the nine spikes of signal a, the primary.
    EXPECT_EQ(form.Raw_Signals_Chart->count(4), 9);
    // Marker positions are stored in samples while the chart's axis is in ms, hence the factor
    // 0.5.
    EXPECT_EQ(form.Raw_Signals_Chart->x_value(4, 0), form.Model.signal(0)->Analysis.get().Marker_Positions[0] * 0.5);

    // The multiple-peak commands replace the primary's peaks and run the interval step.
    std::vector<int> steps;
    // The callback replaces the real interval step by a recorder, so the check below can compare
    // both the number of calls and their argument.
    form.set_interval_step([&](int k) { steps.push_back(k); });
    // Sample 900 is the start of the third spike, so the window around the centre is sure to hold
    // a deflection.
    form.Model.signal(0)->Analysis->Annotation_Sample = 900.0;
    form.Model.signal(0)->Analysis->Reference_Sample = 900.0;
    form.Calculate_MPDs_Button->click();
    // This must be a copy: the next command replaces Peak_Positions, and the comparison after it
    // needs the earlier list.
    const std::vector<int> old = form.Model.signal(0)->Analysis.get().Peak_Positions;
    ASSERT_FALSE(old.empty());
    // Positions count from the centre and may be negative. The default window of 200 ms is 400
    // samples at 0.5 ms, which is 200 on either side.
    for (int p : old) EXPECT_LE(std::abs(p), 200);  // within +-200 samples of the centre, from it
    form.filter_current_signal();
    form.Calculate_MPDs_vQP_Button->click();
    EXPECT_NE(form.Model.signal(0)->Analysis.get().Peak_Positions, old);
    // Comparing the whole vector also shows that filter_current_signal, called between the two
    // commands, does not run the interval step.
    EXPECT_EQ(steps, (std::vector<int>{0, 0}));

    // A text that is not a number ends the command with its message.
    form.CAFE_Ref_Edit->setText("x");
    ui.expect_message(Regex("Not a valid number: 'x'.*"));
    form.Compute_NavX_CAFEs_Button->click();
    ui.verify();
}

TEST_F(NLTemplate, TakesTheViewAndUndoesTheZoomOfBothCharts) {
    Electrogram e = deflecting("a", 2000, 0.5);
    fill({e});
    form.repaint_current_tab();
    QAction* take = action("TakeVwavetemplatemorphologycurrentsegment1");
    ASSERT_TRUE(take);
    EXPECT_EQ(take->text(), "Take current segment as template morphology");
    EXPECT_EQ(form.MainMenu1->findChild<QMenu*>("Template1")->title(), "Template");

    form.Raw_Signals_Chart->zoom_bottom(100.0, 150.0);  // samples 200 .. 300
    form.Filtered_Signal_Chart->zoom_bottom(100.0, 150.0);
    take->trigger();
    // The end iterator is exclusive, so + 301 takes in sample 300 and the template has 101 values,
    // matching the count of series 6 below.
    const std::vector<double> expected(e.Samples.begin() + 200, e.Samples.begin() + 301);
    EXPECT_EQ(form.Model.V_Wave_Template, expected);
    ASSERT_EQ(form.Raw_Signals_Chart->count(6), 101);
    EXPECT_EQ(form.Raw_Signals_Chart->x_value(6, 0), 100.0);  // ms, like the signal
    EXPECT_EQ(form.Raw_Signals_Chart->x_value(6, 100), 150.0);
    // With the zoom undone the axis covers the whole signal again: 2000 samples at 0.5 ms run from
    // 0 to 999.5 ms.
    EXPECT_LT(form.Raw_Signals_Chart->bottom_min(), 1.0);
    EXPECT_GT(form.Raw_Signals_Chart->bottom_max(), 999.0);
    EXPECT_NE(form.Filtered_Signal_Chart->bottom_min(), 100.0);

    // A view right of the signal's end holds no sample: refused; the template, its marker
    // and the zoom stay.
    form.Raw_Signals_Chart->zoom_bottom(2000.0, 2100.0);
    // The last sample lies at 999.5 ms, so the view from 2000 to 2100 ms misses the signal
    // entirely.
    ui.expect_message("The analysis window holds no sample: no template taken.");
    take->trigger();
    EXPECT_EQ(form.Model.V_Wave_Template, expected);
    EXPECT_EQ(form.Raw_Signals_Chart->count(6), 101);
    EXPECT_EQ(form.Raw_Signals_Chart->bottom_min(), 2000.0);
    ui.verify();
}

TEST_F(NLExport, LinesWithAndWithoutProcessing) {
    EXPECT_EQ(action("ExportactivationstimesSinRecompHilb1")->text(),
              "Export activations times (SinRecomp+Hilb) of all data points");
    EXPECT_EQ(action("ExportintervalsSinRecompHilbofalldatapoints1")->text(),
              "Export intervals (SinRecomp+Hilb) of all data points");
    Temp_Folder folder;
    // The comma in the second name forces the exporter to quote it; the first name needs no quotes
    // and must appear without them.
    Electrogram a = deflecting("A", 3000, 1.0), b = deflecting("x,y.txt", 3000, 1.0);
    // Peaks set by hand make the expected files exact. Three peaks give two intervals, and the
    // single peak of b covers a row without any.
    a.Analysis->Peak_Positions = {10, 250, 480};
    b.Analysis->Peak_Positions = {10};
    fill({a, b});

    // No: the peaks as they are, byte for byte.
    const std::string times = (folder / "times.csv").string(), intervals = (folder / "intervals.csv").string();
    ui.expect_question("Perform all signal processing steps?", User_Interaction::Answer::No)
        .expect_save_file("Save As", times)
        .expect_message("Exporting activation times done.");
    action("ExportactivationstimesSinRecompHilb1")->trigger();
    ui.expect_question("Perform all signal processing steps?", User_Interaction::Answer::No)
        .expect_save_file("Save As", intervals)
        .expect_message("Exporting intervals done.");
    action("ExportintervalsSinRecompHilbofalldatapoints1")->trigger();
    ui.verify();
    // Every value is followed by a comma, the last one of a row too.
    EXPECT_EQ(read_file_bytes(times), "A,10,250,480,\n\"x,y.txt\",10,\n");
    // The intervals of A are 250 - 10 = 240 and 480 - 250 = 230; a step of 1.0 ms makes samples
    // and ms the same number. A signal with one peak keeps its row, with the name alone.
    EXPECT_EQ(read_file_bytes(intervals), "A,240,230,\n\"x,y.txt\",\n");
    // Answering No must leave the window as it was: no step gets ticked and no signal filtered.
    EXPECT_FALSE(form.Sinusoidal_Recomposition_CheckBox->isChecked());
    EXPECT_TRUE(form.Model.signal(0)->Analysis.get().Filtered_Samples.empty());

    // Yes: recomposition and phase ticked, every signal filtered, peaks detected anew.
    ui.expect_question("Perform all signal processing steps?", User_Interaction::Answer::Yes)
        .expect_save_file("Save As", times)
        .expect_message("Exporting activation times done.");
    action("ExportactivationstimesSinRecompHilb1")->trigger();
    ui.verify();
    EXPECT_TRUE(form.Sinusoidal_Recomposition_CheckBox->isChecked());
    EXPECT_TRUE(form.Hilb_Phase_CheckBox->isChecked());
    std::string expected;
    // The detected positions are not known beforehand, so the expected text is built from the
    // model after the run and then compared with the file, which replaces the one written by the
    // first export.
    for (int k = 0; k < 2; ++k) {
        const Electrogram& e = *form.Model.signal(k);
        EXPECT_FALSE(e.Analysis.get().Filtered_Samples.empty());
        // More than three peaks also proves that the hand-set lists, of three and one, were
        // replaced; the check stops the test before stale peaks could make the texts agree.
        ASSERT_GT(e.Analysis.get().Peak_Positions.size(), 3u);
        expected += k == 0 ? "A," : "\"x,y.txt\",";
        for (int p : e.Analysis.get().Peak_Positions) expected += std::to_string(p) + ",";
        expected += "\n";
    }
    EXPECT_EQ(read_file_bytes(times), expected);

    // Cancel in the save dialog: nothing written, nothing shown.
    ui.expect_question("Perform all signal processing steps?", User_Interaction::Answer::No)
        .expect_save_file("Save As", std::nullopt);
    action("ExportintervalsSinRecompHilbofalldatapoints1")->trigger();
    ui.verify();
    // The two exports answered with No and the one answered with Yes showed one message each; the
    // cancelled export must not add a fourth.
    EXPECT_TRUE(ui.messages().size() == 3u) << ui.transcript_text();
}

// With processing asked for, a filtering chain that refuses ends the export after one
// message: no save dialog, no file of stale peaks, no "done".
TEST_F(NLExport, ARefusingChainWritesNothing) {
    Temp_Folder folder;
    Electrogram a = deflecting("A", 3000, 1.0), b = deflecting("B", 3000, 1.0);
    a.Analysis->Peak_Positions = {10, 250, 480};
    fill({a, b});
    form.Custom_Butt_Filter_CheckBox->setChecked(true);
    form.BW_Filter_Low_Edit->setText("60");  // above the up cut-off 50
    for (const char* name : {"ExportactivationstimesSinRecompHilb1", "ExportintervalsSinRecompHilbofalldatapoints1"}) {
        // The upper limit in the message is half the sampling rate: a step of 1.0 ms gives 1000
        // Hz, so 500 Hz. No save dialog is scripted, because the command has to end before asking
        // for a path.
        ui.expect_question("Perform all signal processing steps?", User_Interaction::Answer::Yes)
            .expect_message("Custom Butterworth filter: order 1 to 32 and 0 < low < up < 500 Hz required.");
        action(name)->trigger();
        ui.verify();
        // The hand-set peaks must survive the refusal, so that the second export of the loop
        // starts from the same state as the first.
        EXPECT_EQ(form.Model.signal(0)->Analysis.get().Peak_Positions, (std::vector<int>{10, 250, 480})) << name;
        EXPECT_TRUE(form.Model.signal(1)->Analysis.get().Filtered_Samples.empty()) << name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(NLExport, FailingWriterLeavesTheTarget) {
    Temp_Folder folder;
    Electrogram a = deflecting("A", 3000, 1.0);
    a.Analysis->Peak_Positions = {10, 250, 480};
    fill({a});
    const std::string target = (folder / "times.csv").string();
    // The target exists beforehand, so a writer that truncated or replaced it before failing would
    // be noticed.
    write_file_bytes(target, "old");
    ui.expect_question("Perform all signal processing steps?", User_Interaction::Answer::No)
        .expect_save_file("Save As", target)
        .expect_message(Regex("Cannot write " + target + ": .+\\."));
    {
        // The row to be written, "A,10,250,480," and its newline, takes 14 bytes and exceeds the
        // limit. The inner block destroys the limit object before the file is read back and
        // checked.
        File_Size_Limit limit(4);
        action("ExportactivationstimesSinRecompHilb1")->trigger();
    }
    ui.verify();
    EXPECT_EQ(read_file_bytes(target), "old");
}

}  // namespace
