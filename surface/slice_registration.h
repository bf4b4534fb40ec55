#pragma once
// Registration of a map with its stack of histology slices: the map's markers A, B and C
// are pulled onto the registration points marked on the slices by repeated rigid fitting
// steps of the whole map.

#include <array>
#include <functional>
#include <optional>

#include "numerics/geometry_types.h"

class Surface_Class;

// The slice points A, B and C in map coordinates: each from the first slice (lowest index)
// on which it is set, its real pixel coordinates truncated toward zero. Nothing when one
// of the map's three markers or one of the three slice points is not set.
std::optional<std::array<Point_3D, 3>> slice_registration_targets(const Surface_Class& map);

// Runs `steps` fitting steps of the map towards the targets, each on fresh copies of them
// (a step may change the points it is given); after_step, when given, runs after every
// step with the number of steps done. No undo: the map is changed in place.
void fit_map_to_slice_targets(Surface_Class& map, const std::array<Point_3D, 3>& targets, int steps,
                              const std::function<void(int done)>& after_step = {});
