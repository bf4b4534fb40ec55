// Uniform grid of sorted cell keys for box-neighbour queries.

#include "surface/spatial_grid.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

bool finite(const Spatial_Grid::Position& p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

}  // namespace

void Spatial_Grid::clear() {
    h_ = 0.0;
    low_ = {0.0, 0.0, 0.0};
    high_ = {0.0, 0.0, 0.0};
    reach_ = 1;
    count_ = 0;
    cell_size_ = {1.0, 1.0, 1.0};
    dims_ = {1, 1, 1};
    sorted_keys_.clear();
    sorted_ids_.clear();
}

bool Spatial_Grid::build(const std::vector<Position>& positions, const std::vector<std::int32_t>& ids, double h) {
    clear();
    if (!(h > 0.0) || !std::isfinite(h)) return false;
    h_ = h;
    const std::size_t n = std::min(positions.size(), ids.size());
    std::array<double, 3> high{0.0, 0.0, 0.0};
    bool any = false;
    for (std::size_t k = 0; k < n; ++k) {
        const Position& p = positions[k];
        if (!finite(p)) continue;
        for (std::size_t a = 0; a < 3; ++a) {
            if (!any || p[a] < low_[a]) low_[a] = p[a];
            if (!any || p[a] > high[a]) high[a] = p[a];
        }
        any = true;
    }
    if (!any) return true;
    high_ = high;
    count_ = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (finite(positions[k])) ++count_;
    // Cells of side h first; when the items crowd few cells, cells of side h / 2 cut the
    // candidates of a query to 5 x 5 x 5 half cells (2.5 h per axis instead of 3 h).
    reach_ = 1;
    fill(positions, ids, n);
    std::size_t distinct = 0;
    for (std::size_t k = 0; k < sorted_keys_.size(); ++k)
        if (k == 0 || sorted_keys_[k] != sorted_keys_[k - 1]) ++distinct;
    if (count_ >= 64 && distinct * 8 <= count_) {
        reach_ = 2;
        fill(positions, ids, n);
    }
    return true;
}

void Spatial_Grid::fill(const std::vector<Position>& positions, const std::vector<std::int32_t>& ids,
                        std::size_t n) {
    for (std::size_t a = 0; a < 3; ++a) {
        const double extent = high_[a] - low_[a];
        if (!std::isfinite(extent)) {
            // Coordinates too far apart for cell arithmetic: one cell on this axis.
            cell_size_[a] = HUGE_VAL;
            dims_[a] = 1;
            continue;
        }
        // At least h / reach wide, by a margin far above the rounding of (x - low) / cell,
        // so that two positions passing a strict box test of half-size h lie at most
        // reach cells apart.
        cell_size_[a] = std::max(h_ / reach_, extent / MAX_CELLS_PER_AXIS) * (1.0 + 1e-9) + extent * 1e-12;
        const double cells = std::floor(extent / cell_size_[a]) + 1.0;
        dims_[a] = static_cast<std::int64_t>(std::min(cells, MAX_CELLS_PER_AXIS));
    }
    std::vector<std::int64_t> keys;
    std::vector<std::int32_t> members;
    keys.reserve(count_);
    members.reserve(count_);
    for (std::size_t k = 0; k < n; ++k) {
        Cell cell;
        if (!cell_of(positions[k], cell)) continue;
        keys.push_back(key_of(cell.c[0], cell.c[1], cell.c[2]));
        members.push_back(ids[k]);
    }
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return keys[a] != keys[b] ? keys[a] < keys[b] : members[a] < members[b];
    });
    sorted_keys_.resize(order.size());
    sorted_ids_.resize(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        sorted_keys_[k] = keys[order[k]];
        sorted_ids_[k] = members[order[k]];
    }
}

bool Spatial_Grid::cell_of(const Position& p, Cell& cell) const {
    if (sorted_keys_.empty() && h_ == 0.0) return false;
    if (!finite(p)) return false;
    for (std::size_t a = 0; a < 3; ++a) {
        if (dims_[a] == 1 && !std::isfinite(cell_size_[a])) {
            cell.c[a] = 0;
            continue;
        }
        double u = std::floor((p[a] - low_[a]) / cell_size_[a]);
        // Clamped in floating point first, so the conversion is always defined.
        u = std::clamp(u, -1.0, static_cast<double>(dims_[a]));
        cell.c[a] = static_cast<std::int64_t>(u);
    }
    return true;
}

void Spatial_Grid::gather(const Cell& cell, std::vector<std::int32_t>& out) const {
    if (sorted_keys_.empty()) return;
    const std::int64_t x0 = std::max<std::int64_t>(0, cell.c[0] - reach_);
    const std::int64_t x1 = std::min(dims_[0] - 1, cell.c[0] + reach_);
    const std::int64_t y0 = std::max<std::int64_t>(0, cell.c[1] - reach_);
    const std::int64_t y1 = std::min(dims_[1] - 1, cell.c[1] + reach_);
    const std::int64_t z0 = std::max<std::int64_t>(0, cell.c[2] - reach_);
    const std::int64_t z1 = std::min(dims_[2] - 1, cell.c[2] + reach_);
    if (x0 > x1 || y0 > y1) return;
    if (z0 > z1) return;
    for (std::int64_t x = x0; x <= x1; ++x) {
        for (std::int64_t y = y0; y <= y1; ++y) {
            // The z cells of one (x, y) column have consecutive keys.
            const auto first = std::lower_bound(sorted_keys_.begin(), sorted_keys_.end(), key_of(x, y, z0));
            const auto last = std::upper_bound(first, sorted_keys_.end(), key_of(x, y, z1));
            const auto from = static_cast<std::size_t>(first - sorted_keys_.begin());
            const auto to = static_cast<std::size_t>(last - sorted_keys_.begin());
            out.insert(out.end(), sorted_ids_.begin() + static_cast<std::ptrdiff_t>(from),
                       sorted_ids_.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
}

void Spatial_Grid::candidates(const Position& p, std::vector<std::int32_t>& out) const {
    Cell cell;
    if (!cell_of(p, cell)) return;
    const std::size_t start = out.size();
    gather(cell, out);
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
}

void Spatial_Grid::for_each_query_cell(const std::vector<Position>& query_positions,
                                       const std::vector<std::int32_t>& query_ids,
                                       const Group_Visitor& visit) const {
    if (sorted_keys_.empty()) return;
    const std::size_t n = std::min(query_positions.size(), query_ids.size());
    // Query cells range over -1 .. dims on each axis.
    const std::int64_t qy = dims_[1] + 2, qz = dims_[2] + 2;
    struct Query {
        std::int64_t key;
        std::int32_t id;
        Cell cell;
    };
    std::vector<Query> queries;
    queries.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        Cell cell;
        if (!cell_of(query_positions[k], cell)) continue;
        const std::int64_t key = ((cell.c[0] + 1) * qy + (cell.c[1] + 1)) * qz + (cell.c[2] + 1);
        queries.push_back({key, query_ids[k], cell});
    }
    std::sort(queries.begin(), queries.end(),
              [](const Query& a, const Query& b) { return a.key != b.key ? a.key < b.key : a.id < b.id; });
    std::vector<std::int32_t> group;
    std::vector<std::int32_t> found;
    for (std::size_t first = 0; first < queries.size();) {
        std::size_t last = first;
        group.clear();
        while (last < queries.size() && queries[last].key == queries[first].key) group.push_back(queries[last++].id);
        found.clear();
        gather(queries[first].cell, found);
        if (!found.empty()) {
            std::sort(found.begin(), found.end());
            visit(group, found);
        }
        first = last;
    }
}
