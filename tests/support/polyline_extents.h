#pragma once
// What a polyline covers per pixel column: for checking that a thinned polyline draws the
// same picture as the one through every point.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

// Per column of [low, high] split into `columns`, the lowest and highest y of the polyline
// through the points (x[k], y[k]) for k in `kept`, linear between points and cut at the
// column edges. A column the line misses stays at (+inf, -inf).
inline std::vector<std::pair<double, double>> polyline_column_extents(const std::vector<double>& x,
                                                                      const std::vector<double>& y,
                                                                      const std::vector<std::size_t>& kept,
                                                                      double low, double high, int columns) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    std::vector<std::pair<double, double>> out(static_cast<std::size_t>(columns), {INF, -INF});
    const double w = (high - low) / columns;
    const auto column_of = [&](double at) { return std::clamp(static_cast<int>((at - low) / w), 0, columns - 1); };
    for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
        const double xa = x[kept[k]], xb = x[kept[k + 1]], ya = y[kept[k]], yb = y[kept[k + 1]];
        const double from = std::max(xa, low), to = std::min(xb, high);
        if (from > to) continue;
        // Exact at the points themselves, so that equal polylines give equal extents.
        const auto at = [&](double u) { return u == xa ? ya : u == xb ? yb : ya + (yb - ya) * (u - xa) / (xb - xa); };
        for (int c = column_of(from); c <= column_of(to); ++c) {
            const double left = std::max(from, low + c * w), right = std::min(to, low + (c + 1) * w);
            if (left > right) continue;
            auto& [lowest, highest] = out[static_cast<std::size_t>(c)];
            lowest = std::min({lowest, at(left), at(right)});
            highest = std::max({highest, at(left), at(right)});
        }
    }
    return out;
}

// Every index of n points.
inline std::vector<std::size_t> all_indices(std::size_t n) {
    std::vector<std::size_t> all(n);
    for (std::size_t i = 0; i < n; ++i) all[i] = i;
    return all;
}
