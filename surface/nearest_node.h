#pragma once
// The strict box test and the nearest-node search shared by the linking and the geometry
// editing: ascending candidates, strict comparisons from BEST_START, so the lower index
// wins ties, as the whole-set relink decides.

#include "surface/surface.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nearest_node_search {

constexpr double BEST_START = 1e8;  // squared distances below it (10,000 mm) can win

using Position = std::array<double, 3>;

// |a - b| < r on every axis.
inline bool in_box(const Position& a, const Position& b, double r) {
    return std::fabs(a[0] - b[0]) < r && std::fabs(a[1] - b[1]) < r && std::fabs(a[2] - b[2]) < r;
}

// The nearest non-removed node among `candidates` (ascending) nearer than r to p; -1
// when none.
template <class Candidates>
inline std::int32_t closest_node(const std::vector<Geometry_Vertex>& nodes, const Position& p, const Candidates& candidates,
                          double r) {
    double best = BEST_START;
    std::int32_t best_node = -1;
    for (std::int32_t k : candidates) {
        const Geometry_Vertex& node = nodes[static_cast<std::size_t>(k)];
        if (node.Removed) continue;
        if (!in_box(p, node.Position, r)) continue;
        const double dx = p[0] - node.Position[0];
        const double dy = p[1] - node.Position[1];
        const double dz = p[2] - node.Position[2];
        const double d2 = dx * dx + dy * dy + dz * dz;
        if (d2 < best) {
            best = d2;
            best_node = k;
        }
    }
    if (best_node >= 0 && std::sqrt(best) < r) return best_node;
    return -1;
}

}  // namespace nearest_node_search
