#pragma once
// The multiscale recomposition sweep of the signal analysis window: the primary signal's
// Hilbert phase recomposed at each period of a range, painted as one image row per
// period, with the peaks of the primary counted per period and the slope of the counts.
// No Qt: the picture is painted through a fill callback.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/nl_convergence.h"

// A picture to paint on: fill paints columns [left, right) of rows [top, bottom) (clipped
// by the callee) with the colour 0xRRGGBB.
struct Multiscale_Canvas {
    int width = 0, height = 0;
    std::function<void(int left, int top, int right, int bottom, std::uint32_t rgb)> fill;
};

// The columns of a picture `width` wide that sample i of n covers, [int(i w/n),
// int((i + 1) w/n)), as runs inside the picture, one per sample that covers any: every
// column lies in exactly one run, so a row takes at most one rectangle per column.
struct Column_Run {
    int left, right, sample;
};
std::vector<Column_Run> multiscale_columns(int width, std::size_t n);

// The colour of a phase value: get_rgb_colors_from_ranged_variable over [-3.3, 3.3], each
// channel masked to 8 bits, as 0xRRGGBB.
std::uint32_t phase_colour(Tamrel_Numerical_Library& lib, double phase);

// The least-squares slope of the counts against their index; NO_VALUE for fewer than two.
double phase_transition_slope(const std::vector<double>& counts);
// "Number of phase transitions (a= <slope, 3 digits>)", "n/a" for NO_VALUE.
std::string phase_transitions_title(double slope);

struct Multiscale_Run {
    bool ran = false;
    bool refused = false;        // the chain refused (its message shown): no slope, nothing to show
    std::vector<double> counts;  // peaks of the primary per period, in sweep order
    NL_XY_Series bars;           // (period in ms, count)
    double slope = 0.0;
    std::string period_text;     // the period edit's text at the end
};

// The sweep over the periods u = int(from), int(u + step), ... below `to` (samples): the
// canvas filled black, then per period the chain (with the phase preset) at int(dt u) ms
// on the primary, its image row [int(rs (u - from)), int(rs (u - from + step))) with
// rs = height / (to - from), peaks of every signal, and after_period with the run so far.
// Samples beyond the filtered vector paint nothing. The peaks are detected on the
// filtered signals (Data_Source becomes Filtered_Signals). Stops, refused, when the chain
// refuses.
Multiscale_Run multiscale_recomposition(NL_Analysis_Model& model, Filter_Chain_Settings chain, const Peak_Settings& peaks,
                                        const Period_Range& range, const Multiscale_Canvas& canvas,
                                        const std::function<void(const Multiscale_Run&)>& after_period,
                                        User_Interaction& ui);
