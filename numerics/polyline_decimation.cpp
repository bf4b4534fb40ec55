#include "numerics/polyline_decimation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

bool is_sorted_by_x(std::span<const double> x) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::isnan(x[i])) return false;
        if (i > 0 && x[i] < x[i - 1]) return false;
    }
    return true;
}

namespace {

// The first, smallest, largest and last point of one column, as indices.
struct Column {
    std::size_t first = 0, last = 0;
    std::size_t lowest = 0, highest = 0;
    bool has_y = false;  // whether lowest and highest are set (some y is not NaN)

    void start(std::size_t i) { first = last = i; }
    void add(std::size_t i, double yi, std::span<const double> y) {
        last = i;
        if (std::isnan(yi)) return;
        if (!has_y) {
            lowest = highest = i;
            has_y = true;
        } else if (yi < y[lowest]) {
            lowest = i;
        } else if (yi > y[highest]) {
            highest = i;
        }
    }
    // Appends the column's points in their original order, each once.
    void emit(std::vector<std::size_t>& out) const {
        std::size_t kept[4] = {first, lowest, highest, last};
        const std::size_t count = has_y ? 4 : 2;
        if (!has_y) kept[1] = last;
        std::sort(kept, kept + count);
        for (std::size_t k = 0; k < count; ++k)
            if (k == 0 || kept[k] != kept[k - 1]) out.push_back(kept[k]);
    }
};

}  // namespace

std::vector<std::size_t> decimated_polyline(std::span<const double> x, std::span<const double> y, double low,
                                            double high, int columns) {
    const std::size_t n = std::min(x.size(), y.size());
    std::vector<std::size_t> kept;
    const double span = high - low;
    const double per_x = static_cast<double>(columns) / span;  // columns per unit of x
    if (columns < 1 || !std::isfinite(low) || !std::isfinite(span) || !(span > 0.0) || !std::isfinite(per_x)) {
        kept.resize(n);
        std::iota(kept.begin(), kept.end(), std::size_t{0});
        return kept;
    }
    const auto xs = x.first(n);
    // Visible points: [begin, end).
    const std::size_t begin = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), low) - xs.begin());
    const std::size_t end = static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), high) - xs.begin());
    const auto column_count = static_cast<std::size_t>(columns);
    if (begin > 0) kept.push_back(begin - 1);
    if (end - begin <= 2 * column_count) {
        for (std::size_t i = begin; i < end; ++i) kept.push_back(i);
    } else {
        Column column;
        std::size_t current = 0;
        for (std::size_t i = begin; i < end; ++i) {
            // x in [low, high]: t in [0, columns] (a hair more by rounding); high itself
            // falls in the last column.
            const double t = (xs[i] - low) * per_x;
            const std::size_t c = t > 0.0 ? std::min(static_cast<std::size_t>(t), column_count - 1) : 0;
            if (i == begin || c != current) {
                if (i != begin) column.emit(kept);
                column = Column{};
                column.start(i);
                current = c;
            }
            column.add(i, y[i], y);
        }
        column.emit(kept);
    }
    if (end < n) kept.push_back(end);
    return kept;
}

Range_Extremes::Range_Extremes(std::span<const double> values) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    std::vector<double> lowest, highest;
    for (std::size_t begin = 0; begin < values.size(); begin += BLOCK) {
        double low = INF, high = -INF;
        for (std::size_t i = begin; i < std::min(values.size(), begin + BLOCK); ++i) {
            if (!std::isfinite(values[i])) continue;
            low = std::min(low, values[i]);
            high = std::max(high, values[i]);
        }
        lowest.push_back(low);
        highest.push_back(high);
    }
    while (!lowest.empty()) {
        std::vector<double> lower, higher;
        for (std::size_t k = 0; k + 1 < lowest.size(); k += 2) {
            lower.push_back(std::min(lowest[k], lowest[k + 1]));
            higher.push_back(std::max(highest[k], highest[k + 1]));
        }
        lowest_.push_back(std::move(lowest));
        highest_.push_back(std::move(highest));
        lowest = std::move(lower);
        highest = std::move(higher);
    }
}

// The values before the first whole block and from the last one on are looked at one by
// one; the whole blocks between are taken level by level as in a bottom-up segment tree:
// an odd block at either end is taken and the range halves to the next level (a last
// block of odd count never pairs, and is taken at its own level).
std::pair<double, double> Range_Extremes::over(std::span<const double> values, std::size_t begin,
                                               std::size_t end) const {
    constexpr double INF = std::numeric_limits<double>::infinity();
    double low = INF, high = -INF;
    end = std::min(end, values.size());
    const auto take = [&](double v) {
        if (!std::isfinite(v)) return;
        low = std::min(low, v);
        high = std::max(high, v);
    };
    std::size_t first_block = (begin + BLOCK - 1) / BLOCK, end_block = end / BLOCK;
    if (begin >= end || first_block >= end_block || lowest_.empty()) {
        for (std::size_t i = begin; i < end; ++i) take(values[i]);
        return {low, high};
    }
    for (std::size_t i = begin; i < first_block * BLOCK; ++i) take(values[i]);
    for (std::size_t i = end_block * BLOCK; i < end; ++i) take(values[i]);
    for (std::size_t level = 0; first_block < end_block && level < lowest_.size(); ++level) {
        const std::vector<double>& lowest = lowest_[level];
        const std::vector<double>& highest = highest_[level];
        // Blocks past the last pair of this level have no parent: take them here.
        const std::size_t paired = lowest.size() & ~std::size_t{1};
        if (end_block > paired) {
            for (std::size_t k = std::max(first_block, paired); k < end_block; ++k) {
                low = std::min(low, lowest[k]);
                high = std::max(high, highest[k]);
            }
            end_block = std::max(first_block, paired);
        }
        if (first_block % 2 == 1 && first_block < end_block) {
            low = std::min(low, lowest[first_block]);
            high = std::max(high, highest[first_block]);
            ++first_block;
        }
        if (end_block % 2 == 1 && first_block < end_block) {
            --end_block;
            low = std::min(low, lowest[end_block]);
            high = std::max(high, highest[end_block]);
        }
        first_block /= 2;
        end_block /= 2;
    }
    return {low, high};
}

std::vector<Column_Reach> polyline_column_reach(std::span<const double> x, std::span<const double> y,
                                                const Range_Extremes& extremes, const Pixel_Mapping& mapping,
                                                int first, int last) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    std::vector<Column_Reach> reach(static_cast<std::size_t>(std::max(0, last - first)), Column_Reach{INF, -INF});
    const std::size_t n = std::min(x.size(), y.size());
    // The first index from `from` on whose u is at least e, searched from `guess` (the
    // points of a column are usually about as many as those of the one before): by steps
    // doubling away from the guess, then bisection, so that a column costs a few looks.
    const auto first_from = [&](std::size_t from, std::size_t guess, double e) {
        const auto before = [&](std::size_t i) { return mapping.u(x[i]) < e; };
        std::size_t low = from, high = std::clamp(guess, from, n);
        if (high < n && before(high)) {
            low = high + 1;
            for (std::size_t step = 1;; step *= 2) {
                high = low + step - 1;
                if (high >= n) {
                    high = n;
                    break;
                }
                if (!before(high)) break;
                low = high + 1;
            }
        } else {
            for (std::size_t step = 1; high > from; step *= 2) {
                const std::size_t look = high - std::min(step, high - from);
                if (before(look)) {
                    low = look + 1;
                    break;
                }
                high = look;
            }
        }
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (before(mid)) low = mid + 1;
            else high = mid;
        }
        return low;
    };
    // The height where the link from point a to a + 1 crosses the column edge e.
    const auto crossing = [&](std::size_t a, double e) {
        const double ua = mapping.u(x[a]), ub = mapping.u(x[a + 1]);
        const double va = mapping.v(y[a]), vb = mapping.v(y[a + 1]);
        return va + (vb - va) * ((e - ua) / (ub - ua));
    };
    const auto link_crosses = [&](std::size_t a, double e) {
        return a + 1 < n && std::isfinite(y[a]) && std::isfinite(y[a + 1]) && mapping.u(x[a]) < e &&
               mapping.u(x[a + 1]) > e;
    };
    std::size_t begin = first_from(0, 0, static_cast<double>(first)), per_column = 0;
    for (int c = first; c < last; ++c) {
        const double left = static_cast<double>(c), right = left + 1.0;
        // Points of u in [left, right]: [begin, end); the next column's begin is the first
        // of u >= right, so that points on the edge belong to both.
        const std::size_t next = first_from(begin, begin + per_column, right);
        std::size_t end = next;
        while (end < n && mapping.u(x[end]) <= right) ++end;
        Column_Reach& r = reach[static_cast<std::size_t>(c - first)];
        const auto add = [&r](double v) {
            r.top = std::min(r.top, v);
            r.bottom = std::max(r.bottom, v);
        };
        const auto [low, high] = extremes.over(y, begin, end);
        if (low <= high) {
            add(mapping.v(high));
            add(mapping.v(low));
        }
        if (begin > 0 && link_crosses(begin - 1, left)) add(crossing(begin - 1, left));
        if (end > 0 && link_crosses(end - 1, right)) add(crossing(end - 1, right));
        per_column = next - begin;
        begin = next;
    }
    return reach;
}
