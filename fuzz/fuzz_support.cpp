#include "fuzz/fuzz_support.h"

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

std::vector<std::vector<std::string_view>> comma_rows(std::string_view text, std::size_t max_rows) {
    std::vector<std::vector<std::string_view>> rows;
    while (!text.empty() && rows.size() < max_rows) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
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
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string with_cr_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i] == '\n' ? '\r' : text[i]);
    }
    return out;
}
