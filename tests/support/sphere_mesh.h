/*
 * Starts from the twelve corners of an icosahedron and, at each level, cuts every triangle into
 * four at its edge midpoints. The points stay on the flat faces until the end, when each is scaled
 * out to the radius. The map's node and triangle lists are replaced; its other data is left as it
 * was.
 */
#pragma once
// A sphere of nodes and triangles for tests and benchmarks: an icosahedron subdivided
// `levels` times (level 5: 10,242 nodes, 20,480 triangles), outward node order.

#include "surface/surface.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

inline void make_sphere(Surface_Class& map, double radius, int levels) {
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<std::array<double, 3>> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                            {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<std::int32_t, 3>> f = {
        {0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},   {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (int level = 0; level < levels; ++level) {
        std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> middle;
        // Two triangles meet at each edge, so the lookup lets both use one midpoint node; without
        // it the mesh would come apart along the edges. Level 1 adds 30 midpoints to the 12
        // corners, giving 42 nodes.
        auto mid = [&](std::int32_t a, std::int32_t b) {
            const auto key = std::minmax(a, b);
            auto it = middle.find(key);
            if (it != middle.end()) return it->second;
            const auto& pa = p[static_cast<std::size_t>(a)];
            const auto& pb = p[static_cast<std::size_t>(b)];
            // The sums are worked out before push_back can move the storage pa and pb refer to.
            p.push_back({(pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2, (pa[2] + pb[2]) / 2});
            const auto index = static_cast<std::int32_t>(p.size() - 1);
            middle.emplace(key, index);
            return index;
        };
        std::vector<std::array<std::int32_t, 3>> next;
        for (const auto& tri : f) {
            const std::int32_t a = mid(tri[0], tri[1]), b = mid(tri[1], tri[2]), c = mid(tri[2], tri[0]);
            // Each corner piece follows its parent's node order, so the outward side is kept.
            next.push_back({tri[0], a, c});
            next.push_back({tri[1], b, a});
            next.push_back({tri[2], c, b});
            next.push_back({a, b, c});
        }
        f = std::move(next);
    }
    map.Surface_Node_Set.clear();
    for (const auto& q : p) {
        const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        Geometry_Vertex v;
        v.Position = {q[0] / n * radius, q[1] / n * radius, q[2] / n * radius};
        v.Original_Position = v.Position;
        map.Surface_Node_Set.push_back(std::move(v));
    }
    map.Triangles_Set.clear();
    for (const auto& tri : f) {
        Geometry_Triangle g;
        g.Nodes = tri;
        map.Triangles_Set.push_back(g);
    }
}
