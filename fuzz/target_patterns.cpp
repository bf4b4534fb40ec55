// The ".patterns" file of the three static pattern maps, read for a map of 0 to 7 nodes
// (selector modulo 8) and imported into it; a file read whole is written back and must
// read back to the file's six digits.

#include "fuzz/fuzz_support.h"
#include "io/patterns_file.h"
#include "model/data_point_set.h"
#include "surface/surface.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Selected_Input input = select_input(data, size);
    const auto path = write_fuzz_file("map.patterns", input.data, input.size);
    const std::size_t nodes = input.selector % 8;

    Surface_Class map;
    map.Surface_Node_Set.resize(nodes);
    map.Data_Point_Set.emplace_back();
    map.Data_Point_Set[0].Data_Points.resize(nodes / 2);  // fewer points than nodes
    map.Current_Data_Points_Set_Ptr = 0;
    import_patterns_file(map, path);

    const Patterns_Read read = read_patterns_file(path, nodes);
    if (read.Status != Patterns_Read_Status::Read) return 0;
    if (read.Nodes.size() != nodes) std::abort();
    const auto again = write_fuzz_file("again.patterns", nullptr, 0);
    if (!write_patterns_file(again, read.Nodes).empty()) std::abort();
    const Patterns_Read back = read_patterns_file(again, nodes);
    if (back.Status != Patterns_Read_Status::Read) std::abort();
    for (std::size_t n = 0; n < nodes; ++n)
        for (std::size_t k = 0; k < 3; ++k) {
            const double v = read.Nodes[n][k];
            if (!std::isfinite(v) || !(std::fabs(back.Nodes[n][k] - v) <= 1e-5 * std::fabs(v) + 1e-300)) std::abort();
        }
    return 0;
}
