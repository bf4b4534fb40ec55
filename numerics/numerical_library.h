#pragma once
// The numerical and signal-processing toolbox: one plain class whose member functions
// work on sample vectors, numbers and 3D coordinates. Every index, count, window and
// sample position is a 32-bit signed integer; sums run in index order in double.
// Each family of routines is defined in its own numerical_library_<family>.cpp.

#include "numerics/butterworth_filter.h"

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

struct Point_3D;
struct Vector3d;
struct Parametric_3D_line;
struct Local_Activation_Class;

class Tamrel_Numerical_Library {
public:
    Tamrel_Numerical_Library();

    Butterworth_BandPass_Filter Butterworth_Filter;

    //==== Statistics, histograms and percentiles ===============================



    //==== end of statistics ====================================================



    //==== Peak detection =======================================================



    //==== end of peak detection ================================================



    //==== Fixed filters and signal conditioning ================================



    //==== end of fixed filters =================================================



    //==== Phase, synchronisation and local activations =========================

    // Instantaneous phase of x in [-pi, pi] by convolution with a Hilbert kernel of
    // L = trunc(256 / r) samples (256 when r = 0, raised to even); r is the sampling
    // interval in ms. Empty when L >= n, or when r is negative or NaN. The samples
    // within half a kernel of either end carry no phase.
    std::vector<double> get_Hilbert_phase_using_convolution_double(const std::vector<double>& x, double r);
    // Copy with the jumps of more than pi between neighbours removed.
    std::vector<double> unwrap_phase(const std::vector<double>& phase);
    // Hilbert phase of the sinusoidal recomposition of an electrogram (period in samples).
    std::vector<double> get_electrogram_phase(const std::vector<double>& x, int mode, double period, double r);
    // n:m synchronisation index of two phase series, phase1[i] against phase2[i - lag];
    // in [0, 1]; -1e6 when either series is empty or no pair exists (|lag| >= length).
    double get_phase_synchronization(const std::vector<double>& phase1, const std::vector<double>& phase2, int n,
                                     int m, bool unused, int lag);
    // Mean phase coherence of two electrograms after recomposition (period in samples).
    double get_MPC_between_electrograms(const std::vector<double>& e1, const std::vector<double>& e2, int period,
                                        int mode, int lag, double r);
    // One activation (default record, Sample_Index set) per drop of the phase.
    std::vector<Local_Activation_Class> get_local_activations_from_phase_signal(const std::vector<double>& phase,
                                                                                int unused, double r);
    // 0/1 series as long as the signal: 1 on [p, p + width) for every activation but the last.
    std::vector<int> create_01_signal_from_egm(const std::vector<double>& signal,
                                                        const std::vector<Local_Activation_Class>& activations,
                                                        int width);

    //==== end of phase =========================================================



    //==== Correlation, covariance and similarity ===============================

    // Pearson r of two vectors of equal length; -10000 when the lengths differ or the
    // denominator is 0 or NaN.
    void correlation_coef_vec(const std::vector<double>& x, const std::vector<double>& y, double* r);
    // Pearson r of the template against signal[offset .. offset + m - 1]; 0 when the window
    // does not end before the last sample or the denominator is 0 or NaN.
    double correlation_coef_vec_different_size(const std::vector<double>& signal, const std::vector<double>& templ,
                                               int offset);
    // Covariance with divisor n over the samples of x; -1000 for fewer than 3 samples (or a
    // shorter y).
    void covariance_vec(const std::vector<double>& x, const std::vector<double>& y, double* cov);
    // Co-moment m * sum(w t) - sum(w) sum(t) of the window at offset; -10000 when not computable.
    double covariance_coef_vec_different_size(const std::vector<double>& signal, const std::vector<double>& templ,
                                              int offset);
    // 1 / sum |(w - mean w) - (t - mean t)| of the window at offset (100000 for a perfect
    // match); 0 when not computable.
    double psimilarity_coef_vec_different_size(const std::vector<double>& signal, const std::vector<double>& templ,
                                               int offset);
    // Sliding comparisons of the template along the signal, computed every `step` samples
    // (a step below 1 counts as 1), held in between, stored at the window centre.
    std::vector<double> get_correlation_vector(const std::vector<double>& signal, const std::vector<double>& templ,
                                               int step);
    std::vector<double> get_xcorrelation_vector(const std::vector<double>& signal, const std::vector<double>& templ,
                                                int step);
    std::vector<double> get_covariance_vector(const std::vector<double>& signal, const std::vector<double>& templ,
                                              int step);
    std::vector<double> get_psimilarity_vector(const std::vector<double>& signal, const std::vector<double>& templ,
                                               int step);
    // max - min of x[i] - y[i] over i = 1 .. n - 2; -infinity for fewer than 3 samples.
    double get_amplitude_of_egms_difference(const std::vector<double>& x, const std::vector<double>& y);
    // Least-squares line of y against its index, with the perpendicular error.
    void fit_line_vertical_offsets_vec(const std::vector<double>& y, double* slope, double* intercept,
                                       double* third, double* error);
    // Line with perpendicular offsets through the points from .. to (inclusive).
    void fit_line_perpendicular_offsets(const double* x, const double* y, int from, int to, double* slope,
                                        double* intercept, double* third, double* error);
    // Line whose direction is the best of 721 half-degree candidates.
    void fit_line_diff_phi_offsets(const double* x, const double* y, int from, int to, double* slope,
                                   double* intercept, double* third, double* error);

    //==== end of correlation ===================================================



    //==== Wavelets and entropy =================================================

    // Morlet wavelet exp(-t^2 / 2) * (cos 5.5t, sin 5.5t).
    std::complex<double> morlet_wavelet(double t);
    // Wavelet coefficient of x[from .. to - 1] (spacing dt) at one scale and shift; 0 when
    // the wavelet does not fit inside the range, or the scale is not positive and finite.
    std::complex<double> CWT(const std::vector<double>& x, int from, int to, double dt, double scale,
                             double shift);
    // Wavelet power at every position of x[from .. to - 1], samples 1 ms apart, scale in s.
    std::vector<double> make_Continious_Wavelet_Transformation(const std::vector<double>& x, int from, int to,
                                                               double scale);
    // Shannon entropy (nats) of the amplitude histogram; -10000 when no bin can be formed
    // or more than 10^7 bins would be needed.
    double get_Shannon_Entropy(const std::vector<double>& x, bool use_SD, double bin_width);
    // Shannon entropy (nats) of a histogram; 0 when it is empty or all zero.
    double get_Shannon_Entropy_from_histogram(const std::vector<int>& counts);

    //==== end of wavelets ======================================================



    //==== Fractionation measures ===============================================

    // Measure 0 .. 6 of the fine activity of x (p a percentile, w a window in samples);
    // 0 for other measures and for an empty signal.
    double get_micro_fractionation(const std::vector<double>& x, int measure, double p, int w);
    // Steep deflections between start and end: positions (as doubles) and the mean interval
    // between consecutive ones (-1 with fewer than two; 0 when start or end is out of range).
    std::vector<double> calculate_NAVX_CAFE(int start, int end, const std::vector<double>& x, double refractory,
                                            double amplitude, double width, double drop_threshold,
                                            double* mean_interval);

    //==== end of fractionation =================================================



    //==== Transfer entropy and causality =======================================

    // 1-based positions of the elements equal to 1.
    std::vector<int> binary2asdf(const std::vector<int>& b);
    // Transfer entropies (bits) of two 0/1 series over the duration of a: a->a, a->b, b->a, b->b.
    void get_Transfer_Entropy(const std::vector<int>& a, const std::vector<int>& b, double* te_aa,
                              double* te_ab, double* te_ba, double* te_bb, int delay);
    // Delayed order-1 transfer entropy between the N event trains (ascending 1-based times,
    // counts[s] of them in series s) over T steps; result[y * N + x] = TE(y -> x), 0 when
    // T <= delay.
    void transent_1(const std::vector<std::vector<int>>& series, int N, const std::vector<int>& counts,
                    int delay, int T, double* result);
    // The same with x history order k and y history order l; 0 for negative orders,
    // k + l + 1 > 20, or no time step.
    void transent_ho(const std::vector<std::vector<int>>& series, int N, const std::vector<int>& counts,
                     int x_order, int y_order, int delay, int T, double* result);
    // Number of words of L + 2 events of X whose interval changes the nearest later words of
    // Y repeat.
    int get_number_of_words_causality_alphabet_method(const std::vector<int>& X,
                                                      const std::vector<int>& Y, int L);

    //==== end of transfer entropy ==============================================



    //==== Geometry =============================================================



    //==== end of geometry ======================================================



    // Histories of the fixed filters (x[n-6] .. x[n]; the low-pass uses the first 4).
    double Band_Pass_X_History[7];
    double Band_Pass_Y_History[7];
    double Low_Pass_X_History[7];
    double Low_Pass_Y_History[7];
};
