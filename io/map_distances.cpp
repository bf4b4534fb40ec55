// Stand-ins for two map operations that belong to the map itself (the extreme nodes of
// a value and the wave distance); they follow those operations step by step and give way
// to them once the map provides them.

#include "io/map_distances.h"

#include "model/record_stream.h"
#include "surface/surface.h"

#include <cmath>
#include <vector>

int earliest_lat_site(Surface_Class& map, int set, int value_kind) {
    if (!map.data_points_set_ptr_in_range()) return -1;
    const int current = map.Current_Data_Points_Set_Ptr;
    int lowest_node = -1;
    double lowest = 1e7;
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i) {
        const Geometry_Vertex& node = map.Surface_Node_Set[i];
        if (node.Removed) continue;
        if (node.get_value(current, value_kind) == NO_VALUE) continue;
        const double v = node.get_value(set, value_kind);
        if (v == NO_VALUE) continue;
        if (v < lowest) {
            lowest = v;
            lowest_node = static_cast<int>(i);
        }
    }
    return lowest_node;
}

double distance_between_nodes(Surface_Class& map, int from, int to) {
    auto& nodes = map.Surface_Node_Set;
    const auto n = static_cast<int>(nodes.size());
    if (from < 0 || from >= n || to < 0 || to >= n) return 1e9;
    for (auto& node : nodes) {
        node.Visit_Mark = 0;
        node.Wave_Distance = 1e9;
    }
    auto edge = [&](int p, int q) {
        const auto& a = nodes[static_cast<std::size_t>(p)].Position;
        const auto& b = nodes[static_cast<std::size_t>(q)].Position;
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    };
    nodes[static_cast<std::size_t>(from)].Visit_Mark = 1;
    nodes[static_cast<std::size_t>(from)].Wave_Distance = 0.0;
    std::vector<int> front{from}, next;
    while (nodes[static_cast<std::size_t>(to)].Visit_Mark == 0) {
        next.clear();
        for (const int m : front) {
            for (const int q : nodes[static_cast<std::size_t>(m)].Neighbour_Nodes) {
                if (q < 0 || q >= n) continue;
                Geometry_Vertex& nq = nodes[static_cast<std::size_t>(q)];
                if (nq.Visit_Mark != 0) continue;
                double best = 1e12;
                for (const int k : nq.Neighbour_Nodes) {
                    if (k < 0 || k >= n || nodes[static_cast<std::size_t>(k)].Visit_Mark == 0) continue;
                    const double d = nodes[static_cast<std::size_t>(k)].Wave_Distance + edge(q, k);
                    if (d < best) best = d;
                }
                nq.Wave_Distance = best;
                nq.Visit_Mark = 1;
                next.push_back(q);
                map.Connectivity_Matrix.set_value(from, q, best);
                map.Connectivity_Matrix.set_value(q, from, best);
            }
        }
        if (next.empty()) break;
        front.swap(next);
    }
    return nodes[static_cast<std::size_t>(to)].Wave_Distance;
}
