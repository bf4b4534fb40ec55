// Conduction velocity from an activation-time value on the mesh nodes: a planar wave
// speed per triangle, the mean over a node's triangles, copied to the linked points.

#include "numerics/geometry_types.h"
#include "surface/egm_maps_frame.h"
#include "surface/surface.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"

#include <algorithm>
#include <cmath>

using namespace egm_maps;

namespace {

constexpr double NO_VELOCITY = -1000.0;
constexpr double MAX_VELOCITY = 4.0;  // m/s; faster estimates are discarded

// Speed (mm/ms = m/s) of a planar front that passes O at tO, A at tA and B at tB; the
// edge to B decides whenever its time difference is not 0. NO_VELOCITY when neither edge
// has a time difference or the speed is implausible or not finite.
double triangle_velocity(const std::array<double, 3>& O, const std::array<double, 3>& A,
                         const std::array<double, 3>& B, double tO, double tA, double tB) {
    const double a = point_distance(O, A);
    const double b = point_distance(O, B);
    const double c = point_distance(A, B);
    // Rounding can put the cosine of nearly collinear corners just past 1 in magnitude,
    // which would make the sine (and the velocity) NaN.
    const double cos_o = a * b != 0.0 ? std::clamp((a * a + b * b - c * c) / (2.0 * a * b), -1.0, 1.0) : 0.0;
    const double sin_o = std::sqrt(1.0 - cos_o * cos_o);
    const double dA = tA - tO;
    const double dB = tB - tO;
    double v = NO_VELOCITY;
    if (dA != 0.0) {
        double alpha = 0.0;
        if (sin_o != 0.0 && b * dA != 0.0) alpha = (a * dB / (b * dA) - cos_o) / sin_o;
        v = (a / dA) * 1.0 / std::sqrt(alpha * alpha + 1.0);
    }
    if (dB != 0.0) {
        double beta = 0.0;
        if (sin_o != 0.0 && a * dB != 0.0) beta = (dA * b / (a * dB) - cos_o) / sin_o;
        v = (b / dB) * 1.0 / std::sqrt(beta * beta + 1.0);
    }
    // A NaN or infinite speed (from a NaN time, say) would pass every later test and
    // spoil the mean of each corner node.
    if (!std::isfinite(v) || v > MAX_VELOCITY) v = NO_VELOCITY;
    return v;
}

}  // namespace

bool Surface_Class::triangle_values_valid(std::int32_t triangle) const {
    if (!valid_index(triangle, Triangles_Set.size())) return false;
    const Geometry_Triangle& t = Triangles_Set[static_cast<std::size_t>(triangle)];
    if (t.Removed == 1) return false;
    if (!data_points_set_ptr_in_range()) return false;
    const int kind = Values_List.get_value_ptr(Values_List.Current_Value_Name);
    for (std::int32_t node : t.Nodes) {
        if (!valid_index(node, Surface_Node_Set.size())) return false;
        if (Surface_Node_Set[static_cast<std::size_t>(node)].get_value(Current_Data_Points_Set_Ptr, kind) == NO_VALUE)
            return false;
    }
    return true;
}

std::string Surface_Class::calculate_conduction_velocity(int value) {
    const std::string name = "Velocity_based_on_" + Values_List.get_value_name_according_to_ptr(value);
    const int kind = add_value_kind(*this, name, "m/s", false, 1, 0);
    const int set = Current_Data_Points_Set_Ptr;
    const bool set_valid = set_index_valid(*this, set);

    for (Geometry_Triangle& t : Triangles_Set) t.Conduction_Velocity = NO_VELOCITY;
    for (Geometry_Vertex& v : Surface_Node_Set) v.Projection_Weight = 0.0;

    for (std::size_t ti = 0; ti < Triangles_Set.size(); ++ti) {
        Geometry_Triangle& t = Triangles_Set[ti];
        // The times come from the kind passed in, so it is that kind which must be there:
        // a NO_VALUE taken as a time would give a plausible but invented speed.
        if (t.Removed == 1 || !triangle_values_valid_specific_value(static_cast<int>(ti), value)) continue;
        const std::array<std::int32_t, 3> N = t.Nodes;
        const double times[3] = {Surface_Node_Set[static_cast<std::size_t>(N[0])].get_value(set, value),
                                 Surface_Node_Set[static_cast<std::size_t>(N[1])].get_value(set, value),
                                 Surface_Node_Set[static_cast<std::size_t>(N[2])].get_value(set, value)};
        const double smallest = Numerical_Library.get_min(times[0], times[1], times[2]);
        // The last corner holding the smallest time is the earliest; the others keep their order.
        int o = 0;
        for (int k = 0; k < 3; ++k)
            if (times[k] == smallest) o = k;
        const int a = o == 0 ? 1 : 0;
        const int b = o == 2 ? 1 : 2;
        auto P = [&](int k) -> const std::array<double, 3>& {
            return Surface_Node_Set[static_cast<std::size_t>(N[static_cast<std::size_t>(k)])].Position;
        };
        t.Conduction_Velocity = triangle_velocity(P(o), P(a), P(b), times[o], times[a], times[b]);
    }

    for (Geometry_Vertex& v : Surface_Node_Set) {
        v.Visit_Mark = 0;
        double sum = 0.0;
        int count = 0;
        for (std::int32_t ti : v.Neighbour_Triangles) {
            if (!valid_index(ti, Triangles_Set.size())) continue;
            const double cv = Triangles_Set[static_cast<std::size_t>(ti)].Conduction_Velocity;
            if (cv == NO_VELOCITY) continue;
            sum += cv;
            ++count;
        }
        if (count > 0) v.Projection_Weight = 1.0;
        if (set_valid) v.set_value(set, kind, count > 0 ? sum / static_cast<double>(count) : NO_VALUE);
    }

    if (set_valid) {
        auto& table = Values_List.get_values_table_ref();
        for (Data_Point& p : Data_Point_Set[static_cast<std::size_t>(set)].Data_Points) {
            if (!valid_index(p.Closest_Node, Surface_Node_Set.size())) continue;
            p.set_value(name, Surface_Node_Set[static_cast<std::size_t>(p.Closest_Node)].get_value(set, kind), table);
        }
    }
    return name;
}
