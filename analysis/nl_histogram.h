#pragma once
// The "Histogram" tab: counts per bin, Shannon entropy and percentiles of the primary
// signal's analysed data, into the model's Histogram_* members. The time-shift histogram
// shares fill_histogram and the members.

#include <string>
#include <vector>

#include "analysis/nl_analysis_model.h"
#include "analysis/nl_series.h"

inline constexpr const char* BIN_SIZE_TOO_SMALL = "Bin size too small for the data range.";

enum class Histogram_Status { Done, Too_Few_Values, Too_Many_Bins };

// Histogram_Min/Max from values and Histogram_Counts by get_histogram with
// Histogram_Bin_Size as the width (written back: 0.125 SD under the SD rule, 1 for 0).
// Too_Many_Bins when the width asks for more than 10^7 bins (the counts are then empty).
Histogram_Status fill_histogram(NL_Analysis_Model& model, const std::vector<double>& values, bool sd_rule);

// The tab's recalculation on values: with fewer than 4 nothing changes; otherwise the
// members above, optionally from the values strictly between p5 and p95, the entropy of
// all values into Histogram_Entropy and the 19 percentiles (5 .. 95) into *percentiles.
Histogram_Status recalculate_histogram(NL_Analysis_Model& model, const std::vector<double>& values,
                                       const Histogram_Settings& settings, std::vector<double>* percentiles);

// "Shannon entropy= <entropy>"
std::string entropy_title_line(double entropy);
// "<p> percentile = <value>" for p = 5, 10, .. 95 ("n/a" for NO_VALUE: too few bins).
std::vector<std::string> percentile_lines(const std::vector<double>& percentiles);
// One bar per bin at Histogram_Min + i * Histogram_Bin_Size.
NL_Bars histogram_bars(const NL_Analysis_Model& model);
