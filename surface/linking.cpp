// Linking the points of a data point set and the mesh nodes, the nearest-node lookups,
// moving points onto the surface and back, and the point queries through the link.
//
// The whole-set and local relinks find candidates on a uniform grid (Spatial_Grid), then
// apply exactly the tests of the direct double loop: the strict per-axis box test in the
// order x, y, z, the distance in double, candidates in ascending index, and strict
// comparisons from 1e8, so the results equal the direct loop member by member. The
// single-node and single-point operations and the nearest-node lookup are the direct
// loops themselves.

#include "model/list_reshaping.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "surface/nearest_node.h"
#include "surface/parallel_tasks.h"
#include "surface/spatial_grid.h"
#include "surface/surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using nearest_node_search::BEST_START;
using nearest_node_search::closest_node;
using nearest_node_search::in_box;
using nearest_node_search::Position;

// A linking radius that can link anything.
bool usable_radius(double r) { return r > 0.0 && std::isfinite(r); }

// Links a node to the Normal points among `candidates` (ascending indices into points).
// The node must have been cleared.
template <class Candidates>
void link_node(Geometry_Vertex& node, const std::vector<Data_Point>& points, const Candidates& candidates,
               double r, int mapping_system) {
    double best = BEST_START;
    std::int32_t best_point = -1;
    for (std::int32_t j : candidates) {
        const Data_Point& p = points[static_cast<std::size_t>(j)];
        if (!p.valid_for_mapping(mapping_system)) continue;
        if (!in_box(node.Position, p.Position, r)) continue;
        const double dx = node.Position[0] - p.Position[0];
        const double dy = node.Position[1] - p.Position[1];
        const double dz = node.Position[2] - p.Position[2];
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        node.Linked_Data_Points.push_back(j);
        node.Linked_Data_Point_Distances.push_back(static_cast<float>(d));
        if (d < best) {
            best = d;
            best_point = j;
        }
    }
    node.Nearest_Data_Point = best_point;
    if (best_point >= 0 && best < r) {
        node.Closest_Data_Point = best_point;
        node.Has_Data = true;
    }
}


// The indices 0 .. n - 1, as a candidate range for the direct loops.
struct Index_Range {
    std::int32_t n;
    struct iterator {
        std::int32_t i;
        std::int32_t operator*() const { return i; }
        iterator& operator++() {
            ++i;
            return *this;
        }
        bool operator!=(const iterator& o) const { return i != o.i; }
    };
    iterator begin() const { return {0}; }
    iterator end() const { return {n}; }
};

// Links a cleared node to the candidate points ids[k] at positions[k] (ascending ids,
// all Normal): the loop of link_node over contiguous positions.
void link_node_to_candidates(Geometry_Vertex& node, const std::vector<std::int32_t>& ids,
                             const std::vector<Position>& positions, double r) {
    double best = BEST_START;
    std::int32_t best_point = -1;
    const Position n = node.Position;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const Position& p = positions[k];
        if (!in_box(n, p, r)) continue;
        const double dx = n[0] - p[0];
        const double dy = n[1] - p[1];
        const double dz = n[2] - p[2];
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        node.Linked_Data_Points.push_back(ids[k]);
        node.Linked_Data_Point_Distances.push_back(static_cast<float>(d));
        if (d < best) {
            best = d;
            best_point = ids[k];
        }
    }
    node.Nearest_Data_Point = best_point;
    if (best_point >= 0 && best < r) {
        node.Closest_Data_Point = best_point;
        node.Has_Data = true;
    }
}

// The closest_node loop over candidate nodes ids[k] at positions[k] (ascending ids, all
// non-removed).
std::int32_t closest_candidate(const Position& p, const std::vector<std::int32_t>& ids,
                               const std::vector<Position>& positions, double r) {
    double best = BEST_START;
    std::int32_t best_node = -1;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const Position& q = positions[k];
        if (!in_box(p, q, r)) continue;
        const double dx = p[0] - q[0];
        const double dy = p[1] - q[1];
        const double dz = p[2] - q[2];
        const double d2 = dx * dx + dy * dy + dz * dz;
        if (d2 < best) {
            best = d2;
            best_node = ids[k];
        }
    }
    if (best_node >= 0 && std::sqrt(best) < r) return best_node;
    return -1;
}

// Relinks the listed nodes (ascending, non-removed) against the Normal points of the
// set, through a grid over those points. Positions are copied into contiguous arrays:
// the records themselves are large and scattered.
void relink_nodes(std::vector<Geometry_Vertex>& nodes, const std::vector<Data_Point>& points,
                  const std::vector<std::int32_t>& node_list, double r, int mapping_system) {
    for (std::int32_t i : node_list) clear_node_link(nodes[static_cast<std::size_t>(i)]);
    if (!usable_radius(r) || points.empty() || node_list.empty()) return;
    std::vector<Position> point_positions(points.size());
    std::vector<Position> item_positions;
    std::vector<std::int32_t> item_ids;
    item_positions.reserve(points.size());
    item_ids.reserve(points.size());
    for (std::size_t j = 0; j < points.size(); ++j) {
        point_positions[j] = points[j].Position;
        if (!points[j].valid_for_mapping(mapping_system)) continue;
        item_positions.push_back(points[j].Position);
        item_ids.push_back(static_cast<std::int32_t>(j));
    }
    Spatial_Grid grid;
    grid.build(item_positions, item_ids, r);
    std::vector<Position> query_positions;
    query_positions.reserve(node_list.size());
    for (std::int32_t i : node_list) query_positions.push_back(nodes[static_cast<std::size_t>(i)].Position);
    std::vector<Position> candidate_positions;
    grid.for_each_query_cell(query_positions, node_list,
                             [&](const std::vector<std::int32_t>& group, const std::vector<std::int32_t>& found) {
                                 candidate_positions.clear();
                                 for (std::int32_t j : found)
                                     candidate_positions.push_back(point_positions[static_cast<std::size_t>(j)]);
                                 for (std::int32_t i : group)
                                     link_node_to_candidates(nodes[static_cast<std::size_t>(i)], found,
                                                             candidate_positions, r);
                             });
}

// Recomputes Closest_Node of the listed points (ascending) through a grid over the
// non-removed nodes.
void relink_points(const std::vector<Geometry_Vertex>& nodes, std::vector<Data_Point>& points,
                   const std::vector<std::int32_t>& point_list, double r) {
    for (std::int32_t j : point_list) points[static_cast<std::size_t>(j)].Closest_Node = -1;
    if (!usable_radius(r) || nodes.empty() || point_list.empty()) return;
    std::vector<Position> node_positions(nodes.size());
    std::vector<Position> item_positions;
    std::vector<std::int32_t> item_ids;
    item_positions.reserve(nodes.size());
    item_ids.reserve(nodes.size());
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        node_positions[k] = nodes[k].Position;
        if (nodes[k].Removed) continue;
        item_positions.push_back(nodes[k].Position);
        item_ids.push_back(static_cast<std::int32_t>(k));
    }
    Spatial_Grid grid;
    grid.build(item_positions, item_ids, r);
    std::vector<Position> query_positions;
    query_positions.reserve(point_list.size());
    for (std::int32_t j : point_list) query_positions.push_back(points[static_cast<std::size_t>(j)].Position);
    std::vector<Position> candidate_positions;
    grid.for_each_query_cell(query_positions, point_list,
                             [&](const std::vector<std::int32_t>& group, const std::vector<std::int32_t>& found) {
                                 candidate_positions.clear();
                                 for (std::int32_t k : found)
                                     candidate_positions.push_back(node_positions[static_cast<std::size_t>(k)]);
                                 for (std::int32_t j : group) {
                                     Data_Point& p = points[static_cast<std::size_t>(j)];
                                     p.Closest_Node = closest_candidate(p.Position, found, candidate_positions, r);
                                 }
                             });
}

// Threads for a relink: all cores up to a few, one when the work is small.
std::size_t relink_workers(std::size_t groups, std::size_t queries) {
    constexpr std::size_t MAX_WORKERS = 8;
    constexpr std::size_t MIN_QUERIES = 512;  // fewer nodes link faster than threads start
    if (queries < MIN_QUERIES || groups < 2) return 1;
    return std::min({available_cores(), MAX_WORKERS, groups});
}

// One worker's memory for link_whole_set: the candidates of one cell in contiguous
// arrays, the hits of one node, and the point side's best node per point so far.
// The per-candidate arrays are all doubles (node indices and flags included, exact in
// a double), so that the compiler turns the candidate loop into vector code.
struct Link_Scratch {
    Spatial_Grid::Gather_Scratch gather;
    std::vector<std::int32_t> found;    // the candidates, ascending (padded with -1)
    std::vector<double> x, y, z;
    std::vector<double> valid;          // 1 for a Normal point, 0 otherwise
    std::vector<double> cell_best_d2;   // per candidate, over this cell's nodes so far
    std::vector<double> cell_best_node; // -1 for none
    std::vector<std::int32_t> hit;      // the current node's linked points
    std::vector<double> hit_d2;         // their squared distances, then distances
    std::vector<double> best_d2;        // per point of the set, over this worker's nodes
    std::vector<std::int32_t> best_node;
};

// (d2, node) before (best_d2, best_node): the smaller squared distance, the lower node
// index on ties; what the ascending strict search from BEST_START keeps.
bool better_node(double d2, std::int32_t node, double best_d2, std::int32_t best_node) {
    return d2 < best_d2 || (d2 == best_d2 && best_node >= 0 && node < best_node);
}

// Two doubles and the masks of their comparisons (GCC and Clang vector types, one SSE2
// register).
using Vec2 = double __attribute__((vector_size(16)));
using Mask2 = std::int64_t __attribute__((vector_size(16)));
constexpr std::size_t LANES = 2;

inline Vec2 load2(const double* p) {
    Vec2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store2(double* p, Vec2 v) { std::memcpy(p, &v, sizeof v); }

// a where mask is set, else b.
inline Vec2 select2(Mask2 mask, Vec2 a, Vec2 b) {
    Mask2 ia, ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    const Mask2 r = (mask & ia) | (~mask & ib);
    Vec2 v;
    std::memcpy(&v, &r, sizeof v);
    return v;
}

// Square roots of d[0 .. n - 1] in place; correctly rounded like std::sqrt, two at a
// time where SSE2 is there.
void sqrt_in_place(double* d, std::size_t n) {
    std::size_t k = 0;
#if defined(__SSE2__)
    for (; k + 2 <= n; k += 2) _mm_storeu_pd(d + k, _mm_sqrt_pd(_mm_loadu_pd(d + k)));
#endif
    for (; k < n; ++k) d[k] = std::sqrt(d[k]);
}

// The candidate loop of one node (at qx, qy, qz, index qi) over the m candidates of a
// cell (m a multiple of LANES; padding candidates have NaN positions): the strict box
// test, the squared distance, the point side's best node per candidate (the nodes of a
// cell come in ascending order, so strict keeps the lower index), and the node side's
// linked points (inside and Normal) with their squared distances, appended in candidate
// order to hit_ids / hit_d2 (room for m). Returns the number of linked points.
// |d| < r is tested as -r < d < r, which is the same test (negation is exact); NaN
// fails both.
std::size_t test_candidates(double qx, double qy, double qz, double qi, double r, std::size_t m, const double* px,
                            const double* py, const double* pz, const double* valid, const std::int32_t* ids,
                            double* cell_best_d2, double* cell_best_node, std::int32_t* hit_ids, double* hit_d2) {
    const Vec2 zero = {0.0, 0.0};
    const Vec2 node = {qi, qi};
    const Vec2 x = {qx, qx}, y = {qy, qy}, z = {qz, qz};
    const Vec2 hi = {r, r}, lo = {-r, -r};
    std::size_t hits = 0;
    for (std::size_t k = 0; k < m; k += LANES) {
        const Vec2 dx = x - load2(px + k);
        const Vec2 dy = y - load2(py + k);
        const Vec2 dz = z - load2(pz + k);
        const Mask2 inside = (dx < hi) & (dx > lo) & (dy < hi) & (dy > lo) & (dz < hi) & (dz > lo);
        const Vec2 d2 = dx * dx + dy * dy + dz * dz;
        const Vec2 best = load2(cell_best_d2 + k);
        const Mask2 better = inside & (d2 < best);
        store2(cell_best_d2 + k, select2(better, d2, best));
        store2(cell_best_node + k, select2(better, node, load2(cell_best_node + k)));
        // Written always, kept (counted) only when linked.
        const Mask2 linked = inside & (load2(valid + k) != zero);
        hit_ids[hits] = ids[k];
        hit_d2[hits] = d2[0];
        hits += static_cast<std::size_t>(linked[0] & 1);
        hit_ids[hits] = ids[k + 1];
        hit_d2[hits] = d2[1];
        hits += static_cast<std::size_t>(linked[1] & 1);
    }
    return hits;
}

// Links the cleared nodes of one cell to the points around it (s.found, ascending) and
// folds the point side of these pairs into s.best_d2 / s.best_node.
void link_cell(std::vector<Geometry_Vertex>& nodes, const std::int32_t* group, const Position* group_positions,
               std::size_t group_size, const std::vector<Position>& point_positions,
               const std::vector<std::uint8_t>& point_valid, double r, Link_Scratch& s) {
    const std::size_t m = s.found.size();
    // Padded to whole vectors with candidates that fail every box test.
    const std::size_t padded = (m + LANES - 1) / LANES * LANES;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    s.x.assign(padded, nan);
    s.y.assign(padded, nan);
    s.z.assign(padded, nan);
    s.valid.assign(padded, 0.0);
    s.cell_best_d2.assign(padded, BEST_START);
    s.cell_best_node.assign(padded, -1.0);
    s.found.resize(padded, -1);
    s.hit.resize(padded + 1);
    s.hit_d2.resize(padded + 1);
    for (std::size_t k = 0; k < m; ++k) {
        const auto j = static_cast<std::size_t>(s.found[k]);
        s.x[k] = point_positions[j][0];
        s.y[k] = point_positions[j][1];
        s.z[k] = point_positions[j][2];
        s.valid[k] = point_valid[j] ? 1.0 : 0.0;
    }
    std::int32_t* hit = s.hit.data();
    double* hit_d2 = s.hit_d2.data();
    for (std::size_t g = 0; g < group_size; ++g) {
        const std::int32_t i = group[g];
        const Position& q = group_positions[g];
        const std::size_t hits = test_candidates(q[0], q[1], q[2], static_cast<double>(i), r, padded, s.x.data(),
                                                 s.y.data(), s.z.data(), s.valid.data(), s.found.data(),
                                                 s.cell_best_d2.data(), s.cell_best_node.data(), hit, hit_d2);
        Geometry_Vertex& node = nodes[static_cast<std::size_t>(i)];
        node.Linked_Data_Points.assign(hit, hit + hits);
        node.Linked_Data_Point_Distances.resize(hits);
        float* distances = node.Linked_Data_Point_Distances.data();
        sqrt_in_place(hit_d2, hits);
        double best = BEST_START;
        std::int32_t best_point = -1;
        for (std::size_t h = 0; h < hits; ++h) {
            const double d = hit_d2[h];
            distances[h] = static_cast<float>(d);
            if (d < best) {
                best = d;
                best_point = hit[h];
            }
        }
        node.Nearest_Data_Point = best_point;
        if (best_point >= 0 && best < r) {
            node.Closest_Data_Point = best_point;
            node.Has_Data = true;
        }
    }
    for (std::size_t k = 0; k < m; ++k) {
        if (s.cell_best_node[k] < 0.0) continue;
        const auto j = static_cast<std::size_t>(s.found[k]);
        const auto node = static_cast<std::int32_t>(s.cell_best_node[k]);
        if (better_node(s.cell_best_d2[k], node, s.best_d2[j], s.best_node[j])) {
            s.best_d2[j] = s.cell_best_d2[k];
            s.best_node[j] = node;
        }
    }
}

// Both sides of the whole set in one sweep: the box test is symmetric, so each node
// meets, through a grid over all the set's points, every point whose box holds it.
// The node side takes the Normal points in ascending order as link_node does; the
// point side keeps the smallest squared distance with the lower node index on ties,
// which is what the ascending strict search of closest_node gives. The cells of nodes
// are shared among threads; each node is written by one thread and the point sides of
// the threads are merged by the same rule, so the result does not depend on the split.
void link_whole_set(std::vector<Geometry_Vertex>& nodes, std::vector<Data_Point>& points,
                    const std::vector<std::int32_t>& node_list, double r, int mapping_system) {
    for (std::int32_t i : node_list) clear_node_link(nodes[static_cast<std::size_t>(i)]);
    for (Data_Point& p : points) p.Closest_Node = -1;
    if (!usable_radius(r) || points.empty() || node_list.empty()) return;
    const std::size_t n = points.size();
    std::vector<Position> point_positions(n);
    std::vector<std::uint8_t> valid(n);
    std::vector<std::int32_t> ids(n);
    for (std::size_t j = 0; j < n; ++j) {
        point_positions[j] = points[j].Position;
        valid[j] = points[j].valid_for_mapping(mapping_system);
        ids[j] = static_cast<std::int32_t>(j);
    }
    Spatial_Grid grid;
    grid.build(point_positions, ids, r);
    std::vector<Position> query_positions;
    query_positions.reserve(node_list.size());
    for (std::int32_t i : node_list) query_positions.push_back(nodes[static_cast<std::size_t>(i)].Position);
    Spatial_Grid::Query_Groups groups;
    grid.group_queries(query_positions, node_list, groups);

    const std::size_t workers = relink_workers(groups.size(), node_list.size());
    std::vector<Link_Scratch> scratch(workers);
    for (Link_Scratch& s : scratch) {
        s.best_d2.assign(n, BEST_START);
        s.best_node.assign(n, -1);
    }
    // Tasks of a few cells each, so that threads share the work evenly.
    const std::size_t per_task =
        std::max<std::size_t>(1, workers == 1 ? groups.size() : groups.size() / (16 * workers));
    const std::size_t tasks = (groups.size() + per_task - 1) / per_task;
    run_tasks(tasks, workers, [&](std::size_t w, std::size_t t) {
        Link_Scratch& s = scratch[w];
        const std::size_t last = std::min(groups.size(), (t + 1) * per_task);
        for (std::size_t g = t * per_task; g < last; ++g) {
            grid.gather_sorted(groups.cells[g], s.found, s.gather);
            if (s.found.empty()) continue;
            link_cell(nodes, groups.ids.data() + groups.starts[g], groups.positions.data() + groups.starts[g],
                      groups.starts[g + 1] - groups.starts[g], point_positions, valid, r, s);
        }
    });

    for (std::size_t j = 0; j < n; ++j) {
        double best = scratch[0].best_d2[j];
        std::int32_t best_node = scratch[0].best_node[j];
        for (std::size_t w = 1; w < workers; ++w)
            if (scratch[w].best_node[j] >= 0 &&
                better_node(scratch[w].best_d2[j], scratch[w].best_node[j], best, best_node)) {
                best = scratch[w].best_d2[j];
                best_node = scratch[w].best_node[j];
            }
        if (best_node >= 0 && std::sqrt(best) < r) points[j].Closest_Node = best_node;
    }
}

const char* const NODE_PROGRESS = "Finding closest data points to node:";
const char* const POINT_PROGRESS = "Finding closest node to data point:";

}  // namespace

//---- Whole set, one node, one point ------------------------------------------------------

void Surface_Class::calculate_closest_nodes_and_data_points_ALL(int set, User_Interaction* ui) {
    if (!valid_index(set, Data_Point_Set.size())) return;
    std::vector<Data_Point>& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    const double r = Data_Points_Filling_Threshold_mm;

    std::vector<std::int32_t> node_list;
    node_list.reserve(Surface_Node_Set.size());
    for (std::size_t i = 0; i < Surface_Node_Set.size(); ++i)
        if (!Surface_Node_Set[i].Removed) node_list.push_back(static_cast<std::int32_t>(i));
    link_whole_set(Surface_Node_Set, points, node_list, r, Mapping_System_Source);
    for (std::int32_t i : node_list) progress_counter(ui, NODE_PROGRESS, i, Surface_Node_Set.size(), PROGRESS_EVERY);

    std::vector<std::int32_t> point_list(points.size());
    for (std::size_t j = 0; j < points.size(); ++j) point_list[j] = static_cast<std::int32_t>(j);
    for (std::int32_t i : point_list) progress_counter(ui, POINT_PROGRESS, i, points.size(), PROGRESS_EVERY);
}

void Surface_Class::relink_every_data_point_set(int nodes_set, User_Interaction* ui) {
    const int sets = static_cast<int>(Data_Point_Set.size());
    if (!valid_index(nodes_set, Data_Point_Set.size())) nodes_set = 0;
    const auto relink = [&](int s) {
        calculate_closest_nodes_and_data_points_ALL(s, ui);
        calculate_segments_of_data_points(s);
    };
    for (int s = sets - 1; s >= 0; --s)
        if (s != nodes_set) relink(s);
    if (sets > 0) relink(nodes_set);
}

void Surface_Class::find_closest_data_point_to_node(int node, int set) {
    if (!valid_index(set, Data_Point_Set.size())) return;
    if (!valid_index(node, Surface_Node_Set.size())) return;
    const std::vector<Data_Point>& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    Geometry_Vertex& v = Surface_Node_Set[static_cast<std::size_t>(node)];
    if (v.Removed) return;  // removed nodes keep out of the link
    clear_node_link(v);
    const double r = Data_Points_Filling_Threshold_mm;
    if (!usable_radius(r)) return;
    link_node(v, points, Index_Range{static_cast<std::int32_t>(points.size())}, r, Mapping_System_Source);
}

void Surface_Class::find_closest_node_to_data_point(int dp, int set) {
    if (!valid_index(set, Data_Point_Set.size())) return;
    std::vector<Data_Point>& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    if (!valid_index(dp, points.size())) return;
    Data_Point& p = points[static_cast<std::size_t>(dp)];
    const double r = Data_Points_Filling_Threshold_mm;
    p.Closest_Node = usable_radius(r)
                         ? closest_node(Surface_Node_Set, p.Position,
                                        Index_Range{static_cast<std::int32_t>(Surface_Node_Set.size())}, r)
                         : -1;
}

//---- Local refreshes ------------------------------------------------------------------------

void Surface_Class::update_closest_nodes_and_dps_around_xyz(double x, double y, double z, int set,
                                                             User_Interaction* ui) {
    if (!valid_index(set, Data_Point_Set.size())) return;
    std::vector<Data_Point>& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    const double r = Data_Points_Filling_Threshold_mm;
    const Position centre{x, y, z};

    std::vector<std::int32_t> node_list;
    for (std::size_t i = 0; i < Surface_Node_Set.size(); ++i)
        if (!Surface_Node_Set[i].Removed && in_box(Surface_Node_Set[i].Position, centre, r))
            node_list.push_back(static_cast<std::int32_t>(i));
    relink_nodes(Surface_Node_Set, points, node_list, r, Mapping_System_Source);
    for (std::int32_t i : node_list) progress_counter(ui, NODE_PROGRESS, i, Surface_Node_Set.size(), PROGRESS_EVERY);

    std::vector<std::int32_t> point_list;
    for (std::size_t j = 0; j < points.size(); ++j)
        if (in_box(points[j].Position, centre, r)) point_list.push_back(static_cast<std::int32_t>(j));
    relink_points(Surface_Node_Set, points, point_list, r);
    for (std::int32_t i : point_list) progress_counter(ui, POINT_PROGRESS, i, points.size(), PROGRESS_EVERY);
}

void Surface_Class::update_closest_nodes_and_dps_after_dp_removal(int set, int, User_Interaction* ui) {
    // The points after the removed one moved up by one: every stored index beyond it is
    // stale, wherever its node lies, so the whole set is relinked.
    calculate_closest_nodes_and_data_points_ALL(set, ui);
}

void Surface_Class::update_closest_nodes_and_dps_after_dp_undeleted(int set, int dp, User_Interaction* ui) {
    if (!valid_index(set, Data_Point_Set.size())) return;
    const std::vector<Data_Point>& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    if (!valid_index(dp, points.size())) return;
    // The point came back at the end, so no other index moved: only the nodes whose box
    // holds it change. The point itself is linked also when its position matches no box.
    const Position p = points[static_cast<std::size_t>(dp)].Position;
    update_closest_nodes_and_dps_around_xyz(p[0], p[1], p[2], set, ui);
    find_closest_node_to_data_point(dp, set);
}

//---- Nearest-node lookups -----------------------------------------------------------------

int Surface_Class::get_closest_node_to_xyz(double x, double y, double z, double max_distance) const {
    return closest_node(Surface_Node_Set, Position{x, y, z},
                        Index_Range{static_cast<std::int32_t>(Surface_Node_Set.size())}, max_distance);
}

int Surface_Class::set_position(double a, double b) const {
    if (Surface_Node_Set.empty()) return 0;
    const double x0 = Surface_Node_Set[0].Position[0];
    const double z0 = Surface_Node_Set[0].Position[2];
    double best = 100000.0;
    int best_node = 0;
    for (std::size_t i = 0; i < Surface_Node_Set.size(); ++i) {
        const double u = Surface_Node_Set[i].Position[0] - x0 - a;
        const double w = Surface_Node_Set[i].Position[2] - z0 - b;
        const double d = std::sqrt(u * u + w * w);
        if (d < best) {
            best = d;
            best_node = static_cast<int>(i);
        }
    }
    return best_node;
}

//---- Moving points ---------------------------------------------------------------------------

// Original_Position is where the point was imported; the map has since moved by its
// centring offset, so the point goes back there in the map's current frame (kept and
// removed points alike).
int Surface_Class::restore_original_data_points_locations(int set, User_Interaction* ui) {
    if (!valid_index(set, Data_Point_Set.size())) return 1;
    Data_Point_Set_Class& points = Data_Point_Set[static_cast<std::size_t>(set)];
    const Point_3D& o = Centering_Offset;
    for (auto* list : {&points.Data_Points, &points.Removed_Data_Points})
        for (Data_Point& p : *list)
            p.Position = {p.Original_Position[0] + o.x, p.Original_Position[1] + o.y, p.Original_Position[2] + o.z};
    calculate_closest_nodes_and_data_points_ALL(set, ui);
    return 1;
}

int Surface_Class::force_data_points_to_surface(int set, User_Interaction* ui) {
    if (!valid_index(set, Data_Point_Set.size())) return 1;
    constexpr double CENTRE_WEIGHT = 0.33;
    constexpr double SCORE_START = 1e6;
    const std::size_t node_count = Surface_Node_Set.size();
    for (Data_Point& p : Data_Point_Set[static_cast<std::size_t>(set)].Data_Points) {
        if (!valid_index(p.Closest_Node, node_count)) continue;
        const Geometry_Vertex& node = Surface_Node_Set[static_cast<std::size_t>(p.Closest_Node)];
        double best = SCORE_START;
        std::array<double, 3> best_weights{0.0, 0.0, 0.0};
        const Geometry_Triangle* best_triangle = nullptr;
        for (std::int32_t t : node.Neighbour_Triangles) {
            if (!valid_index(t, Triangles_Set.size())) continue;
            const Geometry_Triangle& tri = Triangles_Set[static_cast<std::size_t>(t)];
            bool nodes_valid = true;
            for (std::int32_t k : tri.Nodes)
                if (!valid_index(k, node_count)) nodes_valid = false;
            if (!nodes_valid) continue;
            const auto& a = Surface_Node_Set[static_cast<std::size_t>(tri.Nodes[0])].Position;
            const auto& b = Surface_Node_Set[static_cast<std::size_t>(tri.Nodes[1])].Position;
            const auto& c = Surface_Node_Set[static_cast<std::size_t>(tri.Nodes[2])].Position;
            double w1 = 0.0, w2 = 0.0, w3 = 0.0;
            Numerical_Library.get_barycentric_coordinates_within_triangle_of_projected_3D_point(
                p.Position[0], p.Position[1], p.Position[2], a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2],
                &w1, &w2, &w3);
            const double score = (w1 - CENTRE_WEIGHT) * (w1 - CENTRE_WEIGHT) + (w2 - CENTRE_WEIGHT) * (w2 - CENTRE_WEIGHT) +
                                 (w3 - CENTRE_WEIGHT) * (w3 - CENTRE_WEIGHT);
            if (score < best) {
                best = score;
                best_weights = {w1, w2, w3};
                best_triangle = &tri;
            }
        }
        if (!best_triangle) continue;
        const auto& a = Surface_Node_Set[static_cast<std::size_t>(best_triangle->Nodes[0])].Position;
        const auto& b = Surface_Node_Set[static_cast<std::size_t>(best_triangle->Nodes[1])].Position;
        const auto& c = Surface_Node_Set[static_cast<std::size_t>(best_triangle->Nodes[2])].Position;
        for (std::size_t k = 0; k < 3; ++k)
            p.Position[k] = best_weights[0] * a[k] + best_weights[1] * b[k] + best_weights[2] * c[k];
    }
    calculate_closest_nodes_and_data_points_ALL(set, ui);
    return 1;
}

//---- Queries through the link ------------------------------------------------------------------

void Surface_Class::calculate_segments_of_data_points(int set) {
    if (!valid_index(set, Data_Point_Set.size())) return;
    for (Data_Point& p : Data_Point_Set[static_cast<std::size_t>(set)].Data_Points)
        p.Segment_Id = first_triangle_segment(p.Closest_Node);
}

int Surface_Class::get_data_point_segment_id(int set, int dp) const {
    if (!valid_index(set, Data_Point_Set.size())) return -1;
    const auto& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    if (!valid_index(dp, points.size())) return -1;
    return first_triangle_segment(points[static_cast<std::size_t>(dp)].Closest_Node);
}

bool Surface_Class::is_segment_present_at_data_point(int set, int dp, int segment) const {
    if (!valid_index(set, Data_Point_Set.size())) return false;
    const auto& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    if (!valid_index(dp, points.size())) return false;
    const int node = points[static_cast<std::size_t>(dp)].Closest_Node;
    if (!valid_index(node, Surface_Node_Set.size())) return false;
    for (std::int32_t t : Surface_Node_Set[static_cast<std::size_t>(node)].Neighbour_Triangles) {
        if (!valid_index(t, Triangles_Set.size())) continue;
        if (Triangles_Set[static_cast<std::size_t>(t)].Segment_Id == segment) return true;
    }
    return false;
}

int Surface_Class::get_number_of_data_points_in_segment(int set, int segment, const std::string& value_name,
                                                        const std::vector<Value_Description_Class>& table) {
    if (!valid_index(set, Data_Point_Set.size())) return 0;
    int count = 0;
    for (Data_Point& p : Data_Point_Set[static_cast<std::size_t>(set)].Data_Points) {
        if (p.get_value(value_name, table) == NO_VALUE) continue;
        if (!valid_index(p.Closest_Node, Surface_Node_Set.size())) continue;
        const auto& around = Surface_Node_Set[static_cast<std::size_t>(p.Closest_Node)].Neighbour_Triangles;
        if (around.empty()) continue;
        const std::int32_t t = around.front();
        if (!valid_index(t, Triangles_Set.size())) continue;
        if (Triangles_Set[static_cast<std::size_t>(t)].Segment_Id == segment) ++count;
    }
    return count;
}

void Surface_Class::create_labels_for_data_points_with_specified_type(int type, int set, const std::string& name) {
    if (!valid_index(set, Data_Point_Set.size())) return;
    for (const Data_Point& p : Data_Point_Set[static_cast<std::size_t>(set)].Data_Points) {
        if (p.Point_Type != type) continue;
        Label_Class label;
        label.Text = name;
        label.Position = p.Position;
        if (valid_index(p.Closest_Node, Surface_Node_Set.size())) {
            const auto& n = Surface_Node_Set[static_cast<std::size_t>(p.Closest_Node)].Normal;
            label.Normal = {static_cast<double>(n[0]), static_cast<double>(n[1]), static_cast<double>(n[2])};
        }
        Labels.push_back(std::move(label));
    }
}

int Surface_Class::get_data_point_total_number_in_all_sets() const {
    std::size_t total = 0;
    for (const Data_Point_Set_Class& s : Data_Point_Set) total += s.Data_Points.size();
    return static_cast<int>(std::min<std::size_t>(total, INT32_MAX));
}
