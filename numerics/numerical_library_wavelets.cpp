// Wavelets and entropy: the Morlet continuous wavelet transform and its power, and the
// Shannon entropy of an amplitude histogram or of a ready histogram.

#include "numerics/no_value.h"
#include "numerics/numerical_library.h"

#include "numerics/conversions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Half-width, in units of the scale, at which exp(-t^2 / 2) falls to 0.01: sqrt(2 ln 100).
constexpr double SUPPORT = 3.0348542587702925;
// Sample spacing of the wavelet power (1 ms): the scale is in seconds.
constexpr double POWER_SPACING = 0.001;

bool usable_scale(double scale) {
    return scale > 0.0 && std::isfinite(scale);
}

}  // namespace

std::complex<double> Tamrel_Numerical_Library::morlet_wavelet(double t) {
    const double envelope = std::exp(-0.5 * t * t);
    return {envelope * std::cos(5.5 * t), envelope * std::sin(5.5 * t)};
}

// Sums x[from + k] * psi((k dt - shift) / scale) over the k of the wavelet's support;
// the coefficient is 0 when the support reaches before the range or beyond its end.
std::complex<double> Tamrel_Numerical_Library::CWT(const std::vector<double>& x, int from, int to, double dt,
                                                   double scale, double shift) {
    if (!usable_scale(scale)) return {0.0, 0.0};
    if (from < 0 || to < from || static_cast<std::size_t>(to) > x.size()) return {0.0, 0.0};
    double lo = 0.0;
    double hi = 0.0;
    if (dt > 0.0) {
        const double m = SUPPORT * scale;
        lo = (shift - m) / dt;
        if (lo < 0.0) return {0.0, 0.0};
        hi = (shift + m) / dt;
    }
    if (hi > static_cast<double>(to - from)) return {0.0, 0.0};
    double re = 0.0;
    double im = 0.0;
    for (std::int64_t k = trunc_to_int32(lo); static_cast<double>(k) < hi; ++k) {
        const double t = (static_cast<double>(k) * dt - shift) / scale;
        const std::complex<double> psi = morlet_wavelet(t);
        const double v = x[static_cast<std::size_t>(from + k)];
        re += v * psi.real();
        im += v * psi.imag();
    }
    return {re, im};
}

// Power |CWT|^2 at every position i of the range, with shift i * 1 ms. The wavelet argument
// is formed from the integer offset, t = ((k - i) * 0.001) / scale, so it depends on k - i
// only: psi is tabulated once per call and each position sums the same terms in the same
// order as the direct evaluation. The support test stays per position.
std::vector<double>
Tamrel_Numerical_Library::make_Continious_Wavelet_Transformation(const std::vector<double>& x, int from,
                                                                 int to, double scale) {
    const std::int64_t count = static_cast<std::int64_t>(to) - from;
    // A range that is empty or reaches outside the samples has no power to give.
    if (count <= 0 || from < 0 || static_cast<std::size_t>(to) > x.size()) return {};
    std::vector<double> power(static_cast<std::size_t>(count), 0.0);
    if (!usable_scale(scale)) return power;

    const double m = SUPPORT * scale;
    const double* samples = x.data() + from;
    // Offsets k - i within the support lie in [-reach, reach]; the table is bounded by the range.
    const double reach_real = m / POWER_SPACING + 2.0;
    const std::int64_t reach =
        reach_real < static_cast<double>(count) ? static_cast<std::int64_t>(reach_real) : count;
    std::vector<double> table_re;
    std::vector<double> table_im;
    bool table_built = false;

    for (std::int64_t i = 0; i < count; ++i) {
        const double b = static_cast<double>(i) * POWER_SPACING;
        const double lo = (b - m) / POWER_SPACING;
        if (lo < 0.0) continue;
        const double hi = (b + m) / POWER_SPACING;
        if (hi > static_cast<double>(count)) continue;
        if (!table_built) {
            table_re.resize(static_cast<std::size_t>(2 * reach + 1));
            table_im.resize(static_cast<std::size_t>(2 * reach + 1));
            for (std::int64_t d = -reach; d <= reach; ++d) {
                const std::complex<double> psi =
                    morlet_wavelet((static_cast<double>(d) * POWER_SPACING) / scale);
                table_re[static_cast<std::size_t>(d + reach)] = psi.real();
                table_im[static_cast<std::size_t>(d + reach)] = psi.imag();
            }
            table_built = true;
        }
        double re = 0.0;
        double im = 0.0;
        for (std::int64_t k = trunc_to_int32(lo); static_cast<double>(k) < hi; ++k) {
            const std::int64_t d = k - i;
            double pr;
            double pi;
            if (d >= -reach && d <= reach) {
                pr = table_re[static_cast<std::size_t>(d + reach)];
                pi = table_im[static_cast<std::size_t>(d + reach)];
            } else {
                const std::complex<double> psi =
                    morlet_wavelet((static_cast<double>(d) * POWER_SPACING) / scale);
                pr = psi.real();
                pi = psi.imag();
            }
            const double v = samples[k];
            re += v * pr;
            im += v * pi;
        }
        power[static_cast<std::size_t>(i)] = re * re + im * im;
    }
    return power;
}

double Tamrel_Numerical_Library::get_Shannon_Entropy(const std::vector<double>& x, bool use_SD,
                                                     double bin_width) {
    const std::size_t n = x.size();
    double mean = 0.0;
    double sd = 0.0;
    stdev_cor_vec_double(x, &mean, &sd);
    const double width = use_SD ? sd * 0.125 : bin_width;

    double lo = 1e9;
    double hi = -1e8;
    for (double v : x) {
        if (v < lo) lo = v;
        if (v > hi) hi = v;
    }
    // A constant signal has one amplitude: its entropy is 0. Binned, its rounded SD
    // (about 1e-17 instead of 0) would ask for billions of bins.
    if (n > 0 && lo == hi) return 0.0;
    const double range = hi - lo;
    const double bins_real = width != 0.0 ? range / width : range;
    const int bins = trunc_to_int32(bins_real);
    // At most 10^7 bins: a finer histogram of a signal is not meaningful and would not fit.
    if (bins < 1 || bins > 10000000) return NO_VALUE;

    std::vector<int> counts(static_cast<std::size_t>(bins), 0);
    for (std::size_t i = 0; i < n; ++i) {
        const double k = std::floor((x[i] - lo) * static_cast<double>(bins - 1) / range);
        if (k >= 0.0 && k < static_cast<double>(bins)) ++counts[static_cast<std::size_t>(k)];
    }
    return get_Shannon_Entropy_from_histogram(counts);
}

double Tamrel_Numerical_Library::get_Shannon_Entropy_from_histogram(const std::vector<int>& counts) {
    double total = 0.0;
    for (int c : counts) total += static_cast<double>(c);
    if (counts.empty() || total == 0.0) return 0.0;
    double h = 0.0;
    for (int c : counts) {
        const double p = static_cast<double>(c) / total;
        if (p > 0.0) h -= p * std::log(p);
    }
    return h;
}
