/*
 * Builds small triangle meshes and recomputes surface operations by exhaustive loops, giving tests
 * plain answers to compare against. Nodes and triangles go in first and build() runs last, because
 * the flood loops walk Neighbour_Nodes and the island filter sums triangle areas. The reference
 * forms work directly on the map passed in. Three of them use Visit_Mark as shared scratch state,
 * clearing it on entry and leaving their marks behind, so marks() has to be read before another of
 * them runs on the same map.
 */
#pragma once
// Meshes and literal reference forms shared by the contour, island, segmentation, path
// and geodesic tests.

#include "surface/islands.h"
#include "surface/surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace walk {

// Appends an nx x ny grid of nodes at (x0 + i * s, 0, z0 + j * s), node j * nx + i (plus
// the nodes already there), two triangles per cell, (P(i,j), P(i+1,j), P(i+1,j+1)) and
// (P(i,j), P(i+1,j+1), P(i,j+1)), cells with i outer. Does not build the topology.
inline void add_grid(Surface_Class& map, int nx, int ny, double s = 1.0, double x0 = 0.0, double z0 = 0.0) {
    // Offsets the new triangles past the nodes already present, so a second call adds a separate
    // patch instead of reusing the first one's nodes.
    const int base = static_cast<int>(map.Surface_Node_Set.size());
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            Geometry_Vertex v;
            v.Position = {x0 + i * s, 0.0, z0 + j * s};
            v.Normal = {0.0f, 1.0f, 0.0f};
            map.Surface_Node_Set.push_back(v);
        }
    auto p = [&](int i, int j) { return base + j * nx + i; };
    for (int i = 0; i + 1 < nx; ++i)
        for (int j = 0; j + 1 < ny; ++j) {
            Geometry_Triangle a, b;
            // Both triangles share the diagonal from P(i,j) to P(i+1,j+1). With nx = 3 and base =
            // 0, cell (0,0) gives {0, 1, 4} and {0, 4, 3}, so nodes 0 and 4 share an edge but 1
            // and 3 do not.
            a.Nodes = {p(i, j), p(i + 1, j), p(i + 1, j + 1)};
            b.Nodes = {p(i, j), p(i + 1, j + 1), p(i, j + 1)};
            map.Triangles_Set.push_back(a);
            map.Triangles_Set.push_back(b);
        }
}

// Neighbour lists and areas.
inline void build(Surface_Class& map) {
    // A fatal assertion leaves only this function: the areas are then not calculated, yet the
    // caller carries on and still returns its map.
    ASSERT_EQ(map.find_neig_nodes_and_neig_triangles(), 1);
    map.calculate_areas_of_triangles();
}

// A grid map, topology built.
inline Surface_Class grid_map(int nx, int ny, double s = 1.0) {
    Surface_Class map;
    add_grid(map, nx, ny, s);
    build(map);
    return map;
}

// One value kind "V" and one data point set; node values (set 0, kind 0) from f(node).
template <typename F>
void set_node_values(Surface_Class& map, F f) {
    // A map that already has value kinds keeps them, and the values then go into its first kind,
    // whatever its name.
    if (map.Values_List.Values_Table.empty()) {
        Value_Description_Class kind;
        kind.Name = "V";
        map.Values_List.Values_Table.push_back(kind);
        map.Values_List.Current_Value_Name = "V";
    }
    if (map.Data_Point_Set.empty()) map.Data_Point_Set.emplace_back();
    map.Current_Data_Points_Set_Ptr = 0;
    for (std::size_t k = 0; k < map.Surface_Node_Set.size(); ++k)
        map.Surface_Node_Set[k].set_value(0, 0, f(static_cast<int>(k)));
}

// A random triangle soup: n nodes in a cube of side 20, about 1.6 n triangles between
// near nodes (shared edges, fans and non-manifold edges), some nodes left isolated.
inline Surface_Class random_soup(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pos(0.0, 20.0);
    Surface_Class map;
    for (int k = 0; k < n; ++k) {
        Geometry_Vertex v;
        // Braced initialisers are evaluated left to right, so x, y and z take their draws in a
        // fixed order for a given seed.
        v.Position = {pos(rng), pos(rng), pos(rng)};
        map.Surface_Node_Set.push_back(v);
    }
    // The range 0 to n - 1 needs n of at least 1.
    std::uniform_int_distribution<int> pick(0, n - 1), near(1, 6);
    const int triangles = n * 8 / 5;
    for (int t = 0; t < triangles; ++t) {
        const int a = pick(rng);
        // b lies 1 to 6 places after a and c lies 7 to 12 places after it, wrapping at n. Corners
        // can therefore coincide only in small meshes: with n = 10, a draw of 4 for c gives an
        // offset of 10, which is a itself.
        const int b = (a + near(rng)) % n, c = (a + near(rng) + 6) % n;
        if (a == b || b == c || a == c) continue;
        // Nodes 5, 58, 111 and so on never become a corner. Rejected draws are not repeated, so
        // the triangle count stays at or below the number of attempts.
        if (a % 53 == 5 || b % 53 == 5 || c % 53 == 5) continue;  // isolated nodes
        Geometry_Triangle tri;
        tri.Nodes = {a, b, c};
        map.Triangles_Set.push_back(tri);
    }
    build(map);
    return map;
}

// Copies the marks in node order, so that what a run leaves on the map can be compared as well as
// what it returns.
inline std::vector<int> marks(const Surface_Class& map) {
    std::vector<int> m;
    for (const auto& v : map.Surface_Node_Set) m.push_back(v.Visit_Mark);
    return m;
}

//---- Literal forms ----------------------------------------------------------------------

// Islands by rescanning from node 0 for every seed and testing membership island by
// island, node by node, as first described.
inline std::vector<Island_on_3D_Map> literal_islands(Surface_Class& map, int value, int set, double threshold,
                                                     int direction, bool data_only, double min_area) {
    auto& nodes = map.Surface_Node_Set;
    auto ok = [&](int k) {
        const auto& v = nodes[k];
        // Testing the mark here keeps a node from joining two islands or entering one twice, and
        // it is also what makes the outer seed search run out.
        if (v.Visit_Mark != 0) return false;
        if (data_only && !v.Has_Data) return false;
        const double x = v.get_value(set, value);
        // The threshold itself is outside in both directions, and a direction other than 1 or -1
        // accepts no node, giving an empty result.
        return direction == 1 ? x > threshold : direction == -1 ? x < threshold : false;
    };
    for (auto& v : nodes) v.Visit_Mark = 0;
    std::vector<Island_on_3D_Map> islands;
    for (;;) {
        int seed = -1;
        for (int k = 0; k < static_cast<int>(nodes.size()); ++k)
            if (ok(k)) seed = k;
        if (seed < 0) break;
        Island_on_3D_Map island;
        island.Nodes.push_back(seed);
        nodes[seed].Visit_Mark = 1;
        bool added = true;
        while (added) {
            added = false;
            // Indexing rather than iterators, because the list grows inside the loop. Nodes
            // appended here are reached in the same pass, and a further pass that adds nothing
            // ends the search.
            for (std::size_t q = 0; q < island.Nodes.size(); ++q)
                for (int n : nodes[island.Nodes[q]].Neighbour_Nodes)
                    if (ok(n)) {
                        nodes[n].Visit_Mark = 1;
                        island.Nodes.push_back(n);
                        added = true;
                    }
        }
        islands.push_back(island);
    }
    for (auto& island : islands) {
        double x = 0, y = 0, z = 0;
        for (int k : island.Nodes) {
            x += nodes[k].Position[0];
            y += nodes[k].Position[1];
            z += nodes[k].Position[2];
        }
        island.Centre = {x / island.Nodes.size(), y / island.Nodes.size(), z / island.Nodes.size()};
        // This is a squared distance, so the search starts at 10000 units, wider than the limit
        // applied at the end.
        double best = 1e8;
        int node = -1;
        for (int k = 0; k < static_cast<int>(nodes.size()); ++k) {
            if (nodes[k].Removed) continue;
            const double dx = nodes[k].Position[0] - island.Centre[0];
            const double dy = nodes[k].Position[1] - island.Centre[1];
            const double dz = nodes[k].Position[2] - island.Centre[2];
            if (std::fabs(dx) < 1000 && std::fabs(dy) < 1000 && std::fabs(dz) < 1000 &&
                dx * dx + dy * dy + dz * dz < best) {
                best = dx * dx + dy * dy + dz * dz;
                node = k;
            }
        }
        // The per-axis test admits a box, and this one cuts it to a sphere. An offset of (900,
        // 900, 0) passes each axis but is about 1273 away, so the result is -1, as it is when no
        // candidate was found.
        island.Centre_Node = std::sqrt(best) < 1000 ? node : -1;
    }
    Tamrel_Numerical_Library lib;
    for (auto& island : islands) {
        island.Triangles.clear();
        island.Area = 0;
        for (int t = 0; t < static_cast<int>(map.Triangles_Set.size()); ++t) {
            const auto& tri = map.Triangles_Set[t];
            // Only triangles with all three corners in the island count, so a rim triangle adds
            // nothing and an island of one or two nodes normally ends with area 0 and is dropped
            // below.
            if (lib.is_value_present_in_vector_long(island.Nodes, tri.Nodes[0]) &&
                lib.is_value_present_in_vector_long(island.Nodes, tri.Nodes[1]) &&
                lib.is_value_present_in_vector_long(island.Nodes, tri.Nodes[2])) {
                island.Triangles.push_back(t);
                island.Area += tri.Area;
            }
        }
    }
    std::vector<Island_on_3D_Map> kept, result;
    for (auto& island : islands)
        if (island.Area != 0) kept.push_back(island);
    for (auto& island : kept)
        if (!(island.Area < min_area)) result.push_back(island);
    return result;
}

// Keeping one segment with a linear search of the kept nodes (the last match wins).
inline void literal_keep_segment(Surface_Class& map, int id) {
    std::vector<Geometry_Triangle> triangles;
    std::vector<Geometry_Vertex> nodes;
    for (const auto& t : map.Triangles_Set)
        if (t.Segment_Id == id) triangles.push_back(t);
    for (auto& t : triangles)
        for (auto& n : t.Nodes) {
            // The old index must be read before n, a reference into the copied triangle, is
            // overwritten with the new one.
            const auto& p = map.Surface_Node_Set[n].Position;
            int found = -1;
            // Nodes are matched by exact coordinates, not by index, so coincident nodes merge into
            // the one met first, which keeps its other data.
            for (int k = 0; k < static_cast<int>(nodes.size()); ++k)
                if (nodes[k].Position[0] == p[0] && nodes[k].Position[1] == p[1] && nodes[k].Position[2] == p[2])
                    found = k;
            if (found < 0) {
                nodes.push_back(map.Surface_Node_Set[n]);
                found = static_cast<int>(nodes.size()) - 1;
            }
            n = found;
        }
    // Nodes are now numbered by first use. Neighbour lists copied with them still hold the old
    // numbers until the topology is rebuilt.
    map.Surface_Node_Set = nodes;
    map.Triangles_Set = triangles;
}

// Growth of non-zero regions comparing every pair of nodes.
inline void literal_expand_non_zero(Surface_Class& map, int value, int set, double radius, double new_value) {
    auto& nodes = map.Surface_Node_Set;
    for (auto& v : nodes) v.Visit_Mark = 0;
    for (auto& v : nodes) {
        // Only exact zeros can be filled; a negative value neither grows nor is overwritten.
        if (v.get_value(set, value) != 0.0) continue;
        for (const auto& w : nodes) {
            if (!(w.get_value(set, value) > 0.0)) continue;
            const double dx = v.Position[0] - w.Position[0], dy = v.Position[1] - w.Position[1],
                         dz = v.Position[2] - w.Position[2];
            // Marking first and writing later limits growth to one step. For nodes at 0, 1 and 2
            // with a value only at 0 and radius 1.5, node 1 is filled and node 2 is not. A
            // distance equal to the radius is outside.
            if (dx * dx + dy * dy + dz * dz < radius * radius) {
                v.Visit_Mark = 1;
                break;
            }
        }
    }
    const std::string name = map.Values_List.get_value_name_according_to_ptr(value);
    for (auto& v : nodes) {
        if (v.Visit_Mark != 1) continue;
        v.set_value(set, value, new_value);
        if (v.Closest_Data_Point >= 0)
            map.Data_Point_Set[set].Data_Points[v.Closest_Data_Point].set_value(name, new_value,
                                                                               map.Values_List.Values_Table);
    }
}

// The region fill with whole passes over the taken list.
inline void literal_fill(Surface_Class& map, int id, int seed) {
    auto& nodes = map.Surface_Node_Set;
    for (auto& v : nodes) v.Visit_Mark = 0;
    // Path nodes count as visited beforehand, so they act as walls: the fill neither crosses them
    // nor changes their Region_Id.
    for (const auto& path : map.LV_Segmentation_Paths)
        for (int n : path) nodes[n].Visit_Mark = 1;
    nodes[seed].Visit_Mark = 1;
    nodes[seed].Region_Id = id;
    std::vector<int> taken{seed};
    bool grew = true;
    while (grew) {
        grew = false;
        // Nodes appended during this downward pass sit above k and wait for the next one, hence
        // the outer loop.
        for (int k = static_cast<int>(taken.size()) - 1; k >= 0; --k)
            for (int n : nodes[taken[k]].Neighbour_Nodes)
                if (nodes[n].Visit_Mark == 0) {
                    nodes[n].Visit_Mark = 1;
                    nodes[n].Region_Id = id;
                    taken.push_back(n);
                    grew = true;
                }
    }
    for (auto& t : map.Triangles_Set)
        if (nodes[t.Nodes[0]].Region_Id == id || nodes[t.Nodes[1]].Region_Id == id || nodes[t.Nodes[2]].Region_Id == id)
            t.Segment_Id = id;
}

}  // namespace walk
