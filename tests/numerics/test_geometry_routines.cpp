/*
 * Checks the geometry part of the numerical library: rotations, products and lines, a small linear
 * solve, triangle distance and weights, ray and tetrahedron tests, conduction velocity and packing
 * of flags. Hand-worked cases pin signs, argument order and what happens to outputs on failure.
 * Random cases then compare the library with a second calculation done here on a small vector
 * type, usually by another formula. Random cases too close to a boundary or a degenerate shape are
 * skipped where rounding could decide the answer, and counters make sure enough cases remain.
 */
#include "numerics/geometry_types.h"
#include "numerics/numerical_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double pi = std::numbers::pi;

// The test's own vector, kept apart from the library's types so that the expected values do not
// depend on library code.
struct P {
    double x, y, z;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P operator*(double s, P a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(P a) { return std::sqrt(dot(a, a)); }
// Determinant of the matrix with these three columns, as a triple product. Swapping two columns
// flips the sign, so the order matters in the Cramer solutions below.
double det3(P c0, P c1, P c2) { return dot(c0, cross(c1, c2)); }

P random_point(std::mt19937& random, double half) {
    std::uniform_real_distribution<double> u(-half, half);
    return {u(random), u(random), u(random)};
}

// Barycentric coordinates (of v1, v2, v3) of the projection of p onto the plane.
void barycentric(P p, P v1, P v2, P v3, double& l1, double& l2, double& l3) {
    // Solves w = l2 e0 + l3 e1 in the least squares sense by taking dot products with both edges,
    // which drops the part of w normal to the plane. With unit edges along x and y and w = (0.25,
    // 0.5, 9): a = c = 1, b = 0, d = 0.25, e = 0.5, so l2 = 0.25, l3 = 0.5 and l1 = 0.25.
    const P e0 = v2 - v1, e1 = v3 - v1, w = p - v1;
    const double a = dot(e0, e0), b = dot(e0, e1), c = dot(e1, e1);
    const double d = dot(w, e0), e = dot(w, e1);
    // Equals the squared length of the cross product of the edges, so it is zero for a triangle
    // without area; callers must not pass one.
    const double det = a * c - b * b;
    l2 = (c * d - b * e) / det;
    l3 = (a * e - b * d) / det;
    l1 = 1.0 - l2 - l3;
}

double segment_distance(P p, P a, P b) {
    const P ab = b - a;
    // Clamping moves a foot beyond an end back to that end. For p = (3, 0, 0) and a segment from 0
    // to 2 on the x axis, 6 / 4 = 1.5 becomes 1 and the distance is 1. The ends must differ, or
    // this is 0 / 0.
    const double t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0, 1.0);
    return norm(p - (a + t * ab));
}

// Distance to the plane when the projection falls inside, otherwise to the nearest edge.
double oracle_distance(P p, P v1, P v2, P v3) {
    double l1, l2, l3;
    barycentric(p, v1, v2, v3, l1, l2, l3);
    if (l1 >= 0 && l2 >= 0 && l3 >= 0) {
        const P n = cross(v2 - v1, v3 - v1);
        return std::fabs(dot(p - v1, n)) / norm(n);
    }
    // With the projection outside, the nearest point of the triangle lies on its border, so the
    // three edges are enough.
    return std::min({segment_distance(p, v1, v2), segment_distance(p, v2, v3),
                     segment_distance(p, v3, v1)});
}

double distance(Tamrel_Numerical_Library& lib, P p, P v1, P v2, P v3) {
    return lib.get_distance_between_3D_point_and_triangle(p.x, p.y, p.z, v1.x, v1.y, v1.z, v2.x,
                                                          v2.y, v2.z, v3.x, v3.y, v3.z);
}

Vector3d vec(P p) { return Vector3d{p.x, p.y, p.z}; }

}  // namespace

// GoogleTest builds a new fixture for each test, so no test sees a library object used by another.
class GeometryRoutines : public ::testing::Test {
protected:
    Tamrel_Numerical_Library lib;
};

TEST_F(GeometryRoutines, RotationAboutAnAxis) {
    double x = 1, y = 0, z = 0;
    // A positive angle about axis 3 takes +x to -y, which is clockwise seen from +z.
    lib.rotate_vector(&x, &y, &z, pi / 2, 3);
    EXPECT_NEAR(x, 0.0, 1e-15);
    EXPECT_NEAR(y, -1.0, 1e-15);
    EXPECT_EQ(z, 0.0);

    // Only axes 1 to 3 exist; other numbers leave the vector exactly as it was.
    for (int axis : {0, 4, -1}) {
        double a = 1.5, b = -2.5, c = 3.5;
        lib.rotate_vector(&a, &b, &c, 0.7, axis);
        EXPECT_EQ(a, 1.5);
        EXPECT_EQ(b, -2.5);
        EXPECT_EQ(c, 3.5);
    }

    std::mt19937 random(3);
    for (int axis = 1; axis <= 3; ++axis) {
        const P p = random_point(random, 10);
        double a = p.x, b = p.y, c = p.z;
        lib.rotate_vector(&a, &b, &c, 0.9, axis);
        EXPECT_NEAR(std::hypot(a, b, c), norm(p), 1e-12);
        // The second routine with the opposite angle must undo the first, which ties both to the
        // same axis numbers and sign. The length check alone would accept a turn about the wrong
        // axis.
        lib.rotate_xyz_in_cartesian_system(&a, &b, &c, -0.9, axis);
        EXPECT_NEAR(a, p.x, 1e-12) << axis;
        EXPECT_NEAR(b, p.y, 1e-12) << axis;
        EXPECT_NEAR(c, p.z, 1e-12) << axis;
    }
}

TEST_F(GeometryRoutines, RotationInSphericalAngles) {
    double x = 1, y = 0, z = 0;
    // The first angle adds to the azimuth and takes +x to +y, the opposite sense to rotate_vector
    // about axis 3.
    lib.rotate_xyz_in_polar_system(&x, &y, &z, pi / 2, 0.0);
    EXPECT_NEAR(x, 0.0, 1e-15);
    EXPECT_NEAR(y, 1.0, 1e-15);
    EXPECT_NEAR(z, 0.0, 1e-15);

    // The origin has no direction, and dividing by its zero radius would give NaN.
    x = y = z = 0.0;
    lib.rotate_xyz_in_polar_system(&x, &y, &z, 1.0, 2.0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(z, 0.0);

    // On the z axis the azimuth is 0 even for -0.0 (atan2(-0, -0) would be -pi).
    x = -0.0, y = -0.0, z = 1.0;
    // The second angle tilts away from +z, so a quarter turn lands on +x; with an azimuth of -pi
    // it would land on -x.
    lib.rotate_xyz_in_polar_system(&x, &y, &z, 0.0, pi / 2);
    EXPECT_NEAR(x, 1.0, 1e-15);
    EXPECT_NEAR(y, 0.0, 1e-15);
    EXPECT_NEAR(z, 0.0, 1e-15);
}

TEST_F(GeometryRoutines, ProductsAndLines) {
    double c1, c2, c3;
    lib.get_vector_product(1, 0, 0, 0, 1, 0, &c1, &c2, &c3);
    EXPECT_EQ(c1, 0.0);
    EXPECT_EQ(c2, 0.0);
    EXPECT_EQ(c3, 1.0);
    // By hand: 3*7 - 4*6 = -3, 4*5 - 2*7 = 6, 2*6 - 3*5 = -3.
    lib.get_vector_product(2, 3, 4, 5, 6, 7, &c1, &c2, &c3);
    EXPECT_EQ(c1, -3.0);
    EXPECT_EQ(c2, 6.0);
    EXPECT_EQ(c3, -3.0);

    Point_3D p{1, 2, 3}, q{4, -5, 6};
    EXPECT_EQ(lib.Dot_Product(&p, &q), 12.0);

    Parametric_3D_line line;
    // The a values are the second point minus the first and the b values are the first point, so
    // parameter 0 gives the first point and 1 the second.
    lib.find_line_pasing_two_points_in_3D(Point_3D{1, 2, 3}, Point_3D{4, 6, 8}, &line);
    EXPECT_EQ(line.ax, 3.0);
    EXPECT_EQ(line.bx, 1.0);
    EXPECT_EQ(line.ay, 4.0);
    EXPECT_EQ(line.by, 2.0);
    EXPECT_EQ(line.az, 5.0);
    EXPECT_EQ(line.bz, 3.0);

    // The line starts at the first point and follows the cross product of the edges to the other
    // two: (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
    EXPECT_TRUE(lib.find_perpendicular_parametric_line_from_3_points(
        Point_3D{1, 1, 1}, Point_3D{2, 1, 1}, Point_3D{1, 2, 1}, &line));
    EXPECT_EQ(line.ax, 0.0);
    EXPECT_EQ(line.ay, 0.0);
    EXPECT_EQ(line.az, 1.0);
    EXPECT_EQ(line.bx, 1.0);
    EXPECT_EQ(line.by, 1.0);
    EXPECT_EQ(line.bz, 1.0);

    double s = 42.0;
    // Crossing a line with itself leaves the caller's value in place.
    lib.find_crossing_point_3D_parametric_lines(line, line, &s, Point_3D{});
    EXPECT_EQ(s, 42.0);
}

TEST_F(GeometryRoutines, LinearSolveWithTwoUnknowns) {
    double x = 7, y = 8;
    // The arguments are the two equations in turn, each with its right side last. Here 1*4 - 2*2 =
    // 0, so there is no single solution and the outputs stay as they were.
    EXPECT_FALSE(lib.solve_set_of_linear_equations_with_2_unknowns(1, 2, 3, 2, 4, 5, &x, &y));
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(y, 8.0);
    // 2x + y = 5, x - 3y = -1 gives x = 2, y = 1.
    EXPECT_TRUE(lib.solve_set_of_linear_equations_with_2_unknowns(2, 1, 5, 1, -3, -1, &x, &y));
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_DOUBLE_EQ(y, 1.0);
}

TEST_F(GeometryRoutines, DistanceToTriangle) {
    const P v1{0, 0, 0}, v2{1, 0, 0}, v3{0, 1, 0};
    EXPECT_DOUBLE_EQ(distance(lib, {0, 0, 1}, v1, v2, v3), 1.0);
    // This point lies in the plane of the triangle, where the plane distance is 0; the answer
    // comes from the corner (1, 0, 0).
    EXPECT_DOUBLE_EQ(distance(lib, {2, 0, 0}, v1, v2, v3), 1.0);
    EXPECT_EQ(distance(lib, {0.25, 0.25, 0}, v1, v2, v3), 0.0);
}

TEST_F(GeometryRoutines, DistanceAgreesWithOracleInEveryRegion) {
    // The fixed seed makes a failing k repeatable with the same standard library; another one may
    // turn the same generator into other points.
    std::mt19937 random(2024);
    for (int k = 0; k < 200; ++k) {
        const P v1 = random_point(random, 5), v2 = random_point(random, 5),
                v3 = random_point(random, 5);
        // Drawn from a wider cube than the corners, so that many projections fall outside the
        // triangle.
        const P p = random_point(random, 8);
        const double oracle = oracle_distance(p, v1, v2, v3);
        EXPECT_NEAR(distance(lib, p, v1, v2, v3), oracle, 1e-9) << k;
        // The corner order does not matter.
        EXPECT_NEAR(distance(lib, p, v3, v1, v2), oracle, 1e-9) << k;
    }
}

TEST_F(GeometryRoutines, DistanceToDegenerateTriangleIsToItsNearestEdge) {
    struct Case {
        P p, v1, v2, v3;
        double expected;
    };
    // Without area the plane formula is 0 / 0, so the edges must decide, including edges of zero
    // length. In the sixth row the nearest point is the origin: sqrt(9 + 16) = 5.
    const Case cases[] = {
        {{1, 1, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1.0},       // collinear, above the middle
        {{3, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1.0},       // beyond the far end
        {{1, 1, 0}, {2, 0, 0}, {0, 0, 0}, {1, 0, 0}, 1.0},       // same, corners reordered
        {{1, 2, 5}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, 2.0},       // all corners coincide
        {{1, 1, 0}, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}, 1.0},       // two corners coincide
        {{-3, 4, 0}, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}, 5.0},
        {{0.5, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0.0},      // on the segment
    };
    for (const Case& c : cases) {
        const double d = distance(lib, c.p, c.v1, c.v2, c.v3);
        EXPECT_TRUE(std::isfinite(d));
        EXPECT_NEAR(d, c.expected, 1e-12) << c.p.x << "," << c.p.y << "," << c.p.z;
    }
    // Collinear corners that are not exact in binary.
    const P a{0.1, 0.2, 0.3}, dir{0.7, -0.3, 0.11};
    // Rounding can leave these corners with a tiny area, so a check for exactly zero would not
    // catch them. The point at 0.5 lies on the edge from 0 to 1.7.
    const double d = distance(lib, a + 0.5 * dir + P{0, 0, 0}, a, a + 0.3 * dir, a + 1.7 * dir);
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_NEAR(d, 0.0, 1e-12);
}

TEST_F(GeometryRoutines, BarycentricWeights) {
    double w1, w2, w3;
    // The height of 5 must drop out: the projection is the centroid, where all weights are one
    // third.
    lib.get_barycentric_coordinates_within_triangle_of_projected_3D_point(
        1.0 / 3, 1.0 / 3, 5.0, 0, 0, 0, 1, 0, 0, 0, 1, 0, &w1, &w2, &w3);
    EXPECT_NEAR(w1, 1.0 / 3, 1e-6);
    EXPECT_NEAR(w2, 1.0 / 3, 1e-6);
    EXPECT_NEAR(w3, 1.0 / 3, 1e-6);

    // At a corner its own weight is 1 and the others 0, which pins each output to its corner.
    const P corners[3] = {{1, 2, 3}, {4, -1, 0}, {2, 5, -2}};
    for (int k = 0; k < 3; ++k) {
        const P c = corners[k];
        lib.get_barycentric_coordinates_within_triangle_of_projected_3D_point(
            c.x, c.y, c.z, corners[0].x, corners[0].y, corners[0].z, corners[1].x, corners[1].y,
            corners[1].z, corners[2].x, corners[2].y, corners[2].z, &w1, &w2, &w3);
        EXPECT_NEAR(w1, k == 0 ? 1.0 : 0.0, 1e-6) << k;
        EXPECT_NEAR(w2, k == 1 ? 1.0 : 0.0, 1e-6) << k;
        EXPECT_NEAR(w3, k == 2 ? 1.0 : 0.0, 1e-6) << k;
    }

    std::mt19937 random(99);
    for (int k = 0; k < 200; ++k) {
        const P v1 = random_point(random, 5), v2 = random_point(random, 5),
                v3 = random_point(random, 5), p = random_point(random, 5);
        const P n = cross(v2 - v1, v3 - v1);
        if (norm(n) < 1.0) continue;  // keep the oracle well conditioned
        double l1, l2, l3;
        barycentric(p, v1, v2, v3, l1, l2, l3);
        lib.get_barycentric_coordinates_within_triangle_of_projected_3D_point(
            p.x, p.y, p.z, v1.x, v1.y, v1.z, v2.x, v2.y, v2.z, v3.x, v3.y, v3.z, &w1, &w2, &w3);
        // Outside the triangle the weights can be large with mixed signs, and single precision
        // error grows with them: 6, -3 and -2 allow 1.1e-5.
        const double tolerance = 1e-6 * std::max(1.0, std::fabs(l1) + std::fabs(l2) + std::fabs(l3));
        EXPECT_NEAR(w1, l1, tolerance) << k;
        EXPECT_NEAR(w2, l2, tolerance) << k;
        EXPECT_NEAR(w3, l3, tolerance) << k;
        // Single precision: the weights are floats widened to double.
        EXPECT_EQ(w2, static_cast<double>(static_cast<float>(w2)));
    }

    // A degenerate triangle gives weights that are not finite, so callers that compare
    // them strictly skip it.
    lib.get_barycentric_coordinates_within_triangle_of_projected_3D_point(
        1, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, &w1, &w2, &w3);
    EXPECT_FALSE(std::isfinite(w1) && std::isfinite(w2) && std::isfinite(w3));
}

TEST_F(GeometryRoutines, RayTriangleCrossing) {
    const Vector3d v0{0, 0, 0}, v1{1, 0, 0}, v2{0, 1, 0};
    double t = 0.0;
    EXPECT_TRUE(lib.intersectRayTriangle({0.2, 0.2, 1}, {0, 0, -1}, v0, v1, v2, Vector3d{}, &t));
    EXPECT_DOUBLE_EQ(t, 1.0);
    // Pointing away: still a crossing, behind the origin.
    EXPECT_TRUE(lib.intersectRayTriangle({0.2, 0.2, 1}, {0, 0, 1}, v0, v1, v2, Vector3d{}, &t));
    EXPECT_DOUBLE_EQ(t, -1.0);
    // The distance is in units of the direction's length.
    EXPECT_TRUE(lib.intersectRayTriangle({0.2, 0.2, 1}, {0, 0, -2}, v0, v1, v2, Vector3d{}, &t));
    EXPECT_DOUBLE_EQ(t, 0.5);

    // A miss must leave t alone. The first ray runs parallel to the plane; the second meets it at
    // (2, 2, 0), outside the triangle.
    t = 123.0;
    EXPECT_FALSE(lib.intersectRayTriangle({0.2, 0.2, 1}, {1, 0, 0}, v0, v1, v2, Vector3d{}, &t));
    EXPECT_FALSE(lib.intersectRayTriangle({2, 2, 1}, {0, 0, -1}, v0, v1, v2, Vector3d{}, &t));
    EXPECT_EQ(t, 123.0);

    // The sixth argument is a copy.
    Vector3d work{1, 2, 3};
    lib.intersectRayTriangle({0.2, 0.2, 1}, {0, 0, -1}, v0, v1, v2, work, &t);
    EXPECT_EQ(work.x, 1.0);
    EXPECT_EQ(work.y, 2.0);
    EXPECT_EQ(work.z, 3.0);

    std::mt19937 random(31);
    int hits = 0, misses = 0;
    for (int k = 0; k < 200; ++k) {
        const P a = random_point(random, 3), b = random_point(random, 3), c = random_point(random, 3);
        const P o = random_point(random, 6);
        // Half the rays aim at a point of the triangle's plane near the triangle.
        std::uniform_real_distribution<double> weight(-0.3, 1.0);
        // The weights may be negative or add up to more than 1, so some aimed rays pass just
        // outside the triangle.
        const double wb = weight(random), wc = weight(random);
        // Half of the way to the target puts the crossing at t = 2, which a routine assuming t = 1
        // or a unit direction would get wrong.
        const P d = (k % 2 == 0) ? 0.5 * ((a + wb * (b - a) + wc * (c - a)) - o)
                                 : random_point(random, 1);
        // origin + t d = a + u (b - a) + v (c - a): solve [-d, b - a, c - a] (t, u, v) = o - a.
        const P e1 = b - a, e2 = c - a, rhs = o - a, nd = -1.0 * d;
        // Cramer's rule: each unknown replaces its own column by rhs. The determinant is near zero
        // when the ray is almost parallel to the plane or the triangle is very thin.
        const double det = det3(nd, e1, e2);
        if (std::fabs(det) < 1e-3) continue;
        const double tt = det3(rhs, e1, e2) / det;
        const double u = det3(nd, rhs, e2) / det;
        const double v = det3(nd, e1, rhs) / det;
        const double margin = 1e-6;
        // So close to an edge, rounding may put the crossing on either side.
        if (std::fabs(u) < margin || std::fabs(v) < margin || std::fabs(1 - u - v) < margin) continue;
        // The sign of tt plays no part, because a crossing behind the origin counts as well.
        const bool inside = u > 0 && v > 0 && u + v < 1;
        double got = 0.0;
        const bool hit = lib.intersectRayTriangle(vec(o), vec(d), vec(a), vec(b), vec(c), Vector3d{}, &got);
        EXPECT_EQ(hit, inside) << k;
        if (hit && inside) {
            EXPECT_NEAR(got, tt, 1e-9 * std::max(1.0, std::fabs(tt))) << k;
            ++hits;
        } else {
            ++misses;
        }
    }
    // Guards against the skips or the random mix leaving one of the two outcomes almost untested.
    EXPECT_GT(hits, 10);
    EXPECT_GT(misses, 10);
}

TEST_F(GeometryRoutines, PointInTetrahedron) {
    auto inside = [&](P p, P a, P b, P c, P d) {
        return lib.is_xyz_in_tetrahedron(p.x, p.y, p.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y,
                                         c.z, d.x, d.y, d.z);
    };
    const P a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0}, d{0, 0, 1};
    EXPECT_FALSE(inside({0.25, 0.25, 0}, a, b, c, d));  // on the face z = 0
    EXPECT_TRUE(inside({0.25, 0.25, 0.25}, a, b, c, d));
    // Swapping two corners flips the sign of the volume, so the routine cannot rely on a positive
    // one.
    EXPECT_TRUE(inside({0.25, 0.25, 0.25}, b, a, c, d));  // either orientation
    EXPECT_FALSE(inside({1, 1, 1}, a, b, c, d));
    // All four corners lie in the plane z = 0, so there is no interior.
    EXPECT_FALSE(inside({0.1, 0.1, 0.1}, a, b, c, {1, 1, 0}));  // flat tetrahedron

    std::mt19937 random(17);
    int in_count = 0, out_count = 0;
    for (int k = 0; k < 200; ++k) {
        const P v[4] = {{0, 0, 0}, {2, 0.1, 0.2}, {0.3, 2, -0.1}, {0.2, 0.1, 2}};
        // The shift moves the cube to -0.5 to 1.9 on each axis, around the tetrahedron, which
        // gives points on both sides of its faces.
        const P p = random_point(random, 1.2) + P{0.7, 0.7, 0.7};
        // Barycentric coordinates from the 3 x 3 system relative to v[0].
        const P e1 = v[1] - v[0], e2 = v[2] - v[0], e3 = v[3] - v[0], r = p - v[0];
        const double det = det3(e1, e2, e3);
        const double l1 = det3(r, e2, e3) / det, l2 = det3(e1, r, e3) / det,
                     l3 = det3(e1, e2, r) / det, l0 = 1 - l1 - l2 - l3;
        // The smallest weight tells how near the point is to a face plane, where the strict test
        // could go either way.
        const double lowest = std::min({std::fabs(l0), std::fabs(l1), std::fabs(l2), std::fabs(l3)});
        if (lowest < 1e-3) continue;
        const bool expected = l0 > 0 && l1 > 0 && l2 > 0 && l3 > 0;
        EXPECT_EQ(inside(p, v[0], v[1], v[2], v[3]), expected) << k;
        (expected ? in_count : out_count)++;
    }
    EXPECT_GT(in_count, 10);
    EXPECT_GT(out_count, 10);
}

TEST_F(GeometryRoutines, ConductionVelocityAtRightAngle) {
    double speed = 0, vx = 0, vy = 0, vz = 0;
    bool ok = false;
    // The times rise by 1 along x and 0.5 along y, so the gradient is (1, 0.5) with squared length
    // 1.25. The speed is 1 / sqrt(1.25) = 0.894 and the velocity is the gradient over 1.25, (0.8,
    // 0.4).
    EXPECT_EQ(lib.get_triangle_based_CV(0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0.5, &speed, &vx, &vy,
                                        &vz, &ok),
              1);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(speed, 0.8944271910, 1e-10);
    EXPECT_NEAR(vx, 0.8, 1e-12);
    EXPECT_NEAR(vy, 0.4, 1e-12);
    EXPECT_NEAR(vz, 0.0, 1e-12);
}

TEST_F(GeometryRoutines, ConductionVelocityAgreesWithGradient) {
    std::mt19937 random(8);
    std::uniform_real_distribution<double> time(0.0, 10.0);
    int checked = 0;
    for (int k = 0; k < 200; ++k) {
        const P p[3] = {random_point(random, 5), random_point(random, 5), random_point(random, 5)};
        const double t[3] = {time(random), time(random), time(random)};
        const P A = p[1] - p[0], B = p[2] - p[0];
        const double a2 = dot(A, A), b2 = dot(B, B), ab = dot(A, B);
        const double gram = a2 * b2 - ab * ab;
        // gram / (a2 * b2) is the squared sine of the angle at p[0], so angles below about 13 or
        // above about 167 degrees are left out.
        if (gram < 0.05 * a2 * b2) continue;  // keep to well-shaped triangles
        // Gradient g in the plane: g.A = t1 - t0, g.B = t2 - t0, g = alpha A + beta B.
        const double ds = t[1] - t[0], dt = t[2] - t[0];
        // Putting g = alpha A + beta B into both conditions gives a 2 x 2 system in the dot
        // products, solved here by Cramer's rule.
        const double alpha = (ds * b2 - ab * dt) / gram, beta = (a2 * dt - ab * ds) / gram;
        const P g = alpha * A + beta * B;
        const double g2 = dot(g, g);
        const double expected_speed = 1.0 / std::sqrt(g2);
        // Dividing by the squared length turns time per distance into distance per time, so this
        // vector has the length expected_speed.
        const P expected_v = (1.0 / g2) * g;

        double speed = 0, vx = 0, vy = 0, vz = 0;
        bool ok = false;
        ASSERT_EQ(lib.get_triangle_based_CV(p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z,
                                            p[2].x, p[2].y, p[2].z, t[0], t[1], t[2], &speed,
                                            &vx, &vy, &vz, &ok),
                  1)
            << k;
        EXPECT_TRUE(ok);
        // Components are measured against the whole vector, because a single one may be close to
        // zero.
        const double scale = norm(expected_v);
        EXPECT_NEAR(speed, expected_speed, 1e-10 * expected_speed) << k;
        EXPECT_NEAR(vx, expected_v.x, 1e-10 * scale) << k;
        EXPECT_NEAR(vy, expected_v.y, 1e-10 * scale) << k;
        EXPECT_NEAR(vz, expected_v.z, 1e-10 * scale) << k;
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

TEST_F(GeometryRoutines, ConductionVelocityWithoutEstimate) {
    struct Case {
        P p1, p2, p3;
        double t1, t2, t3;
    };
    // In the first two rows corner 1 shares its time with another corner. A gradient still exists
    // there, but the routine gives no estimate.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, 2},  // equal times
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 3, 1, 3},
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0, 1, 2},  // collinear corners
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0, 2, 1},
        {{0.1, 0.2, 0.3}, {0.8, -0.1, 0.41}, {2.2, -0.7, 0.63}, 0, 1, 2},  // collinear, inexact
        {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 0, 1, 2},  // coincident corners
    };
    for (const Case& c : cases) {
        // Distinct start values show that nothing is written on failure, and ok starts as true so
        // that the routine has to clear it.
        double speed = 11, vx = 12, vy = 13, vz = 14;
        bool ok = true;
        EXPECT_EQ(lib.get_triangle_based_CV(c.p1.x, c.p1.y, c.p1.z, c.p2.x, c.p2.y, c.p2.z, c.p3.x,
                                            c.p3.y, c.p3.z, c.t1, c.t2, c.t3, &speed, &vx, &vy,
                                            &vz, &ok),
                  -1)
            << c.t1 << " " << c.t2 << " " << c.t3 << " " << c.p3.x;
        EXPECT_FALSE(ok);
        EXPECT_EQ(speed, 11.0);
        EXPECT_EQ(vx, 12.0);
        EXPECT_EQ(vy, 13.0);
        EXPECT_EQ(vz, 14.0);
    }
}

TEST_F(GeometryRoutines, FlagsToByteAndBack) {
    bool flags[8] = {true, false, true, false, false, false, false, true};
    // flags[i] is bit i, lowest first: 1 + 4 + 128 = 133 for entries 0, 2 and 7.
    EXPECT_EQ(lib.ToByte(flags), 133);
    bool back[8] = {};
    lib.FromByte(133, back);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(back[i], flags[i]) << i;

    for (int value = 0; value < 256; ++value) {
        bool f[8];
        lib.FromByte(value, f);
        EXPECT_EQ(lib.ToByte(f), value);
    }

    bool high[8], low[8];
    // 0x185 is 0x85 with bit 8 set as well; only the low eight bits count.
    lib.FromByte(0x185, high);
    lib.FromByte(0x85, low);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(high[i], low[i]) << i;
    // In two's complement -1 has all bits set, so every flag comes out true.
    lib.FromByte(-1, high);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(high[i]) << i;
}
