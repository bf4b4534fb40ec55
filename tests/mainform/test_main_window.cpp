#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "support/qt/scripted_modal_runner.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"
#include "ui/mainform/main_window.h"

namespace {

Program_Paths paths_in(const Temp_Folder& folder) {
    return Program_Paths{folder.path(), folder.path() / "user", folder.path() / "home"};
}

}  // namespace

TEST(MainWindow, TitleAndAbout) {
    Temp_Folder folder;
    write_file_bytes(folder / "version.txt", "v.1.0.15 build notes\r\n");
    Scripted_User_Interaction ui;
    Scripted_Modal_Runner modal(ui);
    TMain_Application_Window window(ui, modal, paths_in(folder));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(window.objectName(), "Main_Application_Window");
    EXPECT_EQ(window.windowTitle(), "Zentrel");
    auto* menu_bar = window.findChild<QMenuBar*>("MainMenuResearch");
    ASSERT_NE(menu_bar, nullptr);
    EXPECT_EQ(window.menuBar(), menu_bar);
    auto* about = window.findChild<QAction*>("About1");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), "About");
    EXPECT_TRUE(window.Help1->actions().contains(about));
    EXPECT_EQ(window.Help1->title(), "Help");

    ui.expect_message("Zentrel app version v.1.0.15");
    about->trigger();
    EXPECT_EQ(ui.transcript(), std::vector<std::string>{"message: Zentrel app version v.1.0.15"});
}

TEST(MainWindow, VersionFromTheProgramFolder) {
    struct Case {
        const char* label;
        const char* file;  // nullptr: no version.txt
        const char* version;
    };
    const Case cases[] = {
        {"first word only", "  v.2.0.1\tbeta\nsecond line\n", "v.2.0.1"},
        {"empty file", "", ""},
        {"no file", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Temp_Folder folder;
        if (c.file) write_file_bytes(folder / "version.txt", c.file);
        Scripted_User_Interaction ui;
        Scripted_Modal_Runner modal(ui);
        TMain_Application_Window window(ui, modal, paths_in(folder));
        EXPECT_EQ(window.App_Version, c.version);
    }
}

TEST(MainWindow, ShippedVersionFileSitsBesideTheExecutable) {
    // The build copies data/ beside zentrel and beside every GUI test executable.
    const std::string shipped =
        read_file_bytes(QCoreApplication::applicationDirPath().toStdString() + "/version.txt");
    EXPECT_EQ(shipped.substr(0, 8), "v.1.0.15");
}
