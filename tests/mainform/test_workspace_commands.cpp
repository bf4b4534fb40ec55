// The File menu's workspace commands through the window: a study saved, closed and
// loaded again, the read failures, and every road on which a study could be lost.

#include <QTest>
#include <filesystem>
#include <functional>

#include "mainform/import_fixtures.h"
#include "support/byte_builder.h"

namespace fs = std::filesystem;

namespace {

const std::string CLOSING_QUESTION = "Application is closing. Save current study?";

// A copy of a workspace file with its version field (after the 8-byte signature) set.
void write_with_version(const fs::path& from, const fs::path& to, std::int32_t version) {
    std::string bytes = read_file_bytes(from);
    put_at(bytes, 8, version);
    write_file_bytes(to, bytes);
}

}  // namespace

TEST(WorkspaceCommands, LoadSaveClose) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    Scripted_User_Interaction& ui = program.ui;
    Temp_Folder tmp;
    two_map_study(*window.STUDY);
    window.STUDY->Import_Source_Path = "/data/export";
    window.STUDY->Computational_Module.Min_Voltage_For_LAT_mV = 0.7;
    window.STUDY->ECG_Signals[3].Samples = {1.0, 2.0};

    // A name without the extension gets it; the progress line shows the name as typed.
    const std::string typed = (tmp / "study").string();
    const std::string file = typed + ".zentrel";
    ui.expect_save_file("Save workspace", typed);
    window.action("Saveworkspace1")->trigger();
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(window.windowTitle().toStdString(), file);
    EXPECT_EQ(ui.progress_lines().front(), "File name used: " + typed);
    EXPECT_EQ(ui.progress_lines().back(), "File saved. Press CLOSE to continue.");
    EXPECT_TRUE(cursor_restored());
    // A name holding the extension is used as it is (and the dialog proposes the file).
    ui.expect_save_file("Save workspace", file);
    window.action("Saveworkspace1")->trigger();
    EXPECT_FALSE(fs::exists(file + ".zentrel"));
    EXPECT_EQ(window.SaveDialog.File_Name, file);

    // Close, No: emptied; the annotation parameters and the surface ECG stay.
    ui.expect_question(SAVE_QUESTION, User_Interaction::Answer::No);
    window.action("Closeworkspace1")->trigger();
    EXPECT_TRUE(window.STUDY->Surfaces.empty());
    EXPECT_EQ(window.STUDY->Current_Surface, -1);
    EXPECT_EQ(window.STUDY->Study_File_Name, "");
    EXPECT_EQ(window.STUDY->Import_Source_Path, "");
    EXPECT_EQ(window.STUDY->Computational_Module.Min_Voltage_For_LAT_mV, 0.7);
    EXPECT_EQ(window.STUDY->ECG_Signals[3].Samples.size(), 2u);
    EXPECT_EQ(window.windowTitle(), "Zentrel");
    ui.verify();

    // Load into an empty study asks nothing but the file.
    window.All_EGMS_Display_Parameters.Time_Window = 777;
    ui.expect_open_file("Load workspace", file).expect_message("Loading done");
    window.action("Loadstudy1")->trigger();
    ui.verify();
    ASSERT_EQ(window.STUDY->Surfaces.size(), 2u);
    EXPECT_EQ(window.STUDY->Current_Surface, 0);
    EXPECT_EQ(window.STUDY->Surfaces[1].Surface_Name, "B");
    EXPECT_EQ(window.windowTitle().toStdString(), file);
    EXPECT_TRUE(in_order(progress_log(ui),
                         {"File selected: " + file, "Initialization...", "Post study load processing...",
                          "Finishing post study load processing...", "Load complete. Press Close to continue."}))
        << ui.transcript_text();
    EXPECT_TRUE(ui.progress_visible());
    EXPECT_TRUE(cursor_restored());
    // The annotation, ECG and extra panes: the current point's signal and 100 samples more.
    for (const Signals_Display_Parameters* pane : {&window.Annotation_Window_Display_Parameters,
                                                   &window.ECG_Channels_Display_Parameters,
                                                   &window.Extra_Channels_Display_Parameters})
        EXPECT_EQ(pane->Time_Window, 600.0);
    EXPECT_EQ(window.All_EGMS_Display_Parameters.Time_Window, 777.0);

    // With the flag cleared the load ends without the box (the open study is closed first).
    window.Show_Messages_Flag = false;
    ui.expect_question(SAVE_QUESTION, User_Interaction::Answer::No).expect_open_file("Load workspace", file);
    window.action("Loadstudy1")->trigger();
    ui.verify();
    EXPECT_EQ(window.STUDY->Surfaces.size(), 2u);

    // Read failures: the message, the progress window hidden, the cursor back, the
    // (empty) study as it was.
    fs::create_directories(tmp / "bad");
    write_file_bytes(tmp / "bad" / "garbage.zentrel", "not a workspace at all");
    write_with_version(file, tmp / "bad" / "v4.zentrel", 4);
    const struct {
        fs::path path;
        const char* text;
    } failures[] = {{tmp / "bad" / "missing.zentrel", "Unable to open study file."},
                    {tmp / "bad" / "garbage.zentrel", "Corrupted or not valid study file."},
                    {tmp / "bad" / "v4.zentrel", "Unsupported version of the workspace file (mainform)."}};
    ui.expect_question(SAVE_QUESTION, User_Interaction::Answer::No).expect_open_file("Load workspace", std::nullopt);
    window.action("Loadstudy1")->trigger();  // a cancelled dialog keeps the study closed
    EXPECT_TRUE(window.STUDY->Surfaces.empty());
    window.setWindowTitle("kept");
    for (const auto& f : failures) {
        SCOPED_TRACE(f.text);
        ui.expect_open_file("Load workspace", f.path.string()).expect_message(f.text);
        window.action("Loadstudy1")->trigger();
        ui.verify();
        EXPECT_FALSE(ui.progress_visible());
        EXPECT_TRUE(cursor_restored());
        EXPECT_TRUE(window.STUDY->Surfaces.empty());
        EXPECT_EQ(window.windowTitle(), "kept");
    }
}

// Each row starts from a two-map study with unsaved changes; "kept" means the study is
// byte for byte what it was and the caption did not change.
TEST(WorkspaceCommands, DataLoss) {
    enum class Act { Exit, Close_Box, Close, Load };
    enum class Save { None, Cancelled, Failed };
    const struct Row {
        const char* label;
        Act act;
        const std::string* question;
        User_Interaction::Answer answer;
        Save save;
    } rows[] = {
        {"exit, yes, cancelled save", Act::Exit, &CLOSING_QUESTION, User_Interaction::Answer::Yes, Save::Cancelled},
        {"exit, yes, failed save", Act::Exit, &CLOSING_QUESTION, User_Interaction::Answer::Yes, Save::Failed},
        {"close box, yes, cancelled save", Act::Close_Box, &CLOSING_QUESTION, User_Interaction::Answer::Yes,
         Save::Cancelled},
        {"close box, yes, failed save", Act::Close_Box, &CLOSING_QUESTION, User_Interaction::Answer::Yes, Save::Failed},
        {"close, cancel", Act::Close, &SAVE_QUESTION, User_Interaction::Answer::Cancel, Save::None},
        {"close, yes, cancelled save", Act::Close, &SAVE_QUESTION, User_Interaction::Answer::Yes, Save::Cancelled},
        {"close, yes, failed save", Act::Close, &SAVE_QUESTION, User_Interaction::Answer::Yes, Save::Failed},
        {"load, cancel at the close question", Act::Load, &SAVE_QUESTION, User_Interaction::Answer::Cancel,
         Save::None},
        {"load, yes, cancelled save", Act::Load, &SAVE_QUESTION, User_Interaction::Answer::Yes, Save::Cancelled},
    };
    Program_Folder folder;
    Temp_Folder tmp;
    fs::create_directories(tmp / "a folder.zentrel");  // a save target that cannot be written
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        Scripted_User_Interaction& ui = program.ui;
        window.show();
        two_map_study(*window.STUDY);
        window.STUDY->Surfaces[1].Surface_Name = "edited";
        window.setWindowTitle("before");
        const std::string before = study_bytes(*window.STUDY);

        ui.expect_question(*row.question, row.answer);
        if (row.save == Save::Cancelled) ui.expect_save_file("Save workspace", std::nullopt);
        if (row.save == Save::Failed)
            ui.expect_save_file("Save workspace", (tmp / "a folder.zentrel").string())
                .expect_message(Regex("Unable to save study file: .*"));
        switch (row.act) {
            case Act::Exit: window.action("Exit1")->trigger(); break;
            case Act::Close_Box: EXPECT_FALSE(window.close()); break;
            case Act::Close: window.action("Closeworkspace1")->trigger(); break;
            case Act::Load: window.action("Loadstudy1")->trigger(); break;  // no file dialog follows
        }
        ui.verify();
        EXPECT_EQ(program.quits, 0);
        EXPECT_FALSE(window.Application_Closing);
        EXPECT_EQ(study_bytes(*window.STUDY), before);
        EXPECT_EQ(window.windowTitle(), "before");
        EXPECT_TRUE(cursor_restored());
        const auto& lines = ui.progress_lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "File saved. Press CLOSE to continue."), 0);
        if (row.save == Save::Failed) {
            EXPECT_FALSE(ui.progress_visible());
        }
    }

    // Closing an empty study asks nothing and writes nothing, even with a file name left.
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    const fs::path file = tmp / "kept.zentrel";
    write_file_bytes(file, "the study saved earlier");
    window.STUDY->Study_File_Name = file.string();
    window.action("Closeworkspace1")->trigger();
    program.ui.verify();
    EXPECT_EQ(read_file_bytes(file), "the study saved earlier");
    EXPECT_EQ(window.windowTitle(), "Zentrel");
    EXPECT_EQ(window.STUDY->Study_File_Name, "");
}

// An old workspace name with a Windows drive is proposed under the home folder.
TEST(WorkspaceCommands, DrivePathProposedUnderHome) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    window.STUDY->Study_File_Name = "C:\\studies\\old.zentrel";
    program.ui.expect_save_file("Save workspace", std::nullopt);
    EXPECT_FALSE(window.save_workspace());
    EXPECT_EQ(window.SaveDialog.File_Name, (folder.paths().Home_Folder / "studies" / "old.zentrel").string());
}
