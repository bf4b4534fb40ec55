// Statistics, histograms, percentiles, medians, circular statistics and small utilities.

#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "numerics/numerical_library.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

// Numbers ascending, NaN after every number (a strict weak order, unlike plain <).
bool less_nan_last(double a, double b) {
    // Two NaN compare as equivalent, and a NaN on the left falls through to a comparison that is
    // false.
    if (std::isnan(b)) return !std::isnan(a);
    return a < b;
}

// Mean and sample SD (n - 1) of the given samples; SD 0 when the sum of squared
// deviations is not greater than 0 (so for a single sample).
template <class It>
void mean_and_sample_sd(It first, It last, double* mean, double* SD) {
    const auto n = last - first;
    double sum = 0.0;
    for (It it = first; it != last; ++it) sum += static_cast<double>(*it);
    const double m = n > 0 ? sum / static_cast<double>(n) : 0.0;
    double ss = 0.0;
    // A second pass is needed because the deviations are taken from the finished mean.
    for (It it = first; it != last; ++it) {
        const double d = static_cast<double>(*it) - m;
        ss += d * d;
    }
    *mean = m;
    *SD = (ss > 0.0 && n > 1) ? std::sqrt(ss / static_cast<double>(n - 1)) : 0.0;
}

// [from, to) intersected with [0, size).
struct Clamped_Range {
    // begin never exceeds end, so the difference is a valid count. begin can lie beyond the size,
    // but then the range is empty and no element is read.
    int64_t begin;
    int64_t end;
};
Clamped_Range clamp_range(int from, int to, size_t size) {
    const int64_t b = std::max<int64_t>(from, 0);
    const int64_t e = std::min<int64_t>(to, static_cast<int64_t>(size));
    // Raises end to begin when they cross: from = 50 on 10 samples gives {50, 50}, a count of 0
    // rather than -40.
    return {b, std::max(b, e)};
}

} // namespace

// Strict comparisons report the first of equal extremes. With no samples, or only NaN, the
// positions are not written and the extremes keep their start values, so min is greater than max.
void Tamrel_Numerical_Library::find_min_max(const std::vector<double>& v, double* min,
                                            double* max, int* min_pos, int* max_pos) {
    *min = DBL_MAX;
    *max = -DBL_MAX;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] > *max) {
            *max = v[i];
            *max_pos = static_cast<int>(i);
        }
        // Not an else branch: the first sample normally sets both extremes, and in a falling or
        // rising series one of them would otherwise miss it.
        if (v[i] < *min) {
            *min = v[i];
            *min_pos = static_cast<int>(i);
        }
    }
}

// An empty vector gives mean 0 with min above max, which a caller can test for. A NaN is ignored
// by the extremes but makes the mean NaN.
void Tamrel_Numerical_Library::calculate_max_min_mean_vec_double(const std::vector<double>& v,
                                                                 double* min, double* max,
                                                                 double* mean) {
    *min = DBL_MAX;
    *max = -DBL_MAX;
    double sum = 0.0;
    for (double x : v) {
        if (x > *max) *max = x;
        if (x < *min) *min = x;
        sum += x;
    }
    *mean = v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

void Tamrel_Numerical_Library::calculate_max_min_mean_SD_vec_double(const std::vector<double>& v,
                                                                    double* min, double* max,
                                                                    double* mean, double* SD) {
    calculate_max_min_mean_vec_double(v, min, max, mean);
    // The mean is already set by the call above, so this second one is discarded.
    double m = 0.0;
    mean_and_sample_sd(v.begin(), v.end(), &m, SD);
}

void Tamrel_Numerical_Library::stdev_cor_vec_double(const std::vector<double>& v, double* mean,
                                                    double* SD) {
    mean_and_sample_sd(v.begin(), v.end(), mean, SD);
}

void Tamrel_Numerical_Library::stdev_cor_vec(const std::vector<double>& v, double* mean,
                                             double* SD) {
    mean_and_sample_sd(v.begin(), v.end(), mean, SD);
}

// The samples are converted to double before they are added, so large ints cannot overflow the
// sum.
void Tamrel_Numerical_Library::stdev_cor_vec_long(const std::vector<int>& v, double* mean,
                                                  double* SD) {
    mean_and_sample_sd(v.begin(), v.end(), mean, SD);
}

double Tamrel_Numerical_Library::get_average_from_vector(const std::vector<double>& v) {
    if (v.empty()) return 0.0;
    double sum = 0.0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
}

template <class T>
double Tamrel_Numerical_Library::get_sum_of_vector(const std::vector<T>& v) {
    double sum = 0.0;
    for (const T& x : v) sum += static_cast<double>(x);
    return sum;
}
// Only these element types are instantiated in this source file, where the template body is.
template double Tamrel_Numerical_Library::get_sum_of_vector<double>(const std::vector<double>&);
template double Tamrel_Numerical_Library::get_sum_of_vector<int>(const std::vector<int>&);

// Takes a copy because sorting reorders it. An even count averages the two middle values: {4, 1,
// 3, 2} gives 2.5.
double Tamrel_Numerical_Library::get_median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    // Plain < is not a valid ordering for std::sort when NaN is present. NaN sorts to the end but
    // still counts towards the size, so {1, NaN, 3} gives 3.
    std::sort(v.begin(), v.end(), less_nan_last);
    const size_t n = v.size();
    if (n % 2 == 1) return v[n / 2];
    return (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

void Tamrel_Numerical_Library::calculate_max_min_vec_double_ranged(const std::vector<double>& v,
                                                                   int from, int to, double* min,
                                                                   double* max) {
    *min = DBL_MAX;
    *max = -DBL_MAX;
    // Bounds outside the vector are cut to it. An empty range leaves the start values, with min
    // above max.
    const Clamped_Range r = clamp_range(from, to, v.size());
    for (int64_t i = r.begin; i < r.end; ++i) {
        if (v[i] > *max) *max = v[i];
        if (v[i] < *min) *min = v[i];
    }
}

template <class T>
void Tamrel_Numerical_Library::calculate_max_min_mean_vec_ranged(const std::vector<T>& v,
                                                                 int from, int to, double* min,
                                                                 double* max, double* mean,
                                                                 double* SD) {
    *min = DBL_MAX;
    *max = -DBL_MAX;
    *mean = 0.0;
    *SD = 0.0;
    if (from >= to) return;
    const Clamped_Range r = clamp_range(from, to, v.size());
    const int64_t count = r.end - r.begin;
    double sum = 0.0;
    for (int64_t i = r.begin; i < r.end; ++i) {
        const double x = static_cast<double>(v[i]);
        if (x > *max) *max = x;
        if (x < *min) *min = x;
        sum += x;
    }
    // Leaves mean and SD at 0 and the extremes at their start values when the range misses the
    // vector.
    if (count == 0) return;
    *mean = sum / static_cast<double>(count);
    double ss = 0.0;
    for (int64_t i = r.begin; i < r.end; ++i) {
        const double d = static_cast<double>(v[i]) - *mean;
        ss += d * d;
    }
    // A single sample equals its own mean, so ss is 0 and the division by count - 1 = 0 is never
    // reached.
    if (ss > 0.0) *SD = std::sqrt(ss / static_cast<double>(count - 1));
}
template void Tamrel_Numerical_Library::calculate_max_min_mean_vec_ranged<double>(
    const std::vector<double>&, int, int, double*, double*, double*, double*);

// Divides by count, not by count - 1 as the other SD functions here do: {1, 3} gives 1 instead of
// about 1.41. The result is both stored and returned.
double Tamrel_Numerical_Library::calculate_SD_vec_double_ranged(const std::vector<double>& v,
                                                                int from, int to, double* SD) {
    const Clamped_Range r = clamp_range(from, to, v.size());
    const int64_t count = r.end - r.begin;
    *SD = 0.0;
    if (count == 0) return *SD;
    double sum = 0.0;
    for (int64_t i = r.begin; i < r.end; ++i) sum += v[i];
    const double mean = sum / static_cast<double>(count);
    double ss = 0.0;
    for (int64_t i = r.begin; i < r.end; ++i) {
        const double d = v[i] - mean;
        ss += d * d;
    }
    if (ss > 0.0) *SD = std::sqrt(ss / static_cast<double>(count));
    return *SD;
}

// Returns 1 on success and -1 when no sample is in range. *sign tells which extreme lies farther
// from the mean: {0, 0, 9} has mean 3 and distances 6 and 3, so it is 1. A tie gives -1.
int Tamrel_Numerical_Library::calculate_max_min_mean_vec_long(const std::vector<int>& v, int from,
                                                              int to, double* min, double* max,
                                                              double* mean, int* sign) {
    *min = 1e8;
    *max = -1e8;
    int64_t b = std::max(from, 0);
    int64_t e = to;
    // Widened before adding, so to = INT32_MAX does not overflow.
    if (from == to) e = static_cast<int64_t>(to) + 1; // one-sample range
    e = std::min<int64_t>(e, static_cast<int64_t>(v.size()));
    // The caller gets placeholder values with max above min, and *sign is not written.
    if (b >= e) {
        *min = 0.0;
        *max = 1.0;
        *mean = 0.0;
        return -1;
    }
    double sum = 0.0;
    for (int64_t i = b; i < e; ++i) {
        const double x = v[i];
        if (x > *max) *max = x;
        if (x < *min) *min = x;
        sum += x;
    }
    *mean = sum / static_cast<double>(e - b);
    *sign = std::abs(*max - *mean) > std::abs(*min - *mean) ? 1 : -1;
    return 1;
}

// Finds the extreme differences between adjacent samples, leaving out those at the ends of the
// signal: with 100 samples and the full range, i runs from 3 to 98.
void Tamrel_Numerical_Library::calculate_max_min_mean_slope_vec_ranged(
    const std::vector<double>& v, int from, int to, double* max_slope, double* min_slope) {
    *max_slope = -DBL_MAX;
    *min_slope = DBL_MAX;
    const int64_t n = static_cast<int64_t>(v.size());
    // Five samples are the fewest for which one difference remains, the one at i = 3.
    if (n < 5) return;
    const int64_t b = std::max<int64_t>(from, 3);
    const int64_t e = std::min<int64_t>(to, n - 1); // i <= n - 2
    for (int64_t i = b; i < e; ++i) {
        const double d = v[i] - v[i - 1];
        if (d > *max_slope) *max_slope = d;
        if (d < *min_slope) *min_slope = d;
    }
}

// Bins start at the smallest sample. *width_used receives the width applied, also when the result
// is empty, so that callers can place the bins.
std::vector<int> Tamrel_Numerical_Library::get_histogram(const std::vector<double>& v,
                                                         double bin_width, bool SD_flag,
                                                         double* width_used) {
    // Mean and SD over the samples that are numbers.
    std::vector<double> numbers;
    // NaN samples are dropped first, since one of them would make the mean, the SD and a width
    // derived from it NaN.
    numbers.reserve(v.size());
    for (double x : v)
        if (!std::isnan(x)) numbers.push_back(x);
    double mean = 0.0;
    double SD = 0.0;
    mean_and_sample_sd(numbers.begin(), numbers.end(), &mean, &SD);
    // With SD_flag set, the width is an eighth of the SD and bin_width is ignored.
    double width = SD_flag ? SD * 0.125 : bin_width;

    double min = DBL_MAX;
    double max = -DBL_MAX;
    for (double x : numbers) {
        if (x < min) min = x;
        if (x > max) max = x;
    }

    *width_used = width;
    // Equal samples give SD 0 and therefore width 0, which cannot be divided by, so 1 is used.
    if (width == 0.0) {
        *width_used = 1.0;
        width = 1.0;
    }
    // All samples equal (or none): no bin. The spacing of the counts is the width itself,
    // the one every chart and percentile places the bins with; one bin more than
    // trunc(range / width) holds the maximum.
    if (!(max > min)) return {};
    // Samples from 0 to 10 with width 2 give trunc(5) + 1 = 6 bins, and the sample 10 falls into
    // bin 5.
    return count_in_bins(numbers, min, width, histogram_bin_count(max - min, width));
}

int histogram_bin_count(double range, double width) {
    const double bins = range / width;
    // Written as a negated condition so that NaN is rejected too. Zero or negative widths and
    // counts above the limit also give 0 bins, which bounds the memory that a tiny width could
    // request.
    if (!(std::isfinite(bins) && bins >= 0.0 && bins + 1.0 <= MAX_HISTOGRAM_BINS)) return 0;
    return trunc_to_int32(bins) + 1;
}

// Each bin includes its lower edge and excludes its upper one: with lower edge 0 and width 2, the
// value 4 goes to bin 2. Samples outside the bins are not counted.
std::vector<int> count_in_bins(const std::vector<double>& v, double lower_edge, double width, int bins) {
    std::vector<int> counts(static_cast<size_t>(std::max(bins, 0)), 0);
    for (double x : v) {
        const double k = std::floor((x - lower_edge) / width);
        // The check is made on the double, because converting a negative, NaN or too large value
        // to size_t is undefined. NaN fails both comparisons.
        if (k >= 0.0 && k < bins) ++counts[static_cast<size_t>(k)];
    }
    return counts;
}

// Turns the counts into cumulative percentages, finds the bin that reaches the percentile and
// interpolates a position on the axis given by lower_edge and bin_width.
double Tamrel_Numerical_Library::get_percentile_from_histogram(const std::vector<int>& histogram,
                                                               double percentile,
                                                               double lower_edge,
                                                               double bin_width) {
    const size_t B = histogram.size();
    // Fewer than three bins yield the no-value marker.
    if (B < 3) return NO_VALUE;
    std::vector<double> C(B);
    double running = 0.0;
    for (size_t i = 0; i < B; ++i) {
        running += histogram[i];
        C[i] = running;
    }
    // An all-zero histogram skips the scaling, which would divide by 0.
    if (C[B - 1] != 0.0) {
        const double total = C[B - 1];
        for (double& c : C) c = c * 100.0 / total;
    }
    const double p = percentile;
    // Inside the first bin the position is proportional: counts {1, 2, 1} give 25, 75 and 100
    // percent, so percentile 10 lies 0.4 of a bin above lower_edge.
    if (C[0] != 0.0 && p <= C[0]) return lower_edge + (p / C[0]) * bin_width;

    // The first bin whose cumulative percent reaches p; the search stops at the last bin.
    size_t k = 0;
    if (!(p <= C[0])) {
        k = B - 1;
        for (size_t i = 1; i < B; ++i) {
            if (p <= C[i]) {
                k = i;
                break;
            }
        }
    }
    double f = -1000.0;
    if (k != 0) {
        const double U = (k + 1 < B) ? C[k + 1] : C[k];
        const double L = C[k - 1];
        const double d = U - L;
        if (d != 0.0) f = (p - L) / d;
    }
    return lower_edge + (static_cast<double>(k) + f) * bin_width;
}

// Replaces each sample by the median of its window, in place. An even window reaches one sample
// further left than right: window 4 at i uses i - 2 to i + 1. Returns 1 in every case, also when
// nothing is changed.
int Tamrel_Numerical_Library::median_filter(std::vector<double>& signal, int window) {
    if (window <= 0) return 1;
    const int64_t n = static_cast<int64_t>(signal.size());
    const int64_t w = window;
    const int64_t h = w / 2;
    // Past this check n is at least 2h + 1 and so not less than w, which the initial copy of w
    // samples relies on.
    if (h >= n - h) return 1; // no window lies inside the signal

    // Medians of the unchanged input, written back afterwards. One reused buffer holds the
    // window sorted; each step removes the sample that leaves and inserts the one that
    // enters, so the medians are those of sorting each window.
    std::vector<double> medians(static_cast<size_t>(n - 2 * h));
    std::vector<double> sorted(signal.begin(), signal.begin() + w);
    auto run = [&](auto less) {
        std::sort(sorted.begin(), sorted.end(), less);
        for (int64_t i = h; i < n - h; ++i) {
            if (i > h) {
                const double leaving = signal[static_cast<size_t>(i - h - 1)];
                const double entering = signal[static_cast<size_t>(i - h + w - 1)];
                // The leaving value is certain to be found, because the buffer holds exactly the
                // previous window and is sorted by the same order that the search uses.
                auto out = std::lower_bound(sorted.begin(), sorted.end(), leaving, less);
                // Closing the gap leaves a stale last slot, which the next search excludes and the
                // shift then fills. For {2, 5, 7} with 5 leaving and 9 entering, the buffer
                // becomes {2, 7, 7} and then {2, 7, 9}.
                std::copy(out + 1, sorted.end(), out);
                auto in = std::upper_bound(sorted.begin(), sorted.end() - 1, entering, less);
                std::copy_backward(in, sorted.end() - 1, sorted.end());
                *in = entering;
            }
            const double m = sorted[static_cast<size_t>(w / 2)];
            medians[static_cast<size_t>(i - h)] =
                (w % 2 == 1) ? m : (sorted[static_cast<size_t>(w / 2 - 1)] + m) / 2.0;
        }
    };
    // Without NaN the plain order is the same order, and cheaper.
    if (std::any_of(signal.begin(), signal.end(), [](double x) { return std::isnan(x); }))
        run(less_nan_last);
    else
        run(std::less<double>());
    // medians[0] belongs to sample h. The h samples at each end have no full window and keep their
    // values.
    std::copy(medians.begin(), medians.end(), signal.begin() + h);
    return 1;
}

// Treats 0 as absent: (2, 4) gives 3, (0, 4) gives 4.
double Tamrel_Numerical_Library::get_non_zero_mean(double a, double b) {
    if (a != 0.0 && b != 0.0) return (a + b) / 2.0;
    if (a != 0.0) return a;
    if (b != 0.0) return b;
    return 0.0;
}

// Length of the mean unit vector of angles in radians: 1 when all agree, near 0 when they cancel
// out. Angles 0 and pi/2 give about 0.707. An empty input returns 1000000, far outside that range.
double Tamrel_Numerical_Library::circ_r(const std::vector<double>& angles) {
    if (angles.empty()) return 1000000.0;
    double C = 0.0;
    double S = 0.0;
    for (double a : angles) {
        C += std::cos(a);
        S += std::sin(a);
    }
    return std::sqrt(C * C + S * S) / static_cast<double>(angles.size());
}

// Rayleigh test for a common direction, with an approximate p-value. For 10 angles with r = 0.5, R
// is 5, z is 2.5 and p is about 0.08. Needs at least one angle, as z divides by n.
void Tamrel_Numerical_Library::circ_rtest(const std::vector<double>& angles, double* p_value,
                                          double* z) {
    const double r = circ_r(angles);
    const double n = static_cast<double>(angles.size());
    const double R = r * n;
    *z = R * R / n;
    *p_value = std::exp(std::sqrt(1.0 + 4.0 * n + 4.0 * (n * n - R * R)) - (1.0 + 2.0 * n));
}

double Tamrel_Numerical_Library::get_min(double a, double b, double c) {
    if (a <= b && a <= c) return a;
    if (b <= a && b <= c) return b;
    if (c <= a && c <= b) return c;
    // Reached only when an argument is NaN, since every test above compares against both others.
    return 0.0;
}

double Tamrel_Numerical_Library::get_max(double a, double b, double c) {
    if (a >= b && a >= c) return a;
    if (b >= a && b >= c) return b;
    if (c >= a && c >= b) return c;
    return 0.0;
}

// Needs no sorting: the first argument lying between the other two, ends included, is the median.
// A NaN makes every test fail and gives 0.
double Tamrel_Numerical_Library::get_middle(double a, double b, double c) {
    auto between = [](double v, double p, double q) {
        return (p <= v && v <= q) || (q <= v && v <= p);
    };
    if (between(a, b, c)) return a;
    if (between(b, a, c)) return b;
    if (between(c, a, b)) return c;
    return 0.0;
}

// Zero counts as positive, so the result is never 0; NaN gives -1.
double Tamrel_Numerical_Library::sign(double x) { return x >= 0.0 ? 1.0 : -1.0; }

bool Tamrel_Numerical_Library::is_value_present_in_vector_long(const std::vector<int>& v,
                                                               int value) {
    return std::find(v.begin(), v.end(), value) != v.end();
}

bool Tamrel_Numerical_Library::is_value_present_int(const int* values, int count, int value) {
    if (values == nullptr || count <= 0) return false;
    return std::find(values, values + count, value) != values + count;
}

// Colour ramp from blue at min through green in the middle to red at max. A value a quarter of the
// way up has t = 0.5, giving blue 127, red 0 and green 128. The components stay within 0 to 255
// for values from min to max.
void Tamrel_Numerical_Library::get_rgb_colors_from_ranged_variable(double min, double max,
                                                                   double value, int* red,
                                                                   int* green, int* blue) {
    // If min, max and value are all equal, t is NaN, both comparisons below fail and the colour is
    // pure green.
    const double t = 2.0 * (value - min) / (max - min);
    const double b = 255.0 * (1.0 - t);
    const double r = 255.0 * (t - 1.0);
    *blue = trunc_to_int32(b > 0.0 ? b : 0.0);
    *red = trunc_to_int32(r > 0.0 ? r : 0.0);
    const int64_t g = 255 - static_cast<int64_t>(*red) - static_cast<int64_t>(*blue);
    *green = static_cast<int>(std::clamp<int64_t>(g, INT32_MIN, INT32_MAX));
}

// Linear interpolation at count evenly spaced positions that start at from and stop short of to.
// With from 0, to 10 and count 4 they are 0, 2.5, 5 and 7.5.
template <class T>
std::vector<T> Tamrel_Numerical_Library::resample(const std::vector<T>& v, int from, int to,
                                                  int count) {
    if (count <= 0) return {};
    std::vector<T> out(static_cast<size_t>(count), T{});
    const int64_t n = static_cast<int64_t>(v.size());
    const double span = static_cast<double>(to) - static_cast<double>(from);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count * span;
        // floor, unlike truncation, keeps the weight u in [0, 1) when to is below from and t is
        // negative: from 10, t = -2.5 gives k = 7 and u = 0.5.
        const int k = trunc_to_int32(std::floor(t) + from);
        // Both neighbours must exist. Other positions, the last sample included, keep the initial
        // zero.
        if (k >= 0 && static_cast<int64_t>(k) + 1 < n) {
            const double u = t + from - k;
            out[i] = u * v[k + 1] + (1.0 - u) * v[k];
        }
    }
    return out;
}
template std::vector<double> Tamrel_Numerical_Library::resample<double>(const std::vector<double>&,
                                                                        int, int, int);
