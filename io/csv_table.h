#pragma once
// One results table: a header text and rows of cells, written as comma-separated text.
// An analysis returns a Csv_Table; the caller decides where it goes: a window shows its
// rows (row 0 the titles) through the string grid form, a batch appends a finished case's
// rows to its master table with append_rows and writes it once with write().
//
//   Csv_Table master("File,Chamber,AFCL,");            // the header exactly as written
//   Csv_Table rows;                                    // one case's rows
//   rows.new_row().cell(name).cell("LA").cell(afcl);   // NaN writes an empty cell
//   master.append_rows(rows);                          // only after the case succeeded
//   std::string error = master.write(path, Csv_Layout::Rows_Begin_With_Line_End);

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

enum class Csv_Layout {
    // The header, then every row as its cells each followed by "," and then "\n".
    Rows_End_With_Line_End,
    // The header without a line end, then every row as "\n" and its cells each followed by
    // "," (the batches' master files).
    Rows_Begin_With_Line_End,
};

class Csv_Table {
public:
    Csv_Table() = default;
    explicit Csv_Table(std::string header) : header_(std::move(header)) {}

    const std::string& header() const { return header_; }
    void set_header(std::string header) { header_ = std::move(header); }

    // Starts a new row; the cells that follow go into it. A cell before any row starts one.
    Csv_Table& new_row();
    // A text cell as given; quoted when written if it holds ',', '"' or a line break.
    Csv_Table& cell(std::string_view text);
    Csv_Table& cell(const char* text) { return cell(std::string_view(text)); }
    Csv_Table& cell(const std::string& text) { return cell(std::string_view(text)); }
    // A real with 6 significant digits and '.' whatever the locale; NaN, infinity or
    // NO_VALUE an empty cell.
    Csv_Table& cell(double x);
    // An integer in decimal.
    Csv_Table& cell(std::int64_t v);
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, std::int64_t>)
    Csv_Table& cell(T v) {
        return cell(static_cast<std::int64_t>(v));
    }

    // Adds the other table's rows after this table's (its header is not used).
    void append_rows(const Csv_Table& other);

    // The rows, each the cells' texts as given (unquoted).
    const std::vector<std::vector<std::string>>& rows() const { return rows_; }
    std::size_t row_count() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }

    // The whole file text in the layout.
    std::string text(Csv_Layout layout) const;
    // Writes text(layout) so that the file is completely replaced or left untouched.
    // "" when written, otherwise the error text.
    std::string write(const std::filesystem::path& path, Csv_Layout layout) const;

private:
    std::vector<std::string>& current_row();

    std::string header_;
    std::vector<std::vector<std::string>> rows_;
};
