/*
 * Sweeps a range of periods over the primary signal: each pass filters it at one period, paints
 * the resulting phase as a band of the picture, then detects and counts its peaks. The column runs
 * are computed once and reused for each band. The counts gathered on the way give the slope at the
 * end, which a refused sweep does not reach.
 */
#include "analysis/nl_multiscale.h"

#include <algorithm>
#include <cmath>

#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"

std::vector<Column_Run> multiscale_columns(int width, std::size_t n) {
    std::vector<Column_Run> runs;
    if (width <= 0 || n == 0) return runs;
    const double cw = static_cast<double>(width) / static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i) {
        // A run's right edge is the same expression as the next sample's left edge, so runs meet
        // without gap or overlap. With 5 columns for 10 samples, sample 0 covers [0, 0) and is
        // dropped, while sample 1 covers [0, 1).
        const int left = std::max(0, trunc_to_int32(static_cast<double>(i) * cw));
        const int right = std::min(width, trunc_to_int32(static_cast<double>(i + 1) * cw));
        if (left < right) runs.push_back({left, right, static_cast<int>(i)});
        if (right >= width) break;
    }
    return runs;
}

std::uint32_t phase_colour(Tamrel_Numerical_Library& lib, double phase) {
    int red = 0, green = 0, blue = 0;
    lib.get_rgb_colors_from_ranged_variable(-3.3, 3.3, phase, &red, &green, &blue);
    // The masks keep a channel outside 0 to 255 from spilling into its neighbours' bits.
    return (static_cast<std::uint32_t>(red & 255) << 16) | (static_cast<std::uint32_t>(green & 255) << 8) |
           static_cast<std::uint32_t>(blue & 255);
}

double phase_transition_slope(const std::vector<double>& counts) {
    if (counts.size() < 2) return NO_VALUE;  // one period has no slope
    double slope = 0.0, mean = 0.0, a = 0.0, b = 0.0;
    Tamrel_Numerical_Library().fit_line_vertical_offsets_vec(counts, &slope, &mean, &a, &b);
    return slope;
}

std::string phase_transitions_title(double slope) {
    return "Number of phase transitions (a= " + (slope == NO_VALUE ? std::string("n/a") : format_double(slope, 3)) +
           ")";
}

Multiscale_Run multiscale_recomposition(NL_Analysis_Model& m, Filter_Chain_Settings chain, const Peak_Settings& peaks,
                                        const Period_Range& r, const Multiscale_Canvas& canvas,
                                        const std::function<void(const Multiscale_Run&)>& after_period,
                                        User_Interaction& ui) {
    Multiscale_Run run;
    if (!self_convergence_ready(m, ui)) return run;
    run.ran = true;
    // The chain is passed by value, so the preset and the periods set below do not reach the
    // caller's settings.
    apply_phase_preset(chain);
    // The peaks are counted on the recomposed phase, whatever source was selected.
    m.Data_Source = NL_Data_Source::Filtered_Signals;
    // A refusal of the chain (the same at every period) leaves the picture as it was.
    if (chain_refused(m, chain, ui)) {
        run.refused = true;
        return run;
    }
    canvas.fill(0, 0, canvas.width, canvas.height, 0x000000);
    const Electrogram& p = *m.signal(m.Primary_Signal_Index);
    const std::vector<Column_Run> columns = multiscale_columns(canvas.width, p.Samples.size());
    // Picture rows per sample of period: a height of 500 for 50 to 300 gives 2, so with a step of
    // 25 the period 75 paints rows 50 to 100.
    const double rs = canvas.height / (r.to - r.from);
    std::optional<int> u = trunc_to_int32(r.from);
    // An empty range skips the loop, leaving a black picture and no counts.
    if (!(*u < r.to)) u.reset();
    for (; u; u = next_period(*u, r)) {
        // The chain gets whole milliseconds while the bar below keeps the fraction: 101 samples at
        // 0.5 ms filter at 50 and plot at 50.5. The text is set before filtering, so after a
        // refusal it names the refused period.
        run.period_text = format_double(std::trunc(r.dt * *u), 15);
        chain.Sinusoidal_Period = std::trunc(r.dt * *u);
        if (!m.filter_current_signal(chain, ui)) {
            run.refused = true;  // its message is shown
            return run;
        }
        const std::vector<double>& phase = p.Analysis.get().Filtered_Samples;
        const int top = trunc_to_int32(rs * (*u - r.from));
        const int bottom = trunc_to_int32((*u - r.from + r.step) * rs);
        for (const Column_Run& c : columns)
            if (static_cast<std::size_t>(c.sample) < phase.size())
                canvas.fill(c.left, top, c.right, bottom, phase_colour(m.Numerical_Library, phase[static_cast<std::size_t>(c.sample)]));
        // Has to follow the filtering, since the peaks are sought in the signal just recomposed
        // for this period.
        m.detect_peaks_in_all_signals(peaks, ui);
        const double count = static_cast<double>(p.Analysis.get().Peak_Positions.size());
        run.counts.push_back(count);
        run.bars.xs.push_back(r.dt * *u);
        run.bars.ys.push_back(count);
        if (after_period) after_period(run);
        ui.pump();
    }
    run.slope = phase_transition_slope(run.counts);
    return run;
}
