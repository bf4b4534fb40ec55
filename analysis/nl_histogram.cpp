/*
 * Builds the model's histogram from a list of values and turns it into percentiles, text lines and
 * bars. The counts, minimum, maximum and bin size live in the model and belong together: each fill
 * replaces them all, and the percentiles and bars are read from the latest fill.
 */
#include "analysis/nl_histogram.h"

#include <cmath>

#include "numerics/conversions.h"
#include "numerics/no_value.h"

Histogram_Status fill_histogram(NL_Analysis_Model& m, const std::vector<double>& values, bool sd_rule) {
    double mean = 0.0;
    m.Numerical_Library.calculate_max_min_mean_vec_double(values, &m.Histogram_Min, &m.Histogram_Max, &mean);
    m.Histogram_Counts =
        m.Numerical_Library.get_histogram(values, m.Histogram_Bin_Size, sd_rule, &m.Histogram_Bin_Size);
    // Empty counts are normal when the values have no spread. With a spread, the bin count tells
    // the cases apart: a range of 10 with bins of 0.5 gives 20, while a bin size of 0 gives
    // infinity and so Too_Many_Bins.
    if (!m.Histogram_Counts.empty() || !(m.Histogram_Max > m.Histogram_Min)) return Histogram_Status::Done;
    const double bins = (m.Histogram_Max - m.Histogram_Min) / m.Histogram_Bin_Size;
    return std::isfinite(bins) && std::abs(bins) + 1.0 <= MAX_HISTOGRAM_BINS ? Histogram_Status::Done
                                                                   : Histogram_Status::Too_Many_Bins;
}

Histogram_Status recalculate_histogram(NL_Analysis_Model& m, const std::vector<double>& values,
                                       const Histogram_Settings& s, std::vector<double>* percentiles) {
    // Leaves before anything is written, so the model and the caller's percentiles keep their
    // earlier contents.
    if (values.size() < 4) return Histogram_Status::Too_Few_Values;
    m.Histogram_Bin_Size = s.Bin_Size;
    Histogram_Status status = fill_histogram(m, values, s.SD_Rule);
    Tamrel_Numerical_Library& lib = m.Numerical_Library;
    if (s.Remove_Outliers) {
        // Both limits must be read before the second fill overwrites the histogram they come from.
        // Values equal to a limit are dropped too. The second fill starts from the bin size the
        // first one left, and a Too_Many_Bins from either fill is what gets returned.
        const double p5 = lib.get_percentile_from_histogram(m.Histogram_Counts, 5.0, m.Histogram_Min,
                                                            m.Histogram_Bin_Size);
        const double p95 = lib.get_percentile_from_histogram(m.Histogram_Counts, 95.0, m.Histogram_Min,
                                                             m.Histogram_Bin_Size);
        std::vector<double> kept;
        for (double v : values)
            if (p5 < v && v < p95) kept.push_back(v);
        if (fill_histogram(m, kept, s.SD_Rule) == Histogram_Status::Too_Many_Bins)
            status = Histogram_Status::Too_Many_Bins;
    }
    // The entropy always describes the untrimmed values.
    m.Histogram_Entropy = lib.get_Shannon_Entropy(values, s.SD_Rule, m.Histogram_Bin_Size);
    percentiles->clear();
    // Nineteen entries, from 5 to 95, taken from the trimmed histogram when outliers are removed.
    for (int p = 5; p <= 95; p += 5)
        percentiles->push_back(lib.get_percentile_from_histogram(m.Histogram_Counts, p, m.Histogram_Min,
                                                                 m.Histogram_Bin_Size));
    return status;
}

std::string entropy_title_line(double entropy) { return "Shannon entropy= " + format_double(entropy, 15); }

std::vector<std::string> percentile_lines(const std::vector<double>& percentiles) {
    std::vector<std::string> lines;
    // The label follows from the position, so the list must start at 5 and rise by 5: index 0
    // gives 5, index 18 gives 95.
    for (std::size_t i = 0; i < percentiles.size(); ++i)
        lines.push_back(std::to_string(5 * (i + 1)) + " percentile = " +
                        (percentiles[i] == NO_VALUE ? std::string("n/a") : format_double(percentiles[i], 5)));
    return lines;
}

NL_Bars histogram_bars(const NL_Analysis_Model& m) {
    NL_Bars bars;
    for (std::size_t i = 0; i < m.Histogram_Counts.size(); ++i) {
        // With a minimum of 100 and bins of 5, bar 3 stands at 115.
        bars.xs.push_back(static_cast<double>(i) * m.Histogram_Bin_Size + m.Histogram_Min);
        bars.heights.push_back(m.Histogram_Counts[i]);
        bars.red.push_back(false);
    }
    return bars;
}
