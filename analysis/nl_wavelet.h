#pragma once
// The "Wavelets" tab: Morlet wavelet power of a listed signal over its analysis window at
// one scale or over a range of scales, peaks detected on it and the interval step.

#include <string>

#include "analysis/nl_analysis_model.h"
#include "analysis/nl_series.h"

inline constexpr const char* NO_SCALE_IN_RANGE = "The scale range holds no scale.";

// Wavelet_Spectrum, Peak_Positions (indices of the signal's samples) and then the
// model's interval step of signal k. Nothing without a valid selection or with an empty
// source; a time step, analysis window or scale range that cannot be used shows its
// message and keeps the previous spectrum. True when the spectrum was rebuilt.
bool recalculate_wavelet_spectrum_page(NL_Analysis_Model& model, int k, const Wavelet_Settings& settings,
                                       User_Interaction& ui);

// The samples the tab transforms and the first sample of the window in them.
const std::vector<double>& wavelet_source(const Electrogram& e, bool filtered);
int wavelet_window_start(const Electrogram& e, const std::vector<double>& source);

// The chart of signal k: ((start + i) * dt, Wavelet_Spectrum[i]) from i = 1, and the
// peaks at (position * dt, 0).
NL_XY_Series wavelet_spectrum_series(const NL_Analysis_Model& model, int k, bool filtered);
NL_XY_Series wavelet_peak_series(const NL_Analysis_Model& model, int k);
