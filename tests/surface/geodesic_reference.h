#pragma once
// The ring-wise wave distance and the connectivity matrix transcribed literally, one
// wave per unfilled entry, as the reference for the map's faster forms. Quadratic and
// slower by far; for small meshes only.

#include "surface/surface.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace reference {

inline double edge_length(const std::array<double, 3>& n, const std::array<double, 3>& m) {
    const double dx = n[0] - m[0], dy = n[1] - m[1], dz = n[2] - m[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Wave from a until the ring that reaches b is complete; writes (a, n) and (n, a).
inline double watershed_distance(Surface_Class& map, int a, int b) {
    auto& nodes = map.Surface_Node_Set;
    for (auto& v : nodes) {
        v.Visit_Mark = 0;
        v.Wave_Distance = 1e9;
    }
    nodes[a].Visit_Mark = 1;
    nodes[a].Wave_Distance = 0.0;
    std::vector<int> front{a};
    while (nodes[b].Visit_Mark == 0) {
        std::vector<int> next;
        for (std::size_t f = 0; f < front.size(); ++f) {
            const int m = front[f];
            for (std::size_t k = 0; k < nodes[m].Neighbour_Nodes.size(); ++k) {
                const int n = nodes[m].Neighbour_Nodes[k];
                if (nodes[n].Visit_Mark != 0) continue;
                double d = 1e12;
                for (std::size_t q = 0; q < nodes[n].Neighbour_Nodes.size(); ++q) {
                    const int w = nodes[n].Neighbour_Nodes[q];
                    if (nodes[w].Visit_Mark == 1) {
                        const double c = nodes[w].Wave_Distance + edge_length(nodes[n].Position, nodes[w].Position);
                        if (c < d) d = c;
                    }
                }
                nodes[n].Wave_Distance = d;
                nodes[n].Visit_Mark = 1;
                next.push_back(n);
                map.Connectivity_Matrix.set_value(a, n, d);
                map.Connectivity_Matrix.set_value(n, a, d);
            }
        }
        if (next.empty()) break;
        front = next;
    }
    return nodes[b].Wave_Distance;
}

inline void connectivity_matrix(Surface_Class& map) {
    const int n = static_cast<int>(map.Surface_Node_Set.size());
    map.Connectivity_Matrix.create_matrix(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) map.Connectivity_Matrix.set_value(i, j, -1.0);
    for (int i = 0; i < n; ++i) map.Connectivity_Matrix.set_value(i, i, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (j != i && static_cast<float>(map.Connectivity_Matrix.get_value(i, j)) == -1.0f)
                map.Connectivity_Matrix.set_value(i, j, watershed_distance(map, i, j));
}

}  // namespace reference
