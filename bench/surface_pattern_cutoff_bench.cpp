// The pattern cutoff at the size of a real AcQMap map: 3,000 nodes x 31,000 samples, 5 %
// of the cells of each kind flagged in blobs (about 280 MB of flags), occurrences built.
// Targets on the 2-core machine:
// - BM_CutoffProcedure_AllKinds (the three kinds on one map, onset index built in the
//   run): under 0.5 s;
// - BM_TimeHistogram (the 200 cutoff steps of the LIA %time histogram): under 3 s;
// - BM_RebuildWithIndex (one windowed rebuild of a static map from the index): under 1 ms.
// BM_RebuildScan is the rebuild without an index, for comparison.

#include "bench/pattern_maps.h"
#include "bench/silent_user_interaction.h"
#include "surface/pattern_cutoff.h"
#include "surface/surface.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

// The map of the three kinds, segmented; built once for all benchmarks.
Surface_Class& cutoff_map() {
    static Surface_Class m = [] {
        Surface_Class g = grid_map();
        flag_blobs(g, &Geometry_Vertex::Focal_Flags, 0.05, 1);
        flag_blobs(g, &Geometry_Vertex::LIA_Flags, 0.05, 2);
        flag_blobs(g, &Geometry_Vertex::LRA_Flags, 0.05, 3);
        g.perform_acutus_patterns_segmentation();
        return g;
    }();
    return m;
}

void BM_CutoffProcedure_AllKinds(benchmark::State& state) {
    Surface_Class& m = cutoff_map();
    Silent_User_Interaction ui;
    std::array<int, 3> cutoffs{};
    for (auto _ : state) {
        cutoffs = all_kinds_cutoff(m, 30.0, {}, &ui);  // builds its onset index
        benchmark::DoNotOptimize(cutoffs.data());
    }
    state.counters["LIA cutoff"] = cutoffs[0];
    state.counters["occurrences"] = static_cast<double>(m.LIA_Occurrences.size() + m.LRA_Occurrences.size() +
                                                        m.Focal_Occurrences.size());
}
BENCHMARK(BM_CutoffProcedure_AllKinds)->Unit(benchmark::kMillisecond);

void BM_TimeHistogram(benchmark::State& state) {
    Surface_Class& m = cutoff_map();
    Silent_User_Interaction ui;
    std::size_t bars = 0;
    for (auto _ : state) {
        bars = lia_cutoff_time_histogram(m, &ui).size();
        benchmark::DoNotOptimize(bars);
    }
    state.counters["bars"] = static_cast<double>(bars);
}
BENCHMARK(BM_TimeHistogram)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RebuildWithIndex(benchmark::State& state) {
    Surface_Class& m = cutoff_map();
    Onset_Index_Scope fast(m);
    for (auto _ : state) {
        m.reconstruct_static_acqmap_from_dynamic_vec("LIA", true, 5000, 20000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RebuildWithIndex)->Unit(benchmark::kMicrosecond);

void BM_RebuildScan(benchmark::State& state) {
    Surface_Class& m = cutoff_map();
    for (auto _ : state) {
        m.reconstruct_static_acqmap_from_dynamic_vec("LIA", true, 5000, 20000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RebuildScan)->Unit(benchmark::kMillisecond);

}  // namespace
