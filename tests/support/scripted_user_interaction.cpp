/*
 * Plays the user from a queue of expectations written before the code under test runs. The expect_
 * calls append entries; a prompt then goes to take, which looks only at the front entry, so
 * prompts must come in the scripted order with the right kind and text. A match is removed and
 * supplies the answer; otherwise the prompt is refused and, unless prompts are free, the test
 * fails. Prompts and progress calls leave lines in one transcript, which failures print and
 * messages() reads back. The destructor runs verify, so entries left over fail the test too.
 */
#include "support/scripted_user_interaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex.h>

namespace {

const char* answer_name(User_Interaction::Answer a) {
    switch (a) {
        case User_Interaction::Answer::Yes: return "Yes";
        case User_Interaction::Answer::No: return "No";
        case User_Interaction::Answer::Cancel: return "Cancel";
    }
    return "?";
}

const char* result_name(Modal_Result r) {
    switch (r) {
        case Modal_Result::None: return "None";
        case Modal_Result::OK: return "OK";
        case Modal_Result::Cancel: return "Cancel";
    }
    return "?";
}

std::string in_quotes(const std::string& s) { return "\"" + s + "\""; }

// Quotes each item, so that empty strings and spaces stay visible: {"a", ""} gives ["a", ""], and
// an empty vector gives [].
std::string joined(const std::vector<std::string>& v) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + in_quotes(v[i]);
    return out + "]";
}

}  // namespace

//---- Text_Match -----------------------------------------------------------------------

Text_Match Text_Match::regex(std::string pattern) {
    Text_Match m(std::move(pattern));
    m.is_regex_ = true;
    return m;
}

bool Text_Match::matches(const std::string& shown) const {
    if (!is_regex_) return shown == text_;
    // POSIX extended expression, matched against the whole text.
    regex_t re;
    // The brackets hold an alternation together: ^a|b$ would accept "axe", while ^(a|b)$ accepts
    // only "a" or "b".
    const std::string whole = "^(" + text_ + ")$";
    // REG_NOSUB asks for a plain yes or no, which is why regexec gets no match array. A pattern
    // that does not compile fails the test and matches nothing.
    if (regcomp(&re, whole.c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
        ADD_FAILURE() << "Bad regular expression /" << text_ << "/";
        return false;
    }
    const bool found = regexec(&re, shown.c_str(), 0, nullptr, 0) == 0;
    regfree(&re);
    return found;
}

std::string Text_Match::describe() const { return is_regex_ ? "/" + text_ + "/" : in_quotes(text_); }

//---- Script ---------------------------------------------------------------------------

Scripted_User_Interaction::~Scripted_User_Interaction() { verify(); }

// Returns the object itself, so expectations can be chained in the order in which the prompts will
// come.
Scripted_User_Interaction& Scripted_User_Interaction::add(Expectation e) {
    queue_.push_back(std::move(e));
    return *this;
}

Scripted_User_Interaction& Scripted_User_Interaction::expect_message(Text_Match text) {
    return add({Kind::Message, std::move(text)});
}

Scripted_User_Interaction& Scripted_User_Interaction::expect_question(Text_Match text, Answer answer) {
    Expectation e{Kind::Question, std::move(text)};
    e.answer = answer;
    return add(std::move(e));
}

Scripted_User_Interaction& Scripted_User_Interaction::expect_text(Text_Match caption, std::string answer,
                                                                  Modal_Result result) {
    Expectation e{Kind::Ask_Text, std::move(caption)};
    // What texts holds depends on the kind: here the one answer, for a range three values, for
    // files the paths. The prompt methods read it back by position.
    e.texts = {std::move(answer)};
    e.result = result;
    return add(std::move(e));
}

Scripted_User_Interaction& Scripted_User_Interaction::expect_start_stop_step(
    Text_Match caption, std::string start, std::string stop, std::string step, Modal_Result result) {
    Expectation e{Kind::Start_Stop_Step, std::move(caption)};
    // ask_start_stop_step reads these as positions 0, 1 and 2, so the order must stay start, stop,
    // step.
    e.texts = {std::move(start), std::move(stop), std::move(step)};
    e.result = result;
    return add(std::move(e));
}

Scripted_User_Interaction& Scripted_User_Interaction::expect_open_file(Text_Match title,
                                                                       std::optional<std::string> file) {
    Expectation e{Kind::Open_File, std::move(title)};
    // No file means a scripted cancel. texts then stays empty, so open_file has to test cancelled
    // before it calls at(0), which would throw.
    e.cancelled = !file;
    if (file) e.texts = {*file};
    return add(std::move(e));
}

Scripted_User_Interaction& Scripted_User_Interaction::expect_open_files(
    Text_Match title, std::optional<std::vector<std::string>> files) {
    Expectation e{Kind::Open_Files, std::move(title)};
    // An empty vector is not a cancel: open_files then returns a list with no files in it, not
    // nullopt.
    e.cancelled = !files;
    if (files) e.texts = *files;
    return add(std::move(e));
}

Scripted_User_Interaction& Scripted_User_Interaction::expect_save_file(Text_Match title,
                                                                       std::optional<std::string> file) {
    Expectation e{Kind::Save_File, std::move(title)};
    e.cancelled = !file;
    if (file) e.texts = {*file};
    return add(std::move(e));
}

Scripted_User_Interaction& Scripted_User_Interaction::expect_choose_folder(
    Text_Match title, std::optional<std::string> folder) {
    Expectation e{Kind::Choose_Folder, std::move(title)};
    e.cancelled = !folder;
    if (folder) e.texts = {*folder};
    return add(std::move(e));
}

Scripted_User_Interaction& Scripted_User_Interaction::expect_select(Text_Match caption, int index) {
    Expectation e{Kind::Select, std::move(caption)};
    // Checked only when the list is shown, since its length is not known here. A negative index is
    // passed on unchanged, which scripts a refusal.
    e.index = index;
    return add(std::move(e));
}

Scripted_User_Interaction& Scripted_User_Interaction::expect_select_item(Text_Match caption,
                                                                         std::string item) {
    Expectation e{Kind::Select, std::move(caption)};
    // The item's position is looked up when the list is shown, so the script does not depend on
    // the order of the items.
    e.by_item = true;
    e.texts = {std::move(item)};
    return add(std::move(e));
}

Scripted_User_Interaction& Scripted_User_Interaction::expect_select_editing(
    Text_Match caption, std::function<int(std::vector<std::string>&)> edit) {
    Expectation e{Kind::Select, std::move(caption)};
    // The function will get the caller's own list by reference and return the chosen index;
    // select_from_list then ignores index and by_item.
    e.edit = std::move(edit);
    return add(std::move(e));
}

Scripted_User_Interaction& Scripted_User_Interaction::expect_dialog(std::string object_name,
                                                                   Dialog_Action action) {
    // The name is compared as plain text and must equal the dialog's objectName in full.
    Expectation e{Kind::Dialog, Text_Match(std::move(object_name))};
    e.action = std::move(action);
    return add(std::move(e));
}

//---- Reporting ------------------------------------------------------------------------

const char* Scripted_User_Interaction::kind_name(Kind kind) {
    // These are the words the transcript lines start with, so the expected and the shown prompt
    // read alike in a failure.
    switch (kind) {
        case Kind::Message: return "message";
        case Kind::Question: return "question";
        case Kind::Ask_Text: return "ask_text";
        case Kind::Start_Stop_Step: return "ask_start_stop_step";
        case Kind::Open_File: return "open_file";
        case Kind::Open_Files: return "open_files";
        case Kind::Save_File: return "save_file";
        case Kind::Choose_Folder: return "choose_folder";
        case Kind::Select: return "select_from_list";
        case Kind::Dialog: return "dialog";
    }
    return "?";
}

std::string Scripted_User_Interaction::describe(const Expectation& e) const {
    return std::string(kind_name(e.kind)) + " " + e.text.describe();
}

std::string Scripted_User_Interaction::transcript_text() const {
    std::string out;
    for (const std::string& line : transcript_) out += "  " + line + "\n";
    return out.empty() ? "  (nothing shown)\n" : out;
}

std::vector<std::string> Scripted_User_Interaction::messages() const {
    std::vector<std::string> out;
    // Must stay the prefix that message() writes. A message nobody expected is stored as
    // "UNEXPECTED message: ..." and is therefore not returned here.
    const std::string prefix = "message: ";
    for (const std::string& line : transcript_)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

void Scripted_User_Interaction::clear_messages() {
    const std::string prefix = "message: ";
    // Only message lines go; prompts and progress lines stay in the transcript, and the queue is
    // not touched.
    std::erase_if(transcript_, [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; });
}

void Scripted_User_Interaction::verify() {
    if (queue_.empty()) return;
    std::string unused;
    for (const Expectation& e : queue_) unused += "  " + describe(e) + "\n";
    // Emptied before the failure is reported, so that the destructor does not report the same
    // entries again after a test has called verify itself.
    queue_.clear();
    ADD_FAILURE() << "Expectations left unused:\n" << unused << "Transcript:\n" << transcript_text();
}

// On a match nothing is written to the transcript: the caller adds the line, because only it knows
// how to show the scripted answer. shown is the line for the refused case and already names the
// refusal.
std::optional<Scripted_User_Interaction::Expectation> Scripted_User_Interaction::take(
    Kind kind, const std::string& text, const std::string& shown) {
    // Later entries are not searched, and a front entry that does not match stays queued. With
    // message A and then question B scripted, asking B first is unexpected, and both entries
    // remain.
    if (!queue_.empty() && queue_.front().kind == kind && queue_.front().text.matches(text)) {
        Expectation e = std::move(queue_.front());
        queue_.pop_front();
        return e;
    }
    // With free prompts an unmatched one is still refused, but only noted as unscripted, without a
    // failure.
    if (prompts_free_) {
        transcript_.push_back("unscripted " + shown);
        return std::nullopt;
    }
    const std::string next = queue_.empty() ? "nothing" : describe(queue_.front());
    // Added before the failure text is built, so the printed transcript ends with the offending
    // prompt.
    transcript_.push_back("UNEXPECTED " + shown);
    ADD_FAILURE() << "Unexpected " << shown << "\nNext expected: " << next << "\nTranscript:\n"
                  << transcript_text();
    return std::nullopt;
}

std::optional<Scripted_User_Interaction::Dialog_Action> Scripted_User_Interaction::take_dialog(
    const std::string& object_name) {
    // A matched dialog is not recorded here, since its result is known only after the action has
    // run; Scripted_Modal_Runner records it then.
    auto e = take(Kind::Dialog, object_name, "dialog: " + object_name + " -> Cancel");
    if (!e) return std::nullopt;
    return e->action;
}

//---- User_Interaction -----------------------------------------------------------------

void Scripted_User_Interaction::message(const std::string& text) {
    const bool expected = !queue_.empty() && queue_.front().kind == Kind::Message &&
                          queue_.front().text.matches(text);
    // Where messages are free, a matching front entry is still used up, so verify does not report
    // it. A message that does not match passes and leaves the queue alone.
    if (expected || messages_free_ || prompts_free_) {
        if (expected) queue_.pop_front();
        transcript_.push_back("message: " + text);
        return;
    }
    // The front entry is known not to match and prompts are not free, so this call records the
    // message as unexpected and fails the test.
    take(Kind::Message, text, "message: " + text);
}

User_Interaction::Answer Scripted_User_Interaction::question(const std::string& text, Buttons buttons) {
    // The most cautious button the question has: Cancel exists only with Yes_No_Cancel, so a plain
    // Yes/No question is refused with No.
    const Answer refusal = buttons == Buttons::Yes_No_Cancel ? Answer::Cancel : Answer::No;
    auto e = take(Kind::Question, text, "question: " + text + " -> " + answer_name(refusal));
    if (!e) return refusal;
    // A scripting mistake: the dialog has no such button. The test fails, but Cancel is still
    // recorded and returned.
    if (buttons == Buttons::Yes_No && e->answer == Answer::Cancel)
        ADD_FAILURE() << "Cancel scripted for the Yes/No question " << in_quotes(text);
    transcript_.push_back("question: " + text + " -> " + answer_name(e->answer));
    return e->answer;
}

User_Interaction::Text_Answer Scripted_User_Interaction::ask_text(const std::string& caption,
                                                                  const std::string& default_text) {
    auto e = take(Kind::Ask_Text, caption,
                  "ask_text: " + caption + " [" + default_text + "] -> Cancel " + in_quotes(default_text));
    if (!e) {
        // last_text_ follows the text handed back, so after a refusal it is the default and not an
        // earlier answer.
        last_text_ = default_text;
        return {Modal_Result::Cancel, default_text};
    }
    last_text_ = e->texts.at(0);
    transcript_.push_back("ask_text: " + caption + " [" + default_text + "] -> " +
                          result_name(e->result) + " " + in_quotes(last_text_));
    // A scripted Cancel still carries the scripted text, whereas an unscripted one carries the
    // default.
    return {e->result, last_text_};
}

User_Interaction::Range_Answer Scripted_User_Interaction::ask_start_stop_step(
    const std::string& caption, const std::string& start, const std::string& stop,
    const std::string& step) {
    const std::string defaults = joined({start, stop, step});
    auto e = take(Kind::Start_Stop_Step, caption,
                  "ask_start_stop_step: " + caption + " " + defaults + " -> Cancel");
    // A refusal hands the three defaults back unchanged; take has already recorded it.
    if (!e) return {Modal_Result::Cancel, start, stop, step};
    transcript_.push_back("ask_start_stop_step: " + caption + " " + defaults + " -> " +
                          result_name(e->result) + " " + joined(e->texts));
    return {e->result, e->texts.at(0), e->texts.at(1), e->texts.at(2)};
}

std::optional<std::string> Scripted_User_Interaction::open_file(const File_Request& request) {
    auto e = take(Kind::Open_File, request.title, "open_file: " + request.title + " -> cancelled");
    if (!e) return std::nullopt;
    // Both a refusal and a scripted cancel give nullopt, but only the cancel needs a line here,
    // because take wrote the one for the refusal.
    if (e->cancelled) {
        transcript_.push_back("open_file: " + request.title + " -> cancelled");
        return std::nullopt;
    }
    transcript_.push_back("open_file: " + request.title + " -> " + e->texts.at(0));
    return e->texts.at(0);
}

std::optional<std::vector<std::string>> Scripted_User_Interaction::open_files(const File_Request& request) {
    auto e = take(Kind::Open_Files, request.title, "open_files: " + request.title + " -> cancelled");
    if (!e) return std::nullopt;
    if (e->cancelled) {
        transcript_.push_back("open_files: " + request.title + " -> cancelled");
        return std::nullopt;
    }
    transcript_.push_back("open_files: " + request.title + " -> " + joined(e->texts));
    return e->texts;
}

std::optional<std::string> Scripted_User_Interaction::save_file(const File_Request& request) {
    auto e = take(Kind::Save_File, request.title, "save_file: " + request.title + " -> cancelled");
    if (!e) return std::nullopt;
    if (e->cancelled) {
        transcript_.push_back("save_file: " + request.title + " -> cancelled");
        return std::nullopt;
    }
    transcript_.push_back("save_file: " + request.title + " -> " + e->texts.at(0));
    return e->texts.at(0);
}

std::optional<std::string> Scripted_User_Interaction::choose_folder(const std::string& title,
                                                                    const std::string& /*start_folder*/) {
    // The start folder plays no part in the match and is not recorded; the title alone identifies
    // the prompt.
    auto e = take(Kind::Choose_Folder, title, "choose_folder: " + title + " -> cancelled");
    if (!e) return std::nullopt;
    if (e->cancelled) {
        transcript_.push_back("choose_folder: " + title + " -> cancelled");
        return std::nullopt;
    }
    transcript_.push_back("choose_folder: " + title + " -> " + e->texts.at(0));
    return e->texts.at(0);
}

int Scripted_User_Interaction::select_from_list(const std::string& caption, std::vector<std::string>& items,
                                                const std::vector<std::string>& /*extra_buttons*/) {
    // Built before an edit function can change items, so the transcript shows the list as it was
    // offered.
    const std::string shown = "select_from_list: " + caption + " " + joined(items);
    auto e = take(Kind::Select, caption, shown + " -> -1");
    if (!e) return -1;
    int index = e->index;
    if (e->edit) {
        // Works on the caller's list, so its changes stay there after the return. The index is
        // returned as given, without the range check below.
        index = e->edit(items);
        transcript_.push_back(shown + " edited to " + joined(items) + " -> " + std::to_string(index));
        return index;
    }
    if (e->by_item) {
        // Of equal items the first one is chosen; a missing item fails the test and gives -1.
        const auto it = std::find(items.begin(), items.end(), e->texts.at(0));
        index = it == items.end() ? -1 : static_cast<int>(it - items.begin());
        if (index < 0) ADD_FAILURE() << "No item " << in_quotes(e->texts.at(0)) << " in " << shown;
    } else if (index >= static_cast<int>(items.size())) {
        // With 3 items the valid indexes are 0 to 2, so 3 fails the test and becomes -1, the same
        // value a refusal gives.
        ADD_FAILURE() << "Scripted index " << index << " beyond the items of " << shown;
        index = -1;
    }
    transcript_.push_back(shown + " -> " + std::to_string(index));
    return index;
}

void Scripted_User_Interaction::progress_clear() {
    // Only the current lines go; the transcript keeps those added before.
    progress_lines_.clear();
    transcript_.push_back("progress cleared");
}

void Scripted_User_Interaction::progress_add(const std::string& line) {
    progress_lines_.push_back(line);
    transcript_.push_back("progress: " + line);
}

void Scripted_User_Interaction::progress_replace_last(const std::string& line) {
    // back() needs at least one line, so replacing in an empty list adds the line instead.
    if (progress_lines_.empty())
        progress_lines_.push_back(line);
    else
        progress_lines_.back() = line;
    // The transcript keeps the replaced line as well, so it shows the steps while progress_lines_
    // holds only the latest state.
    transcript_.push_back("progress (replace last): " + line);
}

void Scripted_User_Interaction::progress_caption(const std::string& caption) {
    progress_caption_ = caption;
    transcript_.push_back("progress caption: " + caption);
}

void Scripted_User_Interaction::progress_show() {
    progress_visible_ = true;
    transcript_.push_back("progress shown");
}

void Scripted_User_Interaction::progress_hide() {
    progress_visible_ = false;
    transcript_.push_back("progress hidden");
}
