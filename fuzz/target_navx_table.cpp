// The comma table under the NavX CSV readers, and the readers built on it. Selector
// (modulo 4): 0 the table itself (rows, labels, cells), 1 the AutoMark summary list,
// 2 the ECG_FILTERED leads, 3 the catheter locations.

#include "fuzz/fuzz_support.h"
#include "io/data_io.h"
#include "io/navx_comma_table.h"
#include "surface/study.h"
#include "surface/surface.h"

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
        double x = 0.0, y = 0.0, z = 0.0;
        for (int sample : {1, 2, 1000})
            io.get_ABL_xyz_from_Locations_file(path, sample, &x, &y, &z);
        break;
    }
    }
    return 0;
}
