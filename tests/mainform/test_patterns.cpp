// The AcQMap pattern commands of the main window: cutoffs, occurrence reports, the %time
// histogram and its folder batch, and the recording cut.

#include <gtest/gtest.h>

#include "main_window_fixture.h"
#include "numerics/no_value.h"
#include "support/acq_study_builder.h"
#include "support/file_bytes.h"
#include "support/legacy_builder.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/rich_edit_form.h"
#include "ui/forms/zentrel_chart.h"

namespace fs = std::filesystem;

namespace {

// Runs the pattern commands through their menu actions and checks what they leave in the maps, the
// report window and the histogram chart. A test fills the study with built maps, queues the
// expected prompts and messages, triggers the action, then calls verify before reading results.
// The queue has to be filled before the trigger, because the command runs its dialogs inside that
// call. A cut shows up in two places: the static count of a node, and the Deleted mark of its
// occurrences. Tests share the window's study and message flag within a body, so a loop refills or
// resets them for each case.
const std::string ALL_CAPTION = "Relative percentage drop defining cutoff threhsold?";
const std::string ALL_DONE = "LIA+LRA+Focal thresholding done.";
const std::string RECONSTRUCTED = "Patterns reconstruction done. Maps added to the values list.";

// Gives one mark per LIA occurrence in list order. For the cutoff fixture the first belongs to
// node 1 and the other two to node 4, so {true, false, false} means that node 1 alone was cut. The
// pointer is dereferenced unchecked, so the map must know the kind LIA.
std::vector<bool> lia_marks(Surface_Class& m) {
    std::vector<bool> out;
    for (const Phase_Singularity_Class& o : *m.occurrences_of_kind("LIA")) out.push_back(o.Deleted);
    return out;
}

// The bars of the histogram window: (x, height) per bar.
std::vector<std::pair<double, double>> histogram_bars(TMain_Application_Window& window) {
    // The bars are read from the chart's own series and not from Cutoff_Time_Histogram_Values, so
    // a test sees what is drawn.
    THistogram_Form& form = window.Windows->Histogram_Form();
    std::vector<std::pair<double, double>> bars;
    for (int i = 0; i < form.Chart1->count(form.Series1); ++i)
        bars.emplace_back(form.Chart1->x_value(form.Series1, i), form.Chart1->y_value(form.Series1, i));
    return bars;
}

class PatternCommands : public Started_Program_Test {
protected:
    // Puts a fresh cutoff fixture into the study, so marks and cut counts from an earlier case are
    // gone. The reference points into Surfaces and must be taken again after the study is refilled
    // or cleared.
    Surface_Class& fixture_study() {
        fill_acq_study(*window.STUDY, {cutoff_fixture_map()});
        return window.STUDY->Surfaces[0];
    }
};

}  // namespace

TEST_F(PatternCommands, PerKindCutoff) {
    struct Case {
        std::string answer;
        Modal_Result result;
        std::string message;
        double node_1, node_4;
        std::vector<bool> marks;
    };
    // The time left at cutoffs 0, 1 and 2 is 30, 20 and 0 (see TimeHistogram). From 30 to 20 is a
    // drop of a third: that reaches 30 %, giving cutoff 1, but not 50 %, which needs cutoff 2. A
    // node whose count is at or below the cutoff loses its value: count 1 goes at cutoff 1, count
    // 2 at cutoff 2. Cancel still brings a message, with no number in it.
    const Case cases[] = {
        {"30", Modal_Result::OK, "LIA cutoff value: 1", NO_VALUE, 2.0, {true, false, false}},
        {"50", Modal_Result::OK, "LIA cutoff value: 2", NO_VALUE, NO_VALUE, {true, true, true}},
        {"30", Modal_Result::Cancel, "LIA cutoff value: not computed", 1.0, 2.0, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Surface_Class& m = fixture_study();
        ui.expect_text("Relative percentage drop defining LIA cutoff threhsold?", c.answer, c.result)
            .expect_message(c.message);
        window.action("PerformLIApatterncutoffbasedontime1")->trigger();
        ui.verify();
        // Both halves of the pair have to agree, so a cut that reached one of them and not the
        // other fails here.
        EXPECT_EQ(static_value(m, "LIA", 1), std::make_pair(c.node_1, c.node_1));
        EXPECT_EQ(static_value(m, "LIA", 4), std::make_pair(c.node_4, c.node_4));
        EXPECT_EQ(lia_marks(m), c.marks);
    }
    // Without a map nothing is computed, whatever the answer.
    window.STUDY->Surfaces.clear();
    // The index goes to -1 together with the emptied list; left at 0 it would point at a map that
    // is gone.
    window.STUDY->Current_Surface = -1;
    ui.expect_text("Relative percentage drop defining Focal cutoff threhsold?", "30")
        .expect_message("Focal cutoff value: not computed");
    window.action("PerformFocalpatterncutoffbasedontime1")->trigger();
    ui.verify();
}

// The all-kinds commands, asked or (with messages off) on their defaults.
TEST_F(PatternCommands, AllKindsAndThresholds) {
    struct Case {
        const char* label;
        bool messages_on;
        const char* item;
        std::string caption, answer, closing;
        std::vector<double> lia;  // static LIA values of nodes 0..5 afterwards
    };
    // Nodes with count 0 stay at 0 although 0 is below the cutoff; NO_VALUE marks a node that had
    // occurrences and lost them.
    const std::vector<double> cut_1 = {0, NO_VALUE, 0, 0, 2, 0};
    // The threshold is the given percentage of the largest count, truncated: 50 % of 2 is 1 and
    // cuts node 1, while 20 % of 2 is 0.4, so 0, and cuts nothing. With messages off no prompt is
    // scripted and the default percentage applies, yet the closing message is still expected.
    const Case cases[] = {
        {"all recording", true, "PerformALLpatternscutoff1", ALL_CAPTION, "50", ALL_DONE,
         {0, NO_VALUE, 0, 0, NO_VALUE, 0}},
        {"all recording, default", false, "PerformALLpatternscutoff1", "", "", ALL_DONE, cut_1},
        {"threshold 50 of max 2", true, "PerformALLpatternscutoffallrecordingthresholdbased1", "Top X percent to cut?",
         "50", "LIA+LRA+Focal static thresholding done. LIA threshold: 1", cut_1},
        {"threshold, default 20 of max 2", false, "PerformALLpatternscutoffallrecordingthresholdbased1", "", "",
         "LIA+LRA+Focal static thresholding done. LIA threshold: 0", {0, 1, 0, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Surface_Class& m = fixture_study();
        window.Show_Messages_Flag = c.messages_on;
        // An empty caption stands for a case without a prompt.
        if (!c.caption.empty()) ui.expect_text(c.caption, c.answer);
        ui.expect_message(c.closing);
        window.action(c.item)->trigger();
        ui.verify();
        EXPECT_EQ(m.Surface_Node_Set.size(), 6u);
        for (int n = 0; n < 6; ++n) EXPECT_EQ(static_value(m, "LIA", n).first, c.lia[static_cast<std::size_t>(n)]) << n;
        EXPECT_FALSE(ui.progress_visible());
    }
    // The loop ends with messages off, and in that state the commands below would take their
    // defaults instead of asking.
    window.Show_Messages_Flag = true;
    // The threshold of the largest count 14 at 20 %: 2; Cancel cuts nothing.
    Surface_Class m = acq_grid_map(3, 2, 100, 1.0);
    // Fourteen runs on node 1, from samples 2 to 3 up to 80 to 81, inside the 100 samples. The
    // gaps between them keep them separate occurrences. 20 % of 14 is 2.8, so the expected 2 tells
    // truncation from rounding, which would give 3.
    for (int k = 0; k < 14; ++k) flag_cells(m, "LIA", 1, 2 + 6 * k, 3 + 6 * k);
    finish_acq_map(m);
    fill_acq_study(*window.STUDY, {m});
    ui.expect_text("Top X percent to cut?", "20")
        .expect_message("LIA+LRA+Focal static thresholding done. LIA threshold: 2");
    window.action("PerformALLpatternscutoffallrecordingthresholdbased1")->trigger();
    ui.expect_text(ALL_CAPTION, "30", Modal_Result::Cancel).expect_message(ALL_DONE);
    window.action("PerformALLpatternscutoff1")->trigger();
    ui.verify();
}

TEST_F(PatternCommands, TimeSegment) {
    struct Case {
        const char* label;
        Modal_Result first, third;
        std::string start;
        double node_1;  // static LIA value of node 1 afterwards
    };
    // The result of the third dialog decides: Cancel at the first two still cuts with their
    // answers, Cancel at the third leaves nodes 1 and 4 at 1 and 2. The closing message comes
    // either way. When the window starts at sample 11, node 1 has no onset left in it and its
    // count is 0, not NO_VALUE.
    const Case cases[] = {
        // p = 2 ms: 21 ms is sample 10 (truncated), whose onset counts; 22 ms is sample 11.
        {"start 21 ms", Modal_Result::Cancel, Modal_Result::OK, "21", NO_VALUE},
        {"start 22 ms", Modal_Result::OK, Modal_Result::OK, "22", 0.0},
        {"third cancelled", Modal_Result::OK, Modal_Result::Cancel, "21", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Surface_Class& m = fixture_study();
        // The period is set on the first point of the first set alone, and the sample numbers of
        // the cases rest on it: 61 ms / 2 ms = 30.5, so the window stops at sample 30.
        m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step = 2.0;
        ui.expect_text(ALL_CAPTION, "30", c.first)
            .expect_text("Segment start time [ms]:", c.start, Modal_Result::Cancel)
            .expect_text("Segment stop time [ms]:", "61", c.third)
            .expect_message(ALL_DONE);
        window.action("PerformALLpatternscutoffspecifictimesegment1")->trigger();
        ui.verify();
        EXPECT_EQ(static_value(m, "LIA", 1).first, c.node_1);
        // Node 4's onsets (40, 70) lie past the window's end (sample 30).
        EXPECT_EQ(static_value(m, "LIA", 4).first, c.third == Modal_Result::OK ? 0.0 : 2.0);
    }
    // A period of 0 ends the command before its dialogs.
    Surface_Class& m = fixture_study();
    m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step = 0.0;
    window.action("PerformALLpatternscutoffspecifictimesegment1")->trigger();
    ui.verify();
    EXPECT_EQ(static_value(m, "LIA", 1).first, 1.0);
}

// Builds its own program instead of using the fixture, because the recording panel has to be
// handed over when the program is constructed.
TEST(PatternCommandsPanel, LccShowsTheCutoffWithoutRepaint) {
    Program_Folder folder;
    Recording_Panel* panel = nullptr;
    Started_Program program(folder, {}, recording_panel(panel));
    TMain_Application_Window& window = program.window();
    fill_acq_study(*window.STUDY, {cutoff_fixture_map()});
    // Taken after the study is filled, so that the comparison below counts repaints of the command
    // alone.
    const int painted = panel->Painted;
    program.ui.expect_message("Cutoff val=1");
    window.action("LCC1")->trigger();
    program.ui.verify();
    EXPECT_EQ(panel->Painted, painted);
    EXPECT_EQ(lia_marks(window.STUDY->Surfaces[0]), (std::vector<bool>{true, false, false}));
    // The value comes before any mark: the procedure's hook sees none yet.
    Surface_Class m = cutoff_fixture_map();
    // Marks are set beforehand so that the hook can tell cleared marks from ones that were never
    // set.
    for (Phase_Singularity_Class& o : *m.occurrences_of_kind("LIA")) o.Deleted = true;
    std::vector<bool> seen;
    // The hook overwrites `seen` at each call, so the check concerns the last one. Had the hook
    // not run at all, `seen` would be empty and the comparison with three marks would fail.
    pattern_cutoff_procedure(m, "LIA", 30.0, Sample_Window::samples(0, 100), {}, nullptr,
                             [&](int) { seen = lia_marks(m); });
    EXPECT_EQ(seen, (std::vector<bool>{false, false, false}));
}

TEST_F(PatternCommands, OccurrenceReports) {
    Surface_Class m = acq_grid_map(3, 2, 200, 0.5);
    flag_cells(m, "LIA", 1, 101, 140);
    // Flagged second, but node 0 comes first in the occurrence list, so this is the one marked
    // Deleted below and missing from the report.
    flag_cells(m, "LIA", 0, 10, 12);
    finish_acq_map(m);
    (*m.occurrences_of_kind("LIA"))[0].Deleted = true;
    fill_acq_study(*window.STUDY, {m});
    TRich_Edit_Form& report = window.Windows->Forms().Rich_Edit_Form();
    std::string text;
    // Copies title and text while the dialog is open, then closes it with OK.
    const auto read = [&](QDialog&) {
        text = report.windowTitle().toStdString() + "|" + report.text();
        return Modal_Result::OK;
    };
    ui.expect_dialog("Rich_Edit_Form", read);
    window.action("Showoccurrenceslist1")->trigger();
    ui.verify();
    // Times are truncated one by one: samples 101 to 140 at 0.5 ms start at 50.5 and stop at 70, a
    // span of 19.5. The report therefore says 19 and not the 20 that the printed start and stop
    // would suggest.
    EXPECT_EQ(text, "Patterns occurrences|Start_Time,Stop_Time,Lifespan [ms]\n\nLIA:\n\n"
                    "Lifespan[ms]: 19ms  Start time[ms]: 50  Stop time[ms]: 70\n\nLRA:\n\n\nFocal:\n");

    ui.expect_dialog("Rich_Edit_Form", read);
    window.action("Shownumberandingivensegment1")->trigger();
    ui.verify();
    EXPECT_EQ(text.substr(0, text.find('|')), "Patterns occurrences in current segment");

    // No first point: no list.
    window.STUDY->Surfaces[0].Data_Point_Set[0].Data_Points.clear();
    window.action("Showoccurrenceslist1")->trigger();
    ui.verify();
}

TEST_F(PatternCommands, TimeHistogram) {
    Surface_Class m = cutoff_fixture_map();
    flag_cells(m, "LRA", 2, 5, 9);
    finish_acq_map(m);
    // These marks are set by hand to show that the command clears marks of the other kinds too;
    // the LIA marks it leaves are those of the last cutoff, 2, where all three occurrences are
    // cut.
    for (Phase_Singularity_Class& o : *m.occurrences_of_kind("LRA")) o.Deleted = true;
    fill_acq_study(*window.STUDY, {m});
    // The chart title keeps what follows the last backslash, so the name must be split at Windows
    // separators.
    window.STUDY->Study_File_Name = "C:\\studies\\case 7.dat";
    ui.expect_message(RECONSTRUCTED).expect_dialog("Histogram_Form", [](QDialog&) { return Modal_Result::OK; });
    window.action("Showtimehistogramforvariouscutoffs1")->trigger();
    ui.verify();
    // One bar per cutoff from 0 to the largest count, 2. The height is the time that remains after
    // the cut.
    EXPECT_EQ(histogram_bars(window), (std::vector<std::pair<double, double>>{{0, 30}, {1, 20}, {2, 0}}));
    EXPECT_EQ(window.Cutoff_Time_Histogram_Values, (std::vector<double>{30, 20, 0}));
    EXPECT_EQ(window.Windows->Histogram_Form().Chart1->title().toStdString(), "case 7.dat");
    Surface_Class& after = window.STUDY->Surfaces[0];
    EXPECT_EQ(lia_marks(after), (std::vector<bool>{true, true, true}));
    for (const Phase_Singularity_Class& o : *after.occurrences_of_kind("LRA")) EXPECT_FALSE(o.Deleted);
    // The static maps are whole again.
    EXPECT_EQ(static_value(after, "LIA", 4).first, 2.0);

    // Messages off: nothing shown, and a second run replaces the bars.
    window.Show_Messages_Flag = false;
    // A map without LIA flags has a largest count of 0 and so a single bar of height 0; bars kept
    // from the first run would make it four.
    fill_acq_study(*window.STUDY, {acq_grid_map(3, 2, 50, 1.0)});
    finish_acq_map(window.STUDY->Surfaces[0]);
    window.action("Showtimehistogramforvariouscutoffs1")->trigger();
    ui.verify();
    EXPECT_EQ(histogram_bars(window), (std::vector<std::pair<double, double>>{{0, 0}}));
}

TEST_F(PatternCommands, HistogramBatch) {
    // An earlier-product study of 3 nodes, one point per node of 0.5 ms, LIA on node 0.
    legacy::Study s = legacy::acceptance_study();
    legacy::Map& map = s.maps.at(0);
    for (legacy::Node& node : map.nodes)
        node.flags = {std::vector<std::uint8_t>(12, 0), std::vector<std::uint8_t>(12, 0),
                      std::vector<std::uint8_t>(12, 0), std::vector<std::uint8_t>(12, 0)};
    // Two separate runs, samples 1 to 2 and 8 to 9, give node 0 a count of 2, hence cutoffs 0, 1
    // and 2 and the three bars checked below. The stored occurrence list is emptied, so the bars
    // have to come from these flags.
    map.nodes[0].flags[1] = {0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0};
    map.sets.at(0).points = {legacy::Data_Point{}, legacy::Data_Point{}, legacy::Data_Point{}};
    map.occurrences = {};
    const fs::path folder = tmp / "studies";
    fs::create_directories(folder);
    write_file_bytes(folder / "study.dat", LegacyBuilder().study(s).data());
    write_file_bytes(folder / "x.txt", "no study\n");

    for (bool messages_on : {true, false}) {
        SCOPED_TRACE(messages_on);
        window.Show_Messages_Flag = messages_on;
        // With a map open the command would ask the close question, which this loop does not
        // script.
        window.STUDY->Surfaces.clear();
        window.STUDY->Current_Surface = -1;
        int shown = 0;
        // The batch may report more than is scripted here; the tolerance is switched off again
        // before verify, and the collected messages are examined by hand.
        ui.allow_unexpected_messages();
        ui.expect_choose_folder(ZENTREL_STUDIES_FOLDER, folder.string());
        if (messages_on) {
            ui.expect_dialog("Histogram_Form", [&](QDialog&) {
                ++shown;
                return Modal_Result::OK;
            });
        }
        window.action("MASScreatepicsforLIAcutoffshistograms1")->trigger();
        ui.allow_unexpected_messages(false);
        ui.verify();
        EXPECT_EQ(shown, messages_on ? 1 : 0);
        // The batch must hand the message flag back as it found it, in both modes.
        EXPECT_EQ(window.Show_Messages_Flag, messages_on);
        ASSERT_FALSE(ui.messages().empty());
        EXPECT_EQ(ui.messages().back(), "Done\n1 cases succeeded, 1 skipped, 0 failed");
        // x.txt is logged with its path, never shown in a box.
        for (const std::string& text : ui.messages()) EXPECT_EQ(text.find("x.txt"), std::string::npos) << text;
        bool logged = false;
        for (const std::string& line : ui.progress_lines())
            logged = logged || line.find((folder / "x.txt").string()) != std::string::npos;
        EXPECT_TRUE(logged);
        EXPECT_EQ(histogram_bars(window).size(), 3u);
        EXPECT_EQ(window.Windows->Histogram_Form().windowTitle().toStdString(), "study.dat");
        EXPECT_EQ(window.Windows->Histogram_Form().Chart1->title().toStdString(), "study.dat");
        // The second pass reads the last message and searches all of them, so those of the first
        // pass must be gone.
        ui.clear_messages();
    }
    // Nothing is written into the folder.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 2u);

    // With maps open the close question comes first; Cancel loads nothing.
    fill_acq_study(*window.STUDY, {cutoff_fixture_map()});
    ui.expect_choose_folder(ZENTREL_STUDIES_FOLDER, folder.string())
        .expect_question(SAVE_QUESTION, User_Interaction::Answer::Cancel);
    window.action("MASScreatepicsforLIAcutoffshistograms1")->trigger();
    ui.verify();
    EXPECT_EQ(window.STUDY->Surfaces.size(), 1u);
    EXPECT_EQ(window.STUDY->Surfaces[0].Surface_Name, "acq grid");
}

TEST_F(PatternCommands, RecordingCut) {
    struct Case {
        std::string seconds;
        std::size_t left;
    };
    // 25000 samples at 0.5 ms last 12.5 s. Cutting 10 s removes 20000 and leaves 5000; 100 s would
    // remove 200000, more than there are, and leaves 0 instead of a wrapped-around size.
    for (const Case& c : {Case{"10", 5000}, Case{"0", 25000}, Case{"100", 0}}) {
        SCOPED_TRACE(c.seconds);
        std::vector<Surface_Class> maps;
        // Two maps but one prompt: the answer applies to every map of the study, not just the
        // current one.
        for (int k = 0; k < 2; ++k) {
            Surface_Class m = acq_grid_map(2, 2, 25000, 0.5);
            flag_cells(m, "LIA", 1, 100, 110);
            finish_acq_map(m);
            maps.push_back(std::move(m));
        }
        fill_acq_study(*window.STUDY, std::move(maps));
        ui.expect_text("How much to cut? [s]", c.seconds).expect_message("Shortening egms done.");
        window.action("Cutelectrogramsdurationtospecificlength1")->trigger();
        ui.verify();
        for (Surface_Class& m : window.STUDY->Surfaces) {
            // Node 3 and point 3 are the last of the 2 by 2 grid, so a cut that stopped early
            // would show. Flags and phase samples must keep equal lengths.
            EXPECT_EQ(m.Surface_Node_Set[3].Focal_Flags.size(), c.left);
            EXPECT_EQ(m.Data_Point_Set[0].Data_Points[3].Roving_Signal.Phase_Samples.size(), c.left);
            EXPECT_EQ(static_value(m, "LIA", 1).first, 1.0);  // the static maps keep their counts
        }
    }
    // Cancel ends the command without a message; no map still gets the message.
    ui.expect_text("How much to cut? [s]", "10", Modal_Result::Cancel);
    window.action("Cutelectrogramsdurationtospecificlength1")->trigger();
    window.STUDY->Surfaces.clear();
    window.STUDY->Current_Surface = -1;
    ui.expect_text("How much to cut? [s]", "10").expect_message("Shortening egms done.");
    window.action("Cutelectrogramsdurationtospecificlength1")->trigger();
    ui.verify();
}
