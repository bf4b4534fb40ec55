// The program on a display without OpenGL: the 3D view's place says so, the rest of the
// window works, and a picture command of the 3D view fails with that message.

#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

#include "display/opengl_panel_base.h"
#include "mainform/import_fixtures.h"
#include "mainform/main_window_fixture.h"

TEST(NoOpenGL, PanelSaysSoAndPicturesFailWithItsMessage) {
    Program_Folder folder;
    Temp_Folder tmp;
    Started_Program program(folder, {}, [] { return std::unique_ptr<OpenGL_Panel_Base>(std::make_unique<No_OpenGL_Panel>()); });
    TMain_Application_Window& window = program.window();
    const auto* notice = window.Panel_1->findChild<QLabel*>(QStringLiteral("No_OpenGL_Label"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text().toStdString(), "3D view not available: no OpenGL on this display");
    window.resize(1000, 700);
    window.FormResize();
    EXPECT_EQ(notice->geometry(), window.Panel_1->rect());

    // The study, its lists and tables, and the save work as anywhere.
    two_map_study(*window.STUDY);
    window.update_controls_state();
    EXPECT_EQ(window.Geometry_Selection_ComboBox->count(), 2);
    const std::string file = (tmp / "saved.zentrel").string();
    program.ui.expect_save_file("Save workspace", file);
    program.ui.allow_unexpected_messages();
    window.action("Saveworkspace1")->trigger();
    program.ui.verify();
    EXPECT_TRUE(std::filesystem::exists(file));

    program.ui.allow_unexpected_messages(false);
    program.ui.expect_message("3D view not available: no OpenGL on this display");
    EXPECT_FALSE(window.check_3D_view_available());
    program.ui.verify();
}

// The panels that draw have no such message.
TEST(NoOpenGL, DrawingPanelsPassTheCheck) {
    Program_Folder folder;
    Started_Program program(folder);
    EXPECT_TRUE(program.window().check_3D_view_available());
    EXPECT_EQ(program.window().Panel_1->findChild<QLabel*>(QStringLiteral("No_OpenGL_Label")), nullptr);
}
