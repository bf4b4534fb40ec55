// Recurrence diagrams and pattern words at the size of a real AcQMap map. Targets on the
// 2-core machine:
// - BM_RecurrenceGlobal (N = 100, P = 3,000 points, MPC): under 1 s;
// - BM_RecurrenceRegionalLA (six regions of 500 points, N = 100, MPC): under 1 s in all;
// - BM_PatternWords (5,000 occurrences, L = 3, 15 mm / 200 samples and 10000 mm /
//   100000 samples): under 50 ms each.
// The diagram's time does not depend on the recording length (only N moments are read),
// so the points carry 3,100 phase samples rather than 31,000: 75 MB instead of 750 MB.
// The diagrams are filled as the program fills them, into one Recurrence_Diagram_Class
// that lives through the run, with the default allocator. scripts/bench_baselines sets
// BM_RecurrenceGlobal against the same run with the allocator told to keep all freed
// memory (GLIBC_TUNABLES): the fill's own memory must cost at most a fifth more.

#include "bench/pattern_maps.h"
#include "surface/recurrence.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int POINTS = 3000;
constexpr int PHASE_SAMPLES = 3100;

// P points with random phases, point k in region k / 500.
const Data_Point_Set_Class& phase_set() {
    static const Data_Point_Set_Class set = [] {
        Data_Point_Set_Class s;
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> phase(-3.14, 3.14);
        for (int k = 0; k < POINTS; ++k) {
            Data_Point p;
            p.Roving_Signal.Phase_Samples.resize(PHASE_SAMPLES);
            for (double& x : p.Roving_Signal.Phase_Samples) x = phase(rng);
            p.Segment_Id = k / 500;
            s.Data_Points.push_back(std::move(p));
        }
        return s;
    }();
    return set;
}

void BM_RecurrenceGlobal(benchmark::State& state) {
    Recurrence_Diagram_Class diagram;
    for (auto _ : state) {
        const Recurrence_Status s = compute_recurrence_diagram(phase_set(), {}, 100, RECURRENCE_MPC, diagram);
        benchmark::DoNotOptimize(s.Points_Used);
    }
}
BENCHMARK(BM_RecurrenceGlobal)->Unit(benchmark::kMillisecond);

void BM_RecurrenceRegionalLA(benchmark::State& state) {
    Recurrence_Diagram_Class diagram;
    for (auto _ : state)
        for (int region = 0; region < 6; ++region) {
            const Recurrence_Status s =
                compute_recurrence_diagram(phase_set(), {region}, 100, RECURRENCE_MPC, diagram);
            benchmark::DoNotOptimize(s.Points_Used);
        }
}
BENCHMARK(BM_RecurrenceRegionalLA)->Unit(benchmark::kMillisecond);

// 5,000 occurrences (a third of each kind) at random nodes and starts over the recording.
Surface_Class& word_map() {
    static Surface_Class m = [] {
        Surface_Class g = grid_map();
        std::mt19937 rng(11);
        for (int k = 0; k < 5000; ++k) {
            Phase_Singularity_Class o;
            o.Start_Ptr = static_cast<std::int32_t>(rng() % SAMPLES);
            o.Central_Node_Ptr = static_cast<std::int32_t>(rng() % NODES);
            (k % 3 == 0 ? g.LIA_Occurrences : k % 3 == 1 ? g.LRA_Occurrences : g.Focal_Occurrences).push_back(o);
        }
        return g;
    }();
    return m;
}

void BM_PatternWords(benchmark::State& state) {
    const bool near = state.range(0) == 0;
    Symbolic_Dynamics_Class words;
    for (auto _ : state) {
        count_pattern_words(word_map(), 3, near ? 15.0 : 10000.0, near ? 200.0 : 100000.0, std::nullopt, words);
        benchmark::DoNotOptimize(words.Words.data());
    }
}
BENCHMARK(BM_PatternWords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
