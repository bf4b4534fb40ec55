/*
 * Pairs peaks of the primary signal with their nearest secondary peaks and derives the histogram,
 * the bars per activation and the percentage from the shifts kept. Distances are compared in
 * samples and stored in milliseconds. The model's percentage is cleared first, so an early return
 * leaves none from an earlier run.
 */
#include "analysis/nl_time_shifts.h"

#include <cstdlib>

#include "analysis/nl_histogram.h"
#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"

namespace {

const char* const RESULT_TEXT = "% of times LA is earlier than RA = ";

}  // namespace

Time_Shift_Result CalculateTimeShiftHist(NL_Analysis_Model& m, double cutoff_ms, bool sd_rule, User_Interaction& ui) {
    Time_Shift_Result r;
    m.Percent_LA_Earlier = NO_VALUE;
    if (!m.selected_data_items_in_range()) return r;
    r.ran = true;
    r.line = std::string(RESULT_TEXT) + "n/a";
    m.Data_Source = NL_Data_Source::Peaks_Positions;
    const Electrogram& p = *m.signal(m.Primary_Signal_Index);
    const std::vector<int>& A = p.Analysis.get().Peak_Positions;
    const std::vector<int>& B = m.signal(m.Secondary_Signal_Index)->Analysis.get().Peak_Positions;
    if (A.size() < 4 || B.size() < 4) return r;
    const double dt = p.Time_Step;
    if (!valid_time_step(dt)) {
        ui.message(TIME_STEP_NOT_SET);
        return r;
    }
    // In samples, as the peaks are: 50 ms at a step of 0.5 gives 100, and a shift of exactly 100
    // samples is dropped.
    const double cutoff = cutoff_ms / dt;

    std::vector<double> shifts;
    std::vector<double> times;
    for (int a : A) {
        long long nearest = 100000;
        for (int b : B) {
            // Positive when the secondary peak comes later: for a = 500, peaks 480 and 530 give
            // -20 and 30, and -20 is kept.
            const long long o = static_cast<long long>(b) - a;
            if (std::llabs(o) < std::llabs(nearest)) nearest = o;
        }
        if (static_cast<double>(std::llabs(nearest)) < cutoff) {
            shifts.push_back(static_cast<double>(nearest) * dt);
            times.push_back(a * dt);
        }
    }
    if (shifts.empty()) return r;

    // Must run before histogram_bars, which reads the bins from the model.
    if (fill_histogram(m, shifts, sd_rule) == Histogram_Status::Too_Many_Bins) ui.message(BIN_SIZE_TOO_SMALL);
    r.histogram = histogram_bars(m);
    for (std::size_t j = 0; j < r.histogram.xs.size(); ++j) r.histogram.red[j] = r.histogram.xs[j] > 0.0;
    int positive = 0;
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        r.dynamic.xs.push_back(times[i]);
        r.dynamic.heights.push_back(shifts[i]);
        r.dynamic.red.push_back(shifts[i] > 0.0);
        if (shifts[i] > 0.0) ++positive;
    }
    // A shift of 0 counts only in the divisor: -4, 0, 6 and 10 give 50.
    m.Percent_LA_Earlier = 100.0 * positive / static_cast<double>(shifts.size());
    r.line = std::string(RESULT_TEXT) + format_double(m.Percent_LA_Earlier, 3);
    return r;
}
