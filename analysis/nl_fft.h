#pragma once
// The "FFT" tab: power spectrum of the primary signal's analysed data over the analysis
// window, the dominant frequency in a band below 12 Hz, the regularity and organization
// indices and the high-frequency power ratio.

#include <memory>
#include <string>
#include <vector>

#include "analysis/nl_series.h"

class Real_FFT;

// The tab's members, replaced by each calculation.
struct NL_FFT_Spectrum {
    NL_FFT_Spectrum();
    ~NL_FFT_Spectrum();
    NL_FFT_Spectrum(NL_FFT_Spectrum&&) noexcept;
    NL_FFT_Spectrum& operator=(NL_FFT_Spectrum&&) noexcept;

    int FFT_Length = 0;                  // N, a power of two
    // The window resampled onto N points, which the transform reads where it stands (it
    // does not change its input, so no copy is handed to it).
    std::vector<double> FFT_Resampled;
    std::vector<double> FFT_Output;      // Re of bin k at k, Im at k + N/2
    double FFT_Sampling_Rate = 0.0;      // Hz of the resampled data
    double Recording_Nyquist = 0.0;      // Hz: half the recording's own rate, 500 / time step
    double Dominant_Frequency = 0.0;     // Hz; NO_VALUE when no bin lies in the band
    double Regularity_Index = 0.0;
    double Organization_Index = 0.0;
    double FFT_Ratio = 0.0;              // percent
    double FFT_Ratio_Band_Low = 80.0;    // Hz
    double FFT_Ratio_Band_High = 400.0;  // Hz

    // P(k) = Re^2 + Im^2 of bin k (bin 0 takes the element at N/2 as its second term).
    double power(int k) const;

private:
    std::unique_ptr<Real_FFT> transform_;  // kept while N stays the same
    friend int calculate_FFT_spectrum(NL_FFT_Spectrum&, const std::vector<double>&, int, int, int, double,
                                      double, double);
};

inline constexpr const char* FFT_WINDOW_TOO_LONG = "Analysis window too long for the FFT.";
// The analysis window must hold fewer samples than this (N stays at most 2^21).
inline constexpr int MAX_FFT_WINDOW = 524288;

enum FFT_Status { FFT_DONE = 1, FFT_TOO_SHORT = 2, FFT_TOO_LONG = 3, FFT_NO_TIME_STEP = 4 };

// Spectrum of data over [first, last] (clamped to sample_count, the primary's raw
// samples), sampling rate from first_dt (ms, the first listed signal's step) and the
// dominant frequency strictly inside (min_df, max_df) and below 12 Hz. Only FFT_DONE
// changes s.
int calculate_FFT_spectrum(NL_FFT_Spectrum& s, const std::vector<double>& data, int first, int last,
                           int sample_count, double first_dt, double min_df, double max_df);

// Sum of P(k) for the integers k from int(low_hz * bins_per_hz) while k < high_hz *
// bins_per_hz, skipping k outside [0, n) and those whose imaginary part at k + int(n / 2)
// lies beyond the spectrum.
double get_FFT_longegral(double low_hz, double high_hz, double bins_per_hz, int n, const std::vector<double>& spectrum);

// "DF= ", "Regularity_Index= ", "Organization_Index= ", "\nFFTr= " with 3 digits ("n/a"
// for a value that could not be formed).
std::vector<std::string> FFT_result_lines(const NL_FFT_Spectrum& s);

// The three charts: the output against its index, the resampled data against its index,
// and (k * rate / N, P(k)) for k < N/2 up to the recording's Nyquist frequency (above it
// the resampling's interpolation makes images, not signal).
NL_XY_Series full_FFT_series(const NL_FFT_Spectrum& s);
NL_XY_Series resampled_series(const NL_FFT_Spectrum& s);
NL_XY_Series power_spectrum_series(const NL_FFT_Spectrum& s);
