// The signal analysis window's tab computations:
// - BM_NLWaveletTab: 60,000 samples at dt 0.5 over the scales 0.10 .. 0.18 (K = 5, Mean),
//   with peaks and intervals: under 1.5 s; 2,500 samples at one scale of 0.1: under 15 ms.
// - BM_NLFFTTab: windows of 4,068, 5,000 and 65,536 samples (N = 2^14, 2^15 and 2^19,
//   the tab's own transform lengths): within 2x of FFTW and the power of its bins at the
//   same length (BM_FFTWPowerReference of numerics_signal_bench), and 2^19 under 80 ms.
// - BM_NLCausality: two 60,000-sample signals at dt 0.5, default lags: under 250 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "analysis/nl_causality.h"
#include "analysis/nl_fft.h"
#include "analysis/nl_intervals.h"
#include "analysis/nl_wavelet.h"
#include "bench/silent_user_interaction.h"

namespace {

// Activation-like deflections every 180 ms (dt 0.5), a slow wave and noise.
Electrogram activations(int n, unsigned seed, int offset = 0) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 0.05);
    Electrogram e;
    e.Time_Step = 0.5;
    e.Samples.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        e.Samples[static_cast<std::size_t>(i)] =
            0.2 * std::sin(0.003 * i) + ((i + offset) % 360 < 8 ? ((i + offset) % 360 < 4 ? 1.0 : -1.0) : 0.0) +
            noise(random);
    return e;
}

void wavelet_tab(benchmark::State& state, int n, bool range) {
    NL_Analysis_Model model;
    model.add_signal(activations(n, 1), {});
    model.add_signal(activations(n, 2, 40), {});
    model.Secondary_Signal_Index = 1;
    Silent_User_Interaction ui;
    model.set_interval_step([&](int k) { calculate_ISIs_from_wavelet_peaks(model, k, &ui); });
    Wavelet_Settings s;
    s.Use_Range = range;
    s.Window = 2000.0;
    for (auto _ : state) {
        recalculate_wavelet_spectrum_page(model, 0, s, ui);
        benchmark::DoNotOptimize(model.signal(0)->Analysis.get().Wavelet_Spectrum.data());
    }
    state.counters["peaks"] = static_cast<double>(model.signal(0)->Analysis.get().Peak_Positions.size());
}

void BM_NLWaveletTab(benchmark::State& state) {
    if (state.range(0) == 0)
        wavelet_tab(state, 60000, true);
    else
        wavelet_tab(state, 2500, false);
}
BENCHMARK(BM_NLWaveletTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A recording of n + 2 samples whose analysed data (without the first and the last) are
// the analysis window, as the tab is called again and again (its members kept). The first
// call, which builds the transform's tables for N and takes the memory, is not timed, as
// FFTW's planning is not.
void BM_NLFFTTab(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Electrogram e = activations(n + 2, 3);
    const std::vector<double> data(e.Samples.begin() + 1, e.Samples.end() - 1);
    NL_FFT_Spectrum s;
    calculate_FFT_spectrum(s, data, 0, n, n + 2, 0.5, 3.0, 9.0);
    for (auto _ : state) {
        calculate_FFT_spectrum(s, data, 0, n, n + 2, 0.5, 3.0, 9.0);
        benchmark::DoNotOptimize(s.FFT_Output.data());
    }
    state.counters["N"] = s.FFT_Length;
}
BENCHMARK(BM_NLFFTTab)->Arg(4068)->Arg(5000)->Arg(65536)->Unit(benchmark::kMicrosecond);

void BM_NLCausality(benchmark::State& state) {
    NL_Analysis_Model model;
    model.add_signal(activations(60000, 4), {});
    model.add_signal(activations(60000, 5, 40), {});
    model.Secondary_Signal_Index = 1;
    Silent_User_Interaction ui;
    for (auto _ : state) {
        const std::optional<NL_XY_Series> r = calculate_causality(model, {}, ui);
        benchmark::DoNotOptimize(r->ys.data());
    }
}
BENCHMARK(BM_NLCausality)->Unit(benchmark::kMillisecond);

}  // namespace
