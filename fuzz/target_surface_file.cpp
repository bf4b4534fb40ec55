// The single-surface file (".surface.zentrel"), read from its path.

#include "fuzz/fuzz_support.h"
#include "surface/surface.h"
#include "surface/surface_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = write_fuzz_file("map.surface.zentrel", data, size);
    Fuzz_User_Interaction ui;
    Surface_Class map;
    load_surface_file(path.string(), map, ui);
    return 0;
}
