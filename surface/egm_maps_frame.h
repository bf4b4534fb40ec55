#pragma once
// The shared frame of the electrogram-derived maps: value kinds, storing per-point
// results in index order, the map completion (projection and interpolation), progress
// lines and the per-point worker pool. Used only by surface/egm_maps_*.cpp and
// surface/study_inter_chamber.cpp.

#include "surface/surface.h"

#include <functional>
#include <string>
#include <vector>

class User_Interaction;

namespace egm_maps {

// Adds the kind (value type, interpolation type, unit and palette flag as given) unless
// a kind of that name exists; returns the index of the kind of that name.
int add_value_kind(Surface_Class& map, const std::string& name, const std::string& unit, bool inverted,
                   int value_type = 0, int interpolation_type = 1);

// 0 <= set < number of sets.
bool set_index_valid(const Surface_Class& map, int set);
// The set, or nullptr for an invalid index.
Data_Point_Set_Class* set_at(Surface_Class& map, int set);
const Data_Point_Set_Class* set_at(const Surface_Class& map, int set);
// Points of the set; 0 for an invalid index.
int points_in(const Surface_Class& map, int set);

// values[i] stored under name on point i of the set, in index order (calling thread).
void store_values(Surface_Class& map, int set, const std::string& name, const std::vector<double>& values);

// Projection and interpolation passes (until a pass reports no change) of the kind when
// the set index is valid and the set holds at least 3 points; then hides the progress
// window in every case.
void complete_value(Surface_Class& map, int set, int value_index, User_Interaction* ui);

// Projection of the kind's point values of the set onto the nodes, without interpolation.
void project_value(Surface_Class& map, int set, int value_index);

// Progress lines and counters: progress_add / progress_replace / progress_counter of
// numerics/user_interaction.h.

// Worker threads for the map (Egm_Maps_Threads, 0 = one per core this process may run
// on), at least 1.
int worker_threads(const Surface_Class& map);

// Runs work(i, library) for every i in [0, n) on `threads` workers, each with its own
// numerical library; report(i) runs on the calling thread, in index order, once work(i)
// has finished. work may only touch what belongs to point i. With one thread everything
// runs on the calling thread. An exception in a work item stops the run and is rethrown
// on the calling thread after every worker has stopped. ui is pumped while waiting.
void for_each_point(int n, int threads, const std::function<void(int, Tamrel_Numerical_Library&)>& work,
                    const std::function<void(int)>& report, User_Interaction* ui);

// The message shown for a node count that differs from the point count.
inline constexpr const char* NODE_COUNT_MESSAGE = "Data points number and nodes number differs. surface";

}  // namespace egm_maps
