#pragma once
// The "LAVA" tab: CFAE detection on every listed signal and the two multiple-peak
// detections on the primary signal.

#include "analysis/nl_analysis_model.h"

// For every signal in list order: Marker_Positions = the CFAE detections over its analysed
// data, CFAE_Mean_Interval = their mean interval x dt (NO_VALUE with fewer than two), and
// one message "CFAE= <value>" ("CFAE= n/a" without an interval). dt is the first signal's time step; without a valid one nothing
// happens, silently. False when nothing happened.
bool compute_NavX_CAFEs(NL_Analysis_Model& model, const CAFE_Settings& settings, User_Interaction& ui);

// "Calculate Multiple Peaks - old": the primary's analysed data searched within +- window / 2
// of Annotation_Sample; Peak_Positions (minus Reference_Sample when offset), MPD_Mean and
// MPD_SD (samples) and MPD_Last_Offset, then the interval step. False without a valid
// selection.
bool calculate_MPDs(NL_Analysis_Model& model, const MPD_Settings& settings);

// "Calculate Multiple Peaks - Quenby/Pirra ver": the primary's filtered samples over the
// analysis window of the raw chart's view (analysis_window, bounded by the filtered
// samples); Peak_Positions, MPD_Mean and MPD_SD (ms), then the interval step. An invalid
// time step shows "Time step not set!", a window without a sample PEAKS_WINDOW_EMPTY.
// False when nothing changed (no valid selection, those messages, or no filtered samples).
bool calculate_MPDs_vQP(NL_Analysis_Model& model, const MPD_Settings& settings, User_Interaction& ui);
