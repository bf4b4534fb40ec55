#include "io/navx_comma_table.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

std::string_view navx_trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    return text.substr(b, e - b);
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
    if (mapping_ != nullptr) munmap(mapping_, size_);
    mapping_ = nullptr;
    data_ = "";
    size_ = 0;
    rows_.clear();
}

bool Navx_Comma_Table::open(const std::string& path, std::size_t max_rows) {
    close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size > 0) {
        void* m = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (m == MAP_FAILED) {
            ::close(fd);
            return false;
        }
        madvise(m, size, MADV_SEQUENTIAL);
        mapping_ = m;
        data_ = static_cast<const char*>(m);
        size_ = size;
    }
    ::close(fd);

    // Rows longer than 4 GiB cannot be indexed; such a file is cut at that row (no real
    // export comes near it).
    constexpr std::size_t max_length = std::numeric_limits<std::uint32_t>::max();
    std::size_t pos = 0;
    while (pos < size_ && rows_.size() < max_rows) {
        const void* lf = std::memchr(data_ + pos, '\n', size_ - pos);
        const std::size_t line_end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data_) : size_;
        std::size_t end = line_end;
        if (lf && end > pos && data_[end - 1] == '\r') --end;
        if (end - pos > max_length) break;
        Row row;
        row.begin = pos;
        row.length = static_cast<std::uint32_t>(end - pos);
        const std::string_view text(data_ + pos, end - pos);
        const std::string_view first = text.substr(0, std::min(text.find(','), text.size()));
        const std::string_view trimmed = navx_trim(first);
        row.label_begin = static_cast<std::uint32_t>(trimmed.data() - text.data());
        row.label_length = static_cast<std::uint32_t>(trimmed.size());
        rows_.push_back(row);
        pos = lf ? line_end + 1 : size_;
    }
    return true;
}

bool Navx_Comma_Table::cell(std::size_t r, std::size_t c, std::string_view& out) const {
    if (r >= rows_.size()) return false;
    Navx_Cell_Cursor cursor(row(r));
    std::string_view cell;
    for (std::size_t i = 0; i <= c; ++i)
        if (!cursor.next(cell)) return false;
    out = cell;
    return true;
}

std::size_t Navx_Comma_Table::cell_count(std::size_t r) const {
    const std::string_view text = row(r);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1;
}

std::int64_t Navx_Comma_Table::last_match(std::string_view label) const { return block_row(label, -1); }

std::int64_t Navx_Comma_Table::first_match(std::string_view label) const {
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (this->label(r) == label) return static_cast<std::int64_t>(r);
    return -1;
}

std::int64_t Navx_Comma_Table::name_row(std::string_view label) const {
    const std::size_t end = std::min<std::size_t>(rows_.size(), 80);
    for (std::size_t r = 0; r < end; ++r)
        if (this->label(r) == label) return static_cast<std::int64_t>(r);
    return -1;
}

std::int64_t Navx_Comma_Table::block_row(std::string_view label, std::int64_t after) const {
    for (std::size_t r = rows_.size(); r-- > 0;) {
        if (static_cast<std::int64_t>(r) <= after) break;
        if (this->label(r) == label) return static_cast<std::int64_t>(r);
    }
    return -1;
}
