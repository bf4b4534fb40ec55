// The Acutus and AqTrack file loaders, each on a 4-node square map with one data point
// per node (the folder import's starting point). Selector (modulo 10): 0-3 nodes and
// triangles, plain and comma-separated; 4 dipole density with a new set; 5 the plain
// data file; 6 counts; 7 a static map; 8 a dynamic file; 9 the movie maps (separator
// from the selector's high bits).

#include "fuzz/fuzz_support.h"
#include "surface/surface.h"

namespace {

// The starting map, built once from text files as the folder import reads them.
const Surface_Class& square_map() {
    static const Surface_Class map = [] {
        Surface_Class m;
        const std::string verts = "0 0 0\n10 0 0\n10 10 0\n0 10 0\n";
        const std::string faces = "0 1 2\n0 2 3\n";
        m.load_acutus_geometry(write_fuzz_file("square_verts.txt", reinterpret_cast<const std::uint8_t*>(verts.data()),
                                               verts.size()),
                               1, false);
        m.load_acutus_geometry(write_fuzz_file("square_faces.txt", reinterpret_cast<const std::uint8_t*>(faces.data()),
                                               faces.size()),
                               2, false);
        Data_Point_Set_Class set;
        set.Name = "Acutus data point set";
        for (const Geometry_Vertex& v : m.Surface_Node_Set) {
            Data_Point p;
            p.Position = v.Position;
            set.Data_Points.push_back(p);
        }
        m.Data_Point_Set = {set};
        m.Current_Data_Points_Set_Ptr = 0;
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
