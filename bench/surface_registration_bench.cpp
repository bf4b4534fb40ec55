// The two searches of the map-to-map registration on concentric level-5 spheres of radius
// 25 and 26 mm (10,242 nodes and 20,480 triangles each): the node partner search at
// 10 mm and the ray projection at tolerances of 10 and 20 mm, each in its accelerated form
// (what the study uses) and in its literal quadratic form (for the record).
// Targets: BM_CorrespondingNodes under 30 ms; BM_RayProjection/10 and /20 under 0.3 s each.

#include <benchmark/benchmark.h>

#include "surface/study_registration.h"
#include "tests/support/sphere_mesh.h"

namespace {

struct Spheres {
    Surface_Class inner, outer;
    Spheres() {
        make_sphere(inner, 25.0, 5);
        make_sphere(outer, 26.0, 5);
        // Outward unit normals on the outer sphere's triangles (the projection's rays).
        for (Geometry_Triangle& t : outer.Triangles_Set) {
            std::array<double, 3> c{0.0, 0.0, 0.0};
            for (std::int32_t n : t.Nodes)
                for (std::size_t k = 0; k < 3; ++k) c[k] += outer.Surface_Node_Set[static_cast<std::size_t>(n)].Position[k];
            const double len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
            for (std::size_t k = 0; k < 3; ++k) t.Normal[k] = static_cast<float>(c[k] / len);
        }
    }
};

const Spheres& spheres() {
    static const Spheres s;
    return s;
}

void BM_CorrespondingNodes(benchmark::State& state) {
    const Spheres& s = spheres();
    for (auto _ : state) benchmark::DoNotOptimize(registration::corresponding_nodes(s.outer, s.inner, 10.0));
}
BENCHMARK(BM_CorrespondingNodes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CorrespondingNodesLiteral(benchmark::State& state) {
    const Spheres& s = spheres();
    for (auto _ : state) benchmark::DoNotOptimize(registration::corresponding_nodes_literal(s.outer, s.inner, 10.0));
}
BENCHMARK(BM_CorrespondingNodesLiteral)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The inner sphere (source) projected onto the outer one (target), both directions.
void BM_RayProjection(benchmark::State& state) {
    const Spheres& s = spheres();
    const auto tolerance = static_cast<double>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(registration::ray_projection_matches(s.inner, s.outer, tolerance, true));
}
BENCHMARK(BM_RayProjection)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RayProjectionLiteral(benchmark::State& state) {
    const Spheres& s = spheres();
    const auto tolerance = static_cast<double>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(registration::ray_projection_matches_literal(s.inner, s.outer, tolerance, true));
}
BENCHMARK(BM_RayProjectionLiteral)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
