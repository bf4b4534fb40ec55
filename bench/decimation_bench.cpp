// Mesh decimation end to end: the mesh written, the decimation program run, its result
// read back and the map rebuilt (neighbours, smoothing, normals). A level-7 icosphere
// (163,842 nodes, 327,680 triangles) brought down to about 10,000 nodes, as the import
// does with a map above the node limit.

#include "bench/silent_user_interaction.h"
#include "bench/sphere_mesh.h"
#include "surface/surface.h"

#include <benchmark/benchmark.h>

#include <filesystem>

static void BM_DownsampleMesh(benchmark::State& state) {
    Surface_Class sphere;
    make_sphere(sphere, 30.0, 7);
    const double ratio = 10000.0 / static_cast<double>(sphere.Surface_Node_Set.size());
    const std::filesystem::path program_folder = std::filesystem::path(SIMPLIFY_MESH_PROGRAM).parent_path();
    Silent_User_Interaction ui;
    std::size_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Surface_Class map = sphere;
        state.ResumeTiming();
        if (map.downsample_mesh(program_folder, ratio, &ui) != 1) {
            state.SkipWithError("decimation failed");
            break;
        }
        nodes = map.Surface_Node_Set.size();
        state.PauseTiming();
        map = Surface_Class();  // freed outside the timing
        state.ResumeTiming();
    }
    state.counters["nodes_after"] = static_cast<double>(nodes);
}
BENCHMARK(BM_DownsampleMesh)->Unit(benchmark::kMillisecond)->Iterations(3);
