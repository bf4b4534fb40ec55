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

class Qt_User_Interaction : public User_Interaction {
public:
    // Needs a running QApplication. Dialogs are centred over parent (may be set later).
    explicit Qt_User_Interaction(QWidget* parent = nullptr);

    void set_parent_window(QWidget* parent) { parent_ = parent; }
    Command_Guard& guard() { return guard_; }

    void message(const std::string& text) override;
    Answer question(const std::string& text, Buttons buttons) override;

    Text_Answer ask_text(const std::string& caption, const std::string& default_text) override;
    std::string last_text() const override { return last_text_; }
    Range_Answer ask_start_stop_step(const std::string& caption, const std::string& start,
                                     const std::string& stop, const std::string& step) override;

    std::optional<std::string> open_file(const File_Request& request) override;
    std::optional<std::vector<std::string>> open_files(const File_Request& request) override;
    std::optional<std::string> save_file(const File_Request& request) override;
    std::optional<std::string> choose_folder(const std::string& title,
                                             const std::string& start_folder) override;

    int select_from_list(const std::string& caption, std::vector<std::string>& items,
                         const std::vector<std::string>& extra_buttons = {}) override;

    // The progress lines are kept here until the progress window shows them.
    void progress_clear() override { progress_lines_.clear(); }
    void progress_add(const std::string& line) override { progress_lines_.push_back(line); }
    void progress_replace_last(const std::string& line) override;
    void progress_caption(const std::string& caption) override { progress_caption_ = caption; }
    void progress_show() override { progress_visible_ = true; }
    void progress_hide() override { progress_visible_ = false; }
    const std::vector<std::string>& progress_lines() const { return progress_lines_; }
    const std::string& progress_caption_text() const { return progress_caption_; }
    bool progress_visible() const { return progress_visible_; }

    void pump() override { guard_.pump(); }
    bool begin_command(const std::string& name) override;
    void end_command() override { guard_.end_command(); }

private:
    QPointer<QWidget> parent_;
    Command_Guard guard_;
    std::string last_text_;
    std::vector<std::string> progress_lines_;
    std::string progress_caption_;
    bool progress_visible_ = false;
};
