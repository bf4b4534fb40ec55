/*
 * Lets code that talks to the user run unattended, because each call returns at once. Messages
 * collect in a list, and calls that ask for a decision or a file raise a counter and return a
 * refusal. A test runs its code with this object and afterwards compares the messages and checks
 * that the counter is still 0. Neither is reset here, so a fresh object per test keeps the counts
 * apart.
 */
#pragma once
// A User_Interaction for core tests that expect messages only: records every message,
// answers every question with No / Cancel / nothing, and counts unexpected prompts.

#include "numerics/user_interaction.h"

#include <string>
#include <vector>

class Recording_User_Interaction : public User_Interaction {
public:
    std::vector<std::string> messages;
    int unexpected_prompts = 0;

    void message(const std::string& text) override { messages.push_back(text); }
    Answer question(const std::string&, Buttons) override {
        ++unexpected_prompts;
        return Answer::No;
    }
    // The default text comes back along with Cancel, so a caller has to check the result before
    // using the text.
    Text_Answer ask_text(const std::string&, const std::string& default_text) override {
        ++unexpected_prompts;
        return {Modal_Result::Cancel, default_text};
    }
    std::string last_text() const override { return std::string(); }
    Range_Answer ask_start_stop_step(const std::string&, const std::string& start, const std::string& stop,
                                     const std::string& step) override {
        ++unexpected_prompts;
        return {Modal_Result::Cancel, start, stop, step};
    }
    std::optional<std::string> open_file(const File_Request&) override { return prompt<std::string>(); }
    std::optional<std::vector<std::string>> open_files(const File_Request&) override {
        return prompt<std::vector<std::string>>();
    }
    std::optional<std::string> save_file(const File_Request&) override { return prompt<std::string>(); }
    std::optional<std::string> choose_folder(const std::string&, const std::string&) override {
        return prompt<std::string>();
    }
    // Returns -1, which is no valid index, and leaves the passed list unchanged.
    int select_from_list(const std::string&, std::vector<std::string>&, const std::vector<std::string>&) override {
        ++unexpected_prompts;
        return -1;
    }
    // Progress calls and pump need no answer, so they are ignored and not counted.
    void progress_clear() override {}
    void progress_add(const std::string&) override {}
    void progress_replace_last(const std::string&) override {}
    void progress_caption(const std::string&) override {}
    void progress_show() override {}
    void progress_hide() override {}
    void pump() override {}

private:
    // T appears only in the return type and cannot be deduced, so callers name it.
    template <typename T>
    std::optional<T> prompt() {
        ++unexpected_prompts;
        return std::nullopt;
    }
};
