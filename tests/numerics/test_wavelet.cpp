#include "numerics/numerical_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace {

std::vector<double> noise(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> normal;
    std::vector<double> x(n);
    for (double& v : x) v = normal(rng);
    return x;
}

// The wavelet power written out term by term, with the wavelet argument formed from the
// integer offset k - i.
std::vector<double> plain_power(Tamrel_Numerical_Library& lib, const std::vector<double>& x, int from, int to,
                                double scale) {
    std::vector<double> power(to - from, 0.0);
    const double m = 3.0348542587702925 * scale;
    for (int i = 0; i < to - from; ++i) {
        const double b = i * 0.001;
        const double lo = (b - m) / 0.001;
        if (lo < 0) continue;
        const double hi = (b + m) / 0.001;
        if (hi > to - from) continue;
        double re = 0.0, im = 0.0;
        for (long k = static_cast<long>(lo); k < hi; ++k) {
            const std::complex<double> psi = lib.morlet_wavelet(((k - i) * 0.001) / scale);
            re += x[from + k] * psi.real();
            im += x[from + k] * psi.imag();
        }
        power[i] = re * re + im * im;
    }
    return power;
}

}  // namespace

TEST(Wavelet, MorletAndSupport) {
    Tamrel_Numerical_Library lib;
    EXPECT_EQ(lib.morlet_wavelet(0.0), std::complex<double>(1.0, 0.0));
    const std::complex<double> psi = lib.morlet_wavelet(0.5);
    EXPECT_DOUBLE_EQ(psi.real(), std::exp(-0.125) * std::cos(2.75));
    EXPECT_DOUBLE_EQ(psi.imag(), std::exp(-0.125) * std::sin(2.75));

    // Scale 0.01 s on 100 samples: the support (30.3 samples) fits for i = 31 .. 69 only.
    const std::vector<double> x = noise(100, 1);
    const std::vector<double> power = lib.make_Continious_Wavelet_Transformation(x, 0, 100, 0.01);
    ASSERT_EQ(power.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        if (i < 31 || i > 69)
            EXPECT_EQ(power[i], 0.0) << i;
        else
            EXPECT_GT(power[i], 0.0) << i;
    }
    EXPECT_TRUE(lib.make_Continious_Wavelet_Transformation(x, 50, 40, 0.01).empty());
}

// The sums agree with the direct ones to 1e-12 of the signal's scale, max |x| times the
// wavelet's sum of |psi| (squared for the power): short wavelets are summed directly
// (bitwise), long ones through the FFT. Also far from 0 and at a rate not exact in binary.
TEST(Wavelet, PowerEqualsTheTermByTermSum) {
    Tamrel_Numerical_Library lib;
    std::vector<double> shifted = noise(1500, 4);
    for (std::size_t i = 0; i < shifted.size(); ++i) shifted[i] = 1e4 + 0.4 * static_cast<double>(i % 7) + shifted[i];
    for (const std::vector<double>& x : {noise(1500, 2), shifted})
        for (double scale : {0.005, 0.01, 0.05, 0.1234, 0.18}) {
            const int from = 120, to = 1420;
            const std::vector<double> power = lib.make_Continious_Wavelet_Transformation(x, from, to, scale);
            const std::vector<double> plain = plain_power(lib, x, from, to, scale);
            ASSERT_EQ(power.size(), plain.size());
            double largest = 0.0, taps = 0.0;
            for (int k = from; k < to; ++k) largest = std::max(largest, std::abs(x[k]));
            for (int d = -1000; d <= 1000; ++d) taps += std::abs(lib.morlet_wavelet((d * 0.001) / scale));
            const double tolerance = 1e-12 * (largest * taps) * (largest * taps);
            int nonzero = 0;
            for (std::size_t i = 0; i < power.size(); ++i) {
                if (plain[i] == 0.0) {
                    ASSERT_EQ(power[i], 0.0) << scale << " " << i;
                    continue;
                }
                if (scale == 0.005) {
                    ASSERT_EQ(power[i], plain[i]) << i;  // 31 taps: direct sums
                }
                ASSERT_NEAR(power[i], plain[i], tolerance) << scale << " " << i;
                const std::complex<double> c = lib.CWT(x, from, to, 0.001, scale, static_cast<double>(i) * 0.001);
                EXPECT_NEAR(power[i], c.real() * c.real() + c.imag() * c.imag(), tolerance) << scale << " " << i;
                ++nonzero;
            }
            EXPECT_GT(nonzero, 0) << scale;
        }
}

TEST(Wavelet, UnusableScalesAndRanges) {
    Tamrel_Numerical_Library lib;
    const std::vector<double> x = noise(300, 3);
    for (double scale : {0.0, -0.01, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(lib.make_Continious_Wavelet_Transformation(x, 0, 300, scale), std::vector<double>(300, 0.0))
            << scale;
        EXPECT_EQ(lib.CWT(x, 0, 300, 0.001, scale, 0.15), std::complex<double>(0.0, 0.0)) << scale;
    }
    // A range outside the samples gives nothing instead of reading beyond them.
    EXPECT_TRUE(lib.make_Continious_Wavelet_Transformation(x, 100, 500, 0.01).empty());
    EXPECT_TRUE(lib.make_Continious_Wavelet_Transformation(x, -1, 200, 0.01).empty());
    EXPECT_EQ(lib.CWT(x, -5, 200, 0.001, 0.01, 0.1), std::complex<double>(0.0, 0.0));
    // The support must fit: a shift too near the start or the end gives 0.
    EXPECT_EQ(lib.CWT(x, 0, 300, 0.001, 0.01, 0.02), std::complex<double>(0.0, 0.0));
    EXPECT_EQ(lib.CWT(x, 0, 300, 0.001, 0.01, 0.28), std::complex<double>(0.0, 0.0));
    EXPECT_NE(lib.CWT(x, 0, 300, 0.001, 0.01, 0.15), std::complex<double>(0.0, 0.0));
    EXPECT_EQ(lib.CWT(x, 0, 300, 0.0, 0.01, 0.15), std::complex<double>(0.0, 0.0));
}

TEST(Wavelet, ShannonEntropy) {
    Tamrel_Numerical_Library lib;
    EXPECT_DOUBLE_EQ(lib.get_Shannon_Entropy_from_histogram({5, 5}), 0.6931471805599453);
    EXPECT_EQ(lib.get_Shannon_Entropy_from_histogram({0, 7, 0}), 0.0);
    EXPECT_EQ(lib.get_Shannon_Entropy_from_histogram({}), 0.0);
    EXPECT_EQ(lib.get_Shannon_Entropy_from_histogram({0, 0}), 0.0);

    // A constant signal (whose SD is exactly 0) falls in one bin.
    EXPECT_EQ(lib.get_Shannon_Entropy(std::vector<double>(20, 2.0), true, 0.0), 0.0);
    EXPECT_EQ(lib.get_Shannon_Entropy(std::vector<double>(20, 0.25), false, 0.1), 0.0);
    EXPECT_EQ(lib.get_Shannon_Entropy({}, true, 0.0), -10000.0);
    EXPECT_EQ(lib.get_Shannon_Entropy({}, false, 0.5), -10000.0);
    // 0..1 with width 1e-8 would need 10^8 bins.
    EXPECT_EQ(lib.get_Shannon_Entropy({0.0, 0.5, 1.0}, false, 1e-8), -10000.0);

    // Four values, four bins of width 1 over 0..4: each in its own bin except the maximum.
    // Bin k = floor(x * 3 / 4): 0 -> 0, 1 -> 0, 3 -> 2, 4 -> 3.
    EXPECT_NEAR(lib.get_Shannon_Entropy({0.0, 1.0, 3.0, 4.0}, false, 1.0),
                -(0.5 * std::log(0.5) + 2 * 0.25 * std::log(0.25)), 1e-15);
    // Gaussian samples with SD / 8 bins: near the entropy of a discretised normal law,
    // ln(8 sqrt(2 pi e)) = 3.498.
    EXPECT_NEAR(lib.get_Shannon_Entropy(noise(20000, 4), true, 0.0), 3.498, 0.05);
}

// Samples spread over less than one bin (the width; 1 for a width of 0) fall in one bin:
// a constant signal, entropy 0, not the no-value mark. So do samples a unit in the last
// place apart, whose rounded SD / 8 can exceed their spread. A spread of a bin or more
// is binned; a negative width forms no bin.
TEST(Wavelet, ShannonEntropyOfASpreadBelowOneBinIsZero) {
    Tamrel_Numerical_Library lib;
    const double one_up = std::nextafter(1.0, 2.0);
    std::vector<double> tenths(1000, 0.1);
    tenths[3] = std::nextafter(0.1, 1.0);  // the summed mean is off by more than this spread
    std::vector<double> thirds;
    for (int k = 0; k < 100; ++k) thirds.push_back(k % 2 ? 0.1 + 0.2 : 0.3);
    struct Case {
        const char* label;
        std::vector<double> x;
        bool use_SD;
        double width;
        double entropy;
    };
    const Case cases[] = {
        {"1 and the next double, width 5", {1.0, one_up}, false, 5.0, 0.0},
        {"1 and the next double, width 0", {1.0, one_up}, false, 0.0, 0.0},
        {"a tenth once an ulp higher, SD rule", tenths, true, 0.0, 0.0},
        {"0.3 and 0.1 + 0.2, SD rule", thirds, true, 0.0, 0.0},
        {"1e-300 and the next double (SD 0), SD rule", {1e-300, std::nextafter(1e-300, 1.0)}, true, 0.0, 0.0},
        {"spread 2 under width 5", {1.0, 2.0, 3.0}, false, 5.0, 0.0},
        {"spread 0.99 under width 1", {0.0, 0.99}, false, 1.0, 0.0},
        // Two bins of width 1 over 0..2: k = floor(x * 1 / 2) puts 0 and 1 in bin 0, 2 in
        // bin 1: -(2/3 ln 2/3 + 1/3 ln 1/3) = ln 3 - 2/3 ln 2.
        {"spread 2 over width 1", {0.0, 1.0, 2.0}, false, 1.0, 0.636514168294813},
        {"negative width", {1.0, 2.0, 3.0}, false, -1.0, -10000.0},
        {"no sample a number, width 5", {NAN, NAN}, false, 5.0, -10000.0},
        {"no sample a number, width 0", {NAN}, false, 0.0, -10000.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(lib.get_Shannon_Entropy(c.x, c.use_SD, c.width), c.entropy, 1e-15) << c.label;
}
