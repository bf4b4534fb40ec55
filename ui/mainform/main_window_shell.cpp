// The shell's own commands: Exit and the closing question, Help, About, the log
// window, the application settings, and the two small files of the program folder
// (label names and version).

#include <filesystem>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>
#include <system_error>

#include "numerics/file_utils.h"
#include "numerics/user_interaction.h"
#include "ui/forms/app_settings_form.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/help_form.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/progress_form.h"
#include "ui/forms/stringgrid_form.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

namespace {

constexpr const char* CLOSING_QUESTION = "Application is closing. Save current study?";
constexpr const char* LABELS_HEADER = "Labels_Names_File_v_1";
// A label name keeps at most this many bytes; the rest of a longer line is dropped (and
// the file is then not rewritten).
constexpr std::size_t MAX_LABEL_BYTES = 1999;

}  // namespace

//---- Closing ------------------------------------------------------------------------

// Cancel keeps the program running; No ends it; Yes ends it only when the study was
// saved (a cancelled or failed save keeps it running, so nothing is lost).
void TMain_Application_Window::Exit1Click() {
    const auto answer = UI.question(CLOSING_QUESTION, User_Interaction::Buttons::Yes_No_Cancel);
    if (answer == User_Interaction::Answer::Cancel) return;
    if (answer == User_Interaction::Answer::Yes && !save_workspace()) return;
    if (Windows) Windows->Forms().StringGrid_Form().hide();
    Application_Closing = true;
    if (Quit_Hook) Quit_Hook();
}

bool TMain_Application_Window::FormCloseQuery() {
    const auto answer = UI.question(CLOSING_QUESTION, User_Interaction::Buttons::Yes_No_Cancel);
    if (answer == User_Interaction::Answer::Cancel) return false;
    if (answer == User_Interaction::Answer::Yes) return save_workspace();
    return true;
}

void TMain_Application_Window::Saveworkspace1Click() { save_workspace(); }

//---- Help menu and settings -----------------------------------------------------------

void TMain_Application_Window::About1Click() { UI.message("Zentrel app version " + App_Version); }

void TMain_Application_Window::Help2Click() {
    if (Windows) Modal.run(Windows->Forms().Help_Form());
}

void TMain_Application_Window::Showlogwindow1Click() {
    if (Windows) Modal.run(Windows->Forms().Progress_Form());
}

// The maximum number of geometry nodes: OK stores a positive whole number, Cancel keeps
// the old value.
void TMain_Application_Window::Applicationsettings1Click() {
    if (!Windows) return;
    TApp_Settings_Form& settings = Windows->Forms().App_Settings_Form();
    settings.fill_from_settings();
    settings.apply_result(Modal.run(settings), UI);
}

//---- Program-folder files -------------------------------------------------------------

void TMain_Application_Window::read_app_version() {
    App_Version.clear();
    std::ifstream in(Paths.Program_Folder / "version.txt", std::ios::binary);
    if (!in) {
        UI.message("\n Error reading versioning file.");
        return;
    }
    std::string word;
    if (in >> word) App_Version = word;
}

// The per-user copy is the one the label commands write; the program folder's copy is
// the default shipped with the program (and may be read-only).
void TMain_Application_Window::read_labels_list(const std::string& file_name) {
    const std::filesystem::path user_copy = Paths.User_Folder / file_name;
    const std::filesystem::path path = nothing_at(user_copy) ? Paths.Program_Folder / file_name : user_copy;
    Labels_File_Unread = {file_name, path, "", {}};
    const auto not_read_whole = [&](const std::string& reason) {
        Labels_File_Unread.Reason = reason;
        Labels_File_Unread.Names = Labels_Names;
    };
    std::error_code error;
    std::ifstream in;
    // A folder or a pipe at the path is not opened (a pipe would block).
    if (std::filesystem::is_regular_file(path, error)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        UI.message("\n Error : can't open labels list file.");
        // Missing copies are created by the next write; one that is there is kept.
        if (!nothing_at(path)) not_read_whole("it could not be opened");
        return;
    }
    std::string header;
    if (!(in >> header) || header != LABELS_HEADER) {
        UI.message("Labels file corrupted. Contact support.");
        not_read_whole(std::string("its heading is not ") + LABELS_HEADER);
        return;
    }
    Text_Line_Reader lines(in);
    std::string line;
    lines.read_bounded_line(line, MAX_LABEL_BYTES);  // the rest of the header line
    Labels_Names.clear();
    std::int64_t first_cut = 0;  // the first name line longer than a name may be
    while (lines.read_bounded_line(line, MAX_LABEL_BYTES + 1)) {
        if (line.size() > MAX_LABEL_BYTES) {
            line.resize(MAX_LABEL_BYTES);
            if (first_cut == 0) first_cut = lines.line_number();
        }
        if (!line.empty()) Labels_Names.push_back(line);
    }
    // The names read are offered; a rewrite would lose what was not read.
    if (in.bad()) not_read_whole("reading it failed part-way");
    else if (first_cut > 0)
        not_read_whole("line " + std::to_string(first_cut) + " is longer than " + std::to_string(MAX_LABEL_BYTES) +
                       " characters");
}

void TMain_Application_Window::save_labels_list(const std::string& file_name) {
    const Unread_Labels_File& unread = Labels_File_Unread;
    if (!unread.Reason.empty() && unread.File_Name == file_name) {
        if (Labels_Names != unread.Names)
            UI.message("Labels list file " + unread.Path.string() + " could not be read (" + unread.Reason +
                       "), so it is left as it was and the changed label names are not saved.");
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(Paths.User_Folder, error);
    const std::string failure = write_file_atomically(Paths.User_Folder / file_name, [this](std::ostream& out) {
        out << LABELS_HEADER << '\n';
        for (const std::string& name : Labels_Names) out << name << '\n';
        return static_cast<bool>(out);
    });
    if (!failure.empty()) UI.message("\n Error : can't save updated labels list file.");
}
