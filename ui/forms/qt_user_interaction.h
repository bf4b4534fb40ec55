#pragma once
// The program's User_Interaction: Qt message boxes, input and file dialogs, the
// progress lines and the guarded pump. This is the only place of the program that
// opens a QMessageBox, QFileDialog or QInputDialog.

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "numerics/user_interaction.h"
#include "ui/forms/command_guard.h"
#include "ui/forms/modal_runner.h"

class Common_Forms;

class Qt_User_Interaction : public User_Interaction {
public:
    // Needs a running QApplication. Dialogs are centred over parent (may be set later).
    explicit Qt_User_Interaction(QWidget* parent = nullptr);

    void set_parent_window(QWidget* parent) { parent_ = parent; }
    // From here on the one-value, range and selection questions and the progress
    // lines go to the common windows, shown through runner (null: a real modal show).
    // The progress window stays usable while a command runs; lines written before
    // are moved into it. The forms must outlive this object or be detached (null).
    void use_forms(Common_Forms* forms, Modal_Runner* runner = nullptr);
    Command_Guard& guard() { return guard_; }

    void message(const std::string& text) override;
    Answer question(const std::string& text, Buttons buttons) override;

    Text_Answer ask_text(const std::string& caption, const std::string& default_text) override;
    std::string last_text() const override;
    void set_last_text(std::string text) override;
    Range_Answer ask_start_stop_step(const std::string& caption, const std::string& start,
                                     const std::string& stop, const std::string& step) override;

    std::optional<std::string> open_file(const File_Request& request) override;
    std::optional<std::vector<std::string>> open_files(const File_Request& request) override;
    std::optional<std::string> save_file(const File_Request& request) override;
    std::optional<std::string> choose_folder(const std::string& title,
                                             const std::string& start_folder) override;

    int select_from_list(const std::string& caption, std::vector<std::string>& items,
                         const std::vector<std::string>& extra_buttons = {}) override;

    // Without the common windows the progress lines are only kept here.
    void progress_clear() override;
    void progress_add(const std::string& line) override;
    void progress_replace_last(const std::string& line) override;
    void progress_caption(const std::string& caption) override;
    void progress_show() override;
    void progress_hide() override;
    const std::vector<std::string>& progress_lines() const { return progress_lines_; }
    const std::string& progress_caption_text() const { return progress_caption_; }
    bool progress_visible() const { return progress_visible_; }

    void pump() override { guard_.pump(); }
    bool begin_command(const std::string& name) override;
    void end_command() override { guard_.end_command(); }

private:
    Modal_Runner& runner() { return runner_ ? *runner_ : qt_runner_; }

    QPointer<QWidget> parent_;
    Common_Forms* forms_ = nullptr;
    Modal_Runner* runner_ = nullptr;
    Qt_Modal_Runner qt_runner_;
    Command_Guard guard_;
    std::string last_text_;
    std::vector<std::string> progress_lines_;
    std::string progress_caption_;
    bool progress_visible_ = false;
};
