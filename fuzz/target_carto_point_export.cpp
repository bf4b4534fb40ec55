// The CARTO point export file ("<map>_P<id>_Point_Export.xml"): the reference time of a
// point, read alone and into point 1 of map 1-LA.

#include "fuzz/fuzz_support.h"
#include "io/carto_import.h"
#include "io/import_support.h"
#include "surface/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = "1-LA_P1_Point_Export.xml";
    const auto path = write_fuzz_file(name, data, size);
    carto::read_reference_annotation(path);
    Fuzz_User_Interaction ui;
    Surface_Class map;
    map.Data_Point_Set.resize(1);
    map.Data_Point_Set[0].Data_Points.resize(1);
    map.Data_Point_Set[0].Data_Points[0].Identifier = 1;
    carto::read_reference_times(Folder_Listing(fuzz_folder()), {name}, "1-LA_", map, ui);
    return 0;
}
