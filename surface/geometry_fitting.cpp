// One step of fitting a map's registration markers A, B, C towards target positions
// (the registration points of the histology slices placed in 3D). Each step turns the
// whole map a little about an axis through the origin along the mean torque of the
// pulls on the markers and moves it by a fraction of the summed pulls; the command
// repeats steps until the person is satisfied.

#include "numerics/geometry_types.h"
#include "surface/surface.h"
#include "surface/rigid_turn.h"

#include <array>
#include <cmath>

namespace {

constexpr double PULL_GAIN = -5.0;         // pull d_k = PULL_GAIN x (target - marker)
constexpr double TURN_GAIN = 0.00001;      // turn angle per unit of mean torque
constexpr double TRANSLATION_GAIN = 0.005;  // shift = TRANSLATION_GAIN x summed pulls

Point_3D minus(const Point_3D& a, const Point_3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

using rigid_turn::Step_Turn;

void apply(Tamrel_Numerical_Library& lib, const Step_Turn& turn, const Point_3D& shift, double& x, double& y,
           double& z) {
    rigid_turn::rotate(lib, turn, x, y, z);
    x -= shift.x;
    y -= shift.y;
    z -= shift.z;
}

void apply(Tamrel_Numerical_Library& lib, const Step_Turn& turn, const Point_3D& shift, std::array<double, 3>& p) {
    apply(lib, turn, shift, p[0], p[1], p[2]);
}

}  // namespace

rigid_turn::Rigid_Step rigid_turn::marker_fitting_step(Tamrel_Numerical_Library& lib,
                                                     const std::array<Point_3D, 3>& targets,
                                                     const std::array<Point_3D, 3>& markers) {
    // Pulls on the markers, and the targets relative to their centre.
    std::array<Point_3D, 3> pull{};
    for (std::size_t k = 0; k < 3; ++k) {
        const Point_3D gap = minus(targets[k], markers[k]);
        pull[k] = {PULL_GAIN * gap.x, PULL_GAIN * gap.y, PULL_GAIN * gap.z};
    }
    const Point_3D centre{(targets[0].x + targets[1].x + targets[2].x) / 3.0,
                          (targets[0].y + targets[1].y + targets[2].y) / 3.0,
                          (targets[0].z + targets[1].z + targets[2].z) / 3.0};

    // Mean torque M and the turn about it by P = |M| x TURN_GAIN.
    Point_3D m{};
    for (std::size_t k = 0; k < 3; ++k) {
        const Point_3D t = cross(minus(targets[k], centre), pull[k]);
        m.x += t.x;
        m.y += t.y;
        m.z += t.z;
    }
    m = {m.x / 3.0, m.y / 3.0, m.z / 3.0};
    const double p = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z) * TURN_GAIN;

    Rigid_Step step;
    step.turn = turn_about(lib, m, p);
    step.shift = {TRANSLATION_GAIN * (pull[0].x + pull[1].x + pull[2].x),
                  TRANSLATION_GAIN * (pull[0].y + pull[1].y + pull[2].y),
                  TRANSLATION_GAIN * (pull[0].z + pull[1].z + pull[2].z)};
    return step;
}

void Surface_Class::perform_one_step_of_triangles_ABC_fitting(Point_3D target_a, Point_3D target_b,
                                                             Point_3D target_c) {
    const rigid_turn::Rigid_Step step = rigid_turn::marker_fitting_step(
        Numerical_Library, {target_a, target_b, target_c}, ABC_Registration_Markers.Points);
    const Step_Turn& turn = step.turn;
    const Point_3D& shift = step.shift;

    Tamrel_Numerical_Library& lib = Numerical_Library;
    for (Geometry_Vertex& v : Surface_Node_Set) apply(lib, turn, shift, v.Position);
    for_each_data_point([&](Data_Point& dp) { apply(lib, turn, shift, dp.Position); });
    for (Ablation_Point_Class& a : Ablation_Points) apply(lib, turn, shift, a.Position);
    for (Label_Class& l : Labels) apply(lib, turn, shift, l.Position);
    for (Point_3D& marker : ABC_Registration_Markers.Points) apply(lib, turn, shift, marker.x, marker.y, marker.z);
}
