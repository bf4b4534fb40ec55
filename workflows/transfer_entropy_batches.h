#pragma once
// The two folder batches of the ring transfer-entropy maps (Surface_Class::calculate_TE_map,
// set 0, delay 3) over every workspace of two maps or more: one computes maps 0 and 1's
// distance matrices, rings (10 mm) and TE maps and saves each study back over its file;
// the other computes the TE maps from the matrices and rings stored in the file and
// writes one picture of both maps from the front and the back beside it.
//
//   run_transfer_entropy_save_batch(workbench(), [] { return available_physical_memory_bytes(); });
//   run_transfer_entropy_images_batch(workbench());

#include <cstdint>
#include <functional>

#include "workflows/picture_descriptions.h"
#include "workflows/workbench.h"

// The value the TE maps show, and their arrows, on the first two maps.
inline constexpr const char* TE_AMPLITUDE = "Transfer entropy Amp";
inline constexpr View_Arrows TE_ARROWS{0.15, 0.1, 1.0};

// "Select folder with Dravo studies"; per two-map workspace, for maps 0 and 1: the distance
// matrix (after the memory check against available_memory()), the rings of set 0 at
// 10 mm (tolerance 1 mm), then both TE maps, and the study saved over its file. A map whose
// set 0 cannot hold rings, or where no point gets one, fails its case with the file
// unchanged; so do a refused matrix and a failed save ("Unable to save study file: <path>").
void run_transfer_entropy_save_batch(const Workbench& bench, const std::function<std::uint64_t()>& available_memory);

// "Select folder with workspace files"; per two-map workspace whose maps 0 and 1 hold
// rings: both TE maps, "Transfer entropy Amp" current on both, then map 0 and map 1 each
// shown alone and centred, from the front (AP) and the back (PA), at zoom -140 and font 5
// with the arrows, without points or segment names: a 2W x 2H picture of the four W x H
// renderings (map 0 on top), the file's name without ".zentrel" in bold 30 pixels at
// (trunc(0.5 W), 2), written beside the file. A map 0 whose set 0 does not hold one point
// per node is logged ("Nodes and dPs number differ in <file>") and pictured even so.
// Nothing is saved.
void run_transfer_entropy_images_batch(const Workbench& bench);

// The TE picture of the four renderings (map 0 AP, map 0 PA, map 1 AP, map 1 PA), each of
// the first one's size W x H, and the title.
Composite_Picture transfer_entropy_picture(const View_Pair& map_0, const View_Pair& map_1, const std::string& title);
