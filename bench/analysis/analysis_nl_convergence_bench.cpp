// Self-convergence and the multiscale sweep of the signal analysis window:
// - BM_NLSelfConvergence: the range command with the defaults (10 starting periods x 5
//   steps) on a 20,000-sample signal at dt 1: under 1.5 s.
// - BM_NLMultiscale: the defaults (10 periods) on two 60,000-sample signals at dt 0.5:
//   under 2 s, with at most one rectangle per pixel column per period painted into one
//   image buffer.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "analysis/nl_convergence.h"
#include "analysis/nl_intervals.h"
#include "analysis/nl_multiscale.h"
#include "bench/silent_user_interaction.h"

namespace {

// Activation-like deflections every 180 ms, a slow wave and noise.
Electrogram activations(int n, double dt, unsigned seed, int offset = 0) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 0.05);
    const int cycle = static_cast<int>(180.0 / dt), width = static_cast<int>(4.0 / dt);
    Electrogram e;
    e.Time_Step = dt;
    e.Samples.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int at = (i + offset) % cycle;
        e.Samples[static_cast<std::size_t>(i)] =
            0.2 * std::sin(0.003 * i) + (at < 2 * width ? (at < width ? 1.0 : -1.0) : 0.0) + noise(random);
    }
    return e;
}

// A model of the given signals, primary 0 and secondary the last, with the window's
// interval statistics.
void fill(NL_Analysis_Model& model, const std::vector<Electrogram>& signals, User_Interaction& ui) {
    for (const Electrogram& e : signals) model.add_signal(e, {});
    model.Secondary_Signal_Index = static_cast<int>(signals.size()) - 1;
    model.set_interval_step([&model, &ui](int k) { calculate_ISIs_from_wavelet_peaks(model, k, &ui); });
}

void BM_NLSelfConvergence(benchmark::State& state) {
    Silent_User_Interaction ui;
    NL_Analysis_Model model;
    fill(model, {activations(20000, 1.0, 1)}, ui);
    const Period_Range range = *period_range(model, 50, 300, 25, ui);
    std::size_t curves = 0;
    for (auto _ : state) {
        const Convergence_Run run = converge_over_range(model, {}, {}, range, 5, ui);
        curves = run.curves.size();
        benchmark::DoNotOptimize(run.curves.data());
    }
    state.counters["curves"] = static_cast<double>(curves);
}
BENCHMARK(BM_NLSelfConvergence)->Unit(benchmark::kMillisecond);

void BM_NLMultiscale(benchmark::State& state) {
    Silent_User_Interaction ui;
    NL_Analysis_Model model;
    fill(model, {activations(60000, 0.5, 2), activations(60000, 0.5, 3, 80)}, ui);
    const Period_Range range = *period_range(model, 50, 300, 25, ui);
    std::vector<std::uint32_t> image(555u * 89u);  // the one image buffer
    long long fills = 0;
    const Multiscale_Canvas canvas{555, 89, [&](int left, int top, int right, int bottom, std::uint32_t rgb) {
                                       ++fills;
                                       for (int y = std::max(top, 0); y < std::min(bottom, 89); ++y)
                                           for (int x = std::max(left, 0); x < std::min(right, 555); ++x)
                                               image[static_cast<std::size_t>(y) * 555u + static_cast<std::size_t>(x)] = rgb;
                                   }};
    std::size_t periods = 0;
    for (auto _ : state) {
        fills = 0;
        const Multiscale_Run run = multiscale_recomposition(model, {}, {}, range, canvas, {}, ui);
        periods = run.counts.size();
        benchmark::DoNotOptimize(image.data());
    }
    state.counters["periods"] = static_cast<double>(periods);
    // The background, then at most one rectangle per column and period.
    state.counters["fills_per_period"] = periods ? static_cast<double>(fills - 1) / static_cast<double>(periods) : 0.0;
}
BENCHMARK(BM_NLMultiscale)->Unit(benchmark::kMillisecond);

}  // namespace
