#pragma once
// The program's windows started on a scratch program folder, driven by scripted answers.

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "display/opengl_panel_base.h"
#include "support/qt/recording_panel.h"
#include "support/qt/scripted_modal_runner.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

// Texts the main window asks with, as a person reads them.
inline const std::string SAVE_QUESTION = "Save current study workspace?";
inline const std::string ZENTREL_STUDIES_FOLDER = "Select folder with Zentrel studies";
inline const std::string IMPORT_DONE_TEXT = "Import completed. Press CLOSE to continue.";

// True when lines holds line whole.
inline bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// True when the map has a value kind of that name.
inline bool has_value_kind(const Surface_Class& map, const std::string& name) {
    return map.Values_List.is_value_present(name);
}

// A program folder holding the shipped segment names and, unless left out, a label
// names file and a version file; beside it an empty per-user folder and a home folder.
class Program_Folder {
public:
    explicit Program_Folder(bool with_labels = true, bool with_version = true) {
        namespace fs = std::filesystem;
        fs::create_directories(program());
        fs::create_directories(folder_ / "home");
        const fs::path shipped = QCoreApplication::applicationDirPath().toStdString();
        fs::copy_file(shipped / "Segments_Codes.txt", program() / "Segments_Codes.txt");
        // The shipped palette, or a grey ramp where none is shipped beside the tests.
        if (fs::exists(shipped / "Thermal_Palette.inc")) {
            fs::copy_file(shipped / "Thermal_Palette.inc", program() / "Thermal_Palette.inc");
        } else {
            std::string ramp;
            for (int i = 0; i < 256; ++i) ramp += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i) + "\n";
            write_file_bytes(program() / "Thermal_Palette.inc", ramp);
        }
        if (with_labels) write_file_bytes(program() / "Labels_List.txt", "Labels_Names_File_v_1\nLA\nRA\n");
        if (with_version) write_file_bytes(program() / "version.txt", "v.1.0.15\n");
    }
    std::filesystem::path program() const { return folder_ / "program"; }
    std::filesystem::path user() const { return folder_ / "user"; }
    Program_Paths paths() const { return {program(), user(), folder_ / "home"}; }

private:
    Temp_Folder folder_;
};

// A factory handing out a recording panel, which *seen keeps pointing at.
inline TMain_Application_Window::Panel_Factory recording_panel(Recording_Panel*& seen) {
    return [&seen] {
        auto panel = std::make_unique<Recording_Panel>();
        seen = panel.get();
        return std::unique_ptr<OpenGL_Panel_Base>(std::move(panel));
    };
}

// The panel offscreen: the base alone, without a context.
inline TMain_Application_Window::Panel_Factory panel_without_context() {
    return [] { return std::make_unique<OpenGL_Panel_Base>(); };
}

// The 21 windows over a program folder, the quit counted instead of done, and the
// commands recorded.
class Started_Program {
public:
    // The messages expected while the windows are built, in order.
    explicit Started_Program(const Program_Folder& folder, const std::vector<std::string>& startup_messages = {},
                             TMain_Application_Window::Panel_Factory panel = {}) {
        for (const std::string& text : startup_messages) ui.expect_message(text);
        if (!panel) panel = panel_without_context();
        windows = std::make_unique<Program_Windows>(ui, modal, folder.paths(), std::move(panel));
        window().Quit_Hook = [this] { ++quits; };
        window().Record_Commands = true;
        ui.verify();
    }
    TMain_Application_Window& window() const { return windows->Main_Application_Window(); }

    Scripted_User_Interaction ui;
    Scripted_Modal_Runner modal{ui};
    std::unique_ptr<Program_Windows> windows;
    int quits = 0;
};

// A test on the started windows over their own program folder, with a scratch folder
// for the files it writes.
class Started_Program_Test : public ::testing::Test {
protected:
    Program_Folder folder;
    Started_Program program{folder};
    TMain_Application_Window& window = program.window();
    Scripted_User_Interaction& ui = program.ui;
    Temp_Folder tmp;
};
