#include "io/navx_comma_table.h"

#include "numerics/file_utils.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Bytes read at a time: large enough for few system calls, small enough to stay in cache.
constexpr std::size_t CHUNK_BYTES = std::size_t{256} << 10;

// Reads up to n bytes at offset; the number read, or -1 on an error.
std::int64_t read_at(int fd, char* data, std::size_t n, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, data + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

// The trimmed first cell of a row, gathered byte by byte across buffer ends. Only labels
// up to `capacity` characters are kept whole; a longer one is marked and matches nothing.
class Label_Gatherer {
public:
    explicit Label_Gatherer(std::size_t capacity) : capacity_(capacity) { text_.reserve(capacity); }
    void restart() {
        text_.clear();
        leading_ = true;
        too_long_ = false;
    }
    void add(char c) {
        const bool blank = static_cast<unsigned char>(c) <= 32;
        if (leading_) {
            if (blank) return;
            leading_ = false;
        }
        if (text_.size() < capacity_) text_.push_back(c);
        else if (!blank) too_long_ = true;  // blanks past the end are trailing or lead to this
    }
    bool too_long() const { return too_long_; }
    std::string_view label() const { return navx_trim(text_); }

private:
    std::size_t capacity_;
    std::string text_;
    bool leading_ = true;
    bool too_long_ = false;
};

}  // namespace

std::string_view navx_trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    return text.substr(b, e - b);
}

std::size_t navx_cell_count(std::string_view row) {
    return static_cast<std::size_t>(std::count(row.begin(), row.end(), ',')) + 1;
}

bool navx_row_fits(std::string_view row, std::size_t wanted) {
    const std::size_t comma = row.rfind(',');
    const bool last_cell_empty = navx_trim(comma == std::string_view::npos ? row : row.substr(comma + 1)).empty();
    return navx_width_fits(navx_cell_count(row), last_cell_empty, wanted);
}

bool Navx_Cell_Cursor::next(std::string_view& cell) {
    if (done_) return false;
    const std::size_t comma = rest_.find(',');
    if (comma == std::string_view::npos) {
        cell = rest_;
        done_ = true;
        return true;
    }
    cell = rest_.substr(0, comma);
    rest_.remove_prefix(comma + 1);
    return true;
}

Navx_Comma_Table::~Navx_Comma_Table() { close(); }

void Navx_Comma_Table::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    starts_.clear();
    labels_.clear();
}

bool Navx_Comma_Table::open(const std::string& path, std::size_t max_rows,
                            const std::vector<std::string_view>& labels) {
    close();
    fd_ = open_regular_file_for_reading(path);
    if (fd_ < 0) return false;
    posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::size_t longest = 0;
    for (std::string_view label : labels) {
        labels_.push_back({std::string(label), -1, -1});
        longest = std::max(longest, label.size());
    }
    Label_Gatherer gatherer(longest);
    auto label_done = [&]() {
        if (gatherer.too_long()) return;
        const std::string_view label = gatherer.label();
        const auto r = static_cast<std::int64_t>(starts_.size() - 1);
        for (Label_Rows& known : labels_)
            if (known.label == label) {
                if (known.first < 0) known.first = r;
                known.last = r;
            }
    };

    // One pass: a row starts after each line end; the first cell of each row goes through
    // the gatherer. The buffer is no larger than the file needs and not filled: the NavX
    // folder readers open many small tables.
    const std::size_t buffer_size = read_buffer_bytes(fd_, CHUNK_BYTES);
    const auto buffer = std::make_unique_for_overwrite<char[]>(buffer_size);
    bool full = false;
    std::uint64_t stop = 0;  // the end of the last row indexed
    // A row starting at file offset `at`, unless max_rows are indexed: then the indexed
    // rows stop there.
    const auto start_row = [&](std::uint64_t at) {
        if (starts_.size() >= max_rows) {
            full = true;
            stop = at;
            return false;
        }
        starts_.push_back(at);
        return true;
    };
    // A line end beginning with a CR ends its row after that CR; the counter settles the
    // CRs after it: with the LF that follows them they are one line end, without it each
    // ends an empty row of its own.
    Line_End_Counter cr_run;
    std::uint64_t first_cr = 0;  // file offset of the run's first CR
    // The empty rows of a run of `ends` line ends, the first of which ended its row.
    const auto rows_of_further_crs = [&](std::int64_t ends) {
        for (std::int64_t k = 1; k < ends && start_row(first_cr + static_cast<std::uint64_t>(k)); ++k) {
        }
    };
    std::uint64_t offset = 0;  // file offset of buffer[0]
    bool in_row = false, in_label = false;
    while (!full) {
        const ssize_t got = ::read(fd_, buffer.get(), buffer_size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close();
            return false;
        }
        if (got == 0) break;
        const char* const data = buffer.get();
        const auto n = static_cast<std::size_t>(got);
        Line_End_Finder line_ends(data, data + n);
        for (std::size_t i = 0; i < n && !full;) {
            if (cr_run.waiting()) {
                const std::int64_t ends = cr_run.pass(data[i]);
                if (ends_line(data[i])) {  // a CR more, or the LF that makes the run one end
                    ++i;
                    continue;
                }
                rows_of_further_crs(ends);
                if (full) break;
            }
            if (!in_row) {
                if (!start_row(offset + i)) break;
                in_row = in_label = true;
                gatherer.restart();
            }
            if (in_label) {
                while (i < n && data[i] != ',' && !ends_line(data[i])) gatherer.add(data[i++]);
                if (i == n) break;
                label_done();
                in_label = false;
                if (data[i] == ',') ++i;
            }
            i = static_cast<std::size_t>(line_ends.next(data + i) - data);
            if (i == n) break;
            in_row = false;
            if (data[i] == '\r') {
                cr_run.pass('\r');
                first_cr = offset + i;
            }
            ++i;
        }
        offset += n;
    }
    if (!full) {
        rows_of_further_crs(cr_run.finish());  // a run of CRs ending the file
        if (in_row && in_label) label_done();  // the last row, without a line end
        if (!full) stop = offset;
    }
    starts_.push_back(stop);
    return true;
}

const Navx_Comma_Table::Label_Rows* Navx_Comma_Table::find(std::string_view label) const {
    for (const Label_Rows& known : labels_)
        if (known.label == label) return &known;
    return nullptr;
}

std::int64_t Navx_Comma_Table::last_match(std::string_view label) const {
    const Label_Rows* known = find(label);
    return known ? known->last : -1;
}

std::int64_t Navx_Comma_Table::first_match(std::string_view label) const {
    const Label_Rows* known = find(label);
    return known ? known->first : -1;
}

std::int64_t Navx_Comma_Table::name_row(std::string_view label) const {
    const std::int64_t first = first_match(label);
    return first < 80 ? first : -1;
}

std::int64_t Navx_Comma_Table::block_row(std::string_view label, std::int64_t after) const {
    const std::int64_t last = last_match(label);
    return last > after ? last : -1;
}

std::string_view Navx_Comma_Table::line_text(const char* line, std::size_t r) const {
    // Every CR and LF ends a row, so those at the row's end are its line end.
    auto length = static_cast<std::size_t>(starts_[r + 1] - starts_[r]);
    while (length > 0 && ends_line(line[length - 1])) --length;
    return {line, length};
}

bool Navx_Comma_Table::read_row(std::size_t r, std::string& out) const {
    if (r >= rows()) return false;
    const auto length = static_cast<std::size_t>(starts_[r + 1] - starts_[r]);
    out.resize(length);
    if (read_at(fd_, out.data(), length, starts_[r]) != static_cast<std::int64_t>(length)) return false;
    out.resize(line_text(out.data(), r).size());
    return true;
}

Navx_Comma_Table::Run::Run(const Navx_Comma_Table& table, std::size_t first, std::size_t end)
    : table_(table),
      buffer_(static_cast<std::size_t>(std::min<std::uint64_t>(CHUNK_BYTES, table.starts_[end] - table.starts_[first]))),
      buffer_offset_(table.starts_[first]),
      end_offset_(table.starts_[end]) {}

bool Navx_Comma_Table::Run::next(std::size_t r, std::string_view& text) {
    const std::uint64_t begin = table_.starts_[r];
    const std::uint64_t end = table_.starts_[r + 1];
    if (end > buffer_offset_ + held_) {
        // Keep the part of row r already held, then fill the rest of the buffer.
        const auto keep = static_cast<std::size_t>(buffer_offset_ + held_ - begin);
        std::memmove(buffer_.data(), buffer_.data() + (begin - buffer_offset_), keep);
        buffer_offset_ = begin;
        held_ = keep;
        if (end - begin > buffer_.size()) buffer_.resize(static_cast<std::size_t>(end - begin));
        const auto want = static_cast<std::size_t>(
            std::min<std::uint64_t>(buffer_.size() - held_, end_offset_ - (buffer_offset_ + held_)));
        const std::int64_t got = read_at(table_.fd_, buffer_.data() + held_, want, buffer_offset_ + held_);
        if (got < 0) return false;
        held_ += static_cast<std::size_t>(got);
        if (end > buffer_offset_ + held_) return false;  // the file shrank since it was opened
    }
    text = table_.line_text(buffer_.data() + (begin - buffer_offset_), r);
    return true;
}
