#pragma once
// The window's menu commands on the signals: the V-wave template taken from the raw
// chart's view, and the tables of activation times and intervals of every listed signal.

#include "analysis/nl_analysis_model.h"
#include "analysis/nl_series.h"
#include "io/csv_table.h"

// "Take current segment as template morphology": V_Wave_Template = the primary's raw samples
// of the analysis window of the view (analysis_window over View_Min .. View_Max), both
// ends included; *marker gets the template's marker points (i x dt, 0). An invalid time
// step shows "Time step not set!", a window without a sample TEMPLATE_WINDOW_EMPTY. False
// when nothing changed (those messages, or no primary signal).
bool take_V_wave_template(NL_Analysis_Model& model, User_Interaction& ui, NL_XY_Series* marker);

// One row per listed signal: its name, then every peak position (samples).
Csv_Table activation_times_table(const NL_Analysis_Model& model);
// One row per listed signal: its name, then every difference of consecutive peak positions.
Csv_Table intervals_table(const NL_Analysis_Model& model);
