// Whether a map holds values of a kind, and measures of what it holds
// (surface/map_values.h).

#include "surface/map_values.h"

#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "surface/nearest_node.h"
#include "surface/spatial_grid.h"
#include "surface/surface.h"

#include <cmath>
#include <cstdint>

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

bool point_value_mapped(const Data_Point& point, double value, int mapping_system) {
    return point.valid_for_mapping(mapping_system) && value != NO_VALUE && std::isfinite(value);
}

namespace {

// The non-removed nodes whose linking box (half-size R, strict on every axis) holds a
// position: the nodes a Normal point there is linked to. A radius that links nothing
// (not positive, not a number) reaches no node, as in the relink.
class Node_Reach {
public:
    explicit Node_Reach(const Surface_Class& map)
        : nodes_(map.Surface_Node_Set), r_(map.Data_Points_Filling_Threshold_mm) {
        std::vector<Spatial_Grid::Position> positions;
        std::vector<std::int32_t> ids;
        for (std::size_t k = 0; k < nodes_.size(); ++k) {
            if (nodes_[k].Removed) continue;
            positions.push_back(nodes_[k].Position);
            ids.push_back(static_cast<std::int32_t>(k));
        }
        usable_ = grid_.build(positions, ids, r_);
    }

    // Calls reached(node) for every node reached from p.
    template <class Reached>
    void for_each(const Spatial_Grid::Position& p, Reached reached) {
        if (!usable_) return;
        found_.clear();
        grid_.candidates(p, found_);
        for (std::int32_t k : found_)
            if (nearest_node_search::in_box(nodes_[static_cast<std::size_t>(k)].Position, p, r_)) reached(k);
    }

    bool reaches_any(const Spatial_Grid::Position& p) {
        bool any = false;
        for_each(p, [&any](std::int32_t) { any = true; });
        return any;
    }

private:
    const std::vector<Geometry_Vertex>& nodes_;
    double r_;
    Spatial_Grid grid_;
    bool usable_ = false;
    std::vector<std::int32_t> found_;
};

// What the linking and the projection make of one kind's values at the points of a set.
struct Kind_Points {
    int held = 0;             // points holding a value (not NO_VALUE, a number), any type
    int mapped = 0;           // of them, those the projection carries (Normal points)
    bool reach = false;       // a mapped one lies in the linking box of a node
    bool triangle = false;    // the nodes the mapped ones reach make up a whole triangle
};

// True when a triangle that is not removed has all three of its nodes marked.
bool whole_triangle(const Surface_Class& map, const std::vector<std::uint8_t>& marked) {
    for (const Geometry_Triangle& t : map.Triangles_Set) {
        if (t.Removed == 1 || !t.nodes_in_range(marked.size())) continue;
        bool whole = true;
        for (std::int32_t n : t.Nodes) whole = whole && marked[static_cast<std::size_t>(n)];
        if (whole) return true;
    }
    return false;
}

Kind_Points kind_points(Surface_Class& map, std::vector<Data_Point>& points, const std::string& kind,
                        Node_Reach& reach) {
    Kind_Points k;
    std::vector<std::uint8_t> reached(map.Surface_Node_Set.size(), 0);
    for (Data_Point& p : points) {
        const double v = p.get_value(kind, map.Values_List.Values_Table);
        if (v == NO_VALUE || !std::isfinite(v)) continue;
        ++k.held;
        if (!point_value_mapped(p, v, map.Mapping_System_Source)) continue;
        ++k.mapped;
        reach.for_each(p.Position, [&](std::int32_t n) {
            reached[static_cast<std::size_t>(n)] = 1;
            k.reach = true;
        });
    }
    k.triangle = k.reach && whole_triangle(map, reached);
    return k;
}

// What the nodes hold of one kind in one set's row of their value tables, whoever wrote
// it: the projection, or a loader that writes values on the nodes themselves.
struct Kind_Nodes {
    int held = 0;           // nodes holding a value (not NO_VALUE)
    bool triangle = false;  // a triangle that is not removed holds one at its three corners
};

Kind_Nodes kind_nodes(const Surface_Class& map, int set, const std::string& kind) {
    Kind_Nodes k;
    const int value = map.Values_List.get_value_ptr(kind);
    if (value < 0) return k;
    std::vector<std::uint8_t> valued(map.Surface_Node_Set.size(), 0);
    for (std::size_t n = 0; n < valued.size(); ++n) {
        if (map.Surface_Node_Set[n].get_value(set, value) == NO_VALUE) continue;
        valued[n] = 1;
        ++k.held;
    }
    k.triangle = k.held >= 3 && whole_triangle(map, valued);
    return k;
}

// What no data point set can mend: a map without nodes, or without a triangle that is
// not removed. "" when the map has both.
std::string map_reason(const Surface_Class& map) {
    if (map.Surface_Node_Set.empty()) return "the map has no surface nodes";
    if (map.Triangles_Set.empty()) return "the map has no triangles";
    for (const Geometry_Triangle& t : map.Triangles_Set)
        if (t.Removed != 1) return "";
    return "the map's triangles are all removed";
}

// A reason of a whole set, whatever the kind: too few points to be mapped, or no Normal
// point in the linking box of a node. "" when neither holds.
std::string set_reason(const Surface_Class& map, const std::vector<Data_Point>& points, Node_Reach& reach,
                       const std::string& radius) {
    if (points.size() < 3) return "a set of fewer than 3 points is not mapped onto the surface";
    bool normal = false;
    for (const Data_Point& p : points) {
        if (!p.valid_for_mapping(map.Mapping_System_Source)) continue;
        normal = true;
        if (reach.reaches_any(p.Position)) return "";
    }
    return normal ? "none of its data points lies within the linking radius of a node, " + radius : "";
}

// Why the points holding a kind give no triangle its value, the first that holds, as
// the linking and the projection decide; "" when no point holds one (the count says so).
std::string kind_reason(const Kind_Points& k, const Kind_Nodes& nodes, std::size_t node_count,
                        const std::string& radius) {
    if (k.held == 0) return "";
    if (k.mapped == 0) return ", but none of them is a Normal point, the only type mapped onto the surface";
    if (!k.reach)
        return std::string(", but none of ") + (k.mapped < k.held ? "the Normal ones" : "them") +
               " lies within the linking radius of a node, " + radius;
    if (!k.triangle)
        return ", but no triangle has all three corners within the linking radius of such a point, " + radius;
    // The points would value a triangle once mapped; nodes holding values of their own
    // (as the AcQMap loaders write them) are what the map holds now.
    const std::string nodes_of = " of the map's " + std::to_string(node_count) + " surface nodes ";
    if (nodes.held == 1) return ", but only 1" + nodes_of + "holds one";
    if (nodes.held > 1)
        return ", but only " + std::to_string(nodes.held) + nodes_of + "hold one, and they make up no whole triangle";
    return ", but their values have not been mapped onto the surface";
}

// "the current set 'X'", or "the set 'X'" for a set that is not the map's current one.
std::string set_named(const Surface_Class& map, int set) {
    return std::string(set == map.Current_Data_Points_Set_Ptr ? "the current set '" : "the set '") +
           map.Data_Point_Set[static_cast<std::size_t>(set)].Name + "'";
}

// "<n> of the <m> data points of <the set> hold one".
std::string held_count(int held, std::size_t points, const std::string& set) {
    return std::to_string(held) + " of the " + std::to_string(points) +
           (points == 1 ? " data point of " : " data points of ") + set + (held == 1 ? " holds one" : " hold one");
}

// Another set of the map holding the kind, other than the set counted and the map's
// current set, and whether making it current would give a triangle the kind's values:
// at once when its nodes already hold them at the three corners of a triangle, after a
// mapping when its points would value a whole triangle. The first set that would help,
// else the first whose points hold the kind, with the reason they do not help; "" when
// no other set holds it.
std::string other_set_clause(Surface_Class& map, int counted, const std::string& kind, Node_Reach& reach,
                             const std::string& radius) {
    std::string after_mapping, no_help;
    for (std::size_t i = 0; i < map.Data_Point_Set.size(); ++i) {
        const int set = static_cast<int>(i);
        if (set == counted || set == map.Current_Data_Points_Set_Ptr) continue;
        if (kind_nodes(map, set, kind).triangle)
            return set_named(map, set) +
                   " holds one at the three corners of a triangle, so making it current would help";
        if (!after_mapping.empty()) continue;
        std::vector<Data_Point>& points = map.Data_Point_Set[i].Data_Points;
        const Kind_Points k = kind_points(map, points, kind, reach);
        if (k.held == 0) continue;
        const std::string count = held_count(k.held, points.size(), set_named(map, set));
        if (points.size() >= 3 && k.triangle) {
            after_mapping = count + ", enough to value a whole triangle, so making it current and running Force "
                                    "interpolation would help";
        } else if (no_help.empty()) {
            const std::string shared = set_reason(map, points, reach, radius);
            no_help = count + (shared.empty() ? kind_reason(k, {}, 0, radius) : ", and " + shared);
        }
    }
    return after_mapping.empty() ? no_help : after_mapping;
}

}  // namespace

std::string no_values_message(Surface_Class& map, int set, const std::vector<std::string>& kinds,
                              Other_Sets other_sets) {
    Node_Reach reach(map);
    // Where the researcher makes the linking reach farther.
    const std::string radius = format_double(map.Data_Points_Filling_Threshold_mm) +
                               " mm (raise the data point space filling threshold in the annotation parameters)";
    const bool counted = valid_index(set, map.Data_Point_Set.size());

    // A reason of the map, which no set mends, else of the set counted, whatever the kind.
    const std::string of_map = map_reason(map);
    std::string shared = of_map;
    if (shared.empty())
        shared = counted ? set_reason(map, map.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points, reach, radius)
                 : set < 0 ? "the map has no current data point set"
                           : "the map has no data point set " + std::to_string(set);

    std::string listed;
    std::vector<std::string> clauses, others;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        listed += (i ? ", " : "") + kinds[i];
        std::string clause;
        if (counted) {
            std::vector<Data_Point>& points = map.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
            const Kind_Points k = kind_points(map, points, kinds[i], reach);
            clause = held_count(k.held, points.size(), set_named(map, set));
            if (shared.empty())
                clause += kind_reason(k, kind_nodes(map, set, kinds[i]), map.Surface_Node_Set.size(), radius);
        }
        clauses.push_back(clause);
        others.push_back(of_map.empty() && other_sets == Other_Sets::Named
                             ? other_set_clause(map, set, kinds[i], reach, radius)
                             : "");
    }

    // One kind: "<clause>, and <reason of the set>; <other set>". Several: each kind's
    // clause, the reason of the set, each kind's other set, one after the other.
    std::vector<std::string> parts;
    const auto labelled = [&](std::size_t i, const std::string& text) {
        return kinds.size() == 1 ? text : kinds[i] + ": " + text;
    };
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (!clauses[i].empty()) parts.push_back(labelled(i, clauses[i]));
    if (!shared.empty()) {
        if (kinds.size() == 1 && !parts.empty()) parts.back() += ", and " + shared;
        else parts.push_back(shared);
    }
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (!others[i].empty()) parts.push_back(labelled(i, others[i]));
    std::string why;
    for (std::size_t i = 0; i < parts.size(); ++i) why += (i ? "; " : "") + parts[i];
    return map.Surface_Name + " has no " + listed +
           " values on its surface: no triangle holds one at its three corners; " + why + ": nothing to measure.";
}

std::string no_values_message(Surface_Class& map, int set, const std::string& kind, Other_Sets other_sets) {
    return no_values_message(map, set, std::vector<std::string>{kind}, other_sets);
}

std::string no_point_values_message(const std::string& map_name, const std::string& kind) {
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
