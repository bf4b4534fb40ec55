// The progress and log window: lines, in-place counters, clearing, scrolling, and
// "CLOSE" during a modal and a modeless show.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QTest>
#include <QThread>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <string>

#include "forms_test_tools.h"
#include "numerics/run_command.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/progress_form.h"
#include "ui/forms/qt_user_interaction.h"

TEST(Forms, Progress) {
    TProgress_Form form;

    // Replacing on an empty log only appends.
    form.replace_last_line_with_text("Processing point: 1");
    ASSERT_EQ(form.line_count(), 1);
    EXPECT_EQ(form.line(0), "Processing point: 1");

    // A text with a line break becomes two lines; replacing touches only the last.
    form.clear();
    form.add_text("first");
    form.add_text("second\nthird");
    ASSERT_EQ(form.line_count(), 3);
    form.replace_last_line_with_text("fourth");
    ASSERT_EQ(form.line_count(), 3);
    EXPECT_EQ(form.line(0), "first");
    EXPECT_EQ(form.line(1), "second");
    EXPECT_EQ(form.line(2), "fourth");
    // CR LF and a lone CR are line breaks too, never kept in a line.
    form.add_text("a\r\nb");
    EXPECT_EQ(form.line_count(), 5);
    EXPECT_EQ(form.last_line(), "b");

    // Clear empties the log; the next line is the only one.
    form.clear();
    EXPECT_EQ(form.line_count(), 0);
    form.add_text("after clear");
    EXPECT_EQ(form.line_count(), 1);
    EXPECT_EQ(form.RichEditMain->toPlainText().toStdString(), "after clear");

    // However long the log, the last line is scrolled into view, by either operation.
    form.show();
    for (int i = 0; i < 2000; ++i) form.add_text("line " + std::to_string(i));
    QCoreApplication::processEvents();  // the pump of a long operation
    QScrollBar* bar = form.RichEditMain->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->setValue(0);
    form.replace_last_line_with_text("counter");
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(form.line_count(), 2001);

    // "CLOSE" while the window is shown modally ends the show with OK.
    form.hide();
    EXPECT_EQ(exec_with(form, [&] { form.Cancel_Button->click(); }), Modal_Result::OK);
    EXPECT_FALSE(form.isVisible());

    // Shown by a running operation: "CLOSE" hides it, the operation goes on writing,
    // and the next show brings it back with the whole log.
    form.clear();
    form.show();
    form.add_text("step 1");
    form.Cancel_Button->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Stop_Requested);
    form.add_text("step 2");
    form.show();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(form.line_count(), 2);
    EXPECT_EQ(form.line(0), "step 1");
    EXPECT_EQ(form.line(1), "step 2");
    form.hide();

    // While a command runs, a click on "CLOSE" gets through and hides the window
    // (the command goes on), a click on the main window is dropped, and the next
    // show brings the window back with the log.
    Common_Forms forms;
    Qt_User_Interaction ui;
    ui.use_forms(&forms);
    QMainWindow window;
    auto* import_button = new QPushButton("Import");
    window.setCentralWidget(import_button);
    int main_clicks = 0;
    QObject::connect(import_button, &QPushButton::clicked, [&] { ++main_clicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TProgress_Form& progress = forms.Progress_Form();
    bool went_on = false;
    EXPECT_TRUE(run_command(ui, "Import", [&] {
        ui.progress_clear();
        ui.progress_add("Loading surface 1");
        ui.progress_show();
        ui.pump();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
        QMetaObject::invokeMethod(qApp, [&] {
            QTest::mouseClick(import_button, Qt::LeftButton);
            QTest::mouseClick(progress.Cancel_Button, Qt::LeftButton);
        }, Qt::QueuedConnection);
        QThread::msleep(60);
        ui.pump();
        EXPECT_FALSE(progress.isVisible());
        ui.progress_add("Loading surface 2");
        ui.progress_show();
        went_on = true;
    }));
    EXPECT_TRUE(went_on);
    EXPECT_EQ(main_clicks, 0);
    EXPECT_TRUE(progress.isVisible());
    ASSERT_EQ(progress.line_count(), 2);
    EXPECT_EQ(progress.line(0), "Loading surface 1");
    EXPECT_EQ(progress.line(1), "Loading surface 2");
    ui.use_forms(nullptr);
}
