// Phase, synchronisation and local activations: the Hilbert phase by convolution, phase
// unwrapping, the phase of a recomposed electrogram, the n:m phase synchronisation index,
// the local activations at the drops of a phase signal and their 0/1 series.

#include "numerics/numerical_library.h"
#include "numerics/phase_synchronization.h"

#include "numerics/conversions.h"
#include "numerics/local_activation.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {
constexpr double PI = std::numbers::pi;
}  // namespace

// The kernel h[k] = 1 / ((k - L/2 - 0.5) pi) of even length L = trunc(256 / r) spans about
// 256 ms for a sampling interval of r ms. The filtered signal B is 0 within half a kernel
// of either end, and so is the phase there before the final rescale to [-pi, pi].
std::vector<double>
Tamrel_Numerical_Library::get_Hilbert_phase_using_convolution_double(const std::vector<double>& x, double r) {
    if (!(r >= 0.0)) return {};
    std::int64_t L = r == 0.0 ? 256 : trunc_to_int32(256.0 / r);
    if (L % 2 == 1) ++L;
    const std::int64_t n = static_cast<std::int64_t>(x.size());
    if (L >= n) return {};

    // One element more than the signal: with a kernel shorter than 3 taps the convolution
    // writes position n - 1 + 1 (it is not part of the phase).
    std::vector<double> B(static_cast<std::size_t>(n + 1), 0.0);
    std::vector<double> h(static_cast<std::size_t>(L));
    const double half = static_cast<double>(L) / 2.0;
    for (std::int64_t k = 0; k < L; ++k)
        h[static_cast<std::size_t>(k)] = 1.0 / ((static_cast<double>(k) - half - 0.5) * PI);
    convol(x, B, h, static_cast<int>(n - 1), static_cast<int>(L));

    // The phase takes B's place: element i only reads B[i] before writing it.
    std::vector<double>& phase = B;
    phase[0] = 0.0;
    for (std::int64_t i = 1; i < n; ++i) {
        const double a = x[static_cast<std::size_t>(i)];
        const double b = B[static_cast<std::size_t>(i)];
        phase[static_cast<std::size_t>(i)] = (a != 0.0 && b != 0.0) ? std::atan2(a, -b) : 0.0;
    }
    phase.resize(static_cast<std::size_t>(n));

    double lo = std::numeric_limits<double>::max();
    double hi = -std::numeric_limits<double>::max();
    for (double p : phase) {
        if (p < lo) lo = p;
        if (p > hi) hi = p;
    }
    if (hi != lo) {
        const double s = 2.0 * PI / (hi - lo);
        const double offset = PI - hi * s;
        for (double& p : phase) p = p * s + offset;
    }
    return B;
}

std::vector<double> Tamrel_Numerical_Library::unwrap_phase(const std::vector<double>& phase) {
    std::vector<double> out = phase;
    unwrap_phase_in_place(out.data(), out.size());
    return out;
}

void unwrap_phase_in_place(double* phase, std::size_t n) {
    if (n < 2) return;
    const double two_pi = 2.0 * PI;
    double correction = 0.0;
    double previous = phase[0];  // the step is taken between the values as given
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double next = phase[i + 1];
        const double d = next - previous;
        double ds = (d + PI) - std::floor((d + PI) / two_pi) * two_pi - PI;
        if (ds == -PI && d > 0.0) ds = PI;
        double c = ds - d;
        if (std::abs(d) < PI) c = 0.0;
        correction += c;
        phase[i + 1] = next + correction;
        previous = next;
    }
}

std::vector<double> Tamrel_Numerical_Library::get_electrogram_phase(const std::vector<double>& x, int mode,
                                                                    double period, double r) {
    std::vector<double> recomposed = recompose_bipolar_signal(x, trunc_to_int32(period), mode);
    return get_Hilbert_phase_using_convolution_double(recomposed, r);
}

// Pairs u1[i] with u2[i - lag] over the positions where both exist; -1e6 when there is no
// pair (an empty series or |lag| not below the shorter length).
double Tamrel_Numerical_Library::get_phase_synchronization(const std::vector<double>& phase1,
                                                           const std::vector<double>& phase2, int n, int m,
                                                           bool, int lag) {
    if (phase1.empty() || phase2.empty()) return -1e6;
    return phase_synchronization_of_unwrapped(unwrap_phase(phase1), unwrap_phase(phase2), n, m, lag);
}

double phase_synchronization_of_unwrapped(const std::vector<double>& u1, const std::vector<double>& u2, int n,
                                          int m, int lag) {
    if (u1.empty() || u2.empty()) return -1e6;
    const std::int64_t L = static_cast<std::int64_t>(u1.size() < u2.size() ? u1.size() : u2.size());
    const std::int64_t shift = lag;
    const std::int64_t count = L - (shift < 0 ? -shift : shift);
    if (count <= 0) return -1e6;
    const std::int64_t first = shift >= 0 ? shift : 0;
    const std::int64_t last = shift >= 0 ? L : L + shift;  // exclusive
    double sc = 0.0;
    double ss = 0.0;
    for (std::int64_t i = first; i < last; ++i) {
        const double theta =
            n * u1[static_cast<std::size_t>(i)] - m * u2[static_cast<std::size_t>(i - shift)];
        sc += std::cos(theta);
        ss += std::sin(theta);
    }
    return std::sqrt(sc * sc + ss * ss) / static_cast<double>(count);
}

double Tamrel_Numerical_Library::get_MPC_between_electrograms(const std::vector<double>& e1,
                                                              const std::vector<double>& e2, int period,
                                                              int mode, int lag, double r) {
    std::vector<double> r1 = recompose_bipolar_signal(e1, period, mode);
    std::vector<double> r2 = recompose_bipolar_signal(e2, period, mode);
    std::vector<double> p1 = get_Hilbert_phase_using_convolution_double(r1, r);
    std::vector<double> p2 = get_Hilbert_phase_using_convolution_double(r2, r);
    return get_phase_synchronization(p1, p2, 1, 1, false, lag);
}

// Peaks of the phase drops, with a 500 ms threshold window and an 80 ms minimum distance
// (r is the sampling interval in ms).
std::vector<Local_Activation_Class>
Tamrel_Numerical_Library::get_local_activations_from_phase_signal(const std::vector<double>& phase, int,
                                                                  double r) {
    const std::size_t n = phase.size();
    std::vector<double> drops(n < 2 ? 1 : n, 0.0);
    for (std::size_t k = 1; k < n; ++k) {
        const double before = phase[k - 1];
        const double now = phase[k];
        if (now < before) drops[k] = before - now;
    }
    const std::vector<int> peaks =
        get_peak_positions(drops, 0.1, trunc_to_int32(500.0 / r), trunc_to_int32(80.0 / r));
    std::vector<Local_Activation_Class> activations;
    activations.reserve(peaks.size());
    for (int p : peaks) {
        Local_Activation_Class a;
        a.Sample_Index = p;
        activations.push_back(a);
    }
    return activations;
}

std::vector<int> Tamrel_Numerical_Library::create_01_signal_from_egm(
    const std::vector<double>& signal, const std::vector<Local_Activation_Class>& activations, int width) {
    const std::int64_t n = static_cast<std::int64_t>(signal.size());
    std::vector<int> out(signal.size(), 0);
    if (width <= 0) return out;
    for (std::size_t a = 0; a + 1 < activations.size(); ++a) {
        const std::int64_t p = activations[a].Sample_Index;
        if (p < 0 || p + width >= n) continue;
        for (std::int64_t q = p; q < p + width; ++q) out[static_cast<std::size_t>(q)] = 1;
    }
    return out;
}
