// Walks, islands and segments on a sphere of radius 25 mm (subdivided icosahedron):
//   BM_ConnectivityMatrix/10242 under 30 s (/2562 under 2 s), peak 4 n^2 bytes + 32 MiB;
//   BM_WaveDistance between antipodal nodes under 2 ms;
//   BM_GetIslands (half the sphere and 30 small blobs) under 20 ms;
//   BM_KeepOneSegment (half the triangles kept) under 20 ms;
//   BM_ExpandNonZeroRegions (radius 3 mm) under 20 ms;
//   BM_Rings (radius 10 mm, one point per node, 10,242 nodes) under 2 s.

#include "tests/support/sphere_mesh.h"
#include "surface/distance_rings.h"
#include "surface/islands.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <map>

namespace {

// Builds one map per level and keeps it. The reference stays valid when other levels are added,
// because std::map does not move its elements. It is mutable, so a caller that changes the map
// without copying it changes it for later callers too.
Surface_Class& sphere(int levels) {
    static std::map<int, Surface_Class> maps;
    auto found = maps.find(levels);
    if (found != maps.end()) return found->second;
    Surface_Class m;
    make_sphere(m, 25.0, levels);
    m.find_neig_nodes_and_neig_triangles();
    m.calculate_areas_of_triangles();
    m.calculate_normals();
    Value_Description_Class kind;
    kind.Name = "V";
    m.Values_List.Values_Table.push_back(kind);
    m.Data_Point_Set.emplace_back();
    // One default-made point per node, with no position set here; BM_Rings relies on the count
    // being equal.
    m.Data_Point_Set[0].Data_Points.resize(m.Surface_Node_Set.size());
    return maps.emplace(levels, std::move(m)).first->second;
}

// Level of a node count: 2562 -> 4, 10242 -> 5.
int level_of(std::int64_t nodes) {
    // A sphere of this kind has 10 x 4^level + 2 nodes: 10 x 256 + 2 = 2562 stops the loop at
    // level 4. A count between two levels gives the higher one, and 12 or less gives 0.
    int level = 0;
    while (10 * (std::int64_t{1} << (2 * level)) + 2 < nodes) ++level;
    return level;
}

// Linux reports ru_maxrss in KiB, hence the division. It is the highest value since the process
// started and does not fall when memory is freed.
double peak_rss_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ConnectivityMatrix(benchmark::State& state) {
    Surface_Class map = sphere(level_of(state.range(0)));
    // Also a high-water mark, so the later peak exceeds it only if the matrix takes the process
    // above all that ran before.
    const double before = peak_rss_mib();
    for (auto _ : state) {
        map.compute_connectivity_matrix(nullptr);
        benchmark::DoNotOptimize(map.Connectivity_Matrix.Data.data());
    }
    const double n = static_cast<double>(map.Surface_Node_Set.size());
    state.counters["nodes"] = n;
    // Computed from 4 bytes a cell, not measured: 25.0 MiB for 2,562 nodes and 400.2 MiB for
    // 10,242.
    state.counters["matrix_MiB"] = 4.0 * n * n / (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = peak_rss_mib();
    state.counters["rss_before_MiB"] = before;
}
BENCHMARK(BM_ConnectivityMatrix)->Arg(2562)->Arg(10242)->Iterations(1)->Unit(benchmark::kSecond);

// The node farthest from node 0 (the antipode on the sphere).
int antipode(const Surface_Class& map) {
    int best = 0;
    // Starting below zero lets node 0 itself, at distance 0, be the first candidate. Distances are
    // straight lines, and a tie keeps the lowest index.
    double far = -1;
    for (std::size_t k = 0; k < map.Surface_Node_Set.size(); ++k) {
        const double d = map.get_euclidean_distance_between_nodes(0, static_cast<int>(k));
        if (d > far) {
            far = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

void BM_WaveDistance(benchmark::State& state) {
    Surface_Class map = sphere(5);
    // The matrix gets its n by n size without a call to compute_connectivity_matrix. This and the
    // search for the antipode stay outside the timing.
    map.Connectivity_Matrix.create_matrix(static_cast<std::int32_t>(map.Surface_Node_Set.size()),
                                          static_cast<std::int32_t>(map.Surface_Node_Set.size()));
    const int b = antipode(map);
    double d = 0;
    // The assignment keeps the last distance for the counter. Half a great circle of this sphere
    // is 78.5 mm, a figure to compare it with.
    for (auto _ : state) benchmark::DoNotOptimize(d = map.get_watershed_distance(0, b));
    state.counters["distance_mm"] = d;
}
BENCHMARK(BM_WaveDistance)->Unit(benchmark::kMillisecond);

void BM_GetIslands(benchmark::State& state) {
    Surface_Class map = sphere(5);
    // Above 1: the half z > 0, and 30 blobs of radius 2 mm around points of the lower half.
    for (auto& v : map.Surface_Node_Set) {
        double value = v.Position[2] > 0 ? 2.0 : 0.0;
        for (int b = 0; b < 30; ++b) {
            // The centres step down from z = -3.33 (b = 0) to z = -22.67 (b = 29) while phi turns.
            // With radius 2 the highest blob ends below z = -1.33, clear of the half z > 0.
            const double phi = b * 2.399963, z = -3.0 - 20.0 * (b + 0.5) / 30.0;
            // 625 is 25 squared, so the centre lies on the sphere: z = -3.33 gives r = 24.78.
            const double r = std::sqrt(625.0 - z * z);
            const double dx = v.Position[0] - r * std::cos(phi), dy = v.Position[1] - r * std::sin(phi),
                         dz = v.Position[2] - z;
            if (dx * dx + dy * dy + dz * dz < 4.0) value = 2.0;
        }
        v.set_value(0, 0, value);
    }
    std::size_t count = 0;
    for (auto _ : state) {
        const auto islands = map.get_islands(0, 0, 1.0, 1, false, 0.0);
        count = islands.size();
        benchmark::DoNotOptimize(islands.data());
    }
    state.counters["islands"] = static_cast<double>(count);
}
BENCHMARK(BM_GetIslands)->Unit(benchmark::kMillisecond);

void BM_KeepOneSegment(benchmark::State& state) {
    Surface_Class source = sphere(5);
    for (std::size_t t = 0; t < source.Triangles_Set.size(); ++t) {
        // The first node alone decides, so a triangle across x = 0 goes whole to one side and the
        // border follows triangle edges. A first node at exactly x = 0 gives segment 2.
        const auto& p = source.Surface_Node_Set[static_cast<std::size_t>(source.Triangles_Set[t].Nodes[0])].Position;
        source.Triangles_Set[t].Segment_Id = p[0] > 0 ? 1 : 2;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The removal changes the map, so each iteration needs a fresh copy.
        Surface_Class map = source;
        state.ResumeTiming();
        map.remove_surface_related_with_specific_segment(1);
        benchmark::DoNotOptimize(map.Surface_Node_Set.data());
        state.PauseTiming();
        // Frees the remaining surface while the clock is paused; otherwise the destructor at the
        // end of the iteration would be timed.
        map = Surface_Class();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeepOneSegment)->Unit(benchmark::kMillisecond);

void BM_ExpandNonZeroRegions(benchmark::State& state) {
    Surface_Class map = sphere(5);
    std::vector<double> values;
    // Makes three bands across the sphere: x from about -18.8 to -12.6, from 2.1 to 8.3, and from
    // 23.1 up to the pole at 25.
    for (const auto& v : map.Surface_Node_Set) values.push_back(std::sin(v.Position[0] * 0.3) > 0.6 ? 1.0 : 0.0);
    for (auto _ : state) {
        state.PauseTiming();
        // The expansion writes into these same values, so without the reset the next iteration
        // would start from regions already grown.
        for (std::size_t k = 0; k < values.size(); ++k) map.Surface_Node_Set[k].set_value(0, 0, values[k]);
        state.ResumeTiming();
        map.expand_non_zero_regions(0, 0, 3.0, 0.5);
    }
}
BENCHMARK(BM_ExpandNonZeroRegions)->Unit(benchmark::kMillisecond);

void BM_Rings(benchmark::State& state) {
    // A reference, not a copy, so the matrix and the rings stay in the shared map. Copies of
    // sphere(5) taken after this would carry the 400 MiB matrix too.
    Surface_Class& map = sphere(5);
    if (static_cast<std::size_t>(map.Connectivity_Matrix.Rows) != map.Surface_Node_Set.size())
        map.compute_connectivity_matrix(nullptr);
    for (auto _ : state) compute_rings_of_set(map, 0, 10.0, 1.0);
    double ring_nodes = 0;
    // Sums the rings left by the last iteration. Dividing by the node count gives the mean per
    // point, because there is one point per node.
    for (const Data_Point& p : map.Data_Point_Set[0].Data_Points) ring_nodes += static_cast<double>(p.Closest_Nodes.size());
    state.counters["nodes"] = static_cast<double>(map.Surface_Node_Set.size());
    state.counters["mean_ring"] = ring_nodes / static_cast<double>(map.Surface_Node_Set.size());
}
BENCHMARK(BM_Rings)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
