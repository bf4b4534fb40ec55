// Registration of a map with its histology slices: the 200 fitting steps of the command
// on the level-5 sphere (10,242 nodes) with 5,000 data points, without drawing.

#include <benchmark/benchmark.h>

#include "surface/slice_registration.h"
#include "tests/support/test_maps.h"

namespace {

void BM_RegisterToSlices(benchmark::State& state) {
    Surface_Class start = sphere_test_map(1, 5000);
    // Markers a few millimetres and degrees off their targets.
    const std::array<Point_3D, 3> targets{Point_3D{10.0, -17.3, 0.0}, Point_3D{-20.0, 0.0, 0.0},
                                          Point_3D{10.0, 17.3, 0.0}};
    for (std::size_t k = 0; k < 3; ++k) {
        const Point_3D& t = targets[k];
        start.ABC_Registration_Markers.Points[k] = {0.996 * t.x - 0.087 * t.y + 3.0, 0.087 * t.x + 0.996 * t.y, t.z};
        start.ABC_Registration_Markers.Set_Flags[k] = true;
    }
    Surface_Class map;
    for (auto _ : state) {
        state.PauseTiming();
        map = start;  // each run starts from the same place
        state.ResumeTiming();
        fit_map_to_slice_targets(map, targets, 200);
        benchmark::DoNotOptimize(map.Surface_Node_Set.data());
    }
}
BENCHMARK(BM_RegisterToSlices)->Unit(benchmark::kMillisecond);

}  // namespace
