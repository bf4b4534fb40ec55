#pragma once
// The segment brush written as plainly as it is described: the marking around the hit
// triangle, then the growth ring by ring with whole-map scans, the dab marked in a list of
// its own (never with a segment id), then every triangle of the dab takes the id. The
// fast brush must equal it.

#include "surface/brush_stroke.h"
#include "surface/surface.h"

#include <set>

inline void reference_brush_dab(Surface_Class& map, int t, int id, bool lock, int size_index) {
    auto& tris = map.Triangles_Set;
    for (int k = 0; k < 3; ++k) {
        const auto& around = map.Surface_Node_Set[static_cast<std::size_t>(tris[static_cast<std::size_t>(t)].Nodes[static_cast<std::size_t>(k)])].Neighbour_Triangles;
        for (int other : around) {
            auto& o = tris[static_cast<std::size_t>(other)];
            if (id <= 0 || !lock) o.Segment_Id = id;
            else if (o.Segment_Id == -1) o.Segment_Id = id;
        }
    }
    if (size_index <= 0) return;
    if (id > 0 && lock && tris[static_cast<std::size_t>(t)].Segment_Id > 0) return;
    std::vector<char> dab(tris.size(), 0);
    dab[static_cast<std::size_t>(t)] = 1;
    for (int ring = 0; ring < size_index; ++ring) {
        std::vector<char> recorded(tris.size(), 0);
        for (std::size_t c = 0; c < tris.size(); ++c) {
            if (dab[c] || (lock && tris[c].Segment_Id > 0)) continue;
            for (int node : tris[c].Nodes)
                for (int other : map.Surface_Node_Set[static_cast<std::size_t>(node)].Neighbour_Triangles)
                    if (dab[static_cast<std::size_t>(other)]) recorded[c] = 1;
        }
        for (std::size_t c = 0; c < tris.size(); ++c)
            if (recorded[c]) dab[c] = 1;
    }
    for (std::size_t c = 0; c < tris.size(); ++c)
        if (dab[c]) tris[c].Segment_Id = id;
}

// Triangles within k rings of t (sharing nodes), read from the triangles themselves.
inline std::set<int> triangle_rings(const Surface_Class& map, std::set<int> in, int k) {
    for (int r = 0; r < k; ++r) {
        std::set<int> next = in;
        for (std::size_t c = 0; c < map.Triangles_Set.size(); ++c)
            for (int a : in)
                for (int n : map.Triangles_Set[static_cast<std::size_t>(a)].Nodes)
                    for (int m : map.Triangles_Set[c].Nodes)
                        if (n == m) next.insert(static_cast<int>(c));
        in = next;
    }
    return in;
}
