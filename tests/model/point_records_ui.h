/*
 * Stands in for the user in tests of code that may report but should not ask. Messages are kept in
 * the order shown, questions and input requests fail the running test, file and folder dialogs
 * behave as cancelled, and progress calls do nothing.
 */
#pragma once
// A user interaction that records the messages shown and answers nothing else.

#include "numerics/user_interaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class Recording_User_Interaction : public User_Interaction {
public:
    // Only grows, so a test that checks several calls clears it between them or compares the whole
    // list.
    std::vector<std::string> messages;

    void message(const std::string& text) override { messages.push_back(text); }
    Answer question(const std::string& text, Buttons) override {
        // ADD_FAILURE does not stop the test, so the calling code still needs an answer and goes
        // on with No.
        ADD_FAILURE() << "unexpected question: " << text;
        return Answer::No;
    }
    Text_Answer ask_text(const std::string& caption, const std::string&) override {
        ADD_FAILURE() << "unexpected input: " << caption;
        return {};
    }
    std::string last_text() const override { return {}; }
    Range_Answer ask_start_stop_step(const std::string& caption, const std::string&, const std::string&,
                                     const std::string&) override {
        ADD_FAILURE() << "unexpected range input: " << caption;
        return {};
    }
    // Unlike the questions, the file dialogs do not fail the test; the caller just sees no choice
    // made.
    std::optional<std::string> open_file(const File_Request&) override { return std::nullopt; }
    std::optional<std::vector<std::string>> open_files(const File_Request&) override { return std::nullopt; }
    std::optional<std::string> save_file(const File_Request&) override { return std::nullopt; }
    std::optional<std::string> choose_folder(const std::string&, const std::string&) override { return std::nullopt; }
    int select_from_list(const std::string&, std::vector<std::string>&, const std::vector<std::string>&) override {
        return -1;
    }
    void progress_clear() override {}
    void progress_add(const std::string&) override {}
    void progress_replace_last(const std::string&) override {}
    void progress_caption(const std::string&) override {}
    void progress_show() override {}
    void progress_hide() override {}
    void pump() override {}
};
