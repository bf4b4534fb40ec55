#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Scratch_Folder {
    std::filesystem::path path;
    Scratch_Folder() {
        path = std::filesystem::temp_directory_path() / ("zentrel-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~Scratch_Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::filesystem::path& fuzz_folder() {
    static const Scratch_Folder folder;
    return folder.path;
}

std::filesystem::path write_fuzz_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::filesystem::path path = fuzz_folder() / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write the fuzz input " + path.string());
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write the fuzz input " + path.string());
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return path;
}

Selected_Input select_input(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {0, data, 0};
    return {data[0], data + 1, size - 1};
}

namespace {

// Hands out the lines of a text one by one: LF, CR LF and CR alone each end a line, and a
// run of CRs directly before an LF ends one line with it, so a CR is never in a line. A
// last line without an end is a line; an empty text holds none. Each byte is looked at
// once: the further CRs of a run not before an LF wait as empty lines to hand out.
class Line_Splitter {
public:
    explicit Line_Splitter(std::string_view text) : text_(text) {}

    // The next line without its end; false after the last.
    bool next(std::string_view& line) {
        if (empty_lines_ > 0) {
            --empty_lines_;
            line = text_.substr(empty_line_at_++, 0);
            return true;
        }
        if (at_ >= text_.size()) return false;
        const std::size_t end = std::min(text_.find_first_of("\r\n", at_), text_.size());
        line = text_.substr(at_, end - at_);
        at_ = end;
        if (at_ == text_.size()) return true;
        if (text_[at_] == '\n') {
            ++at_;
            return true;
        }
        const std::size_t after_crs = std::min(text_.find_first_not_of('\r', at_), text_.size());
        if (after_crs < text_.size() && text_[after_crs] == '\n') {
            at_ = after_crs + 1;
        } else {
            empty_lines_ = after_crs - at_ - 1;
            empty_line_at_ = at_ + 1;
            at_ = after_crs;
        }
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t empty_lines_ = 0;    // further CRs of the run passed last, each an empty line
    std::size_t empty_line_at_ = 0;  // the CR of the next of them
};

// The text with every line end written as `end`: its lines, each followed by `end` but a
// last line that had none.
std::string with_line_ends(std::string_view text, std::string_view end) {
    const std::vector<std::string_view> lines = text_lines(text);
    const bool last_ended = !text.empty() && (text.back() == '\n' || text.back() == '\r');
    std::string out;
    out.reserve(text.size() + lines.size() * end.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        out += lines[k];
        if (k + 1 < lines.size() || last_ended) out += end;
    }
    return out;
}

}  // namespace

std::vector<std::vector<std::string_view>> comma_rows(std::string_view text, std::size_t max_rows) {
    std::vector<std::vector<std::string_view>> rows;
    Line_Splitter lines(text);
    for (std::string_view line; rows.size() < max_rows && lines.next(line);) {
        std::vector<std::string_view> row;
        for (std::size_t comma = line.find(','); comma != std::string_view::npos; comma = line.find(',')) {
            row.push_back(line.substr(0, comma));
            line.remove_prefix(comma + 1);
        }
        row.push_back(line);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    Line_Splitter splitter(text);
    for (std::string_view line; splitter.next(line);) lines.push_back(line);
    return lines;
}

std::string with_cr_line_ends(std::string_view text) { return with_line_ends(text, "\r"); }

std::string with_cr_cr_lf_line_ends(std::string_view text) { return with_line_ends(text, "\r\r\n"); }
