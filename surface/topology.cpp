// Mesh topology, triangle areas, normals, abnormal values and the display range of the
// current value kind.

#include "numerics/geometry_types.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "surface/nearest_node.h"
#include "surface/surface.h"
#include "surface/triangle_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

namespace {

// Largest magnitude kept as a value: 1e7 itself passes, 1.1e7 and -1.1e7 do not.
constexpr double ABNORMAL_VALUE_LIMIT = 1e7;
constexpr double EXTREMES_START = 1e208;

void append_unique(std::vector<std::int32_t>& list, std::int32_t value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// A value beyond the limit, or one that is not a number, is no value.
bool abnormal(double v) { return !(std::fabs(v) <= ABNORMAL_VALUE_LIMIT); }

// Mean of the corner centroids of the triangles naming valid nodes: a centre that moves
// with the mesh, so that the orientation below does not depend on where the mesh lies.
std::array<double, 3> corner_centre(const std::vector<Geometry_Vertex>& nodes,
                                    const std::vector<Geometry_Triangle>& triangles) {
    std::array<double, 3> sum{0.0, 0.0, 0.0};
    std::size_t count = 0;
    for (const Geometry_Triangle& t : triangles) {
        if (!t.nodes_in_range(nodes.size())) continue;
        for (std::int32_t k : t.Nodes)
            for (std::size_t a = 0; a < 3; ++a) sum[a] += nodes[static_cast<std::size_t>(k)].Position[a];
        // Corners are counted per triangle, so a node shared by six triangles weighs six times and
        // a node in no triangle not at all.
        count += 3;
    }
    if (count > 0)
        for (double& c : sum) c /= static_cast<double>(count);
    return sum;
}

}  // namespace

// Rebuilds both neighbour lists of each node from the triangles. All triangles are checked before
// anything is cleared, so on -1 the old lists stand. Triangles marked removed are included.
int Surface_Class::find_neig_nodes_and_neig_triangles(User_Interaction* ui) {
    const std::size_t node_count = Surface_Node_Set.size();
    for (const Geometry_Triangle& t : Triangles_Set) {
        if (!t.nodes_in_range(node_count)) {
            if (ui) ui->message("Critical error in parsing geometry section (find neigs)");
            return -1;
        }
    }
    for (Geometry_Vertex& node : Surface_Node_Set) {
        node.Neighbour_Nodes.clear();
        node.Neighbour_Triangles.clear();
    }
    for (const Geometry_Triangle& t : Triangles_Set) {
        // Each corner records the other two. An inner edge comes up in two triangles, hence the
        // unique append: 0, 1, 2 and 0, 2, 3 give node 0 the neighbours 1, 2, 3.
        const auto [a, b, c] = t.Nodes;
        auto& na = Surface_Node_Set[static_cast<std::size_t>(a)].Neighbour_Nodes;
        append_unique(na, b);
        append_unique(na, c);
        auto& nb = Surface_Node_Set[static_cast<std::size_t>(b)].Neighbour_Nodes;
        append_unique(nb, a);
        append_unique(nb, c);
        auto& nc = Surface_Node_Set[static_cast<std::size_t>(c)].Neighbour_Nodes;
        append_unique(nc, a);
        append_unique(nc, b);
    }
    for (std::size_t t = 0; t < Triangles_Set.size(); ++t) {
        for (std::int32_t n : Triangles_Set[t].Nodes)
            Surface_Node_Set[static_cast<std::size_t>(n)].Neighbour_Triangles.push_back(static_cast<std::int32_t>(t));
    }
    return 1;
}

// Half the length of the corner cross product, divided by 100: perpendicular legs of 10 and 20
// give 200, then 100, stored as 1. A triangle naming an invalid node keeps its old area.
void Surface_Class::calculate_areas_of_triangles() {
    const std::size_t node_count = Surface_Node_Set.size();
    for (Geometry_Triangle& t : Triangles_Set) {
        if (!t.nodes_in_range(node_count)) continue;
        const auto [cx, cy, cz] = corner_cross_product(Surface_Node_Set, t);
        t.Area = std::sqrt(cx * cx + cy * cy + cz * cz) * 0.5 / 100.0;
    }
}

// Computes unit triangle normals, turns them all if the mesh as a whole faces inward, then
// averages them at the nodes. The averaging reads Neighbour_Triangles, so
// find_neig_nodes_and_neig_triangles must have run since the triangles last changed.
int Surface_Class::calculate_normals() {
    const std::size_t node_count = Surface_Node_Set.size();
    // The orientation sums the corners' positions relative to the mesh's own centre
    // against the unit normals: measured from the origin instead, a closed mesh far from
    // it could sum negative while facing outward, and every normal would turn inward.
    const std::array<double, 3> centre = corner_centre(Surface_Node_Set, Triangles_Set);
    double orientation = 0.0;
    for (Geometry_Triangle& t : Triangles_Set) {
        if (!t.nodes_in_range(node_count)) continue;
        const auto& A = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[0])].Position;
        const auto& B = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[1])].Position;
        const auto& C = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[2])].Position;
        // The difference is taken in double and only then narrowed, so a mesh far from the origin
        // does not lose its small edges to rounding.
        const float ux = static_cast<float>(B[0] - A[0]);
        const float uy = static_cast<float>(B[1] - A[1]);
        const float uz = static_cast<float>(B[2] - A[2]);
        const float vx = static_cast<float>(C[0] - A[0]);
        const float vy = static_cast<float>(C[1] - A[1]);
        const float vz = static_cast<float>(C[2] - A[2]);
        const float nx = uy * vz - uz * vy;
        const float ny = uz * vx - ux * vz;
        const float nz = ux * vy - uy * vx;
        double length = std::sqrt(static_cast<double>(nx) * nx + static_cast<double>(ny) * ny +
                                  static_cast<double>(nz) * nz);
        // A triangle without area gets a zero normal instead of a division by zero, and adds
        // nothing to the orientation.
        if (length == 0.0) length = 1.0;
        t.Normal = {static_cast<float>(nx / length), static_cast<float>(ny / length),
                    static_cast<float>(nz / length)};
        orientation += (A[0] - centre[0]) * t.Normal[0] + (A[1] - centre[1]) * t.Normal[1] +
                       (A[2] - centre[2]) * t.Normal[2];
    }
    // The sum decides once for the whole mesh. Turning all normals keeps neighbours consistent,
    // but a single triangle wound against its neighbours stays against them.
    if (orientation < 0.0) {
        for (Geometry_Triangle& t : Triangles_Set)
            if (t.nodes_in_range(node_count))
                for (float& c : t.Normal) c = -c;
    }
    for (Geometry_Vertex& node : Surface_Node_Set) {
        // A node in no triangle keeps the normal it had.
        if (node.Neighbour_Triangles.empty()) continue;
        double sx = 0.0, sy = 0.0, sz = 0.0;
        for (std::int32_t k : node.Neighbour_Triangles) {
            if (!valid_index(k, Triangles_Set.size())) continue;
            const auto& n = Triangles_Set[static_cast<std::size_t>(k)].Normal;
            sx += n[0];
            sy += n[1];
            sz += n[2];
        }
        const double count = static_cast<double>(node.Neighbour_Triangles.size());
        // The mean is not rescaled: (0, 0, 1) and (0, 1, 0) give (0, 0.5, 0.5), of length about
        // 0.71, so normals shorten where the surface bends.
        node.Normal = {static_cast<float>(sx / count), static_cast<float>(sy / count),
                       static_cast<float>(sz / count)};
    }
    return 1;
}

namespace {

// Mean normal of the nodes listed in `members` (ascending), or nothing when empty.
struct Normal_Sum {
    double x = 0.0, y = 0.0, z = 0.0;
    std::size_t count = 0;
};

// Stores the new node normals and the triangle means that follow from them.
void store_smoothed_normals(std::vector<Geometry_Vertex>& nodes, std::vector<Geometry_Triangle>& triangles,
                            const std::vector<Normal_Sum>& sums) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Normal_Sum& s = sums[i];
        // Such a node keeps its normal; this covers non-finite positions and a smoothing distance
        // that switched the search off.
        if (s.count == 0) continue;
        const double n = static_cast<double>(s.count);
        nodes[i].Normal = {static_cast<float>(s.x / n), static_cast<float>(s.y / n), static_cast<float>(s.z / n)};
    }
    // Triangle normals follow the nodes as the plain mean of three corners, replacing the
    // cross-product normal and not rescaled to length 1.
    for (Geometry_Triangle& t : triangles) {
        if (!t.nodes_in_range(nodes.size())) continue;
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (std::int32_t k : t.Nodes) sum += nodes[static_cast<std::size_t>(k)].Normal[static_cast<std::size_t>(c)];
            t.Normal[static_cast<std::size_t>(c)] = static_cast<float>(sum / 3.0);
        }
    }
}

void add_normal(Normal_Sum& s, const std::array<float, 3>& n) {
    s.x += n[0];
    s.y += n[1];
    s.z += n[2];
    ++s.count;
}

}  // namespace

// Replaces each node normal by the mean over the nodes in_box accepts for h. A cell grid limits
// the pairs tested, and sums are gathered apart from the nodes, so each mean uses only unsmoothed
// normals.
void Surface_Class::smooth_normals(double h) {
    const std::size_t n = Surface_Node_Set.size();
    std::vector<Normal_Sum> sums(n);
    // Nodes with a coordinate that is not finite match no box, not even their own.
    std::array<double, 3> low{0.0, 0.0, 0.0}, high{0.0, 0.0, 0.0};
    bool any = false;
    for (const Geometry_Vertex& v : Surface_Node_Set) {
        if (!all_finite(v.Position)) continue;
        for (int a = 0; a < 3; ++a) {
            const double x = v.Position[static_cast<std::size_t>(a)];
            if (!any || x < low[static_cast<std::size_t>(a)]) low[static_cast<std::size_t>(a)] = x;
            if (!any || x > high[static_cast<std::size_t>(a)]) high[static_cast<std::size_t>(a)] = x;
        }
        any = true;
    }
    if (any && h > 0.0) {
        // Cells at least h wide (a little more, so rounding never hides a neighbour two
        // cells away) and at most 2^20 per axis.
        constexpr double MAX_CELLS = 1048576.0;
        double extent = 0.0;
        for (int a = 0; a < 3; ++a) extent = std::max(extent, high[static_cast<std::size_t>(a)] - low[static_cast<std::size_t>(a)]);
        // With h = 2 and extent 100 a cell is just over 2 wide; with h = 0.00001 the second term,
        // about 0.000095, wins and bounds the number of cells.
        const double cell = std::max(h, extent / MAX_CELLS) * (1.0 + 1e-6);
        std::array<std::int64_t, 3> dims{};
        for (int a = 0; a < 3; ++a) {
            const double span = (high[static_cast<std::size_t>(a)] - low[static_cast<std::size_t>(a)]) / cell;
            // One more than the whole cells in the span, so the highest coordinate still falls in
            // a cell: extent 100 with h = 2 gives 49 + 1 = 50.
            dims[static_cast<std::size_t>(a)] = static_cast<std::int64_t>(std::min(span, MAX_CELLS)) + 1;
        }
        auto cell_of = [&](const std::array<double, 3>& p, int a) {
            const double c = std::floor((p[static_cast<std::size_t>(a)] - low[static_cast<std::size_t>(a)]) / cell);
            // Limited before the cast, which a huge quotient would overflow, then clamped so
            // rounding cannot leave the grid.
            return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::min(c, MAX_CELLS)), 0,
                                            dims[static_cast<std::size_t>(a)] - 1);
        };
        auto key_of = [&](std::int64_t cx, std::int64_t cy, std::int64_t cz) {
            // Distinct cells get distinct keys: with 4 by 5 by 6 cells, cell (1, 2, 3) has (1 * 5
            // + 2) * 6 + 3 = 45. At about 2^20 cells per axis a key reaches about 2^60 at most,
            // inside 64 bits.
            return (cx * dims[1] + cy) * dims[2] + cz;
        };
        // Finite nodes ordered by cell, ascending index inside a cell.
        std::vector<std::int64_t> node_key(n, -1);
        std::vector<std::int32_t> order;
        order.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto& p = Surface_Node_Set[i].Position;
            if (!all_finite(p)) continue;
            node_key[i] = key_of(cell_of(p, 0), cell_of(p, 1), cell_of(p, 2));
            order.push_back(static_cast<std::int32_t>(i));
        }
        std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
            return node_key[static_cast<std::size_t>(a)] < node_key[static_cast<std::size_t>(b)];
        });
        std::vector<std::int64_t> sorted_keys(order.size());
        for (std::size_t k = 0; k < order.size(); ++k) sorted_keys[k] = node_key[static_cast<std::size_t>(order[k])];

        // Cell by cell: the nodes of the 27 cells around it are the candidates of every
        // node of the cell; kept in ascending node index, so each node's mean sums its
        // box in the order of the pairwise form.
        std::vector<std::int32_t> candidates;
        std::vector<std::array<double, 3>> candidate_positions;
        std::vector<std::array<float, 3>> candidate_normals;
        // Each pass takes one run of equal keys; first jumps to last, which has moved at least one
        // place, so the loop ends.
        for (std::size_t first = 0; first < order.size();) {
            std::size_t last = first;
            while (last < order.size() && sorted_keys[last] == sorted_keys[first]) ++last;
            const auto& p0 = Surface_Node_Set[static_cast<std::size_t>(order[first])].Position;
            const std::int64_t cx = cell_of(p0, 0), cy = cell_of(p0, 1), cz = cell_of(p0, 2);
            candidates.clear();
            // Clamped to the grid because a cell outside it would share a key with a real one:
            // with 4 by 5 by 6 cells, (0, 5, 0) and (1, 0, 0) both give 30.
            for (std::int64_t x = std::max<std::int64_t>(0, cx - 1); x <= std::min(dims[0] - 1, cx + 1); ++x)
                for (std::int64_t y = std::max<std::int64_t>(0, cy - 1); y <= std::min(dims[1] - 1, cy + 1); ++y)
                    for (std::int64_t z = std::max<std::int64_t>(0, cz - 1); z <= std::min(dims[2] - 1, cz + 1); ++z) {
                        const std::int64_t key = key_of(x, y, z);
                        const auto range = std::equal_range(sorted_keys.begin(), sorted_keys.end(), key);
                        for (auto it = range.first; it != range.second; ++it)
                            candidates.push_back(order[static_cast<std::size_t>(it - sorted_keys.begin())]);
                    }
            std::sort(candidates.begin(), candidates.end());
            candidate_positions.clear();
            candidate_normals.clear();
            for (std::int32_t k : candidates) {
                candidate_positions.push_back(Surface_Node_Set[static_cast<std::size_t>(k)].Position);
                candidate_normals.push_back(Surface_Node_Set[static_cast<std::size_t>(k)].Normal);
            }
            for (std::size_t g = first; g < last; ++g) {
                const auto i = static_cast<std::size_t>(order[g]);
                const auto& p = Surface_Node_Set[i].Position;
                Normal_Sum& sum = sums[i];
                // The 27 cells only narrow the choice; in_box has the final word on each
                // candidate.
                for (std::size_t c = 0; c < candidates.size(); ++c)
                    if (nearest_node_search::in_box(p, candidate_positions[c], h)) add_normal(sum, candidate_normals[c]);
            }
            first = last;
        }
    }
    // Runs even when the search was skipped: node normals then stay, but triangle normals are
    // still replaced by corner means.
    store_smoothed_normals(Surface_Node_Set, Triangles_Set, sums);
}

// Flips nodes and triangles together so they agree. calculate_normals works the direction out
// anew, so an inversion lasts until its next run.
void Surface_Class::invert_normals() {
    for (Geometry_Vertex& v : Surface_Node_Set)
        for (float& c : v.Normal) c = -c;
    for (Geometry_Triangle& t : Triangles_Set)
        for (float& c : t.Normal) c = -c;
}

// Nodes are addressed by set and kind index, data points by kind name, hence the two forms of the
// same replacement.
void Surface_Class::check_values_for_abnormal_values() {
    auto& table = Values_List.get_values_table_ref();
    const int kinds = Values_List.get_values_number();
    for (std::size_t s = 0; s < Data_Point_Set.size(); ++s) {
        const int set = static_cast<int>(s);
        for (int j = 0; j < kinds; ++j) {
            for (Geometry_Vertex& node : Surface_Node_Set)
                if (abnormal(node.get_value(set, j))) node.set_value(set, j, NO_VALUE);
            const std::string name = table[static_cast<std::size_t>(j)].Name;
            for (Data_Point& point : Data_Point_Set[s].Data_Points)
                if (abnormal(point.get_value(name, table))) point.set_value(name, NO_VALUE, table);
        }
    }
}

// Gathers the range of the current kind from data points of the current set for type 0, from nodes
// for type 1, and from nothing otherwise. The return is 1 in every case, also with no current
// kind.
int Surface_Class::compute_min_max_values_on_surface() {
    const int c = Values_List.get_current_value_ptr();
    if (c < 0) return 1;
    double min = EXTREMES_START;
    double max = -EXTREMES_START;
    auto take = [&](double v) {
        if (v == NO_VALUE) return;
        // Two separate tests, not a choice: the first value, say 5, must set both min and max to
        // 5.
        if (v < min) min = v;
        if (v > max) max = v;
    };
    const int type = Values_List.get_value_type_according_to_ptr(c);
    if (type == 0) {
        if (data_points_set_ptr_in_range()) {
            auto& points = Data_Point_Set[static_cast<std::size_t>(Current_Data_Points_Set_Ptr)].Data_Points;
            if (points.size() >= 3) {
                auto& table = Values_List.get_values_table_ref();
                const std::string name = Values_List.Current_Value_Name;
                for (Data_Point& p : points) take(p.get_value(name, table));
            }
        }
    } else if (type == 1) {
        if (data_points_set_ptr_in_range())
            for (const Geometry_Vertex& node : Surface_Node_Set) take(node.get_value(Current_Data_Points_Set_Ptr, c));
    }
    // If nothing was taken, the pair stored is min 1e208 and max -1e208, so min lies above max. A
    // fixed palette keeps its own limits.
    if (!Values_List.get_fixed_palette_flag(c)) Values_List.set_value_minmax(c, min, max);
    return 1;
}
