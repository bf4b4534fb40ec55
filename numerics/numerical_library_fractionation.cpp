// Fractionation measures: the numbered micro-fractionation measures of the fine activity
// of an electrogram, and the detector of steep deflections (CAFE interval).

#include "numerics/numerical_library.h"

#include "numerics/conversions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

// Measure 6: mean of min / max over consecutive blocks of 10 w samples of the sliding
// max-min signal; blocks whose max is 0 are left out.
double block_min_max_ratio(const std::vector<double>& M, int w) {
    // A block is ten windows long, so w = 3 gives blocks of 30 samples; the negated test below
    // also turns away a NaN.
    const double L = 10.0 * static_cast<double>(w);
    if (!(L > 0.0)) return 0.0;
    const double N = static_cast<double>(M.size());
    double sum = 0.0;
    int count = 0;
    // The comparison is strict, so a block ending exactly at the last sample is dropped along with
    // any partial one: 100 values and w = 5 give L = 50 and only the first block counts.
    for (std::int64_t k = 0; N > static_cast<double>(k + 1) * L; ++k) {
        const std::int64_t first = trunc_to_int32(static_cast<double>(k) * L);
        const std::int64_t last = trunc_to_int32(static_cast<double>(k + 1) * L);
        double lo = std::numeric_limits<double>::max();
        double hi = -std::numeric_limits<double>::max();
        for (std::int64_t i = first; i < last; ++i) {
            if (i < 0 || i >= static_cast<std::int64_t>(M.size())) continue;
            const double v = M[static_cast<std::size_t>(i)];
            if (v < lo) lo = v;
            if (v > hi) hi = v;
        }
        // The max-min signal is never negative, so a maximum of 0 means a flat block, for which
        // the ratio would be 0 / 0.
        if (hi == 0.0) continue;
        sum += lo / hi;
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}

}  // namespace

// Returns one activity figure chosen by measure; an empty signal, 3, or a number outside 0 to 6
// gives 0. Only measure 4 reads p, and only 5 and 6 read w.
double Tamrel_Numerical_Library::get_micro_fractionation(const std::vector<double>& x, int measure, double p,
                                                         int w) {
    const std::size_t n = x.size();
    if (n == 0 || measure < 0 || measure > 6 || measure == 3) return 0.0;

    double D = 0.0;
    // The sum starts at k = 2, so the step from x[0] to x[1] is left out while the divisor stays
    // n: {0, 5, 7, 4} gives D = 2 + 3 = 5 and A = 1.25.
    for (std::size_t k = 2; k < n; ++k) D += std::abs(x[k] - x[k - 1]);
    const double A = D / static_cast<double>(n);

    double mean = 0.0;
    double sd = 0.0;
    stdev_cor_vec_double(x, &mean, &sd);

    // Percentiles of the amplitude histogram (bins of SD / 8 from the minimum).
    auto percentiles = [&](double p_low, double p_high, double* low, double* high) {
        double width_used = 0.0;
        std::vector<int> histogram = get_histogram(x, 0.0, true, &width_used);
        double lowest = std::numeric_limits<double>::max();
        for (double v : x)
            if (v < lowest) lowest = v;
        // The lookups turn bin positions into amplitudes with this width and the signal's minimum,
        // so both have to describe the same binning as the histogram.
        const double width = sd * 0.125;
        *low = get_percentile_from_histogram(histogram, p_low, lowest, width);
        *high = get_percentile_from_histogram(histogram, p_high, lowest, width);
    };

    switch (measure) {
    case 0:
        return sd != 0.0 ? A / sd : A;
    case 1: {
        double p10 = 0.0, p90 = 0.0;
        percentiles(10.0, 90.0, &p10, &p90);
        return p90 != p10 ? A / (p90 - p10) : A;
    }
    case 2: {
        double lo = std::numeric_limits<double>::max();
        double hi = -std::numeric_limits<double>::max();
        for (double v : x) {
            if (v < lo) lo = v;
            if (v > hi) hi = v;
        }
        return hi != lo ? 100.0 * A / (hi - lo) : 100.0 * A;
    }
    case 4: {
        double lo = 0.0, hi = 0.0;
        // With p = 90 the band runs from the 10th to the 90th percentile. If the bounds come out
        // reversed, no sample can lie between them and S stays 0.
        percentiles(100.0 - p, p, &lo, &hi);
        // An empty band between the percentiles has no activity to measure.
        if (hi == lo) return 0.0;
        double S = 0.0;
        for (std::size_t k = 1; k + 1 < n; ++k) {
            const double v = x[k];
            // Only the sample a step starts from must lie strictly inside the band; the step
            // itself may leave it.
            if (lo < v && v < hi) S += std::abs(x[k + 1] - v);
        }
        return 1000.0 * S / (static_cast<double>(n) * (hi - lo));
    }
    case 5: {
        // The windowed sums are 0 for the first and last w / 2 samples, and those zeros enter the
        // mean and SD below.
        std::vector<double> E = get_abs_sum_in_window(x, w);
        double e_mean = 0.0;
        double e_sd = 0.0;
        stdev_cor_vec_double(E, &e_mean, &e_sd);
        const double product = e_mean * e_sd;
        return product != 0.0 ? 1.0 / product : 0.0;
    }
    case 6: {
        if (w < 1) return 0.0;
        std::vector<double> M = get_sliding_maxmin_of_signal(x, w);
        return block_min_max_ratio(M, w);
    }
    default:
        return 0.0;
    }
}

// Returns the positions of the steep falls, as sample indices in double. The mean interval is 0
// when the range is refused and -1 when no pair of positions qualifies.
std::vector<double> Tamrel_Numerical_Library::calculate_NAVX_CAFE(int start, int end,
                                                                  const std::vector<double>& x,
                                                                  double refractory, double amplitude,
                                                                  double width, double drop_threshold,
                                                                  double* mean_interval) {
    std::vector<double> found;
    *mean_interval = 0.0;
    const std::int64_t n = static_cast<std::int64_t>(x.size());
    if (start < 0 || end >= n) return found;

    // j never passes the last sample, even for a negative refractory time.
    const double stop = static_cast<double>(end) - refractory;
    for (std::int64_t j = static_cast<std::int64_t>(start) + 1; static_cast<double>(j) < stop && j < n; ++j) {
        // The refractory time runs from the stored position of the fall, not from the sample that
        // crossed the amplitude: after a fall at 120 with refractory 50, the search resumes at
        // 171.
        if (!found.empty() && !(static_cast<double>(j) - found.back() > refractory)) continue;
        const double v = x[static_cast<std::size_t>(j)];
        if (!(v > amplitude || v < -amplitude)) continue;
        // This bound keeps the reads below inside x: the furthest index is j + l + 1, which stays
        // under j + width.
        if (!(static_cast<double>(j) + width < static_cast<double>(n) && width > 1.0)) continue;
        std::int64_t position = -1;
        for (std::int64_t l = 0; l == 0 || static_cast<double>(l) < width - 1.0; ++l) {
            const double drop = x[static_cast<std::size_t>(j + l)] - x[static_cast<std::size_t>(j + l + 1)];
            // Later falls overwrite earlier ones, so the last steep step in the window wins,
            // marked at its lower sample. Rising steps never count.
            if (drop > drop_threshold) position = j + l + 1;
        }
        if (position >= 0) found.push_back(static_cast<double>(position));
    }

    double sum = 0.0;
    int pairs = 0;
    for (std::size_t i = 1; i < found.size(); ++i) {
        const double a = found[i - 1];
        const double b = found[i];
        // A position can lie past end because the window looks ahead of j, so both ends of an
        // interval must be strictly inside the range. Positions 100, 250 and 390, all inside, give
        // (150 + 140) / 2 = 145.
        if (start < a && a < end && start < b && b < end) {
            sum += b - a;
            ++pairs;
        }
    }
    *mean_interval = pairs > 0 ? sum / pairs : -1.0;
    return found;
}
