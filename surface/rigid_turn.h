#pragma once
// The small rigid turn of the fitting steps: a rotation by a given angle about the axis
// through the origin along minus a torque vector, told as five elementary rotations of
// the numerical library (z by b, y by -a, z by w, y by a, z by -b). Shared by the slice
// registration and the map-to-map registration steps.

#include "numerics/geometry_types.h"
#include "numerics/numerical_library.h"

#include <array>
#include <cmath>
#include <numbers>

namespace rigid_turn {

// Angle of the vector (u, v) in [0, 2 pi), measured from the u axis towards v; pi / 2
// for u = 0 and v > 0, 3 pi / 2 for u = 0 otherwise.
inline double ang(double u, double v) {
    constexpr double pi = std::numbers::pi;
    if (u == 0.0) return v > 0.0 ? pi / 2.0 : 3.0 * pi / 2.0;
    const double t = std::atan(std::fabs(v / u));
    if (u > 0.0 && v >= 0.0) return t;
    if (u < 0.0 && v > 0.0) return pi - t;
    if (u < 0.0 && v < 0.0) return pi + t;
    if (u > 0.0 && v < 0.0) return 2.0 * pi - t;
    return t;  // u < 0 and v = 0 (t is 0), or a NaN
}

// The angles of one turn. turns is false when w is 0: the five rotations then compose
// into the identity, and skipping them keeps every position exact.
struct Step_Turn {
    double a = 0.0;
    double b = 0.0;
    double w = 0.0;
    bool turns = false;
};

// The turn by omega (radians, not negative) about minus `torque`: b brings the torque into
// the x-z plane, a onto the z axis; w is +omega unless the torque then points down z.
inline Step_Turn turn_about(Tamrel_Numerical_Library& lib, Point_3D torque, double omega) {
    Step_Turn turn;
    turn.b = ang(torque.x, torque.y);
    lib.rotate_vector(&torque.x, &torque.y, &torque.z, turn.b, 3);
    turn.a = ang(torque.z, torque.x);
    lib.rotate_vector(&torque.x, &torque.y, &torque.z, -turn.a, 2);
    turn.w = torque.z >= 0.0 ? omega : -omega;
    turn.turns = turn.w != 0.0;
    return turn;
}

// The five elementary rotations of the turn applied to (x, y, z) in place.
inline void rotate(Tamrel_Numerical_Library& lib, const Step_Turn& turn, double& x, double& y, double& z) {
    if (!turn.turns) return;
    lib.rotate_vector(&x, &y, &z, turn.b, 3);
    lib.rotate_vector(&x, &y, &z, -turn.a, 2);
    lib.rotate_vector(&x, &y, &z, turn.w, 3);
    lib.rotate_vector(&x, &y, &z, turn.a, 2);
    lib.rotate_vector(&x, &y, &z, -turn.b, 3);
}

// The turn as a matrix (rows), built by turning the three unit vectors; the identity when
// the turn does not turn.
using Matrix = std::array<std::array<double, 3>, 3>;
inline Matrix matrix_of(Tamrel_Numerical_Library& lib, const Step_Turn& turn) {
    Matrix r{};
    for (std::size_t c = 0; c < 3; ++c) {
        std::array<double, 3> e{0.0, 0.0, 0.0};
        e[c] = 1.0;
        rotate(lib, turn, e[0], e[1], e[2]);
        for (std::size_t k = 0; k < 3; ++k) r[k][c] = e[k];
    }
    return r;
}

}  // namespace rigid_turn

namespace rigid_turn {

// One step of a marker fit: every moved point p becomes R p - shift, R the turn.
struct Rigid_Step {
    Step_Turn turn;
    Point_3D shift{};
};

// The step that pulls the markers A, B, C towards the targets: pulls 5 (marker - target),
// the turn by 1e-5 |T| about minus the mean torque T of the pulls about the targets'
// centre, the shift 0.005 times the summed pulls.
Rigid_Step marker_fitting_step(Tamrel_Numerical_Library& lib, const std::array<Point_3D, 3>& targets,
                               const std::array<Point_3D, 3>& markers);

}  // namespace rigid_turn
