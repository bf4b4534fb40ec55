/*
 * Runs one step over a list of cases and tallies how each ended, without stopping for a dialog or
 * an exception. For each case a fresh interface is wrapped round the caller's, turning messages
 * and dialogs into progress lines, and the step's returned text decides the tally: empty is
 * success, the skip text is a skip, anything else is a failure. The other functions supply texts
 * for this scheme: loading a study in the form a step returns, the closing summary and the time of
 * day.
 */
#include "io/case_batch.h"

#include <ctime>
#include <exception>

namespace fs = std::filesystem;

namespace {

// The interface a step talks to: progress, caption, pump and the one-value dialog's text
// go to the batch's interface; every message becomes the progress line
// "<file name>: <text>"; every question is answered No and every dialog cancelled, each
// logged the same way.
class Case_User_Interaction : public User_Interaction {
public:
    // Holds a reference to the outer interface, which must outlive this object. The prefix is the
    // bare file name, whereas the lines run_case_batch writes itself carry the whole path.
    Case_User_Interaction(User_Interaction& outer, const fs::path& path)
        : outer_(outer), prefix_(path.filename().string() + ": ") {}

    void message(const std::string& text) override { log(text); }
    Answer question(const std::string& text, Buttons) override {
        log(text + " (answered No)");
        return Answer::No;
    }
    Text_Answer ask_text(const std::string& caption, const std::string& default_text) override {
        log(caption + " (cancelled)");
        // The default text goes back with the Cancel result, so a step must test the result and
        // not whether the text is empty.
        return {Modal_Result::Cancel, default_text};
    }
    // The remembered text lives in the outer interface, so what one case sets is still there for
    // the next.
    std::string last_text() const override { return outer_.last_text(); }
    void set_last_text(std::string text) override { outer_.set_last_text(std::move(text)); }
    Range_Answer ask_start_stop_step(const std::string& caption, const std::string& start, const std::string& stop,
                                     const std::string& step) override {
        log(caption + " (cancelled)");
        return {Modal_Result::Cancel, start, stop, step};
    }
    std::optional<std::string> open_file(const File_Request& request) override { return cancelled(request.title); }
    std::optional<std::vector<std::string>> open_files(const File_Request& request) override {
        log(request.title + " (cancelled)");
        return std::nullopt;
    }
    std::optional<std::string> save_file(const File_Request& request) override { return cancelled(request.title); }
    std::optional<std::string> choose_folder(const std::string& title, const std::string&) override {
        return cancelled(title);
    }
    int select_from_list(const std::string& caption, std::vector<std::string>&, const std::vector<std::string>&) override {
        log(caption + " (cancelled)");
        return -1;
    }
    void progress_clear() override { outer_.progress_clear(); }
    // Passed on as it stands, without the file name that log puts before messages and dialog
    // captions.
    void progress_add(const std::string& line) override { outer_.progress_add(line); }
    void progress_replace_last(const std::string& line) override { outer_.progress_replace_last(line); }
    void progress_caption(const std::string& caption) override { outer_.progress_caption(caption); }
    void progress_show() override { outer_.progress_show(); }
    void progress_hide() override { outer_.progress_hide(); }
    void pump() override { outer_.pump(); }

private:
    // The leading :: is needed: inside the class the one-argument member progress_add hides the
    // free function that takes the interface.
    void log(const std::string& text) { ::progress_add(&outer_, prefix_ + text); }
    std::optional<std::string> cancelled(const std::string& title) {
        log(title + " (cancelled)");
        return std::nullopt;
    }

    User_Interaction& outer_;
    std::string prefix_;
};

// The step's result; an exception's what() as the failure.
std::string run_step(const Case_Step& step, const fs::path& path, std::size_t index, User_Interaction& case_ui) {
    try {
        return step(path, index, case_ui);
    } catch (const std::exception& e) {
        // An exception with an empty what() must not return "", because run_case_batch would count
        // the case as succeeded.
        const char* what = e.what();
        return what && *what ? std::string(what) : std::string("unknown error");
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

Case_Batch_Summary run_case_batch(const std::vector<fs::path>& cases, const Case_Step& step, User_Interaction& ui,
                                  const Case_Batch_Options& options) {
    Case_Batch_Summary summary;
    const std::size_t n = cases.size();
    for (std::size_t i = 0; i < n; ++i) {
        const fs::path& path = cases[i];
        // The index starts at 0, so the default caption for the first of three cases is
        // "Processing 0\3".
        const std::string caption = options.Caption ? options.Caption(i, n, path)
                                                    : "Processing " + std::to_string(i) + "\\" + std::to_string(n);
        if (options.Show_Caption)
            options.Show_Caption(caption);
        else
            ui.progress_caption(caption);
        ui.pump();

        Case_User_Interaction case_ui(ui, path);
        std::string failure = run_step(step, path, i, case_ui);
        if (failure.empty()) {
            ++summary.Succeeded;
        } else if (failure == CASE_SKIPPED) {
            ++summary.Skipped;
            progress_add(&ui, path.string() + ": " + CASE_SKIPPED);
        } else {
            ++summary.Failed;
            progress_add(&ui, path.string() + ": " + failure);
            // The text is moved only here, after the progress line has used it.
            summary.Failed_Cases.emplace_back(path, std::move(failure));
        }
    }
    return summary;
}

// Each failed case begins with its own line break, so the text never ends in one. With no failures
// it is a single line such as "3 cases succeeded, 1 skipped, 0 failed".
std::string case_batch_summary_text(const Case_Batch_Summary& summary) {
    std::string text = std::to_string(summary.Succeeded) + " cases succeeded, " + std::to_string(summary.Skipped) +
                       " skipped, " + std::to_string(summary.Failed) + " failed";
    // Appended piece by piece: GCC 12 warns (-Wrestrict) about "literal" + std::string&&.
    for (const auto& [path, failure] : summary.Failed_Cases) {
        text += '\n';
        text += path.string();
        text += ": ";
        text += failure;
    }
    return text;
}

std::string clock_text(std::chrono::system_clock::time_point time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // localtime_r fills the caller's own struct instead of a shared static one. A time it cannot
    // convert gives midnight's text, which cannot be told from a real midnight.
    if (!localtime_r(&t, &local)) return "00:00:00";
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

std::string case_load_result_text(WORKSPACE_LOAD_RESULT result) {
    switch (result) {
        case WORKSPACE_LOADED: return "";
        case WORKSPACE_NOT_A_WORKSPACE: return CASE_SKIPPED;
        case WORKSPACE_CANNOT_OPEN: return "Unable to open study file.";
        case WORKSPACE_DAMAGED: return "Corrupted or not valid study file.";
        case WORKSPACE_UNSUPPORTED_VERSION: return "Unsupported version of the workspace file.";
        // A result without a text of its own is still a failure, and its number is kept in the
        // message.
        default: return "Unable to load study file (" + std::to_string(result) + ").";
    }
}

std::string load_case_study(STUDY_Class& study, const fs::path& path, User_Interaction& case_ui) {
    std::string text = case_load_result_text(study.load_study(path.string(), case_ui));
    // Post-load processing runs only on a loaded study. An exception from it is not caught here;
    // within a batch step, run_step turns it into the case's failure.
    if (text.empty()) study.post_study_load_processing(&case_ui);
    return text;
}
