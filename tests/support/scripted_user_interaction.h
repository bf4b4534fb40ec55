#pragma once
// User_Interaction for tests: every prompt is answered from a script of expectations,
// and everything shown is kept in a transcript.
//
//   Scripted_User_Interaction ui;
//   ui.expect_question("Center map?", Answer::Yes)
//     .expect_open_file("Load workspace", "/tmp/a.zentrel")
//     .expect_message(Regex("Loading .*"));
//   run_the_command(ui);
//   EXPECT_EQ(ui.messages(), ...);
//
// Expectations are used in the order given. A prompt that does not match the next
// expectation (kind and text) fails the test with the transcript and is answered
// Cancel / No / nothing / -1. Expectations still unused when the object is destroyed
// (or at verify()) fail the test too. Dialogs shown through Scripted_Modal_Runner
// (tests/support/qt) take their expectations from the same queue.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "numerics/user_interaction.h"

class QDialog;

// A text expected on screen: exact, or a POSIX extended regular expression matched
// against the whole text (Regex("Import .*")).
class Text_Match {
public:
    Text_Match(const char* exact) : text_(exact) {}
    Text_Match(std::string exact) : text_(std::move(exact)) {}
    static Text_Match regex(std::string pattern);

    bool matches(const std::string& shown) const;
    std::string describe() const;  // "text" or /pattern/

private:
    std::string text_;
    bool is_regex_ = false;
};
inline Text_Match Regex(std::string pattern) { return Text_Match::regex(std::move(pattern)); }

class Scripted_User_Interaction : public User_Interaction {
public:
    // Sets the dialog's controls (or clicks its buttons) and returns how it closed.
    using Dialog_Action = std::function<Modal_Result(QDialog&)>;

    Scripted_User_Interaction() = default;
    ~Scripted_User_Interaction() override;
    Scripted_User_Interaction(const Scripted_User_Interaction&) = delete;
    Scripted_User_Interaction& operator=(const Scripted_User_Interaction&) = delete;

    //---- The script. Each call appends one expectation and returns *this. ----------
    Scripted_User_Interaction& expect_message(Text_Match text);
    Scripted_User_Interaction& expect_question(Text_Match text, Answer answer);
    // ask_text: the edit's text when the dialog closes, and how it closed.
    Scripted_User_Interaction& expect_text(Text_Match caption, std::string answer,
                                           Modal_Result result = Modal_Result::OK);
    Scripted_User_Interaction& expect_start_stop_step(Text_Match caption, std::string start,
                                                      std::string stop, std::string step,
                                                      Modal_Result result = Modal_Result::OK);
    // File choices: std::nullopt answers Cancel.
    Scripted_User_Interaction& expect_open_file(Text_Match title, std::optional<std::string> file);
    Scripted_User_Interaction& expect_open_files(Text_Match title,
                                                 std::optional<std::vector<std::string>> files);
    Scripted_User_Interaction& expect_save_file(Text_Match title, std::optional<std::string> file);
    Scripted_User_Interaction& expect_choose_folder(Text_Match title, std::optional<std::string> folder);
    // select_from_list: by index (-1 for Cancel) or by the text of the item to choose.
    Scripted_User_Interaction& expect_select(Text_Match caption, int index);
    Scripted_User_Interaction& expect_select_item(Text_Match caption, std::string item);
    // select_from_list whose window edits the items (as its extra buttons do) and returns
    // the index `edit` gives.
    Scripted_User_Interaction& expect_select_editing(Text_Match caption,
                                                     std::function<int(std::vector<std::string>&)> edit);
    // A dialog shown through Scripted_Modal_Runner, found by its objectName.
    Scripted_User_Interaction& expect_dialog(std::string object_name, Dialog_Action action);

    // Messages that match no expectation are then only recorded (default: they fail).
    void allow_unexpected_messages(bool allow = true) { messages_free_ = allow; }
    // Everything that matches no expectation is then only recorded ("unscripted ...") and
    // answered as if refused: Cancel (No for a Yes/No question), no file, -1, a dialog
    // closed with Cancel. For smoke runs over every command.
    void allow_unexpected_prompts(bool allow = true) { prompts_free_ = allow; }

    //---- What happened. --------------------------------------------------------------
    // One line per thing shown, in order, e.g. "message: Loading done",
    // "question: Center map? -> Yes", "progress: Loading surface 1/3".
    const std::vector<std::string>& transcript() const { return transcript_; }
    std::string transcript_text() const;
    std::vector<std::string> messages() const;  // the texts of all messages, in order
    void clear_messages();                      // forgets them (other transcript lines stay)
    const std::vector<std::string>& progress_lines() const { return progress_lines_; }
    const std::string& progress_caption_text() const { return progress_caption_; }
    bool progress_visible() const { return progress_visible_; }
    int pump_count() const { return pumps_; }
    std::size_t pending() const { return queue_.size(); }

    // Fails the test for every expectation not used yet, then forgets them.
    void verify();

    //---- For Scripted_Modal_Runner. ----------------------------------------------------
    // The action for a dialog about to be shown; nothing (and a test failure) when the
    // next expectation is not that dialog.
    std::optional<Dialog_Action> take_dialog(const std::string& object_name);
    void record(std::string line) { transcript_.push_back(std::move(line)); }

    //---- User_Interaction. ------------------------------------------------------------
    void message(const std::string& text) override;
    Answer question(const std::string& text, Buttons buttons) override;
    Text_Answer ask_text(const std::string& caption, const std::string& default_text) override;
    std::string last_text() const override { return last_text_; }
    void set_last_text(std::string text) override { last_text_ = std::move(text); }
    Range_Answer ask_start_stop_step(const std::string& caption, const std::string& start,
                                     const std::string& stop, const std::string& step) override;
    std::optional<std::string> open_file(const File_Request& request) override;
    std::optional<std::vector<std::string>> open_files(const File_Request& request) override;
    std::optional<std::string> save_file(const File_Request& request) override;
    std::optional<std::string> choose_folder(const std::string& title,
                                             const std::string& start_folder) override;
    int select_from_list(const std::string& caption, std::vector<std::string>& items,
                         const std::vector<std::string>& extra_buttons = {}) override;
    void progress_clear() override;
    void progress_add(const std::string& line) override;
    void progress_replace_last(const std::string& line) override;
    void progress_caption(const std::string& caption) override;
    void progress_show() override;
    void progress_hide() override;
    void pump() override { ++pumps_; }

private:
    enum class Kind {
        Message, Question, Ask_Text, Start_Stop_Step, Open_File, Open_Files, Save_File,
        Choose_Folder, Select, Dialog
    };
    struct Expectation {
        Expectation(Kind k, Text_Match t) : kind(k), text(std::move(t)) {}
        Kind kind;
        Text_Match text;  // message, question, caption, title or dialog objectName
        Answer answer = Answer::No;
        Modal_Result result = Modal_Result::OK;
        std::vector<std::string> texts;  // text answers, file names, the item to select
        bool cancelled = false;          // file choice answered Cancel
        int index = -1;
        bool by_item = false;
        Dialog_Action action;
        std::function<int(std::vector<std::string>&)> edit;
    };

    static const char* kind_name(Kind kind);
    std::string describe(const Expectation& e) const;
    // The next expectation when it is of this kind and matches text; otherwise records
    // the unexpected prompt, fails the test and gives nothing.
    std::optional<Expectation> take(Kind kind, const std::string& text, const std::string& shown);
    Scripted_User_Interaction& add(Expectation e);

    std::deque<Expectation> queue_;
    std::vector<std::string> transcript_;
    std::vector<std::string> progress_lines_;
    std::string progress_caption_;
    std::string last_text_;
    bool progress_visible_ = false;
    bool messages_free_ = false;
    bool prompts_free_ = false;
    int pumps_ = 0;
};
