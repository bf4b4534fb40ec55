#pragma once
// Sliding dot products of a signal with kernels of one length L, the core of the long
// convolutions (wavelets, the Hilbert kernel, a template slid along a signal):
//   out_j[i] = sum over t < L of x[i + t] * h_j[t],   i = 0 .. n - L.
// Short kernels (sliding_sums_direct) are summed directly, each output adding its terms in
// the order of t from 0 (bitwise the plain loop). Longer ones go through the
// real FFT by overlap-save, in blocks of the power-of-two length that costs least for n
// and L (one padded transform when the signal is short): the results then equal the direct
// sums to within a few units of rounding of sum |x[i + t] h_j[t]| over the signal's scale
// (about 1e-15 relative to max |x| * sum |h_j|).

#include <cstddef>
#include <span>
#include <vector>

// Whether the direct sums of n samples with L taps are faster than the FFT. Measured by
// BM_SlidingDotProducts: a direct product costs about 1/28 of the FFT's work per sample
// (overlap-save of ~4096-point blocks), plus the kernel's spectrum and set-up, about the
// work of 32,000 products; so direct up to 28 + 32000 / n taps: about 60 taps for 10^3
// samples, 31 for 10^4, 28 for longer signals.
bool sliding_sums_direct(std::size_t n, std::size_t L);

// out[j] receives the n - L + 1 products of kernel j (nothing when n < L or L = 0); every
// kernel must have the same length L, and out[j] room for n - L + 1 values. force_fft
// takes the FFT path whatever L (for tests and benchmarks), up to the 2^23 taps that the
// largest transform holds; longer kernels are always summed directly.
void sliding_dot_products(std::span<const double> x, std::span<const std::span<const double>> kernels,
                          std::span<double* const> out, bool force_fft = false);

// The same with the direct sums whatever L.
void sliding_dot_products_direct(std::span<const double> x, std::span<const std::span<const double>> kernels,
                                 std::span<double* const> out);

// One kernel, results as a new vector of n - L + 1 values (empty when n < L or L = 0).
std::vector<double> sliding_dot_product(std::span<const double> x, std::span<const double> h);
