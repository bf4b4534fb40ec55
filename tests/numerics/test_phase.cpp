#include "numerics/local_activation.h"
#include "numerics/numerical_library.h"
#include "numerics/sliding_dot_products.h"
#include "support/reference_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double PI = std::numbers::pi;

// The 1-based convolution written as its definition: each output sums its taps in order.
void plain_convol(const std::vector<double>& x, std::vector<double>& y, const std::vector<double>& h, int n,
                  int m) {
    if (n >= m) {
        for (int i = 1; i <= n - m + 1; ++i) {
            double s = 0.0;
            for (int t = 0; t <= m - 3; ++t) s += x[i + 1 + t] * h[m - 1 - t];
            y[i] = s;
        }
    }
    if (n > m) {
        for (int i = 1; i <= n - m; ++i) y[i] = (y[i] + y[i + 1]) / 2.0;
        for (int j = n - m; j >= 1; --j) y[j + m / 2] = y[j];
    }
    if (m >= 2) {
        for (int k = 1; k <= m / 2; ++k) {
            if (k <= n) y[k] = 0.0;
            if (n + 1 - k >= 1) y[n + 1 - k] = 0.0;
        }
    }
}

std::uint64_t bits_of(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

std::vector<double> sine(int n, double hz, double rate = 1000.0) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = std::sin(2.0 * PI * hz * i / rate);
    return x;
}

double wrapped(double a) {
    return a - 2.0 * PI * std::floor((a + PI) / (2.0 * PI));
}

std::vector<Local_Activation_Class> activations_at(const std::vector<int>& positions) {
    std::vector<Local_Activation_Class> out;
    for (int p : positions) {
        Local_Activation_Class a;
        a.Sample_Index = p;
        out.push_back(a);
    }
    return out;
}

}  // namespace

TEST(Phase, KernelLengthAndEdges) {
    Tamrel_Numerical_Library lib;
    // The phase is empty exactly when the kernel is not shorter than the signal.
    struct Case {
        double r;
        int L;
    };
    for (const Case& c : {Case{2.0, 128}, Case{3.0, 86}, Case{0.5, 512}, Case{0.0, 256}, Case{1.0, 256}}) {
        EXPECT_TRUE(lib.get_Hilbert_phase_using_convolution_double(sine(c.L, 5.0), c.r).empty()) << c.r;
        const std::vector<double> phase =
            lib.get_Hilbert_phase_using_convolution_double(sine(c.L + 300, 5.0), c.r);
        ASSERT_EQ(phase.size(), static_cast<std::size_t>(c.L + 300)) << c.r;
        // Within half a kernel of either end there is no phase: all those samples share
        // the value that 0 is rescaled to.
        const int half = c.L / 2;
        const int n = c.L + 300;
        for (int i = 1; i <= half; ++i) EXPECT_EQ(phase[i], phase[0]) << c.r << " " << i;
        for (int i = n - half; i < n; ++i) EXPECT_EQ(phase[i], phase[0]) << c.r << " " << i;
        EXPECT_NE(phase[half + 1], phase[0]) << c.r;
    }
    // Negative and NaN intervals give no phase; so does a kernel far longer than the signal.
    for (double r : {-1.0, std::nan(""), 1e-300})
        EXPECT_TRUE(lib.get_Hilbert_phase_using_convolution_double(sine(3000, 5.0), r).empty()) << r;
    EXPECT_TRUE(lib.get_Hilbert_phase_using_convolution_double({}, 1.0).empty());
    // An interval above 256 ms leaves no kernel at all: a defined, flat phase.
    const std::vector<double> flat = lib.get_Hilbert_phase_using_convolution_double(sine(50, 5.0), 300.0);
    ASSERT_EQ(flat.size(), 50u);
    for (double p : flat) EXPECT_EQ(p, 0.0);
}

// Short kernels bitwise, long ones (through the FFT) to rounding of the signal's scale.
TEST(Phase, ConvolutionMatchesItsDefinition) {
    Tamrel_Numerical_Library lib;
    std::mt19937 rng(99);
    std::normal_distribution<double> normal;
    std::uniform_int_distribution<int> exponent(-30, 30);
    // Kernel lengths around the blocks of outputs the fast loop handles together, and output
    // counts n - m + 1 of 0 .. 2 blocks and more, odd and even, so that whole blocks, pairs
    // and single outputs all run; tiny signals shorter than the kernel write only zeros.
    std::vector<std::pair<int, int>> cases;
    for (int m : {1, 2, 3, 4, 5, 7, 14, 256, 512}) {
        for (int n : {0, 1, 2, 3, 5, 2999, 3000}) cases.push_back({n, m});
        for (int extra : {-2, -1, 0, 1, 2, 3, 10, 11, 12, 13, 23, 24, 25, 26, 37})
            if (m + extra >= 0) cases.push_back({m + extra, m});
    }
    for (const auto& [n, m] : cases) {
        // x holds exactly n samples, so a read past the last one is caught by the sanitizer.
        // Magnitudes spread over 60 binades make every change of summation order visible;
        // some exact and negative zeros check the sign of zero sums too.
        std::vector<double> x(static_cast<std::size_t>(n)), h(static_cast<std::size_t>(m));
        for (double& v : x) v = std::ldexp(normal(rng), exponent(rng));
        for (double& v : h) v = normal(rng);
        for (std::size_t i = 0; i < x.size(); i += 7) x[i] = (i % 2 == 0) ? 0.0 : -0.0;
        std::vector<double> fast(static_cast<std::size_t>(n) + 1, 3.5), plain = fast;
        lib.convol(x, fast, h, n, m);
        plain_convol(x, plain, h, n, m);
        EXPECT_EQ(fast[0], 3.5) << n << " " << m;
        if (m < 3 || n < 2 || sliding_sums_direct(static_cast<std::size_t>(n - 2), static_cast<std::size_t>(m - 2))) {
            for (int i = 0; i <= n; ++i)
                ASSERT_EQ(bits_of(fast[i]), bits_of(plain[i])) << n << " " << m << " " << i;
            continue;
        }
        // A long kernel goes through the FFT: equal to rounding of the signal's scale, the
        // zeroed ends exactly.
        double scale = 0.0, taps = 0.0;
        for (double v : x) scale = std::max(scale, std::abs(v));
        for (double v : h) taps += std::abs(v);
        for (int i = 0; i <= n; ++i) {
            if (plain[i] == 0.0 || plain[i] == 3.5)
                ASSERT_EQ(bits_of(fast[i]), bits_of(plain[i])) << n << " " << m << " " << i;
            else
                ASSERT_NEAR(fast[i], plain[i], 1e-12 * scale * taps) << n << " " << m << " " << i;
        }
    }
    // Negative zero products: each sum starts from +0, so an all -0 signal gives +0 sums.
    const int n = 40, m = 8;
    std::vector<double> x(n, -0.0), h(m, 1.0), fast(n + 1, 1.0), plain(n + 1, 1.0);
    lib.convol(x, fast, h, n, m);
    plain_convol(x, plain, h, n, m);
    for (int i = 0; i <= n; ++i) ASSERT_EQ(bits_of(fast[i]), bits_of(plain[i])) << i;
    EXPECT_EQ(bits_of(fast[n / 2]), bits_of(0.0));
}

TEST(Phase, HilbertPhaseFollowsTheAnalyticSignal) {
    Tamrel_Numerical_Library lib;
    const Reference_Case ref = load_reference_case("hilbert_phase");
    for (const std::string name : {"sin_5", "cos_5", "sin_8", "cos_8"}) {
        const std::vector<double>& x = ref.block("x_" + name);
        const std::vector<double>& expected = ref.block("phase_" + name);
        const std::vector<double> phase = lib.get_Hilbert_phase_using_convolution_double(x, 1.0);
        ASSERT_EQ(phase.size(), x.size());
        const int L = 256;
        double worst = 0.0;
        double sum = 0.0;
        int count = 0;
        for (int i = L; i < static_cast<int>(x.size()) - L; ++i) {
            const double d = wrapped(phase[i] - expected[i]);
            worst = std::max(worst, std::abs(d));
            sum += d;
            ++count;
        }
        EXPECT_LT(worst, 0.1) << name;
        EXPECT_LT(std::abs(sum / count), 0.02) << name;
    }
}

TEST(Phase, Unwrapping) {
    Tamrel_Numerical_Library lib;
    const std::vector<double> u = lib.unwrap_phase({3.0, -3.0});
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(u[0], 3.0);
    EXPECT_DOUBLE_EQ(u[1], 3.2831853071795862);
    EXPECT_EQ(lib.unwrap_phase({1.5}), std::vector<double>({1.5}));
    EXPECT_TRUE(lib.unwrap_phase({}).empty());

    const Reference_Case ref = load_reference_case("unwrap_phase");
    const std::vector<double>& expected = ref.block("u");
    const std::vector<double> unwrapped = lib.unwrap_phase(ref.block("p"));
    ASSERT_EQ(unwrapped.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_NEAR(unwrapped[i], expected[i], 1e-12) << i;
}

TEST(Phase, Synchronisation) {
    Tamrel_Numerical_Library lib;
    const std::vector<double> p = lib.get_Hilbert_phase_using_convolution_double(sine(1000, 7.0), 1.0);
    EXPECT_NEAR(lib.get_phase_synchronization(p, p, 1, 1, false, 0), 1.0, 1e-12);

    const Reference_Case ref = load_reference_case("phase_synchronization");
    const std::vector<double>& p1 = ref.block("p1");
    const std::vector<double>& p2 = ref.block("p2");
    const std::vector<double>& params = ref.block("params");
    const std::vector<double>& values = ref.block("values");
    ASSERT_EQ(params.size(), 3 * values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        const int n = static_cast<int>(params[3 * k]);
        const int m = static_cast<int>(params[3 * k + 1]);
        const int lag = static_cast<int>(params[3 * k + 2]);
        EXPECT_NEAR(lib.get_phase_synchronization(p1, p2, n, m, true, lag), values[k], 1e-12) << lag;
    }

    // No pair: an empty series, or a lag as long as the shorter series.
    const std::vector<double> shorter(p2.begin(), p2.begin() + 10);
    for (int lag : {10, -10, 11, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
        EXPECT_EQ(lib.get_phase_synchronization(p1, shorter, 1, 1, false, lag), -1e6) << lag;
    EXPECT_NE(lib.get_phase_synchronization(p1, shorter, 1, 1, false, 9), -1e6);
    EXPECT_EQ(lib.get_phase_synchronization({}, p2, 1, 1, false, 0), -1e6);
}

TEST(Phase, LocalActivations) {
    Tamrel_Numerical_Library lib;
    // A sawtooth that drops by 2 pi every 200 samples: one activation at the first sample
    // after each drop.
    std::vector<double> saw(2000);
    for (int k = 0; k < 2000; ++k) saw[k] = -PI + 2.0 * PI * (k % 200) / 200.0;
    const std::vector<Local_Activation_Class> found =
        lib.get_local_activations_from_phase_signal(saw, 0, 1.0);
    ASSERT_EQ(found.size(), 9u);
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].Sample_Index, 200 * static_cast<int>(i + 1));
        EXPECT_EQ(found[i].Activation_Field_2, 0);
        EXPECT_EQ(found[i].Activation_Field_3, 0);
        EXPECT_EQ(found[i].Activation_Value, 0.0);
    }

    // A 5 Hz sinusoid at 1 kHz: interior activations 200 samples apart.
    const std::vector<double> phase = lib.get_Hilbert_phase_using_convolution_double(sine(4000, 5.0), 1.0);
    const std::vector<Local_Activation_Class> beats =
        lib.get_local_activations_from_phase_signal(phase, 0, 1.0);
    std::vector<int> interior;
    for (const auto& a : beats)
        if (a.Sample_Index >= 256 && a.Sample_Index < 4000 - 256) interior.push_back(a.Sample_Index);
    ASSERT_GE(interior.size(), 10u);
    for (std::size_t i = 1; i < interior.size(); ++i) EXPECT_NEAR(interior[i] - interior[i - 1], 200, 1) << i;

    // Degenerate intervals and inputs terminate with a defined result.
    for (double r : {0.0, -1.0, std::nan("")}) {
        const std::vector<Local_Activation_Class> any =
            lib.get_local_activations_from_phase_signal(saw, 0, r);
        for (const auto& a : any) EXPECT_TRUE(a.Sample_Index >= 0 && a.Sample_Index < 2000) << r;
    }
    EXPECT_TRUE(lib.get_local_activations_from_phase_signal({}, 0, 1.0).empty());
    EXPECT_TRUE(lib.get_local_activations_from_phase_signal({1.0}, 0, 1.0).empty());
}

TEST(Phase, ZeroOneSeries) {
    Tamrel_Numerical_Library lib;
    const std::vector<double> signal(100, 0.0);
    std::vector<int> expected(100, 0);
    for (int i = 10; i < 15; ++i) expected[i] = 1;
    EXPECT_EQ(lib.create_01_signal_from_egm(signal, activations_at({10, 50}), 5), expected);

    EXPECT_EQ(lib.create_01_signal_from_egm(signal, activations_at({}), 5), std::vector<int>(100, 0));
    EXPECT_EQ(lib.create_01_signal_from_egm(signal, activations_at({10}), 5), std::vector<int>(100, 0));
    EXPECT_EQ(lib.create_01_signal_from_egm(signal, activations_at({10, 50}), 0), std::vector<int>(100, 0));
    // p + width must lie inside the signal (compared without overflow).
    EXPECT_EQ(lib.create_01_signal_from_egm(signal, activations_at({95, 98}), 5), std::vector<int>(100, 0));
    EXPECT_EQ(
        lib.create_01_signal_from_egm(signal, activations_at({10, 98}), std::numeric_limits<int>::max()),
        std::vector<int>(100, 0));
    EXPECT_EQ(lib.create_01_signal_from_egm(signal, activations_at({-3, 98}), 5), std::vector<int>(100, 0));
}

TEST(Phase, ElectrogramPhaseAndCoherence) {
    Tamrel_Numerical_Library lib;
    // A bipolar-like electrogram: a sharp biphasic deflection every 180 samples.
    std::vector<double> egm(3000, 0.0);
    for (int beat = 50; beat + 6 < 3000; beat += 180) {
        egm[beat] = 1.0;
        egm[beat + 1] = 3.0;
        egm[beat + 2] = -2.5;
        egm[beat + 3] = -0.5;
    }
    const std::vector<double> phase = lib.get_electrogram_phase(egm, 0, 180.0, 1.0);
    ASSERT_EQ(phase.size(), egm.size());
    const std::vector<double> recomposed = lib.recompose_bipolar_signal(egm, 180, 0);
    EXPECT_EQ(phase, lib.get_Hilbert_phase_using_convolution_double(recomposed, 1.0));
    EXPECT_NEAR(lib.get_MPC_between_electrograms(egm, egm, 180, 0, 0, 1.0), 1.0, 1e-12);
    // A shifted copy stays coherent at the matching lag.
    std::vector<double> shifted(3000, 0.0);
    for (int i = 0; i + 40 < 3000; ++i) shifted[i + 40] = egm[i];
    EXPECT_GT(lib.get_MPC_between_electrograms(shifted, egm, 180, 0, 40, 1.0), 0.95);
    // Too short for the kernel: no phase, no coherence.
    EXPECT_EQ(lib.get_MPC_between_electrograms({1, 2, 3}, {1, 2, 3}, 180, 0, 0, 1.0), -1e6);
}
