#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "numerics/run_command.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/qt_user_interaction.h"

namespace {

// Runs fn from the event loop at its next turn (inside a pump or a dialog's exec).
void soon(std::function<void()> fn) {
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

// A main window with one button, and a counter of its clicks.
struct Guarded_Window : ::testing::Test {
    Qt_User_Interaction ui;
    QMainWindow window;
    QPushButton* button = new QPushButton("Import");
    int clicks = 0;

    void SetUp() override {
        window.setCentralWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        ui.set_parent_window(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

using GuardedPump = Guarded_Window;

}  // namespace

TEST_F(GuardedPump, InputToTheMainWindowIsDroppedDuringACommand) {
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(clicks, 1) << "outside a command the click is delivered";

    EXPECT_TRUE(run_command(ui, "Import", [&] {
        soon([&] {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClick(button, Qt::Key_Space);
        });
        ui.pump();
    }));
    EXPECT_EQ(clicks, 1);

    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 2) << "input is delivered again once the command has ended";
}

TEST_F(GuardedPump, ClickInTheCommandsDialogIsDelivered) {
    Qt_Modal_Runner modal;
    Modal_Result result = Modal_Result::None;
    EXPECT_TRUE(run_command(ui, "Settings", [&] {
        QDialog dialog(&window);
        auto* ok = new QPushButton("OK", &dialog);
        QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
        // Ends the dialog with Cancel should the click not arrive.
        QTimer::singleShot(5000, &dialog, [&dialog] { dialog.done(2); });
        soon([&] {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        result = modal.run(dialog);
    }));
    EXPECT_EQ(result, Modal_Result::OK);
    EXPECT_EQ(clicks, 0);
}

TEST_F(GuardedPump, RegisteredWindowStaysUsable) {
    QWidget progress;
    auto* close_button = new QPushButton("CLOSE", &progress);
    new QVBoxLayout(&progress);
    progress.layout()->addWidget(close_button);
    int closes = 0;
    QObject::connect(close_button, &QPushButton::clicked, [&] { ++closes; });
    progress.show();
    ui.guard().register_usable_window(&progress);

    EXPECT_TRUE(run_command(ui, "Import", [&] {
        soon([&] {
            QTest::mouseClick(close_button, Qt::LeftButton);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        ui.pump();
    }));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(GuardedPump, CommandStartedFromThePumpIsRefused) {
    bool inner_ran = false, inner_result = true, direct_ran = false;
    EXPECT_TRUE(run_command(ui, "Outer", [&] {
        soon([&] { inner_result = run_command(ui, "Inner", [&] { inner_ran = true; }); });
        ui.pump();
        // A command that calls another one directly runs it as part of itself.
        EXPECT_TRUE(run_command(ui, "Direct", [&] { direct_ran = true; }));
    }));
    EXPECT_FALSE(inner_ran);
    EXPECT_FALSE(inner_result);
    EXPECT_TRUE(direct_ran);
    EXPECT_TRUE(run_command(ui, "Next", [] {})) << "the next command starts normally";
}

TEST_F(GuardedPump, PumpRunsAtMostOncePerInterval) {
    int delivered = 0;
    soon([&] { ++delivered; });
    ui.pump();
    EXPECT_EQ(delivered, 1);
    soon([&] { ++delivered; });
    ui.pump();  // right after the last one: nothing is processed
    EXPECT_EQ(delivered, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(Command_Guard::Pump_Interval_ms + 10));
    ui.pump();
    EXPECT_EQ(delivered, 2);
}

namespace {

// A widget that counts the key presses and mouse presses it receives.
class Input_Counter : public QWidget {
public:
    using QWidget::QWidget;
    int keys = 0, presses = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

}  // namespace

// The popups a command's dialog opens take input: a parentless popup tied to the dialog
// by its focus proxy (as QCompleter does with its list), a completer's own list, a
// combo box's list, and a window the command opened without making it modal. The main
// window stays blocked all along.
TEST_F(GuardedPump, PopupsOfTheCommandsWindowsTakeInput) {
    Qt_Modal_Runner modal;
    int proxy_keys = 0, proxy_presses = 0, tool_presses = 0;
    bool completer_moved = false, combo_picked = false;
    EXPECT_TRUE(run_command(ui, "Load", [&] {
        QDialog dialog(&window);
        auto* edit = new QLineEdit(&dialog);
        auto* combo = new QComboBox(&dialog);
        combo->addItems({"first", "second", "third"});
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(combo);
        auto* completer = new QCompleter(QStringList{"/work", "/work2", "/world"}, &dialog);
        edit->setCompleter(completer);
        QTimer::singleShot(10000, &dialog, [&dialog] { dialog.done(2); });
        soon([&] {
            // A parentless popup whose focus proxy is the dialog's line edit.
            Input_Counter popup(nullptr);
            popup.setWindowFlags(Qt::Popup);
            popup.setFocusProxy(edit);
            popup.resize(50, 50);
            popup.show();
            QTest::keyClick(&popup, Qt::Key_Down);
            QTest::mouseClick(&popup, Qt::LeftButton);
            proxy_keys = popup.keys;
            proxy_presses = popup.presses;
            popup.hide();

            // A window the command opened, not modal.
            Input_Counter tool(nullptr);
            tool.setWindowFlags(Qt::Tool);
            tool.resize(50, 50);
            tool.show();
            QTest::mouseClick(&tool, Qt::LeftButton);
            tool_presses = tool.presses;
            tool.hide();

            // The completer's list: its selection moves with the keys it is given.
            edit->setFocus();
            completer->setCompletionPrefix("/w");
            completer->complete();
            QAbstractItemView* list = completer->popup();
            if (list->isVisible()) {
                QTest::keyClick(list, Qt::Key_Down);
                completer_moved = list->currentIndex().isValid();
                QTest::keyClick(list, Qt::Key_Escape);
            }

            // A combo box's list: Down and Return pick the next entry.
            combo->showPopup();
            if (QWidget* combo_list = combo->view()) {
                QTest::keyClick(combo_list, Qt::Key_Down);
                QTest::keyClick(combo_list, Qt::Key_Return);
            }
            combo_picked = combo->currentIndex() == 1;

            QTest::mouseClick(button, Qt::LeftButton);  // the main window: dropped
            dialog.done(1);
        });
        modal.run(dialog);
    }));
    EXPECT_EQ(proxy_keys, 1);
    EXPECT_EQ(proxy_presses, 1);
    EXPECT_EQ(tool_presses, 1);
    EXPECT_TRUE(completer_moved);
    EXPECT_TRUE(combo_picked);
    EXPECT_EQ(clicks, 0);
}
