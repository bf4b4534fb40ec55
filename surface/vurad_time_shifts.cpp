/*
 * Picks a representative point per chamber, samples both chambers' cycle lengths over the
 * recording and condenses the result into text. The kept lengths feed the correlation in the
 * summary, while the means come straight from the maps. A missing kind yields 0 here, not an
 * error.
 */
#include "surface/vurad_time_shifts.h"

#include <cmath>

#include "numerics/conversions.h"
#include "numerics/numerical_library.h"
#include "numerics/user_interaction.h"
#include "surface/surface.h"

namespace {

constexpr double STEP_MS = 100.0;
// Counted in samples, so its duration follows the sampling step: 400 samples at 0.5 ms span 200
// ms.
constexpr int AFCL_WINDOW_SAMPLES = 400;
constexpr double SHORTEST_KEPT_MS = 50.0;
constexpr int PROGRESS_STEP = 30;

// The index of the last kind of that name, -1 when none.
int last_kind_index(const Data_Point_Set_Class::Values_Table& values, const std::string& name) {
    // Testing before the decrement lets the unsigned index reach 0 without wrapping, and an empty
    // table skips the loop.
    for (std::size_t k = values.size(); k-- > 0;)
        if (values[k].Name == name) return static_cast<int>(k);
    return -1;
}

}  // namespace

int most_coherent_point(const Data_Point_Set_Class& set, const Data_Point_Set_Class::Values_Table& values) {
    const int k = last_kind_index(values, INTER_CHAMBER_COHERENCE);
    if (k < 0) return 0;
    int chosen = 0;
    double highest = 0.0;
    for (std::size_t i = 0; i < set.Data_Points.size(); ++i) {
        const std::vector<double>& v = set.Data_Points[i].Values;
        // A point with too short a value list counts as 0 and so cannot be chosen. With 0.2, 0.7
        // and 0.7 the result is index 1.
        const double c = static_cast<std::size_t>(k) < v.size() ? v[static_cast<std::size_t>(k)] : 0.0;
        if (c > highest) {
            highest = c;
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

LARA_Cycle_Lengths lara_global_cycle_lengths(const Data_Point_Set_Class& la, const Data_Point_Set_Class& ra, double T,
                                             long n, User_Interaction* ui) {
    LARA_Cycle_Lengths cl;
    if (n <= 0 || !std::isfinite(T) || !(T > 0.0)) return cl;
    // The step may be fractional. At T = 3 it is 33.33 samples: the third position, 66.67, reads
    // sample 66 but is plotted at 200 ms, not 198.
    const double step = STEP_MS / T;
    const auto keep = [&](const Data_Point_Set_Class& set, int s, double t, std::vector<LARA_Cycle_Lengths::Point>& points,
                          std::vector<double>& values) {
        const double v = set.get_global_instantaneous_AFCL_ptr(s, AFCL_WINDOW_SAMPLES) * T;
        // The negated test also drops a NaN. Each chamber is filtered by itself, so the two lists
        // can differ in length.
        if (!(v > SHORTEST_KEPT_MS)) return;
        points.push_back({T * t, v});
        values.push_back(v);
    };
    for (double t = 0.0; t < static_cast<double>(n); t += step) {
        const int s = trunc_to_int32(t);
        progress_counter(ui, "Processing sample: ", s, n, PROGRESS_STEP);
        keep(la, s, t, cl.LA_Points, cl.LA);
        keep(ra, s, t, cl.RA_Points, cl.RA);
    }
    return cl;
}

double whole_map_mean(Surface_Class& map, const std::string& kind) {
    const int k = map.Values_List.get_value_ptr(kind);
    if (k < 0) return 0.0;
    double mean = 0.0, median = 0.0, min = 0.0, max = 0.0, sd = 0.0, cov = 0.0;
    map.calculate_statistics_for_Values(0, k, &mean, &median, &min, &max, &sd, &cov, 0, false);
    return mean;
}

std::vector<std::string> lara_summary_lines(Surface_Class& la, Surface_Class& ra, const LARA_Cycle_Lengths& cl,
                                            Tamrel_Numerical_Library& library) {
    const auto text = [](double x) { return format_double(x, 3); };
    double r = 0.0;
    library.correlation_coef_vec(cl.LA, cl.RA, &r);
    // Kept in variables because the last line prints the RA mean and also the sum of both.
    const double la_coherence = whole_map_mean(la, INTER_CHAMBER_COHERENCE);
    const double ra_coherence = whole_map_mean(ra, INTER_CHAMBER_COHERENCE);
    return {"Global mean AFCL of LA [ms] = " + text(whole_map_mean(la, MEAN_AFCL)),
            "Global mean AFCL of RA [ms] = " + text(whole_map_mean(ra, MEAN_AFCL)),
            "LA vs. RA AFCL corrrelation coeff = " + text(r),
            "Global mean inter-chamber MPC LA = " + text(la_coherence),
            "Global mean inter-chamber MPC RA = " + text(ra_coherence) + "  sum: " + text(la_coherence + ra_coherence)};
}
