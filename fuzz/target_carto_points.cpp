// The CARTO point list ("<map>_car.txt").

#include "fuzz/fuzz_support.h"
#include "io/carto_import.h"
#include "surface/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = write_fuzz_file("1-LA_car.txt", data, size);
    Fuzz_User_Interaction ui;
    Surface_Class map;
    carto::count_point_lines(path);
    carto::read_point_list(path, map, ui);
    return 0;
}
