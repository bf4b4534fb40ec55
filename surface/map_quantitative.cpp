// The gradient histogram with its cut and CHI index, the islands sweep's thresholds and
// the hand-run interpolation steps (surface/map_quantitative.h).

#include "surface/map_quantitative.h"

#include "numerics/chi_index.h"
#include "numerics/conversions.h"
#include "numerics/numerical_library.h"
#include "numerics/user_interaction.h"
#include "surface/surface.h"


// Turns a map into the numbers a histogram window, an islands sweep and a manual interpolation
// command need. gradient_histogram fetches one uncut histogram from the map, then hands the same
// counts, start and width to both the bin cut and the CHI routine, so bars and percentiles
// describe one window. The report lines then branch on whether those percentiles are defined. The
// sweep and the interpolation share no state with this and refuse unusable input by returning
// nothing or false.
Histogram_Result gradient_histogram(Surface_Class& map, int set, int segment, double radius,
                                    const std::string& value_name, double cut_min, double cut_max,
                                    Tamrel_Numerical_Library& library, User_Interaction* ui) {
    Histogram_Result r;
    const std::vector<int> counts =
        map.get_histogram_of_value_gradient(set, segment, radius, value_name, &r.Start, &r.Width, false, 0, ui);
    for (int c : counts) r.Count_Before += c;
    const std::vector<int> kept = bins_strictly_inside(counts, r.Start, r.Width, cut_min, cut_max);
    for (int c : kept) r.Count_With_Cutoff += c;
    r.CHI = chi_index(counts, r.Start, r.Width, cut_min, cut_max, &r.P5, &r.P50, &r.P95, library);
    // Kept bins are renumbered from 0, so the first bar stands at cut_min whatever its index in
    // the uncut histogram: with cut_min 10 and width 2.5 the bars stand at 10, 12.5, 15.
    for (std::size_t k = 0; k < kept.size(); ++k) {
        r.Bar_X.push_back(cut_min + static_cast<double>(k) * r.Width);
        r.Bar_Counts.push_back(kept[k]);
    }
    return r;
}

bool Histogram_Result::has_index() const { return chi_defined(P5, P50, P95); }

std::vector<std::string> histogram_report_lines(const Histogram_Result& r) {
    // Tested first because without an index the percentiles hold NO_VALUE, which would otherwise
    // be printed as if measured. Both counts are reported either way.
    if (!r.has_index())
        return {"No percentiles and no CHI index: no local range lies inside the cutoff window.",
                "Number of data points (before cutoff) = " + std::to_string(r.Count_Before),
                "Number of data points (with cutoff) = " + std::to_string(r.Count_With_Cutoff)};
    return {"5th percentile= " + format_double(r.P5, 3),
            "50th percentile= " + format_double(r.P50, 3),
            "95th percentile= " + format_double(r.P95, 3),
            "CHI: (p95-p5)/p50 = " + format_double(r.CHI, 3),
            "Number of data points (before cutoff) = " + std::to_string(r.Count_Before),
            "Number of data points (with cutoff) = " + std::to_string(r.Count_With_Cutoff)};
}

std::string gradient_histogram_axis_title(double radius) {
    return "LAT range within " + format_double(radius) + " mm radius neighbourhood [ms]";
}

std::optional<std::vector<double>> island_sweep_thresholds(double start, double end, double step) {
    // The negated comparison also turns away a NaN step, which a plain step <= 0 test would let
    // through.
    if (!(step > 0.0)) return std::nullopt;
    std::vector<double> thresholds;
    if (end < start) return thresholds;
    // Also refuses a span that is no number (infinite bounds).
    if (!((end - start) / step + 1.0 <= MAX_ISLAND_THRESHOLDS)) return std::nullopt;
    // With start 0, end 0.3 and step 0.1, the product 3 * 0.1 rounds to slightly above 0.3; this
    // margin keeps that last threshold in the list.
    const double last = end + 1e-9 * step;
    for (int k = 0; k <= MAX_ISLAND_THRESHOLDS; ++k) {
        // Multiplying from start each time, instead of adding step repeatedly, keeps rounding
        // errors from piling up along the list.
        const double t = start + static_cast<double>(k) * step;
        if (!(t <= last)) break;
        // A step below the rounding of the thresholds' size would repeat one threshold.
        if (!thresholds.empty() && !(t > thresholds.back())) break;
        thresholds.push_back(t);
    }
    return thresholds;
}

bool interpolate_current_value_steps(Surface_Class& map, int steps, User_Interaction* ui) {
    const int value = map.Values_List.get_current_value_ptr();
    // Both indices are checked once, before the first pass, so a refusal leaves the map untouched.
    // Zero or negative steps pass this check and return true without any pass.
    if (!map.data_points_set_ptr_in_range() || value < 0 || value >= map.Values_List.get_values_number())
        return false;
    for (int s = 0; s < steps; ++s) {
        bool changed = false;
        map.interpolate_one_value_one_step(value, &changed, map.Current_Data_Points_Set_Ptr);
        if (ui && s + 1 < steps) ui->pump();
    }
    return true;
}
