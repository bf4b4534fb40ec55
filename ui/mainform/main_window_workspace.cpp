// The File menu's workspace commands: Load, Save and Close, the emptying of the study,
// and the window's part of the steps after any study reader.
//
// No command loses the open study: Save reports whether the file was written, and Close
// (also when it runs before a Load, at Exit or before an import) empties the study only
// when the person said No or the save succeeded.

#include <optional>

#include "numerics/file_utils.h"
#include "display/opengl_panel_base.h"
#include "numerics/user_interaction.h"
#include "ui/mainform/main_window.h"
#include "workflows/study_steps.h"

// The message for a failed study read (result 0 or less); "" for a result without one.
std::string TMain_Application_Window::study_load_failure_text(int result, bool earlier_product) {
    switch (result) {
        case WORKSPACE_CANNOT_OPEN: return "Unable to open study file.";
        case WORKSPACE_DAMAGED:
        case WORKSPACE_NOT_A_WORKSPACE: return "Corrupted or not valid study file.";
        case WORKSPACE_UNSUPPORTED_VERSION:
            return earlier_product ? "Unsupported version of the dravo file (mainform)."
                                   : "Unsupported version of the workspace file (mainform).";
        default: return "";
    }
}

void TMain_Application_Window::set_signal_pane_time_windows(double samples) {
    Annotation_Window_Display_Parameters.Time_Window = samples;
    ECG_Channels_Display_Parameters.Time_Window = samples;
    Extra_Channels_Display_Parameters.Time_Window = samples;
}

//---- Load -----------------------------------------------------------------------------

// An open study is closed first (with its question); when it stays, the load ends
// before its file dialog, so a chosen file never replaces unsaved maps.
void TMain_Application_Window::Loadstudy1Click() {
    if (!STUDY->Surfaces.empty() && !close_workspace_command()) return;
    const std::optional<std::string> file = ask_open_file("Load workspace", WORKSPACE_FILTER);
    if (!file) return;

    std::optional<Wait_Cursor> wait(std::in_place);
    const int result = STUDY->load_study(*file, UI);
    if (result <= 0) {
        end_failed_load(wait, study_load_failure_text(result, false));
        return;
    }
    progress_add(&UI, "Initialization...");
    post_study_load_processing(workbench());
    end_load(wait, *file);
}

//---- Save -----------------------------------------------------------------------------

// The save dialog proposes the study's file (a name from Windows as the same names under
// the home folder); the name gets ".zentrel" unless it holds it. True only when the file
// was written; a cancelled dialog or a failed write (reported by the writer) gives false
// and keeps the caption.
bool TMain_Application_Window::save_workspace() {
    SaveDialog.Title = "Save workspace";
    SaveDialog.Filter_Index = WORKSPACE_FILTER;
    SaveDialog.File_Name = proposed_study_file_name();
    const std::optional<std::string> chosen = UI.save_file(SaveDialog.request());
    if (!chosen) return false;

    const Saved_Workspace saved = save_workspace_file(workbench(), *chosen);
    SaveDialog.remember(saved.File);
    return saved.Written;
}

//---- Close ----------------------------------------------------------------------------

void TMain_Application_Window::Closeworkspace1Click() { close_workspace_command(); }

// An empty study is closed without a question and without a save: proposing its stale
// file name would let one click overwrite that file with an empty study.
bool TMain_Application_Window::close_workspace_command(const std::string& question) {
    if (!STUDY->Surfaces.empty()) {
        const auto answer = UI.question(question, User_Interaction::Buttons::Yes_No_Cancel);
        if (answer == User_Interaction::Answer::Cancel) return false;
        if (answer == User_Interaction::Answer::Yes && !save_workspace()) return false;
    }
    close_workspace();
    return true;
}

// The annotation parameters and the surface ECG belong to the session, not to the maps:
// they stay.
void TMain_Application_Window::close_workspace() {
    stop_phase_movie();
    STUDY->Current_Surface = -1;
    STUDY->Import_Source_Path.clear();
    STUDY->Study_File_Name.clear();
    std::vector<Surface_Class>().swap(STUDY->Surfaces);
    clear_controls();  // repaints the panes and the 3D panels
    draw_fluoro_image_2D();
    setWindowTitle(QStringLiteral("Zentrel"));
}

void TMain_Application_Window::end_failed_load(std::optional<Wait_Cursor>& wait, const std::string& text) {
    UI.progress_hide();
    wait.reset();
    if (!text.empty()) UI.message(text);
}

void TMain_Application_Window::end_load(std::optional<Wait_Cursor>& wait, const std::string& file) {
    setWindowTitle(QString::fromStdString(file));
    wait.reset();
    progress_add(&UI, "Load complete. Press Close to continue.");
    if (Show_Messages_Flag) UI.message("Loading done");
}
