// Values at geometry nodes of a closed sphere of 10,242 nodes (20,480 triangles) with 4
// value kinds, the earliest LAT site at the south pole: every row's distance is one wave
// from the row's node to the site. Target: under 3 s on one core.

#include "io/data_io.h"
#include "io_bench_support.h"
#include "tests/support/sphere_mesh.h"
#include "surface/study.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

STUDY_Class sphere_study() {
    STUDY_Class s;
    s.add_empty_surface("sphere");
    s.Current_Surface = 0;
    Surface_Class& map = s.Surfaces[0];
    make_sphere(map, 40.0, 5);
    map.find_neig_nodes_and_neig_triangles();
    map.Current_Data_Points_Set_Ptr = 0;
    const char* names[4] = {"LAT", "Bipolar voltage", "Unipolar voltage", "Impedance"};
    for (int k = 0; k < 4; ++k) map.Values_List.add_value(Data_IO_Class::importer_value_kind(names[k], "", k == 0, k == 1));
    for (auto& node : map.Surface_Node_Set) {
        node.set_value(0, 0, node.Position[2]);  // lowest at the south pole
        for (int k = 1; k < 4; ++k) node.set_value(0, k, node.Position[0] * k);
    }
    return s;
}

void BM_ValuesAtGeometryNodes(benchmark::State& state) {
    STUDY_Class s = sphere_study();
    Data_IO_Class io;
    Silent_IO_UI ui;
    const fs::path file = fs::temp_directory_path() / "zentrel_io_values_bench.csv";
    for (auto _ : state) {
        if (!io.save_values_at_geometry_nodes(file.string(), s, ui)) state.SkipWithError("export failed");
    }
    state.counters["nodes"] = static_cast<double>(s.Surfaces[0].Surface_Node_Set.size());
    fs::remove(file);
}
BENCHMARK(BM_ValuesAtGeometryNodes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
