// One step of fitting a map's registration markers A, B, C towards target positions
// (the registration points of the histology slices placed in 3D). Each step turns the
// whole map a little about an axis through the origin along the mean torque of the
// pulls on the markers and moves it by a fraction of the summed pulls; the command
// repeats steps until the person is satisfied.

#include "surface/surface.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double PULL_GAIN = -5.0;         // pull d_k = PULL_GAIN x (target - marker)
constexpr double TURN_GAIN = 0.00001;      // turn angle per unit of mean torque
constexpr double TRANSLATION_GAIN = 0.005;  // shift = TRANSLATION_GAIN x summed pulls

// Angle of the vector (u, v) in [0, 2 pi), measured from the u axis towards v.
double ang(double u, double v) {
    constexpr double pi = std::numbers::pi;
    if (u == 0.0) return v > 0.0 ? pi / 2.0 : 3.0 * pi / 2.0;
    const double t = std::atan(std::fabs(v / u));
    if (u > 0.0 && v >= 0.0) return t;
    if (u < 0.0 && v > 0.0) return pi - t;
    if (u < 0.0 && v < 0.0) return pi + t;
    if (u > 0.0 && v < 0.0) return 2.0 * pi - t;
    return t;  // u < 0 and v = 0 (t is 0), or a NaN
}

Point_3D minus(const Point_3D& a, const Point_3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Point_3D cross(const Point_3D& a, const Point_3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The turn of a step: z rotation by b, y rotation by -a, z rotation by w, y rotation by
// a, z rotation by -b, as rotate_vector defines them. turns is false when w is 0: the
// five rotations then compose into the identity, and skipping them keeps every position
// exact.
struct Step_Turn {
    double a = 0.0;
    double b = 0.0;
    double w = 0.0;
    bool turns = false;
};

void apply(Tamrel_Numerical_Library& lib, const Step_Turn& turn, const Point_3D& shift, double& x, double& y,
           double& z) {
    if (turn.turns) {
        lib.rotate_vector(&x, &y, &z, turn.b, 3);
        lib.rotate_vector(&x, &y, &z, -turn.a, 2);
        lib.rotate_vector(&x, &y, &z, turn.w, 3);
        lib.rotate_vector(&x, &y, &z, turn.a, 2);
        lib.rotate_vector(&x, &y, &z, -turn.b, 3);
    }
    x -= shift.x;
    y -= shift.y;
    z -= shift.z;
}

void apply(Tamrel_Numerical_Library& lib, const Step_Turn& turn, const Point_3D& shift, std::array<double, 3>& p) {
    apply(lib, turn, shift, p[0], p[1], p[2]);
}

}  // namespace

void Surface_Class::perform_one_step_of_triangles_ABC_fitting(Point_3D target_a, Point_3D target_b,
                                                             Point_3D target_c) {
    const std::array<Point_3D, 3> targets{target_a, target_b, target_c};
    const std::array<Point_3D, 3>& markers = ABC_Registration_Markers.Points;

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

    Step_Turn turn;
    turn.b = ang(m.x, m.y);
    Numerical_Library.rotate_vector(&m.x, &m.y, &m.z, turn.b, 3);
    turn.a = ang(m.z, m.x);
    Numerical_Library.rotate_vector(&m.x, &m.y, &m.z, -turn.a, 2);
    turn.w = m.z >= 0.0 ? p : -p;
    turn.turns = turn.w != 0.0;

    const Point_3D shift{TRANSLATION_GAIN * (pull[0].x + pull[1].x + pull[2].x),
                         TRANSLATION_GAIN * (pull[0].y + pull[1].y + pull[2].y),
                         TRANSLATION_GAIN * (pull[0].z + pull[1].z + pull[2].z)};

    Tamrel_Numerical_Library& lib = Numerical_Library;
    for (Geometry_Vertex& v : Surface_Node_Set) apply(lib, turn, shift, v.Position);
    for (Data_Point_Set_Class& set : Data_Point_Set)
        for (Data_Point& dp : set.Data_Points) apply(lib, turn, shift, dp.Position);
    for (Ablation_Point_Class& a : Ablation_Points) apply(lib, turn, shift, a.Position);
    for (Label_Class& l : Labels) apply(lib, turn, shift, l.Position);
    for (Point_3D& marker : ABC_Registration_Markers.Points) apply(lib, turn, shift, marker.x, marker.y, marker.z);
}
