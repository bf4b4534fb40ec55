// Small 3D geometry of the numerical library: rotations, products, lines, a 2x2 solve,
// point-to-triangle distance, barycentric weights, ray-triangle crossing, a
// point-in-tetrahedron test, a triangle conduction velocity and flag packing.
// Nothing here allocates.

#include "numerics/geometry_types.h"
#include "numerics/numerical_library.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace {

struct V3 {
    double x, y, z;
};

V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(double s, const V3& a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(const V3& a, const V3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(const V3& a) { return std::sqrt(dot(a, a)); }
V3 to_v3(const Vector3d& v) { return {v.x, v.y, v.z}; }

// Distance from p to the segment [a, b]; a zero-length segment is its end point.
double distance_to_segment(const V3& p, const V3& a, const V3& b) {
    const V3 ab = b - a;
    const double ab2 = dot(ab, ab);
    double t = 0.0;
    // The projection is a fraction of the segment, and clamping it makes an end point the nearest
    // one when p lies beyond it: for a = (0,0,0), b = (4,0,0), p = (6,1,0), t = 24 / 16 is cut to
    // 1 and the distance is the square root of 5.
    if (ab2 > 0.0) t = std::clamp(dot(p - a, ab) / ab2, 0.0, 1.0);
    return length(p - (a + t * ab));
}

}  // namespace

// Turns the vector in place by an angle in radians about x, y or z for axis 1, 2 or 3; other
// values leave it unchanged. The sense depends on the axis: a quarter turn takes (0,0,1) to
// (0,1,0) for axis 1 and to (1,0,0) for axis 2, and takes (0,1,0) to (1,0,0) for axis 3.
void Tamrel_Numerical_Library::rotate_vector(double* x, double* y, double* z, double angle,
                                             int axis) {
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    // Both new components need both old ones, so the inputs are copied before the first is
    // overwritten.
    const double x0 = *x, y0 = *y, z0 = *z;
    switch (axis) {
        case 1:
            *y = y0 * c + z0 * s;
            *z = z0 * c - y0 * s;
            break;
        case 2:
            *x = x0 * c + z0 * s;
            *z = z0 * c - x0 * s;
            break;
        case 3:
            *x = x0 * c + y0 * s;
            *y = y0 * c - x0 * s;
            break;
        default:
            break;
    }
}

void Tamrel_Numerical_Library::rotate_xyz_in_cartesian_system(double* x, double* y, double* z,
                                                              double angle, int axis) {
    rotate_vector(x, y, z, angle, axis);
}

// Adds the two angles, in radians, to the azimuth and to the angle from the z axis, keeping the
// radius. A point on the z axis tips towards +x: (0,0,1) with d_theta = pi / 2 and d_phi = 0
// becomes (1,0,0).
void Tamrel_Numerical_Library::rotate_xyz_in_polar_system(double* x, double* y, double* z,
                                                          double d_phi, double d_theta) {
    const double r = std::sqrt(*x * *x + *y * *y + *z * *z);
    // atan2(-0, -0) is -pi: a point on the z axis has azimuth 0 whatever the signs.
    double phi = (*x == 0.0 && *y == 0.0) ? 0.0 : std::atan2(*y, *x);
    double theta = std::atan2(std::sqrt(*x * *x + *y * *y), *z);
    phi += d_phi;
    // The sum is not limited to 0..pi. Past a pole the sine turns negative, which carries the
    // point on down the opposite side.
    theta += d_theta;
    *x = r * std::cos(phi) * std::sin(theta);
    *y = r * std::sin(phi) * std::sin(theta);
    *z = r * std::cos(theta);
}

double Tamrel_Numerical_Library::Dot_Product(Point_3D* p, Point_3D* q) {
    return p->x * q->x + p->y * q->y + p->z * q->z;
}

void Tamrel_Numerical_Library::get_vector_product(double a1, double a2, double a3, double b1,
                                                  double b2, double b3, double* c1, double* c2,
                                                  double* c3) {
    *c1 = a2 * b3 - a3 * b2;
    *c2 = a3 * b1 - a1 * b3;
    *c3 = a1 * b2 - a2 * b1;
}

// The line is a * t + b for each coordinate, with p1 at t = 0 and p2 at t = 1; the direction is
// not normalised.
void Tamrel_Numerical_Library::find_line_pasing_two_points_in_3D(Point_3D p1, Point_3D p2,
                                                                 Parametric_3D_line* line) {
    line->ax = p2.x - p1.x;
    line->bx = p1.x;
    line->ay = p2.y - p1.y;
    line->by = p1.y;
    line->az = p2.z - p1.z;
    line->bz = p1.z;
}

// The line starts at p1 and runs along (p2 - p1) x (p3 - p1), so the corner order sets its sense.
// The direction's length is twice the triangle's area, hence zero for collinear points; the return
// value is true in every case.
bool Tamrel_Numerical_Library::find_perpendicular_parametric_line_from_3_points(
    Point_3D p1, Point_3D p2, Point_3D p3, Parametric_3D_line* line) {
    line->bx = p1.x;
    line->by = p1.y;
    line->bz = p1.z;
    get_vector_product(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z, p3.x - p1.x, p3.y - p1.y,
                       p3.z - p1.z, &line->ax, &line->ay, &line->az);
    return true;
}

void Tamrel_Numerical_Library::find_crossing_point_3D_parametric_lines(Parametric_3D_line,
                                                                       Parametric_3D_line,
                                                                       double*, Point_3D) {}

// Solves a x + b y = c and d x + e y = f by Cramer's rule. Only a determinant of exactly 0 is
// refused, and x and y are then left untouched. For 2x + y = 5 and x - y = 1, det = -3, x = -6 /
// -3 = 2 and y = -3 / -3 = 1.
bool Tamrel_Numerical_Library::solve_set_of_linear_equations_with_2_unknowns(
    double a, double b, double c, double d, double e, double f, double* x, double* y) {
    const double det = a * e - b * d;
    if (det == 0.0) return false;
    *x = (e * c - b * f) / det;
    *y = (a * f - d * c) / det;
    return true;
}

// Minimises the distance from p to v1 + s e0 + t e1 over s >= 0, t >= 0, s + t <= 1. The
// unconstrained minimum falls into one of seven regions, and each region tells which edge or
// corner can hold the nearest point.
double Tamrel_Numerical_Library::get_distance_between_3D_point_and_triangle(
    double x, double y, double z, double x1, double y1, double z1, double x2, double y2,
    double z2, double x3, double y3, double z3) {
    const V3 p{x, y, z};
    const V3 v1{x1, y1, z1}, v2{x2, y2, z2}, v3{x3, y3, z3};
    const V3 e0 = v2 - v1;
    const V3 e1 = v3 - v1;
    const V3 diff = v1 - p;
    const double a = dot(e0, e0);
    const double b = dot(e0, e1);
    const double c = dot(e1, e1);
    const double d = dot(e0, diff);
    const double e = dot(e1, diff);
    const double det = a * c - b * b;

    // Collinear or coincident corners: det is 0 up to the rounding of a c - b b, and the
    // region formulas below would divide by it. The triangle is then its edges.
    if (!(det > 8.0 * DBL_EPSILON * a * c)) {
        return std::min({distance_to_segment(p, v1, v2), distance_to_segment(p, v2, v3),
                         distance_to_segment(p, v3, v1)});
    }

    // Both values are still multiplied by det, which is why the test below compares their sum with
    // det instead of 1. Only the interior case divides by it; the edge cases compute s and t
    // afresh.
    double s = b * e - c * d;
    double t = b * d - a * e;
    const double edge12 = a - 2.0 * b + c;  // |V3 - V2|^2

    if (s + t <= det) {
        if (s < 0.0) {
            if (t < 0.0) {  // region 4
                // Beyond corner v1 either edge may be nearest. A negative d means the distance
                // shrinks when leaving v1 along e0, so the edge to v2 is taken, otherwise the edge
                // to v3.
                if (d < 0.0) {
                    t = 0.0;
                    s = (-d >= a) ? 1.0 : -d / a;
                } else {
                    s = 0.0;
                    t = (e >= 0.0) ? 0.0 : ((-e >= c) ? 1.0 : -e / c);
                }
            } else {  // region 3
                s = 0.0;
                // Along the edge from v1 to v3 the minimum is at t = -e / c, cut to 0..1 so that
                // it stays between the corners.
                t = (e >= 0.0) ? 0.0 : ((-e >= c) ? 1.0 : -e / c);
            }
        } else if (t < 0.0) {  // region 5
            t = 0.0;
            s = (d >= 0.0) ? 0.0 : ((-d >= a) ? 1.0 : -d / a);
        } else {  // region 0
            s /= det;
            t /= det;
        }
    } else {
        if (s < 0.0) {  // region 2
            const double tmp0 = b + d;
            const double tmp1 = c + e;
            // Beyond corner v3: tmp1 > tmp0 means the distance falls when moving from v3 towards
            // v2, so the nearest point is on that edge. Otherwise it is on the edge v1-v3, and
            // tmp1 <= 0 puts it at v3 itself.
            if (tmp1 > tmp0) {
                const double numer = tmp1 - tmp0;
                s = (numer >= edge12) ? 1.0 : numer / edge12;
                t = 1.0 - s;
            } else {
                s = 0.0;
                t = (tmp1 <= 0.0) ? 1.0 : ((e >= 0.0) ? 0.0 : -e / c);
            }
        } else if (t < 0.0) {  // region 6
            const double tmp0 = b + e;
            const double tmp1 = a + d;
            // The same choice mirrored for corner v2, between the edge towards v3 and the edge
            // v1-v2.
            if (tmp1 > tmp0) {
                const double numer = tmp1 - tmp0;
                t = (numer >= edge12) ? 1.0 : numer / edge12;
                s = 1.0 - t;
            } else {
                t = 0.0;
                s = (tmp1 <= 0.0) ? 1.0 : ((d >= 0.0) ? 0.0 : -d / a);
            }
        } else {  // region 1
            // The minimum on the edge v2-v3 is at s = numer / edge12. For corners (0,0,0),
            // (1,0,0), (0,1,0) and p = (1,1,2), numer = 1 and edge12 = 2, so s = t = 0.5 and the
            // distance is the square root of 4.5.
            const double numer = c + e - b - d;
            if (numer <= 0.0)
                s = 0.0;
            else
                s = (numer >= edge12) ? 1.0 : numer / edge12;
            t = 1.0 - s;
        }
    }
    const V3 closest = v1 + s * e0 + t * e1;
    return length(closest - p);
}

// Weights of the point's projection onto the triangle's plane, w1 to w3 belonging to corners 1 to
// 3. A negative weight puts the projection outside the triangle. The corners must span an area,
// since nn is a divisor.
void Tamrel_Numerical_Library::get_barycentric_coordinates_within_triangle_of_projected_3D_point(
    double x, double y, double z, double x1, double y1, double z1, double x2, double y2,
    double z2, double x3, double y3, double z3, double* w1, double* w2, double* w3) {
    const V3 v1{x1, y1, z1};
    const V3 u = V3{x2, y2, z2} - v1;
    const V3 v = V3{x3, y3, z3} - v1;
    const V3 n = cross(u, v);
    const V3 w = V3{x, y, z} - v1;
    const double nn = dot(n, n);
    // Dotting with n drops the part of w normal to the plane, so no separate projection is needed.
    // For corners (0,0,0), (1,0,0), (0,1,0) and the point (0.25, 0.5, 9), gamma is 0.5 and beta
    // 0.25.
    const float gamma = static_cast<float>(dot(cross(u, w), n) / nn);
    const float beta = static_cast<float>(dot(cross(w, v), n) / nn);
    // The first weight is the remainder, so the three add up to 1 within single-precision
    // rounding.
    const float alpha = 1.0f - gamma - beta;
    *w1 = alpha;
    *w2 = beta;
    *w3 = gamma;
}

// Moller-Trumbore test that accepts both faces of the triangle. The distance is in multiples of
// the direction's length and may be negative for a crossing behind the origin; callers wanting
// only forward hits must check its sign. It is written only on a hit.
bool Tamrel_Numerical_Library::intersectRayTriangle(const Vector3d& origin,
                                                    const Vector3d& direction,
                                                    const Vector3d& v0, const Vector3d& v1,
                                                    const Vector3d& v2, Vector3d work_vector,
                                                    double* distance) {
    (void)work_vector;  // a copy only: nothing is passed back through it
    // This bound is absolute while det grows with the edges and the direction vector, so their
    // scale affects what counts as parallel.
    const double epsilon = 2.220446049250313e-16;
    const V3 dir = to_v3(direction);
    const V3 p0 = to_v3(v0);
    const V3 e1 = to_v3(v1) - p0;
    const V3 e2 = to_v3(v2) - p0;
    const V3 p = cross(dir, e2);
    const double det = dot(e1, p);
    V3 q{};
    if (det > epsilon) {
        const V3 s = to_v3(origin) - p0;
        const double u = dot(s, p);
        // u and v are still multiplied by det, so they are compared with 0 and det, and the
        // division waits until a hit is certain. From (0.2, 0.2, 5) along (0, 0, -1) onto corners
        // (0,0,0), (1,0,0), (0,1,0), det = 1, u = v = 0.2 and the distance is 5.
        if (u < 0.0 || u > det) return false;
        q = cross(s, e1);
        const double v = dot(dir, q);
        if (v < 0.0 || u + v > det) return false;
    } else if (det < -epsilon) {
        const V3 s = to_v3(origin) - p0;
        const double u = dot(s, p);
        // With a negative det the scaled values change sign too, so every comparison is reversed.
        if (u > 0.0 || u < det) return false;
        q = cross(s, e1);
        const double v = dot(dir, q);
        if (v > 0.0 || u + v < det) return false;
    } else {
        return false;  // the ray runs parallel to the plane
    }
    *distance = dot(e2, q) / det;
    return true;
}

// The five determinants are those of the four corners (x, y, z, 1) with one replaced by
// the point; each equals the triple product of three edges from its first corner. They
// are taken in double, with every position relative to vertex 1: far from the origin, a
// small tetrahedron's determinants in single precision (or of the raw coordinates) are
// lost in the rounding of the large terms that cancel.
bool Tamrel_Numerical_Library::is_xyz_in_tetrahedron(double x, double y, double z, double x1,
                                                     double y1, double z1, double x2, double y2,
                                                     double z2, double x3, double y3, double z3,
                                                     double x4, double y4, double z4) {
    using P = std::array<double, 3>;
    const P point{x - x1, y - y1, z - z1};
    const P corners[4] = {{0.0, 0.0, 0.0}, {x2 - x1, y2 - y1, z2 - z1}, {x3 - x1, y3 - y1, z3 - z1},
                          {x4 - x1, y4 - y1, z4 - z1}};
    auto det_with = [&](int replaced) {
        P q[4];
        for (int k = 0; k < 4; ++k) q[k] = k == replaced ? point : corners[k];
        // The edges start from q[0] rather than from zero, because q[0] is the point itself when
        // corner 0 is replaced.
        const P a{q[1][0] - q[0][0], q[1][1] - q[0][1], q[1][2] - q[0][2]};
        const P b{q[2][0] - q[0][0], q[2][1] - q[0][1], q[2][2] - q[0][2]};
        const P c{q[3][0] - q[0][0], q[3][1] - q[0][1], q[3][2] - q[0][2]};
        return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
               a[2] * (b[0] * c[1] - b[1] * c[0]);
    };
    // An index of -1 replaces no corner, giving the tetrahedron's own determinant; 0 means its
    // corners lie in one plane.
    const double d0 = det_with(-1);
    if (d0 == 0.0) return false;
    bool all_positive = d0 > 0.0;
    bool all_negative = d0 < 0.0;
    // Each dk / d0 is the point's barycentric weight for corner k, so matching signs mean it is
    // inside, whatever the corner order. For the unit corner tetrahedron and (0.1, 0.2, 0.3), the
    // values are 0.4, 0.1, 0.2 and 0.3 against d0 = 1.
    for (int k = 0; k < 4; ++k) {
        const double dk = det_with(k);
        // A zero puts the point in the plane of a face, so points on the surface count as outside.
        if (dk == 0.0) return false;
        all_positive = all_positive && dk > 0.0;
        all_negative = all_negative && dk < 0.0;
    }
    return all_positive || all_negative;
}

// Fits a plane front with constant velocity to the three arrival times. Returns 1 with ok true, or
// -1 with ok false, in which case speed and velocity keep the caller's values.
int Tamrel_Numerical_Library::get_triangle_based_CV(double x1, double y1, double z1, double x2,
                                                    double y2, double z2, double x3, double y3,
                                                    double z3, double t1, double t2, double t3,
                                                    double* speed, double* vx, double* vy,
                                                    double* vz, bool* ok) {
    *ok = true;
    // Any tie is refused. A tie for the earliest time would make ds or dt zero, and both are
    // divisors below; without ties the strict comparisons that choose the origin are enough.
    if (t1 == t2 || t1 == t3 || t2 == t3) {
        *ok = false;
        return -1;
    }
    const V3 p1{x1, y1, z1}, p2{x2, y2, z2}, p3{x3, y3, z3};
    // The earliest corner is the origin O; S and T are the other two.
    V3 o = p1, s = p2, t = p3;
    double to = t1, ts = t2, tt = t3;
    if (t2 < t1 && t2 < t3) {
        o = p2, s = p1, t = p3;
        to = t2, ts = t1, tt = t3;
    } else if (t3 < t1 && t3 < t2) {
        o = p3, s = p2, t = p1;
        to = t3, ts = t2, tt = t1;
    }
    const V3 A = s - o;
    const V3 B = t - o;
    const double a = length(A);
    const double b = length(B);
    const double c = length(t - s);
    if (a * b == 0.0) {
        *ok = false;
        return -1;
    }
    const double cos_theta = (a * a + b * b - c * c) / (2.0 * a * b);
    // Rounding can push the cosine slightly beyond 1 for nearly collinear corners, and the clamp
    // keeps the root real.
    const double sin_theta = std::sqrt(std::max(0.0, 1.0 - cos_theta * cos_theta));
    const double ds = ts - to;
    const double dt = tt - to;
    const double p = dot(A, B);
    // Gram determinant of A and B: 0 for collinear corners.
    const double gram = a * a * b * b - p * p;
    if (sin_theta == 0.0 || !(gram > 0.0)) {
        *ok = false;
        return -1;
    }
    // For a front moving at an angle alpha to A, ds = a cos(alpha) / speed and dt = b cos(theta -
    // alpha) / speed. Their ratio gives w = tan(alpha), so f_s is cos(alpha); u and f_t are the
    // same for B.
    const double w = (dt * a / (ds * b) - cos_theta) / sin_theta;
    const double f_s = 1.0 / std::sqrt(w * w + 1.0);
    const double u = (ds * b / (dt * a) - cos_theta) / sin_theta;
    const double f_t = 1.0 / std::sqrt(u * u + 1.0);
    // Example: O at the origin at time 0, S = (1,0,0) at 1 and T = (0,2,0) at 2 give w = u = 1,
    // f_t = 0.707 and a speed of 2 / 2 * 0.707 = 0.707.
    const double v_speed = b / dt * f_t;
    // The velocity vector U A + V B has the components speed f_s a along A and
    // speed f_t b along B: a^2 U + p V = speed f_s a, p U + b^2 V = speed f_t b.
    const double r1 = v_speed * f_s * a;
    const double r2 = v_speed * f_t * b;
    // Cramer's rule on the two equations above. In the same example r1 = 0.5, r2 = 1 and gram = 4,
    // so U = 0.5, V = 0.25 and the velocity is (0.5, 0.5, 0), whose length is again 0.707.
    const double U = (r1 * b * b - p * r2) / gram;
    const double V = (a * a * r2 - p * r1) / gram;
    const V3 velocity = U * A + V * B;
    // Very small time differences or edges can still overflow, so the results are checked before
    // any output is written.
    if (!std::isfinite(v_speed) || !std::isfinite(velocity.x) || !std::isfinite(velocity.y) ||
        !std::isfinite(velocity.z)) {
        *ok = false;
        return -1;
    }
    *speed = v_speed;
    *vx = velocity.x;
    *vy = velocity.y;
    *vz = velocity.z;
    return 1;
}

// Reads exactly eight flags, flag 0 going into the lowest bit: flags 0 and 3 alone give 1 + 8 = 9.
unsigned char Tamrel_Numerical_Library::ToByte(const bool* flags) {
    unsigned int byte = 0;
    for (int i = 0; i < 8; ++i)
        if (flags[i]) byte |= 1u << i;
    return static_cast<unsigned char>(byte);
}

// The inverse of ToByte, writing eight flags. Higher bits are masked off, so -1 sets all eight
// just as 255 does.
void Tamrel_Numerical_Library::FromByte(int byte, bool* flags) {
    const unsigned int bits = static_cast<unsigned int>(byte) & 0xFFu;
    for (int i = 0; i < 8; ++i) flags[i] = ((bits >> i) & 1u) != 0;
}
