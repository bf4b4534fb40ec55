// The "MPC in time" tab:
// - BM_NLMpcInTime: 50 signals of 20,000 samples, 100 reference peaks, each algorithm
//   (0 mean phase coherence, 1 correlation): under 20 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

#include "analysis/nl_coherence.h"

namespace {

// 50 phase signals of 20,000 samples; signal 0 has 100 regular peaks (the reference), the
// others about as many with jittered intervals.
NL_Analysis_Model phase_signals() {
    NL_Analysis_Model model;
    std::mt19937 random(46);
    std::uniform_int_distribution<int> interval(170, 230);
    std::normal_distribution<double> noise(0.0, 0.3);
    constexpr int n = 20000;
    for (int s = 0; s < 50; ++s) {
        Electrogram e;
        e.Samples.assign(n, 0.0);
        std::vector<double>& phase = e.Analysis->Filtered_Samples;
        phase.resize(n);
        for (int i = 0; i < n; ++i)
            phase[static_cast<std::size_t>(i)] =
                std::remainder(2.0 * std::numbers::pi * i / 200.0 + 0.1 * s + noise(random), 2.0 * std::numbers::pi);
        std::vector<int>& peaks = e.Analysis->Peak_Positions;
        for (int p = 100; p < n; p += s == 0 ? 200 : interval(random)) peaks.push_back(p);
        model.add_signal(e, {});
    }
    model.Secondary_Signal_Index = 1;
    return model;
}

void BM_NLMpcInTime(benchmark::State& state) {
    const NL_Analysis_Model model = phase_signals();
    const auto algorithm = static_cast<MPC_Algorithm>(state.range(0));
    std::size_t values = 0;
    for (auto _ : state) {
        const MPC_In_Time_Result r = calculate_MPC_in_time(model, algorithm);
        values = r.values.size();
        benchmark::DoNotOptimize(r.values.data());
    }
    state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BM_NLMpcInTime)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
