/*
 * Gives workflow tests their state: a temporary folder tree, the data objects, and test doubles
 * for the user's answers and the screen refreshes. The constructor fills the folders and loads the
 * segment list, then bench() bundles the members into a Workbench for the code under test.
 * Afterwards a test can inspect the members directly, or search the progress lines with logged().
 */
#pragma once
// A workbench without a window: the objects the main window would own, a scripted
// User_Interaction and a recording Window_Refresh, over a scratch program folder holding
// the shipped segment names.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/nl_analysis_model.h"
#include "io/data_io.h"
#include "io/import_support.h"
#include "model/segments_list.h"
#include "numerics/application_settings.h"
#include "numerics/matrix_2d.h"
#include "numerics/program_paths.h"
#include "numerics/symbolic_dynamics.h"
#include "support/progress_log.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"
#include "surface/study.h"
#include "workflows/recording_window_refresh.h"
#include "workflows/workbench.h"

class Workflow_Bench {
public:
    Workflow_Bench() {
        namespace fs = std::filesystem;
        paths = {folder / "program", folder / "user", folder / "home"};
        for (const fs::path& p : {paths.Program_Folder, paths.User_Folder, paths.Home_Folder}) fs::create_directories(p);
        // copy_file doesn't create folders, so the loop above must run first. It throws when the
        // source is missing, which ends the construction here.
        fs::copy_file(fs::path(ZENTREL_SOURCE_DIR) / "data" / "Segments_Codes.txt",
                      paths.Program_Folder / "Segments_Codes.txt");
        segments.UI = &ui;
        // EXPECT rather than ASSERT: a fatal assertion returns from the function, which a
        // constructor doesn't allow.
        EXPECT_EQ(segments.open_user_list(paths), 1);
    }
    Workbench bench() {
        return {study,    second_study, data_io, folder_files, segments, paths, settings, recurrence, words,
                analysis, ui,           refresh, show_messages, open_case, clock};
    }

    Temp_Folder folder;
    Program_Paths paths;
    Scripted_User_Interaction ui;
    STUDY_Class study;
    STUDY_Class second_study;
    Data_IO_Class data_io;
    Folder_Listing folder_files;
    Segments_List_Class segments;
    Application_Settings_Class settings;
    Recurrence_Diagram_Class recurrence;
    Symbolic_Dynamics_Class words;
    NL_Analysis_Model analysis;
    // Takes study, so it must stay declared after it; members are initialised in declaration
    // order.
    Recording_Window_Refresh refresh{study};
    bool show_messages = true;
    std::string open_case;
    // Stands still at the epoch, so times taken from it are the same in every run.
    std::function<std::chrono::system_clock::time_point()> clock = [] { return std::chrono::system_clock::time_point{}; };
};

// The log lines holding the text.
inline bool logged(const Scripted_User_Interaction& ui, const std::string& text) {
    // rfind from position 0 can match only at the start, which makes this a prefix test:
    // "progress: done" passes, "message: progress: done" doesn't.
    for (const std::string& line : ui.transcript())
        if (line.rfind("progress: ", 0) == 0 && line.find(text) != std::string::npos) return true;
    return false;
}
