// The handlers of the VuRad regional master file, the regional file of single LA maps and
// the per-data-point files: the folder dialog, the phase question and the closing texts
// through the menu. The files themselves are compared as bytes without a window in
// tests/workflows/test_vurad_batches.cpp.

#include <gtest/gtest.h>

#include "io/case_batch.h"
#include "main_window_fixture.h"
#include "support/vurad_study_builder.h"
#include "surface/vurad_master.h"
#include "surface/vurad_regional.h"

namespace fs = std::filesystem;
using Answer = User_Interaction::Answer;

namespace {

// These names are handed to window.action() as they stand, so a changed spelling finds another
// menu entry or none. They also name the folders made under tmp, so they must stay valid as folder
// names.
const std::string REGIONAL_ACTION = "BIMAPfilesanalysisandoutputgenerationREGIONAL1";
const std::string SINGLE_MAP = "Orsinaregionalanalysisofsinglemaps1";
const std::string POINT_BY_POINT = "OrsinapointbypointanalysisofsinglemapsMASS1";
const std::string EXPORT = "Exportperdpvalues1";
const std::string PHASE_QUESTION = "Calculate phase and save studies?";

// Matches a part of a line, so text before or after the wanted words does not matter.
bool contains_line(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

using PerDataPoint = Started_Program_Test;

}  // namespace

//==== All four commands ========================================================================

TEST_F(PerDataPoint, UnwritableCancelledAndJunkFoldersForEveryCommand) {
    // The last two commands share a message that names no file. Their rows block the names at
    // index 1 and 2, so the file that cannot be made is not the first of the list.
    const struct {
        std::string command;
        std::string output;
        std::string unwritable;
        bool asks;
    } commands[] = {
        {REGIONAL_ACTION, vurad_regional_file_name(), "Unable to create output file: " + vurad_regional_file_name(), false},
        {SINGLE_MAP, single_map_regional_file_name(), "Unable to create output file: " + single_map_regional_file_name(),
         true},
        {POINT_BY_POINT, per_data_point_file_names()[1], "Unable to create output files!", false},
        {EXPORT, per_data_point_file_names()[2], "Unable to create output files!", false},
    };
    ui.allow_unexpected_messages();
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        const fs::path folder = tmp / c.command;
        // A folder of that name makes opening the file for writing fail whatever rights the user
        // running the tests has.
        fs::create_directories(folder / c.output);  // the output's name taken by a folder
        // Filled anew in each round, because the junk run at the end of the round before closes
        // the study.
        fill_vurad_study(*window.STUDY);
        ui.clear_messages();
        ui.expect_choose_folder(ZENTREL_STUDIES_FOLDER, folder.string());
        window.action(c.command)->trigger();
        ui.verify();
        EXPECT_EQ(ui.messages(), std::vector<std::string>{c.unwritable});
        // The refused start must leave the study open with its two surfaces. No question is
        // scripted above, even for the row with asks set, so the output is tried before the phase
        // question.
        EXPECT_EQ(window.STUDY->Surfaces.size(), 2u);
        EXPECT_EQ(window.STUDY->Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Name, "empty");

        ui.clear_messages();
        // A cancelled dialog ends with the bare "Done", without the line of counts, and the study
        // stays open for the next run.
        ui.expect_choose_folder(ZENTREL_STUDIES_FOLDER, std::nullopt);
        window.action(c.command)->trigger();
        ui.verify();
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Done"});

        const fs::path junk = tmp / (c.command + " junk");
        write_file_bytes(junk / "notes.txt", "not a study\n");
        ui.clear_messages();
        ui.expect_choose_folder(ZENTREL_STUDIES_FOLDER, junk.string());
        // The phase question comes before the one about saving; swapping these two expectations
        // would break the script.
        if (c.asks) ui.expect_question(PHASE_QUESTION, Answer::No);
        ui.expect_question(SAVE_QUESTION, Answer::No);  // the open study closed unsaved
        window.action(c.command)->trigger();
        ui.verify();
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Done\n0 cases succeeded, 1 skipped, 0 failed"});
        EXPECT_TRUE(contains_line(ui.progress_lines(), (junk / "notes.txt").string() + ": " + CASE_SKIPPED));
        // A batch must leave the flag set, since later loads end without their message box when it
        // is cleared.
        EXPECT_TRUE(window.Show_Messages_Flag);
    }
}
