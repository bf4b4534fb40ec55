// The Acutus and AqTrack file loaders, each on a 4-node square map with one data point
// per node (the folder import's starting point). Selector (modulo 10): 0-3 nodes and
// triangles, plain and comma-separated; 4 dipole density with a new set; 5 the plain
// data file; 6 counts; 7 a static map; 8 a dynamic file; 9 the movie maps (separator
// from the selector's high bits).

#include "fuzz/fuzz_support.h"
#include "surface/surface.h"

#include <cstdlib>

namespace {

// The starting map, built once from text files as the folder import reads them: nodes,
// triangles, and the data point set that a dipole density file makes with a new set.
const Surface_Class& square_map() {
    static const Surface_Class map = [] {
        Surface_Class m;
        const auto load = [](const std::string& name, const std::string& text) {
            return write_fuzz_file(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        };
        m.load_acutus_geometry(load("square_verts.txt", "0 0 0\n10 0 0\n10 10 0\n0 10 0\n"), 1, false);
        m.load_acutus_geometry(load("square_faces.txt", "0 1 2\n0 2 3\n"), 2, false);
        m.load_acutus_data_file(load("square_dipoles.csv", "1,2,3,4,\n"), true, 3.0, true);
        if (m.Surface_Node_Set.size() != 4 || m.Triangles_Set.size() != 2 || m.Data_Point_Set.size() != 1 ||
            m.Data_Point_Set[0].Data_Points.size() != 4)
            std::abort();  // the loaders changed: the starting map is not what the selectors expect
        return m;
    }();
    return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Surface_Class& square = square_map();
    const Selected_Input input = select_input(data, size);
    const auto path = write_fuzz_file("acutus.txt", input.data, input.size);
    Fuzz_User_Interaction ui;
    Surface_Class map = square;
    double samples = 6.0;
    switch (input.selector % 10) {
    case 0:
    case 1:
        map.load_acutus_geometry(path, 1, input.selector % 10 == 1, &ui);
        break;
    case 2:
    case 3:
        map.load_acutus_geometry(path, 2, input.selector % 10 == 3, &ui);
        break;
    case 4:
        map.load_acutus_data_file(path, true, 3.0, true, &ui);
        break;
    case 5:
        map.load_acutus_data_file(path.string(), &ui);
        break;
    case 6:
        map.load_acutus_counts_file_and_allocate_structures(path, "1", true, 3.0, false, samples, &ui);
        break;
    case 7:
        map.load_acutus_aqtrack_static_file(path, "focal", false, &ui);
        break;
    case 8:
        map.load_acutus_aqtrack_dynamic_file(path, "LIA", true, 3.0, samples, false, &ui);
        break;
    default:
        map.load_acutus_aqtrack_movie_map_file(path, true, 3.0, false, input.selector / 10 % 4, &ui);
        break;
    }
    return 0;
}
