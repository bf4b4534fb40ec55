// The window's side of the folder batches and the one picture of the 3D view they share.
// A batch never stops at a box: its cases run with messages off, every message and
// failure goes to the progress log, and it ends with the counts of succeeded, skipped
// and failed cases.

#include <algorithm>

#include "ui/forms/jpeg_picture.h"
#include "ui/mainform/main_window.h"

namespace fs = std::filesystem;

std::optional<Case_Batch_Summary> TMain_Application_Window::run_workspace_folder_batch(
    const std::string& caption, const Case_Step& step, const std::function<std::string()>& finish,
    const std::function<bool(const std::string& folder)>& ready) {
    const std::optional<std::string> folder = UI.choose_folder(caption, Data_IO.Data_Folder_Path);
    if (!folder) return std::nullopt;
    Data_IO.Data_Folder_Path = *folder;
    if (ready && !ready(*folder)) return std::nullopt;
    if (!STUDY->Surfaces.empty() && !close_workspace_command()) return std::nullopt;
    // One snapshot of the folder: the files the batch itself writes are not walked.
    Data_FileListBox = Folder_Listing(*folder);
    std::vector<fs::path> cases;
    cases.reserve(Data_FileListBox.names().size());
    for (const std::string& name : Data_FileListBox.names()) cases.push_back(Data_FileListBox.path_of(name));
    return run_batch_cases(cases, step, finish);
}

Case_Batch_Summary TMain_Application_Window::run_batch_cases(const std::vector<fs::path>& cases, const Case_Step& step,
                                                             const std::function<std::string()>& finish) {
    Case_Batch_Summary summary;
    std::string closing = "Done";
    {
        Quiet_Messages quiet(Show_Messages_Flag);
        Case_Batch_Options options;
        options.Show_Caption = [this](const std::string& text) { setWindowTitle(QString::fromStdString(text)); };
        summary = run_case_batch(cases, step, UI, options);
        if (finish) closing = finish();
    }
    end_batch(summary, closing);
    return summary;
}

void TMain_Application_Window::end_batch(const Case_Batch_Summary& summary, const std::string& closing) {
    update_controls_state();
    // The caption showed the case being processed; it now names what is open.
    const bool case_open = !STUDY->Surfaces.empty() && !Batch_Open_Case.empty();
    setWindowTitle(case_open ? QString::fromStdString(Batch_Open_Case) : QStringLiteral("Zentrel"));
    Batch_Open_Case.clear();
    const std::string counts = case_batch_summary_text(summary);
    for (std::size_t start = 0; start <= counts.size();) {
        const std::size_t end = std::min(counts.find('\n', start), counts.size());
        UI.progress_add(counts.substr(start, end - start));
        start = end + 1;
    }
    UI.progress_hide();
    UI.message(closing + "\n" + counts);
}

// The window's post-load step, not only the study's: the views, tables and the 3D
// panel's colours follow the new maps before the next repaint.
std::string TMain_Application_Window::load_batch_case(const fs::path& path, User_Interaction& case_ui) {
    std::string text = case_load_result_text(STUDY->load_study(path.string(), case_ui));
    if (text.empty()) {
        Batch_Open_Case = path.string();
        post_study_load_processing();
    }
    return text;
}

QImage TMain_Application_Window::current_view_picture() {
    return Grab_View_Picture ? Grab_View_Picture() : QImage();
}

std::string TMain_Application_Window::write_current_view_jpeg(const fs::path& path) {
    const QImage picture = current_view_picture();
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return "no 3D view to draw";
    return write_jpeg_picture(path, picture);
}
