#pragma once
// Running an outside command-line program to completion without a shell: the program
// gets exactly the arguments given (no quoting, no expansion), works in a folder of the
// caller's choosing, reads nothing and writes its error output to a file. The caller's
// event pump keeps running while it waits, and a program that overruns its time is ended.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A fresh folder only this user can enter, made with mkdtemp under the system's temporary
// folder, and removed with everything in it when the object goes away.
class Private_Temp_Folder {
public:
    explicit Private_Temp_Folder(const std::string& prefix = "zentrel_");
    ~Private_Temp_Folder();
    Private_Temp_Folder(const Private_Temp_Folder&) = delete;
    Private_Temp_Folder& operator=(const Private_Temp_Folder&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }  // empty when creation failed
    const std::string& error() const { return error_; }          // why creation failed

private:
    std::filesystem::path path_;
    std::string error_;
};

struct External_Program_Request {
    std::filesystem::path program;        // the executable itself; no search along PATH
    std::vector<std::string> arguments;   // argv[1] onwards, passed verbatim
    std::filesystem::path working_folder; // the program's current folder (must exist)
    std::filesystem::path stderr_file;    // empty: "stderr.txt" in the working folder
    std::filesystem::path stdout_file;    // empty: output discarded (/dev/null)
    std::chrono::milliseconds timeout = std::chrono::minutes(5);
    std::function<void()> pump;           // called about every 50 ms while waiting; may be empty
};

struct External_Program_Result {
    bool started = false;    // the program was found and started
    bool exited = false;     // it ended by itself (exit_code is valid)
    int exit_code = -1;
    int signal = 0;          // the signal that ended it, 0 when none
    bool timed_out = false;  // it overran the timeout and was killed
    std::string first_stderr_line;  // first non-blank line of its error output, trimmed
    std::string reason;      // empty on success; otherwise what went wrong, in words

    // Started, ended by itself and returned 0.
    bool succeeded() const { return started && exited && exit_code == 0 && !timed_out; }
    // reason, then ": " and the first error line when there is one.
    std::string failure_text() const;
};

// Starts the program by posix_spawn and waits for it to end. Standard input is /dev/null,
// descriptors other than 0-2 are not inherited, and signal handling starts at the defaults.
// On timeout the child (by its process id) gets SIGKILL and is reaped.
External_Program_Result run_external_program(const External_Program_Request& request);
