/*
 * Scales each value and the one d steps later by the range of all the values into pixel points.
 */
#include "analysis/nl_poincare.h"

#include "numerics/conversions.h"

Poincare_Drawing poincare_drawing(const std::vector<double>& v, int d, int width, int height) {
    Poincare_Drawing out;
    if (d < 0) return out;
    double min = 1000000.0;
    double max = -1000000.0;
    for (double x : v) {
        if (x < min) min = x;
        if (x > max) max = x;
    }
    const double range = max != min ? max - min : 1.0;
    out.min = min;
    out.max = min + range;
    const std::size_t n = v.size();
    // Adding d to i, rather than subtracting it from n, avoids unsigned wrap-around when d exceeds
    // n.
    for (std::size_t i = 0; i + static_cast<std::size_t>(d) < n; ++i)
        out.points.push_back({trunc_to_int32(width * (v[i + static_cast<std::size_t>(d)] - min) / range),
                              trunc_to_int32(height * (v[i] - min) / range)});
    return out;
}
