/*
 * Answers each prompt at once with a refusal or a default value, so an importer or exporter under
 * measurement never waits for a user. Messages go to stderr, which keeps them out of a report
 * written to stdout. The class holds no state, and the progress calls have empty bodies, so they
 * add next to nothing to the measured time.
 */
#pragma once
// A user interaction that shows nothing, for the importer and exporter benchmarks.

#include "numerics/user_interaction.h"

#include <cstdio>

class Silent_IO_UI : public User_Interaction {
public:
    void message(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    Answer question(const std::string&, Buttons) override { return Answer::No; }
    Text_Answer ask_text(const std::string&, const std::string&) override { return {}; }
    std::string last_text() const override { return {}; }
    Range_Answer ask_start_stop_step(const std::string&, const std::string&, const std::string&,
                                     const std::string&) override {
        return {};
    }
    std::optional<std::string> open_file(const File_Request&) override { return std::nullopt; }
    std::optional<std::vector<std::string>> open_files(const File_Request&) override { return std::nullopt; }
    std::optional<std::string> save_file(const File_Request&) override { return std::nullopt; }
    std::optional<std::string> choose_folder(const std::string&, const std::string&) override { return std::nullopt; }
    // -1 is no valid index, so it stands for no choice; the list passed in is left unchanged.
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
