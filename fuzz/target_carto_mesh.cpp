// The CARTO geometry file ("<map>.mesh").

#include "fuzz/fuzz_support.h"
#include "io/carto_import.h"
#include "surface/surface.h"

// Writes the input to a file, since the reader takes a path, and parses it into a fresh map whose
// contents go unchecked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = write_fuzz_file("1-LA.mesh", data, size);
    Fuzz_User_Interaction ui;
    Surface_Class map;
    carto::read_mesh(path, map, ui);
    return 0;
}
