// The frame of the folder batches without a window: outputs checked before anything is
// closed or loaded and written after the last case, the messages a batch that does not
// run gives, and the cases run quietly unless the batch keeps its messages.

#include <filesystem>

#include "support/grid_surface.h"
#include "workflows/folder_batch.h"
#include "workflows/study_steps.h"
#include "workflows/workflow_fixture.h"

namespace fs = std::filesystem;
using Answer = User_Interaction::Answer;

namespace {

const std::string CAPTION = "Select folder with Zentrel studies";

class FolderBatch : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(cases);
        STUDY_Class study;
        study.Surfaces = {grid_surface(2, 2, 1.0)};
        study.Current_Surface = 0;
        ASSERT_EQ(study.save_study((cases / "s.zentrel").string(), w.ui), 1);
        w.ui.allow_unexpected_messages();
    }
    // A step that loads its case and adds the row "<file name>," to the table.
    Case_Step row_step(Csv_Table& table) {
        return [this, &table](const fs::path& path, std::size_t, User_Interaction& case_ui) {
            if (std::string skip = load_batch_case(w.bench(), path, case_ui); !skip.empty()) return skip;
            table.new_row().cell(path.filename().string());
            return std::string();
        };
    }
    Workflow_Bench w;
    fs::path cases = w.folder / "cases";
};

}  // namespace

// The open study is closed only once every output can be written; the table is written
// after the last case, and a table that can then not be written is named below the
// closing text.
TEST_F(FolderBatch, OutputsCheckedFirstAndWrittenLast) {
    Csv_Table table("File,\n");
    Folder_Batch batch;
    batch.Caption = CAPTION;
    batch.Outputs = {{"table.csv", &table, Csv_Layout::Rows_End_With_Line_End}, {"checked.csv"}};
    batch.Closing = [] { return std::string("All done"); };

    w.study.Surfaces = {grid_surface(2, 2, 1.0)};
    fs::create_directories(cases / "checked.csv");  // cannot be created
    w.ui.expect_choose_folder(CAPTION, cases.string());
    EXPECT_FALSE(run_workspace_folder_batch(w.bench(), batch, row_step(table)).has_value());
    EXPECT_EQ(w.ui.messages(), std::vector<std::string>{"Unable to create output file: checked.csv"});
    batch.Unwritable = "The output files cannot be written.";
    w.ui.expect_choose_folder(CAPTION, cases.string());
    EXPECT_FALSE(run_workspace_folder_batch(w.bench(), batch, row_step(table)).has_value());
    EXPECT_EQ(w.ui.messages().back(), batch.Unwritable);
    EXPECT_TRUE(w.refresh.calls.empty());  // nothing closed, nothing loaded
    EXPECT_EQ(w.study.Surfaces.size(), 1u);
    EXPECT_FALSE(fs::exists(cases / "table.csv"));

    fs::remove(cases / "checked.csv");
    w.ui.clear_messages();
    w.ui.expect_choose_folder(CAPTION, cases.string());
    const auto summary = run_workspace_folder_batch(w.bench(), batch, row_step(table));
    w.ui.verify();
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->Succeeded, 1);
    EXPECT_EQ(read_file_bytes(cases / "table.csv"), "File,\ns.zentrel,\n");
    EXPECT_FALSE(fs::exists(cases / "checked.csv"));  // checked, not kept
    EXPECT_EQ(w.ui.messages(), std::vector<std::string>{"All done\n1 cases succeeded, 0 skipped, 0 failed"});
    EXPECT_EQ(w.refresh.calls, (std::vector<std::string>{"close_study", "caption Processing 0\\1", "study_loaded",
                                                         "study_changed", "caption " + (cases / "s.zentrel").string()}));
    EXPECT_TRUE(w.open_case.empty());
    EXPECT_EQ(w.data_io.Data_Folder_Path, cases.string());

    // A step that puts a folder where the table goes: the failed write is named.
    w.ui.clear_messages();
    w.ui.expect_choose_folder(CAPTION, cases.string());
    run_workspace_folder_batch(w.bench(), batch, [&](const fs::path&, std::size_t, User_Interaction&) {
        fs::create_directories(cases / "table.csv");
        return std::string();
    });
    ASSERT_EQ(w.ui.messages().size(), 1u);
    const std::string closing = w.ui.messages()[0];
    EXPECT_EQ(closing.rfind("All done\n", 0), 0u) << closing;
    EXPECT_NE(closing.find("table.csv"), std::string::npos) << closing;
}

// What a batch that never reaches its first case says, as each batch has always said it.
TEST_F(FolderBatch, NotRunMessages) {
    const struct Row {
        Not_Run_Message when;
        bool folder_chosen;
        std::vector<std::string> messages;
    } rows[] = {
        {Not_Run_Message::None, false, {}},
        {Not_Run_Message::None, true, {}},
        {Not_Run_Message::Done_When_No_Folder, false, {"Done"}},
        {Not_Run_Message::Done_When_No_Folder, true, {}},
        {Not_Run_Message::Done, false, {"Done"}},
        {Not_Run_Message::Done, true, {"Done"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.when) << " " << row.folder_chosen);
        w.ui.clear_messages();
        w.study.Surfaces = {grid_surface(2, 2, 1.0)};
        w.refresh.close_answer = false;  // the person keeps the open study
        Folder_Batch batch;
        batch.Caption = CAPTION;
        batch.Not_Run = row.when;
        w.ui.expect_choose_folder(CAPTION, row.folder_chosen ? std::optional(cases.string()) : std::nullopt);
        int stepped = 0;
        EXPECT_FALSE(run_workspace_folder_batch(w.bench(), batch, [&](const fs::path&, std::size_t, User_Interaction&) {
                         ++stepped;
                         return std::string();
                     }).has_value());
        w.ui.verify();
        EXPECT_EQ(w.ui.messages(), row.messages);
        EXPECT_EQ(stepped, 0);
        EXPECT_EQ(w.study.Surfaces.size(), 1u);
    }
}

// Messages are off while the cases run, unless the batch keeps them (its windows are its
// output); either way the flag is as before afterwards, also after a step that throws.
TEST_F(FolderBatch, MessagesOffWhileCasesRunUnlessKept) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        Folder_Batch batch;
        batch.Caption = CAPTION;
        batch.Keep_Messages = keep;
        std::vector<bool> seen;
        w.ui.expect_choose_folder(CAPTION, cases.string());
        const auto summary =
            run_workspace_folder_batch(w.bench(), batch, [&](const fs::path&, std::size_t, User_Interaction&) -> std::string {
                seen.push_back(w.show_messages);
                throw std::runtime_error("no memory left");
            });
        ASSERT_TRUE(summary.has_value());
        EXPECT_EQ(summary->Failed, 1);
        EXPECT_EQ(seen, std::vector<bool>{keep});
        EXPECT_TRUE(w.show_messages);
        EXPECT_EQ(w.refresh.shown_caption, "Zentrel");  // no case left open
    }
}
