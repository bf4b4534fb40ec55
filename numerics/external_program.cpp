/*
 * Starts an outside program with posix_spawn, waits for it by polling, and reports how it ended; a
 * separate class makes a temporary folder and removes it again. run_external_program checks the
 * request and makes its paths absolute, collects the child's descriptors, folder and signal state
 * in a Spawn_Setup, spawns, then loops over waitpid until the child ends or its time is up.
 * Failures it detects come back as words in the result's reason, which stays empty for exit code
 * 0. The error output travels through a file, whose first line is read back once the wait is over.
 */
#include "numerics/external_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

Private_Temp_Folder::Private_Temp_Folder(const std::string& prefix) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        error_ = "No temporary folder: " + ec.message();
        return;
    }
    std::string name = prefix;
    // A '/' in the prefix would make it name a subfolder, or replace base altogether when it comes
    // first; "a/b" becomes "a_b".
    std::replace(name.begin(), name.end(), '/', '_');
    // mkdtemp needs the six X at the very end and overwrites them in place, so after the call
    // pattern holds the real path.
    std::string pattern = (base / (name + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        error_ = "Cannot create a folder in " + base.string() + ": " + std::strerror(errno);
        return;
    }
    path_ = pattern;
}

Private_Temp_Folder::~Private_Temp_Folder() {
    // An empty path_ means that creation failed, so there is nothing to remove.
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string External_Program_Result::failure_text() const {
    if (first_stderr_line.empty()) return reason;
    return reason + ": " + first_stderr_line;
}

namespace {

// First non-blank line of the file, trimmed, at most 500 characters; only the first
// 64 KiB are looked at.
std::string first_line_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::string();
    std::string text(64 * 1024, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer makes read() set the fail state, but gcount() still gives the
    // bytes that arrived; the text is cut to them.
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::size_t b = pos, e = end;
        while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
        while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
        // The ends are trimmed before this test, so a line of blanks or a lone CR counts as blank
        // and the search moves on: "\n  bad input \r\n" gives "bad input".
        if (b < e) return text.substr(b, std::min<std::size_t>(e - b, 500));
        pos = end + 1;
    }
    return std::string();
}

// Whole seconds are shown as seconds, anything else in milliseconds: 300000 ms gives "300 s", 1500
// ms gives "1500 ms".
std::string duration_text(std::chrono::milliseconds t) {
    if (t.count() % 1000 == 0) return std::to_string(t.count() / 1000) + " s";
    return std::to_string(t.count()) + " ms";
}

// Owns the posix_spawn structures for the length of one start.
struct Spawn_Setup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    int error = 0;

    Spawn_Setup() {
        error = posix_spawn_file_actions_init(&actions);
        if (error == 0) error = posix_spawnattr_init(&attributes);
    }
    ~Spawn_Setup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    Spawn_Setup(const Spawn_Setup&) = delete;
    Spawn_Setup& operator=(const Spawn_Setup&) = delete;

    // Keeps the first non-zero result, so the reason reported belongs to the earliest call that
    // failed, not to a later one.
    void check(int result) {
        if (error == 0) error = result;
    }
};

// Kills and reaps a child that is still running when the wait is left early (an
// exception from the pump), so no process outlives the call unattended.
struct Child_Guard {
    pid_t pid;
    bool reaped = false;
    ~Child_Guard() {
        if (reaped) return;
        kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
};

}  // namespace

External_Program_Result run_external_program(const External_Program_Request& request) {
    External_Program_Result r;
    std::error_code ec;

    // The path must be absolute because the child changes its folder before the program is
    // executed; a relative one would then be looked up from the wrong place.
    const fs::path program = request.program.empty() ? fs::path() : fs::absolute(request.program, ec);
    if (program.empty() || !fs::is_regular_file(program, ec)) {
        r.reason = "program not found: " + request.program.string();
        return r;
    }
    if (access(program.c_str(), X_OK) != 0) {
        r.reason = "cannot start " + program.string() + ": " + std::strerror(errno);
        return r;
    }
    const fs::path folder = fs::absolute(request.working_folder, ec);
    if (request.working_folder.empty() || !fs::is_directory(folder, ec)) {
        r.reason = "working folder does not exist: " + request.working_folder.string();
        return r;
    }
    const fs::path stderr_file = request.stderr_file.empty() ? folder / "stderr.txt"
                                                             : fs::absolute(request.stderr_file, ec);
    const fs::path stdout_file =
        request.stdout_file.empty() ? fs::path("/dev/null") : fs::absolute(request.stdout_file, ec);

    std::vector<std::string> args;
    args.reserve(request.arguments.size() + 1);
    args.push_back(program.string());
    for (const std::string& a : request.arguments) {
        // argv entries are C strings, so the program would see such an argument cut off at the
        // NUL.
        if (a.find('\0') != std::string::npos) {
            r.reason = "an argument holds a NUL character";
            return r;
        }
        args.push_back(a);
    }
    std::vector<char*> argv;
    // argv points into the strings of args, so args must neither change nor go away until
    // posix_spawn has returned.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    Spawn_Setup setup;
    setup.check(posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0));
    setup.check(posix_spawn_file_actions_addopen(&setup.actions, 1, stdout_file.c_str(),
                                                 O_WRONLY | O_CREAT | O_TRUNC, 0600));
    // O_TRUNC empties a file left by an earlier run, so first_stderr_line cannot come from old
    // output.
    setup.check(posix_spawn_file_actions_addopen(&setup.actions, 2, stderr_file.c_str(),
                                                 O_WRONLY | O_CREAT | O_TRUNC, 0600));
    // File actions run in the order they were added: descriptors 0 to 2 are set up first, then
    // everything from 3 upwards is closed.
    setup.check(posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3));
    setup.check(posix_spawn_file_actions_addchdir_np(&setup.actions, folder.c_str()));
    // Signals the caller blocks or ignores (SIGPIPE, say) start at their defaults in the child.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    setup.check(posix_spawnattr_setsigmask(&setup.attributes, &none));
    setup.check(posix_spawnattr_setsigdefault(&setup.attributes, &all));
    // The mask and the default set stored above take effect only through these two flags.
    setup.check(posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    if (setup.error != 0) {
        r.reason = std::string("cannot prepare the start: ") + std::strerror(setup.error);
        return r;
    }

    pid_t pid = 0;
    const int spawn_error = posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes,
                                        argv.data(), environ);
    // posix_spawn returns the error number itself, so errno is not consulted here.
    if (spawn_error != 0) {
        r.reason = "cannot start " + program.string() + ": " + std::strerror(spawn_error);
        return r;
    }
    r.started = true;

    // Must stand directly after the successful spawn: from here on, leaving the function early
    // would otherwise leave the child running.
    Child_Guard guard{pid};
    const auto start = std::chrono::steady_clock::now();
    auto last_pump = start;
    auto nap = 1ms;
    int status = 0;
    for (;;) {
        // With WNOHANG the call returns 0 while the child still runs. Asking before the timeout
        // test means that a child which ended during the last nap counts as finished, even if its
        // time has passed meanwhile.
        const pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (w < 0) {
            if (errno == EINTR) continue;
            // Somebody else reaped it (SIGCHLD ignored, say): its ending is unknown.
            guard.reaped = true;
            r.reason = std::string("cannot wait for the program: ") + std::strerror(errno);
            r.first_stderr_line = first_line_of(stderr_file);
            return r;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - start >= request.timeout) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends soon; it also fills status for
            // the evaluation below.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            r.timed_out = true;
            break;
        }
        if (request.pump && now - last_pump >= 50ms) {
            // Set before the call, so the 50 ms run from the start of one pump to the start of the
            // next. Time spent in the pump counts towards the timeout.
            last_pump = now;
            request.pump();
        }
        // Short naps first, so quick programs are not held up; then at most 20 ms.
        std::this_thread::sleep_for(nap);
        // The naps run 1, 2, 4, 8, 16, then 20 ms each, which also limits how late an ending or a
        // timeout is noticed.
        nap = std::min(nap * 2, std::chrono::milliseconds(20));
    }
    // The child is reaped on both ways out of the loop; without this the guard would signal a
    // process id that may already be reused.
    guard.reaped = true;

    // Tested first, because the status after our own SIGKILL would otherwise read as "ended by
    // signal 9". The signal is 0 when the child ended by itself just before the kill reached it.
    if (r.timed_out) {
        r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        r.reason = "no result within " + duration_text(request.timeout) + ", the program was stopped";
    } else if (WIFEXITED(status)) {
        r.exited = true;
        r.exit_code = WEXITSTATUS(status);
        if (r.exit_code != 0) r.reason = "exit code " + std::to_string(r.exit_code);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
        const char* name = strsignal(r.signal);
        r.reason = "ended by signal " + std::to_string(r.signal) + (name ? std::string(" (") + name + ")" : "");
    }
    r.first_stderr_line = first_line_of(stderr_file);
    return r;
}
