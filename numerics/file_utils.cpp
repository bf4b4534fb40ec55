/*
 * Writes files by way of a temporary one that is renamed into place, reads text line by line, and
 * offers small helpers for opening files and handling names. write_file_atomically carries the
 * writing: the caller's writer fills a stream over File_Output_Buffer, which gathers bytes and
 * remembers the first system error, and the target is touched only after flush, fsync and close
 * have succeeded. The other write functions are thin layers over it. Text_Line_Reader works on the
 * stream's buffer directly and carries empty lines still owed from one call to the next.
 */
#include "numerics/file_utils.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <exception>
#include <fstream>
#include <locale>
#include <ostream>
#include <streambuf>
#include <istream>
#include <limits>
#include <random>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The system's text for errno, or "" when errno is 0.
std::string system_reason(int error) { return error != 0 ? std::string(": ") + std::strerror(error) : std::string(); }

// Forces a folder's entries to the disk. 0 or the errno value.
int sync_folder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // errno is taken before close(), which may overwrite it.
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

// Also keeps the amounts given to pbump(), which takes an int, far below its limit.
constexpr std::size_t WRITE_BUFFER_BYTES = std::size_t{1} << 20;

// Output stream buffer over a file descriptor it does not own. Small writes gather in a
// 1 MiB block, larger ones go straight from the caller's memory to the file. The errno of
// the first failing write is kept; from then on every write is refused, so the stream
// fails too.
class File_Output_Buffer : public std::streambuf {
public:
    explicit File_Output_Buffer(int fd) : fd_(fd), buffer_(WRITE_BUFFER_BYTES) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    File_Output_Buffer(const File_Output_Buffer&) = delete;
    File_Output_Buffer& operator=(const File_Output_Buffer&) = delete;

    // errno of the first failed write, 0 while all went well.
    int error() const { return error_; }

    // Writes out the gathered bytes and forces the file to the disk. 0 or the errno value.
    int flush_and_sync() {
        // False also when an earlier write failed and nothing is gathered now, so an old error is
        // never hidden by a successful fsync.
        if (!flush_block()) return error_;
        if (::fsync(fd_) != 0) error_ = errno;
        return error_;
    }

protected:
    // Called when the block is full: writing it out makes room for c. An eof argument asks only
    // for the flush, and not_eof() then reports success.
    int_type overflow(int_type c) override {
        if (!flush_block()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }

    std::streamsize xsputn(const char_type* s, std::streamsize n) override {
        if (n <= epptr() - pptr()) {
            std::memcpy(pptr(), s, static_cast<std::size_t>(n));
            pbump(static_cast<int>(n));
            return n;
        }
        // The gathered bytes come before s in the file, so they must go out first. With 200 bytes
        // of room and 300 to write, the block is written and the 300 start a new one; 1 MiB or
        // more skips the block entirely.
        if (!flush_block()) return 0;
        if (n >= static_cast<std::streamsize>(buffer_.size())) return write_out(s, static_cast<std::size_t>(n)) ? n : 0;
        std::memcpy(pptr(), s, static_cast<std::size_t>(n));
        pbump(static_cast<int>(n));
        return n;
    }

    // out.flush() ends up here. It hands the bytes to the system but does not force them to the
    // disk; that is left to flush_and_sync().
    int sync() override { return flush_block() ? 0 : -1; }

private:
    // Writes the gathered bytes; false (error kept) when the file takes fewer.
    bool flush_block() {
        const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        // Only the pointers are reset; the bytes stay in buffer_ for the write below. Doing it
        // first leaves the block empty even when that write fails, so the same bytes are not
        // written twice.
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return n == 0 ? error_ == 0 : write_out(buffer_.data(), n);
    }

    bool write_out(const char* data, std::size_t n) {
        if (error_ != 0) return false;
        // write() may take fewer bytes than offered: if 600 of 1000 are taken, the loop goes on
        // with the remaining 400. An interrupted call is repeated, and one that takes nothing
        // counts as EIO so the loop cannot spin.
        while (n > 0) {
            const ssize_t done = ::write(fd_, data, n);
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) {
                error_ = done < 0 ? errno : EIO;
                return false;
            }
            data += done;
            n -= static_cast<std::size_t>(done);
        }
        return true;
    }

    int fd_;
    std::vector<char> buffer_;
    int error_ = 0;
};

}  // namespace

std::string write_file_atomically(const fs::path& target,
                                  const std::function<bool(std::ostream&)>& writer) {
    // The temporary file has to share the target's folder, since a rename cannot cross file
    // systems. A bare file name means the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return "Folder does not exist: " + folder.string();

    std::random_device rd;
    fs::path temp;
    int fd = -1;
    int open_error = 0;
    // Only a name already in use is worth another try; any other error ends the loop at once. For
    // "a.csv" the names look like ".a.csv.tmp123", with a fresh random number each time.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        std::string name = ".";
        name += target.filename().string();
        name += ".tmp";
        name += std::to_string(rd());
        temp = folder / name;
        // O_EXCL: never an existing file; the mode is the usual one for a new file.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        open_error = fd < 0 ? errno : 0;
        if (fd < 0 && open_error != EEXIST) break;
    }
    if (fd < 0) return "Cannot create a file in " + folder.string() + system_reason(open_error);

    std::string error;
    {
        File_Output_Buffer buffer(fd);
        std::ostream out(&buffer);
        try {
            // Keeps a global locale from changing the decimal separator or grouping digits in the
            // file.
            out.imbue(std::locale::classic());
            const bool ok = writer(out);
            // Pushes out the last partly filled block, so a failure there is seen by the test
            // below.
            out.flush();
            // The stream is tested before ok: a writer that returns false because its output
            // failed then gets the system's reason, not "abandoned".
            if (!out || buffer.error() != 0) error = "Cannot write " + target.string() + system_reason(buffer.error());
            else if (!ok) error = "Writing " + target.string() + " was abandoned";
        } catch (...) {
            ::close(fd);
            fs::remove(temp, ec);
            throw;
        }
        if (error.empty()) {
            // Must come before the rename; otherwise a crash could leave the target's name on
            // contents that never reached the disk.
            const int sync_error = buffer.flush_and_sync();
            if (sync_error != 0) error = "Cannot write " + target.string() + system_reason(sync_error);
        }
    }
    // close() stands first in the condition so that the descriptor is released even after an
    // error; it can itself report a late write failure.
    if (::close(fd) != 0 && error.empty()) error = "Cannot write " + target.string() + system_reason(errno);
    if (error.empty()) {
        // The replaced file's permission bits carry over to the new one.
        const fs::file_status old_status = fs::status(target, ec);
        // A failure to set the permissions does not stop the replacement: rename() overwrites ec
        // with its own outcome.
        if (!ec && fs::exists(old_status)) fs::permissions(temp, old_status.permissions(), ec);
        fs::rename(temp, target, ec);
        if (ec) error = "Cannot replace " + target.string() + ": " + ec.message();
        else sync_folder(folder);  // the rename itself; a failure here loses nothing
    }
    if (!error.empty()) fs::remove(temp, ec);
    return error;
}

bool Text_Line_Reader::read_text_line(std::string& line) {
    return read_bounded_line(line, std::numeric_limits<std::size_t>::max());
}

bool Text_Line_Reader::read_bounded_line(std::string& line, std::size_t max_bytes) {
    line.clear();
    // Hands out the empty lines a run of CRs left behind. "a\r\r\rb" gives "a" and sets the count
    // to 2, so two empty lines follow before "b"; "a\r\r\nb" leaves none.
    if (empty_lines_ > 0) {
        --empty_lines_;
        ++line_number_;
        return true;
    }
    std::streambuf& bytes = *in_.rdbuf();
    using Traits = std::char_traits<char>;
    int c = Traits::eof();
    bool any = false;
    for (;;) {
        c = bytes.sbumpc();
        if (c == Traits::eof()) break;
        // Tells an empty line from the end of the input: "a\n" gives one line, and the next call
        // meets the end with nothing read and returns false.
        any = true;
        if (ends_line(static_cast<char>(c))) break;
        if (line.size() < max_bytes) line += static_cast<char>(c);
    }
    if (c == '\r')
        empty_lines_ = take_rest_of_line_end(
            [&bytes] {
                const int next = bytes.sgetc();
                return next == Traits::eof() ? -1 : next;
            },
            [&bytes] { bytes.sbumpc(); });
    if (!any) {
        in_.setstate(std::ios::eofbit | std::ios::failbit);
        return false;
    }
    ++line_number_;
    return true;
}

// Symbolic links are followed, so a link whose target is gone counts as nothing.
bool nothing_at(const fs::path& path) {
    std::error_code ec;
    return fs::status(path, ec).type() == fs::file_type::not_found;
}

bool is_windows_drive_path(const std::string& name) {
    // The length test comes first because it guards the three indexes; "C:" and "C:x" are not
    // taken for drive paths.
    return name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' &&
           (name[2] == '\\' || name[2] == '/');
}

fs::path windows_path_to_local(const std::string& windows_path, const fs::path& home) {
    std::string p = windows_path;
    // Drop a drive ("C:") and the root separator.
    if (p.size() >= 2 && p[1] == ':') p.erase(0, 2);
    fs::path result = home;
    std::string part;
    auto flush = [&] {
        // Empty parts come from doubled or leading separators. A ".." is dropped, not applied:
        // "C:\A\..\x.csv" becomes home/A/x.csv.
        if (!part.empty() && part != "." && part != "..") result /= part;
        part.clear();
    };
    for (char c : p) {
        if (c == '\\' || c == '/') flush();
        else part += c;
    }
    // The last part has no separator after it, so it is added here.
    flush();
    return result;
}

std::string write_text_atomically(const fs::path& target, const std::string& text) {
    return write_file_atomically(target, [&text](std::ostream& out) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return static_cast<bool>(out);
    });
}

bool try_write_file_atomically(const std::filesystem::path& target,
                               const std::function<bool(std::ostream&)>& writer) {
    try {
        // When the writer throws, write_file_atomically has already closed and removed the
        // temporary file before the exception arrives here.
        return write_file_atomically(target, writer).empty();
    } catch (const std::exception&) {
        return false;
    }
}

int open_regular_file_for_reading(const std::filesystem::path& path) {
    int fd = -1;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat info {};
    // The type is asked of the open descriptor, not of the path, so the answer holds for the very
    // file that will be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Plain blocking reads from here on.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::size_t read_buffer_bytes(int fd, std::size_t max) {
    struct stat info {};
    // A file of 999 bytes gives 1000, an empty one 1; from a size of max upwards the answer is
    // max, which also keeps the + 1 from exceeding it.
    if (::fstat(fd, &info) != 0 || info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) >= max) return max;
    return static_cast<std::size_t>(info.st_size) + 1;
}

std::string sanitize_file_name(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) out += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
    // Tested after the replacement, which keeps the length: "a/b" becomes "a_b", while ".."
    // contains nothing to replace and is caught here.
    if (out.empty() || out == "." || out == "..") return "_";
    return out;
}
