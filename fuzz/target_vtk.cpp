// A legacy ASCII VTK polydata file, imported as a new map.

#include "fuzz/fuzz_support.h"
#include "io/data_io.h"
#include "surface/study.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = write_fuzz_file("geometry.vtk", data, size);
    Fuzz_User_Interaction ui;
    Data_IO_Class io;
    STUDY_Class study;
    io.import_vtk_file(path.string(), study, ui, false);
    return 0;
}
