#pragma once
// Whether a map holds values of a kind, and measures that leave out what it does not
// hold. A node or data point without a value (NO_VALUE, or a kind never computed for
// it) is never counted, averaged or binned; a measure of nothing is no measure, and the
// command that asked for it says so with no_values_message and makes nothing.
//
//   const std::optional<Value_Statistics> s = value_statistics(map, segment, value, set);
//   if (!s) { ui.message(no_values_message(map.Surface_Name, name)); return; }

#include <optional>
#include <string>

class Surface_Class;

// "<map> has no <kind> values: nothing to measure."
std::string no_values_message(const std::string& map_name, const std::string& kind);

// Area (cm2) of the triangles the statistics and areas of the kind read in set: of the
// segment (0 = every triangle), not removed, with a value at each of their three nodes.
// 0 when the kind has no value there (or value is no kind of the map).
double valued_area(const Surface_Class& map, int segment, int value, int set);

// True when the map has a triangle valued for the kind in set (valued_area above 0 is
// not asked: a map of degenerate triangles still holds its values).
bool map_has_values(const Surface_Class& map, int value, int set);

// True when a data point of set holds a value of the named kind.
bool points_have_values(Surface_Class& map, int set, const std::string& kind);

// Area-weighted statistics of Surface_Class::calculate_statistics_for_Values (zeros kept
// in); nothing when no triangle of the segment is valued for the kind.
struct Value_Statistics {
    double Mean = 0.0, Median = 0.0, Min = 0.0, Max = 0.0, SD = 0.0, CoV = 0.0;
};
std::optional<Value_Statistics> value_statistics(Surface_Class& map, int segment, int value, int set);
