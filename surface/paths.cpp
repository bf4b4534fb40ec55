// Walks over the mesh along node neighbours: the greedy walk between two nodes, the
// marked path and the LV landmark paths, distances to nodes and paths, and the region
// fill bounded by the LV paths.

#include "numerics/geometry_types.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "surface/surface.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The greedy walk takes only neighbours closer than 1000 mm to the end (compared
// squared). That is far beyond any heart, so on a sound mesh the limit never bites; a
// neighbour with wild or NaN coordinates is never taken, and when no neighbour is left
// the walk stops where it is and the caller gets the partial walk.
constexpr double WALK_REACH_SQUARED = 1e6;
// The distance to a path that has no node to measure to.
constexpr double NO_PATH_DISTANCE = 1e6;

// walk(from, to) when via is not set, else walk(from, via) followed by walk(via, to).
template <typename Walk>
std::vector<std::int32_t> path_through(Walk walk, std::int32_t from, std::int32_t via, std::int32_t to) {
    if (via < 0) return walk(from, to);
    std::vector<std::int32_t> path = walk(from, via);
    const std::vector<std::int32_t> rest = walk(via, to);
    path.insert(path.end(), rest.begin(), rest.end());
    return path;
}

}  // namespace

std::vector<std::int32_t> Surface_Class::get_shortest_path_between_nodes(int start, int end) {
    const std::size_t node_count = Surface_Node_Set.size();
    std::vector<std::int32_t> path;
    if (!valid_index(start, node_count) || !valid_index(end, node_count)) return path;
    for (Geometry_Vertex& v : Surface_Node_Set) v.Visit_Mark = 0;
    path.push_back(start);
    Surface_Node_Set[static_cast<std::size_t>(start)].Visit_Mark = 1;
    const std::array<double, 3>& target = Surface_Node_Set[static_cast<std::size_t>(end)].Position;
    std::int32_t current = start;
    while (current != end) {
        double best = WALK_REACH_SQUARED;
        std::int32_t next = -1;
        for (std::int32_t n : Surface_Node_Set[static_cast<std::size_t>(current)].Neighbour_Nodes) {
            if (!valid_index(n, node_count)) continue;
            const Geometry_Vertex& v = Surface_Node_Set[static_cast<std::size_t>(n)];
            if (v.Visit_Mark != 0) continue;
            const double dx = v.Position[0] - target[0], dy = v.Position[1] - target[1], dz = v.Position[2] - target[2];
            const double d2 = dx * dx + dy * dy + dz * dz;
            if (d2 < best) {
                best = d2;
                next = n;
            }
        }
        if (next < 0) break;  // a dead end: the caller gets the partial walk
        path.push_back(next);
        Surface_Node_Set[static_cast<std::size_t>(next)].Visit_Mark = 1;
        current = next;
    }
    return path;
}

double Surface_Class::get_path_length(int a, int b) {
    const std::vector<std::int32_t> path = get_shortest_path_between_nodes(a, b);
    double length = 0.0;
    for (std::size_t k = 1; k < path.size(); ++k)
        length += point_distance(Surface_Node_Set[static_cast<std::size_t>(path[k - 1])].Position,
                           Surface_Node_Set[static_cast<std::size_t>(path[k])].Position);
    return length;
}

void Surface_Class::compute_paths_between_start_and_end() {
    auto walk = [this](std::int32_t a, std::int32_t b) { return get_shortest_path_between_nodes(a, b); };
    Path_Nodes = path_through(walk, Path_Start_Node_Ptr, Path_Intermediate_Node_Ptr, Path_End_Node_Ptr);
}

void Surface_Class::compute_paths_for_4_point_LV_segmentation() {
    // From, to and via landmark of each path: the apex to the three base junctions, then
    // the septal, anterior and lateral base lines.
    static constexpr int ENDS[LV_SEGMENTATION_PATHS_NUMBER][3] = {{0, 1, 4}, {0, 2, 5}, {0, 3, 6},
                                                                  {1, 2, 8}, {1, 3, 7}, {2, 3, 9}};
    auto walk = [this](std::int32_t a, std::int32_t b) { return get_shortest_path_between_nodes(a, b); };
    for (int k = 0; k < LV_SEGMENTATION_PATHS_NUMBER; ++k) {
        const std::int32_t from = LV_Landmark_Node_Ptrs[static_cast<std::size_t>(ENDS[k][0])];
        const std::int32_t to = LV_Landmark_Node_Ptrs[static_cast<std::size_t>(ENDS[k][1])];
        const std::int32_t via = LV_Landmark_Node_Ptrs[static_cast<std::size_t>(ENDS[k][2])];
        std::vector<std::int32_t>& path = LV_Segmentation_Paths[static_cast<std::size_t>(k)];
        if (from < 0 || to < 0) path.clear();
        else path = path_through(walk, from, via, to);
    }
}

double Surface_Class::get_distance_to_path(int node, const std::vector<std::int32_t>& path) const {
    const std::size_t node_count = Surface_Node_Set.size();
    double best = NO_PATH_DISTANCE;
    if (!valid_index(node, node_count)) return best;
    const std::array<double, 3>& p = Surface_Node_Set[static_cast<std::size_t>(node)].Position;
    for (std::int32_t n : path) {
        if (!valid_index(n, node_count)) continue;
        const double d = point_distance(p, Surface_Node_Set[static_cast<std::size_t>(n)].Position);
        if (d < best) best = d;
    }
    return best;
}

double Surface_Class::get_euclidean_distance_between_nodes(int a, int b) const {
    const std::size_t node_count = Surface_Node_Set.size();
    if (!valid_index(a, node_count) || !valid_index(b, node_count)) return -1.0;
    return point_distance(Surface_Node_Set[static_cast<std::size_t>(a)].Position,
                    Surface_Node_Set[static_cast<std::size_t>(b)].Position);
}

void Surface_Class::get_xyz_centre_of_triangle(int triangle, double& x, double& y, double& z) const {
    if (!valid_index(triangle, Triangles_Set.size())) return;
    const Geometry_Triangle& t = Triangles_Set[static_cast<std::size_t>(triangle)];
    for (std::int32_t n : t.Nodes)
        if (!valid_index(n, Surface_Node_Set.size())) return;
    const auto& a = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[0])].Position;
    const auto& b = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[1])].Position;
    const auto& c = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[2])].Position;
    x = (a[0] + b[0] + c[0]) / 3.0;
    y = (a[1] + b[1] + c[1]) / 3.0;
    z = (a[2] + b[2] + c[2]) / 3.0;
}

double Surface_Class::get_path_value_difference(int a, int b) const {
    const std::size_t node_count = Surface_Node_Set.size();
    if (!valid_index(a, node_count) || !valid_index(b, node_count) || !data_points_set_ptr_in_range()) return 0.0;
    const int value = Values_List.get_current_value_ptr();
    const double va = Surface_Node_Set[static_cast<std::size_t>(a)].get_value(Current_Data_Points_Set_Ptr, value);
    const double vb = Surface_Node_Set[static_cast<std::size_t>(b)].get_value(Current_Data_Points_Set_Ptr, value);
    if (va == NO_VALUE || vb == NO_VALUE) return 0.0;
    return vb - va;
}

namespace {

// Steps 1 and 2 of a region fill: marks cleared, the nodes of the LV paths marked as
// barriers, the seed marked and given the id. The seed must be valid.
void start_fill(std::vector<Geometry_Vertex>& nodes,
                const std::array<std::vector<std::int32_t>, Surface_Class::LV_SEGMENTATION_PATHS_NUMBER>& barriers,
                int seed, int id) {
    for (Geometry_Vertex& v : nodes) v.Visit_Mark = 0;
    for (const std::vector<std::int32_t>& path : barriers)
        for (std::int32_t n : path)
            if (valid_index(n, nodes.size())) nodes[static_cast<std::size_t>(n)].Visit_Mark = 1;
    Geometry_Vertex& s = nodes[static_cast<std::size_t>(seed)];
    s.Visit_Mark = 1;
    s.Region_Id = id;
}

// One pass over the entries [begin, end) of the taken list, from the last down to
// begin: every unmarked neighbour is appended, marked and given the id. Returns whether
// any was.
bool propagate_pass(std::vector<Geometry_Vertex>& nodes, std::vector<std::int32_t>& taken, std::size_t begin,
                    std::size_t end, int id) {
    bool grew = false;
    for (std::size_t k = end; k-- > begin;) {
        const std::int32_t node = taken[k];
        if (!valid_index(node, nodes.size())) continue;
        for (std::size_t j = 0; j < nodes[static_cast<std::size_t>(node)].Neighbour_Nodes.size(); ++j) {
            const std::int32_t n = nodes[static_cast<std::size_t>(node)].Neighbour_Nodes[j];
            if (!valid_index(n, nodes.size())) continue;
            Geometry_Vertex& v = nodes[static_cast<std::size_t>(n)];
            if (v.Visit_Mark != 0) continue;
            v.Visit_Mark = 1;
            v.Region_Id = id;
            taken.push_back(n);
            grew = true;
        }
    }
    return grew;
}

// Every triangle with a node of the region gets the region's id as its segment.
void paint_region_triangles(std::vector<Geometry_Triangle>& triangles, const std::vector<Geometry_Vertex>& nodes,
                            int id) {
    for (Geometry_Triangle& t : triangles)
        for (std::int32_t n : t.Nodes)
            if (valid_index(n, nodes.size()) && nodes[static_cast<std::size_t>(n)].Region_Id == id) {
                t.Segment_Id = id;
                break;
            }
}

}  // namespace

void Surface_Class::initiate_propagation(int id, int seed) {
    if (!valid_index(seed, Surface_Node_Set.size())) return;
    start_fill(Surface_Node_Set, LV_Segmentation_Paths, seed, id);
    Propagation_Front.clear();
    Propagation_Front.push_back(seed);
}

void Surface_Class::propagate_region_one_step(int id) {
    propagate_pass(Surface_Node_Set, Propagation_Front, 0, Propagation_Front.size(), id);
    paint_region_triangles(Triangles_Set, Surface_Node_Set, id);
}

int Surface_Class::propagate_region(int id, int seed) {
    if (!valid_index(seed, Surface_Node_Set.size())) return 1;
    start_fill(Surface_Node_Set, LV_Segmentation_Paths, seed, id);
    std::vector<std::int32_t> taken{seed};
    // A node expanded in one pass has every neighbour marked afterwards and takes nothing
    // in a later pass, so each pass needs only the nodes the previous one appended.
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = taken.size();
        if (!propagate_pass(Surface_Node_Set, taken, begin, end, id)) break;
        begin = end;
    }
    paint_region_triangles(Triangles_Set, Surface_Node_Set, id);
    return 1;
}
