#include "numerics/polyline_decimation.h"

#include <algorithm>
#include <cmath>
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
