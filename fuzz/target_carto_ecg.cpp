// A CARTO electrogram export file, read into point 1 of map 1-LA. Selector bit 0: the
// 12 surface leads too; bit 1: "CS1-CS2" as the reference.

#include "fuzz/fuzz_support.h"
#include "io/carto_import.h"
#include "io/import_support.h"
#include "surface/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Selected_Input input = select_input(data, size);
    const std::string name = "1-LA_P1_ECG_Export.txt";
    write_fuzz_file(name, input.data, input.size);
    Fuzz_User_Interaction ui;
    Surface_Class map;
    map.Data_Point_Set.resize(1);
    map.Data_Point_Set[0].Data_Points.resize(1);
    map.Data_Point_Set[0].Data_Points[0].Identifier = 1;
    const Folder_Listing folder(fuzz_folder());
    carto::read_ecg_files(folder, {name}, "1-LA_", map, ui, input.selector & 1, input.selector & 2);
    return 0;
}
