/*
 * Edits point lists, per-node value tables and clone names in place. Inserts put a copy directly
 * after its source and skip any table too short to hold that source, so tables of different
 * lengths can share one call. The name functions form a chain in which the free-name search feeds
 * each clone back in until the caller's predicate accepts it.
 */
#include "model/list_reshaping.h"

#include <algorithm>
#include <iterator>

#include "numerics/conversions.h"

int move_data_points_to_end(std::vector<Data_Point>& from, std::vector<Data_Point>& to, int first, int count) {
    const auto size = static_cast<long long>(from.size());
    if (first < 0 || first >= size || count <= 0) return 0;
    // Clamped to what is left, with the subtraction in 64 bits: size 5, first 3 and count 10 move
    // 2 points.
    const auto n = static_cast<int>(std::min<long long>(count, size - first));
    const auto begin = from.begin() + first;
    // The iterator into from is already taken here, so from and to must be different vectors: a
    // reallocation would invalidate it.
    to.reserve(to.size() + static_cast<std::size_t>(n));
    to.insert(to.end(), std::make_move_iterator(begin), std::make_move_iterator(begin + n));
    from.erase(begin, begin + n);
    return n;
}

void insert_copy_of_point_value(std::vector<Data_Point>& points, int kind) {
    if (kind < 0) return;
    const auto k = static_cast<std::size_t>(kind);
    for (Data_Point& p : points) {
        if (p.Values.size() <= k) continue;
        const double v = p.Values[k];
        p.Values.insert(p.Values.begin() + kind + 1, v);
    }
}

std::string clone_name(const std::string& name) {
    const std::size_t L = name.size();
    // The '.' before a tail of one or two characters; a tail that is not a whole number
    // ends the clone before anything was copied.
    for (const std::size_t tail : {std::size_t{1}, std::size_t{2}}) {
        // The length test comes first because L - tail - 1 is unsigned: for "A" and tail 1 it
        // would wrap.
        if (L < tail + 1 || name[L - tail - 1] != '.') continue;
        const int number = to_int_or_throw(std::string_view(name).substr(L - tail), "clone name");
        // Widened before the increment, so the largest int does not overflow. The digits are
        // rebuilt from the number, so "LAT.99" gives "LAT.100".
        return name.substr(0, L - tail) + std::to_string(static_cast<long long>(number) + 1);
    }
    return name + ".1";
}

std::string free_clone_name(const std::string& name, const std::function<bool(const std::string&)>& taken) {
    // Each step makes a name not made before (a higher count or a longer name), so the
    // walk ends after at most as many steps as there are names taken.
    std::string candidate = clone_name(name);
    while (taken(candidate)) candidate = clone_name(candidate);
    return candidate;
}

void insert_copy_of_node_row(std::vector<Geometry_Vertex>& nodes, int source) {
    if (source < 0) return;
    const auto s = static_cast<std::size_t>(source);
    for (Geometry_Vertex& node : nodes) {
        if (node.Values.size() <= s) continue;
        Values_Vector copy = node.Values[s];
        node.Values.insert(node.Values.begin() + source + 1, std::move(copy));
    }
}

void remove_node_row(std::vector<Geometry_Vertex>& nodes, int row, int rows_left) {
    const auto keep = static_cast<std::size_t>(std::max(rows_left, 0));
    for (Geometry_Vertex& node : nodes) {
        // Erasing must precede the cut: with 4 rows, row 1 and rows_left 2, the erase leaves 3
        // rows and the cut drops the last. Cutting first would lose a row that should stay.
        if (row >= 0 && static_cast<std::size_t>(row) < node.Values.size()) node.Values.erase(node.Values.begin() + row);
        if (node.Values.size() > keep) node.Values.resize(keep);
    }
}

void insert_copy_of_node_column(std::vector<Geometry_Vertex>& nodes, int source) {
    if (source < 0) return;
    const auto s = static_cast<std::size_t>(source);
    for (Geometry_Vertex& node : nodes)
        for (Values_Vector& row : node.Values) {
            if (row.size() <= s) continue;
            const double v = row[s];
            row.insert(row.begin() + source + 1, v);
        }
}

void clear_node_link(Geometry_Vertex& node) {
    node.Linked_Data_Points.clear();
    node.Linked_Data_Point_Distances.clear();
    node.Nearest_Data_Point = -1;
    node.Closest_Data_Point = -1;
    node.Has_Data = false;
    node.Data_Point_Type = -1;
}
