// The program's main window with its real OpenGL panel.

#include <QTest>
#include <gtest/gtest.h>

#include "display/gl/map_gl_widget.h"
#include "display/gl/opengl_panel.h"
#include "gl/gl_test_support.h"
#include "gl/shown_gl_program.h"
#include "mainform/main_window_fixture.h"

namespace {

// The OpenGL panel, counting the frames the window asks for.
struct Counting_Panel : OpenGL_Panel_Class {
    int Requests = 0;
    void map_display_panels_paint() override {
        ++Requests;
        OpenGL_Panel_Class::map_display_panels_paint();
    }
};

}  // namespace

TEST(MainWindow, GlStartup) {
    Program_Folder folder;
    Scripted_User_Interaction ui;
    Scripted_Modal_Runner modal(ui);
    Counting_Panel* counting = nullptr;
    Program_Windows windows(ui, modal, folder.paths(), [&counting] {
        auto panel = std::make_unique<Counting_Panel>();
        counting = panel.get();
        return std::unique_ptr<OpenGL_Panel_Base>(std::move(panel));
    });
    TMain_Application_Window& window = windows.Main_Application_Window();
    window.Record_Commands = true;
    auto* panel = dynamic_cast<OpenGL_Panel_Class*>(window.OpenGL_Panel_1.get());
    ASSERT_NE(panel, nullptr);
    auto* widget = window.findChild<Map_GL_Widget*>("Map_GL_Widget");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(panel->Panel, widget);
    int frames = 0;
    QObject::connect(widget, &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });

    window.resize(1100, 750);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The first frames come at the pace of the software renderer: wait until half a
    // second passes without one (at most ten seconds), then the panel must rest.
    int settled = -1;
    for (int i = 0; i < 20 && frames != settled; ++i) {
        settled = frames;
        QTest::qWait(500);
    }
    EXPECT_EQ(frames, settled) << "frames keep coming";
    keep_gl_driver_loaded();
    // The window asks for one frame at its first show; the panel draws, then rests.
    EXPECT_EQ(counting->Requests, 1);
    EXPECT_GE(frames, 1);
    EXPECT_TRUE(panel->gl_usable());
    EXPECT_EQ(panel->Device_Context, widget);
    EXPECT_EQ(widget->size(), window.Panel_1->size());
    EXPECT_EQ(panel->Viewport_Width, widget->width());

    // The widget's mouse reaches the window's 3D panel handlers.
    window.Dispatched_Commands.clear();
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(window.Dispatched_Commands, (std::vector<std::string>{"Panel_1MouseDown", "Panel_1MouseUp"}));
    window.hide();
    keep_gl_driver_loaded();
}

// The picture of the 3D view that batches write: the panel's frame, as a JPEG file.
TEST(MainWindow, GlViewPicture) {
    Shown_Gl_Program program;
    ASSERT_TRUE(program.show(800, 600));
    TMain_Application_Window& window = program.window;
    auto* widget = window.findChild<Map_GL_Widget*>("Map_GL_Widget");
    ASSERT_NE(widget, nullptr);
    const QImage picture = window.current_view_picture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 0);
    Temp_Folder tmp;
    ASSERT_EQ(window.write_current_view_jpeg(tmp / "view.jpg"), "");
    EXPECT_EQ(read_file_bytes(tmp / "view.jpg").substr(0, 2), "\xFF\xD8");
    // A folder in the file's place: the write's reason, nothing replaced.
    std::filesystem::create_directory(tmp / "taken.jpg");
    EXPECT_NE(window.write_current_view_jpeg(tmp / "taken.jpg"), "");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "taken.jpg"));
}
