#pragma once
// The inter-chamber maps of a folder's two-map studies, saved back over their files:
//
//   run_inter_chamber_maps_batch(workbench());

#include "workflows/workbench.h"

// The base cycle length of the batch's AF cycle-length maps (ms).
inline constexpr double INTER_CHAMBER_BASE_CYCLE_LENGTH = 180.0;

// "Select folder with Dravo studies"; per workspace of two maps or more: the AF cycle-length
// maps of set 0 of maps 0 and 1, the inter-chamber coherence of map 0 against map 1 and of
// map 1 against map 0, and the study saved over its file. A study with fewer than two
// maps, a failed load or a failed save ("Unable to save study file: <path>") fails its
// case with the file unchanged.
void run_inter_chamber_maps_batch(const Workbench& bench);
