/*
 * Turns the peak positions of a signal into intervals in ms, with their extremes, mean, SD, rates
 * and a histogram, and builds the cycle-length plot from them. Both steps share the signal's
 * analysis state: the plot reads what the interval step stored there, so that step has to run
 * first. The rate of the fullest bin is worked out only when the plot is filled.
 */
#include "analysis/nl_intervals.h"

#include <cmath>

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"

namespace {

// Start values of the search for the extremes; they stay in the state when no interval is found.
constexpr double NO_MIN_INTERVAL = 100000.0;
constexpr double NO_MAX_INTERVAL = -1000000.0;
constexpr double MAX_SHOWN_BINS = 10000.0;

}  // namespace

void calculate_ISIs_from_wavelet_peaks(NL_Analysis_Model& m, int k, User_Interaction* ui) {
    Electrogram* e = m.signal(k);
    if (!e) return;
    Electrogram_Analysis_State& a = e->Analysis.edit();
    a.Intervals.clear();
    a.Interval_Histogram.clear();
    const std::vector<int>& peaks = a.Peak_Positions;
    // A peak that does not lie after its predecessor gives no interval, so there can be fewer
    // intervals than peak pairs. Peaks at samples 100 and 300 with a Time_Step of 0.5 give 100 ms.
    for (std::size_t i = 1; i < peaks.size(); ++i)
        if (peaks[i - 1] < peaks[i]) a.Intervals.push_back((peaks[i] - peaks[i - 1]) * e->Time_Step);
    a.Min_Interval = NO_MIN_INTERVAL;
    a.Max_Interval = NO_MAX_INTERVAL;
    a.Mean_Interval = 0.0;
    a.SD_Interval = 0.0;
    a.Mean_Rate = 0.0;
    a.Peak_Rate = 0.0;
    if (a.Intervals.empty()) return;

    m.Numerical_Library.stdev_cor_vec(a.Intervals, &a.Mean_Interval, &a.SD_Interval);
    // From ms per cycle to Hz: a mean of 200 ms gives 5 Hz.
    a.Mean_Rate = a.Mean_Interval != 0.0 ? 1000.0 / a.Mean_Interval : 0.0;
    for (double v : a.Intervals) {
        if (v < a.Min_Interval) a.Min_Interval = v;
        if (v > a.Max_Interval) a.Max_Interval = v;
    }
    // Equal intervals would leave a span of 0 to bin; intervals all of 200 ms are binned over 200
    // to 201.
    if (a.Max_Interval == a.Min_Interval) a.Max_Interval = a.Min_Interval + 1.0;

    // Bins of Histogram_Bin_Width from the shortest interval, by the histograms' one rule:
    // the fullest bin's centre below is where its intervals were counted.
    const double span = a.Max_Interval - a.Min_Interval;
    const int B = histogram_bin_count(span, a.Histogram_Bin_Width);
    if ((B == 0 || B > MAX_SHOWN_BINS) && ui) ui->message(ISI_HIST_ERROR);
    if (B == 0) return;
    a.Interval_Histogram = count_in_bins(a.Intervals, a.Min_Interval, a.Histogram_Bin_Width, B);
}

std::string interval_statistic_text(const Electrogram_Analysis_State& a, double value) {
    return a.Intervals.empty() ? "n/a" : format_double(value, 3);
}

Cycle_Length_Plot fill_wavelet_CL_plots(NL_Analysis_Model& m, bool time_axis) {
    Cycle_Length_Plot plot;
    Electrogram* p = m.signal(m.Primary_Signal_Index);
    if (!m.selected_data_items_in_range() || p->Samples.size() < 2) return plot;
    plot.drawn = true;
    Electrogram_Analysis_State& a = p->Analysis.edit();
    for (std::size_t i = 0; i < a.Intervals.size(); ++i) {
        // Intervals and peaks are separate vectors, so the index is checked before a peak is read.
        if (time_axis && i >= a.Peak_Positions.size()) break;
        plot.points.xs.push_back(time_axis ? a.Peak_Positions[i] : static_cast<double>(i));
        plot.points.ys.push_back(a.Intervals[i]);
    }
    // The fullest bin: the last of the largest counts.
    if (!a.Interval_Histogram.empty()) {
        std::size_t fullest = 0;
        for (std::size_t i = 0; i < a.Interval_Histogram.size(); ++i)
            if (a.Interval_Histogram[i] >= a.Interval_Histogram[fullest]) fullest = i;
        // The rate at the bin's centre: bin 3 of width 10 from a minimum of 150 stands for 185 ms,
        // about 5.4 Hz.
        a.Peak_Rate = 1000.0 / ((static_cast<double>(fullest) + 0.5) * a.Histogram_Bin_Width + a.Min_Interval);
    } else {
        a.Peak_Rate = 0.0;
    }
    plot.lines = {"Min ISIs[ms]= " + interval_statistic_text(a, a.Min_Interval),
                  "Max ISIs[ms]= " + interval_statistic_text(a, a.Max_Interval),
                  "Mean ISIs[ms]= " + interval_statistic_text(a, a.Mean_Interval),
                  "SD of ISIs[ms]= " + interval_statistic_text(a, a.SD_Interval),
                  "DF from ISI[Hz]= " + interval_statistic_text(a, a.Mean_Rate),
                  "DF from most freq. ISI[Hz]= " + interval_statistic_text(a, a.Peak_Rate)};
    return plot;
}
