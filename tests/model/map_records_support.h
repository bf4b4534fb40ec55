#pragma once
// Shared helpers of the map record tests: a user interaction that records messages,
// and byte helpers around the record writers and readers.

#include "numerics/user_interaction.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// Records every message; any other prompt is a test failure.
class Recording_UI : public User_Interaction {
public:
    std::vector<std::string> Messages;

    void message(const std::string& text) override { Messages.push_back(text); }
    Answer question(const std::string& text, Buttons) override {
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
        ADD_FAILURE() << "unexpected input: " << caption;
        return {};
    }
    std::optional<std::string> open_file(const File_Request&) override { return fail_file(); }
    std::optional<std::vector<std::string>> open_files(const File_Request&) override {
        ADD_FAILURE() << "unexpected file choice";
        return std::nullopt;
    }
    std::optional<std::string> save_file(const File_Request&) override { return fail_file(); }
    std::optional<std::string> choose_folder(const std::string&, const std::string&) override { return fail_file(); }
    int select_from_list(const std::string& caption, std::vector<std::string>&,
                         const std::vector<std::string>&) override {
        ADD_FAILURE() << "unexpected selection: " << caption;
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
    std::optional<std::string> fail_file() {
        ADD_FAILURE() << "unexpected file choice";
        return std::nullopt;
    }
};

// The bytes a record writer produces.
template <typename Record>
std::string record_bytes(const Record& record) {
    std::ostringstream out(std::ios::binary);
    record.save_object_to_stream(&out);
    return out.str();
}

// Position reached by a reader, even after the stream failed.
inline std::streamoff consumed(std::istream& in) {
    in.clear();
    return static_cast<std::streamoff>(in.tellg());
}

inline std::string sentinel_bytes() { return std::string("\x78\x56\x34\x12", 4); }
inline constexpr std::int32_t Sentinel = 0x12345678;
