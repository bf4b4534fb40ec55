// The Rhythmia intermediate files. Selector bit 0 clear: the version-8 file (geometry
// and data points) as a new map; set: the version-7 electrodes file into a map.

#include "fuzz/fuzz_support.h"
#include "io/data_io.h"
#include "surface/study.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Selected_Input input = select_input(data, size);
    const auto path = write_fuzz_file("rhythmia.txt", input.data, input.size);
    Fuzz_User_Interaction ui;
    Data_IO_Class io;
    STUDY_Class study;
    if (input.selector & 1) {
        io.begin_new_map(study, false, "map");
        io.import_octave_electrode_file(path.string(), study, ui);
    } else {
        io.import_rhythmia_file(fuzz_folder().string(), "rhythmia.txt", study, ui, false);
    }
    return 0;
}
