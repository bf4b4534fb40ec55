// Normal smoothing on a sphere of radius 25 mm with 10,242 nodes, box half-size 5 mm
// (target: under 50 ms), and the normals that precede it.

#include "tests/support/sphere_mesh.h"

#include <benchmark/benchmark.h>

namespace {

// The mesh is built on the first call and then shared by the benchmarks below. Each of them works
// on its own copy, so none changes another's starting state.
Surface_Class& sphere() {
    static Surface_Class map = [] {
        Surface_Class m;
        make_sphere(m, 25.0, 5);
        m.find_neig_nodes_and_neig_triangles();
        m.calculate_normals();
        return m;
    }();
    return map;
}

void BM_SmoothNormals(benchmark::State& state) {
    const Surface_Class& source = sphere();
    Surface_Class map = source;
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the unsmoothed normals back, untimed; without this each iteration would smooth the
        // result of the one before. Only normals are restored, which costs less than copying the
        // whole map.
        for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i)
            map.Surface_Node_Set[i].Normal = source.Surface_Node_Set[i].Normal;
        state.ResumeTiming();
        map.smooth_normals(5.0);
        benchmark::DoNotOptimize(map.Surface_Node_Set.data());
    }
    state.counters["nodes"] = static_cast<double>(map.Surface_Node_Set.size());
}
BENCHMARK(BM_SmoothNormals)->Unit(benchmark::kMillisecond);

void BM_CalculateNormals(benchmark::State& state) {
    Surface_Class map = sphere();
    for (auto _ : state) benchmark::DoNotOptimize(map.calculate_normals());
}
BENCHMARK(BM_CalculateNormals)->Unit(benchmark::kMillisecond);

void BM_FindNeighbours(benchmark::State& state) {
    // The copy already has its neighbours filled in, so the timed calls rebuild existing data
    // instead of starting from an empty mesh.
    Surface_Class map = sphere();
    for (auto _ : state) benchmark::DoNotOptimize(map.find_neig_nodes_and_neig_triangles());
}
BENCHMARK(BM_FindNeighbours)->Unit(benchmark::kMillisecond);

}  // namespace
