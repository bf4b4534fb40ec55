// The window's side of the folder batches: the folder dialog, the close question, one
// snapshot of the folder, quiet cases loaded and saved back, the closing text with the
// counts; and the picture of the 3D view, empty without a drawing panel.

#include <filesystem>

#include "mainform/import_fixtures.h"
#include "workflows/folder_batch.h"
#include "workflows/study_steps.h"

namespace fs = std::filesystem;
using Answer = User_Interaction::Answer;

namespace {

const std::string WORKSPACES_FOLDER = "Select folder with workspace files";

}  // namespace

using BatchFrame = Started_Program_Test;

TEST_F(BatchFrame, FolderBatchRunsQuietlyAndEndsWithCounts) {
    const fs::path folder = tmp / "cases";
    fs::create_directories(folder);
    STUDY_Class study;
    two_map_study(study);
    ASSERT_EQ(study.save_study((folder / "a.zentrel").string(), ui), 1);
    write_file_bytes(folder / "b.zentrel", read_file_bytes(folder / "a.zentrel").substr(0, 40));
    write_file_bytes(folder / "results.csv", "File,\na,");
    write_file_bytes(folder / "a.zentrel.jpg", "\xFF\xD8 earlier picture");
    window.Data_IO.Data_Folder_Path = "/start";

    std::vector<std::string> stepped;
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        stepped.push_back(path.filename().string());
        EXPECT_FALSE(window.Show_Messages_Flag);
        if (std::string text = load_batch_case(window.workbench(), path, case_ui); !text.empty()) return text;
        case_ui.message("measured");
        window.STUDY->Surfaces[0].Surface_Name = "measured";
        if (window.STUDY->save_study(path.string(), case_ui) != 1) return "not saved";
        // A file the step writes is not walked: the cases are one snapshot of the folder.
        write_file_bytes(folder / "new.zentrel", read_file_bytes(path));
        return "";
    };

    Folder_Batch batch;
    batch.Caption = WORKSPACES_FOLDER;

    // The dialog cancelled: nothing changes.
    ui.expect_choose_folder(WORKSPACES_FOLDER, std::nullopt);
    EXPECT_FALSE(run_workspace_folder_batch(window.workbench(), batch, step).has_value());
    EXPECT_EQ(window.Data_IO.Data_Folder_Path, "/start");

    // Maps open and Cancel at the save question: the study stays, no case runs.
    two_map_study(*window.STUDY);
    const std::string before = study_bytes(*window.STUDY);
    ui.expect_choose_folder(WORKSPACES_FOLDER, folder.string()).expect_question(SAVE_QUESTION, Answer::Cancel);
    EXPECT_FALSE(run_workspace_folder_batch(window.workbench(), batch, step).has_value());
    ui.verify();
    EXPECT_EQ(study_bytes(*window.STUDY), before);
    EXPECT_TRUE(stepped.empty());

    // No: every file of the snapshot in listing order; the earlier products skipped, the
    // damaged workspace failed, the good one saved back; one box at the end.
    ui.clear_messages();
    ui.allow_unexpected_messages();  // the closing box, checked below
    ui.expect_choose_folder(WORKSPACES_FOLDER, folder.string()).expect_question(SAVE_QUESTION, Answer::No);
    batch.Closing = [] { return std::string("Done. All written."); };
    const auto summary = run_workspace_folder_batch(window.workbench(), batch, step);
    ui.verify();
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(stepped, (std::vector<std::string>{"a.zentrel", "a.zentrel.jpg", "b.zentrel", "results.csv"}));
    EXPECT_EQ(window.Data_IO.Data_Folder_Path, folder.string());
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Done. All written.\n1 cases succeeded, 2 skipped, 1 failed\n" +
                                                      (folder / "b.zentrel").string() +
                                                      ": Corrupted or not valid study file."});
    const std::vector<std::string> log = progress_log(ui);
    EXPECT_NE(std::find(log.begin(), log.end(), "a.zentrel: measured"), log.end()) << ui.transcript_text();
    EXPECT_TRUE(window.Show_Messages_Flag);
    EXPECT_FALSE(ui.progress_visible());
    // The caption no longer shows the last case's progress: it names the study left open.
    EXPECT_EQ(window.windowTitle().toStdString(), (folder / "a.zentrel").string());
    STUDY_Class saved;
    ASSERT_EQ(saved.load_study((folder / "a.zentrel").string(), ui), 1);
    EXPECT_EQ(saved.Surfaces[0].Surface_Name, "measured");
    EXPECT_EQ(window.STUDY->Surfaces.size(), 2u);  // the last loaded case stays
}

TEST_F(BatchFrame, ViewPictureIsEmptyWithoutADrawingPanel) {
    EXPECT_TRUE(window.current_view_picture().isNull());
    EXPECT_EQ(window.write_current_view_jpeg(tmp / "view.jpg"), "no 3D view to draw");
    EXPECT_FALSE(fs::exists(tmp / "view.jpg"));
}
