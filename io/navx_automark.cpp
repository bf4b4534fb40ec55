// NavX AutoMark summary list (ablation episodes) and the catheter locations file.

#include "io/data_io.h"
#include "io/navx_comma_table.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/surface.h"

#include <array>
#include <optional>

namespace {

constexpr std::size_t AUTOMARK_CELLS = 23;

// One character whose code is the low 8 bits of the integer part of value.
std::string code_character(double value) {
    const auto code = static_cast<std::uint32_t>(trunc_to_int32(value));
    return std::string(1, static_cast<char>(code & 0xFFu));
}

// The number a cell begins with, as the list is read: blanks before it skipped, text
// after it ignored (cells such as "12.5 mV"), 0.0 when the cell begins with no number.
// The number itself must be one parse_double accepts: nothing for "nan", "inf", hex or
// a value beyond the double range, which would otherwise become a position or value.
std::optional<double> leading_number(const std::string& cell) {
    const char* end = nullptr;
    strtod_c(cell.c_str(), &end);
    if (end == cell.c_str()) return 0.0;
    return parse_double(std::string_view(cell.c_str(), static_cast<std::size_t>(end - cell.c_str())));
}

// Whether two rows hold as many cells, a separator ending either of them (one empty last
// cell more) aside.
bool same_width(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    auto fits = [](const std::vector<std::string>& row, std::size_t wanted) {
        return navx_width_fits(row.size(), !row.empty() && navx_trim(row.back()).empty(), wanted);
    };
    return fits(a, b.size()) || fits(b, a.size());
}

}  // namespace

void Data_IO_Class::read_navx_AutoMarkSummaryList_File(const std::string& file_name, Surface_Class& map,
                                                       User_Interaction* ui) const {
    std::vector<Ablation_Point_Class> sites;
    const auto grid = Utils.load_rectangular_csv_file_to_grid(file_name);
    std::size_t header = 0;
    for (std::size_t r = 1; r < grid.size(); ++r)
        if (!grid[r].empty() && Utils_Tools::trim_text(grid[r][0]) == "RF Episode") header = r;
    if (grid.size() >= 2 && header > 0) {
        for (std::size_t r = header + 1; r < grid.size(); ++r) {
            const auto& row = grid[r];
            if (row.size() < AUTOMARK_CELLS) continue;
            std::array<double, AUTOMARK_CELLS> numbers{};
            std::size_t bad = AUTOMARK_CELLS;
            for (std::size_t c = 0; c < AUTOMARK_CELLS && bad == AUTOMARK_CELLS; ++c) {
                if (c == 2) continue;  // not read
                const std::optional<double> v = leading_number(row[c]);
                if (v) numbers[c] = *v;
                else bad = c;
            }
            if (bad < AUTOMARK_CELLS) {
                progress_add(ui, "AutoMark list " + file_name + ": row " + std::to_string(r + 1) + " skipped, column " +
                                     std::to_string(bad + 1) + " holds no finite number ('" +
                                     Utils_Tools::trim_text(row[bad]).substr(0, 40) + "')");
                continue;
            }
            auto real = [&](std::size_t c) { return numbers[c]; };
            auto integer = [&](std::size_t c) { return trunc_to_int32(real(c)); };
            Ablation_Point_Class site;
            site.Site_Ints[0] = integer(0);
            site.Site_Ints[1] = integer(1);
            site.Text_1 = code_character(real(3));
            site.Text_2 = code_character(real(4));
            site.Site_Values_C[0] = real(5);
            site.Site_Ints[2] = integer(6);
            site.Position = {real(7), real(8), real(9)};
            for (std::size_t k = 1; k <= 11; ++k) site.Site_Values_C[k] = real(9 + k);
            site.FTI = real(21);
            site.AutoMark_Real_12 = real(22);
            sites.push_back(std::move(site));
        }
    }
    map.Ablation_Points = std::move(sites);
}

int Data_IO_Class::get_ABL_xyz_from_Locations_file(const std::string& file_name, int sample, double* x, double* y,
                                                   double* z) const {
    const auto grid = Utils.load_rectangular_csv_file_to_grid(file_name);
    if (grid.size() < 2) return -3;
    auto trimmed = [&](std::size_t r, std::size_t c) {
        return c < grid[r].size() ? Utils_Tools::trim_text(grid[r][c]) : std::string();
    };
    std::string electrode;
    bool found = false;
    for (std::size_t r = 1; r < grid.size() && !found; ++r)
        if (!grid[r].empty() && trimmed(r, 1) == "ABL" && trimmed(r, 2) == "D") {
            electrode = std::to_string(trunc_to_int32(leading_number(trimmed(r, 0)).value_or(0.0)));
            found = true;
        }
    if (!found) return -3;

    std::size_t label = 0;
    for (std::size_t r = 1; r < grid.size(); ++r)
        if (!grid[r].empty() && trimmed(r, 0) == "Number of samples (rows):") label = r;
    if (label == 0) return -1;
    const int count = trunc_to_int32(leading_number(trimmed(label, 1)).value_or(0.0));
    if (sample <= 0 || sample > count) return -1;

    const std::size_t heading = label + 1;
    if (heading >= grid.size() || grid[heading].size() < 2) return -2;
    const std::string column_name = "c" + electrode + "x";
    std::size_t column = 0;
    for (std::size_t c = 1; c < grid[heading].size() && column == 0; ++c)
        if (trimmed(heading, c) == column_name) column = c;
    if (column == 0) return -2;

    // The coordinates of the sample: its row below the heading row. The column is the
    // heading's, so it is read only in a row of the heading's width: a cell lost or added
    // left of it would give another electrode's or axis's number, and nothing says where.
    const std::size_t row = heading + static_cast<std::size_t>(sample);
    if (row >= grid.size() || !same_width(grid[row], grid[heading]) || grid[row].size() < column + 3) return -2;
    std::array<double, 3> xyz{};
    for (std::size_t a = 0; a < 3; ++a) {
        const std::optional<double> v = leading_number(grid[row][column + a]);
        if (!v) return -4;
        xyz[a] = *v;
    }
    if (x) *x = xyz[0];
    if (y) *y = xyz[1];
    if (z) *z = xyz[2];
    return 1;
}
