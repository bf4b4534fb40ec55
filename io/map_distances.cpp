// Stand-in for a map operation that belongs to the map itself (the extreme nodes of a
// value); it follows that operation step by step and gives way to it once the map
// provides it.

#include "io/map_distances.h"

#include "model/record_stream.h"
#include "surface/surface.h"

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
