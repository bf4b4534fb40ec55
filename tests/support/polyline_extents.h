#pragma once
// What a polyline covers per pixel column: for checking that a thinned polyline draws the
// same picture as the one through every point.

#include <algorithm>
#include <cmath>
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

// Per pixel column c of [first, last): the least and greatest row position v that the
// polyline through every point (x[i], y[i]) reaches over c <= u <= c + 1, u = u_of(x)
// and v = v_of(y), point by point and link by link: a point of finite y stands in each
// column whose closed strip holds its u; a link between two points of finite y, u_a < u_b,
// is cut at each column edge e with u_a < e < u_b at v_a + (v_b - v_a) * ((e - u_a) /
// (u_b - u_a)), which counts in both columns beside e. NaN or infinite y is a gap. A
// column the line misses stays at (+inf, -inf).
template <class U, class V>
std::vector<std::pair<double, double>> polyline_pixel_reach(const std::vector<double>& x,
                                                            const std::vector<double>& y, U u_of, V v_of,
                                                            int first, int last) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    std::vector<std::pair<double, double>> out(static_cast<std::size_t>(last - first), {INF, -INF});
    const auto add = [&](double column, double v) {
        if (!(column >= first && column < last)) return;
        auto& [lowest, highest] = out[static_cast<std::size_t>(static_cast<int>(column) - first)];
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    };
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!std::isfinite(y[i])) continue;
        const double u = u_of(x[i]), v = v_of(y[i]);
        add(std::floor(u), v);
        if (u == std::floor(u)) add(u - 1.0, v);
    }
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
        if (!std::isfinite(y[i]) || !std::isfinite(y[i + 1])) continue;
        const double ua = u_of(x[i]), ub = u_of(x[i + 1]), va = v_of(y[i]), vb = v_of(y[i + 1]);
        for (double e = std::max(std::floor(ua) + 1.0, static_cast<double>(first)); e < ub && e <= last; e += 1.0) {
            const double v = va + (vb - va) * ((e - ua) / (ub - ua));
            add(e - 1.0, v);
            add(e, v);
        }
    }
    return out;
}

// Calls paint(px, py) for each pixel whose centre lies in the square of side w centred on
// (u, v) and turned with the direction (du, dv) (not both 0): measured from (u, v) along
// the direction and across it (to its right, rows counting downward), the centre lies in
// (-w / 2, w / 2] both ways, as Qt fills the end of a pen stroke w wide with square caps
// (an upright square, direction (1, 0), takes the rows and columns whose centres lie in
// (v - w / 2, v + w / 2] and (u - w / 2, u + w / 2]).
template <class Paint>
void turned_square_pixels(double u, double v, double du, double dv, int w, Paint paint) {
    const double length = std::sqrt(du * du + dv * dv), along_u = du / length, along_v = dv / length;
    const double half = 0.5 * w;
    for (int px = static_cast<int>(std::floor(u)) - w; px <= static_cast<int>(std::floor(u)) + w; ++px)
        for (int py = static_cast<int>(std::floor(v)) - w; py <= static_cast<int>(std::floor(v)) + w; ++py) {
            const double qx = px + 0.5 - u, qy = py + 0.5 - v;
            const double along = qx * along_u + qy * along_v, across = qy * along_u - qx * along_v;
            if (-half < along && along <= half && -half < across && across <= half) paint(px, py);
        }
}
