// The CARTO VisiTag site list ("VisiTagExport/Sites.txt" below the export folder).

#include "fuzz/fuzz_support.h"
#include "io/carto_import.h"
#include "surface/surface.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(fuzz_folder() / "VisiTagExport");
    write_fuzz_file("VisiTagExport/Sites.txt", data, size);
    Fuzz_User_Interaction ui;
    Surface_Class map;
    carto::read_visitag_sites(fuzz_folder(), map, ui);
    return 0;
}
