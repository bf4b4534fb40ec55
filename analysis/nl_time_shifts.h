#pragma once
// The "Time shifts" tab: for every peak of the primary signal the signed distance to the
// nearest peak of the secondary, outliers dropped, their histogram (Histogram tab rules,
// into the model's Histogram_* members), the shift per activation and Percent_LA_Earlier.

#include <string>

#include "analysis/nl_analysis_model.h"
#include "analysis/nl_series.h"

struct Time_Shift_Result {
    bool ran = false;                // false without a valid selection: nothing changed
    NL_Bars histogram;               // red where the bin's left edge is above 0
    NL_Bars dynamic;                 // x = primary peak time (ms), height = shift (ms)
    std::string line;                // "% of times LA is earlier than RA = <value or n/a>"
};

// Percent_LA_Earlier is NO_VALUE until a run keeps a shift. Data_Source becomes
// Peaks_Positions. With fewer than 4 peaks on either signal nothing else is computed.
// cutoff_ms: |shift| must stay strictly below it; sd_rule: the Histogram tab's SD rule.
Time_Shift_Result CalculateTimeShiftHist(NL_Analysis_Model& model, double cutoff_ms, bool sd_rule,
                                         User_Interaction& ui);
