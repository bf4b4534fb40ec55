#pragma once
// The one way the computing core talks to the person at the screen: messages,
// questions, small input dialogs, file choices, the progress/log lines and the
// message pump. The GUI implements it with Qt; tests implement it with scripted
// answers, so every command can run without a display.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Result of a modal dialog: OK is 1, Cancel is 2, as the dialogs of the program report it.
enum class Modal_Result { None = 0, OK = 1, Cancel = 2 };

class User_Interaction {
public:
    enum class Buttons { Yes_No, Yes_No_Cancel };
    enum class Answer { Yes, No, Cancel };

    struct Text_Answer {
        Modal_Result result = Modal_Result::None;
        std::string text;  // the edit's text, also after Cancel
    };
    struct Range_Answer {
        Modal_Result result = Modal_Result::None;
        std::string start, stop, step;
    };
    struct File_Request {
        std::string title;
        std::string filters;       // "Text files (*.txt);;All files (*)"
        int filter_index = 0;      // 1-based entry of the filters; 0 (or out of range) the first
        std::string start_folder;  // empty: the last folder used
        std::string preset_name;   // proposed file name (save) or selection (open)
    };

    virtual ~User_Interaction() = default;

    // Shows a message and waits until it is acknowledged.
    virtual void message(const std::string& text) = 0;
    // Asks a question; Yes_No never answers Cancel.
    virtual Answer question(const std::string& text, Buttons buttons) = 0;

    // The one-value input dialog: caption and default text in, result and edited text out.
    virtual Text_Answer ask_text(const std::string& caption, const std::string& default_text) = 0;
    // The text the one-value dialog holds now (its last value), without showing it.
    virtual std::string last_text() const = 0;
    // Puts text into the one-value dialog as its last value, without showing it: a batch
    // hands a value to a command that reads last_text() while messages are off.
    virtual void set_last_text(std::string text) = 0;
    // The start/stop/step dialog.
    virtual Range_Answer ask_start_stop_step(const std::string& caption, const std::string& start,
                                             const std::string& stop, const std::string& step) = 0;

    // File and folder choices; nothing when the person cancels.
    virtual std::optional<std::string> open_file(const File_Request& request) = 0;
    virtual std::optional<std::vector<std::string>> open_files(const File_Request& request) = 0;
    virtual std::optional<std::string> save_file(const File_Request& request) = 0;
    virtual std::optional<std::string> choose_folder(const std::string& title,
                                                     const std::string& start_folder) = 0;

    // The selection list: items shown (the window may edit them), index chosen or -1.
    virtual int select_from_list(const std::string& caption, std::vector<std::string>& items,
                                 const std::vector<std::string>& extra_buttons = {}) = 0;

    // The progress/log window.
    virtual void progress_clear() = 0;
    virtual void progress_add(const std::string& line) = 0;
    virtual void progress_replace_last(const std::string& line) = 0;
    virtual void progress_caption(const std::string& caption) = 0;
    virtual void progress_show() = 0;
    virtual void progress_hide() = 0;

    // Lets the window repaint during a long operation. While a command runs, the pump
    // delivers no user input outside the windows the command may use.
    virtual void pump() = 0;

    // Called by run_command around every command. begin_command returns false when the
    // command must not start because another one is running and is waiting in pump();
    // end_command is called exactly once for every begin_command that returned true.
    virtual bool begin_command(const std::string& /*name*/) { return true; }
    virtual void end_command() {}

    // The commands running now through run_command on this interface, nested ones
    // included: 0 when none runs. A timer's work (a movie frame) is skipped while one does.
    int commands_running() const { return commands_running_; }

private:
    friend bool run_command(User_Interaction& ui, const std::string& name, const std::function<void()>& fn);
    int commands_running_ = 0;
};

// One progress line added (progress_add) or put in place of the last one
// (progress_replace), then the window shown and repainted; nothing without an interface.
inline void progress_add(User_Interaction* ui, const std::string& line) {
    if (!ui) return;
    ui->progress_add(line);
    ui->progress_show();
    ui->pump();
}
inline void progress_replace(User_Interaction* ui, const std::string& line) {
    if (!ui) return;
    ui->progress_replace_last(line);
    ui->progress_show();
    ui->pump();
}

// A list of ids or names for one line: at most `shown` items, joined by ", ", then the
// number left out ("1, 2, 3 and 4997 more" with shown 3), so that a line stays readable.
inline constexpr std::size_t LISTED_ITEMS = 20;
inline std::string short_list(const std::vector<std::string>& items, std::size_t shown = LISTED_ITEMS) {
    std::string text;
    for (std::size_t k = 0; k < items.size() && k < shown; ++k) text += (k ? ", " : "") + items[k];
    if (items.size() > shown) text += " and " + std::to_string(items.size() - shown) + " more";
    return text;
}
// The count and the short list: "5000 (1, 2, 3 and 4997 more)".
inline std::string counted_list(const std::vector<std::string>& items, std::size_t shown = LISTED_ITEMS) {
    return std::to_string(items.size()) + " (" + short_list(items, shown) + ")";
}

// A loop over many items shows its counter only at every PROGRESS_EVERY-th item (those
// with i mod PROGRESS_EVERY == 1): repainting at every item would dominate the run.
inline constexpr int PROGRESS_EVERY = 50;

// The counter text "<prefix><i>/<n>".
inline std::string progress_count(std::string_view prefix, long long i, long long n) {
    return std::string(prefix) + std::to_string(i) + "/" + std::to_string(n);
}

// The counter "<prefix><i>/<n>" put in place of the last progress line: at every item
// when every <= 1, else at the items with i mod every == 1.
inline void progress_counter(User_Interaction* ui, std::string_view prefix, long long i, long long n,
                             int every = 1) {
    if (every <= 1 || i % every == 1) progress_replace(ui, progress_count(prefix, i, n));
}

