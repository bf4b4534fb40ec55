#include "analysis/nl_fft.h"

#include <cmath>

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

// resample(data, first, last, N) of the numerical library into out, in one pass: N is a
// power of two, so i / N is the exact product i * (1 / N) and the positions t are those of
// the division; t is never negative (last > first), so its floor is its truncation. The
// outputs between two neighbouring samples (8 to 16 of them) are made in one run, the
// run's end found from the same t as each output's own.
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
    const double per_unit = N / span;  // outputs per unit of t, about: the run's end is checked
    std::int64_t i = 0;
    while (i < N) {
        const std::int64_t whole = static_cast<std::int64_t>(position(i));  // floor of t
        // The run: the outputs from i whose t is below whole + 1 (t rises with i).
        const double next = static_cast<double>(whole + 1);
        std::int64_t end = static_cast<std::int64_t>(next * per_unit);
        if (end <= i) end = i + 1;
        if (end > N) end = N;
        while (end > i + 1 && position(end - 1) >= next) --end;
        while (end < N && position(end) < next) ++end;
        const std::int64_t k = whole + first;
        if (k >= 0 && k + 1 < n) {
            // j as i plus a small whole offset: the same double, in a form that vectorises.
            const double a = v[k], b = v[k + 1], kk = static_cast<double>(k), di = static_cast<double>(i);
            double* run = y + i;
            const int length = static_cast<int>(end - i);
            for (int o = 0; o < length; ++o) {
                const double u = (static_cast<double>(o) + di) * inverse * span + from - kk;
                run[o] = u * b + (1.0 - u) * a;
            }
        } else {
            for (std::int64_t j = i; j < end; ++j) y[j] = 0.0;
        }
        i = end;
    }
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
