// The comma table under the NavX CSV readers, and the readers built on it. Selector
// (modulo 4): 0 the table itself (rows, labels, cells), 1 the AutoMark summary list,
// 2 the ECG_FILTERED leads, 3 the catheter locations.
//
// The catheter locations abort when a position is read from a row that does not hold as
// many cells as the heading row that names its column (one empty cell more at the end of
// either aside), or is not the numbers of three cells, from a "c...x" column on, of that
// row. The file is split here on its own terms, not by the reader's code.

#include "fuzz/fuzz_support.h"
#include "io/data_io.h"
#include "io/navx_comma_table.h"
#include "numerics/conversions.h"
#include "numerics/utils_tools.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void walk_table(const std::string& path) {
    Navx_Comma_Table table;
    const std::vector<std::string_view> labels = {"Rev", "Number of samples (rows):", "RF Episode"};
    if (!table.open(path, 100000, labels)) return;
    for (std::string_view label : labels) {
        table.last_match(label);
        table.name_row(label);
        table.block_row(label, table.first_match(label));
    }
    std::string row;
    table.read_row(table.rows() / 2, row);
    table.for_rows(0, table.rows(), [](std::size_t, std::string_view text) {
        Navx_Cell_Cursor cursor(text);
        std::string_view cell;
        while (cursor.next(cell)) {
            const char* p = cell.data();
            double value = 0.0;
            navx_number_cell(p, cell.data() + cell.size(), value);
        }
        return true;
    });
}

using Cells = std::vector<std::string_view>;

bool ends_in_empty_cell(const Cells& row) { return Utils_Tools::trim_text(row.back()).empty(); }

// x, y, z of `sample` were read from the sample's row below the heading, a row of the
// heading's width, at a column the heading names "c...x".
bool read_from_named_column(std::string_view text, int sample, double x, double y, double z) {
    // As many rows as the reader keeps.
    const std::vector<Cells> rows = comma_rows(text, Utils_Tools::Max_Csv_Rows);
    std::size_t label = 0;
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (Utils_Tools::trim_text(rows[r][0]) == "Number of samples (rows):") label = r;
    if (label == 0 || sample <= 0 || label + 1 + static_cast<std::size_t>(sample) >= rows.size()) return false;
    const Cells& heading = rows[label + 1];
    const Cells& row = rows[label + 1 + static_cast<std::size_t>(sample)];
    const bool same_width = row.size() == heading.size() ||
                            (row.size() == heading.size() + 1 && ends_in_empty_cell(row)) ||
                            (heading.size() == row.size() + 1 && ends_in_empty_cell(heading));
    if (!same_width) return false;
    for (std::size_t c = 1; c + 2 < row.size() && c < heading.size(); ++c) {
        const std::string name = Utils_Tools::trim_text(heading[c]);
        if (name.size() < 2 || name.front() != 'c' || name.back() != 'x') continue;
        const auto real = [&row](std::size_t k) { return strtod_c(std::string(row[k]).c_str()); };
        if (real(c) == x && real(c + 1) == y && real(c + 2) == z) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Selected_Input input = select_input(data, size);
    const std::string path = write_fuzz_file("table.csv", input.data, input.size).string();
    Fuzz_User_Interaction ui;
    Data_IO_Class io;
    switch (input.selector % 4) {
    case 0:
        walk_table(path);
        break;
    case 1: {
        Surface_Class map;
        io.read_navx_AutoMarkSummaryList_File(path, map);
        break;
    }
    case 2: {
        STUDY_Class study;
        io.import_NavX_ECG_FILTERED_csv_file(path, study, ui);
        break;
    }
    default: {
        const std::string_view text(reinterpret_cast<const char*>(input.data), input.size);
        for (int sample : {1, 2, 1000}) {
            double x = 0.0, y = 0.0, z = 0.0;
            if (io.get_ABL_xyz_from_Locations_file(path, sample, &x, &y, &z) == 1 &&
                !read_from_named_column(text, sample, x, y, z))
                std::abort();
        }
        break;
    }
    }
    return 0;
}
