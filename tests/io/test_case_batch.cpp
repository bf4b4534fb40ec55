// The batch frame: cases in order with their captions, nothing shown as a box, every
// failure logged with its path, files that are no workspace skipped, and the counts.

#include <gtest/gtest.h>

#include <ctime>
#include <new>
#include <stdexcept>

#include "io/case_batch.h"
#include "numerics/conversions.h"
#include "support/file_bytes.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"

namespace fs = std::filesystem;

// Drives run_case_batch through a step callback whose returned string decides the outcome: empty
// counts as success, CASE_SKIPPED as skipped, any other text as a failure with that reason, and a
// thrown exception also ends as a failure. The step talks to the User_Interaction handed to it,
// while the scripted one outside records what the batch lets through. The tests then compare that
// record with the returned summary and its text form. The last test checks the clock text
// separately, without running a batch.
TEST(CaseBatch, StepsRunInOrderAndNeverStopAtABox) {
    Temp_Folder tmp;
    // The one file that exists here: steps 0 to 4 never open their path, and only the default
    // branch loads from disk.
    write_file_bytes(tmp / "notes.csv", "File,Value,\nA,1,");
    const std::vector<fs::path> cases = {tmp / "ok.zentrel",       tmp / "text.zentrel",     tmp / "throw.zentrel",
                                         tmp / "message.zentrel", tmp / "question.zentrel", tmp / "notes.csv"};
    std::vector<std::size_t> order;
    std::vector<User_Interaction::Answer> answers;
    Scripted_User_Interaction ui;  // no message or prompt is scripted: any reaching it fails
    const Case_Batch_Summary summary = run_case_batch(
        cases,
        [&](const fs::path& path, std::size_t index, User_Interaction& case_ui) -> std::string {
            order.push_back(index);
            EXPECT_EQ(path.string(), cases[index].string());
            // The index picks one way of ending per case, so each expected line and count below
            // traces back to one branch.
            switch (index) {
                case 0: return "";
                case 1: return "no value kind 'LAT' on map 0";
                case 2: throw Conversion_Error("Threshold", "abc");
                // Leaves two log lines: the message under the bare file name, then the returned
                // failure under the full path.
                case 3: case_ui.message("Unable to save study file: x"); return "save failed";
                // A question doesn't fail the case: the answer is logged, and the empty return
                // still counts as success.
                case 4: answers.push_back(case_ui.question("Continue?", User_Interaction::Buttons::Yes_No_Cancel)); return "";
                default: {
                    STUDY_Class study;
                    return load_case_study(study, path, case_ui);
                }
            }
        },
        ui);

    // Index 2 throws, yet 3 to 5 still run.
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(answers, std::vector<User_Interaction::Answer>{User_Interaction::Answer::No});
    EXPECT_TRUE(ui.messages().empty()) << ui.transcript_text();
    std::vector<std::string> captions;
    // 18 is the length of "progress caption: ", so what remains is the bare caption.
    for (const std::string& line : ui.transcript())
        if (line.rfind("progress caption: ", 0) == 0) captions.push_back(line.substr(18));
    EXPECT_EQ(captions, (std::vector<std::string>{"Processing 0\\6", "Processing 1\\6", "Processing 2\\6",
                                                  "Processing 3\\6", "Processing 4\\6", "Processing 5\\6"}));
    EXPECT_EQ(ui.progress_lines(),
              (std::vector<std::string>{
                  (tmp / "text.zentrel").string() + ": no value kind 'LAT' on map 0",
                  (tmp / "throw.zentrel").string() + ": Not a valid number: 'abc' (Threshold)",
                  "message.zentrel: Unable to save study file: x",
                  (tmp / "message.zentrel").string() + ": save failed",
                  "question.zentrel: Continue? (answered No)",
                  (tmp / "notes.csv").string() + ": " + CASE_SKIPPED,
              }));
    // Cases 0 and 4 succeed, notes.csv is skipped, and 1, 2 and 3 fail.
    EXPECT_EQ(summary.Succeeded, 2);
    EXPECT_EQ(summary.Skipped, 1);
    EXPECT_EQ(summary.Failed, 3);
    // Failures are listed with their reasons in case order; the skipped file appears only in the
    // count.
    EXPECT_EQ(case_batch_summary_text(summary),
              "2 cases succeeded, 1 skipped, 3 failed\n" + (tmp / "text.zentrel").string() +
                  ": no value kind 'LAT' on map 0\n" + (tmp / "throw.zentrel").string() +
                  ": Not a valid number: 'abc' (Threshold)\n" + (tmp / "message.zentrel").string() + ": save failed");
}

// A second run over a folder that now holds the first run's CSV and JPEG files skips them;
// a damaged workspace fails. Out of memory and dialogs inside a step fail or cancel quietly;
// the one-value dialog's text passes through.
TEST(CaseBatch, SkippedFilesFailedLoadsAndQuietDialogs) {
    Temp_Folder tmp;
    STUDY_Class empty;
    Scripted_User_Interaction ui;
    ASSERT_EQ(empty.save_study((tmp / "a.zentrel").string(), ui), 1);
    const std::string bytes = read_file_bytes(tmp / "a.zentrel");
    write_file_bytes(tmp / "b.zentrel", bytes.substr(0, 12));  // signature, then cut
    write_file_bytes(tmp / "master.csv", "File,\na,");
    // The blank after \xE0 ends the hex escape, which would otherwise take in any hex digits that
    // follow.
    write_file_bytes(tmp / "a.zentrel.jpg", "\xFF\xD8\xFF\xE0 picture bytes");
    // Set on the outer interaction to show that a step reads it through its own.
    ui.set_last_text("12.5");

    const std::vector<fs::path> cases = {tmp / "a.zentrel", tmp / "a.zentrel.jpg", tmp / "b.zentrel", tmp / "master.csv",
                                         tmp / "missing.zentrel", tmp / "alloc.zentrel"};
    std::vector<std::string> texts;
    Case_Batch_Options options;
    options.Caption = [](std::size_t i, std::size_t n, const fs::path& p) {
        return p.filename().string() + " " + std::to_string(i + 1) + "/" + std::to_string(n);
    };
    const Case_Batch_Summary summary = run_case_batch(
        cases,
        [&](const fs::path& path, std::size_t index, User_Interaction& case_ui) -> std::string {
            // Thrown before any load, so alloc.zentrel needs no file on disk.
            if (index == 5) throw std::bad_alloc();
            STUDY_Class study;
            std::string text = load_case_study(study, path, case_ui);
            // Hands the skip or failure text back to the batch; only a.zentrel gets past this to
            // the dialogs.
            if (!text.empty()) return text;
            // Cancel comes back even though a default of "3" is offered.
            EXPECT_EQ(case_ui.ask_text("Threshold?", "3").result, Modal_Result::Cancel);
            User_Interaction::File_Request request;
            request.title = "Open";
            EXPECT_FALSE(case_ui.open_file(request).has_value());
            EXPECT_FALSE(case_ui.choose_folder("Folder", "").has_value());
            texts.push_back(case_ui.last_text());
            case_ui.set_last_text("30");
            return "";
        },
        ui, options);
    // A single entry proves that one case alone reached the dialogs.
    EXPECT_EQ(texts, std::vector<std::string>{"12.5"});
    // The value written inside the step has travelled back out.
    EXPECT_EQ(ui.last_text(), "30");
    EXPECT_EQ(ui.progress_caption_text(), "alloc.zentrel 6/6");
    EXPECT_TRUE(ui.messages().empty()) << ui.transcript_text();
    EXPECT_EQ(summary.Succeeded, 1);
    EXPECT_EQ(summary.Skipped, 2);
    EXPECT_EQ(summary.Failed, 3);
    // Must hold before the entries are indexed below.
    ASSERT_EQ(summary.Failed_Cases.size(), 3u);
    EXPECT_EQ(summary.Failed_Cases[0].first.string(), (tmp / "b.zentrel").string());
    EXPECT_EQ(summary.Failed_Cases[0].second, "Corrupted or not valid study file.");
    EXPECT_EQ(summary.Failed_Cases[1].first.string(), (tmp / "missing.zentrel").string());
    EXPECT_EQ(summary.Failed_Cases[1].second, "Unable to open study file.");
    EXPECT_EQ(summary.Failed_Cases[2].first.string(), (tmp / "alloc.zentrel").string());
    // The wording of bad_alloc's what() depends on the library, so only its presence is checked.
    EXPECT_FALSE(summary.Failed_Cases[2].second.empty());
    EXPECT_EQ(case_batch_summary_text({}), "0 cases succeeded, 0 skipped, 0 failed");
}

TEST(CaseBatch, ClockTextIsLocalTwentyFourHours) {
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so 2 is March.
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 17;
    local.tm_min = 4;
    local.tm_sec = 9;
    // A negative value lets mktime work out whether daylight saving applies; it reads the fields
    // as local time, so the expected text holds in any time zone.
    local.tm_isdst = -1;
    const auto time = std::chrono::system_clock::from_time_t(std::mktime(&local));
    EXPECT_EQ(clock_text(time), "17:04:09");
    // Fractions are cut, not rounded: 999 ms later still shows second 09.
    EXPECT_EQ(clock_text(time + std::chrono::milliseconds(999)), "17:04:09");
}
