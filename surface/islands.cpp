// Islands of a map: connected node regions above or below a threshold, their centres,
// triangles and areas.

#include "surface/islands.h"

#include "surface/map_values.h"
#include "surface/surface.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// A node may join an island of the running search: not taken yet, with data when asked,
// with a value, and that value strictly beyond the threshold in the given direction.
bool qualifies(const Geometry_Vertex& v, int value, int set, double threshold, int direction, bool data_only) {
    if (v.Visit_Mark != 0) return false;
    if (data_only && !v.Has_Data) return false;
    const double x = v.get_value(set, value);
    // A node without a value lies neither above nor below any threshold.
    if (x == NO_VALUE) return false;
    if (direction == 1) return x > threshold;
    if (direction == -1) return x < threshold;
    return false;
}

}  // namespace

void Surface_Class::expand_seed(int value, int set, double threshold, int direction, Island_on_3D_Map& island,
                                bool data_only) {
    const std::size_t node_count = Surface_Node_Set.size();
    bool added = true;
    while (added) {
        added = false;
        // Nodes appended during the sweep are visited in the same sweep.
        for (std::size_t k = 0; k < island.Nodes.size(); ++k) {
            const std::int32_t node = island.Nodes[k];
            if (!valid_index(node, node_count)) continue;
            // Appending to Nodes never touches the neighbour list being walked.
            const std::vector<std::int32_t>& neighbours = Surface_Node_Set[static_cast<std::size_t>(node)].Neighbour_Nodes;
            for (std::int32_t n : neighbours) {
                if (!valid_index(n, node_count)) continue;
                Geometry_Vertex& v = Surface_Node_Set[static_cast<std::size_t>(n)];
                if (!qualifies(v, value, set, threshold, direction, data_only)) continue;
                v.Visit_Mark = 1;
                island.Nodes.push_back(n);
                added = true;
            }
        }
    }
}

std::vector<Island_on_3D_Map> Surface_Class::get_islands(int value, int set, double threshold, int direction,
                                                         bool data_only, double min_area) {
    const std::size_t node_count = Surface_Node_Set.size();
    for (Geometry_Vertex& v : Surface_Node_Set) v.Visit_Mark = 0;

    // Seeds: the highest-index qualifying node each time. Marks only grow, so every next
    // seed lies below the previous one and one downward sweep finds them all.
    std::vector<Island_on_3D_Map> islands;
    for (std::size_t s = node_count; s-- > 0;) {
        Geometry_Vertex& seed = Surface_Node_Set[s];
        if (!qualifies(seed, value, set, threshold, direction, data_only)) continue;
        Island_on_3D_Map island;
        island.Nodes.push_back(static_cast<std::int32_t>(s));
        seed.Visit_Mark = 1;
        expand_seed(value, set, threshold, direction, island, data_only);
        islands.push_back(std::move(island));
    }

    // Centres and centre nodes.
    for (Island_on_3D_Map& island : islands) {
        double sx = 0.0, sy = 0.0, sz = 0.0;
        for (std::int32_t n : island.Nodes) {
            const auto& p = Surface_Node_Set[static_cast<std::size_t>(n)].Position;
            sx += p[0];
            sy += p[1];
            sz += p[2];
        }
        const double count = static_cast<double>(island.Nodes.size());
        island.Centre = {sx / count, sy / count, sz / count};
        double best = 1e8;
        std::int32_t best_node = -1;
        for (std::size_t n = 0; n < node_count; ++n) {
            const Geometry_Vertex& v = Surface_Node_Set[n];
            if (v.Removed) continue;
            const double dx = v.Position[0] - island.Centre[0];
            const double dy = v.Position[1] - island.Centre[1];
            const double dz = v.Position[2] - island.Centre[2];
            if (!(dx > -1000.0 && dx < 1000.0 && dy > -1000.0 && dy < 1000.0 && dz > -1000.0 && dz < 1000.0))
                continue;
            const double d2 = dx * dx + dy * dy + dz * dz;
            if (d2 < best) {
                best = d2;
                best_node = static_cast<std::int32_t>(n);
            }
        }
        island.Centre_Node = std::sqrt(best) < 1000.0 ? best_node : -1;
    }

    // Triangles and areas: a live triangle belongs to the island holding all three of its
    // nodes. Triangles are taken in index order, as the areas are summed. A removed
    // triangle is no surface: the share of the map's (live) area would pass 100 %.
    std::vector<std::int32_t> island_of(node_count, -1);
    for (std::size_t k = 0; k < islands.size(); ++k)
        for (std::int32_t n : islands[k].Nodes) island_of[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(k);
    for (Island_on_3D_Map& island : islands) {
        island.Triangles.clear();
        island.Area = 0.0;
    }
    for (std::size_t t = 0; t < Triangles_Set.size(); ++t) {
        const Geometry_Triangle& tri = Triangles_Set[t];
        if (tri.Removed == 1) continue;
        std::int32_t owner = -2;
        for (std::int32_t n : tri.Nodes) {
            const std::int32_t k = !valid_index(n, node_count)
                                       ? -1
                                       : island_of[static_cast<std::size_t>(n)];
            if (k < 0 || (owner != -2 && k != owner)) {
                owner = -1;
                break;
            }
            owner = k;
        }
        if (owner < 0) continue;
        Island_on_3D_Map& island = islands[static_cast<std::size_t>(owner)];
        island.Triangles.push_back(static_cast<std::int32_t>(t));
        island.Area += tri.Area;
    }

    std::vector<Island_on_3D_Map> kept;
    for (Island_on_3D_Map& island : islands)
        if (island.Area != 0.0 && !(island.Area < min_area)) kept.push_back(std::move(island));
    return kept;
}

int Surface_Class::get_islands_statistics(int value, int set, double threshold, int direction, int& count,
                                          double& fraction, double& area, bool data_only, double min_area) {
    const std::vector<Island_on_3D_Map> islands = get_islands(value, set, threshold, direction, data_only, min_area);
    count = static_cast<int>(islands.size());
    area = 0.0;
    for (const Island_on_3D_Map& island : islands) area += island.Area;
    // The share of the valued area, the whole that the area tables divide by: a triangle
    // without a value at a corner can join no island, so counting it would shrink the
    // share of a partly valued map. Without valued area there is no share to give.
    const double total = valued_area(*this, 0, value, set);
    fraction = total != 0.0 ? area / total : 0.0;
    return 1;
}

namespace {

// Index of the island with the largest area (the first of equal areas), -1 when none.
int biggest_island(const std::vector<Island_on_3D_Map>& islands) {
    double best = 0.0;
    int index = -1;
    for (std::size_t k = 0; k < islands.size(); ++k) {
        if (islands[k].Area > best) {
            best = islands[k].Area;
            index = static_cast<int>(k);
        }
    }
    return index;
}

}  // namespace

std::vector<double> Surface_Class::get_data_of_biggest_island(int value, int set, double threshold, int direction,
                                                              bool data_only) {
    const std::vector<Island_on_3D_Map> islands = get_islands(value, set, threshold, direction, data_only, 0.0);
    const int k = biggest_island(islands);
    std::vector<double> data;
    if (k < 0) return data;
    for (std::int32_t n : islands[static_cast<std::size_t>(k)].Nodes)
        data.push_back(Surface_Node_Set[static_cast<std::size_t>(n)].get_value(set, value));
    return data;
}

std::vector<std::int32_t> Surface_Class::get_nodes_of_biggest_island(int value, int set, double threshold,
                                                                     int direction, bool data_only) {
    const std::vector<Island_on_3D_Map> islands = get_islands(value, set, threshold, direction, data_only, 0.0);
    const int k = biggest_island(islands);
    if (k < 0) return {};
    return islands[static_cast<std::size_t>(k)].Nodes;
}

std::vector<std::int32_t> Surface_Class::get_nodes_of_island_with_max_value(int value, int set, double threshold,
                                                                            int direction, bool data_only) {
    const std::vector<Island_on_3D_Map> islands = get_islands(value, set, threshold, direction, data_only, 0.0);
    double best = -1e8;
    int index = -1;
    for (std::size_t k = 0; k < islands.size(); ++k) {
        for (std::int32_t n : islands[k].Nodes) {
            const double x = Surface_Node_Set[static_cast<std::size_t>(n)].get_value(set, value);
            if (x > best) {
                best = x;
                index = static_cast<int>(k);
            }
        }
    }
    if (index < 0) return {};
    return islands[static_cast<std::size_t>(index)].Nodes;
}
