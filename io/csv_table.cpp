/*
 * Builds a table in memory as rows of text cells and turns it into comma-separated text on
 * request. Numbers become text when they are added, while quoting waits until the text is built,
 * so rows() shows cells unquoted. The cell overloads all end in the text one, which appends to the
 * last row.
 */
#include "io/csv_table.h"

#include <charconv>
#include <cmath>

#include "io/text_output.h"
#include "numerics/file_utils.h"
#include "numerics/no_value.h"

namespace {

// The cell as written: unchanged, or quoted with inner quotes doubled when it holds a
// character that would split it.
void append_cell(std::string& out, const std::string& cell) {
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (char c : cell) {
        // An inner quote is written twice, so the cell a"b comes out as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::vector<std::string>& Csv_Table::current_row() {
    if (rows_.empty()) rows_.emplace_back();
    return rows_.back();
}

Csv_Table& Csv_Table::new_row() {
    rows_.emplace_back();
    return *this;
}

Csv_Table& Csv_Table::cell(std::string_view text) {
    current_row().emplace_back(text);
    return *this;
}

Csv_Table& Csv_Table::cell(double x) {
    // A value that is not there is never written as a number.
    if (!std::isfinite(x) || x == NO_VALUE) return cell(std::string_view());
    char buffer[32];
    return cell(std::string_view(buffer, static_cast<std::size_t>(format_real_general6(buffer, x) - buffer)));
}

Csv_Table& Csv_Table::cell(std::int64_t v) {
    char buffer[24];
    return cell(std::string_view(buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, v).ptr - buffer)));
}

void Csv_Table::append_rows(const Csv_Table& other) {
    // Inserting a vector's own range into itself is not allowed, so a table appended to itself
    // goes through a copy.
    if (&other == this) {
        const auto copy = other.rows_;
        rows_.insert(rows_.end(), copy.begin(), copy.end());
        return;
    }
    rows_.insert(rows_.end(), other.rows_.begin(), other.rows_.end());
}

std::string Csv_Table::text(Csv_Layout layout) const {
    std::string out = header_;
    for (const auto& row : rows_) {
        if (layout == Csv_Layout::Rows_Begin_With_Line_End) out += '\n';
        for (const std::string& c : row) {
            append_cell(out, c);
            out += ',';
        }
        if (layout == Csv_Layout::Rows_End_With_Line_End) out += '\n';
    }
    return out;
}

std::string Csv_Table::write(const std::filesystem::path& path, Csv_Layout layout) const {
    return write_text_atomically(path, text(layout));
}
