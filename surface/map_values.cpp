// Whether a map holds values of a kind, and measures of what it holds
// (surface/map_values.h).

#include "surface/map_values.h"

#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "surface/surface.h"

namespace {

// Calls take(triangle) for each triangle of the segment (0 = all) that is not removed,
// valid for the value in the map's current set and valued at its three nodes in set.
template <class Take>
void for_each_valued_triangle(const Surface_Class& map, int segment, int value, int set, Take take) {
    if (value < 0 || value >= map.Values_List.get_values_number()) return;
    for (std::size_t i = 0; i < map.Triangles_Set.size(); ++i) {
        const Geometry_Triangle& t = map.Triangles_Set[i];
        if (segment != 0 && t.Segment_Id != segment) continue;
        if (!map.triangle_values_valid_specific_value(static_cast<int>(i), value)) continue;
        bool valued = true;
        for (std::int32_t n : t.Nodes)
            valued = valued && map.Surface_Node_Set[static_cast<std::size_t>(n)].get_value(set, value) != NO_VALUE;
        if (valued && !take(t)) return;
    }
}

}  // namespace

std::string no_values_message(const std::string& map_name, const std::string& kind) {
    return map_name + " has no " + kind + " values: nothing to measure.";
}

double valued_area(const Surface_Class& map, int segment, int value, int set) {
    double area = 0.0;
    for_each_valued_triangle(map, segment, value, set, [&area](const Geometry_Triangle& t) {
        area += t.Area;
        return true;
    });
    return area;
}

bool map_has_values(const Surface_Class& map, int value, int set) {
    bool found = false;
    for_each_valued_triangle(map, 0, value, set, [&found](const Geometry_Triangle&) {
        found = true;
        return false;
    });
    return found;
}

bool points_have_values(Surface_Class& map, int set, const std::string& kind) {
    if (!valid_index(set, map.Data_Point_Set.size()) || map.Values_List.get_value_ptr(kind) < 0) return false;
    for (Data_Point& p : map.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points)
        if (p.get_value(kind, map.Values_List.Values_Table) != NO_VALUE) return true;
    return false;
}

std::optional<Value_Statistics> value_statistics(Surface_Class& map, int segment, int value, int set) {
    bool any = false;
    for_each_valued_triangle(map, segment, value, set, [&any](const Geometry_Triangle&) {
        any = true;
        return false;
    });
    if (!any) return std::nullopt;
    Value_Statistics s;
    map.calculate_statistics_for_Values(segment, value, &s.Mean, &s.Median, &s.Min, &s.Max, &s.SD, &s.CoV, set,
                                        false);
    return s;
}
