// Speed of the signal-analysis routines on electrogram-sized inputs.
// Targets: Hilbert phase 10^5 samples at r = 0.5 under 30 ms and 2,500 samples at r = 1
// under 1 ms; electrogram phase 10^4 samples (mode 0, period 180, r = 1) under 3 ms;
// wavelet power 10^4 samples at scale 0.18 under 40 ms; real FFT 2^16 under 3 ms and
// 2^19 under 40 ms, and within 1.5x of FFTW (BM_FFTWReference, where CMake finds it) from
// 2^10 to 2^20, page-aligned buffers included. scripts/bench_baselines sets these against
// numpy/scipy and FFTW on the same inputs.

#include "numerics/local_activation.h"
#include "numerics/numerical_library.h"
#include "numerics/real_fft.h"
#include "numerics/sliding_dot_products.h"

#include <benchmark/benchmark.h>

#ifdef ZENTREL_HAVE_FFTW
#include <fftw3.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <random>
#include <vector>

namespace {

// An electrogram-like signal: a sharp biphasic deflection every 180 samples plus noise.
std::vector<double> electrogram(int n) {
    std::mt19937 rng(17);
    std::normal_distribution<double> normal(0.0, 0.05);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int k = i % 180;
        x[static_cast<std::size_t>(i)] = (k == 0 ? 1.0 : k == 1 ? 3.0 : k == 2 ? -2.5 : 0.0) + normal(rng);
    }
    return x;
}

void BM_HilbertPhase(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const double r = static_cast<double>(state.range(1)) / 10.0;
    const std::vector<double> x = electrogram(n);
    Tamrel_Numerical_Library lib;
    for (auto _ : state) benchmark::DoNotOptimize(lib.get_Hilbert_phase_using_convolution_double(x, r));
}
BENCHMARK(BM_HilbertPhase)->Args({100000, 5})->Args({2500, 10})->Unit(benchmark::kMillisecond);

// The convolution alone, as the Hilbert phase runs it (kernel of L taps, buffers reused):
// the share of BM_HilbertPhase that is not allocation, first touch of memory and atan2.
void BM_Convolution(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int L = static_cast<int>(state.range(1));
    const std::vector<double> x = electrogram(n);
    std::vector<double> h(static_cast<std::size_t>(L));
    for (int k = 0; k < L; ++k)
        h[static_cast<std::size_t>(k)] = 1.0 / ((k - L / 2.0 - 0.5) * 3.141592653589793);
    std::vector<double> y(static_cast<std::size_t>(n) + 1, 0.0);
    Tamrel_Numerical_Library lib;
    for (auto _ : state) {
        lib.convol(x, y, h, n - 1, L);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Convolution)->Args({100000, 512})->Args({2500, 256})->Unit(benchmark::kMillisecond);

// The cycle-length map's step per node: recomposition, Hilbert phase, activations.
void BM_ElectrogramPhase(benchmark::State& state) {
    const std::vector<double> x = electrogram(static_cast<int>(state.range(0)));
    Tamrel_Numerical_Library lib;
    for (auto _ : state) {
        std::vector<double> phase = lib.get_electrogram_phase(x, 0, 180.0, 1.0);
        benchmark::DoNotOptimize(lib.get_local_activations_from_phase_signal(phase, 0, 1.0));
    }
}
BENCHMARK(BM_ElectrogramPhase)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WaveletPower(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> x = electrogram(n);
    Tamrel_Numerical_Library lib;
    for (auto _ : state) benchmark::DoNotOptimize(lib.make_Continious_Wavelet_Transformation(x, 0, n, 0.18));
}
BENCHMARK(BM_WaveletPower)->Arg(10000)->Unit(benchmark::kMillisecond);

// range(1) = 1: input and output in page-aligned buffers (as large arrays of other
// programs often are), 0: in vectors.
void BM_RealFFT(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const bool page_aligned = state.range(1) == 1;
    const std::vector<double> x = electrogram(N);
    std::vector<double> in_vector, out_vector;
    double* in = nullptr;
    double* out = nullptr;
    const std::size_t bytes = static_cast<std::size_t>(N) * sizeof(double);
    if (page_aligned) {
        in = static_cast<double*>(std::aligned_alloc(4096, (bytes + 4095) / 4096 * 4096));
        out = static_cast<double*>(std::aligned_alloc(4096, (bytes + 4095) / 4096 * 4096));
    } else {
        in_vector = x;
        out_vector.resize(static_cast<std::size_t>(N));
        in = in_vector.data();
        out = out_vector.data();
    }
    std::copy(x.begin(), x.end(), in);
    Real_FFT fft(N);
    for (auto _ : state) {
        fft.do_fft(out, in);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    if (page_aligned) {
        std::free(in);
        std::free(out);
    }
}
BENCHMARK(BM_RealFFT)->ArgsProduct({benchmark::CreateRange(1 << 10, 1 << 20, 2), {0, 1}})->Unit(benchmark::kMicrosecond);

#ifdef ZENTREL_HAVE_FFTW
// The same transforms by FFTW (real to complex, planned with FFTW_MEASURE, out of place),
// as the reference Real_FFT is measured against; built only where CMake finds FFTW, which
// the program itself never links.
void BM_FFTWReference(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const std::vector<double> x = electrogram(N);
    double* in = fftw_alloc_real(static_cast<std::size_t>(N));
    fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(N / 2 + 1));
    const fftw_plan plan = fftw_plan_dft_r2c_1d(N, in, out, FFTW_MEASURE);
    std::copy(x.begin(), x.end(), in);
    for (auto _ : state) {
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
}
BENCHMARK(BM_FFTWReference)->RangeMultiplier(2)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMicrosecond);

// FFTW's transform of a length and the power of its N/2 bins: the reference of the FFT
// tab (BM_NLFFTTab, whose windows of 4,068, 5,000 and 65,536 samples give N = 2^14, 2^15
// and 2^19). One transform runs before the timing, as the tab's first call does, so that
// neither side pays for first touches of its memory.
void BM_FFTWPowerReference(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const std::vector<double> x = electrogram(N);
    double* in = fftw_alloc_real(static_cast<std::size_t>(N));
    fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(N / 2 + 1));
    std::vector<double> power(static_cast<std::size_t>(N / 2));
    const fftw_plan plan = fftw_plan_dft_r2c_1d(N, in, out, FFTW_MEASURE);
    std::copy(x.begin(), x.end(), in);
    fftw_execute(plan);
    for (auto _ : state) {
        fftw_execute(plan);
        for (int k = 0; k < N / 2; ++k) power[static_cast<std::size_t>(k)] = out[k][0] * out[k][0] + out[k][1] * out[k][1];
        benchmark::DoNotOptimize(power.data());
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
}
BENCHMARK(BM_FFTWPowerReference)->Arg(1 << 14)->Arg(1 << 15)->Arg(1 << 19)->Unit(benchmark::kMicrosecond);
#endif

// Sliding dot products of n samples with a kernel of L taps, range(2) = 0 direct sums,
// 1 through the FFT: where the two cross sets sliding_sums_direct's threshold.
void BM_SlidingDotProducts(benchmark::State& state) {
    const std::vector<double> x = electrogram(static_cast<int>(state.range(0)));
    const std::vector<double> h = electrogram(static_cast<int>(state.range(1)));
    std::vector<double> y(x.size() - h.size() + 1);
    const std::span<const double> kernels[] = {h};
    double* const out[] = {y.data()};
    for (auto _ : state) {
        if (state.range(2) == 0)
            sliding_dot_products_direct(x, kernels, out);
        else
            sliding_dot_products(x, kernels, out, true);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SlidingDotProducts)
    ->ArgsProduct({{1000, 10000, 100000}, {16, 24, 32, 48, 64, 96, 128}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Pearson r of a template of range(1) samples at every range(2)-th position of range(0)
// samples: sizes on both sides of the correlation's crossover between the FFT and window
// by window (the times per window and per sample it is set from). 60,000 / 200 / 1 is
// scripts/bench_baselines' row.
void BM_CorrelationVector(benchmark::State& state) {
    const std::vector<double> x = electrogram(static_cast<int>(state.range(0)));
    const std::vector<double> templ(x.begin() + 1000, x.begin() + 1000 + state.range(1));
    const int step = static_cast<int>(state.range(2));
    Tamrel_Numerical_Library lib;
    for (auto _ : state) benchmark::DoNotOptimize(lib.get_correlation_vector(x, templ, step));
}
BENCHMARK(BM_CorrelationVector)
    ->ArgsProduct({{10000, 60000, 200000}, {20, 50, 200}, {1, 4, 16, 64}})
    ->Unit(benchmark::kMillisecond);

// Transfer entropy of two activation trains of 10^5 samples: cost follows the events.
void BM_TransferEntropy(benchmark::State& state) {
    std::mt19937 rng(5);
    std::bernoulli_distribution event(0.01);
    std::vector<int> a(100000), b(100000);
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = event(rng) ? 1 : 0;
        b[i] = event(rng) ? 1 : 0;
    }
    Tamrel_Numerical_Library lib;
    double aa, ab, ba, bb;
    for (auto _ : state) {
        lib.get_Transfer_Entropy(a, b, &aa, &ab, &ba, &bb, 2);
        benchmark::DoNotOptimize(ab);
    }
}
BENCHMARK(BM_TransferEntropy)->Unit(benchmark::kMillisecond);

}  // namespace
