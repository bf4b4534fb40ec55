#pragma once
// A left ventricle for the 17-segment tests and benchmark: a hemisphere of radius 40 mm,
// the apex (node 0) at the bottom and `rings` rings of `per_ring` nodes up to the open
// base, triangles wound alike. The LV landmarks are set: apex 0, and on the base ring the
// septal-anterior junction at 0 degrees, the anterior-lateral at 120 and the
// septal-lateral at 240. The walls are left to the caller (region fills from
// hemisphere_ventricle_node(rings / 2, ...) at 60, 180 and 300 degrees).

#include "surface/surface.h"

#include <cmath>
#include <numbers>

// Node j (0 .. per_ring - 1, wrapping) of ring 1 .. rings.
inline int hemisphere_ventricle_node(int per_ring, int ring, int j) { return 1 + (ring - 1) * per_ring + (j % per_ring); }

inline Surface_Class hemisphere_ventricle(int rings, int per_ring) {
    constexpr double pi = std::numbers::pi;
    Surface_Class map;
    auto node = [per_ring](int ring, int j) { return hemisphere_ventricle_node(per_ring, ring, j); };
    Geometry_Vertex apex;
    apex.Position = {0.0, 0.0, -40.0};
    map.Surface_Node_Set.push_back(apex);
    for (int k = 1; k <= rings; ++k)
        for (int j = 0; j < per_ring; ++j) {
            const double polar = pi / 2 * k / rings, azimuth = 2 * pi * j / per_ring;
            Geometry_Vertex v;
            v.Position = {40.0 * std::sin(polar) * std::cos(azimuth), 40.0 * std::sin(polar) * std::sin(azimuth),
                          -40.0 * std::cos(polar)};
            map.Surface_Node_Set.push_back(v);
        }
    auto add = [&map](int a, int b, int c) {
        Geometry_Triangle t;
        t.Nodes = {a, b, c};
        map.Triangles_Set.push_back(t);
    };
    for (int j = 0; j < per_ring; ++j) add(0, node(1, j + 1), node(1, j));
    for (int k = 1; k < rings; ++k)
        for (int j = 0; j < per_ring; ++j) {
            add(node(k, j), node(k, j + 1), node(k + 1, j + 1));
            add(node(k, j), node(k + 1, j + 1), node(k + 1, j));
        }
    map.LV_Landmark_Node_Ptrs[0] = 0;
    map.LV_Landmark_Node_Ptrs[1] = node(rings, 0);
    map.LV_Landmark_Node_Ptrs[3] = node(rings, per_ring / 3);
    map.LV_Landmark_Node_Ptrs[2] = node(rings, 2 * per_ring / 3);
    return map;
}
