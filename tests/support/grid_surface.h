#pragma once
// A flat test and benchmark mesh: nx x ny nodes at (spacing * x, spacing * y, 0) mm, row by
// row (node y * nx + x), two triangles per cell, (a, a+1, a+nx+1) and (a, a+nx+1, a+nx), and
// the neighbour lists built.

#include "surface/surface.h"

#include <vector>

inline Surface_Class grid_surface(int nx, int ny, double spacing) {
    Surface_Class m;
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            Geometry_Vertex v;
            v.Position = {spacing * x, spacing * y, 0.0};
            m.Surface_Node_Set.push_back(v);
        }
    for (int y = 0; y + 1 < ny; ++y)
        for (int x = 0; x + 1 < nx; ++x) {
            const int a = y * nx + x, b = a + 1, c = a + nx, d = c + 1;
            Geometry_Triangle t1, t2;
            t1.Nodes = {a, b, d};
            t2.Nodes = {a, d, c};
            m.Triangles_Set.push_back(t1);
            m.Triangles_Set.push_back(t2);
        }
    m.find_neig_nodes_and_neig_triangles();
    return m;
}

// The segment id of every triangle, in triangle order.
inline std::vector<int> segment_ids(const Surface_Class& map) {
    std::vector<int> ids;
    ids.reserve(map.Triangles_Set.size());
    for (const Geometry_Triangle& t : map.Triangles_Set) ids.push_back(t.Segment_Id);
    return ids;
}
