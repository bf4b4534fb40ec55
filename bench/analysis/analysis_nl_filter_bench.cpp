// The signal analysis window's filtering chain over its whole list: two 120,000-sample
// signals (dt 0.5 ms) with the notch, a 4th-order custom band-pass, a 40 ms median and the
// normalisation ticked. Goal: under 200 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "analysis/nl_analysis_model.h"
#include "bench/silent_user_interaction.h"

namespace {

Electrogram noisy_signal(unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 0.05);
    Electrogram e;
    e.Time_Step = 0.5;
    e.Samples.resize(120000);
    for (std::size_t i = 0; i < e.Samples.size(); ++i)
        e.Samples[i] = std::sin(0.0157 * static_cast<double>(i)) + (i % 360 == 0 ? 2.0 : 0.0) + noise(random);
    return e;
}

void BM_NLFilterAll(benchmark::State& state) {
    NL_Analysis_Model model;
    model.add_signal(noisy_signal(1), {});
    model.add_signal(noisy_signal(2), {});
    model.Secondary_Signal_Index = 1;
    Filter_Chain_Settings s;
    s.Notch = true;
    s.Custom_Butterworth = true;
    s.Custom_Order = 4;
    s.Median = true;
    s.Median_Window = 40.0;
    s.Normalize = true;
    Silent_User_Interaction ui;
    for (auto _ : state) {
        model.filter_all_signals(s, ui);
        benchmark::DoNotOptimize(model.signal(1)->Analysis.get().Filtered_Samples.data());
    }
}
BENCHMARK(BM_NLFilterAll)->Unit(benchmark::kMillisecond);

}  // namespace
