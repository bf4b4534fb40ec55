/*
 * Compares a loaded study with a step's needs and returns the first shortfall as text, or an empty
 * string. The map count is tested first, then each map for value kinds, point count and first
 * signal in that order, so the reason names the lowest-numbered failing map.
 */
#include "surface/batch_study.h"

#include <algorithm>
#include <cmath>

#include "surface/study.h"

std::string batch_study_problem(const STUDY_Class& study, const Batch_Study_Needs& needs) {
    if (needs.Min_Maps > 0 && study.Surfaces.size() < static_cast<std::size_t>(needs.Min_Maps))
        return "fewer than " + std::to_string(needs.Min_Maps) + " maps";
    // A negative Min_Maps would wrap to a huge size_t, so it counts as 0; with Only_Needed_Maps no
    // map is then checked.
    const std::size_t needed = static_cast<std::size_t>(std::max(needs.Min_Maps, 0));
    const std::size_t checked = needs.Only_Needed_Maps ? std::min(study.Surfaces.size(), needed) : study.Surfaces.size();
    for (std::size_t i = 0; i < checked; ++i) {
        const Surface_Class& map = study.Surfaces[i];
        const std::string number = std::to_string(i);
        for (const std::string& kind : needs.Value_Kinds)
            if (!map.Values_List.is_value_present(kind)) return "no value kind '" + kind + "' on map " + number;
        const Data_Point_Set_Class* set = map.Data_Point_Set.empty() ? nullptr : &map.Data_Point_Set.front();
        if (needs.Point_Per_Node && (!set || set->Data_Points.size() != map.Surface_Node_Set.size()))
            return "map " + number + ": set 0 does not hold one point per node";
        if (needs.First_Point_Signal) {
            const Electrogram* signal =
                set && !set->Data_Points.empty() ? &set->Data_Points.front().Roving_Signal : nullptr;
            if (!signal || signal->Samples.empty() || !std::isfinite(signal->Time_Step) || signal->Time_Step <= 0.0)
                return "map " + number + ": first point without samples or time step";
        }
    }
    return "";
}
