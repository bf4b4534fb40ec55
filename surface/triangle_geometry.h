#pragma once
// Plain geometry of one mesh triangle of a map, shared by the map's area, volume and
// statistics computations.

#include "model/geometry_triangle.h"
#include "model/geometry_vertex.h"

#include <array>
#include <cstddef>
#include <vector>

// (B - A) x (C - A) for the triangle's corners A, B, C, in double precision; the node
// indices must be in range (Geometry_Triangle::nodes_in_range).
inline std::array<double, 3> corner_cross_product(const std::vector<Geometry_Vertex>& nodes,
                                                  const Geometry_Triangle& t) {
    const auto& A = nodes[static_cast<std::size_t>(t.Nodes[0])].Position;
    const auto& B = nodes[static_cast<std::size_t>(t.Nodes[1])].Position;
    const auto& C = nodes[static_cast<std::size_t>(t.Nodes[2])].Position;
    const double ux = B[0] - A[0], uy = B[1] - A[1], uz = B[2] - A[2];
    const double vx = C[0] - A[0], vy = C[1] - A[1], vz = C[2] - A[2];
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}
