/*
 * Tests the scripted user that answers prompts in place of a person, and the script that reports
 * Qt and dialogs in folders where they do not belong. Most tests queue expectations, make the
 * calls a program would make, and compare the answers, the transcript and the reported failures.
 * Expectations are used strictly from the head of one queue, which modal dialogs share through
 * Scripted_Modal_Runner. Expected failures are caught by EXPECT_NONFATAL_FAILURE, so a refusal
 * counts as a pass. The last test builds small source trees in temporary folders and compares the
 * script's exit status.
 */
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/qt/scripted_modal_runner.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"

using Answer = User_Interaction::Answer;
using Buttons = User_Interaction::Buttons;

TEST(Boundary, UnexpectedPromptsFailAndAreRefused) {
    // The macro wants exactly one nonfatal failure containing the given text, so the destruction
    // of ui inside the block must not add a second.
    EXPECT_NONFATAL_FAILURE(
        {
            Scripted_User_Interaction ui;
            ui.message("Loading done");
        },
        "Unexpected message: Loading done");

    // This question is never asked: it stays at the head of the queue through every refusal below,
    // until verify() reports it as unused. The text expected there ends after the first transcript
    // entry because the macro looks for a substring.
    Scripted_User_Interaction ui;
    ui.expect_question("Center map?", Answer::Yes);
    // Starts as the opposite of the expected answer, so that No can only come from the call; file
    // and chosen below start with wrong values for the same reason.
    Answer answer = Answer::Yes;
    EXPECT_NONFATAL_FAILURE(answer = ui.question("Downsample mesh?", Buttons::Yes_No),
                            "Next expected: question \"Center map?\"");
    EXPECT_EQ(answer, Answer::No);
    // The refusal depends on the buttons offered: No for Yes_No, but Cancel where there is a
    // Cancel button.
    EXPECT_NONFATAL_FAILURE(answer = ui.question("Save?", Buttons::Yes_No_Cancel),
                            "Unexpected question: Save? -> Cancel");
    EXPECT_EQ(answer, Answer::Cancel);

    User_Interaction::Text_Answer text;
    EXPECT_NONFATAL_FAILURE(text = ui.ask_text("Threshold", "0.5"), "Unexpected ask_text: Threshold");
    EXPECT_EQ(text.result, Modal_Result::Cancel);
    // A refused text prompt hands back the default it was offered, and last_text() reports that
    // too.
    EXPECT_EQ(text.text, "0.5");
    EXPECT_EQ(ui.last_text(), "0.5");

    std::optional<std::string> file = "x";
    EXPECT_NONFATAL_FAILURE(file = ui.open_file({"Load workspace", "", 4, "", ""}),
                            "Unexpected open_file: Load workspace -> cancelled");
    EXPECT_EQ(file, std::nullopt);

    std::vector<std::string> items = {"a", "b"};
    int chosen = 5;
    EXPECT_NONFATAL_FAILURE(chosen = ui.select_from_list("Select geometry to load", items),
                            "Unexpected select_from_list: Select geometry to load");
    EXPECT_EQ(chosen, -1);

    // The failures show what happened before them.
    EXPECT_NONFATAL_FAILURE(ui.verify(),
                            "Expectations left unused:\n  question \"Center map?\"\nTranscript:\n"
                            "  UNEXPECTED question: Downsample mesh? -> No\n");
}

TEST(Boundary, UnusedExpectationFailsWithTranscript) {
    // Nothing calls verify() here. The failure comes when ui is destroyed at the end of the block,
    // which has to happen inside the macro for it to be caught.
    EXPECT_NONFATAL_FAILURE(
        {
            Scripted_User_Interaction ui;
            ui.expect_message("Loading done").expect_message("Never shown");
            ui.progress_add("File selected: a.zentrel");
            ui.message("Loading done");
        },
        "Expectations left unused:\n  message \"Never shown\"\nTranscript:\n"
        "  progress: File selected: a.zentrel\n  message: Loading done\n");
}

TEST(Boundary, WrongOrderIsUnexpected) {
    Scripted_User_Interaction ui;
    // "second" is refused while "first" is at the head, although a later expectation would match
    // it. A refused call uses up nothing, so the same text is accepted once "first" has been
    // shown.
    ui.expect_message("first").expect_message(Regex("sec.nd"));
    EXPECT_NONFATAL_FAILURE(ui.message("second"), "Next expected: message \"first\"");
    ui.message("first");
    // "second one" contains a match for the pattern and is still refused: a Regex has to match the
    // whole text.
    EXPECT_NONFATAL_FAILURE(ui.message("second one"), "Next expected: message /sec.nd/");
    ui.message("second");
}

TEST(Boundary, TranscriptHoldsEverythingShownInOrder) {
    Scripted_User_Interaction ui;
    // Queued in the order of the calls below. Progress calls and pump() need no expectation and
    // may come between them.
    ui.expect_question("Start new study?", Answer::No)
        .expect_choose_folder("Select CARTO folder", "/data/carto")
        .expect_select_item("Select geometry to load", "2-LA")
        .expect_text("Threshold [mV]", "0.3")
        .expect_text(Regex("Bin size.*"), "7", Modal_Result::Cancel)
        .expect_start_stop_step("Range", "0", "10", "2")
        .expect_open_file("Load workspace", std::nullopt)
        .expect_open_files("Select files", std::vector<std::string>{"/a.csv", "/b.csv"})
        .expect_save_file("Save workspace", "/out/s.zentrel")
        .expect_select("Select map", -1)
        .expect_message(Regex("Import completed.*"));

    std::vector<std::string> maps = {"1-RA", "2-LA"};
    EXPECT_EQ(ui.question("Start new study?", Buttons::Yes_No_Cancel), Answer::No);
    EXPECT_EQ(ui.choose_folder("Select CARTO folder", ""), "/data/carto");
    ui.progress_clear();
    ui.progress_caption("Processing...");
    ui.progress_show();
    ui.progress_add("Reading 1/2");
    ui.progress_replace_last("Reading 2/2");
    ui.pump();
    // The script names the item by its text; the caller gets its position in the list, 1 for
    // "2-LA". The later expect_select gives the position itself, with -1 for no choice.
    EXPECT_EQ(ui.select_from_list("Select geometry to load", maps), 1);
    const auto threshold = ui.ask_text("Threshold [mV]", "0.1");
    EXPECT_EQ(threshold.result, Modal_Result::OK);
    EXPECT_EQ(threshold.text, "0.3");
    const auto bins = ui.ask_text("Bin size [ms]", "5");
    EXPECT_EQ(bins.result, Modal_Result::Cancel);
    // The text typed before a Cancel is kept: both last_text() and the transcript show "7".
    EXPECT_EQ(ui.last_text(), "7");
    const auto range = ui.ask_start_stop_step("Range", "0", "1", "0.1");
    EXPECT_EQ(range.stop, "10");
    // A scripted nullopt is the user closing the file dialog, written to the transcript as
    // "cancelled".
    EXPECT_EQ(ui.open_file({"Load workspace", "Workspace (*.zentrel)", 1, "", ""}), std::nullopt);
    EXPECT_EQ(ui.open_files({"Select files", "", 0, "", ""})->size(), 2u);
    EXPECT_EQ(ui.save_file({"Save workspace", "", 0, "", "s.zentrel"}), "/out/s.zentrel");
    EXPECT_EQ(ui.select_from_list("Select map", maps), -1);
    ui.progress_hide();
    ui.message("Import completed. 2 maps");

    // Every call above leaves one entry except pump(), which is only counted.
    const std::vector<std::string> expected = {
        "question: Start new study? -> No",
        "choose_folder: Select CARTO folder -> /data/carto",
        "progress cleared",
        "progress caption: Processing...",
        "progress shown",
        "progress: Reading 1/2",
        "progress (replace last): Reading 2/2",
        "select_from_list: Select geometry to load [\"1-RA\", \"2-LA\"] -> 1",
        "ask_text: Threshold [mV] [0.1] -> OK \"0.3\"",
        "ask_text: Bin size [ms] [5] -> Cancel \"7\"",
        "ask_start_stop_step: Range [\"0\", \"1\", \"0.1\"] -> OK [\"0\", \"10\", \"2\"]",
        "open_file: Load workspace -> cancelled",
        "open_files: Select files -> [\"/a.csv\", \"/b.csv\"]",
        "save_file: Save workspace -> /out/s.zentrel",
        "select_from_list: Select map [\"1-RA\", \"2-LA\"] -> -1",
        "progress hidden",
        "message: Import completed. 2 maps",
    };
    EXPECT_EQ(ui.transcript(), expected);
    // Replacing the last line leaves one progress line, while the transcript keeps both the line
    // and its replacement.
    EXPECT_EQ(ui.progress_lines(), std::vector<std::string>{"Reading 2/2"});
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Import completed. 2 maps"});
    EXPECT_EQ(ui.pump_count(), 1);
    EXPECT_EQ(ui.pending(), 0u);
}

TEST(Boundary, FreeMessagesAreRecordedOnly) {
    Scripted_User_Interaction ui;
    ui.allow_unexpected_messages();
    ui.expect_question("Continue?", Answer::Yes);
    // The question is at the head of the queue, yet this message neither fails nor uses it up, so
    // the question still gets its Yes.
    ui.message("Loading done");
    EXPECT_EQ(ui.question("Continue?", Buttons::Yes_No), Answer::Yes);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Loading done"});
}

TEST(Boundary, ScriptedDialogSetsControlsFromTheSameQueue) {
    Scripted_User_Interaction ui;
    Scripted_Modal_Runner modal(ui);
    QDialog dialog;
    dialog.setObjectName("Ask_For_Single_Item_Form1");
    dialog.setWindowTitle("Input");
    auto* edit = new QLineEdit("Edit_Box", &dialog);
    edit->setObjectName("Edit_Box");
    int shown = 0;
    // Counts how often the dialog really ends, so that a run returning a result without finishing
    // the dialog would be noticed.
    QObject::connect(&dialog, &QDialog::finished, [&](int) { ++shown; });

    // The message comes first in the shared queue, so it has to be shown before either dialog may
    // run.
    ui.expect_message("before")
        .expect_dialog("Ask_For_Single_Item_Form1",
                       [](QDialog& d) {
                           child<QLineEdit>(d, "Edit_Box")->setText("12.5");
                           return Modal_Result::OK;
                       })
        .expect_dialog("Ask_For_Single_Item_Form1", [](QDialog&) { return Modal_Result::Cancel; });
    ui.message("before");
    EXPECT_EQ(modal.run(dialog), Modal_Result::OK);
    EXPECT_EQ(edit->text(), "12.5");
    EXPECT_FALSE(dialog.isVisible());
    // The same dialog object runs twice, and each run takes the next expectation with its own
    // handler.
    EXPECT_EQ(modal.run(dialog), Modal_Result::Cancel);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(ui.transcript().back(), "dialog: Ask_For_Single_Item_Form1 \"Input\" -> Cancel");

    // The queue is empty by now, so this dialog is refused with Cancel and must not be left open.
    QDialog other;
    other.setObjectName("StringGrid_Form");
    Modal_Result result = Modal_Result::OK;
    EXPECT_NONFATAL_FAILURE(result = modal.run(other), "Unexpected dialog: StringGrid_Form");
    EXPECT_EQ(result, Modal_Result::Cancel);
    EXPECT_FALSE(other.isVisible());
}

//---- The check that keeps the computing core free of Qt. ---------------------------

namespace {

// Runs the check on a small tree; its exit status.
int run_core_check(const Temp_Folder& tree) {
    // The quotes keep a path with spaces one shell argument. Only standard output is dropped, so
    // error messages still reach the test log.
    const std::string command = std::string(ZENTREL_SOURCE_DIR) + "/scripts/check_core_has_no_qt '" +
                                tree.path().string() + "' > /dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 1 arrives as
    // 256. A run ended by a signal gives -1, which equals no case's expected status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A CMake text the script must accept: Qt is linked only by the library in ui/forms.
const char* Clean_Cmake =
    "zentrel_add_library(zentrel_numerics numerics)\n"
    "zentrel_add_library(zentrel_io io zentrel_numerics\n  pugixml::pugixml JPEG::JPEG)\n"
    "zentrel_add_library(zentrel_forms ui/forms zentrel_numerics Qt6::Widgets)\n";

}  // namespace

TEST(Boundary, CoreCheckFindsQtAndStrayDialogs) {
    struct Case {
        const char* label;
        const char* file;
        const char* text;
        int status;
    };
    // Status 0 means accepted and 1 means reported. Several cases differ only in place: a
    // QMessageBox passes in ui/forms/qt_user_interaction.cpp and is reported in ui/mainform/w.cpp.
    // Others vary the spelling, such as a space after the # or a Qt library on the second line of
    // a call.
    const Case cases[] = {
        {"clean tree", "numerics/a.cpp", "#include <vector>\n", 0},
        {"dialogs in their one place", "ui/forms/qt_user_interaction.cpp", "QMessageBox box;\n", 0},
        {"Qt in a GUI folder", "ui/mainform/w.cpp", "#include <QMainWindow>\n", 0},
        {"Qt include in core", "numerics/a.h", "#include <QString>\n", 1},
        {"Qt module include in model", "model/m.cpp", "#include <QtCore/QList>\n", 1},
        {"quoted Qt include in io", "io/r.cpp", "#  include \"QFile\"\n", 1},
        {"Qt link in core", "CMakeLists.txt",
         "zentrel_add_library(zentrel_surface surface zentrel_model\n  Qt6::Core)\n", 1},
        {"core linked to a GUI library", "CMakeLists.txt",
         "target_link_libraries(zentrel_model PUBLIC zentrel_forms)\n", 1},
        {"message box in the main window", "ui/mainform/w.cpp", "QMessageBox::information(0, a, b);\n", 1},
        {"file dialog in the app", "app/main.cpp", "auto f = QFileDialog::getOpenFileName();\n", 1},
        {"input dialog in a form", "ui/forms/other.h", "#include <QInputDialog>\n", 1},
        {"Qt in the 3D view's drawing", "display/gl/panel.cpp", "#include <QOpenGLWidget>\n", 0},
        {"Qt include in the 3D view's maths", "display/picking.cpp", "#include <QVector3D>\n", 1},
        {"GL include in the 3D view's maths", "display/colours.h", "#include <GL/glu.h>\n", 1},
        {"the drawing links Qt and GL", "CMakeLists.txt",
         "zentrel_add_library(zentrel_display_gl display/gl zentrel_display Qt6::OpenGLWidgets\n"
         "  OpenGL::GL OpenGL::GLU GLUT::GLUT)\n", 0},
        {"the 3D view's maths links GL", "CMakeLists.txt",
         "zentrel_add_library(zentrel_display display zentrel_surface\n  OpenGL::GLU)\n", 1},
        {"the 3D view's maths links the drawing", "CMakeLists.txt",
         "target_link_libraries(zentrel_display PUBLIC zentrel_display_gl)\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each case, so that no file of an earlier case can change the result.
        Temp_Folder tree;
        write_file_bytes(tree / "CMakeLists.txt", Clean_Cmake);
        write_file_bytes(tree / "numerics/ok.cpp", "#include \"numerics/conversions.h\"\n");
        // A CMake case appends its line to the clean text, keeping the other libraries declared;
        // any other case adds one file beside the clean ones. Either way a status of 1 is due to
        // that addition alone.
        write_file_bytes(tree / c.file, std::string(c.file) == "CMakeLists.txt"
                                      ? std::string(Clean_Cmake) + c.text
                                      : std::string(c.text));
        EXPECT_EQ(run_core_check(tree), c.status);
    }
}
