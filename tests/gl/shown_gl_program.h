#pragma once
// The program's windows with the real OpenGL panel, the main window shown: a test starts
// with ASSERT_TRUE(program.show(width, height)).

#include <QTest>

#include "gl/gl_test_support.h"
#include "mainform/main_window_fixture.h"

struct Shown_Gl_Program {
    Program_Folder folder;
    Scripted_User_Interaction ui;
    Scripted_Modal_Runner modal{ui};
    Program_Windows windows{ui, modal, folder.paths()};
    TMain_Application_Window& window = windows.Main_Application_Window();

    // Shows the main window at width x height; false when it was never exposed.
    bool show(int width, int height) {
        window.resize(width, height);
        window.show();
        const bool exposed = QTest::qWaitForWindowExposed(&window);
        keep_gl_driver_loaded();
        return exposed;
    }
};
