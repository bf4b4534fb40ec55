#pragma once
// A comma table over a file mapped into memory: rows split at LF (one CR before it
// dropped), cells at commas, no quoting. Only the row starts and the trimmed first cell
// of each row are indexed; cells are handed out as views into the mapping, so a file of
// any size costs its row index and nothing per cell. Used by the NavX CSV readers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Navx_Comma_Table {
public:
    Navx_Comma_Table() = default;
    ~Navx_Comma_Table();
    Navx_Comma_Table(const Navx_Comma_Table&) = delete;
    Navx_Comma_Table& operator=(const Navx_Comma_Table&) = delete;

    // Maps a regular file and indexes at most max_rows rows (the rest is ignored).
    // False when the file cannot be opened or mapped.
    bool open(const std::string& path, std::size_t max_rows);

    std::size_t rows() const { return rows_.size(); }
    // The text of row r without its line end.
    std::string_view row(std::size_t r) const { return {data_ + rows_[r].begin, rows_[r].length}; }
    // The first cell of row r, trimmed.
    std::string_view label(std::size_t r) const {
        return {data_ + rows_[r].begin + rows_[r].label_begin, rows_[r].label_length};
    }
    // Cell c of row r (untrimmed); false when the row has no such cell.
    bool cell(std::size_t r, std::size_t c, std::string_view& out) const;
    // Number of cells of row r (an empty row has one empty cell).
    std::size_t cell_count(std::size_t r) const;

    // The last row whose label is `label`; -1 when none.
    std::int64_t last_match(std::string_view label) const;
    // The first row among rows 0..79 whose label is `label`; -1 when none.
    std::int64_t name_row(std::string_view label) const;
    // The first row anywhere whose label is `label`; -1 when none.
    std::int64_t first_match(std::string_view label) const;
    // The last row after row `after` whose label is `label`; -1 when none.
    std::int64_t block_row(std::string_view label, std::int64_t after) const;

private:
    struct Row {
        std::size_t begin = 0;
        std::uint32_t length = 0;
        std::uint32_t label_begin = 0;
        std::uint32_t label_length = 0;
    };
    void close();

    const char* data_ = "";
    std::size_t size_ = 0;
    void* mapping_ = nullptr;
    std::vector<Row> rows_;
};

// Blanks (characters <= 32) removed from both ends.
std::string_view navx_trim(std::string_view text);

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
