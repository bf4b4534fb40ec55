#include "numerics/file_utils.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <random>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The system's text for errno, or "" when errno is 0.
std::string system_reason(int error) { return error != 0 ? std::string(": ") + std::strerror(error) : std::string(); }

// Forces a written file (or a folder's entries) to the disk. 0 or the errno value.
int sync_path(const fs::path& path, bool folder) {
    const int fd = ::open(path.c_str(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0) return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

constexpr std::size_t WRITE_BUFFER_BYTES = std::size_t{1} << 20;

}  // namespace

std::string write_file_atomically(const fs::path& target,
                                  const std::function<bool(std::ostream&)>& writer) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return "Folder does not exist: " + folder.string();

    std::random_device rd;
    fs::path temp;
    std::vector<char> buffer(WRITE_BUFFER_BYTES);  // outlives the stream that uses it
    std::ofstream out;
    out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    int open_error = 0;
    for (int attempt = 0; attempt < 16 && !out.is_open(); ++attempt) {
        std::string name = ".";
        name += target.filename().string();
        name += ".tmp";
        name += std::to_string(rd());
        temp = folder / name;
        if (fs::exists(temp, ec)) continue;
        errno = 0;
        out.open(temp, std::ios::binary | std::ios::trunc);
        open_error = errno;
    }
    if (!out.is_open()) return "Cannot create a file in " + folder.string() + system_reason(open_error);

    bool ok = false;
    std::string error;
    try {
        out.imbue(std::locale::classic());
        errno = 0;
        ok = writer(out);
        out.flush();
        int write_error = errno;
        if (!out) error = "Cannot write " + target.string() + system_reason(write_error);
        else if (!ok) error = "Writing " + target.string() + " was abandoned";
        errno = 0;
        out.close();
        write_error = errno;
        if (error.empty() && out.fail()) error = "Cannot write " + target.string() + system_reason(write_error);
    } catch (...) {
        out.close();
        fs::remove(temp, ec);
        throw;
    }
    if (error.empty()) {
        const int sync_error = sync_path(temp, false);
        if (sync_error != 0) error = "Cannot write " + target.string() + system_reason(sync_error);
    }
    if (error.empty()) {
        // The replaced file's permission bits carry over to the new one.
        const fs::file_status old_status = fs::status(target, ec);
        if (!ec && fs::exists(old_status)) fs::permissions(temp, old_status.permissions(), ec);
        fs::rename(temp, target, ec);
        if (ec) error = "Cannot replace " + target.string() + ": " + ec.message();
        else sync_path(folder, true);  // the rename itself; a failure here loses nothing
    }
    if (!error.empty()) fs::remove(temp, ec);
    return error;
}

bool read_text_line(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

fs::path windows_path_to_local(const std::string& windows_path, const fs::path& home) {
    std::string p = windows_path;
    // Drop a drive ("C:") and the root separator.
    if (p.size() >= 2 && p[1] == ':') p.erase(0, 2);
    fs::path result = home;
    std::string part;
    auto flush = [&] {
        if (!part.empty() && part != "." && part != "..") result /= part;
        part.clear();
    };
    for (char c : p) {
        if (c == '\\' || c == '/') flush();
        else part += c;
    }
    flush();
    return result;
}

std::string sanitize_file_name(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) out += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
    if (out.empty() || out == "." || out == "..") return "_";
    return out;
}
