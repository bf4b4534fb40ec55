// Speed of the designed band-pass filter and of the median filter on 10^5 samples.

#include "numerics/butterworth_filter.h"
#include "numerics/numerical_library.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::vector<double> signal(size_t n) {
    std::vector<double> x(n);
    unsigned s = 12345;
    for (size_t i = 0; i < n; ++i) {
        // A linear congruential step; unsigned overflow wraps by definition, so each run gets the
        // same signal. The noise uses bits 16 to 23 because the lowest bits of such a generator
        // repeat quickly, and it lies between 0 and 255 / 512, about 0.5.
        s = s * 1103515245u + 12345u;
        x[i] = std::sin(0.01 * i) + 0.3 * std::sin(0.37 * i) + ((s >> 16) & 0xff) / 512.0;
    }
    return x;
}

// Arguments: order, reverse (0 or 1).
void BM_ButterworthFilter(benchmark::State& state) {
    const int order = static_cast<int>(state.range(0));
    const bool reverse = state.range(1) != 0;
    const std::vector<double> x = signal(100000);
    Butterworth_BandPass_Filter f;
    // Both band edges are divided by the same number, giving about 0.0001 and 0.246. The design is
    // done once, outside the loop, so only the filtering is timed.
    f.Initialize_Filter(order, 0.1 / 1017.25, 250 / 1017.25);
    for (auto _ : state) {
        std::vector<double> y = f.filter(x, reverse);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(x.size()));
}
BENCHMARK(BM_ButterworthFilter)
    ->ArgNames({"order", "reverse"})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond);

void BM_MedianFilter(benchmark::State& state) {
    const std::vector<double> x = signal(100000);
    Tamrel_Numerical_Library lib;
    for (auto _ : state) {
        state.PauseTiming();
        // The filter changes its input in place, so each iteration needs a fresh copy, or it would
        // filter data already smoothed.
        std::vector<double> y = x;
        state.ResumeTiming();
        lib.median_filter(y, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(x.size()));
}
BENCHMARK(BM_MedianFilter)->Arg(51)->Unit(benchmark::kMillisecond);

} // namespace
