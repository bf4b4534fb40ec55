// Correlation, covariance and similarity: Pearson correlation, covariance, the sliding
// comparison of a template along a signal, and three straight-line fits.

#include "numerics/no_value.h"
#include "numerics/numerical_library.h"
#include "numerics/pearson.h"
#include "numerics/sliding_dot_products.h"

#include "numerics/conversions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

// The window signal[offset .. offset + m - 1] must lie inside the signal and end before
// its last sample.
bool window_fits(const std::vector<double>& signal, const std::vector<double>& templ, int offset) {
    const std::int64_t n = static_cast<std::int64_t>(signal.size());
    const std::int64_t m = static_cast<std::int64_t>(templ.size());
    return offset >= 0 && offset < n && m > 0 && offset + m < n;
}

bool is_constant(const double* v, std::size_t m) {
    for (std::size_t k = 1; k < m; ++k)
        if (v[k] != v[0]) return false;
    return true;
}

// Pearson r of the window against the template; 0 when the denominator is 0 or NaN, and
// when the window or the template is constant (rounding would leave their one-pass
// spread a little off 0 and the quotient meaningless).
double window_correlation(const std::vector<double>& signal, const std::vector<double>& templ, int offset) {
    const std::size_t m = templ.size();
    const double* w = signal.data() + offset;
    if (is_constant(w, m) || is_constant(templ.data(), m)) return 0.0;
    double sx = 0.0, sy = 0.0, sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
        sx += w[k];
        sy += templ[k];
        sxy += w[k] * templ[k];
        sxx += w[k] * w[k];
        syy += templ[k] * templ[k];
    }
    const double N = static_cast<double>(m);
    const double den = std::sqrt((N * sxx - sx * sx) * (N * syy - sy * sy));
    if (den == 0.0 || std::isnan(den)) return 0.0;
    return (N * sxy - sx * sy) / den;
}

double window_comoment(const std::vector<double>& signal, const std::vector<double>& templ, int offset) {
    const std::size_t m = templ.size();
    const double* w = signal.data() + offset;
    double sw = 0.0, st = 0.0, swt = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
        sw += w[k];
        st += templ[k];
        swt += w[k] * templ[k];
    }
    return static_cast<double>(m) * swt - sw * st;
}

double window_psimilarity(const std::vector<double>& signal, const std::vector<double>& templ, int offset) {
    const std::size_t m = templ.size();
    const double* w = signal.data() + offset;
    double sw = 0.0, st = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
        sw += w[k];
        st += templ[k];
    }
    const double mw = sw / static_cast<double>(m);
    const double mt = st / static_cast<double>(m);
    double s = 0.0;
    for (std::size_t k = 0; k < m; ++k) s += std::abs((w[k] - mw) - (templ[k] - mt));
    return s == 0.0 ? 100000.0 : 1.0 / s;
}

double range_of(const std::vector<double>& v) {
    double lo = std::numeric_limits<double>::max();
    double hi = -std::numeric_limits<double>::max();
    for (double a : v) {
        if (a < lo) lo = a;
        if (a > hi) hi = a;
    }
    return hi - lo;
}

// The frame shared by the sliding comparisons: value(offset) at every multiple of step,
// held in between, stored at offset + trunc(m / 2).
template <typename Value>
std::vector<double> sliding(const std::vector<double>& signal, const std::vector<double>& templ, int step,
                            Value value) {
    const std::int64_t n = static_cast<std::int64_t>(signal.size());
    const std::int64_t m = static_cast<std::int64_t>(templ.size());
    std::vector<double> out(signal.size(), 0.0);
    if (m >= n) return out;
    const std::int64_t s = step < 1 ? 1 : step;
    const std::int64_t c = trunc_to_int32(static_cast<double>(m) * 0.5);
    double v = 0.0;
    for (std::int64_t i = 0; i < n - m; ++i) {
        if (i % s == 0) v = value(static_cast<int>(i));
        out[static_cast<std::size_t>(c + i)] = v;
    }
    return out;
}

// Whether the windows of a template of m samples along n (m < n), taken every `step`, are
// cheaper through the FFT, which gives every window at once. Measured by
// BM_CorrelationVector (10^4 to 2 10^5 samples, templates of 20 to 200, steps 1 to 64):
// a direct window costs about 3 ns per template sample (five running sums), and only the
// windows at the steps are taken; the FFT path about 40 to 55 ns per signal sample (the
// centred series, the sliding products, each window's sums and quotient). So the FFT once
// the windows' samples outnumber 16 n (at 20-sample templates along every position the
// two paths are within a fifth of each other).
bool slide_by_fft(std::size_t n, std::size_t m, int step) {
    const std::size_t s = static_cast<std::size_t>(step < 1 ? 1 : step);
    const double windows = static_cast<double>((n - m + s - 1) / s);
    return windows * static_cast<double>(m) > 16.0 * static_cast<double>(n);
}

// Pearson r of the template against every window signal[i .. i + m - 1], i = 0 .. n - m - 1,
// as window_correlation gives it: the products with the template slid through the FFT,
// the window sums and sums of squares carried from window to window (summed afresh every
// 128 windows, so that rounding does not build up), everything about the signal's and the
// template's means (which changes nothing in r but keeps the sums small). n > m.
std::vector<double> sliding_correlations(const std::vector<double>& signal, const std::vector<double>& templ) {
    const std::size_t n = signal.size();
    const std::size_t m = templ.size();
    const std::size_t windows = n - m;
    std::vector<double> r(windows, 0.0);
    if (is_constant(templ.data(), m)) return r;
    const std::vector<double> x = centred_series(signal).Deviations;
    const std::vector<double> t = centred_series(templ).Deviations;
    double st = 0.0, stt = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
        st += t[k];
        stt += t[k] * t[k];
    }
    const std::vector<double> sxt = sliding_dot_product(x, t);
    // changes[i]: how many k < i have signal[k + 1] != signal[k]; a window is constant when
    // none of its neighbours differ.
    std::vector<std::uint32_t> changes(n, 0);
    for (std::size_t k = 1; k < n; ++k) changes[k] = changes[k - 1] + (signal[k] != signal[k - 1] ? 1u : 0u);
    const double M = static_cast<double>(m);
    const double template_spread = M * stt - st * st;
    // The window sums are of x - c, c the mean of the window where they were last summed
    // afresh; they are carried from window to window and summed afresh every 128 windows,
    // and as soon as the window's mean has moved far from c against its spread (a step
    // between levels): about a near level, the spread m sxx - sx^2 keeps its digits.
    constexpr std::size_t FRESH_EVERY = 128;
    constexpr double FAR = 16.0;
    double sx = 0.0, sxx = 0.0, c = 0.0;
    std::size_t since = FRESH_EVERY;
    const auto sum_afresh = [&](std::size_t i) {
        double s = 0.0;
        for (std::size_t k = i; k < i + m; ++k) s += x[k];
        c = s / M;
        sx = 0.0;
        sxx = 0.0;
        for (std::size_t k = i; k < i + m; ++k) {
            sx += x[k] - c;
            sxx += (x[k] - c) * (x[k] - c);
        }
        since = 0;
    };
    for (std::size_t i = 0; i < windows; ++i) {
        if (since < FRESH_EVERY && i > 0) {
            const double in = x[i + m - 1] - c, out = x[i - 1] - c;
            sx += in - out;
            sxx += in * in - out * out;
            ++since;
        } else {
            since = FRESH_EVERY;
        }
        if (changes[i + m - 1] == changes[i]) continue;  // constant: no correlation
        if (since >= FRESH_EVERY || sx * sx > FAR * (M * sxx - sx * sx)) sum_afresh(i);
        const double den = std::sqrt((M * sxx - sx * sx) * template_spread);
        if (den == 0.0 || std::isnan(den)) continue;
        r[i] = (M * sxt[i] - (sx + M * c) * st) / den;
    }
    return r;
}

// Perpendicular error of the points from .. to about the line, divided by their count.
double perpendicular_error(const double* x, const double* y, int from, int to, double slope,
                           double intercept) {
    const double norm = std::sqrt(slope * slope + 1.0);
    double sum = 0.0;
    for (std::int64_t i = from; i <= to; ++i) {
        const double d = std::abs(x[i] * slope - y[i] + intercept) / norm;
        sum += d * d;
    }
    if (sum > 0.0) sum = std::sqrt(sum);
    const double c = static_cast<double>(static_cast<std::int64_t>(to) - from + 1);
    return c != 0.0 ? sum / c : sum;
}

}  // namespace

void Tamrel_Numerical_Library::correlation_coef_vec(const std::vector<double>& x,
                                                    const std::vector<double>& y, double* r) {
    // About the means: the one-pass sums lose a constant list to rounding noise.
    *r = x.size() == y.size() ? pearson_of_centred(centred_series(x), centred_series(y)) : NO_VALUE;
}

double Tamrel_Numerical_Library::correlation_coef_vec_different_size(const std::vector<double>& signal,
                                                                     const std::vector<double>& templ,
                                                                     int offset) {
    if (!window_fits(signal, templ, offset)) return 0.0;
    return window_correlation(signal, templ, offset);
}

void Tamrel_Numerical_Library::covariance_vec(const std::vector<double>& x, const std::vector<double>& y,
                                              double* cov) {
    const std::size_t n = x.size();
    if (n < 3 || y.size() < n) {
        *cov = -1000.0;
        return;
    }
    double sx = 0.0, sy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
    }
    const double mx = sx / static_cast<double>(n);
    const double my = sy / static_cast<double>(n);
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) s += (x[i] - mx) * (y[i] - my);
    *cov = s / static_cast<double>(n);
}

double Tamrel_Numerical_Library::covariance_coef_vec_different_size(const std::vector<double>& signal,
                                                                    const std::vector<double>& templ,
                                                                    int offset) {
    if (!window_fits(signal, templ, offset)) return NO_VALUE;
    return window_comoment(signal, templ, offset);
}

double Tamrel_Numerical_Library::psimilarity_coef_vec_different_size(const std::vector<double>& signal,
                                                                     const std::vector<double>& templ,
                                                                     int offset) {
    if (!window_fits(signal, templ, offset)) return 0.0;
    return window_psimilarity(signal, templ, offset);
}

std::vector<double> Tamrel_Numerical_Library::get_correlation_vector(const std::vector<double>& signal,
                                                                     const std::vector<double>& templ,
                                                                     int step) {
    if (templ.size() < signal.size() && slide_by_fft(signal.size(), templ.size(), step)) {
        const std::vector<double> r = sliding_correlations(signal, templ);
        return sliding(signal, templ, step, [&](int offset) { return r[static_cast<std::size_t>(offset)]; });
    }
    return sliding(signal, templ, step, [&](int offset) {
        return window_fits(signal, templ, offset) ? window_correlation(signal, templ, offset) : 0.0;
    });
}

std::vector<double> Tamrel_Numerical_Library::get_xcorrelation_vector(const std::vector<double>& signal,
                                                                      const std::vector<double>& templ,
                                                                      int step) {
    const double scale = range_of(templ) - range_of(signal);
    std::vector<double> r;
    if (templ.size() < signal.size() && slide_by_fft(signal.size(), templ.size(), step)) r = sliding_correlations(signal, templ);
    return sliding(signal, templ, step, [&](int offset) {
        double v = !r.empty()                               ? r[static_cast<std::size_t>(offset)]
                   : window_fits(signal, templ, offset) ? window_correlation(signal, templ, offset)
                                                        : 0.0;
        if (scale != 0.0) v /= std::abs(scale);
        return v;
    });
}

std::vector<double> Tamrel_Numerical_Library::get_covariance_vector(const std::vector<double>& signal,
                                                                    const std::vector<double>& templ,
                                                                    int step) {
    return sliding(signal, templ, step, [&](int offset) {
        return window_fits(signal, templ, offset) ? window_comoment(signal, templ, offset) : NO_VALUE;
    });
}

std::vector<double> Tamrel_Numerical_Library::get_psimilarity_vector(const std::vector<double>& signal,
                                                                     const std::vector<double>& templ,
                                                                     int step) {
    return sliding(signal, templ, step, [&](int offset) {
        return window_fits(signal, templ, offset) ? window_psimilarity(signal, templ, offset) : 0.0;
    });
}

double Tamrel_Numerical_Library::get_amplitude_of_egms_difference(const std::vector<double>& x,
                                                                  const std::vector<double>& y) {
    const std::size_t n = x.size();
    if (n < 3 || y.size() < n) return -std::numeric_limits<double>::infinity();
    double lo = std::numeric_limits<double>::max();
    double hi = -std::numeric_limits<double>::max();
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double d = x[i] - y[i];
        if (d < lo) lo = d;
        if (d > hi) hi = d;
    }
    return hi - lo;
}

void Tamrel_Numerical_Library::fit_line_vertical_offsets_vec(const std::vector<double>& y, double* slope,
                                                             double* intercept, double* third,
                                                             double* error) {
    const std::size_t n = y.size();
    if (n < 2) {
        *slope = *intercept = *third = *error = 0.0;
        return;
    }
    double sum_i = 0.0, sum_y = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sum_i += static_cast<double>(i);
        sum_y += y[i];
    }
    const double mi = sum_i / static_cast<double>(n);
    const double my = sum_y / static_cast<double>(n);
    double sxy = 0.0, sxx = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double di = static_cast<double>(i) - mi;
        sxy += (y[i] - my) * di;
        sxx += di * di;
    }
    *slope = sxx != 0.0 ? sxy / sxx : 0.0;
    *intercept = my - mi * *slope;
    const double norm = std::sqrt(*slope * *slope + 1.0);
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = std::abs(static_cast<double>(i) * *slope - y[i] + *intercept) / norm;
        sum += d * d;
    }
    *error = std::sqrt(sum) / static_cast<double>(n + 1);
}

// The slope is the root of s^2 + 2Bs - 1 = 0 that minimises the perpendicular offsets:
// the positive root when the points rise (Sxy > 0), the negative one when they fall.
// When Sxy = 0 the line is horizontal if the x spread is at least the y spread, and a
// vertical line has no slope: the fit is then impossible.
void Tamrel_Numerical_Library::fit_line_perpendicular_offsets(const double* x, const double* y, int from,
                                                              int to, double* slope, double* intercept,
                                                              double* third, double* error) {
    bool possible = from < to;
    if (possible) {
        const double c = static_cast<double>(static_cast<std::int64_t>(to) - from + 1);
        double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
        for (std::int64_t i = from; i <= to; ++i) {
            sx += x[i];
            sy += y[i];
            sxx += x[i] * x[i];
            syy += y[i] * y[i];
            sxy += x[i] * y[i];
        }
        const double mx = sx / c;
        const double my = sy / c;
        const double x_spread = sxx - c * mx * mx;
        const double y_spread = syy - c * my * my;
        const double den = c * mx * my - sxy;  // -Sxy
        if (den < 0.0) {
            const double B = 0.5 * (y_spread - x_spread) / den;
            *slope = std::sqrt(B * B + 1.0) - B;
        } else if (den > 0.0) {
            const double B = 0.5 * (y_spread - x_spread) / den;
            *slope = -std::sqrt(B * B + 1.0) - B;
        } else if (x_spread >= y_spread) {
            *slope = 0.0;
        } else {
            possible = false;
        }
        if (possible) *intercept = my - mx * *slope;
    }
    if (!possible) *slope = *intercept = *third = 0.0;
    if (to < from) return;
    *error = perpendicular_error(x, y, from, to, *slope, *intercept);
}

void Tamrel_Numerical_Library::fit_line_diff_phi_offsets(const double* x, const double* y, int from, int to,
                                                         double* slope, double* intercept, double* third,
                                                         double* error) {
    if (from >= to) {
        *slope = *intercept = *third = 0.0;
        if (to < from) return;
        *error = perpendicular_error(x, y, from, to, *slope, *intercept);
        return;
    }
    const double c = static_cast<double>(static_cast<std::int64_t>(to) - from + 1);
    double sx = 0.0, sy = 0.0;
    for (std::int64_t i = from; i <= to; ++i) {
        sx += x[i];
        sy += y[i];
    }
    const double mx = sx / c;
    const double my = sy / c;
    // The angle of each point about the centre does not depend on the candidate.
    std::vector<double> theta;
    theta.reserve(static_cast<std::size_t>(c));
    for (std::int64_t i = from; i <= to; ++i) theta.push_back(std::atan2(y[i] - my, x[i] - mx));
    constexpr double pi = std::numbers::pi;
    double best_cost = 1000000.0;
    double best_phi = 0.0;
    for (int k = 0; k <= 720; ++k) {
        const double phi = k * 0.008726646259971648;
        double cost = 0.0;
        for (double t : theta) {
            double d = std::abs(phi - t);
            const double d2 = std::abs(phi + pi - t);
            const double d3 = std::abs(phi - pi - t);
            if (d2 < d) d = d2;
            if (d3 < d) d = d3;
            cost += d;
        }
        if (cost <= best_cost) {
            best_cost = cost;
            best_phi = phi;
        }
    }
    *slope = std::tan(best_phi);
    *intercept = my - mx * *slope;
    *error = perpendicular_error(x, y, from, to, *slope, *intercept);
}
