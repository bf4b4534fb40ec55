/*
 * Starts small shell scripts through run_external_program and compares the returned result, and
 * the files the scripts leave behind, with what is expected. The scripts sit in one temporary
 * folder and run in another, so that the working folder holds only output from the run. What a
 * child saw, such as its arguments, descriptors or process number, is known only through those
 * files, which are read after the call returns. The last test starts no program and covers the
 * private working folder itself.
 */
#include "numerics/external_program.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A shell script made executable; the program under test starts it without a shell.
fs::path write_script(const fs::path& file, const std::string& body) {
    // The interpreter line lets the kernel execute the file directly; the body has to bring its
    // own final newline.
    write_file_bytes(file, "#!/bin/sh\n" + body);
    fs::permissions(file, fs::perms::owner_all);
    return file;
}

// Programs live in a folder whose name a shell would misread.
struct Fake_Programs {
    // Must stay declared before folder, whose initialiser calls temp.path(): members are
    // initialised in declaration order.
    Temp_Folder temp;
    fs::path folder = temp.path() / "prog dir 'q\" $(x);";
    Fake_Programs() { fs::create_directory(folder); }
    fs::path add(const std::string& name, const std::string& body) { return write_script(folder / name, body); }
};

// The 20 s default only keeps a hanging script from blocking the suite. Tests that need
// stdout_file or pump fill in a request themselves.
External_Program_Result run(const fs::path& program, const fs::path& work, std::vector<std::string> args = {},
                            std::chrono::milliseconds timeout = 20s) {
    External_Program_Request request;
    request.program = program;
    request.arguments = std::move(args);
    request.working_folder = work;
    request.timeout = timeout;
    return run_external_program(request);
}

TEST(ExternalProgram, ArgumentsReachTheChildVerbatim) {
    Fake_Programs fakes;
    // A zero byte ends each argument because it is the one character an argument cannot contain,
    // while a newline may be part of one.
    const fs::path program = fakes.add("echo args", "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > args.bin\n");
    Private_Temp_Folder work;
    ASSERT_TRUE(work.ok()) << work.error();
    // A shell would split "with space", expand the star to file names and run the touch command,
    // so a single pass through one changes args.bin.
    const std::vector<std::string> args = {"plain", "with space", "it's", "\"quoted\"", "a;b", "$(touch pwned)",
                                           "", "*", "back\\slash", "new\nline", "0.5"};
    const External_Program_Result r = run(program, work.path(), args);
    ASSERT_TRUE(r.succeeded()) << r.failure_text();
    std::string expected;
    for (const std::string& a : args) expected += a + '\0';
    EXPECT_EQ(read_file_bytes(work.path() / "args.bin"), expected);
    EXPECT_FALSE(fs::exists(work.path() / "pwned"));
    EXPECT_EQ(r.reason, "");
}

TEST(ExternalProgram, ExitCodeSignalAndFirstErrorLine) {
    Fake_Programs fakes;
    Private_Temp_Folder work;
    ASSERT_TRUE(work.ok());

    const External_Program_Result ok = run(fakes.add("ok", "exit 0\n"), work.path());
    EXPECT_TRUE(ok.started && ok.exited && ok.succeeded());
    EXPECT_EQ(ok.exit_code, 0);

    // The first error line is the first one with visible text, trimmed: the line of three blanks
    // is skipped and '  first problem  ' loses its outer spaces. failure_text() then joins reason
    // and line with a colon.
    const External_Program_Result failed =
        run(fakes.add("fails", "echo '   ' >&2\necho '  first problem  ' >&2\necho second >&2\nexit 7\n"),
            work.path());
    EXPECT_TRUE(failed.started && failed.exited);
    EXPECT_FALSE(failed.succeeded());
    EXPECT_EQ(failed.exit_code, 7);
    EXPECT_EQ(failed.first_stderr_line, "first problem");
    EXPECT_EQ(failed.reason, "exit code 7");
    EXPECT_EQ(failed.failure_text(), "exit code 7: first problem");

    // $$ is the script's own process number, so the script ends by a signal and has no exit code:
    // started holds but exited does not.
    const External_Program_Result aborted = run(fakes.add("aborts", "echo dying >&2\nkill -ABRT $$\n"), work.path());
    EXPECT_TRUE(aborted.started);
    EXPECT_FALSE(aborted.exited);
    EXPECT_FALSE(aborted.succeeded());
    EXPECT_EQ(aborted.signal, SIGABRT);
    EXPECT_EQ(aborted.first_stderr_line, "dying");
    EXPECT_NE(aborted.reason.find("signal 6"), std::string::npos) << aborted.reason;
}

TEST(ExternalProgram, TimeoutKillsTheChild) {
    Fake_Programs fakes;
    Private_Temp_Folder work;
    ASSERT_TRUE(work.ok());
    // exec puts sleep in the place of the shell under the same process number, so pid.txt names
    // the process that has to be stopped. Without exec, sleep would be a separate child with
    // another number.
    const fs::path program = fakes.add("hangs", "echo $$ > pid.txt\nexec sleep 30\n");
    const auto start = std::chrono::steady_clock::now();
    const External_Program_Result r = run(program, work.path(), {}, 1500ms);
    // The bound lies between the 1.5 s limit and the 30 s sleep, so it shows that the call did not
    // wait for the sleep to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timed_out);
    EXPECT_FALSE(r.exited);
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.reason, "no result within 1500 ms, the program was stopped");
    const std::string pid_text = read_file_bytes(work.path() / "pid.txt");
    // Stop here on empty text, because std::stoi throws when it finds no number.
    ASSERT_FALSE(pid_text.empty());
    const pid_t pid = std::stoi(pid_text);
    errno = 0;
    // Signal 0 delivers nothing and only asks whether the process exists. A killed child that
    // nobody waited for would still be found and give 0.
    EXPECT_EQ(kill(pid, 0), -1);  // ended and reaped
    EXPECT_EQ(errno, ESRCH);
}

TEST(ExternalProgram, MissingOrUnusableProgramIsNotStarted) {
    Fake_Programs fakes;
    Private_Temp_Folder work;
    ASSERT_TRUE(work.ok());

    const External_Program_Result missing = run(fakes.folder / "simplify_mesh", work.path());
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.succeeded());
    EXPECT_EQ(missing.reason, "program not found: " + (fakes.folder / "simplify_mesh").string());

    const fs::path plain = fakes.folder / "not executable";
    // Written without write_script, so the step that grants execute permission is left out.
    write_file_bytes(plain, "#!/bin/sh\nexit 0\n");
    const External_Program_Result not_executable = run(plain, work.path());
    EXPECT_FALSE(not_executable.started);
    EXPECT_NE(not_executable.reason.find("cannot start"), std::string::npos) << not_executable.reason;

    // The program itself is good here, so the reason has to name the working folder.
    const External_Program_Result no_folder = run(fakes.add("ok", "exit 0\n"), work.path() / "missing");
    EXPECT_FALSE(no_folder.started);
    EXPECT_NE(no_folder.reason.find("working folder"), std::string::npos);
}

TEST(ExternalProgram, RunsInTheGivenFolderWithNullInput) {
    Fake_Programs fakes;
    Private_Temp_Folder work;
    ASSERT_TRUE(work.ok());
    // A descriptor the caller left inheritable must not reach the child.
    const int leaked = open("/dev/null", O_RDONLY);
    // Numbers 0 to 2 are the standard streams, which are open in the child anyway and would make
    // the check in the script meaningless.
    ASSERT_GE(leaked, 3);
    // pwd -P resolves symbolic links, to match fs::canonical below. The descriptor check uses $$,
    // the shell itself, while /proc/self is the readlink process, which inherits its input from
    // the shell.
    const fs::path program = fakes.add(
        "where", "pwd -P > cwd.txt\nreadlink /proc/self/fd/0 > stdin.txt\n"
                 "if [ -e /proc/$$/fd/" + std::to_string(leaked) + " ]; then echo open; else echo closed; fi > fd.txt\n"
                 "echo to stdout\necho to stderr >&2\n");
    External_Program_Request request;
    request.program = program;
    request.working_folder = work.path();
    request.stdout_file = work.path() / "out.txt";
    const External_Program_Result r = run_external_program(request);
    // Closed before the assertion, which leaves the test at once when it fails.
    close(leaked);
    ASSERT_TRUE(r.succeeded()) << r.failure_text();
    EXPECT_EQ(read_file_bytes(work.path() / "cwd.txt"), fs::canonical(work.path()).string() + "\n");
    EXPECT_EQ(read_file_bytes(work.path() / "stdin.txt"), "/dev/null\n");
    EXPECT_EQ(read_file_bytes(work.path() / "fd.txt"), "closed\n");
    EXPECT_EQ(read_file_bytes(work.path() / "out.txt"), "to stdout\n");
    // The request names no file for the error stream; stderr.txt appears in the working folder by
    // itself.
    EXPECT_EQ(read_file_bytes(work.path() / "stderr.txt"), "to stderr\n");
    EXPECT_EQ(r.first_stderr_line, "to stderr");
}

TEST(ExternalProgram, PumpRunsWhileWaiting) {
    Fake_Programs fakes;
    Private_Temp_Folder work;
    ASSERT_TRUE(work.ok());
    int pumps = 0;
    External_Program_Request request;
    request.program = fakes.add("slow", "sleep 0.5\n");
    request.working_folder = work.path();
    request.pump = [&] { ++pumps; };
    const auto start = std::chrono::steady_clock::now();
    const External_Program_Result r = run_external_program(request);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(r.succeeded()) << r.failure_text();
    // About every 50 ms: often enough to repaint, not a busy loop.
    EXPECT_GE(pumps, 4);
    // The division gives a whole number: 520 ms allows 13 + 1 = 14 calls, where one every 50 ms
    // makes about 10.
    EXPECT_LE(pumps, elapsed / 40ms + 1);
}

TEST(ExternalProgram, PrivateTempFolderIsOwnedAndRemoved) {
    fs::path kept;
    {
        // Two folders with the same prefix alive at once must still get different names.
        Private_Temp_Folder a("mesh_");
        Private_Temp_Folder b("mesh_");
        ASSERT_TRUE(a.ok() && b.ok());
        EXPECT_NE(a.path(), b.path());
        EXPECT_EQ(a.path().parent_path(), fs::temp_directory_path());
        EXPECT_EQ(a.path().filename().string().rfind("mesh_", 0), 0u);
        struct stat st {};
        ASSERT_EQ(stat(a.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // A folder with content cannot be removed by a plain rmdir, so this needs a recursive
        // removal.
        fs::create_directory(a.path() / "sub");
        write_file_bytes(a.path() / "sub" / "file.txt", "x");
        // Copied out because a is destroyed at the end of this block.
        kept = a.path();
    }
    EXPECT_FALSE(fs::exists(kept));
}

}  // namespace
