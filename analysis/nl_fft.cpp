#include "analysis/nl_fft.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "numerics/numerical_library.h"
#include "numerics/real_fft.h"
#include "numerics/simd_clones.h"

NL_FFT_Spectrum::NL_FFT_Spectrum() = default;
NL_FFT_Spectrum::~NL_FFT_Spectrum() = default;
NL_FFT_Spectrum::NL_FFT_Spectrum(NL_FFT_Spectrum&&) noexcept = default;
NL_FFT_Spectrum& NL_FFT_Spectrum::operator=(NL_FFT_Spectrum&&) noexcept = default;

double NL_FFT_Spectrum::power(int k) const {
    const std::size_t re = static_cast<std::size_t>(k);
    const std::size_t im = re + static_cast<std::size_t>(FFT_Length / 2);
    if (im >= FFT_Output.size()) return 0.0;
    return FFT_Output[re] * FFT_Output[re] + FFT_Output[im] * FFT_Output[im];
}

double get_FFT_longegral(double low_hz, double high_hz, double bins_per_hz, int n,
                         const std::vector<double>& spectrum) {
    const std::int64_t half = static_cast<std::int64_t>(0.5 * n);
    double sum = 0.0;
    for (std::int64_t k = trunc_to_int32(low_hz * bins_per_hz); static_cast<double>(k) < high_hz * bins_per_hz;
         ++k) {
        if (k < 0 || k >= n || static_cast<std::size_t>(k + half) >= spectrum.size()) continue;
        const double re = spectrum[static_cast<std::size_t>(k)];
        const double im = spectrum[static_cast<std::size_t>(k + half)];
        sum += re * re + im * im;
    }
    return sum;
}

namespace {

// resample(data, first, last, N) of the numerical library into out, bit for bit: N is a
// power of two, so i / N is the exact product i * (1 / N) and the positions t are those of
// the division; t is never negative, so its floor is its truncation. Output i is
// u * data[j + 1] + (1 - u) * data[j] with j = floor(t) + first and u = (t + first) - j
// while j + 1 is inside the data, 0 after (t rises with i, so the interpolated outputs are
// a prefix).
//
// Eight outputs at a time, in two groups of four lanes: the tab's N is more than four
// times the window, so t moves less than 2 over eight outputs and their j are j0, j0 + 1
// or j0 + 2; data[j0 .. j0 + 3] are picked per lane instead of gathered. The arithmetic is
// that of one output, lane by lane (never contracted into fused multiply-adds).
using Double_Quad = double __attribute__((vector_size(32)));
using Int32_Quad = std::int32_t __attribute__((vector_size(16)));
using Mask_Quad = std::int64_t __attribute__((vector_size(32)));

ZENTREL_SIMD_CLONES
void resample_into(std::vector<double>& out, const std::vector<double>& data, int first, int last, int N) {
    out.resize(static_cast<std::size_t>(N));
    const double inverse = 1.0 / N;
    const double span = static_cast<double>(last) - static_cast<double>(first);
    const double from = first;
    const std::int64_t n = static_cast<std::int64_t>(data.size());
    const double* v = data.data();
    double* y = out.data();
    const auto position = [&](std::int64_t i) { return static_cast<double>(i) * inverse * span; };
    // The number of outputs whose t lies below limit.
    const auto outputs_below = [&](std::int64_t limit) {
        if (limit <= 0) return std::int64_t{0};
        std::int64_t lo = 0, hi = N;
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (position(mid) < static_cast<double>(limit)) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    };
    // j + 1 < n for the first `interpolated` outputs, j + 3 < n (all four picks inside the
    // data) for the first `pickable`.
    const std::int64_t interpolated = outputs_below(n - 1 - first);
    const std::int64_t pickable = 4.0 * span < N ? outputs_below(n - 3 - first) : 0;
    std::int64_t i = 0;
    for (; i + 8 <= pickable; i += 8) {
        const double t0 = position(i);
        const double w0 = static_cast<double>(static_cast<std::int64_t>(t0));  // floor of t0
        const double* p = v + static_cast<std::int64_t>(t0) + first;
        const Double_Quad zero = {};
        const Double_Quad x0 = zero + p[0], x1 = zero + p[1], x2 = zero + p[2], x3 = zero + p[3];
        for (const Double_Quad lanes : {Double_Quad{0.0, 1.0, 2.0, 3.0}, Double_Quad{4.0, 5.0, 6.0, 7.0}}) {
            const Double_Quad t = (static_cast<double>(i) + lanes) * inverse * span;
            // floor(t) through 32-bit integers: t is below the window's length.
            const Double_Quad whole = __builtin_convertvector(__builtin_convertvector(t, Int32_Quad), Double_Quad);
            const Mask_Quad past1 = whole > w0, past2 = whole > w0 + 1.0;
            const Double_Quad a = past2 ? x2 : past1 ? x1 : x0;
            const Double_Quad b = past2 ? x3 : past1 ? x2 : x1;
            const Double_Quad u = (t + from) - (whole + from);
            const Double_Quad value = u * b + (1.0 - u) * a;
            std::memcpy(y + i + static_cast<std::int64_t>(lanes[0]), &value, sizeof value);
        }
    }
    for (; i < interpolated; ++i) {
        const double t = position(i);
        const std::int64_t j = static_cast<std::int64_t>(t) + first;
        const double u = (t + from) - static_cast<double>(j);
        y[i] = u * v[j + 1] + (1.0 - u) * v[j];
    }
    for (; i < N; ++i) y[i] = 0.0;
}

}  // namespace

int calculate_FFT_spectrum(NL_FFT_Spectrum& s, const std::vector<double>& data, int first, int last,
                           int sample_count, double first_dt, double min_df, double max_df) {
    if (first < 0 || first >= sample_count) first = 0;
    if (last < 1 || last >= sample_count) last = sample_count - 1;
    const int length = last - first;
    if (length < 11) return FFT_TOO_SHORT;
    if (length >= MAX_FFT_WINDOW) return FFT_TOO_LONG;
    if (!(first_dt > 0.0) || !std::isfinite(first_dt)) return FFT_NO_TIME_STEP;

    const int N = static_cast<int>(std::exp2(std::floor(std::log(static_cast<double>(length)) / std::log(2.0)) + 3));
    s.FFT_Length = N;
    // The transform reads the resampled data where they are made and writes its whole
    // output.
    resample_into(s.FFT_Resampled, data, first, last, N);
    s.FFT_Output.resize(static_cast<std::size_t>(N));
    const double rate = N * (1000.0 / first_dt) / length;
    s.FFT_Sampling_Rate = rate;
    s.Recording_Nyquist = 500.0 / first_dt;
    if (!s.transform_ || s.transform_->length() != N) s.transform_ = std::make_unique<Real_FFT>(N);
    s.transform_->do_fft(s.FFT_Output.data(), s.FFT_Resampled.data());
    const double D = N / rate;
    const int half = N / 2;

    // Dominant frequency: the strongest bin strictly inside the band, below 12 Hz; ties
    // keep the lower frequency.
    double best = -1e208;
    double df = NO_VALUE;
    for (int k = trunc_to_int32(D); k < 12.0 * D && k < half; ++k) {
        const double f = k * rate / N;
        if (min_df < f && f < max_df && s.power(k) > best) {
            best = s.power(k);
            df = f;
        }
    }
    s.Dominant_Frequency = df;

    // Bins in order: f rises with k, so the bands are runs of bins.
    double low = 0.0;
    double high = 0.0;
    const double* re = s.FFT_Output.data();
    const double* im = re + half;
    for (int k = 0; k < half; ++k) {
        const double f = k * rate / N;
        if (f >= s.FFT_Ratio_Band_High) break;
        const double p = re[k] * re[k] + im[k] * im[k];  // P(k); bin 0's second term is at N/2
        if (1.0 <= f && f < s.FFT_Ratio_Band_Low) low += p;
        if (s.FFT_Ratio_Band_Low <= f) high += p;
    }
    s.FFT_Ratio = low + high != 0.0 ? 100.0 * high / (low + high) : NO_VALUE;

    s.Regularity_Index = NO_VALUE;
    s.Organization_Index = NO_VALUE;
    if (df == NO_VALUE) return FFT_DONE;
    const double p315 = get_FFT_longegral(3.0, 15.0, D, N, s.FFT_Output);
    const double pdf = get_FFT_longegral(df - 0.5, df + 0.5, D, N, s.FFT_Output);
    if (p315 != 0.0) s.Regularity_Index = pdf / p315;
    double harmonics = 0.0;
    if (0.0 < df && df < 15.0)
        for (int h = 1; h * df < 15.0; ++h)
            harmonics += get_FFT_longegral(h * df - 0.5, h * df + 0.5, D, N, s.FFT_Output);
    if (p315 != 0.0) s.Organization_Index = harmonics / p315;
    return FFT_DONE;
}

namespace {

std::string value_or_na(double x) { return x == NO_VALUE ? "n/a" : format_double(x, 3); }

}  // namespace

std::vector<std::string> FFT_result_lines(const NL_FFT_Spectrum& s) {
    return {"DF= " + value_or_na(s.Dominant_Frequency), "Regularity_Index= " + value_or_na(s.Regularity_Index),
            "Organization_Index= " + value_or_na(s.Organization_Index), "\nFFTr= " + value_or_na(s.FFT_Ratio)};
}

namespace {

NL_XY_Series against_index(const std::vector<double>& v) {
    NL_XY_Series out;
    out.xs.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) out.xs[i] = static_cast<double>(i);
    out.ys = v;
    return out;
}

}  // namespace

NL_XY_Series full_FFT_series(const NL_FFT_Spectrum& s) { return against_index(s.FFT_Output); }
NL_XY_Series resampled_series(const NL_FFT_Spectrum& s) { return against_index(s.FFT_Resampled); }

NL_XY_Series power_spectrum_series(const NL_FFT_Spectrum& s) {
    NL_XY_Series out;
    const int N = s.FFT_Length;
    if (N < 2) return out;
    for (int k = 0; k < N / 2; ++k) {
        const double f = k * s.FFT_Sampling_Rate / N;
        if (f > s.Recording_Nyquist) break;
        out.xs.push_back(f);
        out.ys.push_back(s.power(k));
    }
    return out;
}
