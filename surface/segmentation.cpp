// Anatomical segments of the triangles: centres, growing and shrinking, the undo
// history, presence queries, connected parts, keeping one segment and the growth of
// non-zero regions of a value.

#include "numerics/geometry_types.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/surface.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Number of saved states a triangle keeps; save_segmentation_state drops the oldest beyond it.
constexpr std::size_t SEGMENT_HISTORY_LEVELS = 50;

// An exact position as a hash key: -0.0 is stored as 0.0, so keys equal exactly when
// the positions compare equal with ==. Positions holding NaN never become keys.
struct Position_Key {
    double x, y, z;
    bool operator==(const Position_Key& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Hashes the bit patterns of the coordinates. This agrees with operator== only because
// position_key has already merged the two zeros, whose bits differ.
struct Position_Key_Hash {
    std::size_t operator()(const Position_Key& k) const {
        std::uint64_t h = 0x9e3779b97f4a7c15ull;
        for (double d : {k.x, k.y, k.z}) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            h ^= bits + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        }
        return static_cast<std::size_t>(h);
    }
};

Position_Key position_key(const std::array<double, 3>& p) {
    // Adding 0.0 turns -0.0 into 0.0 and leaves every other value as it is.
    return {p[0] + 0.0, p[1] + 0.0, p[2] + 0.0};
}

// Integer cell of a coordinate on a grid of side `cell`.
struct Cell_Key {
    std::int64_t x, y, z;
    bool operator==(const Cell_Key& o) const { return x == o.x && y == o.y && z == o.z; }
};

// The coordinates are cast to unsigned first, so negative cells multiply with well-defined
// wraparound.
struct Cell_Key_Hash {
    std::size_t operator()(const Cell_Key& k) const {
        std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9e3779b97f4a7c15ull;
        h ^= static_cast<std::uint64_t>(k.y) * 0xc2b2ae3d27d4eb4full + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(k.z) * 0x165667b19e3779f9ull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

// Left squared so that callers can compare it with a squared radius and need no root.
double squared_distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// The result -1 covers a bad node index, a node without triangles and a bad triangle index, and is
// also what a triangle with Segment_Id -1 gives, so callers cannot tell these apart.
int Surface_Class::first_triangle_segment(std::int32_t node) const {
    if (!valid_index(node, Surface_Node_Set.size())) return -1;
    const std::vector<std::int32_t>& around = Surface_Node_Set[static_cast<std::size_t>(node)].Neighbour_Triangles;
    if (around.empty() || !valid_index(around[0], Triangles_Set.size())) return -1;
    return Triangles_Set[static_cast<std::size_t>(around[0])].Segment_Id;
}

// Handles ids 0 to count - 1; triangles with other ids are ignored, and a negative count acts as
// 0. Segment_Centers holds the position in its first three tables and the normal of the same node
// in the tables three places further on.
void Surface_Class::compute_segments_centers(int count) {
    if (count < 0) count = 0;
    const std::size_t n = static_cast<std::size_t>(count);
    // The tables are reallocated only if one of them has the wrong length; otherwise the loop
    // below clears them in place.
    bool sized = Segment_Present.size() == n;
    for (const std::vector<double>& table : Segment_Centers) sized = sized && table.size() == n;
    if (!sized) {
        for (std::vector<double>& table : Segment_Centers) table.assign(n, 0.0);
        Segment_Present.assign(n, false);
    }
    for (std::size_t id = 0; id < n; ++id) {
        Segment_Present[id] = false;
        for (int axis = 0; axis < 3; ++axis) Segment_Centers[static_cast<std::size_t>(axis)][id] = 0.0;
    }
    // Presence, and the sum of the first node positions of each segment's triangles.
    const std::size_t node_count = Surface_Node_Set.size();
    std::vector<std::array<double, 3>> sums(n, {0.0, 0.0, 0.0});
    std::vector<std::size_t> counts(n, 0);
    for (const Geometry_Triangle& t : Triangles_Set) {
        if (t.Removed != 0 || !valid_index(t.Segment_Id, n)) continue;
        const std::size_t id = static_cast<std::size_t>(t.Segment_Id);
        // Presence is set before the node is checked, so a segment whose triangles all have a bad
        // first node is present but keeps a zero centre.
        Segment_Present[id] = true;
        if (!valid_index(t.Nodes[0], node_count)) continue;
        // Only the first corner of a triangle is summed, and a node that is first in several
        // triangles weighs several times: first corners at x = 0, 0 and 3 give a mean of 1.
        const auto& p = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[0])].Position;
        for (int axis = 0; axis < 3; ++axis) sums[id][static_cast<std::size_t>(axis)] += p[static_cast<std::size_t>(axis)];
        ++counts[id];
    }
    // Each present segment's centre is the non-removed node nearest to that mean.
    for (std::size_t id = 0; id < n; ++id) {
        if (!Segment_Present[id] || counts[id] == 0) continue;
        const double c = static_cast<double>(counts[id]);
        const std::array<double, 3> mean{sums[id][0] / c, sums[id][1] / c, sums[id][2] / c};
        // This is 10000 squared, so a node at that distance or beyond is never chosen.
        double best = 1e8;
        std::int32_t best_node = -1;
        // The search covers the whole surface and not just the segment, so the centre of a curved
        // or ring-shaped segment may be a node outside it.
        for (std::size_t k = 0; k < node_count; ++k) {
            const Geometry_Vertex& v = Surface_Node_Set[k];
            if (v.Removed) continue;
            const double dx = v.Position[0] - mean[0], dy = v.Position[1] - mean[1], dz = v.Position[2] - mean[2];
            // Written as a negated test so that a NaN difference is rejected as well.
            if (!(std::fabs(dx) < 10000.0 && std::fabs(dy) < 10000.0 && std::fabs(dz) < 10000.0)) continue;
            const double d2 = dx * dx + dy * dy + dz * dz;
            // The strict comparison keeps the lowest node index when distances tie.
            if (d2 < best) {
                best = d2;
                best_node = static_cast<std::int32_t>(k);
            }
        }
        if (best_node < 0 || !(std::sqrt(best) < 10000.0)) continue;
        const Geometry_Vertex& v = Surface_Node_Set[static_cast<std::size_t>(best_node)];
        for (std::size_t axis = 0; axis < 3; ++axis) {
            Segment_Centers[axis][id] = v.Position[axis];
            Segment_Centers[axis + 3][id] = static_cast<double>(v.Normal[axis]);
        }
    }
}

// Gives the id to every triangle that shares at least one node with a triangle already carrying
// it; a common edge is not needed. The result tells whether any triangle was recorded, and without
// only_unassigned that includes triangles that had the id before, so true does not prove growth in
// that case.
bool Surface_Class::segmentation_expand_segment_one_step(int id, bool only_unassigned) {
    if (id < 0) return false;
    const std::size_t node_count = Surface_Node_Set.size();
    const std::size_t triangle_count = Triangles_Set.size();
    // Triangles are recorded first and changed afterwards, which limits growth to one ring. In a
    // strip where 0 touches 1 and 1 touches 2, but 0 does not touch 2, an id on 0 reaches only 1;
    // writing at once would carry it on to 2 in the same pass.
    std::vector<char> recorded(triangle_count, 0);
    bool found = false;
    for (std::size_t t = 0; t < triangle_count; ++t) {
        // Id 0 counts as unassigned here, just like the negative ids.
        if (only_unassigned && Triangles_Set[t].Segment_Id > 0) continue;
        for (std::int32_t node : Triangles_Set[t].Nodes) {
            if (!valid_index(node, node_count)) continue;
            for (std::int32_t other : Surface_Node_Set[static_cast<std::size_t>(node)].Neighbour_Triangles) {
                if (valid_index(other, triangle_count) && Triangles_Set[static_cast<std::size_t>(other)].Segment_Id == id) {
                    recorded[t] = 1;
                    found = true;
                    break;
                }
            }
            if (recorded[t]) break;
        }
    }
    for (std::size_t t = 0; t < triangle_count; ++t)
        if (recorded[t]) Triangles_Set[t].Segment_Id = id;
    return found;
}

// Sets to -1 each triangle of the segment that shares a node with a triangle of another id. An
// open edge of the surface, with no foreign triangle around it, is not worn away.
void Surface_Class::segmentation_shrink_segment_one_step(int id, bool /*unused*/) {
    if (id < 0) return;
    const std::size_t node_count = Surface_Node_Set.size();
    const std::size_t triangle_count = Triangles_Set.size();
    // Recording before changing matters here too: a triangle set to -1 during the scan would look
    // foreign to its neighbours, and the erosion would run on through the segment.
    std::vector<char> recorded(triangle_count, 0);
    for (std::size_t t = 0; t < triangle_count; ++t) {
        if (Triangles_Set[t].Segment_Id != id) continue;
        for (std::int32_t node : Triangles_Set[t].Nodes) {
            if (!valid_index(node, node_count)) continue;
            for (std::int32_t other : Surface_Node_Set[static_cast<std::size_t>(node)].Neighbour_Triangles) {
                if (valid_index(other, triangle_count) && Triangles_Set[static_cast<std::size_t>(other)].Segment_Id != id) {
                    recorded[t] = 1;
                    break;
                }
            }
            if (recorded[t]) break;
        }
    }
    for (std::size_t t = 0; t < triangle_count; ++t)
        if (recorded[t]) Triangles_Set[t].Segment_Id = -1;
}

// Pushes the current id of every triangle, removed ones included, so that one history entry means
// the same moment on all of them.
void Surface_Class::save_segmentation_state() {
    for (Geometry_Triangle& t : Triangles_Set) t.Segment_History.push_back(t.Segment_Id);
    // Triangle 0 stands for the depth of all histories. The 51st save makes its size 51, and the
    // oldest entry then leaves every triangle, bringing it back to 50.
    if (Triangles_Set.empty() || Triangles_Set[0].Segment_History.size() <= SEGMENT_HISTORY_LEVELS) return;
    for (Geometry_Triangle& t : Triangles_Set)
        if (!t.Segment_History.empty()) t.Segment_History.erase(t.Segment_History.begin());
}

// Steps back by one save and consumes that entry; with no history on triangle 0 nothing happens.
// The state being replaced is not stored, so there is no redo.
void Surface_Class::restore_previous_segmentation_state() {
    if (Triangles_Set.empty() || Triangles_Set[0].Segment_History.empty()) return;
    for (Geometry_Triangle& t : Triangles_Set) {
        if (t.Segment_History.empty()) continue;
        // A removed triangle keeps its present id, yet its entry is still popped below so that its
        // history stays level with the others.
        if (t.Removed == 0) t.Segment_Id = t.Segment_History.back();
        t.Segment_History.pop_back();
    }
}

// Removed triangles count here, unlike in compute_segments_centers.
bool Surface_Class::is_segment_present(int id) const {
    for (const Geometry_Triangle& t : Triangles_Set)
        if (t.Segment_Id == id) return true;
    return false;
}

// Looks at all triangles around the node, so a node on a border belongs to several segments,
// whereas first_triangle_segment reports just one.
bool Surface_Class::is_node_part_of_segment(int node, int id) const {
    if (!valid_index(node, Surface_Node_Set.size())) return false;
    for (std::int32_t t : Surface_Node_Set[static_cast<std::size_t>(node)].Neighbour_Triangles)
        if (valid_index(t, Triangles_Set.size()) && Triangles_Set[static_cast<std::size_t>(t)].Segment_Id == id)
            return true;
    return false;
}

// Discards the existing segment ids and numbers the connected parts from 1, in the order of their
// lowest triangle index. Triangles joined by a single node are one part: if 0 and 1 touch and 2
// stands alone, the ids become 1, 1, 2.
void Surface_Class::segment_disjonted_elements(User_Interaction* ui) {
    for (Geometry_Triangle& t : Triangles_Set) t.Segment_Id = -1;
    std::size_t first_free = 0;
    for (int k = 1;; ++k) {
        // Once numbered a triangle keeps its part, so the search may go on from the last seed.
        while (first_free < Triangles_Set.size() && Triangles_Set[first_free].Segment_Id >= 0) ++first_free;
        if (first_free >= Triangles_Set.size()) break;
        Triangles_Set[first_free].Segment_Id = k;
        // Each call adds one ring and skips triangles with a positive id, so the loop ends once no
        // unassigned triangle touches the part. This relies on k starting at 1, since id 0 would
        // still count as unassigned.
        while (segmentation_expand_segment_one_step(k, true)) {
            progress_add(ui, "Expanding triangle: " + std::to_string(first_free));
        }
        if (ui) ui->progress_hide();
    }
}

// Keeps the triangles of this id and drops all others, then rebuilds the node list from the
// corners still in use. Nodes at exactly equal positions merge into the first one met, whose other
// data is kept. If no triangle has the id, both sets end up empty.
void Surface_Class::remove_surface_related_with_specific_segment(int id) {
    const std::size_t node_count = Surface_Node_Set.size();
    std::vector<Geometry_Triangle> kept_triangles;
    std::vector<Geometry_Vertex> kept_nodes;
    std::unordered_map<Position_Key, std::int32_t, Position_Key_Hash> kept_at;
    for (const Geometry_Triangle& source : Triangles_Set) {
        if (source.Segment_Id != id) continue;
        // All corners are checked before any node is copied, so a rejected triangle leaves no
        // unused nodes behind.
        bool valid = true;
        for (std::int32_t n : source.Nodes) valid = valid && valid_index(n, node_count);
        if (!valid) continue;
        Geometry_Triangle t = source;
        for (std::int32_t& n : t.Nodes) {
            const Geometry_Vertex& node = Surface_Node_Set[static_cast<std::size_t>(n)];
            const auto& p = node.Position;
            // NaN never equals itself, so such a position could not be found again; each corner
            // using it gets its own copy of the node.
            const bool hashable = !std::isnan(p[0]) && !std::isnan(p[1]) && !std::isnan(p[2]);
            if (hashable) {
                const auto found = kept_at.find(position_key(p));
                if (found != kept_at.end()) {
                    // If old nodes 7 and 12 coincide and 7 was copied to new index 0, a corner
                    // naming 12 becomes 0 as well.
                    n = found->second;
                    continue;
                }
            }
            kept_nodes.push_back(node);
            n = static_cast<std::int32_t>(kept_nodes.size() - 1);
            if (hashable) kept_at[position_key(p)] = n;
        }
        kept_triangles.push_back(std::move(t));
    }
    // The old sets are replaced only now because the loop still reads nodes by their old indices.
    Surface_Node_Set = std::move(kept_nodes);
    Triangles_Set = std::move(kept_triangles);
}

// Writes new_value to each node whose value is exactly 0 and that lies closer than radius to a
// node with a positive value. Negative and NaN values neither spread nor change. Afterwards
// Visit_Mark is 1 on the changed nodes and 0 on the others; a bad set or value index returns
// before the marks are touched.
void Surface_Class::expand_non_zero_regions(int value, int set, double radius, double new_value) {
    if (!valid_index(set, Data_Point_Set.size())) return;
    if (value < 0 || value >= Values_List.get_values_number()) return;
    const std::size_t node_count = Surface_Node_Set.size();
    for (Geometry_Vertex& v : Surface_Node_Set) v.Visit_Mark = 0;

    std::vector<std::int32_t> zeros, positives;
    for (std::size_t k = 0; k < node_count; ++k) {
        const double x = Surface_Node_Set[k].get_value(set, value);
        if (x == 0.0) zeros.push_back(static_cast<std::int32_t>(k));
        else if (x > 0.0) positives.push_back(static_cast<std::int32_t>(k));
    }
    const double r2 = radius * radius;
    auto position = [&](std::int32_t k) -> const std::array<double, 3>& {
        return Surface_Node_Set[static_cast<std::size_t>(k)].Position;
    };

    // Every mark is decided on the values before any change. Candidates come from a grid
    // of cells slightly larger than the radius (a node closer than the radius lies in one
    // of the 27 cells around); radii or positions too large for the grid compare every pair.
    const double cell = radius * (1.0 + 1e-6);
    bool use_grid = std::isfinite(r2) && r2 > 0.0 && std::isfinite(cell);
    auto cell_of = [&](const std::array<double, 3>& p, Cell_Key& key) {
        double q[3];
        for (int axis = 0; axis < 3; ++axis) {
            // With a cell side of about 2, coordinates 3.9, 4.1 and -0.5 fall in cells 1, 2 and
            // -1.
            q[axis] = std::floor(p[static_cast<std::size_t>(axis)] / cell);
            // The bound keeps the casts to integer and the steps to neighbouring cells within
            // range.
            if (!(std::fabs(q[axis]) < 1e9)) return false;
        }
        key = {static_cast<std::int64_t>(q[0]), static_cast<std::int64_t>(q[1]), static_cast<std::int64_t>(q[2])};
        return true;
    };
    // A node at a non-finite position is never closer than a finite radius to another.
    Cell_Key key{};
    // One finite position beyond the grid's range turns the grid off for all nodes, so no
    // candidate pair can be missed.
    for (const std::vector<std::int32_t>* list : {&zeros, &positives})
        for (std::int32_t k : *list)
            if (use_grid && all_finite(position(k)) && !cell_of(position(k), key)) use_grid = false;
    std::unordered_map<Cell_Key, std::vector<std::int32_t>, Cell_Key_Hash> grid;
    if (use_grid)
        for (std::int32_t k : positives)
            if (all_finite(position(k)) && cell_of(position(k), key)) grid[key].push_back(k);

    std::vector<std::int32_t> marked;
    // With a radius of 0 no distance can be strictly smaller, so nothing is marked.
    if (r2 > 0.0) {
        for (std::int32_t z : zeros) {
            const auto& p = position(z);
            bool near = false;
            if (use_grid) {
                if (!all_finite(p) || !cell_of(p, key)) continue;
                // The flag stands in all three loop conditions because the break below leaves only
                // the innermost list.
                for (std::int64_t dx = -1; dx <= 1 && !near; ++dx)
                    for (std::int64_t dy = -1; dy <= 1 && !near; ++dy)
                        for (std::int64_t dz = -1; dz <= 1 && !near; ++dz) {
                            const auto found = grid.find({key.x + dx, key.y + dy, key.z + dz});
                            if (found == grid.end()) continue;
                            for (std::int32_t k : found->second)
                                if (squared_distance(p, position(k)) < r2) {
                                    near = true;
                                    break;
                                }
                        }
            } else {
                // Non-finite positions need no test here: their squared distances are infinite or
                // NaN and fail the strict comparison. A node exactly at the radius fails too, as 4
                // < 4 does for radius 2.
                for (std::int32_t k : positives)
                    if (squared_distance(p, position(k)) < r2) {
                        near = true;
                        break;
                    }
            }
            if (near) marked.push_back(z);
        }
    }

    const std::string name = Values_List.get_value_name_according_to_ptr(value);
    std::vector<Data_Point>& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    for (std::int32_t k : marked) {
        Geometry_Vertex& v = Surface_Node_Set[static_cast<std::size_t>(k)];
        v.Visit_Mark = 1;
        v.set_value(set, value, new_value);
        // The nearest data point takes the new value whatever it held before. Several marked nodes
        // may share one point, but they all write the same number, so their order does not matter.
        if (valid_index(v.Closest_Data_Point, points.size()))
            points[static_cast<std::size_t>(v.Closest_Data_Point)].set_value(name, new_value, Values_List.Values_Table);
    }
}
