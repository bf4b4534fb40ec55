// Wavelets and entropy: the Morlet continuous wavelet transform and its power, and the
// Shannon entropy of an amplitude histogram or of a ready histogram.

#include "numerics/no_value.h"
#include "numerics/numerical_library.h"
#include "numerics/sliding_dot_products.h"

#include "numerics/conversions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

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
// is formed from the integer offset, t = ((k - i) * 0.001) / scale, so it depends on d = k - i
// only: psi is tabulated once per call. The support test stays per position, and nearly
// every position sums the same offsets d: those sums are the sliding dot products of the
// samples with the tabulated real and imaginary parts (through the FFT for a long wavelet);
// a position whose support rounds to other offsets is summed on its own.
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
    // The offsets k - i of each position's support, [first, end); none for a position whose
    // support crosses either end of the range.
    struct Support { std::int64_t first = 0, end = 0; bool inside = false; };
    const auto support = [&](std::int64_t i) {
        const double b = static_cast<double>(i) * POWER_SPACING;
        const double lo = (b - m) / POWER_SPACING;
        const double hi = (b + m) / POWER_SPACING;
        Support s;
        if (lo < 0.0 || hi > static_cast<double>(count)) return s;
        s.inside = true;
        s.first = trunc_to_int32(lo);
        // The k < hi of the direct sum end at ceil(hi).
        s.end = std::max(s.first, static_cast<std::int64_t>(std::ceil(hi)));
        s.first -= i;
        s.end -= i;
        return s;
    };
    std::vector<Support> supports(static_cast<std::size_t>(count));
    std::int64_t first_inside = -1;
    std::int64_t last_inside = -1;
    for (std::int64_t i = 0; i < count; ++i) {
        Support s = support(i);
        if (!s.inside) continue;
        if (first_inside < 0) first_inside = i;
        last_inside = i;
        supports[static_cast<std::size_t>(i)] = s;
    }
    if (first_inside < 0) return power;

    // Offsets within the support lie in [-reach, reach]; the table is bounded by the range.
    const double reach_real = m / POWER_SPACING + 2.0;
    const std::int64_t reach =
        reach_real < static_cast<double>(count) ? static_cast<std::int64_t>(reach_real) : count;
    const auto psi_at = [&](std::int64_t d) {
        return morlet_wavelet((static_cast<double>(d) * POWER_SPACING) / scale);
    };
    std::vector<double> table_re(static_cast<std::size_t>(2 * reach + 1));
    std::vector<double> table_im(static_cast<std::size_t>(2 * reach + 1));
    for (std::int64_t d = -reach; d <= reach; ++d) {
        const std::complex<double> psi = psi_at(d);
        table_re[static_cast<std::size_t>(d + reach)] = psi.real();
        table_im[static_cast<std::size_t>(d + reach)] = psi.imag();
    }
    // One position summed directly, in the order of k.
    const auto direct_power = [&](std::int64_t i, const Support& s) {
        double re = 0.0;
        double im = 0.0;
        for (std::int64_t d = s.first; d < s.end; ++d) {
            double pr;
            double pi;
            if (d >= -reach && d <= reach) {
                pr = table_re[static_cast<std::size_t>(d + reach)];
                pi = table_im[static_cast<std::size_t>(d + reach)];
            } else {
                const std::complex<double> psi = psi_at(d);
                pr = psi.real();
                pi = psi.imag();
            }
            const double v = samples[i + d];
            re += v * pr;
            im += v * pi;
        }
        return re * re + im * im;
    };

    // The support of the middle position stands for all; the positions sharing it form
    // one run of sliding products from the first to the last of them.
    const Support common = supports[static_cast<std::size_t>((first_inside + last_inside) / 2)];
    const auto is_common = [&](std::int64_t i) {
        const Support& s = supports[static_cast<std::size_t>(i)];
        return s.inside && s.first == common.first && s.end == common.end;
    };
    std::int64_t run_first = first_inside;
    while (!is_common(run_first)) ++run_first;
    std::int64_t run_last = last_inside;
    while (!is_common(run_last)) --run_last;
    const bool table_covers = common.first >= -reach && common.end - 1 <= reach && common.end > common.first;

    std::vector<double> sums_re;
    std::vector<double> sums_im;
    if (table_covers) {
        const std::size_t taps = static_cast<std::size_t>(common.end - common.first);
        const std::size_t at = static_cast<std::size_t>(common.first + reach);
        const std::span<const double> kernels[] = {std::span<const double>(table_re).subspan(at, taps),
                                                   std::span<const double>(table_im).subspan(at, taps)};
        const std::size_t outputs = static_cast<std::size_t>(run_last - run_first + 1);
        sums_re.resize(outputs);
        sums_im.resize(outputs);
        double* const out[] = {sums_re.data(), sums_im.data()};
        sliding_dot_products(std::span<const double>(samples + run_first + common.first, outputs + taps - 1),
                             kernels, out);
    }
    for (std::int64_t i = first_inside; i <= last_inside; ++i) {
        const Support& s = supports[static_cast<std::size_t>(i)];
        if (!s.inside) continue;
        if (table_covers && is_common(i) && i >= run_first && i <= run_last) {
            const std::size_t j = static_cast<std::size_t>(i - run_first);
            power[static_cast<std::size_t>(i)] = sums_re[j] * sums_re[j] + sums_im[j] * sums_im[j];
        } else {
            power[static_cast<std::size_t>(i)] = direct_power(i, s);
        }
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
    // The histogram's resolution is one bin: the width, or 1 when the width is 0 (the
    // range is then counted in units). Samples spread over less than a bin cannot be told
    // apart: they all fall in one bin, a constant signal, and not a histogram without bins.
    // So do samples a few units in the last place apart, whose rounded SD / 8 can exceed
    // their spread.
    const double resolution = width != 0.0 ? width : 1.0;
    // (A negative range: no sample was a number.)
    if (n > 0 && resolution > 0.0 && range >= 0.0 && range < resolution) return 0.0;
    const double bins_real = range / resolution;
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
