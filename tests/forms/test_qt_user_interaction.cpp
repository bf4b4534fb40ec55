/*
 * Drives the real Qt dialogs behind the user-interaction interface and checks the answers, texts
 * and file names that come back. Each dialog call blocks in its own event loop, so a test first
 * queues its reaction with on_modal and then makes the call; the queued lambda runs inside that
 * call and closes the dialog. The progress test opens no dialog and only reads back the stored
 * lines and flags. The last part sends events to an object that throws, to show that the
 * application object catches and reports what a handler lets through.
 */
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "support/test_paths.h"
#include "ui/forms/application_start.h"
#include "ui/forms/qt_user_interaction.h"

namespace {

// Runs fn on the modal dialog once it is up.
void on_modal(std::function<void(QWidget&)> fn) {
    // Queued, because no dialog exists yet: the lambda waits until the next blocking call starts
    // its event loop. A direct call would find no modal widget.
    QMetaObject::invokeMethod(
        qApp,
        [fn = std::move(fn)] {
            QWidget* modal = QApplication::activeModalWidget();
            // ASSERT_NE returns from this lambda only, so without a modal widget fn is skipped and
            // the test itself goes on.
            ASSERT_NE(modal, nullptr);
            fn(*modal);
        },
        Qt::QueuedConnection);
}

}  // namespace

TEST(QtUserInteraction, MessageAndQuestionBoxes) {
    Qt_User_Interaction ui;
    QString shown, title;
    on_modal([&](QWidget& w) {
        auto& box = dynamic_cast<QMessageBox&>(w);
        shown = box.text();
        title = box.windowTitle();
        box.button(QMessageBox::Ok)->click();
    });
    ui.message("Zentrel app version v.1.0.15 – µV");
    EXPECT_EQ(shown, QString::fromUtf8("Zentrel app version v.1.0.15 – µV"));
    EXPECT_EQ(title, "Zentrel");

    struct Case {
        User_Interaction::Buttons buttons;
        int click;  // QMessageBox button, or 0 for Esc
        User_Interaction::Answer answer;
    };
    using B = User_Interaction::Buttons;
    using A = User_Interaction::Answer;
    // Esc takes the mildest answer the box offers: No with two buttons, Cancel with three.
    const Case cases[] = {
        {B::Yes_No, QMessageBox::Yes, A::Yes},          {B::Yes_No, QMessageBox::No, A::No},
        {B::Yes_No, 0, A::No},                          {B::Yes_No_Cancel, QMessageBox::Cancel, A::Cancel},
        {B::Yes_No_Cancel, 0, A::Cancel},               {B::Yes_No_Cancel, QMessageBox::No, A::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        on_modal([&](QWidget& w) {
            auto& box = dynamic_cast<QMessageBox&>(w);
            // button() gives null for a button the box lacks, so Cancel must be there for
            // Yes_No_Cancel and absent for Yes_No.
            EXPECT_EQ(box.button(QMessageBox::Cancel) != nullptr, c.buttons == B::Yes_No_Cancel);
            if (c.click)
                box.button(static_cast<QMessageBox::StandardButton>(c.click))->click();
            else
                QTest::keyClick(&box, Qt::Key_Escape);
        });
        EXPECT_EQ(ui.question("Save current study?", c.buttons), c.answer);
    }
}

TEST(QtUserInteraction, TextQuestionKeepsTheEditAfterCancel) {
    Qt_User_Interaction ui;
    on_modal([](QWidget& w) {
        auto& dialog = dynamic_cast<QInputDialog&>(w);
        EXPECT_EQ(dialog.textValue(), "0.5");
        dialog.setTextValue("0.75");
        dialog.reject();
    });
    const auto answer = ui.ask_text("Threshold [mV]", "0.5");
    EXPECT_EQ(answer.result, Modal_Result::Cancel);
    // The edited text comes back even on Cancel, so a caller has to look at the result before
    // using it.
    EXPECT_EQ(answer.text, "0.75");
    EXPECT_EQ(ui.last_text(), "0.75");

    on_modal([](QWidget& w) {
        auto edits = w.findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 3);
        // The edits are found in the order start, stop, step; only stop changes, and the other two
        // return their proposed values.
        edits[1]->setText("20");
        w.findChild<QPushButton*>()->click();  // "CLOSE"
    });
    const auto range = ui.ask_start_stop_step("Query", "0", "1", "0.1");
    EXPECT_EQ(range.result, Modal_Result::OK);
    EXPECT_EQ(range.start, "0");
    EXPECT_EQ(range.stop, "20");
    EXPECT_EQ(range.step, "0.1");
}

TEST(QtUserInteraction, ProgressLinesKeptInMemory) {
    Qt_User_Interaction ui;
    // Replacing the last line of an empty list adds it, so "first" stays and the later "2/2"
    // replaces only "second".
    ui.progress_replace_last("first");
    ui.progress_add("second");
    ui.progress_replace_last("2/2");
    ui.progress_caption("Processing...");
    ui.progress_show();
    EXPECT_EQ(ui.progress_lines(), (std::vector<std::string>{"first", "2/2"}));
    EXPECT_EQ(ui.progress_caption_text(), "Processing...");
    EXPECT_TRUE(ui.progress_visible());
    ui.progress_clear();
    ui.progress_hide();
    EXPECT_TRUE(ui.progress_lines().empty());
    EXPECT_FALSE(ui.progress_visible());
}

namespace {

class Throwing_Object : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("handler broke");
        return QObject::event(e);
    }
};

}  // namespace

TEST(RunCommand, ApplicationCatchesWhatAHandlerLetThrough) {
    auto* app = dynamic_cast<Zentrel_Application*>(qApp);
    ASSERT_NE(app, nullptr) << "the GUI tests start the program's application class";
    std::vector<std::string> reported;
    app->set_error_reporter([&](const std::string& text) { reported.push_back(text); });
    Throwing_Object object;
    // sendEvent leaves ownership with the caller, so this event can live on the stack; postEvent
    // deletes its event after delivery and needs one from new.
    QEvent event(QEvent::User);
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&object, &event));
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    EXPECT_NO_THROW(QCoreApplication::processEvents());
    // The reporter holds a reference to the local vector, so it is removed before the vector goes
    // out of scope.
    app->set_error_reporter(nullptr);
    EXPECT_EQ(reported, (std::vector<std::string>{"The last action failed: handler broke",
                                                   "The last action failed: handler broke"}));
}

TEST(QtUserInteraction, FileDialogsTakeTitleFilterFolderAndName) {
    Temp_Folder folder;
    write_file_bytes(folder / "a.zentrel", "x");
    const std::string start = folder.path().string();
    Qt_User_Interaction ui;
    struct Case {
        int filter_index;
        const char* expected_filter;
    };
    // The filter index counts from 1, so 2 picks the workspace filter; 0 and 7 lie outside the
    // list and fall back to the first.
    const Case cases[] = {{2, "Workspace (*.zentrel)"}, {1, "All files (*)"}, {0, "All files (*)"},
                          {7, "All files (*)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter_index);
        on_modal([&](QWidget& w) {
            auto& dialog = dynamic_cast<QFileDialog&>(w);
            EXPECT_EQ(dialog.windowTitle(), "Load workspace");
            EXPECT_EQ(dialog.selectedNameFilter(), c.expected_filter);
            EXPECT_EQ(dialog.directory().absolutePath(), QString::fromStdString(start));
            dialog.selectFile(QString::fromStdString((folder / "a.zentrel").string()));
            // QFileDialog makes accept protected; through the QDialog base it is public, and the
            // virtual call still runs the file dialog's version.
            static_cast<QDialog&>(dialog).accept();
        });
        const auto file = ui.open_file(
            {"Load workspace", "All files (*);;Workspace (*.zentrel)", c.filter_index, start, ""});
        EXPECT_EQ(file, (folder / "a.zentrel").string());
    }

    on_modal([](QWidget& w) { dynamic_cast<QFileDialog&>(w).reject(); });
    EXPECT_EQ(ui.save_file({"Save workspace", "Workspace (*.zentrel)", 1, start, "new.zentrel"}),
              std::nullopt);

    on_modal([&](QWidget& w) {
        auto& dialog = dynamic_cast<QFileDialog&>(w);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        // Nothing is typed, so the result must be the start folder joined with the proposed name.
        static_cast<QDialog&>(dialog).accept();  // the proposed name
    });
    EXPECT_EQ(ui.save_file({"Save workspace", "Workspace (*.zentrel)", 1, start, "new.zentrel"}),
              (folder / "new.zentrel").string());
}
