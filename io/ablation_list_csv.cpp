/*
 * Turns the text cells of an ablation list into points, one per row below the header. A single
 * point object is refilled row by row, and a small reader bound to the current row and to the
 * result's error string does the conversions. That shared string is also the stop signal: once it
 * holds text, further conversions do nothing, the loop ends and the points gathered so far are
 * dropped.
 */
#include "io/ablation_list_csv.h"

#include <cstdint>
#include <optional>
#include <type_traits>

#include "numerics/conversions.h"
#include "numerics/utils_tools.h"

namespace {

// Column letters of the cells read (A = 0).
constexpr std::size_t B = 1, D = 3, G = 6, H = 7, I = 8, J = 9, K = 10, L = 11, M = 12, N = 13, O = 14, P = 15;

// Reads the cells of one row into the record; the first failure becomes the error.
class Row_Reader {
public:
    Row_Reader(const std::vector<std::string>& row, std::size_t row_number, std::string& error)
        : row_(row), row_number_(row_number), error_(error) {}

    void real(std::size_t column, double& field) {
        if (const auto v = convert<double>(column)) field = *v;
    }
    void integer(std::size_t column, std::int32_t& field) {
        if (const auto v = convert<int>(column)) field = *v;
    }
    // A conditional cell: an empty one leaves the field as it is.
    void real_if_given(std::size_t column, double& field) {
        if (!Utils_Tools::trim_text(row_[column]).empty()) real(column, field);
    }

private:
    template <typename T>
    std::optional<T> convert(std::size_t column) {
        // Keeps the first failure's message and lets the caller read a whole row without checking
        // after each cell.
        if (!error_.empty()) return std::nullopt;
        const std::optional<T> v = [&] {
            if constexpr (std::is_same_v<T, int>) return parse_int(row_[column]);
            else return parse_double(row_[column]);
        }();
        // The letter is counted from 'A', so column 12 is reported as M; this holds only for
        // columns below 26.
        if (!v)
            error_ = "Ablation list row " + std::to_string(row_number_) + ", column " +
                     std::string(1, static_cast<char>('A' + column)) + ": '" + Utils_Tools::trim_text(row_[column]) +
                     "' is not a number.";
        return v;
    }

    // Held by reference: the row and the error string must outlive the reader, which is made anew
    // for each row.
    const std::vector<std::string>& row_;
    std::size_t row_number_;
    std::string& error_;
};

}  // namespace

Ablation_List_Result read_ablation_list(const std::vector<std::vector<std::string>>& rows,
                                        Ablation_List_Layout layout) {
    Ablation_List_Result result;
    const bool second = layout == Ablation_List_Layout::Second;
    // Highest column read plus one, 16 or 15; the reader indexes cells unchecked and relies on
    // this test.
    const std::size_t needed = second ? P + 1 : O + 1;
    // Filled row by row: conditional cells carry the previous row's value over.
    Ablation_Point_Class point;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        if (row.size() < needed) {
            result.Error = "Ablation list row " + std::to_string(r + 1) + " has too few columns.";
            break;
        }
        Row_Reader read(row, r + 1, result.Error);
        read.integer(B, point.Episode_Numbers[0]);
        read.integer(D, point.Episode_Numbers[1]);
        const std::size_t x = second ? N : M;
        if (second) {
            read.real(G, point.Duration_Time);
            read.real_if_given(H, point.Site_Values_B[0]);
            read.real_if_given(I, point.Average_Force);
            read.real_if_given(J, point.Site_Values_B[1]);
            read.real_if_given(K, point.Site_Values_B[2]);
            read.real_if_given(L, point.Site_Values_B[3]);
            read.real(M, point.FTI);
        }
        for (std::size_t c = 0; c < 3; ++c) read.real(x + c, point.Position[c]);
        // Leaves before the push, so a partly filled point is never stored.
        if (!result.Error.empty()) break;
        point.Site_Triple = point.Position;
        result.Points.push_back(point);
    }
    if (!result.Error.empty()) result.Points.clear();
    return result;
}
