// A NavX DxL data point file ("DxL_<n>.csv"), read into a set of a study with one map.

#include "fuzz/fuzz_support.h"
#include "io/data_io.h"
#include "model/data_point_set.h"
#include "surface/study.h"
#include "surface/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = write_fuzz_file("DxL_1.csv", data, size);
    Data_IO_Class io;
    STUDY_Class study;
    io.begin_new_map(study, false, "LA");
    Data_Point_Set_Class set;
    io.read_navx_velocity_data_file(path.string(), set, study);
    return 0;
}
