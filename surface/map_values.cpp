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
    if (!k.reach) return k;
    for (const Geometry_Triangle& t : map.Triangles_Set) {
        if (t.Removed == 1 || !t.nodes_in_range(reached.size())) continue;
        bool whole = true;
        for (std::int32_t n : t.Nodes) whole = whole && reached[static_cast<std::size_t>(n)];
        if (whole) {
            k.triangle = true;
            break;
        }
    }
    return k;
}

// "<n> of its <m> data points hold one".
std::string held_count(int held, std::size_t points) {
    return std::to_string(held) + " of its " + std::to_string(points) +
           (points == 1 ? " data point " : " data points ") + (held == 1 ? "holds one" : "hold one");
}

}  // namespace

std::string no_values_message(Surface_Class& map, int set, const std::vector<std::string>& kinds) {
    std::vector<Data_Point> no_points;
    std::vector<Data_Point>& points =
        valid_index(set, map.Data_Point_Set.size()) ? map.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points
                                                    : no_points;
    Node_Reach reach(map);
    // Where the researcher makes the linking reach farther.
    const std::string radius = format_double(map.Data_Points_Filling_Threshold_mm) +
                               " mm (raise the data point space filling threshold in the annotation parameters)";

    // A reason of the whole set, whatever the kind.
    std::string shared;
    if (points.size() < 3) {
        shared = "a set of fewer than 3 points is not mapped onto the surface";
    } else {
        bool normal = false, normal_reaches = false;
        for (const Data_Point& p : points) {
            if (!p.valid_for_mapping(map.Mapping_System_Source)) continue;
            normal = true;
            if (reach.reaches_any(p.Position)) {
                normal_reaches = true;
                break;
            }
        }
        if (normal && !normal_reaches)
            shared = "none of its data points lies within the linking radius of a node, " + radius;
    }

    std::string listed, clauses;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        listed += (i ? ", " : "") + kinds[i];
        const Kind_Points k = kind_points(map, points, kinds[i], reach);
        std::string clause = held_count(k.held, points.size());
        if (shared.empty() && k.held > 0) {
            if (k.mapped == 0)
                clause += ", but none of them is a Normal point, the only type mapped onto the surface";
            else if (!k.reach)
                clause += std::string(", but none of ") + (k.mapped < k.held ? "the Normal ones" : "them") +
                          " lies within the linking radius of a node, " + radius;
            else if (!k.triangle)
                clause +=
                    ", but no triangle has all three corners within the linking radius of such a point, " + radius;
            else
                clause += ", but their values have not been mapped onto the surface";
        }
        clauses += kinds.size() == 1 ? clause : (i ? "; " : "") + kinds[i] + ": " + clause;
    }
    if (!shared.empty()) clauses += (kinds.size() == 1 ? ", and " : "; ") + shared;
    return map.Surface_Name + " has no " + listed +
           " values on its surface: no triangle holds one at its three corners; " + clauses + ": nothing to measure.";
}

std::string no_values_message(Surface_Class& map, int set, const std::string& kind) {
    return no_values_message(map, set, std::vector<std::string>{kind});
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
