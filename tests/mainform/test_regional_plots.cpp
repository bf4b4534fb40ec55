// The LA-RA regional AFCL and pattern plots in the two-chart window, and the pictures the
// folder batches write of it. (The plots' values and the batches' loops, cases and
// failures are checked without a window in tests/workflows/test_regional_plot_pictures.cpp.)

#include <gtest/gtest.h>

#include <QPushButton>

#include "main_window_fixture.h"
#include "support/qt/decoded_jpeg.h"
#include "support/vurad_study_builder.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/zentrel_chart.h"

namespace fs = std::filesystem;

namespace {

using Answer = User_Interaction::Answer;
const std::string CUTOFF_REMINDER = "Pamietales zrobic 30% cutoff?";
const std::string WINDOW = "Window size for AFCL calculation (centered) [ms]: ";
const std::string DROP = "Relative percentage drop defining cutoff threhsold?";
const std::string FOLDER = "Select folder with Dravo studies";
const std::string AFCL_ITEM = "CalculateregionalglobalAFCLfor2geosAcQMapanalysis1";
const std::string PATTERNS_ITEM = "ShowregionalglobalPATTERNSfor2geosAcQMapanalysis1";
const std::string AFCL_BATCH = "Computeregionalpicsanddroptobmps1";
const std::string PATTERNS_BATCH = "Createregionalpicsofregionalpatternoccurrenceanddropto1";

using Points = std::vector<std::pair<double, double>>;
Points points(const Zentrel_Chart& chart, int series) {
    Points out;
    for (int i = 0; i < chart.count(series); ++i) out.emplace_back(chart.x_value(series, i), chart.y_value(series, i));
    return out;
}

class RegionalPlots : public Started_Program_Test {
protected:
    TTwoPlot_Form& form() { return window.Windows->TwoPlot_Form(); }
    // The two charts' series that hold points, as "<chart> <series>".
    std::vector<std::string> filled_series() {
        std::vector<std::string> out;
        const std::pair<const char*, Zentrel_Chart*> charts[] = {{"LA", form().First_Chart},
                                                                 {"top", form().One_Line_Chart_Top},
                                                                 {"RA", form().Second_Chart},
                                                                 {"bottom", form().One_Line_Chart_Bottom}};
        for (const auto& [name, chart] : charts)
            for (int s = 0; s < chart->series_count(); ++s)
                if (chart->count(s) > 0) out.push_back(std::string(name) + " " + std::to_string(s));
        return out;
    }
    void run_afcl(const std::string& window_ms) {
        ui.expect_question(CUTOFF_REMINDER, Answer::Yes).expect_text(WINDOW, window_ms);
        ui.expect_dialog("TwoPlot_Form", [](QDialog&) { return Modal_Result::OK; });
        window.action(AFCL_ITEM)->trigger();
        ui.verify();
    }
};

}  // namespace

// Occurrences around the window edges at p = 0.5 and w_ms = 1000 (w 2000, h 1000): the
// rates count a first or last sample strictly inside (lo, hi); deleted ones never.
TEST_F(RegionalPlots, RegionalAfclRateWindowsAndMapCounts) {
    Surface_Class la = region_map(12, 0.5);
    la.LIA_Occurrences = {acq_occurrence(-1000, -1000, 1), acq_occurrence(-999, -999, 1), acq_occurrence(1004, 1004, 1),
                          acq_occurrence(1005, 1005, 1), acq_occurrence(0, 0, 1, true)};
    fill_acq_study(*window.STUDY, {la});
    run_afcl("1000");
    // t = 0: (-1000, 1000) holds -999; t = 5: (-995, 1005) holds 1004; t = 10: (-990, 1010) 1004, 1005.
    EXPECT_EQ(points(*form().One_Line_Chart_Top, 0), (Points{{0.0, 1.0}, {2.5, 1.0}, {5.0, 2.0}}));
    EXPECT_EQ(points(*form().First_Chart, 13).size(), 4u);  // the deleted one is not marked
    EXPECT_EQ(filled_series(), (std::vector<std::string>{"LA 0", "LA 13", "top 0", "top 1", "top 2"}));

    // Three maps: the LA side only; two maps of different lengths: the message, LA length.
    fill_acq_study(*window.STUDY, {la, region_map(12, 0.5), region_map(12, 0.5)});
    run_afcl("1000");
    EXPECT_EQ(filled_series(), (std::vector<std::string>{"LA 0", "LA 13", "top 0", "top 1", "top 2"}));
    fill_acq_study(*window.STUDY, {la, region_map(30, 0.5)});
    ui.expect_question(CUTOFF_REMINDER, Answer::Yes).expect_text(WINDOW, "1000").expect_message("LA vs RA egms length differs!!!");
    ui.expect_dialog("TwoPlot_Form", [](QDialog&) { return Modal_Result::OK; });
    window.action(AFCL_ITEM)->trigger();
    ui.verify();
    EXPECT_EQ(form().Second_Chart->count(0), 3);
}

// No, Cancel, a text that is no number and a window not above 0 end the command before
// the window; so does a study whose first point has no usable time step.
TEST_F(RegionalPlots, RegionalAfclFlows) {
    fill_acq_study(*window.STUDY, {region_map(12, 0.5)});
    for (const std::string& item : {AFCL_ITEM, PATTERNS_ITEM}) {
        SCOPED_TRACE(item);
        ui.expect_question(CUTOFF_REMINDER, Answer::No);
        window.action(item)->trigger();
        ui.expect_question(CUTOFF_REMINDER, Answer::Yes).expect_text(WINDOW, "1000", Modal_Result::Cancel);
        window.action(item)->trigger();
        ui.expect_question(CUTOFF_REMINDER, Answer::Yes).expect_text(WINDOW, "abc");
        ui.expect_message("Not a valid number: 'abc' (" + WINDOW + ")");
        window.action(item)->trigger();
        for (const char* bad : {"0", "-5"}) {
            ui.expect_question(CUTOFF_REMINDER, Answer::Yes).expect_text(WINDOW, bad);
            ui.expect_message("Window size must be positive.");
            window.action(item)->trigger();
        }
        ui.expect_question(CUTOFF_REMINDER, Answer::Yes).expect_text(WINDOW, "nan");
        ui.expect_message("Not a valid number: 'nan' (" + WINDOW + ")");
        window.action(item)->trigger();
        ui.verify();
        EXPECT_TRUE(filled_series().empty());
    }
    window.STUDY->Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step = 0.0;
    for (const std::string& item : {AFCL_ITEM, PATTERNS_ITEM}) {
        ui.expect_question(CUTOFF_REMINDER, Answer::Yes).expect_text(WINDOW, "1000");
        window.action(item)->trigger();  // no window shown
        ui.verify();
    }
}

// Equal counts lifted by the region offsets, the overlap rule, node 0, deleted ones, the
// titles per kind and the window shown once per kind and once more.
TEST_F(RegionalPlots, RegionalPatternsCountsAndOffsets) {
    fill_regional_pattern_study(*window.STUDY);
    std::vector<std::string> titles;
    ui.expect_question(CUTOFF_REMINDER, Answer::Yes).expect_text(WINDOW, "2");  // w 4, h 2
    for (int shown = 0; shown < 4; ++shown)
        ui.expect_dialog("TwoPlot_Form", [&](QDialog&) {
            titles.push_back(form().First_Chart->title().toStdString() + " | " + form().Second_Chart->title().toStdString());
            if (titles.size() == 1) {
                // LIA: LA 3.0 and 3.2 at t = 5 (3 in [3, 7]); RA 3.0 and 3.1 at t = 0 only.
                EXPECT_EQ(points(*form().First_Chart, 1), (Points{{0.0, 3.0}, {2.5, 3.0}, {5.0, 3.0}}));
                EXPECT_EQ(points(*form().First_Chart, 2), (Points{{0.0, 0.2}, {2.5, 3 + 0.2}, {5.0, 0.2}}));
                EXPECT_EQ(points(*form().Second_Chart, 1), (Points{{0.0, 3.0}, {2.5, 0.0}, {5.0, 0.0}}));
                EXPECT_EQ(points(*form().Second_Chart, 2), (Points{{0.0, 3 + 0.1}, {2.5, 0.1}, {5.0, 0.1}}));
                EXPECT_EQ(form().First_Chart->legend_title(1).toStdString(), "Anterior LIA");
                EXPECT_EQ(form().Second_Chart->legend_title(4).toStdString(), "Posterior LIA");
            }
            return Modal_Result::OK;
        });
    window.action(PATTERNS_ITEM)->trigger();
    ui.verify();
    EXPECT_EQ(titles, (std::vector<std::string>{"LIA: LA  s.zentrel | LIA: RA  s.zentrel",
                                                "LRA: LA  s.zentrel | LRA: RA  s.zentrel",
                                                "Focal: LA  s.zentrel | Focal: RA  s.zentrel",
                                                "Focal: LA  s.zentrel | Focal: RA  s.zentrel"}));
    // Focal, the last kind, stays: the occurrence in Inferior_LA at t = 0 and 5.
    EXPECT_EQ(form().First_Chart->legend_title(6).toStdString(), "Inferior Focal");
    EXPECT_EQ(points(*form().First_Chart, 6), (Points{{0.0, 1 + 0.6}, {2.5, 0.6}, {5.0, 0.6}}));
    for (int s = 0; s < 14; ++s) EXPECT_EQ(form().First_Chart->active(s), s >= 1 && s <= 6) << s;
    for (int s = 0; s < 14; ++s) EXPECT_EQ(form().Second_Chart->active(s), s >= 1 && s <= 4) << s;
    EXPECT_FALSE(form().One_Line_Chart_Top->isVisibleTo(&form()));
    EXPECT_FALSE(form().One_Line_Chart_Bottom->isVisibleTo(&form()));
}

//---- Batch pictures ----------------------------------------------------------------------

class RegionalPictures : public RegionalPlots {
protected:
    fs::path fixture_folder() {
        const fs::path folder = tmp / "studies";
        write_regional_folder(folder);
        return folder;
    }
    static std::vector<std::string> pictures(const fs::path& folder) {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".jpg") out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // The batch with drop text "30", answered by the given folder, ending with `closing`.
    void run_batch(const std::string& item, std::optional<std::string> folder, Text_Match closing,
                   Modal_Result drop_result = Modal_Result::OK) {
        const bool open = !window.STUDY->Surfaces.empty() && folder;
        ui.expect_text(DROP, "30", drop_result).expect_choose_folder(FOLDER, std::move(folder));
        if (open) ui.expect_question(SAVE_QUESTION, Answer::No);
        ui.expect_message(std::move(closing));
        window.action(item)->trigger();
    }
};

TEST_F(RegionalPictures, PicturesOfTheFolder) {
    const fs::path folder = fixture_folder();
    run_batch(AFCL_BATCH, folder.string(), "Done\n2 cases succeeded, 1 skipped, 0 failed");
    ui.verify();
    EXPECT_EQ(pictures(folder), (std::vector<std::string>{"one.zentrel REGIONAL AFCL.jpg", "two.zentrel REGIONAL AFCL.jpg"}));
    EXPECT_TRUE(window.Show_Messages_Flag);
    EXPECT_TRUE(form().Close_Button->isVisibleTo(&form()));
    for (const std::string& text : ui.messages()) EXPECT_EQ(text.find("x.txt"), std::string::npos) << text;
    bool logged = false;
    for (const std::string& line : ui.progress_lines())
        logged = logged || line.find((folder / "x.txt").string()) != std::string::npos;
    EXPECT_TRUE(logged);

    const Decoded picture = decode(folder / "two.zentrel REGIONAL AFCL.jpg");
    ASSERT_FALSE(picture.rgb.empty());
    EXPECT_EQ(picture.width, form().Client->width());
    EXPECT_EQ(picture.height, form().Client->height());
    EXPECT_EQ(picture.components, 3);
    EXPECT_FALSE(picture.progressive);
    // No activations and no occurrences: the top strip's plot area stays white.
    const QRect strip = form().One_Line_Chart_Top->geometry();
    const QRectF plot = form().One_Line_Chart_Top->chart()->plotArea();
    const QPoint inside = strip.topLeft() + QPoint(static_cast<int>(plot.left() + 0.37 * plot.width()),
                                                   static_cast<int>(plot.top() + 0.13 * plot.height()));
    const QColor c = picture.at(inside.x(), inside.y());
    for (int v : {c.red(), c.green(), c.blue()}) EXPECT_NEAR(v, 255, 16);

    // The pattern pictures are the same window without its strips.
    run_batch(PATTERNS_BATCH, folder.string(), "Done\n2 cases succeeded, 3 skipped, 0 failed");  // the pictures too
    ui.verify();
    EXPECT_EQ(pictures(folder).size(), 8u);
    EXPECT_EQ(decode(folder / "two.zentrel REGIONAL LIA.jpg").width, form().Client->width());
    EXPECT_FALSE(form().One_Line_Chart_Top->isVisibleTo(&form()));
    EXPECT_TRUE(form().Close_Button->isVisibleTo(&form()));
}

// Pictures that cannot be written (a folder holds each picture's name) fail their cases
// with the reason and stay untouched; the batch goes on to the counts.
TEST_F(RegionalPictures, UnwritablePicturesFailTheirCases) {
    const fs::path folder = fixture_folder();
    for (const char* study : {"one.zentrel", "two.zentrel"})
        for (const char* kind : {"AFCL", "LIA", "LRA", "Focal"})
            fs::create_directories(folder / (std::string(study) + " REGIONAL " + kind + ".jpg"));
    ui.allow_unexpected_messages();
    for (const std::string& item : {AFCL_BATCH, PATTERNS_BATCH}) {
        SCOPED_TRACE(item);
        ui.clear_messages();
        run_batch(item, folder.string(), Regex("Done\n0 cases succeeded, 1 skipped, 2 failed\n"
                                               "[^\n]*one\\.zentrel: [^\n]*one\\.zentrel REGIONAL [^\n]*\n"
                                               "[^\n]*two\\.zentrel: [^\n]*two\\.zentrel REGIONAL [^\n]*"));
        ui.verify();
        EXPECT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(form().Close_Button->isVisibleTo(&form()));
        EXPECT_TRUE(window.Show_Messages_Flag);
    }
    EXPECT_TRUE(pictures(folder).size() == 8u && fs::is_directory(folder / "two.zentrel REGIONAL LIA.jpg"));
}
