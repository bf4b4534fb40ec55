#pragma once
// The map query the values export needs besides the map's own wave distance
// (Surface_Class::get_watershed_distance): the earliest LAT site.

class Surface_Class;

// The non-removed node with the lowest valid value of the kind in the set, as the map's
// get_nodes_ptrs_with_minmax_value gives it; -1 when no node qualifies.
int earliest_lat_site(Surface_Class& map, int set, int value_kind);
