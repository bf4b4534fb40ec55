#pragma once
// The map queries the values export needs: the earliest LAT site and the geodesic
// distance of a node to it.

class Surface_Class;

// The non-removed node with the lowest valid value of the kind in the set (the map's
// get_nodes_ptrs_with_minmax_value); -1 when no node qualifies.
int earliest_lat_site(Surface_Class& map, int set, int value_kind);

// The map's get_watershed_distance(from, to): geodesic distance in mm over the mesh
// edges, 1e9 when `to` cannot be reached.
double distance_between_nodes(Surface_Class& map, int from, int to);
