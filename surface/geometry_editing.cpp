// Geometry editing of a map: the transformation (translate, scale, turn), the rescalings,
// the registration markers, the restore of the imported positions, the centring of one
// map, the smoothing of the node positions and the erasing of data points lying off the
// surface. The marker fitting step is in geometry_fitting.cpp.

#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/spatial_grid.h"
#include "surface/nearest_node.h"
#include "surface/surface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

using Position = std::array<double, 3>;

void translate(Position& p, double dx, double dy, double dz) {
    p[0] += dx;
    p[1] += dy;
    p[2] += dz;
}

void translate(Point_3D& p, double dx, double dy, double dz) {
    p.x += dx;
    p.y += dy;
    p.z += dz;
}

void scale(Position& p, double sx, double sy, double sz) {
    p[0] *= sx;
    p[1] *= sy;
    p[2] *= sz;
}

void scale(Point_3D& p, double sx, double sy, double sz) {
    p.x *= sx;
    p.y *= sy;
    p.z *= sz;
}

// A rigid turn by angle about the axis through centre parallel to y, +z turning towards
// +x for a positive angle.
struct Turn_About_Y {
    std::array<double, 3> centre{};
    double c = 1.0;
    double s = 0.0;

    Turn_About_Y(const std::array<double, 3>& about, double angle)
        : centre(about), c(std::cos(angle)), s(std::sin(angle)) {}

    // A direction (a normal): turned, not moved.
    void turn_direction(std::array<double, 3>& d) const {
        const double x = d[0], z = d[2];
        d[0] = x * c + z * s;
        d[2] = z * c - x * s;
    }
    void turn_position(Position& p) const {
        Position d{p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
        turn_direction(d);
        p = {centre[0] + d[0], centre[1] + d[1], centre[2] + d[2]};
    }
    void turn_position(Point_3D& p) const {
        Position q{p.x, p.y, p.z};
        turn_position(q);
        p = {q[0], q[1], q[2]};
    }
    void turn_direction(Point_3D& p) const {
        Position q{p.x, p.y, p.z};
        turn_direction(q);
        p = {q[0], q[1], q[2]};
    }
};

// Mean position of the nodes (the origin for a map without nodes).
Position node_centre(const std::vector<Geometry_Vertex>& nodes) {
    Position sum{0.0, 0.0, 0.0};
    for (const Geometry_Vertex& v : nodes)
        for (std::size_t a = 0; a < 3; ++a) sum[a] += v.Position[a];
    if (!nodes.empty())
        for (double& c : sum) c /= static_cast<double>(nodes.size());
    return sum;
}

// Whether a node takes part in a transformation restricted to `segment` (0: all).
bool node_in_segment(const Geometry_Vertex& v, const std::vector<Geometry_Triangle>& triangles, int segment) {
    if (segment == 0) return true;
    for (std::int32_t t : v.Neighbour_Triangles) {
        if (!valid_index(t, triangles.size())) continue;
        if (triangles[static_cast<std::size_t>(t)].Segment_Id == segment) return true;
    }
    return false;
}

// Whether some non-removed node among `candidates` (ascending) lies nearer than r to p.
template <class Candidates>
bool has_node_within(const std::vector<Geometry_Vertex>& nodes, const Position& p, const Candidates& candidates,
                     double r) {
    return nearest_node_search::closest_node(nodes, p, candidates, r) >= 0;
}

}  // namespace

//---- Transformation and rescaling -----------------------------------------------------

void Surface_Class::make_geometrical_transformation(double dx, double dy, double dz, double angle, double,
                                                    double sx, double sy, double sz, int segment) {
    std::vector<bool> taking_part(Surface_Node_Set.size());
    for (std::size_t i = 0; i < Surface_Node_Set.size(); ++i)
        taking_part[i] = node_in_segment(Surface_Node_Set[i], Triangles_Set, segment);

    // Translation, then scaling.
    for (std::size_t i = 0; i < Surface_Node_Set.size(); ++i) {
        if (!taking_part[i]) continue;
        translate(Surface_Node_Set[i].Position, dx, dy, dz);
        scale(Surface_Node_Set[i].Position, sx, sy, sz);
    }
    for_each_data_point([&](Data_Point& p) {
        translate(p.Position, dx, dy, dz);
        scale(p.Position, sx, sy, sz);
    });
    for (Ablation_Point_Class& a : Ablation_Points) {
        translate(a.Position, dx, dy, dz);
        scale(a.Position, sx, sy, sz);
    }
    for (Label_Class& l : Labels) {
        translate(l.Position, dx, dy, dz);
        scale(l.Position, sx, sy, sz);
    }
    for (Point_3D& m : ABC_Registration_Markers.Points) {
        translate(m, dx, dy, dz);
        scale(m, sx, sy, sz);
    }

    // Turn: a rigid turn about the map's centre, so that distances, areas and the
    // placement of everything on the surface are kept wherever the map lies. With angle
    // 0 everything keeps its exact position.
    if (angle == 0.0) return;
    const Turn_About_Y turn(node_centre(Surface_Node_Set), angle);
    for (std::size_t i = 0; i < Surface_Node_Set.size(); ++i)
        if (taking_part[i]) turn.turn_position(Surface_Node_Set[i].Position);
    for_each_data_point([&](Data_Point& p) { turn.turn_position(p.Position); });
    for (Ablation_Point_Class& a : Ablation_Points) turn.turn_position(a.Position);
    for (Label_Class& l : Labels) {
        turn.turn_position(l.Position);
        turn.turn_direction(l.Normal);
    }
    for (Point_3D& m : ABC_Registration_Markers.Points) turn.turn_position(m);
    for (Point_3D& n : ABC_Registration_Markers.Normals) turn.turn_direction(n);
}

void Surface_Class::rescale_geometry(double factor) {
    for (Geometry_Vertex& v : Surface_Node_Set) scale(v.Position, factor, factor, factor);
}

// The scaling is about the nodes' centre: about the origin it would also move a map
// lying away from it, off its data points.
void Surface_Class::rescale_geometry_to_reach_specified_volume(double target_ml) {
    for (Geometry_Vertex& v : Surface_Node_Set) v.Saved_Position = v.Position;
    const Position centre = node_centre(Surface_Node_Set);
    const auto scale_about_centre = [&](Position& p, double s) {
        for (std::size_t a = 0; a < 3; ++a) p[a] = centre[a] + (p[a] - centre[a]) * s;
    };
    const auto volume_at_scale = [&](double s) {
        for (Geometry_Vertex& v : Surface_Node_Set) {
            v.Position = v.Saved_Position;
            scale_about_centre(v.Position, s);
        }
        return get_volume();
    };
    const double v1 = volume_at_scale(0.95);
    const double v2 = volume_at_scale(1.05);
    const double slope = (v2 - v1) / 0.1;
    // A volume that does not change with the scale (an open flat sheet, no triangle)
    // cannot be steered: the nodes keep their positions rather than being scaled by the
    // target itself.
    double s = 1.0;
    if (slope != 0.0) {
        const double candidate = (target_ml - (v1 - 0.95 * slope)) / slope;
        if (std::isfinite(candidate)) s = candidate;
    }
    for (Geometry_Vertex& v : Surface_Node_Set) {
        v.Position = v.Saved_Position;
        if (s != 1.0) scale_about_centre(v.Position, s);
    }
}

//---- Markers ------------------------------------------------------------------------------

void Surface_Class::translate_ABC_spatial_registration_markers(double dx, double dy, double dz) {
    for (Point_3D& m : ABC_Registration_Markers.Points) {
        m.x -= dx;
        m.y -= dy;
        m.z -= dz;
    }
}

void Surface_Class::scale_ABC_spatial_registration_markers(double sx, double sy, double sz) {
    for (Point_3D& m : ABC_Registration_Markers.Points) scale(m, sx, sy, sz);
}

//---- Restore and centring -----------------------------------------------------------------

// The nodes' originals lie in the frame of the import: everything else is first moved
// back by the centring offset, so that it stays on the map as the nodes return.
void Surface_Class::restore_original_geometry() {
    if (Surface_Node_Set.empty()) return;
    shift_by_centre(Centering_Offset.x, Centering_Offset.y, Centering_Offset.z);
    for (Geometry_Vertex& v : Surface_Node_Set) v.Position = v.Original_Position;
    Centering_Offset = Point_3D{};
}

// The ablation points, labels and markers have no imported position: they go back with
// the nodes by the centring offset.
void Surface_Class::restore_original_xyz_coordinates_from_import() {
    if (Surface_Node_Set.empty()) return;
    restore_original_geometry();
    for_each_data_point([](Data_Point& p) { p.Position = p.Original_Position; });
}

// A position that is not finite has no place: it would make the centre, and with it
// every position of the map, NaN. Such positions are left out of the mean.
void Surface_Class::center_geometry_and_data_points() {
    if (!Surface_Node_Set.empty()) {
        double sx = 0.0, sy = 0.0, sz = 0.0;
        std::size_t count = 0;
        const auto add = [&](const Position& p) {
            if (!all_finite(p)) return;
            sx += p[0];
            sy += p[1];
            sz += p[2];
            ++count;
        };
        for (const Data_Point_Set_Class& set : Data_Point_Set)
            for (const Data_Point& p : set.Data_Points) add(p.Position);
        for (const Geometry_Vertex& v : Surface_Node_Set) add(v.Position);
        if (count > 0) {
            const double n = static_cast<double>(count);
            shift_by_centre(sx / n, sy / n, sz / n);
        }
    }
    compute_segments_centers(500);
}

void Surface_Class::shift_by_centre(double cx, double cy, double cz) {
    translate(Centering_Offset, -cx, -cy, -cz);
    for (Geometry_Vertex& v : Surface_Node_Set) translate(v.Position, -cx, -cy, -cz);
    for_each_data_point([&](Data_Point& p) { translate(p.Position, -cx, -cy, -cz); });
    for (Ablation_Point_Class& a : Ablation_Points) translate(a.Position, -cx, -cy, -cz);
    for (Label_Class& l : Labels) translate(l.Position, -cx, -cy, -cz);
    translate_ABC_spatial_registration_markers(cx, cy, cz);
}

//---- Smoothing ------------------------------------------------------------------------------

int Surface_Class::smooth_map_geometry() {
    const std::size_t n = Surface_Node_Set.size();
    for (Geometry_Vertex& v : Surface_Node_Set) {
        double sx = 0.0, sy = 0.0, sz = 0.0;
        std::size_t count = 0;
        for (std::int32_t k : v.Neighbour_Nodes) {
            if (!valid_index(k, n)) continue;
            const Position& q = Surface_Node_Set[static_cast<std::size_t>(k)].Position;
            sx += q[0];
            sy += q[1];
            sz += q[2];
            ++count;
        }
        if (count == 0) continue;
        const double c = static_cast<double>(count);
        v.Position = {sx / c, sy / c, sz / c};
    }
    return 1;
}

//---- Floating data points -----------------------------------------------------------------

int Surface_Class::delete_floating_data_points(int set, double max_distance, bool hard, User_Interaction* ui) {
    if (!hard) {
        if (ui) ui->message("Soft delete not implemented yet");
        return 0;
    }
    if (!valid_index(set, Data_Point_Set.size())) return 0;
    // A distance that is not a number would erase every point for good.
    if (std::isnan(max_distance)) return 0;
    std::vector<Data_Point>& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;

    // Which points keep a node: the nearest-node search depends only on the nodes, so
    // all points are decided first. The candidates come from a grid over the
    // non-removed nodes (in ascending index, with the same tests as the direct loop);
    // a distance the grid cannot take (0 or below, infinite) uses the direct loop.
    std::vector<char> keep(points.size(), 0);
    std::vector<Position> node_positions;
    std::vector<std::int32_t> node_ids;
    for (std::size_t k = 0; k < Surface_Node_Set.size(); ++k) {
        if (Surface_Node_Set[k].Removed) continue;
        node_positions.push_back(Surface_Node_Set[k].Position);
        node_ids.push_back(static_cast<std::int32_t>(k));
    }
    Spatial_Grid grid;
    if (!node_ids.empty() && grid.build(node_positions, node_ids, max_distance)) {
        std::vector<std::int32_t> candidates;
        for (std::size_t j = 0; j < points.size(); ++j) {
            candidates.clear();
            grid.candidates(points[j].Position, candidates);
            keep[j] = has_node_within(Surface_Node_Set, points[j].Position, candidates, max_distance);
        }
    } else {
        for (std::size_t j = 0; j < points.size(); ++j)
            keep[j] = has_node_within(Surface_Node_Set, points[j].Position, node_ids, max_distance);
    }

    // One stable compaction.
    std::size_t out = 0;
    for (std::size_t j = 0; j < points.size(); ++j) {
        if (!keep[j]) continue;
        if (out != j) points[out] = std::move(points[j]);
        ++out;
    }
    const int erased = static_cast<int>(points.size() - out);
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(out), points.end());

    // The node links name points by index: after an erase they would name wrong or
    // missing points.
    if (erased > 0) calculate_closest_nodes_and_data_points_ALL(set, ui);
    return erased;
}
