// Uniform grid of sorted cell keys for box-neighbour queries.

#include "surface/spatial_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "numerics/geometry_types.h"

namespace {

// Finer cells are tried while an occupied cell holds this many items on average.
constexpr std::size_t CROWDED_CELL = 8;
constexpr std::int64_t MAX_REACH = 2;

// Below this many candidates a plain sort beats marking bits over the id range.
constexpr std::size_t SORT_LIMIT = 48;

}  // namespace

void Spatial_Grid::clear() {
    h_ = 0.0;
    low_ = {0.0, 0.0, 0.0};
    high_ = {0.0, 0.0, 0.0};
    reach_ = 1;
    count_ = 0;
    max_id_ = 0;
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
        if (!all_finite(p)) continue;
        for (std::size_t a = 0; a < 3; ++a) {
            if (!any || p[a] < low_[a]) low_[a] = p[a];
            if (!any || p[a] > high[a]) high[a] = p[a];
        }
        any = true;
        ++count_;
        max_id_ = std::max(max_id_, ids[k]);
    }
    if (!any) return true;
    high_ = high;
    // Cells of side h first; when the items crowd few cells, cells of side h / 2 cut the
    // candidates of a query to 5 x 5 x 5 half cells (2.5 h per axis instead of 3 h).
    reach_ = 1;
    std::size_t distinct = fill(positions, ids, n);
    while (reach_ < MAX_REACH && count_ >= 64 && distinct * CROWDED_CELL <= count_) {
        reach_ *= 2;
        distinct = fill(positions, ids, n);
    }
    return true;
}

std::size_t Spatial_Grid::fill(const std::vector<Position>& positions, const std::vector<std::int32_t>& ids,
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
        cell_size_[a] = std::max(h_ / static_cast<double>(reach_), extent / MAX_CELLS_PER_AXIS) * (1.0 + 1e-9) +
                        extent * 1e-12;
        const double cells = std::floor(extent / cell_size_[a]) + 1.0;
        dims_[a] = static_cast<std::int64_t>(std::min(cells, MAX_CELLS_PER_AXIS));
    }
    entries_.clear();
    entries_.reserve(count_);
    for (std::size_t k = 0; k < n; ++k) {
        Cell cell;
        if (!cell_of(positions[k], cell)) continue;
        entries_.push_back({key_of(cell.c[0], cell.c[1], cell.c[2]), ids[k]});
    }
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.key != b.key ? a.key < b.key : a.id < b.id; });
    sorted_keys_.resize(entries_.size());
    sorted_ids_.resize(entries_.size());
    std::size_t distinct = 0;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        sorted_keys_[k] = entries_[k].key;
        sorted_ids_[k] = entries_[k].id;
        if (k == 0 || entries_[k].key != entries_[k - 1].key) ++distinct;
    }
    return distinct;
}

bool Spatial_Grid::cell_of(const Position& p, Cell& cell) const {
    if (sorted_keys_.empty() && h_ == 0.0) return false;
    if (!all_finite(p)) return false;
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
    auto from = sorted_keys_.begin();
    for (std::int64_t x = x0; x <= x1; ++x) {
        for (std::int64_t y = y0; y <= y1; ++y) {
            // The z cells of one (x, y) column have consecutive keys, and the columns
            // come in ascending key order.
            const auto first = std::lower_bound(from, sorted_keys_.end(), key_of(x, y, z0));
            const auto last = std::upper_bound(first, sorted_keys_.end(), key_of(x, y, z1));
            out.insert(out.end(), sorted_ids_.begin() + (first - sorted_keys_.begin()),
                       sorted_ids_.begin() + (last - sorted_keys_.begin()));
            from = last;
        }
    }
}

void Spatial_Grid::gather_sorted(const Cell& cell, std::vector<std::int32_t>& out, Gather_Scratch& scratch) const {
    out.clear();
    gather(cell, out);
    if (out.size() < SORT_LIMIT) {
        std::sort(out.begin(), out.end());
        return;
    }
    // Many candidates: mark them in a bit set over the ids and read the bits back in
    // order, clearing them on the way.
    const std::size_t words = static_cast<std::size_t>(max_id_) / 64 + 1;
    if (scratch.marks.size() < words) scratch.marks.assign(words, 0);
    std::uint64_t* marks = scratch.marks.data();
    std::size_t low = words, high = 0;
    for (std::int32_t id : out) {
        const auto u = static_cast<std::size_t>(id);
        marks[u / 64] |= std::uint64_t{1} << (u % 64);
        low = std::min(low, u / 64);
        high = std::max(high, u / 64);
    }
    out.clear();
    for (std::size_t w = low; w <= high; ++w) {
        std::uint64_t bits = marks[w];
        marks[w] = 0;
        while (bits != 0) {
            out.push_back(static_cast<std::int32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
            bits &= bits - 1;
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

void Spatial_Grid::group_queries(const std::vector<Position>& query_positions,
                                 const std::vector<std::int32_t>& query_ids, Query_Groups& groups) const {
    groups.clear();
    if (sorted_keys_.empty()) return;
    const std::size_t n = std::min(query_positions.size(), query_ids.size());
    // Query cells range over -1 .. dims on each axis.
    const std::int64_t qy = dims_[1] + 2, qz = dims_[2] + 2;
    struct Query {
        std::int64_t key;
        std::int32_t id;
        std::uint32_t k;  // index into the query arrays
    };
    std::vector<Query> queries;
    queries.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        Cell cell;
        if (!cell_of(query_positions[k], cell)) continue;
        const std::int64_t key = ((cell.c[0] + 1) * qy + (cell.c[1] + 1)) * qz + (cell.c[2] + 1);
        queries.push_back({key, query_ids[k], static_cast<std::uint32_t>(k)});
    }
    std::sort(queries.begin(), queries.end(),
              [](const Query& a, const Query& b) { return a.key != b.key ? a.key < b.key : a.id < b.id; });
    groups.ids.reserve(queries.size());
    groups.positions.reserve(queries.size());
    for (std::size_t k = 0; k < queries.size(); ++k) {
        const Position& p = query_positions[queries[k].k];
        if (k == 0 || queries[k].key != queries[k - 1].key) {
            Cell cell;
            cell_of(p, cell);
            groups.starts.push_back(k);
            groups.cells.push_back(cell);
        }
        groups.ids.push_back(queries[k].id);
        groups.positions.push_back(p);
    }
    groups.starts.push_back(queries.size());
}

void Spatial_Grid::for_each_query_cell(const std::vector<Position>& query_positions,
                                       const std::vector<std::int32_t>& query_ids,
                                       const Group_Visitor& visit) const {
    Query_Groups groups;
    group_queries(query_positions, query_ids, groups);
    Gather_Scratch scratch;
    std::vector<std::int32_t> group;
    std::vector<std::int32_t> found;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        gather_sorted(groups.cells[g], found, scratch);
        if (found.empty()) continue;
        group.assign(groups.ids.begin() + static_cast<std::ptrdiff_t>(groups.starts[g]),
                     groups.ids.begin() + static_cast<std::ptrdiff_t>(groups.starts[g + 1]));
        visit(group, found);
    }
}

