/*
 * Checks the real-input FFT, its inverse and the sliding dot products against hand-worked values,
 * stored references and sums written straight from the definitions. A Real_FFT is made for one
 * length N and can be used repeatedly. Its output has N values: the real parts of bins 0 to N/2 at
 * index k, then the imaginary parts of bins 1 to N/2 - 1 at index N/2 + k. Neither direction
 * divides by N, so a round trip returns N times the input.
 */
#include "numerics/real_fft.h"
#include "numerics/sliding_dot_products.h"
#include "support/reference_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

// The output is filled with -12345 first, so an entry that do_fft leaves unwritten shows up as a
// large error.
std::vector<double> transform(const std::vector<double>& x) {
    Real_FFT fft(static_cast<int>(x.size()));
    std::vector<double> out(x.size(), -12345.0);
    fft.do_fft(out.data(), x.data());
    return out;
}

// The largest |out - expected| and the largest |expected|.
double largest_error(const std::vector<double>& out, const std::vector<double>& expected) {
    double worst = 0.0;
    for (std::size_t k = 0; k < expected.size(); ++k) worst = std::max(worst, std::abs(out[k] - expected[k]));
    return worst;
}
// n values uniform in [offset - 0.5, offset + 0.5) from a linear congruential generator.
std::vector<double> uniform_values(std::size_t n, std::uint64_t& state, double offset = 0.0) {
    std::vector<double> x(n);
    for (double& v : x) {
        // Unsigned arithmetic wraps modulo 2^64, so the sequence is well defined. The shift leaves
        // the top 53 bits, which a double holds exactly, and dividing by 2^53 maps them to [0, 1).
        // The caller's state moves on, so its next call gives new values.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        v = offset + static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    }
    return x;
}
double largest_magnitude(const std::vector<double>& v) {
    double largest = 0.0;
    for (const double x : v) largest = std::max(largest, std::abs(x));
    return largest;
}

}  // namespace

TEST(RealFFT, SmallLengthsAndWorkedExample) {
    EXPECT_EQ(transform({2.5}), std::vector<double>({2.5}));
    // Two values give their sum and difference: 3 + 1 = 4 and 3 - 1 = 2, both real.
    EXPECT_EQ(transform({3.0, 1.0}), std::vector<double>({4.0, 2.0}));

    const std::vector<double> x{1, 2, 3, 4, 5, 6, 7, 8};
    // Bin 1 is -4 + 9.657i, read from indices 1 and 4 + 1 = 5. Indices 0 and 4 hold bins 0 and 4,
    // which are purely real for real input and so have no imaginary slot.
    const std::vector<double> expected{36, -4, -4, -4, -4, 9.65685424949238, 4, 1.65685424949238};
    const std::vector<double> before = x;
    Real_FFT fft(8);
    EXPECT_EQ(fft.length(), 8);
    std::vector<double> out(8, 0.0);
    fft.do_fft(out.data(), x.data());
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(out[k], expected[k], 1e-12) << k;
    EXPECT_EQ(x, before);  // the input is not changed
    // A second call on the same object gives the same result.
    std::vector<double> again(8, 0.0);
    fft.do_fft(again.data(), x.data());
    EXPECT_EQ(out, again);
}

TEST(RealFFT, SignalsWithKnownSpectra) {
    const int N = 32;
    const int half = N / 2;
    auto near = [](const std::vector<double>& out, const std::vector<double>& expected) {
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-12) << i;
    };
    {  // impulse: every real part 1, every imaginary part 0
        std::vector<double> x(N, 0.0);
        x[0] = 1.0;
        std::vector<double> expected(N, 0.0);
        for (int k = 0; k <= half; ++k) expected[k] = 1.0;
        near(transform(x), expected);
    }
    {  // constant: everything in bin 0
        std::vector<double> expected(N, 0.0);
        expected[0] = 2.0 * N;
        near(transform(std::vector<double>(N, 2.0)), expected);
    }
    for (int k : {1, 5, half - 1}) {
        std::vector<double> c(N), s(N);
        for (int n = 0; n < N; ++n) {
            c[n] = std::cos(2.0 * std::numbers::pi * k * n / N);
            s[n] = std::sin(2.0 * std::numbers::pi * k * n / N);
        }
        std::vector<double> expected_c(N, 0.0);
        // A cosine splits evenly between bin k and its mirror N - k, N/2 = 16 each, and only bin k
        // is stored.
        expected_c[k] = N / 2.0;
        near(transform(c), expected_c);
        std::vector<double> expected_s(N, 0.0);
        // Negative because the transform multiplies by exp(-2 pi i k n / N); the sine of k = 5
        // lands as -16 at index 21.
        expected_s[half + k] = -N / 2.0;
        near(transform(s), expected_s);
    }
    {  // alternating signs: the Nyquist bin
        std::vector<double> x(N);
        for (int n = 0; n < N; ++n) x[n] = n % 2 == 0 ? 1.0 : -1.0;
        std::vector<double> expected(N, 0.0);
        // The Nyquist bin is its own mirror image, so it gets the full sum 32 instead of half.
        expected[half] = N;
        near(transform(x), expected);
    }
}

TEST(RealFFT, EnergyIsPreserved) {
    const int N = 1024;
    std::uint64_t state = 12345;
    const std::vector<double> x = uniform_values(N, state);
    const std::vector<double> out = transform(x);
    double time_energy = 0.0;
    for (double v : x) time_energy += v * v;
    // Bins 1 .. N/2 - 1 stand for themselves and their mirror images.
    double spectrum_energy = out[0] * out[0] + out[N / 2] * out[N / 2];
    for (int k = 1; k < N / 2; ++k)
        spectrum_energy += 2.0 * (out[k] * out[k] + out[N / 2 + k] * out[N / 2 + k]);
    // The transform is unscaled, so the spectrum's energy is N times the signal's.
    EXPECT_NEAR(time_energy, spectrum_energy / N, 1e-10 * time_energy);
}

TEST(RealFFT, RefusesOtherLengths) {
    // Zero, negative and non-power-of-two lengths are refused, and so is 2^25, which is a power of
    // two but too long; 2^16 below is accepted.
    for (int N : {0, 3, 100, 1 << 25, -8}) {
        Real_FFT fft(N);
        EXPECT_EQ(fft.length(), 0) << N;
        double in[4] = {1, 2, 3, 4};
        double out[4] = {7, 7, 7, 7};
        fft.do_fft(out, in);
        for (double v : out) EXPECT_EQ(v, 7.0) << N;
    }
    EXPECT_EQ(Real_FFT(1 << 16).length(), 1 << 16);
}

TEST(RealFFT, MatchesNumpyRfft) {
    for (int N : {64, 4096, 65536}) {
        const Reference_Case ref = load_reference_case("rfft_" + std::to_string(N));
        const std::vector<double>& x = ref.block("x");
        const std::vector<double>& expected = ref.block("out");
        ASSERT_EQ(x.size(), static_cast<std::size_t>(N));
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(N));
        const std::vector<double> out = transform(x);
        // The bound is relative to the largest expected value, not to each bin, since a bin near
        // zero still carries rounding from the large ones.
        EXPECT_LE(largest_error(out, expected), 1e-12 * largest_magnitude(expected)) << N;
    }
}

// Every length up to 2^13 against the defining sum: covers each way the transform starts
// (leaf DFTs of 1 to 16 points) and both the cached and the recursive pass order.
TEST(RealFFT, MatchesDirectSumAtEveryLength) {
    std::uint64_t state = 99;
    for (int bits = 1; bits <= 13; ++bits) {
        const int N = 1 << bits;
        const std::vector<double> x = uniform_values(static_cast<std::size_t>(N), state);
        std::vector<double> c(static_cast<std::size_t>(N)), s(static_cast<std::size_t>(N));
        for (int m = 0; m < N; ++m) {
            c[m] = std::cos(2.0 * std::numbers::pi * m / N);
            s[m] = -std::sin(2.0 * std::numbers::pi * m / N);
        }
        std::vector<double> expected(static_cast<std::size_t>(N), 0.0);
        for (int k = 0; k <= N / 2; ++k) {
            long double re = 0.0L, im = 0.0L;
            for (int n = 0; n < N; ++n) {
                // Reducing k * n modulo N in integers keeps the angle exact and lets one table of
                // N values serve each bin: for N = 8, k = 3, n = 5 the entry is 15 % 8 = 7.
                const int m = static_cast<int>((static_cast<std::int64_t>(k) * n) % N);
                re += static_cast<long double>(x[n]) * c[m];
                im += static_cast<long double>(x[n]) * s[m];
            }
            expected[k] = static_cast<double>(re);
            // Bins 0 and N/2 have no imaginary slot. Bin N/2 would write to index N, past the end,
            // and bin 0 to the slot of bin N/2's real part.
            if (k > 0 && k < N / 2) expected[N / 2 + k] = static_cast<double>(im);
        }
        const std::vector<double> out = transform(x);
        EXPECT_LE(largest_error(out, expected), 1e-12 * largest_magnitude(expected)) << N;
    }
}

// The inverse undoes the transform at every length, scaled by N: x = ifft(fft(x)) / N.
TEST(RealFFT, InverseUndoesTheTransform) {
    // Worked by hand: the spectrum of 1..8 (see SmallLengthsAndWorkedExample) gives back 8 x.
    const std::vector<double> spectrum{36, -4, -4, -4, -4, 9.65685424949238, 4, 1.65685424949238};
    Real_FFT eight(8);
    std::vector<double> back(8, 0.0);
    eight.do_ifft(back.data(), spectrum.data());
    for (int n = 0; n < 8; ++n) EXPECT_NEAR(back[n], 8.0 * (n + 1), 1e-12) << n;

    std::uint64_t state = 7;
    for (int bits = 0; bits <= 16; ++bits) {
        const int N = 1 << bits;
        const std::vector<double> x = uniform_values(static_cast<std::size_t>(N), state, 1e3);  // far from 0
        Real_FFT fft(N);
        std::vector<double> X(x.size()), y(x.size());
        fft.do_fft(X.data(), x.data());
        const std::vector<double> before = X;
        fft.do_ifft(y.data(), X.data());
        EXPECT_EQ(X, before) << N;  // the input is not changed
        // do_ifft leaves the factor N in, so it is taken out here. With values near 1000 the bound
        // below is about 1e-9.
        for (double& v : y) v /= N;
        EXPECT_LE(largest_error(y, x), 1e-12 * largest_magnitude(x)) << N;
    }
}

// Sliding dot products against long-double sums of their definition, on both sides of the
// direct/FFT crossover, with output counts around the FFT's block lengths, a signal far
// from 0 and a kernel sampled at 0.4 ms; two kernels at once share the blocks.
TEST(RealFFT, SlidingDotProductsEqualTheirSums) {
    std::mt19937 rng(3);
    std::normal_distribution<double> normal;
    struct Case { std::size_t n, L; };
    // For L = 512, a stretch of 4096 samples holds 4096 - 512 + 1 = 3585 products. So n = 3 * 3585
    // + 511 asks for exactly three such blocks, and n one larger for a single product more. Where
    // n equals L, as with 47 and 48, there is one product.
    for (const Case c : {Case{1, 1}, Case{5, 5}, Case{100, 7}, Case{47, 47}, Case{48, 48}, Case{200, 48},
                         Case{64, 47}, Case{2000, 49}, Case{1093 + 9999, 1093}, Case{4096 + 511, 512},
                         Case{3 * 3585 + 511, 512}, Case{3 * 3585 + 512, 512}, Case{30000, 256}}) {
        SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.L));
        std::vector<double> x(c.n), h(c.L), g(c.L);
        for (double& v : x) v = 5e5 + normal(rng);
        for (std::size_t t = 0; t < c.L; ++t) {
            // The squared argument is 0.8 t / L, so these taps fall smoothly from 1 to about 0.73
            // and never change sign, whereas g has mixed signs that make large terms cancel.
            h[t] = std::exp(-0.5 * std::pow(0.0004 * static_cast<double>(t) * 2000.0 / static_cast<double>(c.L), 2));
            g[t] = normal(rng);
        }
        const std::size_t outputs = c.n - c.L + 1;
        std::vector<double> yh(outputs + 1, -7.0), yg(outputs + 1, -7.0);
        const std::span<const double> kernels[] = {h, g};
        double* const out[] = {yh.data(), yg.data()};
        for (const bool force : {false, true}) {
            sliding_dot_products(x, kernels, out, force);
            double scale_h = 0.0, scale_g = 0.0;
            for (std::size_t t = 0; t < c.L; ++t) {
                scale_h += std::abs(h[t]);
                scale_g += std::abs(g[t]);
            }
            // The sum of absolute taps times the largest |x| bounds each product, so the tolerance
            // stays meaningful when the terms of g cancel. With L = 1 and h[0] = 1 it comes to
            // about 5e-7.
            scale_h *= largest_magnitude(x);
            scale_g *= largest_magnitude(x);
            for (std::size_t i = 0; i < outputs; ++i) {
                long double sh = 0.0L, sg = 0.0L;
                for (std::size_t t = 0; t < c.L; ++t) {
                    sh += static_cast<long double>(x[i + t]) * h[t];
                    sg += static_cast<long double>(x[i + t]) * g[t];
                }
                ASSERT_NEAR(yh[i], static_cast<double>(sh), 1e-12 * scale_h) << force << " " << i;
                ASSERT_NEAR(yg[i], static_cast<double>(sg), 1e-12 * scale_g) << force << " " << i;
            }
            EXPECT_EQ(yh[outputs], -7.0);  // nothing written past the last product
        }
    }
    // A signal shorter than the kernel, or no kernel, gives nothing.
    EXPECT_TRUE(sliding_dot_product(std::vector<double>(3, 1.0), std::vector<double>(4, 1.0)).empty());
    EXPECT_TRUE(sliding_dot_product(std::vector<double>(3, 1.0), std::vector<double>{}).empty());
    // Taps are not reversed: 1 * 1 + 2 * (-1) = -1 and 2 * 1 + 3 * (-1) = -1. A convolution would
    // give +1 for both.
    EXPECT_EQ(sliding_dot_product(std::vector<double>{1, 2, 3}, std::vector<double>{1, -1}),
              (std::vector<double>{-1, -1}));
}
