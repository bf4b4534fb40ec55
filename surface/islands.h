#pragma once
// One island of a map: a connected region of mesh nodes whose value lies above (or
// below) a threshold, as found by Surface_Class::get_islands.

#include <array>
#include <cstdint>
#include <vector>

class Island_on_3D_Map {
public:
    std::vector<std::int32_t> Nodes;       // node indices in the order they joined, seed first
    std::vector<std::int32_t> Triangles;   // triangles whose three nodes all belong to Nodes
    std::vector<std::int32_t> Edge_Nodes;  // kept for callers; not filled by the island search
    std::array<double, 3> Centre{0.0, 0.0, 0.0};  // mean position of the nodes, mm
    std::int32_t Centre_Node = -1;  // non-removed node nearest to Centre, -1 none within 1000 mm
    double Area = 0.0;              // cm2, summed area of Triangles

    // Empties the three lists, Centre becomes (0, 0, 0) and Centre_Node -1; Area stays.
    void clear() {
        Nodes.clear();
        Triangles.clear();
        Edge_Nodes.clear();
        Centre = {0.0, 0.0, 0.0};
        Centre_Node = -1;
    }
};
