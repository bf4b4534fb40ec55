#pragma once
// A uniform grid of cells over items placed in 3D, for the question "which items may
// lie inside the box of half-size h around this position?" asked for many positions.
//
// Cells are at least h / reach wide on every axis (reach 1, or more when items crowd
// few cells), a little wider, so that rounding in the cell arithmetic never moves an
// item that passes a strict box test |a - b| < h further than reach cells. The
// candidates of a position are the items of the (2 reach + 1)^3 cells around its cell:
// a superset of the items in its box, which the caller then tests exactly.
// Memory is linear in the number of items whatever the extent: only occupied cells are
// held (sorted keys), and an axis holds at most 2^20 cells (cells widen beyond that, so
// a tiny h against a huge extent gives more candidates, never fewer). Items or positions
// with a coordinate that is not finite take no part: they fail every strict box test.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class Spatial_Grid {
public:
    using Position = std::array<double, 3>;

    // Cell coordinates of a position; a position outside the occupied range is clamped
    // to one cell beyond it (it can only meet items of the border cells).
    struct Cell {
        std::array<std::int64_t, 3> c{0, 0, 0};
    };

    // Queries sorted into the cells they fall in: group g holds the query ids
    // ids[starts[g]] .. ids[starts[g + 1] - 1] (ascending), all in cells[g], at
    // positions[starts[g]] ...
    struct Query_Groups {
        std::vector<std::int32_t> ids;
        std::vector<Position> positions;
        std::vector<std::size_t> starts;
        std::vector<Cell> cells;
        std::size_t size() const { return cells.size(); }
        void clear() {
            ids.clear();
            positions.clear();
            starts.clear();
            cells.clear();
        }
    };

    // Working memory of gather_sorted, one per thread.
    struct Gather_Scratch {
        std::vector<std::uint64_t> marks;  // one bit per item id, all clear between calls
    };

    // Builds the grid over the items ids[k] at positions[k] (ids need not be sorted, are
    // expected distinct and not negative). Returns false, with an empty grid, when h is
    // not a positive finite number.
    bool build(const std::vector<Position>& positions, const std::vector<std::int32_t>& ids, double h);
    // Empties the grid, keeping its memory.
    void clear();

    bool empty() const { return sorted_keys_.empty(); }
    double half_size() const { return h_; }

    // The cell of p; false when p has a coordinate that is not finite (or the grid is
    // empty).
    bool cell_of(const Position& p, Cell& cell) const;
    // Appends to out the ids of the items in the cells around cell, in no particular
    // order.
    void gather(const Cell& cell, std::vector<std::int32_t>& out) const;
    // Replaces out by the ids of the items in the cells around cell, ascending.
    void gather_sorted(const Cell& cell, std::vector<std::int32_t>& out, Gather_Scratch& scratch) const;
    // Appends the candidates of p in ascending id order; nothing when p is not finite.
    void candidates(const Position& p, std::vector<std::int32_t>& out) const;

    // Sorts the queries ids[k] at positions[k] into groups by cell (groups ordered by
    // cell). Queries with a coordinate that is not finite are left out.
    void group_queries(const std::vector<Position>& query_positions, const std::vector<std::int32_t>& query_ids,
                       Query_Groups& groups) const;

    // Visits the queries grouped by cell: visit(group, candidates) where group holds the
    // query ids of one cell (ascending) and candidates the ascending ids of the items
    // around that cell. Queries with a coordinate that is not finite, and groups without
    // any candidate, are not visited.
    using Group_Visitor =
        std::function<void(const std::vector<std::int32_t>& group, const std::vector<std::int32_t>& candidates)>;
    void for_each_query_cell(const std::vector<Position>& query_positions,
                             const std::vector<std::int32_t>& query_ids, const Group_Visitor& visit) const;

    static constexpr double MAX_CELLS_PER_AXIS = 1048576.0;  // 2^20


private:
    // Lays the cells out for reach_ and sorts the items into them; returns the number
    // of distinct occupied cells.
    std::size_t fill(const std::vector<Position>& positions, const std::vector<std::int32_t>& ids, std::size_t n);

    std::int64_t key_of(std::int64_t x, std::int64_t y, std::int64_t z) const {
        return (x * dims_[1] + y) * dims_[2] + z;
    }

    double h_ = 0.0;
    std::int64_t reach_ = 1;  // cells per h; the candidates span 2 reach + 1 cells per axis
    std::size_t count_ = 0;   // items with finite positions
    std::int32_t max_id_ = 0;
    std::array<double, 3> low_{0.0, 0.0, 0.0};
    std::array<double, 3> high_{0.0, 0.0, 0.0};
    std::array<double, 3> cell_size_{1.0, 1.0, 1.0};
    std::array<std::int64_t, 3> dims_{1, 1, 1};
    std::vector<std::int64_t> sorted_keys_;  // the occupied cells' keys, one per item, ascending
    std::vector<std::int32_t> sorted_ids_;   // the item of each entry of sorted_keys_
    // Working memory of fill.
    struct Entry {
        std::int64_t key;
        std::int32_t id;
    };
    std::vector<Entry> entries_;
};
