#pragma once
// Whether a map holds values of a kind, and measures that leave out what it does not
// hold. A node or data point without a value (NO_VALUE, or a kind never computed for
// it) is never counted, averaged or binned; a measure of nothing is no measure, and the
// command that asked for it says so with no_values_message and makes nothing.
//
//   const std::optional<Value_Statistics> s = value_statistics(map, segment, value, set);
//   if (!s) { ui.message(no_values_message(map, set, name)); return; }

#include <optional>
#include <string>
#include <vector>

class Data_Point;
class Surface_Class;

// Whether the projection carries a point's value of a kind onto the nodes: a Normal
// point (Data_Point::valid_for_mapping) whose value is a number, not NO_VALUE (NaN or an
// infinity would spread over every node it touches).
bool point_value_mapped(const Data_Point& point, double value, int mapping_system);

// The one refusal of a command that finds no triangle of the map holding values of the
// kinds (none of them) in set, saying why and what would help:
//   "<map> has no <kind> values on its surface: no triangle holds one at its three
//   corners; <n> of the <m> data points of the current set '<name>' hold one<reason>:
//   nothing to measure."
// The set counted is named ("the set '<name>'" when it is not the map's current set);
// <n> counts its points holding a value of the kind, whatever their type. The reason is
// the first that holds, as the linking and the projection decide:
//   - of the map, which no set mends: it has no nodes, no triangles, or its triangles
//     are all removed (", and the map's triangles are all removed");
//   - of the set: fewer than 3 points (", and a set of fewer than 3 points is not mapped
//     onto the surface"); no Normal point lies in the linking box of a node (", and none
//     of its data points lies within the linking radius of a node, <R> mm (raise ...)");
//   - of the kind: no point holds one (the count says so, no reason follows); none of
//     those that do is Normal; none of the Normal ones lies in the linking box of a
//     node; the nodes they reach make up no whole triangle; the nodes holding one (as
//     a loader writing values on the nodes leaves them) make up no whole triangle;
//     their values were not mapped onto the nodes since.
// When another set of the map holds the kind (not the current set), "; " and the first
// of them that would help: "the set '<name>' holds one at the three corners of a
// triangle, so making it current would help" (its nodes hold them), or "<n> of the <m>
// data points of the set '<name>' hold one, enough to value a whole triangle, so making
// it current and running Force interpolation would help"; else the first whose points
// hold one, counted with its own reason, never saying it would help.
// With several kinds the first sentence lists them ("LAT, Volt"), each kind has its
// clause "<kind>: <n> of the <m> data points ... hold one<reason of the kind>", a reason
// of the map or the set follows the clauses after "; ", then each kind's other set
// ("<kind>: the set ...").
// Other_Sets::Not_Named leaves the other sets out, for a measure that reads set alone
// whichever set is current (the VuRad batches read set 0).
enum class Other_Sets { Named, Not_Named };
std::string no_values_message(Surface_Class& map, int set, const std::vector<std::string>& kinds,
                              Other_Sets other_sets = Other_Sets::Named);
std::string no_values_message(Surface_Class& map, int set, const std::string& kind,
                              Other_Sets other_sets = Other_Sets::Named);
// The refusal of a command measuring the data points themselves, when none of them
// holds the kind: "<map> has no <kind> values: nothing to measure."
std::string no_point_values_message(const std::string& map_name, const std::string& kind);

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
