#pragma once
// A program folder holding a stand-in "simplify_mesh" (or another program; a shell script). Every stand-in
// first records its working folder (physical path) and that folder's permission bits
// beside itself. The default folder's path holds a blank, quotes and "$(x)", so that any
// shell or quoting on the way would show.

#include <filesystem>
#include <string>

#include "support/test_paths.h"

class Fake_Program {
public:
    Fake_Program() { std::filesystem::create_directory(folder_); }
    // A stand-in in an existing folder (a program folder of the window tests).
    explicit Fake_Program(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path file(const std::string& name) const { return folder_ / name; }
    bool ran() const { return std::filesystem::exists(file("cwd.txt")); }
    // The working folder the stand-in ran in, from its record.
    std::string working_folder() const {
        std::string text = read_file_bytes(file("cwd.txt"));
        return text.substr(0, text.find('\n'));
    }
    std::string working_folder_mode() const {
        std::string text = read_file_bytes(file("cwd.txt"));
        text.erase(0, text.find('\n') + 1);
        return text.substr(0, text.find('\n'));
    }

    void install(const std::string& body) const { install_as("simplify_mesh", body); }
    // A stand-in of another name; "$d" in the body is the folder it sits in.
    void install_as(const std::string& name, const std::string& body) const {
        write_file_bytes(file(name), "#!/bin/sh\nd=\"${0%/*}\"\n{ pwd -P; stat -c %a .; } > \"$d/cwd.txt\"\n" + body);
        std::filesystem::permissions(file(name), std::filesystem::perms::owner_all);
    }
    // A stand-in that writes `text` as its result.
    void install_writing(const std::string& text) const {
        write_file_bytes(file("payload.txt"), text);
        install("cp \"$d/payload.txt\" \"$2\"\n");
    }

private:
    Temp_Folder base_;
    std::filesystem::path folder_ = base_ / "prog dir 'q\" $(x)";
};
