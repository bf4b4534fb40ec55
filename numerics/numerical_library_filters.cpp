// Fixed IIR filters and signal conditioning: rectification, rescaling, normalisation,
// sliding-window detector signals, the 1-based convolution and the sinusoidal
// recomposition of electrograms.

#include "numerics/conversions.h"
#include "numerics/numerical_library.h"
#include "numerics/sliding_dot_products.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

// 3rd-order Butterworth band-pass 40-250 Hz for 2034 Hz, gain 1 at 145 Hz.
constexpr double band_b0 = 0.01964296018210938;
constexpr double band_b2 = 0.058928880546328145;
constexpr double band_a[6] = {4.4891238319, -8.5801614461, 9.0007408198,
                              -5.4914172544, 1.8474876957, -0.2662615629};
// 3rd-order Butterworth low-pass 20 Hz for 1000 Hz, gain 1 at 0 Hz.
constexpr double low_gain = 4553.605266;
constexpr double low_a[3] = {2.7488358092, -2.5282312191, 0.7776385602};

// Shifts a history one place towards its start and puts v in its last place.
template <int N>
void push(double* h, double v) {
    for (int k = 0; k < N - 1; ++k) h[k] = h[k + 1];
    h[N - 1] = v;
}

// Runs one step per sample, forwards or from the last sample to the first; the output
// keeps the input's order.
template <class Step>
std::vector<double> run_in_direction(const std::vector<double>& x, bool reverse, Step step) {
    const size_t n = x.size();
    std::vector<double> y(n);
    for (size_t k = 0; k < n; ++k) {
        const size_t i = reverse ? n - 1 - k : k;
        y[i] = step(x[i]);
    }
    return y;
}

// Window scale and offset mapping [min, max] onto [0, 1]. Keeps the previous ones when no
// sample took part or max is 0; 0 and 0 for a constant window.
void window_scale(double min, double max, double* scale, double* offset) {
    if (min == DBL_MAX || max == -DBL_MAX || max == 0.0) return;
    if (max == min) {
        *scale = 0.0;
        *offset = 0.0;
        return;
    }
    *scale = 1.0 / (max - min);
    *offset = -min * *scale;
}

} // namespace

std::vector<double> Tamrel_Numerical_Library::Butt_band_40_250_3th_order(
    const std::vector<double>& x, bool reverse) {
    double* X = Band_Pass_X_History;
    double* Y = Band_Pass_Y_History;
    std::fill(X, X + 7, 0.0);
    std::fill(Y, Y + 7, 0.0);
    return run_in_direction(x, reverse, [X, Y](double v) {
        push<7>(X, v);
        push<7>(Y, 0.0);
        // X[6] = x[n], X[0] = x[n-6]; Y[5] = y[n-1], Y[0] = y[n-6].
        const double y = band_b0 * (X[6] - X[0]) + band_b2 * (X[2] - X[4]) + band_a[0] * Y[5] +
                         band_a[1] * Y[4] + band_a[2] * Y[3] + band_a[3] * Y[2] +
                         band_a[4] * Y[1] + band_a[5] * Y[0];
        Y[6] = y;
        return y;
    });
}

std::vector<double> Tamrel_Numerical_Library::Butt_low_20_3th_order(const std::vector<double>& x,
                                                                    bool reverse) {
    // Both histories start from zero at every call, so calls do not depend on each other.
    double* X = Low_Pass_X_History;
    double* Y = Low_Pass_Y_History;
    std::fill(X, X + 4, 0.0);
    std::fill(Y, Y + 4, 0.0);
    return run_in_direction(x, reverse, [X, Y](double v) {
        push<4>(X, v / low_gain);
        push<4>(Y, 0.0);
        // X[3] = x[n], X[0] = x[n-3]; Y[2] = y[n-1], Y[0] = y[n-3].
        const double y = (X[3] + X[0]) + 3.0 * (X[2] + X[1]) + low_a[0] * Y[2] +
                         low_a[1] * Y[1] + low_a[2] * Y[0];
        Y[3] = y;
        return y;
    });
}

std::vector<double> Tamrel_Numerical_Library::rectify_signal(const std::vector<double>& x) {
    std::vector<double> y(x.size());
    for (size_t i = 0; i < x.size(); ++i) y[i] = std::abs(x[i]);
    return y;
}

void Tamrel_Numerical_Library::rescale_signal(std::vector<double>& x, double low, double high) {
    double min = DBL_MAX;
    double max = -DBL_MAX;
    for (double v : x) {
        if (v < min) min = v;
        if (v > max) max = v;
    }
    if (x.empty() || max == min) return;
    const double scale = (high - low) / (max - min);
    const double offset = high - max * scale;
    for (double& v : x) v = v * scale + offset;
}

std::vector<double> Tamrel_Numerical_Library::normalize_signal(const std::vector<double>& x,
                                                               int window) {
    std::vector<double> y = x;
    const int64_t n = static_cast<int64_t>(x.size());
    const int64_t W = window;
    // Without a previous window the identity is kept.
    double scale = 1.0;
    double offset = 0.0;

    if (W != 0 && static_cast<double>(n) / static_cast<double>(W) > 0.0) {
        const double windows = static_cast<double>(n) / static_cast<double>(W);
        double min = DBL_MAX;
        double max = -DBL_MAX;
        for (int64_t k = 0; static_cast<double>(k) < windows; ++k) {
            const int64_t first = k * W;
            const int64_t last = first + W - 1;
            if ((k + 1) * W < n) {
                // Full window: the first and the last sample of the signal never take part.
                min = DBL_MAX;
                max = -DBL_MAX;
                for (int64_t p = std::max<int64_t>(first, 1); p <= std::min(last, n - 2); ++p) {
                    if (x[p] < min) min = x[p];
                    if (x[p] > max) max = x[p];
                }
            } // the last, partial window reuses the previous window's min and max
            window_scale(min, max, &scale, &offset);
            for (int64_t p = std::max<int64_t>(first, 0); p <= std::min(last, n - 1); ++p)
                y[p] = x[p] * scale + offset;
        }
    }
    if (W > 0 && W < n) {
        double min = DBL_MAX;
        double max = -DBL_MAX;
        for (int64_t p = n - W - 1; p <= n - 2; ++p) {
            if (x[p] < min) min = x[p];
            if (x[p] > max) max = x[p];
        }
        window_scale(min, max, &scale, &offset);
        for (int64_t p = n - W - 1; p <= n - 2; ++p) y[p] = x[p] * scale + offset;
    }
    return y;
}

std::vector<double> Tamrel_Numerical_Library::set_av_to_0_SD_to_1(const std::vector<double>& x) {
    double mean = 0.0;
    double SD = 0.0;
    stdev_cor_vec_double(x, &mean, &SD);
    std::vector<double> y = x;
    if (SD != 0.0)
        for (double& v : y) v = (v - mean) / SD;
    return y;
}

std::vector<double> Tamrel_Numerical_Library::get_sliding_maxmin_of_signal(
    const std::vector<double>& x, int window) {
    const int64_t n = static_cast<int64_t>(x.size());
    std::vector<double> y(x.size(), 0.0);
    const double half = window / 2.0;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t b = std::max<int64_t>(trunc_to_int32(static_cast<double>(i) - half), 0);
        const int64_t e = std::min<int64_t>(trunc_to_int32(static_cast<double>(i) + half), n);
        if (b >= e) continue; // no sample in the window
        double max = -DBL_MAX;
        double min = DBL_MAX;
        for (int64_t j = b; j < e; ++j) {
            if (x[j] > max) max = x[j];
            if (x[j] < min) min = x[j];
        }
        y[i] = max - min;
    }
    return y;
}

std::vector<double> Tamrel_Numerical_Library::get_sliding_SD_of_signal(const std::vector<double>& x,
                                                                       int window) {
    const int64_t n = static_cast<int64_t>(x.size());
    std::vector<double> y(x.size(), 0.0);
    if (window < 2) return y;
    const int64_t h = window / 2;
    const double count = static_cast<double>(2 * h);
    for (int64_t i = h; i < n - h; ++i) {
        double sum = 0.0;
        for (int64_t m = i - h; m < i + h; ++m) sum += x[m];
        const double mean = sum / count;
        double ss = 0.0;
        for (int64_t m = i - h; m < i + h; ++m) {
            const double d = x[m] - mean;
            ss += d * d;
        }
        y[i] = ss > 0.0 ? std::sqrt(ss / count) : 0.0;
    }
    return y;
}

std::vector<double> Tamrel_Numerical_Library::get_abs_sum_in_window(const std::vector<double>& x,
                                                                    int window) {
    const int64_t n = static_cast<int64_t>(x.size());
    std::vector<double> y(x.size(), 0.0);
    const int64_t h = std::max(window, 1) / 2;
    for (int64_t i = h; i < n - h; ++i) {
        double sum = 0.0;
        for (int64_t m = i - h; m <= i + h; ++m) sum += std::abs(x[m]);
        y[i] = sum;
    }
    return y;
}


void Tamrel_Numerical_Library::convol(const std::vector<double>& x, std::vector<double>& y,
                                      const std::vector<double>& h, int n, int m) {
    if (n < 0 || m < 1) return;
    if (x.size() < static_cast<size_t>(n) || y.size() < static_cast<size_t>(n) + 1 ||
        h.size() < static_cast<size_t>(m))
        return;

    // 1. y[i] = sum over t = 0 .. m-3 of x[i+1+t] * h[m-1-t], i = 1 .. n-m+1, each output
    //    summing its terms in the order of t, from 0 (no taps when m < 3). The largest x
    //    index read is n - 1.
    //    These are the sliding dot products of x[2..n-1] with the reversed taps; a long
    //    kernel goes through the FFT (equal to the sums to rounding).
    if (n >= m) {
        const std::size_t outputs = static_cast<std::size_t>(n - m + 1);
        if (m < 3) {
            std::fill(y.begin() + 1, y.begin() + 1 + static_cast<std::ptrdiff_t>(outputs), 0.0);
        } else {
            std::vector<double> taps(static_cast<std::size_t>(m - 2));
            for (std::size_t t = 0; t < taps.size(); ++t) taps[t] = h[static_cast<std::size_t>(m - 1) - t];
            const std::span<const double> kernels[] = {taps};
            double* const out[] = {y.data() + 1};
            sliding_dot_products(std::span<const double>(x.data() + 2, static_cast<std::size_t>(n - 2)), kernels,
                                 out);
        }
    }
    if (n > m) {
        // 2. Average neighbouring sums.
        for (int i = 1; i <= n - m; ++i) y[i] = (y[i] + y[i + 1]) / 2.0;
        // 3. Shift right by m / 2.
        const int shift = m / 2;
        for (int j = n - m; j >= 1; --j) y[j + shift] = y[j];
    }
    // 4. Zero both ends of y[1..n].
    if (m >= 2) {
        for (int k = 1; k <= m / 2; ++k) {
            if (k <= n) y[k] = 0.0;
            const int64_t r = static_cast<int64_t>(n) + 1 - k;
            if (r >= 1 && r <= n) y[r] = 0.0;
        }
    }
}

namespace {

// The shared frame of the sinusoidal recomposition: w[k] = sin(k * 6.283 / T) spread over
// positions i - h + k, k = 0 .. 2h - 1, inside (0, n). add(j, weight, w) accumulates.
template <class Weight, class Add>
void recompose(int64_t n, int period, int mode, int64_t h, Weight weight, Add add) {
    if (period <= 0 || n == 0) return;
    if (mode != 0 && mode != 1 && mode != 2) return;
    // Only wave indices within n of h can reach a position inside the signal, so the
    // table covers [base, base + size) and a long period allocates no more than 2n values.
    const int64_t base = std::max<int64_t>(0, h - n + 1);
    const int64_t top = std::min<int64_t>(2 * h, h + n);
    std::vector<double> wave(static_cast<size_t>(std::max<int64_t>(top - base, 0)));
    for (int64_t k = base; k < top; ++k)
        wave[static_cast<size_t>(k - base)] = std::sin(static_cast<double>(k) * 6.283 / period);
    const int64_t last = (mode == 1) ? n : n - 1; // slopes use i = 0 .. n-2
    for (int64_t i = 0; i < last; ++i) {
        double c = 0.0;
        if (!weight(i, &c)) continue;
        const int64_t kb = std::max<int64_t>(0, 1 - (i - h));
        const int64_t ke = std::min<int64_t>(2 * h, n - (i - h));
        for (int64_t k = kb; k < ke; ++k) add(i - h + k, c, wave[static_cast<size_t>(k - base)]);
    }
}

// Weight of sample i: |x[i]| (mode 1), the falling slope (mode 0) or the rising slope
// (mode 2); false when the sample contributes nothing.
template <class V, class Diff, class Abs>
auto weight_of(const V& x, int mode, Diff diff, Abs abs_value) {
    return [&x, mode, diff, abs_value](int64_t i, double* c) {
        if (mode == 1) {
            *c = abs_value(x[i]);
            return true;
        }
        const auto d = diff(x[i + 1], x[i]);
        if (mode == 0 && d < 0) {
            *c = static_cast<double>(-d);
            return true;
        }
        if (mode == 2 && d > 0) {
            *c = static_cast<double>(d);
            return true;
        }
        return false;
    };
}

int64_t half_period(int period, int mode) {
    return mode == 2 ? trunc_to_int32(period * 0.5) : period / 2;
}

} // namespace

std::vector<double> Tamrel_Numerical_Library::recompose_bipolar_signal(const std::vector<double>& x,
                                                                       int period, int mode) {
    std::vector<double> y(x.size(), 0.0);
    auto w = weight_of(
        x, mode, [](double a, double b) { return a - b; }, [](double a) { return std::abs(a); });
    recompose(static_cast<int64_t>(x.size()), period, mode, half_period(period, mode), w,
              [&y](int64_t j, double c, double s) { y[j] += c * s; });
    return y;
}

std::vector<double> Tamrel_Numerical_Library::recompose_bipolar_signal(const std::vector<float>& x,
                                                                       int period, int mode) {
    // Differences and absolute values in float, the products in double.
    std::vector<double> y(x.size(), 0.0);
    auto w = weight_of(
        x, mode, [](float a, float b) { return a - b; },
        [](float a) { return static_cast<double>(std::abs(a)); });
    recompose(static_cast<int64_t>(x.size()), period, mode, half_period(period, mode), w,
              [&y](int64_t j, double c, double s) { y[j] += c * s; });
    return y;
}

std::vector<int> Tamrel_Numerical_Library::recompose_bipolar_signal(const std::vector<int>& x,
                                                                    int period, int mode) {
    // Each contribution is added in double and the element truncated back at once.
    std::vector<int> y(x.size(), 0);
    auto w = weight_of(
        x, mode, [](int a, int b) { return static_cast<double>(a) - static_cast<double>(b); },
        [](int a) { return std::abs(static_cast<double>(a)); });
    recompose(static_cast<int64_t>(x.size()), period, mode, half_period(period, mode), w,
              [&y](int64_t j, double c, double s) { y[j] = trunc_to_int32(y[j] + c * s); });
    return y;
}
