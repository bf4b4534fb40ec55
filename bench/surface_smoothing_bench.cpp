// Twenty steps of the volume-corrected smoothing (average replacement, rescale to the
// starting volume, normals) on the level-5 sphere of 10,242 nodes, without drawing.

#include <benchmark/benchmark.h>

#include "surface/surface.h"
#include "tests/support/sphere_mesh.h"

namespace {

void BM_VolumeSmoothing(benchmark::State& state) {
    Surface_Class sphere;
    make_sphere(sphere, 30.0, 5);
    sphere.find_neig_nodes_and_neig_triangles();
    sphere.calculate_normals();
    for (auto _ : state) {
        state.PauseTiming();
        Surface_Class map = sphere;
        state.ResumeTiming();
        const double volume = map.get_volume();
        for (int step = 0; step < 20; ++step) {
            map.smooth_map_geometry();
            map.rescale_geometry_to_reach_specified_volume(volume);
            map.calculate_normals();
        }
        benchmark::DoNotOptimize(map.Surface_Node_Set.data());
    }
}
BENCHMARK(BM_VolumeSmoothing)->Unit(benchmark::kMillisecond);

}  // namespace
