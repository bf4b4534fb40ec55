/*
 * Stands in for a person at the dialogs so that code which asks questions can run unattended in a
 * timing loop: each call returns at once with a fixed reply and none waits. The one piece of state
 * is the remembered text, which changes only through its setter, not through the text prompt.
 */
#pragma once
// The user interaction of the benchmarks: messages go to stderr, every question is
// answered No, every input or choice is cancelled, progress lines are dropped.

#include "numerics/user_interaction.h"

#include <cstdio>
#include <string>
#include <vector>

class Silent_User_Interaction : public User_Interaction {
public:
    // The text is passed as an argument to "%s", so a percent sign in it, as in "5 % done", is
    // printed and not parsed as a format.
    void message(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    Answer question(const std::string&, Buttons) override { return Answer::No; }
    // The proposed text comes back unchanged beside Cancel; last_text_ is not updated.
    Text_Answer ask_text(const std::string&, const std::string& text) override { return {Modal_Result::Cancel, text}; }
    std::string last_text() const override { return last_text_; }
    void set_last_text(std::string text) override { last_text_ = std::move(text); }
    Range_Answer ask_start_stop_step(const std::string&, const std::string& start, const std::string& stop,
                                     const std::string& step) override {
        return {Modal_Result::Cancel, start, stop, step};
    }
    // An empty optional marks the cancel, distinct from an empty path or list.
    std::optional<std::string> open_file(const File_Request&) override { return std::nullopt; }
    std::optional<std::vector<std::string>> open_files(const File_Request&) override { return std::nullopt; }
    std::optional<std::string> save_file(const File_Request&) override { return std::nullopt; }
    std::optional<std::string> choose_folder(const std::string&, const std::string&) override { return std::nullopt; }
    int select_from_list(const std::string&, std::vector<std::string>&, const std::vector<std::string>&) override {
        // No valid index is negative, and the caller's list is left unmodified.
        return -1;
    }
    void progress_clear() override {}
    void progress_add(const std::string&) override {}
    void progress_replace_last(const std::string&) override {}
    void progress_caption(const std::string&) override {}
    void progress_show() override {}
    void progress_hide() override {}
    void pump() override {}

private:
    std::string last_text_;
};
