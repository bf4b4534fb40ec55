#pragma once
// Peak interval statistics of a listed signal (installed as the model's interval step)
// and the cycle-length plot of the primary signal.

#include <string>
#include <vector>

#include "analysis/nl_analysis_model.h"
#include "analysis/nl_series.h"

inline constexpr const char* ISI_HIST_ERROR = "ISI hist error X22";

// Intervals, their statistics and histogram from signal k's Peak_Positions. With a valid
// k it first empties Intervals and Interval_Histogram; without an increasing pair of
// peaks the statistics take their "none" values (mean, SD and rates 0, min 100000, max
// -1000000) and there is no histogram. Above 10000 bins ISI_HIST_ERROR is shown (the
// histogram is still built up to 10^7 bins); ui may be null (no message).
void calculate_ISIs_from_wavelet_peaks(NL_Analysis_Model& model, int k, User_Interaction* ui);

// The cycle-length plot of the primary: x = interval index, or the peak's sample index
// when time_axis; y = the interval (ms). Also sets the primary's Peak_Rate from the
// fullest bin. drawn is false without a valid selection or with fewer than 2 samples.
struct Cycle_Length_Plot {
    bool drawn = false;
    NL_XY_Series points;
    std::vector<std::string> lines;  // the six statistics lines
};
Cycle_Length_Plot fill_wavelet_CL_plots(NL_Analysis_Model& model, bool time_axis);

// A statistic of a, formatted with 3 digits, or "n/a" when a holds no interval.
std::string interval_statistic_text(const Electrogram_Analysis_State& a, double value);
