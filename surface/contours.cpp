// Iso-lines of the current value kind over the triangles of a map.

#include "numerics/no_value.h"
#include "surface/surface.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// The node position lifted 0.1 mm along its normal, so that the lines lie above the surface.
std::array<double, 3> lifted_position(const Geometry_Vertex& v) {
    return {v.Position[0] + 0.1 * static_cast<double>(v.Normal[0]),
            v.Position[1] + 0.1 * static_cast<double>(v.Normal[1]),
            v.Position[2] + 0.1 * static_cast<double>(v.Normal[2])};
}

// p * t + q * (1 - t), as a crossing at level.
Contour_Point crossing(const std::array<double, 3>& p, const std::array<double, 3>& q, double t, double level) {
    Contour_Point c;
    c.x = p[0] * t + q[0] * (1.0 - t);
    c.y = p[1] * t + q[1] * (1.0 - t);
    c.z = p[2] * t + q[2] * (1.0 - t);
    c.Value = level;
    return c;
}

bool between(double level, double u, double v) {
    const double lo = u < v ? u : v;
    const double hi = u < v ? v : u;
    return lo <= level && level <= hi;
}

}  // namespace

void Surface_Class::generate_contours(double interval) {
    const int value = Values_List.get_current_value_ptr();
    if (value < 0) return;
    if (!data_points_set_ptr_in_range()) return;
    if (Triangles_Set.empty()) return;
    // A zero, negative or non-finite interval would never leave the level loop.
    if (!(interval > 0.0) || !std::isfinite(interval)) return;
    double min = 0.0, max = 0.0;
    Values_List.get_current_value_minmax(min, max);
    if (!std::isfinite(min) || !std::isfinite(max)) return;
    const int set = Current_Data_Points_Set_Ptr;
    const std::size_t node_count = Surface_Node_Set.size();

    for (const Geometry_Triangle& t : Triangles_Set) {
        if (!t.nodes_in_range(node_count)) continue;
        const Geometry_Vertex& n1 = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[0])];
        const Geometry_Vertex& n2 = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[1])];
        const Geometry_Vertex& n3 = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[2])];
        const std::array<double, 3> p1 = lifted_position(n1), p2 = lifted_position(n2), p3 = lifted_position(n3);
        double a = n1.get_value(set, value);
        double b = n2.get_value(set, value);
        double c = n3.get_value(set, value);
        if (a == NO_VALUE || b == NO_VALUE || c == NO_VALUE) continue;

        Contour_Points.clear();
        for (std::int64_t k = 0;; ++k) {
            const double level = min + static_cast<double>(k) * interval;
            if (!(level <= max)) break;
            // A level never equals a node value: each crossing level cuts two edges.
            if (level == a) a += 0.0001;
            if (level == b) b += 0.0001;
            if (level == c) c += 0.0001;
            if (a != b && between(level, a, b)) Contour_Points.push_back(crossing(p1, p2, (level - b) / (a - b), level));
            if (a != c && between(level, a, c)) Contour_Points.push_back(crossing(p1, p3, (level - c) / (a - c), level));
            if (c != b && between(level, b, c)) Contour_Points.push_back(crossing(p3, p2, (level - b) / (c - b), level));
        }

        // Each point pairs with the next unused point of exactly the same level. Levels
        // never decrease, so the points of one level lie next to each other and the pairs
        // are the consecutive points of each run.
        const std::size_t count = Contour_Points.size();
        for (std::size_t j = 0; j < count; ++j) {
            Contour_Point& first = Contour_Points[j];
            if (first.Used) continue;
            for (std::size_t k = j + 1; k < count && Contour_Points[k].Value == first.Value; ++k) {
                Contour_Point& second = Contour_Points[k];
                if (second.Used) continue;
                Contour_Lines.push_back({first.x, first.y, first.z, second.x, second.y, second.z});
                first.Used = 1;
                second.Used = 1;
                break;
            }
        }
    }
}
