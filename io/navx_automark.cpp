// NavX AutoMark summary list (ablation episodes) and the catheter locations file.

#include "io/data_io.h"
#include "numerics/conversions.h"
#include "surface/surface.h"

namespace {

constexpr std::size_t AUTOMARK_CELLS = 23;

// One character whose code is the low 8 bits of the integer part of value.
std::string code_character(double value) {
    const auto code = static_cast<std::uint32_t>(trunc_to_int32(value));
    return std::string(1, static_cast<char>(code & 0xFFu));
}

}  // namespace

void Data_IO_Class::read_navx_AutoMarkSummaryList_File(const std::string& file_name, Surface_Class& map) const {
    std::vector<Ablation_Point_Class> sites;
    const auto grid = Utils.load_rectangular_csv_file_to_grid(file_name);
    std::size_t header = 0;
    for (std::size_t r = 1; r < grid.size(); ++r)
        if (!grid[r].empty() && Utils_Tools::trim_text(grid[r][0]) == "RF Episode") header = r;
    if (grid.size() >= 2 && header > 0) {
        for (std::size_t r = header + 1; r < grid.size(); ++r) {
            const auto& row = grid[r];
            if (row.size() < AUTOMARK_CELLS) continue;
            auto real = [&](std::size_t c) { return Utils.get_number_from_string(row[c]); };
            auto integer = [&](std::size_t c) { return trunc_to_int32(real(c)); };
            Ablation_Point_Class site;
            site.Site_Ints[0] = integer(0);
            site.Site_Ints[1] = integer(1);
            site.Text_1 = code_character(Utils.get_number_from_string(Utils_Tools::trim_text(row[3])));
            site.Text_2 = code_character(Utils.get_number_from_string(Utils_Tools::trim_text(row[4])));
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
            electrode = std::to_string(trunc_to_int32(Utils.get_number_from_string(trimmed(r, 0))));
            found = true;
        }
    if (!found) return -3;

    std::size_t label = 0;
    for (std::size_t r = 1; r < grid.size(); ++r)
        if (!grid[r].empty() && trimmed(r, 0) == "Number of samples (rows):") label = r;
    if (label == 0) return -1;
    const int count = trunc_to_int32(Utils.get_number_from_string(trimmed(label, 1)));
    if (sample <= 0 || sample > count) return -1;

    const std::size_t heading = label + 1;
    if (heading >= grid.size() || grid[heading].size() < 2) return -2;
    const std::string column_name = "c" + electrode + "x";
    std::size_t column = 0;
    for (std::size_t c = 1; c < grid[heading].size() && column == 0; ++c)
        if (trimmed(heading, c) == column_name) column = c;
    if (column == 0) return -2;

    // The coordinates of the sample: its row below the heading row.
    const std::size_t row = heading + static_cast<std::size_t>(sample);
    if (row >= grid.size() || grid[row].size() < column + 3) return -2;
    if (x) *x = Utils.get_number_from_string(grid[row][column]);
    if (y) *y = Utils.get_number_from_string(grid[row][column + 1]);
    if (z) *z = Utils.get_number_from_string(grid[row][column + 2]);
    return 1;
}
