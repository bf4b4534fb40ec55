// The comparison batches' handlers: the person's answers (read whatever button closed a
// dialog) reach the batch, whose file names carry them. What the batches write is tested
// without a window in tests/workflows/test_comparison_batches.cpp.

#include <filesystem>

#include "mainform/import_fixtures.h"
#include "support/file_bytes.h"
#include "support/grid_surface.h"
#include "surface/comparison_batches.h"

namespace fs = std::filesystem;
using Answer = User_Interaction::Answer;

namespace {

// The captions are written out here as the person sees them, so a change of wording in the window
// has to be repeated in these constants.
const std::string LA_RA_ASSUMPTION = "Assumption: maps are as follows: AqTrack LA, AqTrack RA, NavX LA, NavX RA";
const std::string LA_ASSUMPTION = "Assumption: maps are as follows: AqTrack LA, AqTrack RA, NavX LA";
const std::string DOWNSAMPLE_QUESTION = "Downsample geometries? (if unsure select No)";
const std::string SMOOTH_QUESTION = "Smooth normals? (if unsure select No)";
const std::string PROJECTION_TOLERANCE =
    "Tolerance distance [mm] (max distance between Rhythmia and InHeart points):";
const std::string PROJECTION_ABLATION =
    "Ablation point distance theshold [mm] (max distance between ablation point and Rhythmia geo):";

}  // namespace

// Shared setting for the handlers: a fixed clock, an existing folder for the dialogs to return,
// and closing boxes that are collected and checked afterwards instead of being scripted.
class ComparisonHandlers : public Started_Program_Test {
protected:
    void SetUp() override {
        // Every reading gives the clock's epoch, so start and stop times are equal and the closing
        // text can be predicted.
        window.Clock = [] { return std::chrono::system_clock::time_point{}; };
        ui.allow_unexpected_messages();
        // The folder has to exist before a test uses it, also because fs::is_empty throws on a
        // missing path.
        fs::create_directories(cases);
    }
    // The closing box's first line.
    std::string closing() const {
        // Takes the last message up to its first line break, so the counts below it are left out:
        // 'Done' followed by a line of counts gives 'Done'. A message without a break comes back
        // whole, and no message at all gives an empty text.
        const std::vector<std::string> messages = ui.messages();
        return messages.empty() ? "" : messages.back().substr(0, messages.back().find('\n'));
    }
    fs::path cases = tmp / "cases";
};

TEST_F(ComparisonHandlers, PointByPointTakesBothMapNumbers) {
    // This dialog is closed with Cancel, yet its 1 must still arrive as Map1=1 in the file name.
    ui.expect_text("Acutus LA geometry ptr (0,1,2,...) ", "1", Modal_Result::Cancel)
        .expect_text("NavX LA geometry ptr (0,1,2,...) ", "3")
        .expect_choose_folder(ZENTREL_STUDIES_FOLDER, cases.string());
    window.N8ExportpointbypointcomparisonvaluesMASSANALYSIS1Click();
    ui.verify();
    // The folder holds no workspace, so the file consists of its header start alone.
    EXPECT_EQ(read_file_bytes(cases / "Point_by_point_comparison Map1=1 Map2=3.csv"), POINT_BY_POINT_HEADER_START);
    const std::string stamp = clock_text(std::chrono::system_clock::time_point{});
    EXPECT_EQ(closing(), "Done. Start time: " + stamp + " stop time: " + stamp);
    EXPECT_TRUE(window.Show_Messages_Flag);
}

TEST_F(ComparisonHandlers, OverlapStatesItsMapsAndTakesTheDrop) {
    for (const bool la_only : {false, true}) {
        SCOPED_TRACE(la_only);
        // Without this the second pass would also count the boxes of the first, and the check for
        // two messages would fail.
        ui.clear_messages();
        // The two versions get different drops, 30 and 12.5, so each writes a file of its own and
        // the second check cannot be met by the first file. The 12.5 appears in the name with its
        // decimals.
        ui.expect_message(la_only ? LA_ASSUMPTION : LA_RA_ASSUMPTION)
            .expect_text(CUTOFF_DROP_CAPTION, la_only ? "12.5" : "30", Modal_Result::Cancel)
            .expect_text("Tolerance distance [mm] (max distance between both surfaces):", "20")
            .expect_question(DOWNSAMPLE_QUESTION, Answer::No)
            .expect_question(SMOOTH_QUESTION, Answer::No)
            .expect_choose_folder(ZENTREL_STUDIES_FOLDER, cases.string());
        if (la_only)
            window.AqTrackNavXLARAoverlapanalysisLAonlyversion1Click();
        else
            window.AqTrackNavXLARAoverlapanalysis1Click();
        ui.verify();
        EXPECT_EQ(read_file_bytes(cases / ("MASTER_LARA_OVERLAP_ANALYSIS_FILE LIA_LRA_Cutoff=" +
                                           std::string(la_only ? "12.5" : "30") + ".csv")),
                  LARA_OVERLAP_HEADER);
        EXPECT_EQ(ui.messages().size(), 2u) << ui.transcript_text();  // the assumption and the closing box
    }
}

TEST_F(ComparisonHandlers, OverlapCancelledAtTheFolderWritesNothing) {
    ui.expect_message(LA_RA_ASSUMPTION)
        .expect_text(CUTOFF_DROP_CAPTION, "30")
        .expect_text("Tolerance distance [mm] (max distance between both surfaces):", "20")
        .expect_question(DOWNSAMPLE_QUESTION, Answer::No)
        .expect_question(SMOOTH_QUESTION, Answer::No)
        .expect_choose_folder(ZENTREL_STUDIES_FOLDER, std::nullopt);
    // The folder is asked for last, after every other answer has been given, so this covers the
    // latest point at which the person can back out.
    window.AqTrackNavXLARAoverlapanalysis1Click();
    ui.verify();
    EXPECT_TRUE(fs::is_empty(cases));
    EXPECT_TRUE(window.Show_Messages_Flag);
}

// With messages on the four answers are asked; with them off (a run from another
// command) nothing is asked and the tolerance is 10 mm.
TEST_F(ComparisonHandlers, ProjectionAsksOnlyWhileMessagesAreOn) {
    // Unlike the other tests this one needs a real workspace, because the output files are named
    // after each case, here S.zentrel.
    STUDY_Class study;
    study.Surfaces = {grid_surface(2, 2, 10.0)};
    study.Current_Surface = 0;
    ASSERT_EQ(study.save_study((cases / "S.zentrel").string(), ui), 1);
    for (const bool messages : {true, false}) {
        SCOPED_TRACE(messages);
        // Each pass starts without the study that the previous one may have left open.
        window.close_workspace();
        window.Show_Messages_Flag = messages;
        if (messages)
            ui.expect_text(PROJECTION_TOLERANCE, "20", Modal_Result::Cancel)
                .expect_text(PROJECTION_ABLATION, "15")
                .expect_question(DOWNSAMPLE_QUESTION, Answer::No)
                .expect_question(SMOOTH_QUESTION, Answer::No);
        // The folder is asked for in both passes; switching messages off silences only the four
        // questions above.
        ui.expect_choose_folder(DRAVO_STUDIES_CAPTION, cases.string());
        window.Projectionofallgeoson1stmap1Click();
        ui.verify();
        // The 20 was typed into a dialog closed with Cancel and still counts. As the thresholds
        // differ, files left by the first pass cannot satisfy the checks of the second.
        const std::string threshold = messages ? "20" : "10";
        EXPECT_TRUE(fs::exists(cases / ("S.zentrel_geos_overlap_pointbypoint_analysis_Threshold_" + threshold + ".csv")));
        EXPECT_TRUE(
            fs::exists(cases / ("S.zentrel_ablation_points_pointbypoint_analysis_Threshold_" + threshold + ".csv")));
        // The handler must put back the value it found: off stays off, where a plain reset to true
        // would fail the second pass.
        EXPECT_EQ(window.Show_Messages_Flag, messages);
        EXPECT_EQ(closing(), "Done");
    }
}
