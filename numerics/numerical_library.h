#pragma once
// The numerical and signal-processing toolbox: one plain class whose member functions
// work on sample vectors, numbers and 3D coordinates. Each family of routines is defined
// in its own numerical_library_<family>.cpp.
//
// Conventions followed by every routine and every caller:
// - every index, count, window length and sample position is a 32-bit signed int, and
//   vectors of positions are std::vector<int>;
// - sample vectors are passed by const reference; a plain reference marks a vector the
//   routine changes (median_filter, rescale_signal, the output of convol);
// - scalar results come back through pointer out-parameters, in the order listed;
// - sums are accumulated in index order in double; a count used as a divisor is
//   converted to double first;
// - templates are declared here and defined in the .cpp files, with explicit instances
//   only for the types named beside them;
// - no routine throws on bad numbers: NaN and infinity pass through as values, and
//   out-of-range indices, windows and sizes are clamped or skipped as stated;
// - every double-to-int truncation saturates (trunc_to_int32).

#include "numerics/butterworth_filter.h"

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

struct Point_3D;
struct Vector3d;
struct Parametric_3D_line;
struct Local_Activation_Class;

// The most bins get_histogram makes; a wider range at the asked width gives no histogram.
inline constexpr double MAX_HISTOGRAM_BINS = 1e7;

// The one bin rule of the program's histograms: bin i holds the values of
// [lower_edge + i width, lower_edge + (i + 1) width), so a chart or a percentile that
// places bin i at lower_edge + i width reads it where it was counted.
//
// The bins of `width` from a lower edge that reach a value `range` above it:
// trunc(range / width) + 1 (the last bin holds the top value). 0 when that is not a finite
// count from 1 to MAX_HISTOGRAM_BINS (a negative range or width, NaN, infinity).
int histogram_bin_count(double range, double width);
// `bins` counts of the values v by the rule above (floor((v - lower_edge) / width));
// values outside every bin and NaN are not counted.
std::vector<int> count_in_bins(const std::vector<double>& v, double lower_edge, double width, int bins);

// Samples of each activation in the 0/1 trains of the transfer-entropy maps and rings.
inline constexpr int TE_TRAIN_WIDTH = 20;

class Tamrel_Numerical_Library {
public:
    Tamrel_Numerical_Library();

    Butterworth_BandPass_Filter Butterworth_Filter;

    //==== Statistics, histograms and percentiles ===============================

    // Whole-vector statistics. min starts at the largest double, max at its negative;
    // strict comparisons, so the first occurrence wins. An empty vector leaves the start
    // values (and does not touch the positions); its mean and SD are 0.
    void find_min_max(const std::vector<double>& v, double* min, double* max, int* min_pos,
                      int* max_pos);
    void calculate_max_min_mean_vec_double(const std::vector<double>& v, double* min, double* max,
                                           double* mean);
    // As above plus the sample standard deviation (divisor n - 1) about that mean.
    void calculate_max_min_mean_SD_vec_double(const std::vector<double>& v, double* min,
                                              double* max, double* mean, double* SD);
    // Mean and sample SD (n - 1); both 0 for an empty vector.
    void stdev_cor_vec_double(const std::vector<double>& v, double* mean, double* SD);
    void stdev_cor_vec(const std::vector<double>& v, double* mean, double* SD);
    void stdev_cor_vec_long(const std::vector<int>& v, double* mean, double* SD);
    // Mean of the samples; 0 for an empty vector.
    double get_average_from_vector(const std::vector<double>& v);
    // Sum in index order as a double; instances for double and int.
    template <class T>
    double get_sum_of_vector(const std::vector<T>& v);
    // Median of a sorted copy (NaN sorts after every number); 0 for an empty vector.
    double get_median(std::vector<double> v);

    // Range statistics over [from, to); indices outside the vector are skipped.
    void calculate_max_min_vec_double_ranged(const std::vector<double>& v, int from, int to,
                                             double* min, double* max);
    // min, max, mean and SD(count - 1) of the samples used; instance for double.
    template <class T>
    void calculate_max_min_mean_vec_ranged(const std::vector<T>& v, int from, int to, double* min,
                                           double* max, double* mean, double* SD);
    // Population SD (divisor count) of [from, to) clamped to the vector; also returned.
    double calculate_SD_vec_double_ranged(const std::vector<double>& v, int from, int to,
                                          double* SD);
    // min, max, mean and dominant sign (1: max further from the mean than min, else -1)
    // of [from, to) clamped to the vector; from == to takes the one sample at from.
    // Returns 1, or -1 (min 0, max 1, mean 0) when the range is empty.
    int calculate_max_min_mean_vec_long(const std::vector<int>& v, int from, int to, double* min,
                                        double* max, double* mean, int* sign);
    // Largest and smallest first difference x[i] - x[i-1] over the i of [from, to) with
    // 3 <= i <= n - 2; the start values (lowest and largest double) stay when none
    // qualifies (always when n < 5).
    void calculate_max_min_mean_slope_vec_ranged(const std::vector<double>& v, int from, int to,
                                                 double* max_slope, double* min_slope);

    // Histogram counts of v. The bin width is bin_width, or SD * 0.125 when SD_flag is set
    // (0 means width 1); it is written to width_used. Bins of that width from min up to the
    // one holding max (histogram_bin_count, count_in_bins). Empty when all samples are equal
    // or the count is not from 1 to 10^7; NaN samples are not counted.
    std::vector<int> get_histogram(const std::vector<double>& v, double bin_width, bool SD_flag,
                                   double* width_used);
    // The value at percentile (0..100) of the distribution of a histogram whose first bin
    // starts at lower_edge; -10000 for fewer than 3 bins.
    double get_percentile_from_histogram(const std::vector<int>& histogram, double percentile,
                                         double lower_edge, double bin_width);

    // Replaces in place every sample whose window lies inside the signal by the median of
    // its window of the unchanged input; the first and last window/2 samples stay. A window
    // of 0 or less changes nothing. Returns 1.
    int median_filter(std::vector<double>& signal, int window);
    // (a + b) / 2 when both are non-zero, the non-zero one when only one is, else 0.
    double get_non_zero_mean(double a, double b);

    // Mean resultant length of angles (radians); 1000000 for an empty vector.
    double circ_r(const std::vector<double>& angles);
    // Rayleigh test of non-uniformity: p-value and z = R^2 / n.
    void circ_rtest(const std::vector<double>& angles, double* p_value, double* z);

    // Smallest, largest and middle of three values (0 when NaN defeats every comparison).
    static double get_min(double a, double b, double c);
    static double get_max(double a, double b, double c);
    static double get_middle(double a, double b, double c);
    // 1.0 for x >= 0, otherwise -1.0 (also for NaN).
    double sign(double x);
    bool is_value_present_in_vector_long(const std::vector<int>& v, int value);
    // Looks in the first count elements; false for count <= 0.
    bool is_value_present_int(const int* values, int count, int value);
    // Colour ramp blue (min) -> green (middle) -> red (max); not clamped outside [min, max].
    void get_rgb_colors_from_ranged_variable(double min, double max, double value, int* red,
                                             int* green, int* blue);
    // count samples linearly interpolated from positions from + i / count * (to - from);
    // 0 where the two neighbours are not both in the input. Instance for double.
    template <class T>
    std::vector<T> resample(const std::vector<T>& v, int from, int to, int count);

    //==== Peak detection =======================================================

    // Peaks of runs above an adaptive threshold: fraction times the largest of the first
    // window samples, then fraction times the largest sample around the end of each run
    // plus min_distance. Positions ascending; instances for double and int.
    template <class T>
    std::vector<int> get_peak_positions(const std::vector<T>& v, double fraction, int window,
                                        int min_distance);
    // Peaks of runs above fraction times the global maximum (from 0) of n samples; a run
    // reaching the second-to-last sample is dropped.
    std::vector<int> calculate_peak_positions(const double* x, int n, double fraction);
    // As above, keeping the peaks p with n * edge < p < n * (1 - edge).
    std::vector<int> calculate_peak_positions_vec(const std::vector<double>& v, double fraction,
                                                  double edge);
    // Multiple-peak detection in a window around centre (window and min_distance in the
    // caller's unit, divided by scale). Fills peaks; mean, SD and last - centre in samples.
    void calculate_MPD_peaks_positions(const std::vector<double>& x, int from, int to,
                                       double scale, bool subtract, int offset, int centre,
                                       int window, double min_amplitude, int min_distance,
                                       std::vector<int>* peaks, double* mean, double* SD,
                                       double* last_from_centre);
    // Multiple-peak detection over [from, to); mean and SD multiplied by scale.
    void calculate_MPD_peaks_positions_Quenby(const std::vector<double>& x, int from, int to,
                                              double scale, bool subtract, int offset,
                                              double min_amplitude, double percent,
                                              int min_distance, std::vector<int>* peaks,
                                              double* mean, double* SD);
    // Position of the window of 2 * half_width samples with the largest sum of absolute
    // differences; best_sum starts at the smallest positive double and best_pos is written
    // only when a sum exceeds it. from is raised to 1 and to lowered to n.
    void find_max_peak_with_max_slopes(const std::vector<double>& x, int from, int to,
                                       double* best_sum, int* best_pos, int half_width);
    // Position of the dominant extreme over from + 1 .. to - 2; -1 when nothing is scanned.
    int get_position_of_peak(const std::vector<int>& x, int from, int to);
    // Signed difference (element - value) of the element nearest to value; 1000000000 when
    // no element is closer than that (an empty vector).
    int get_min_difference(int value, const std::vector<int>& v);

    //==== Fixed filters and signal conditioning ================================

    // Fixed 3rd-order Butterworth band-pass 40-250 Hz (designed for 2034 Hz) and low-pass
    // 20 Hz (designed for 1000 Hz), direct form with hard-wired constants. Each call starts
    // from zeroed histories; reverse runs one pass from the last sample to the first and
    // returns the outputs in input order.
    std::vector<double> Butt_band_40_250_3th_order(const std::vector<double>& x, bool reverse);
    std::vector<double> Butt_low_20_3th_order(const std::vector<double>& x, bool reverse);
    // Absolute values.
    std::vector<double> rectify_signal(const std::vector<double>& x);
    // Maps the samples linearly onto [low, high] in place; a constant vector stays.
    void rescale_signal(std::vector<double>& x, double low, double high);
    // Normalises to 0..1 window by window (windows of window samples, then a tail window).
    std::vector<double> normalize_signal(const std::vector<double>& x, int window);
    // (x - mean) / SD(n - 1); an unchanged copy when the SD is 0.
    std::vector<double> set_av_to_0_SD_to_1(const std::vector<double>& x);
    // max - min over [i - window/2, i + window/2); 0 where the window holds no sample.
    std::vector<double> get_sliding_maxmin_of_signal(const std::vector<double>& x, int window);
    // Population SD over x[i-h] .. x[i+h-1], h = window / 2; zeros for a window below 2.
    std::vector<double> get_sliding_SD_of_signal(const std::vector<double>& x, int window);
    // Sum of |x| over x[i-h] .. x[i+h], h = window / 2; the absolute values for a window
    // below 1.
    std::vector<double> get_abs_sum_in_window(const std::vector<double>& x, int window);
    // 1-based convolution of x with the m-tap kernel h into y[1..n] (smoothed and shifted by
    // m / 2, both ends zeroed); y[0] is not touched. Nothing is written when x holds fewer
    // than n, y fewer than n + 1 or h fewer than m samples, or when n < 0 or m < 1.
    void convol(const std::vector<double>& x, std::vector<double>& y, const std::vector<double>& h,
                int n, int m);
    // Sum of sine waves of the given period (samples) spread around every sample, weighted
    // by the falling slope (mode 0), the absolute value (mode 1) or the rising slope
    // (mode 2); zeros for another mode or a period <= 0. The int overload truncates the
    // element after each contribution.
    std::vector<double> recompose_bipolar_signal(const std::vector<double>& x, int period,
                                                 int mode);
    std::vector<double> recompose_bipolar_signal(const std::vector<float>& x, int period,
                                                 int mode);
    std::vector<int> recompose_bipolar_signal(const std::vector<int>& x, int period, int mode);

    //==== Phase, synchronisation and local activations =========================

    // Instantaneous phase of x in [-pi, pi] by convolution with a Hilbert kernel of
    // L = trunc(256 / r) samples (256 when r = 0, raised to even); r is the sampling
    // interval in ms. Empty when L >= n, or when r is negative or NaN. The samples
    // within half a kernel of either end carry no phase.
    std::vector<double> get_Hilbert_phase_using_convolution_double(const std::vector<double>& x,
                                                                   double r);
    // Copy with the jumps of more than pi between neighbours removed.
    std::vector<double> unwrap_phase(const std::vector<double>& phase);
    // Hilbert phase of the sinusoidal recomposition of an electrogram (period in samples).
    std::vector<double> get_electrogram_phase(const std::vector<double>& x, int mode, double period,
                                              double r);
    // n:m synchronisation index of two phase series, phase1[i] against phase2[i - lag];
    // in [0, 1]; -1e6 when either series is empty or no pair exists (|lag| >= length).
    double get_phase_synchronization(const std::vector<double>& phase1,
                                     const std::vector<double>& phase2, int n, int m, bool unused,
                                     int lag);
    // Mean phase coherence of two electrograms after recomposition (period in samples).
    double get_MPC_between_electrograms(const std::vector<double>& e1,
                                        const std::vector<double>& e2, int period, int mode,
                                        int lag, double r);
    // One activation (default record, Sample_Index set) per drop of the phase.
    std::vector<Local_Activation_Class>
    get_local_activations_from_phase_signal(const std::vector<double>& phase, int unused, double r);
    // 0/1 series as long as the signal: 1 on [p, p + width) for every activation but the last.
    std::vector<int>
    create_01_signal_from_egm(const std::vector<double>& signal,
                              const std::vector<Local_Activation_Class>& activations, int width);

    //==== Correlation, covariance and similarity ===============================

    // Pearson r of two vectors of equal length, from deviations about the means
    // (numerics/pearson.h); -10000 when the lengths differ, either vector is constant to
    // rounding or empty, or the result is not a number.
    void correlation_coef_vec(const std::vector<double>& x, const std::vector<double>& y,
                              double* r);
    // Pearson r of the template against signal[offset .. offset + m - 1]; 0 when the window
    // does not end before the last sample or the denominator is 0 or NaN.
    double correlation_coef_vec_different_size(const std::vector<double>& signal,
                                               const std::vector<double>& templ, int offset);
    // Covariance with divisor n over the samples of x; -1000 for fewer than 3 samples (or a
    // shorter y).
    void covariance_vec(const std::vector<double>& x, const std::vector<double>& y, double* cov);
    // Co-moment m * sum(w t) - sum(w) sum(t) of the window at offset; -10000 when not computable.
    double covariance_coef_vec_different_size(const std::vector<double>& signal,
                                              const std::vector<double>& templ, int offset);
    // 1 / sum |(w - mean w) - (t - mean t)| of the window at offset (100000 for a perfect
    // match); 0 when not computable.
    double psimilarity_coef_vec_different_size(const std::vector<double>& signal,
                                               const std::vector<double>& templ, int offset);
    // Sliding comparisons of the template along the signal, computed every `step` samples
    // (a step below 1 counts as 1), held in between, stored at the window centre.
    std::vector<double> get_correlation_vector(const std::vector<double>& signal,
                                               const std::vector<double>& templ, int step);
    std::vector<double> get_xcorrelation_vector(const std::vector<double>& signal,
                                                const std::vector<double>& templ, int step);
    std::vector<double> get_covariance_vector(const std::vector<double>& signal,
                                              const std::vector<double>& templ, int step);
    std::vector<double> get_psimilarity_vector(const std::vector<double>& signal,
                                               const std::vector<double>& templ, int step);
    // max - min of x[i] - y[i] over i = 1 .. n - 2; -infinity for fewer than 3 samples.
    double get_amplitude_of_egms_difference(const std::vector<double>& x,
                                            const std::vector<double>& y);
    // Least-squares line of y against its index, with the perpendicular error.
    void fit_line_vertical_offsets_vec(const std::vector<double>& y, double* slope,
                                       double* intercept, double* third, double* error);
    // Line with perpendicular offsets through the points from .. to (inclusive).
    void fit_line_perpendicular_offsets(const double* x, const double* y, int from, int to,
                                        double* slope, double* intercept, double* third,
                                        double* error);
    // Line whose direction is the best of 721 half-degree candidates.
    void fit_line_diff_phi_offsets(const double* x, const double* y, int from, int to,
                                   double* slope, double* intercept, double* third, double* error);

    //==== Wavelets and entropy =================================================

    // Morlet wavelet exp(-t^2 / 2) * (cos 5.5t, sin 5.5t).
    std::complex<double> morlet_wavelet(double t);
    // Wavelet coefficient of x[from .. to - 1] (spacing dt) at one scale and shift; 0 when
    // the wavelet does not fit inside the range, or the scale is not positive and finite.
    std::complex<double> CWT(const std::vector<double>& x, int from, int to, double dt,
                             double scale, double shift);
    // Wavelet power at every position of x[from .. to - 1], samples 1 ms apart, scale in s;
    // empty when the range is empty or reaches outside x.
    std::vector<double> make_Continious_Wavelet_Transformation(const std::vector<double>& x,
                                                               int from, int to, double scale);
    // Shannon entropy (nats) of the amplitude histogram; 0 for a constant signal (one
    // amplitude, whatever the bin width, or amplitudes spread over less than one bin);
    // -10000 for no samples, a negative width or more than 10^7 bins.
    double get_Shannon_Entropy(const std::vector<double>& x, bool use_SD, double bin_width);
    // Shannon entropy (nats) of a histogram; 0 when it is empty or all zero.
    double get_Shannon_Entropy_from_histogram(const std::vector<int>& counts);

    //==== Fractionation measures ===============================================

    // Measure 0 .. 6 of the fine activity of x (p a percentile, w a window in samples);
    // 0 for other measures and for an empty signal.
    double get_micro_fractionation(const std::vector<double>& x, int measure, double p, int w);
    // Steep deflections between start and end: positions (as doubles) and the mean interval
    // between consecutive ones (-1 with fewer than two; 0 when start or end is out of range).
    std::vector<double> calculate_NAVX_CAFE(int start, int end, const std::vector<double>& x,
                                            double refractory, double amplitude, double width,
                                            double drop_threshold, double* mean_interval);

    //==== Transfer entropy and causality =======================================

    // 1-based positions of the elements equal to 1.
    std::vector<int> binary2asdf(const std::vector<int>& b);
    // Transfer entropies (bits) of two 0/1 series over the duration of a: a->a, a->b, b->a, b->b.
    void get_Transfer_Entropy(const std::vector<int>& a, const std::vector<int>& b, double* te_aa,
                              double* te_ab, double* te_ba, double* te_bb, int delay);
    // Delayed order-1 transfer entropy between the N event trains (ascending 1-based times,
    // counts[s] of them in series s) over T steps; result[y * N + x] = TE(y -> x), 0 when
    // T <= delay.
    void transent_1(const std::vector<std::vector<int>>& series, int N,
                    const std::vector<int>& counts, int delay, int T, double* result);
    // The same with x history order k and y history order l; 0 for negative orders,
    // k + l + 1 > 20, or no time step.
    void transent_ho(const std::vector<std::vector<int>>& series, int N,
                     const std::vector<int>& counts, int x_order, int y_order, int delay, int T,
                     double* result);
    // Number of words of L + 2 events of X whose interval changes the nearest later words of
    // Y repeat.
    int get_number_of_words_causality_alphabet_method(const std::vector<int>& X,
                                                      const std::vector<int>& Y, int L);

    //==== Geometry =============================================================

    // Rotates the point (x, y, z) in place by angle about axis 1 (x), 2 (y) or 3 (z);
    // any other axis leaves it unchanged.
    void rotate_vector(double* x, double* y, double* z, double angle, int axis);
    // The same as rotate_vector.
    void rotate_xyz_in_cartesian_system(double* x, double* y, double* z, double angle, int axis);
    // Adds d_phi to the azimuth and d_theta to the polar angle of the point, in place.
    void rotate_xyz_in_polar_system(double* x, double* y, double* z, double d_phi,
                                    double d_theta);
    // p . q
    double Dot_Product(Point_3D* p, Point_3D* q);
    // c = a x b
    void get_vector_product(double a1, double a2, double a3, double b1, double b2, double b3,
                            double* c1, double* c2, double* c3);
    // The line p1 + s (p2 - p1).
    void find_line_pasing_two_points_in_3D(Point_3D p1, Point_3D p2, Parametric_3D_line* line);
    // The line through p1 along (p2 - p1) x (p3 - p1); returns true.
    bool find_perpendicular_parametric_line_from_3_points(Point_3D p1, Point_3D p2, Point_3D p3,
                                                          Parametric_3D_line* line);
    // Does nothing: computes and changes nothing.
    void find_crossing_point_3D_parametric_lines(Parametric_3D_line line1,
                                                 Parametric_3D_line line2, double* s,
                                                 Point_3D point);
    // Solves a x + b y = c, d x + e y = f; false (x, y untouched) when a e - b d = 0.
    bool solve_set_of_linear_equations_with_2_unknowns(double a, double b, double c, double d,
                                                       double e, double f, double* x, double* y);
    // Distance from the point (x, y, z) to the nearest point of the filled triangle
    // (x1..z3). A degenerate triangle is measured to its nearest edge.
    double get_distance_between_3D_point_and_triangle(double x, double y, double z, double x1,
                                                      double y1, double z1, double x2, double y2,
                                                      double z2, double x3, double y3, double z3);
    // Barycentric weights (w1 of vertex 1, w2, w3) of the point's projection onto the
    // triangle's plane, formed in single precision. Not finite for a degenerate triangle.
    void get_barycentric_coordinates_within_triangle_of_projected_3D_point(
        double x, double y, double z, double x1, double y1, double z1, double x2, double y2,
        double z2, double x3, double y3, double z3, double* w1, double* w2, double* w3);
    // Two-sided Moller-Trumbore test: true when the line origin + t direction crosses the
    // triangle (v0, v1, v2); distance = t, negative for a crossing behind the origin.
    // work_vector is a scratch copy; nothing reaches the caller through it.
    bool intersectRayTriangle(const Vector3d& origin, const Vector3d& direction,
                              const Vector3d& v0, const Vector3d& v1, const Vector3d& v2,
                              Vector3d work_vector, double* distance);
    // True when the point lies strictly inside the tetrahedron (determinants in double,
    // relative to vertex 1, so the same wherever the tetrahedron lies; a point on a face
    // is outside).
    bool is_xyz_in_tetrahedron(double x, double y, double z, double x1, double y1, double z1,
                               double x2, double y2, double z2, double x3, double y3, double z3,
                               double x4, double y4, double z4);
    // Speed and velocity vector of a wave crossing the triangle (p1, p2, p3) at times
    // t1, t2, t3. Returns 1, or -1 with ok false when no estimate is possible (equal
    // times, coincident or collinear corners); outputs are written only on success.
    int get_triangle_based_CV(double x1, double y1, double z1, double x2, double y2, double z2,
                              double x3, double y3, double z3, double t1, double t2, double t3,
                              double* speed, double* vx, double* vy, double* vz, bool* ok);
    // The byte whose bit i is flags[i] (8 flags).
    unsigned char ToByte(const bool* flags);
    // flags[i] = bit i of the low eight bits of byte (8 flags).
    void FromByte(int byte, bool* flags);

    // Histories of the fixed filters (x[n-6] .. x[n]; the low-pass uses the first 4).
    double Band_Pass_X_History[7];
    double Band_Pass_Y_History[7];
    double Low_Pass_X_History[7];
    double Low_Pass_Y_History[7];
};
