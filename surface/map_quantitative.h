#pragma once
// The computations behind the quantitative and inspection commands of the main window
// that are no table: the spatial-gradient histogram cut to a value window with its
// percentiles and CHI index, the thresholds of an islands sweep, and hand-run
// interpolation steps of the current value. The tables are built in
// io/map_quantitative_tables.h.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Surface_Class;
class Tamrel_Numerical_Library;
class User_Interaction;

// A gradient histogram cut to (cut min, cut max) as the histogram window shows it.
struct Histogram_Result {
    std::vector<double> Bar_X;   // bar k stands at cut min + k x width
    std::vector<int> Bar_Counts;  // the kept bins' counts, in bin order
    double P5 = 0.0, P50 = 0.0, P95 = 0.0;
    double CHI = 0.0;              // (p95 - p5) / p50; -1 when p50 is 0
    std::int64_t Count_Before = 0;  // all local ranges
    std::int64_t Count_With_Cutoff = 0;  // those in the kept bins
    double Start = 0.0;  // left edge of bin 0 (the smallest local range)
    double Width = 0.0;  // bin width
    // False when no local range lies in the kept bins (or too few bins are kept): the
    // percentiles and CHI are NO_VALUE, no index.
    bool has_index() const;
};

// Local ranges of the named value among the data points of `set` within `radius` mm
// (Surface_Class::get_histogram_of_value_gradient, segment > 0 filters by segment),
// histogrammed; the bins at positions strictly inside (cut_min, cut_max) are kept and
// their 5th, 50th and 95th percentiles taken with cut_min as the left edge. Too few
// local ranges: the routine's message through ui, no bars and no index.
Histogram_Result gradient_histogram(Surface_Class& map, int set, int segment, double radius,
                                    const std::string& value_name, double cut_min, double cut_max,
                                    Tamrel_Numerical_Library& library, User_Interaction* ui);

// The text box lines of a histogram result: the three percentiles, CHI and both counts;
// without an index, one line saying so instead of the four numbers.
std::vector<std::string> histogram_report_lines(const Histogram_Result& result);

// The bottom axis title of the gradient histogram for a radius in mm.
std::string gradient_histogram_axis_title(double radius);

// An islands sweep takes at most this many thresholds.
inline constexpr int MAX_ISLAND_THRESHOLDS = 10000;
// t_k = start + k x step for k = 0, 1, ... while t_k <= end + 1e-9 x step (so the end
// itself is met despite rounding) and t_k still lies above t_(k-1) (a step lost in the
// rounding of large thresholds ends the list); empty when end < start. Nothing (no
// list) when step is not above 0, or when (end - start) / step + 1 exceeds
// MAX_ISLAND_THRESHOLDS or is no number.
std::optional<std::vector<double>> island_sweep_thresholds(double start, double end, double step);

// `steps` passes of Surface_Class::interpolate_one_value_one_step over the current value
// and data point set of the map, every one run (no early stop), ui pumped between them.
// False, with nothing changed, when the map has no current set or no current value.
bool interpolate_current_value_steps(Surface_Class& map, int steps, User_Interaction* ui);
