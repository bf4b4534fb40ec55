// Speed of the matrix fill and of the two geometry routines that registration and
// projection call once per node and triangle.
//   BM_Matrix2D_CreateFill: a 10,000 x 10,000 matrix of doubles created and every
//     element set (target: under 1 s; peak RSS under 0.9 GB, measured with
//     /usr/bin/time -v numerics_geometry_bench --benchmark_filter=BM_Matrix2D_CreateFill).
//   BM_TriangleDistance, BM_RayTriangle: 10^6 calls per iteration (target: under 30 ms).

#include "numerics/geometry_types.h"
#include "numerics/matrix_2d.h"
#include "numerics/numerical_library.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int calls_per_iteration = 1000000;
// The power of two lets k & (case_count - 1) stand for the remainder: k = 1025 gives case 1. Any
// other count would make the mask skip cases.
constexpr int case_count = 1024;  // a power of two, cycled through

struct Triangle_Case {
    double p[3];
    // Three corners one after another, x, y, z each: the second corner is v[3] to v[5].
    double v[9];
};

std::vector<Triangle_Case> make_cases(unsigned seed) {
    // A fixed seed gives the same cases on every run, so timings can be compared. The cases are
    // drawn before the timed loops, which then hold no random number generation.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    std::vector<Triangle_Case> cases(case_count);
    for (Triangle_Case& c : cases) {
        for (double& x : c.p) x = coordinate(random);
        for (double& x : c.v) x = coordinate(random);
    }
    return cases;
}

void BM_Matrix2D_CreateFill(benchmark::State& state) {
    const int n = 10000;
    for (auto _ : state) {
        // The matrix lives inside the loop, so its 10^8 doubles, 800 MB, are allocated anew in
        // each repetition and freed before the next. Two alive at once would break the memory
        // target.
        Matrix_2D m;
        if (!m.create_matrix(n, n)) {
            state.SkipWithError("create_matrix failed");
            break;
        }
        for (std::int64_t j = 0; j < n; ++j)
            for (std::int64_t i = 0; i < n; ++i) m.set_value(i, j, static_cast<double>(i - j));
        benchmark::DoNotOptimize(m.Data.data());
        // Makes the compiler treat the stored elements as read, so it cannot drop the fill.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Matrix2D_CreateFill)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_TriangleDistance(benchmark::State& state) {
    Tamrel_Numerical_Library library;
    const std::vector<Triangle_Case> cases = make_cases(1);
    for (auto _ : state) {
        double sum = 0.0;
        for (int k = 0; k < calls_per_iteration; ++k) {
            const Triangle_Case& c = cases[k & (case_count - 1)];
            // Summing the distances uses every result, so no call can be optimised away.
            sum += library.get_distance_between_3D_point_and_triangle(
                c.p[0], c.p[1], c.p[2], c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5], c.v[6],
                c.v[7], c.v[8]);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TriangleDistance)->Unit(benchmark::kMillisecond);

void BM_RayTriangle(benchmark::State& state) {
    Tamrel_Numerical_Library library;
    const std::vector<Triangle_Case> cases = make_cases(2);
    std::vector<Vector3d> directions(case_count);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> component(-1.0, 1.0);
    // Braces evaluate from left to right, so x, y and z are drawn in a fixed order. The directions
    // are not scaled to length 1; they can be as long as the root of 3.
    for (Vector3d& d : directions) d = Vector3d{component(random), component(random), component(random)};
    for (auto _ : state) {
        double sum = 0.0;
        int hits = 0;
        for (int k = 0; k < calls_per_iteration; ++k) {
            const int index = k & (case_count - 1);
            const Triangle_Case& c = cases[index];
            double distance = 0.0;
            // One index picks both ray and triangle, so each direction stays with its own case.
            // The distance counts only on a hit, and the hits are kept as a result too, so misses
            // also have a visible effect.
            if (library.intersectRayTriangle(Vector3d{c.p[0], c.p[1], c.p[2]}, directions[index],
                                             Vector3d{c.v[0], c.v[1], c.v[2]},
                                             Vector3d{c.v[3], c.v[4], c.v[5]},
                                             Vector3d{c.v[6], c.v[7], c.v[8]}, Vector3d{},
                                             &distance)) {
                sum += distance;
                ++hits;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_RayTriangle)->Unit(benchmark::kMillisecond);

}  // namespace
