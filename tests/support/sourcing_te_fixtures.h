#pragma once
// Maps for the distance matrix, ring and transfer-entropy commands: a flat 5 x 5 grid of
// nodes `spacing` mm apart (grid_surface), one data point per node (point k at node k) in set
// 0, each roving signal 2000 samples at 1 ms with activations every 40 ms that start
// later the further the point lies along x (a wave along x).

#include <string>
#include <vector>

#include "support/grid_surface.h"
#include "surface/distance_rings.h"
#include "surface/surface.h"

inline constexpr int TE_GRID_SIDE = 5;
inline constexpr int TE_GRID_CENTRE = 12;

inline Surface_Class te_grid_map(const std::string& name, int points = TE_GRID_SIDE * TE_GRID_SIDE,
                                 double spacing = 10.0) {
    Surface_Class map = grid_surface(TE_GRID_SIDE, TE_GRID_SIDE, spacing);
    map.Surface_Name = name;
    Data_Point_Set_Class set;
    set.Name = "Base data points set";
    for (int k = 0; k < points; ++k) {
        Data_Point p;
        p.Identifier = k;
        p.Position = map.Surface_Node_Set[static_cast<std::size_t>(k)].Position;
        p.Roving_Signal.Time_Step = 1.0;
        p.Roving_Signal.Samples.assign(2000, 0.0);
        for (int t = 5 + 3 * (k % TE_GRID_SIDE) + (k / TE_GRID_SIDE) % 2; t + 40 < 2000; t += 40 + (t / 200) % 3) {
            Local_Activation_Class a;
            a.Sample_Index = t;
            p.Roving_Signal.Local_Activations.Activations.push_back(a);
        }
        set.Data_Points.push_back(p);
    }
    map.Data_Point_Set.push_back(set);
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Data_Point_Ptr = TE_GRID_CENTRE;
    return map;
}

// The grid map with its distance matrix and the rings of the given radius.
inline Surface_Class te_grid_map_with_rings(const std::string& name, double radius = 15.0) {
    Surface_Class map = te_grid_map(name);
    map.compute_connectivity_matrix(nullptr);
    compute_rings_of_set(map, 0, radius, 1.0);
    return map;
}
