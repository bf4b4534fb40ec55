#include "numerics/sliding_dot_products.h"

#include "numerics/real_fft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Two doubles handled as one vector value: element-wise products and sums round exactly
// as the scalar operations do (no contraction, no reassociation), so an output computed in
// one lane equals the same output computed alone.
using Double_Pair = double __attribute__((vector_size(16)));

// Sums of one block of 2 * Pairs outputs y[i] = 0 + x[i] h[0] + x[i+1] h[1] + ... for
// i = first .. first + 2 * Pairs - 1. The partial sums stay in registers for the whole tap
// loop, so x is read from L1 once per tap and y written once, two outputs per instruction.
template <int Pairs>
void direct_block(const double* x, double* y, const double* h, std::size_t taps, std::size_t first) {
    Double_Pair acc[Pairs];
    for (int j = 0; j < Pairs; ++j) acc[j] = Double_Pair{0.0, 0.0};
    const double* xs = x + first;
    for (std::size_t t = 0; t < taps; ++t) {
        const Double_Pair tap2 = {h[t], h[t]};
        const double* xt = xs + t;
        for (int j = 0; j < Pairs; ++j) {
            Double_Pair v;
            std::memcpy(&v, xt + 2 * j, sizeof v);
            acc[j] += v * tap2;
        }
    }
    std::memcpy(y + first, acc, sizeof acc);
}

void direct_one_kernel(const double* x, std::size_t outputs, const double* h, std::size_t taps, double* y) {
    constexpr int PAIRS = 6;
    std::size_t i = 0;
    for (; outputs - i >= 2 * PAIRS; i += 2 * PAIRS) direct_block<PAIRS>(x, y, h, taps, i);
    for (; outputs - i >= 2; i += 2) direct_block<1>(x, y, h, taps, i);
    for (; i < outputs; ++i) {
        double acc = 0.0;
        for (std::size_t t = 0; t < taps; ++t) acc += x[i + t] * h[t];
        y[i] = acc;
    }
}

// Kernels up to this length fit the transforms' largest block (2^24 points, twice the taps).
constexpr std::size_t MAX_FFT_TAPS = std::size_t{1} << 23;

// Per thread, one transform of each length in use (a transform holds its own scratch).
Real_FFT& transform_of_length(std::size_t F) {
    thread_local std::array<std::unique_ptr<Real_FFT>, 31> transforms;
    int bits = 0;
    while ((std::size_t{1} << bits) < F) ++bits;
    auto& t = transforms[static_cast<std::size_t>(bits)];
    if (!t) t = std::make_unique<Real_FFT>(static_cast<int>(F));
    return *t;
}

// The block length of overlap-save for n samples and L taps: the power of two from 2L
// (and at least 64) that needs the least work for all outputs, one forward and `kernels`
// inverse transforms of F log2 F each per block of F - L + 1 outputs, up to the one
// padded transform that covers the signal.
std::size_t block_length(std::size_t n, std::size_t L, std::size_t kernels) {
    const std::size_t outputs = n - L + 1;
    std::size_t F = 64;
    while (F < 2 * L) F *= 2;
    std::size_t best = F;
    double best_cost = std::numeric_limits<double>::infinity();
    for (;; F *= 2) {
        const double log2F = std::log2(static_cast<double>(F));
        const double blocks = std::ceil(static_cast<double>(outputs) / static_cast<double>(F - L + 1));
        // The spectrum products and the copies count about one stage of the transform.
        const double cost = blocks * static_cast<double>(F) * ((1.0 + static_cast<double>(kernels)) * log2F +
                                                                 2.0 * static_cast<double>(kernels));
        if (cost < best_cost) {
            best_cost = cost;
            best = F;
        }
        if (F - L + 1 >= outputs || F >= (std::size_t{1} << 24)) break;
    }
    return best;
}

// spectrum *= kernel (both in the layout of Real_FFT::do_fft, F doubles).
void multiply_spectra(double* __restrict out, const double* __restrict a, const double* __restrict b,
                      std::size_t F) {
    const std::size_t M = F / 2;
    out[0] = a[0] * b[0];
    out[M] = a[M] * b[M];
    for (std::size_t k = 1; k < M; ++k) {
        const double ar = a[k], ai = a[M + k], br = b[k], bi = b[M + k];
        out[k] = ar * br - ai * bi;
        out[M + k] = ar * bi + ai * br;
    }
}

void fft_sliding(std::span<const double> x, std::span<const std::span<const double>> kernels,
                 std::span<double* const> out) {
    const std::size_t n = x.size();
    const std::size_t L = kernels[0].size();
    const std::size_t outputs = n - L + 1;
    const std::size_t F = block_length(n, L, kernels.size());
    const std::size_t step = F - L + 1;
    Real_FFT& fft = transform_of_length(F);

    // Spectra of the reversed kernels, scaled by 1 / F for the unnormalised inverse: the
    // circular convolution of a block with a reversed kernel holds the products of the
    // block's windows at positions L-1 .. F-1.
    const double scale = 1.0 / static_cast<double>(F);
    std::vector<double> buffer(F);
    std::vector<std::vector<double>> spectra(kernels.size(), std::vector<double>(F));
    for (std::size_t j = 0; j < kernels.size(); ++j) {
        std::fill(buffer.begin(), buffer.end(), 0.0);
        for (std::size_t t = 0; t < L; ++t) buffer[L - 1 - t] = kernels[j][t] * scale;
        fft.do_fft(spectra[j].data(), buffer.data());
    }

    std::vector<double> block_spectrum(F);
    std::vector<double> product(F);
    for (std::size_t first = 0; first < outputs; first += step) {
        const std::size_t count = std::min(step, outputs - first);
        // The block x[first .. first + F - 1], zero-padded past the end of the signal.
        const double* input = x.data() + first;
        if (first + F > n) {
            std::fill(buffer.begin(), buffer.end(), 0.0);
            std::copy(x.begin() + static_cast<std::ptrdiff_t>(first), x.end(), buffer.begin());
            input = buffer.data();
        }
        fft.do_fft(block_spectrum.data(), input);
        for (std::size_t j = 0; j < kernels.size(); ++j) {
            multiply_spectra(product.data(), block_spectrum.data(), spectra[j].data(), F);
            fft.do_ifft(buffer.data(), product.data());
            std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(L - 1),
                      buffer.begin() + static_cast<std::ptrdiff_t>(L - 1 + count), out[j] + first);
        }
    }
}

// The FFT's cost for n samples in the time of one direct product.
double sliding_fft_cost(std::size_t n) { return 28.0 * static_cast<double>(n) + 32000.0; }

}  // namespace

bool sliding_sums_direct(std::size_t n, std::size_t L) {
    if (L == 0 || n < L) return true;
    return static_cast<double>(L) * static_cast<double>(n - L + 1) < sliding_fft_cost(n);
}

void sliding_dot_products_direct(std::span<const double> x, std::span<const std::span<const double>> kernels,
                                 std::span<double* const> out) {
    if (kernels.empty() || kernels[0].empty() || x.size() < kernels[0].size()) return;
    const std::size_t outputs = x.size() - kernels[0].size() + 1;
    for (std::size_t j = 0; j < kernels.size(); ++j)
        direct_one_kernel(x.data(), outputs, kernels[j].data(), kernels[j].size(), out[j]);
}

void sliding_dot_products(std::span<const double> x, std::span<const std::span<const double>> kernels,
                          std::span<double* const> out, bool force_fft) {
    if (kernels.empty() || kernels[0].empty() || x.size() < kernels[0].size()) return;
    // (A kernel too long for the largest transform is summed directly too.)
    if ((!force_fft && sliding_sums_direct(x.size(), kernels[0].size())) || kernels[0].size() > MAX_FFT_TAPS) {
        sliding_dot_products_direct(x, kernels, out);
        return;
    }
    fft_sliding(x, kernels, out);
}

std::vector<double> sliding_dot_product(std::span<const double> x, std::span<const double> h) {
    if (h.empty() || x.size() < h.size()) return {};
    std::vector<double> y(x.size() - h.size() + 1);
    const std::span<const double> kernels[] = {h};
    double* const outs[] = {y.data()};
    sliding_dot_products(x, kernels, outs);
    return y;
}
