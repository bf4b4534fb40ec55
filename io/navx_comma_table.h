#pragma once
// A comma table read through one fixed buffer: rows split at line ends (LF, CR LF, CR
// alone, or a run of CRs before an LF: numerics/file_utils.h), cells at commas, no quoting. Opening reads the file once and keeps the start
// of every row and, for the labels asked for, the first and last row whose trimmed first
// cell is that label; nothing per cell and no row text is kept. Rows are then read again
// on demand, one at a time or as a run. Used by the NavX CSV readers.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numerics/conversions.h"

class Navx_Comma_Table {
public:
    Navx_Comma_Table() = default;
    ~Navx_Comma_Table();
    Navx_Comma_Table(const Navx_Comma_Table&) = delete;
    Navx_Comma_Table& operator=(const Navx_Comma_Table&) = delete;

    // Opens a regular file and indexes at most max_rows rows (the rest is ignored), noting
    // where each of `labels` stands. False when the file cannot be opened or read.
    bool open(const std::string& path, std::size_t max_rows, const std::vector<std::string_view>& labels);

    std::size_t rows() const { return starts_.empty() ? 0 : starts_.size() - 1; }

    // Lookups of a label given to open(); -1 when no row has it (or it was not given).
    // The last row whose label is `label`.
    std::int64_t last_match(std::string_view label) const;
    // The first row among rows 0..79 whose label is `label`.
    std::int64_t name_row(std::string_view label) const;
    // The first row anywhere whose label is `label`.
    std::int64_t first_match(std::string_view label) const;
    // The last row after row `after` whose label is `label`.
    std::int64_t block_row(std::string_view label, std::int64_t after) const;

    // The text of row r without its line end; false when r is no row or reading fails.
    bool read_row(std::size_t r, std::string& out) const;

    // Hands rows first..first+count-1 in order to row(index, text) (text without its line
    // end, valid during the call). row returns false to stop early. False when the rows are
    // not all there or reading fails.
    template <class Row_Function>
    bool for_rows(std::size_t first, std::size_t count, Row_Function row) const {
        if (first > rows() || count > rows() - first) return false;
        Run run(*this, first, first + count);
        std::string_view text;
        for (std::size_t r = first; r < first + count; ++r) {
            if (!run.next(r, text)) return false;
            if (!row(r, text)) return true;
        }
        return true;
    }

private:
    struct Label_Rows {
        std::string label;
        std::int64_t first = -1;
        std::int64_t last = -1;
    };
    // Reads a run of consecutive rows through a buffer of 256 KiB at most, no larger than
    // the run (larger only for a row that does not fit).
    class Run {
    public:
        Run(const Navx_Comma_Table& table, std::size_t first, std::size_t end);
        bool next(std::size_t r, std::string_view& text);

    private:
        const Navx_Comma_Table& table_;
        std::vector<char> buffer_;
        std::uint64_t buffer_offset_ = 0;  // file offset of buffer_[0]
        std::size_t held_ = 0;             // bytes of buffer_ holding file data
        std::uint64_t end_offset_ = 0;     // end of the run in the file
    };

    void close();
    const Label_Rows* find(std::string_view label) const;
    std::string_view line_text(const char* line, std::size_t r) const;

    int fd_ = -1;
    // Start of every row, then the end of the last row (past its line end when it has one).
    std::vector<std::uint64_t> starts_;
    std::vector<Label_Rows> labels_;
};

// Blanks (characters <= 32) removed from both ends.
std::string_view navx_trim(std::string_view text);

// A plain decimal at p: an optional '-', digits, optionally '.' and more digits, 15 digits
// at most. True with its value and p moved past it; false (p unchanged) otherwise.
// Up to 15 digits fit the 53-bit mantissa exactly, as does 10^(digits after the point),
// so one division gives the correctly rounded value, as from_chars does.
inline bool navx_plain_decimal(const char*& p, const char* end, double& value) {
    const char* q = p;
    const bool negative = q < end && *q == '-';
    q += negative;
    const char* const first = q;
    std::uint64_t m = 0;
    while (q < end && static_cast<unsigned>(*q - '0') < 10u) m = m * 10 + static_cast<unsigned>(*q++ - '0');
    const auto whole_digits = static_cast<int>(q - first);
    int fraction = 0;
    if (q < end && *q == '.') {
        const char* const f = ++q;
        while (q < end && static_cast<unsigned>(*q - '0') < 10u) m = m * 10 + static_cast<unsigned>(*q++ - '0');
        fraction = static_cast<int>(q - f);
        if (fraction == 0) return false;  // "5." is left to from_chars
    }
    if (whole_digits == 0 || whole_digits + fraction > 15) return false;
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double v = static_cast<double>(m) / powers[fraction];
    value = negative ? -v : v;
    p = q;
    return true;
}

// A real from a cell already trimmed: the whole cell as parse_double reads it (finite
// decimals only), through the plain-decimal fast path where it applies.
inline bool navx_real(std::string_view cell, double& value) {
    const char* p = cell.data();
    const char* const end = p + cell.size();
    if (navx_plain_decimal(p, end, value) && p == end) return true;
    const std::optional<double> v = parse_double(cell);
    if (!v) return false;
    value = *v;
    return true;
}

// The cell of a row that starts at p (the row ends at end): empty (blanks only), a
// number as navx_real reads it, or bad. p is left on the comma after the cell or at end.
enum class Navx_Cell { EMPTY, NUMBER, BAD };
inline Navx_Cell navx_number_cell(const char*& p, const char* end, double& value) {
    const char* const begin = p;
    if (navx_plain_decimal(p, end, value) && (p == end || *p == ',')) return Navx_Cell::NUMBER;
    p = begin;
    while (p < end && *p != ',') ++p;
    const std::string_view cell = navx_trim(std::string_view(begin, static_cast<std::size_t>(p - begin)));
    if (cell.empty()) return Navx_Cell::EMPTY;
    return navx_real(cell, value) ? Navx_Cell::NUMBER : Navx_Cell::BAD;
}

// Whether a row of `cells` cells holds the `wanted` cells of its layout: as many, or one
// more whose last cell is empty (blanks only), as a separator at the end of the row gives.
inline bool navx_width_fits(std::size_t cells, bool last_cell_empty, std::size_t wanted) {
    return cells == wanted || (cells == wanted + 1 && last_cell_empty);
}

// The cells of a row: one more than its commas.
std::size_t navx_cell_count(std::string_view row);

// navx_width_fits for the text of a row.
bool navx_row_fits(std::string_view row, std::size_t wanted);

// Walks the cells of one row from the left.
class Navx_Cell_Cursor {
public:
    explicit Navx_Cell_Cursor(std::string_view row) : rest_(row) {}
    // The next cell; false when the row has no more cells.
    bool next(std::string_view& cell);

private:
    std::string_view rest_;
    bool done_ = false;
};
