// Peak detection: adaptive and fixed thresholds, multiple-peak detection, the window of
// steepest slopes and two small searches. Positions are 0-based sample indices.

#include "numerics/conversions.h"
#include "numerics/numerical_library.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

// Mean and SD(n - 1) of positions; 0 when none, SD 0 for fewer than two or all equal.
void mean_and_sd_of_positions(const std::vector<int>& p, double* mean, double* SD) {
    *mean = 0.0;
    *SD = 0.0;
    if (p.empty()) return;
    double sum = 0.0;
    for (int x : p) sum += x;
    *mean = sum / static_cast<double>(p.size());
    double ss = 0.0;
    for (int x : p) {
        const double d = x - *mean;
        ss += d * d;
    }
    if (ss > 0.0 && p.size() > 1) *SD = std::sqrt(ss / static_cast<double>(p.size() - 1));
}

// Clamps before narrowing, so a shifted position beyond the int range stops at the nearest limit
// instead of wrapping.
int saturate_to_int(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The caller's unit per sample: scale, or 1 when scale is 0.
double unit_of(double scale) { return scale == 0.0 ? 1.0 : scale; }

// The next scan position after a peak at i: truncate(i + D), never backwards.
int64_t jump_after_peak(int64_t i, double D) {
    // The calling loops still add 1 afterwards: i = 100 with D = 12.5 gives 112, and the next
    // candidate is 113. The lower bound i keeps the scan advancing when D is negative.
    return std::max<int64_t>(i, trunc_to_int32(static_cast<double>(i) + D));
}

} // namespace

// Single forward pass: each run above the threshold yields its largest sample, then the threshold
// is renewed from the samples nearby. With window 500, min_distance 80 and a run ending at j =
// 1000, c is 1080, samples 830 to 1329 set the next threshold and the scan resumes at 1081.
template <class T>
std::vector<int> Tamrel_Numerical_Library::get_peak_positions(const std::vector<T>& v,
                                                              double fraction, int window,
                                                              int min_distance) {
    std::vector<int> peaks;
    const int64_t n = static_cast<int64_t>(v.size());
    if (n == 0) return peaks;

    // The first maximum can be negative, unlike the later ones, which start from 0. With a window
    // of 0 or less no sample is read and M stays at -1e7.
    double M = -1e7;
    const int64_t first = std::min<int64_t>(window, n);
    for (int64_t l = 0; l < first; ++l)
        if (static_cast<double>(v[l]) > M) M = static_cast<double>(v[l]);
    double threshold = fraction * M;
    const double half = window / 2.0;
    // A negative distance counts as 0, so c never falls before the end of the run and the scan
    // cannot go back.
    const int64_t distance = std::max(min_distance, 0);
    int64_t last = 0;

    int64_t i = 0;
    while (i < n) {
        // The gap test only matters when distance is 0: a peak at 10 whose run ends at 11 resumes
        // the scan at 12, which is passed over, and 13 may start the next run.
        if (static_cast<double>(v[i]) > threshold && (last == 0 || i - last > 2)) {
            // The run above the threshold and the position of its largest sample.
            int64_t j = i;
            int64_t peak = i;
            while (j < n && static_cast<double>(v[j]) > threshold) {
                // The strict comparison keeps the first of equal maxima.
                if (static_cast<double>(v[j]) > static_cast<double>(v[peak])) peak = j;
                ++j;
            }
            peaks.push_back(static_cast<int>(peak));
            last = peak;

            // Next threshold from the samples around the end of the run plus the distance;
            // position 0 never takes part.
            const int64_t c = j + distance;
            // Starting from 0 means that surroundings without a positive sample give a threshold
            // of 0.
            M = 0.0;
            const double start = std::trunc(static_cast<double>(c) - half);
            const double stop = static_cast<double>(c) + half;
            int64_t l = std::isnan(start) ? n : static_cast<int64_t>(std::max(start, 1.0));
            for (; l < n && static_cast<double>(l) < stop; ++l)
                if (static_cast<double>(v[l]) > M) M = static_cast<double>(v[l]);
            threshold = fraction * M;
            i = c + 1;
        } else {
            ++i;
        }
    }
    return peaks;
}
// The template body lives in this source file, so each element type used elsewhere needs its own
// instantiation here.
template std::vector<int> Tamrel_Numerical_Library::get_peak_positions<double>(
    const std::vector<double>&, double, int, int);
template std::vector<int> Tamrel_Numerical_Library::get_peak_positions<int>(const std::vector<int>&,
                                                                            double, int, int);

// Uses one threshold for the whole signal, a fraction of its maximum. That maximum starts at 0, so
// a signal without positive samples gives T = 0 and no peaks.
std::vector<int> Tamrel_Numerical_Library::calculate_peak_positions(const double* x, int n,
                                                                    double fraction) {
    std::vector<int> peaks;
    if (n <= 0 || x == nullptr) return peaks;
    double M = 0.0;
    for (int i = 0; i < n; ++i)
        if (x[i] > M) M = x[i];
    const double T = fraction * M;

    int last_end = 0;
    int i = 0;
    while (i < n) {
        // The gap is measured from the end of the previous run, not from its peak: after a run
        // ending at 20, samples 21 and 22 are passed over and 23 is the first that can start
        // another.
        if (x[i] > T && (last_end == 0 || i - last_end > 2) && i < n - 1) {
            int j = i;
            int peak = i;
            while (j <= n - 2 && x[j] > T) {
                if (x[j] > x[peak]) peak = j;
                ++j;
            }
            // Stored only when the run ended on a sample at or below T before the last one.
            if (j < n - 1) peaks.push_back(peak);
            last_end = j;
            i = j + 1;
        } else {
            ++i;
        }
    }
    return peaks;
}

std::vector<int> Tamrel_Numerical_Library::calculate_peak_positions_vec(const std::vector<double>& v,
                                                                        double fraction,
                                                                        double edge) {
    const int n = static_cast<int>(v.size());
    const std::vector<int> all = calculate_peak_positions(v.data(), n, fraction);
    std::vector<int> kept;
    // The margins are applied after detection, so samples near the ends still influence the
    // threshold. Both limits are exclusive: n = 1000 with edge 0.1 keeps positions 101 to 899.
    for (int p : all)
        if (n * edge < p && p < n * (1.0 - edge)) kept.push_back(p);
    return kept;
}

// Scans a window around centre for samples that no neighbour within min_distance exceeds, or none
// undercuts. window and min_distance are in the caller's unit and are divided by scale: with scale
// 0.5, a window of 100 reaches 100 samples to each side and a min_distance of 20 becomes 40
// samples.
void Tamrel_Numerical_Library::calculate_MPD_peaks_positions(
    const std::vector<double>& x, int from, int to, double scale, bool subtract, int offset,
    int centre, int window, double min_amplitude, int min_distance, std::vector<int>* peaks,
    double* mean, double* SD, double* last_from_centre) {
    peaks->clear();
    const int64_t n = static_cast<int64_t>(x.size());
    const double w = unit_of(scale);
    // A bound outside 0..n is replaced by the default, not moved to the nearest limit. hi is
    // exclusive.
    const int64_t lo = (from >= 0 && from <= n) ? from : 0;
    const int64_t hi = (to >= 0 && to <= n) ? to : n - 1;
    const double half = window * 0.5 / w;
    const double D = min_distance / w;
    const int64_t B = trunc_to_int32(-D);
    const int64_t F = trunc_to_int32(std::floor(D));

    const double stop = centre + half;
    for (int64_t i = std::max<int64_t>(trunc_to_int32(centre - half), lo + 1);
         i < hi && static_cast<double>(i) < stop; ++i) {
        // Neighbours i + m, m in [B, F], m != 0, inside the signal.
        const int64_t m_first = std::max<int64_t>(B, -i);
        const int64_t m_last = std::min<int64_t>(F, n - 1 - i);
        bool is_max = true;
        bool is_min = true;
        // The amplitude is the spread of the neighbours alone, without x[i]. If D is below 1 there
        // are none, the spread is -2e8 and no min_amplitude of 0 or more is passed.
        double nmax = -1e8;
        double nmin = 1e8;
        for (int64_t m = m_first; m <= m_last; ++m) {
            if (m == 0) continue;
            const double y = x[i + m];
            // Equal neighbours clear neither flag, so on a plateau the first sample that qualifies
            // is stored and the jump skips those within D after it.
            if (y > x[i]) is_max = false;
            if (y < x[i]) is_min = false;
            if (y > nmax) nmax = y;
            if (y < nmin) nmin = y;
        }
        if (nmax - nmin > min_amplitude && (is_max || is_min)) {
            peaks->push_back(static_cast<int>(i));
            i = jump_after_peak(i, D);
        }
    }
    // The shift precedes the statistics, so the mean and the distance from centre are taken from
    // the shifted positions.
    if (subtract)
        for (int& p : *peaks) p = saturate_to_int(static_cast<int64_t>(p) - offset);

    mean_and_sd_of_positions(*peaks, mean, SD);
    *last_from_centre = peaks->empty() ? 0.0 : static_cast<double>(peaks->back()) - centre;
}

// Scans the whole range rather than a window around a centre, and compares each extremum with both
// sides separately. The stored peaks stay sample indices, while mean and SD are returned in the
// caller's unit.
void Tamrel_Numerical_Library::calculate_MPD_peaks_positions_Quenby(
    const std::vector<double>& x, int from, int to, double scale, bool subtract, int offset,
    double min_amplitude, double percent, int min_distance, std::vector<int>* peaks, double* mean,
    double* SD) {
    peaks->clear();
    const int64_t n = static_cast<int64_t>(x.size());
    const double w = unit_of(scale);
    const int64_t lo = (from >= 0 && from <= n) ? from : 0;
    const int64_t hi = (to >= 0 && to <= n) ? to : n - 1;
    const double D = min_distance / w;
    const int64_t B = trunc_to_int32(-D);
    const int64_t F = trunc_to_int32(std::floor(D));

    const double stop = static_cast<double>(hi) - D;
    // Keeps a margin of D at both ends of the range: with lo = 0, hi = 1000 and D = 40 the
    // candidates are 40 to 959.
    for (int64_t i = std::max<int64_t>(trunc_to_int32(lo + D), lo + 1);
         i < hi && static_cast<double>(i) < stop; ++i) {
        const int64_t m_first = std::max<int64_t>(B, -i);
        const int64_t m_last = std::min<int64_t>(F, n - 1 - i);
        const double v = x[i];
        double left_min = 1e5, left_max = -1e5, right_min = 1e5, right_max = -1e5;
        bool is_max = true;
        bool is_min = true;
        // The sample itself (m = 0) counts on both sides, but not in the test for an extremum.
        for (int64_t m = m_first; m <= m_last; ++m) {
            const double y = x[i + m];
            if (m <= 0) {
                left_min = std::min(left_min, y);
                left_max = std::max(left_max, y);
            }
            if (m >= 0) {
                right_min = std::min(right_min, y);
                right_max = std::max(right_max, y);
            }
            if (m != 0) {
                if (y > v) is_max = false;
                if (y < v) is_min = false;
            }
        }
        // A minimum must lie more than tol below the highest sample on each side, a maximum more
        // than tol above the lowest. For v = -2 and percent 50, tol is 1, so both sides must rise
        // above -1.
        const double tol = std::abs(v * percent / 100.0);
        if (is_min && std::abs(v) > min_amplitude && std::abs(v - left_max) > tol &&
            std::abs(v - right_max) > tol) {
            peaks->push_back(static_cast<int>(i));
            i = jump_after_peak(i, D);
        } else if (is_max && std::abs(v) > min_amplitude && std::abs(v - left_min) > tol &&
                   std::abs(v - right_min) > tol) {
            peaks->push_back(static_cast<int>(i));
            i = jump_after_peak(i, D);
        }
    }
    mean_and_sd_of_positions(*peaks, mean, SD);
    // The offset is in samples, so it has to be subtracted before the mean is scaled.
    if (subtract) *mean -= offset;
    *mean *= w;
    *SD *= w;
}

// Slides a window over the range and keeps the position with the largest sum of absolute steps.
// The step into i itself is left out: for i = 10 and half_width 3 the steps into 7, 8, 9, 11 and
// 12 are added.
void Tamrel_Numerical_Library::find_max_peak_with_max_slopes(const std::vector<double>& x, int from,
                                                             int to, double* best_sum,
                                                             int* best_pos, int half_width) {
    *best_sum = DBL_MIN;
    const int64_t n = static_cast<int64_t>(x.size());
    // Each step reads x[m - 1], so the range cannot begin before 1.
    const int64_t b = std::max<int64_t>(from, 1);
    const int64_t e = std::min<int64_t>(to, n);
    const int64_t c = half_width;
    // Here, and when no sum exceeds the tiny positive start value (a flat signal), *best_pos keeps
    // what the caller put there.
    if (b + c >= e - c) return;
    for (int64_t i = b + c; i <= e - c - 1; ++i) {
        double sum = 0.0;
        for (int64_t m = i - c; m <= i - 1; ++m) sum += std::abs(x[m] - x[m - 1]);
        for (int64_t m = i + 1; m <= i + c - 1; ++m) sum += std::abs(x[m] - x[m - 1]);
        if (sum > *best_sum) {
            *best_sum = sum;
            *best_pos = static_cast<int>(i);
        }
    }
}

// Finds the sample of largest magnitude strictly inside the range: from = 10 and to = 20 examine
// 11 to 18. Returns -1 for an empty range.
int Tamrel_Numerical_Library::get_position_of_peak(const std::vector<int>& x, int from, int to) {
    double max = -1e6;
    double min = 1e6;
    int max_pos = -1;
    int min_pos = -1;
    const int64_t b = std::max<int64_t>(static_cast<int64_t>(from) + 1, 0);
    const int64_t e = std::min<int64_t>(static_cast<int64_t>(to) - 1,
                                        static_cast<int64_t>(x.size())); // p <= to - 2
    if (b >= e) return -1;
    for (int64_t p = b; p < e; ++p) {
        const double v = x[p];
        if (v > max) {
            max = v;
            max_pos = static_cast<int>(p);
        }
        if (v < min) {
            min = v;
            min_pos = static_cast<int>(p);
        }
    }
    // On equal magnitudes the minimum wins.
    return std::abs(min) < std::abs(max) ? max_pos : min_pos;
}

// Returns the signed difference to the nearest element, the first one on a tie: value 100 against
// {90, 115} gives -10. The result is 1000000000 when v is empty or no element is closer than that.
int Tamrel_Numerical_Library::get_min_difference(int value, const std::vector<int>& v) {
    int64_t best = 1000000000;
    int64_t result = 1000000000;
    for (int e : v) {
        // Widened first, because the difference of two ints can exceed the int range.
        const int64_t d = static_cast<int64_t>(e) - value;
        if (std::abs(d) < best) {
            best = std::abs(d);
            result = d;
        }
    }
    return static_cast<int>(result);
}
