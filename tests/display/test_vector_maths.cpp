// Vectors, matrices and quaternions of the 3D view, against oracles computed here in
// double precision.
#include "numerics/vector_maths.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

namespace {

using Mat = std::array<std::array<double, 4>, 4>;  // [row][column]

constexpr double PI = 3.14159265358979323846;

// mat4 keeps its elements column by column, so row r, column c sits at index 4 * c + r: the x
// translation, row 0 and column 3, is m[12]. The oracles work on [row][column], and this is the
// only place where they convert. Widening float to double is exact, so no error enters here.
Mat to_mat(const mat4& m) {
    Mat a{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) a[r][c] = m.m[4 * c + r];
    return a;
}

// Plain row-by-column product, in which b acts on a vector before a. The braces on p matter, since
// the inner loop accumulates into elements that must start at zero.
Mat product(const Mat& a, const Mat& b) {
    Mat p{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) p[r][c] += a[r][k] * b[k][c];
    return p;
}

std::array<double, 4> apply(const Mat& a, std::array<double, 4> v) {
    std::array<double, 4> r{};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) r[i] += a[i][k] * v[k];
    return r;
}

// Indexes got the same column-major way as to_mat. EXPECT rather than ASSERT lets a wrong matrix
// report each bad element with its row and column.
void expect_mat_near(const mat4& got, const Mat& want, double tolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got.m[4 * c + r], want[r][c], tolerance) << "row " << r << " column " << c;
}

void expect_vec3_near(const vec3& got, std::array<double, 3> want, double tolerance) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got.v[i], want[i], tolerance) << "component " << i;
}

// A point (x, y, z, 1) under a matrix, in double precision.
std::array<double, 3> transformed(const mat4& m, std::array<double, 3> p) {
    // The fourth component is dropped without a division, so this holds only for matrices whose
    // last row is 0, 0, 0, 1. The perspective test calls apply itself and divides by w.
    const auto r = apply(to_mat(m), {p[0], p[1], p[2], 1.0});
    return {r[0], r[1], r[2]};
}

// Takes the generator by reference so that successive calls continue one sequence and give
// different matrices.
mat4 random_mat4(std::mt19937& rng) {
    std::uniform_real_distribution<float> d(-5.0f, 5.0f);
    mat4 m;
    for (float& x : m.m) x = d(rng);
    return m;
}

// Rotation by deg about a unit axis, the right-hand rule, in double precision.
Mat axis_rotation_4x4(double deg, std::array<double, 3> a) {
    // The axis must have length 1, because nothing here normalises it. For 90 degrees about z, c =
    // 0, s = 1 and k = 1, so the rows begin (0, -1, 0), (1, 0, 0), (0, 0, 1) and x turns to y.
    const double t = deg * PI / 180.0, c = std::cos(t), s = std::sin(t), k = 1.0 - c;
    const double x = a[0], y = a[1], z = a[2];
    return Mat{{{c + x * x * k, x * y * k - z * s, x * z * k + y * s, 0.0},
                {y * x * k + z * s, c + y * y * k, y * z * k - x * s, 0.0},
                {z * x * k - y * s, z * y * k + x * s, c + z * z * k, 0.0},
                {0.0, 0.0, 0.0, 1.0}}};
}

}  // namespace

TEST(VectorMaths, DefaultsAreZeroAndConstructorsKeepComponents) {
    // Declaring these const without an initialiser compiles only while the types initialise their
    // own members, so the declarations are part of the check.
    const vec2 a;
    const vec3 b;
    const vec4 c;
    const mat3 d;
    const versor q;
    for (float x : a.v) EXPECT_EQ(x, 0.0f);
    for (float x : b.v) EXPECT_EQ(x, 0.0f);
    for (float x : c.v) EXPECT_EQ(x, 0.0f);
    for (float x : d.m) EXPECT_EQ(x, 0.0f);
    for (float x : q.q) EXPECT_EQ(x, 0.0f);

    // The arguments differ within each call, so a component stored in the wrong place shows up as
    // a wrong value.
    const vec3 from2(vec2(1, 2), 3);
    const vec3 from4(vec4(4, 5, 6, 7));
    const vec4 four2(vec2(1, 2), 3, 4);
    const vec4 four3(vec3(5, 6, 7), 8);
    EXPECT_EQ(from2.v[1], 2.0f);
    EXPECT_EQ(from2.v[2], 3.0f);
    EXPECT_EQ(from4.v[2], 6.0f);
    EXPECT_EQ(four2.v[3], 4.0f);
    EXPECT_EQ(four3.v[0], 5.0f);
    EXPECT_EQ(four3.v[3], 8.0f);
    // Arguments go in storage order, down the columns: the sixth one lands in m[5], which is row
    // 2, column 1.
    EXPECT_EQ(mat3(1, 2, 3, 4, 5, 6, 7, 8, 9).m[5], 6.0f);
}

TEST(VectorMaths, Vectors) {
    // a has length 3 (1 + 4 + 4 = 9), which gives the normalised vector simple thirds and the
    // length checks whole numbers.
    const vec3 a(1, 2, 2), b(-3, 0.5f, 4);
    struct Case {
        const char* label;
        vec3 got;
        std::array<double, 3> want;
    };
    // The compound operators change their left operand, so each works on its own copy and a stays
    // intact for the other cases.
    vec3 in_place = a;
    in_place += b;
    vec3 minus = a;
    minus -= b;
    vec3 times = a;
    times *= -2.0f;
    const Case cases[] = {
        {"a + b", a + b, {-2, 2.5, 6}},
        {"a + 1", a + 1.0f, {2, 3, 3}},
        {"a - b", a - b, {4, 1.5, -2}},
        {"a - 1", a - 1.0f, {0, 1, 1}},
        {"a * 3", a * 3.0f, {3, 6, 6}},
        {"a / 4", a / 4.0f, {0.25, 0.5, 0.5}},
        {"a += b", in_place, {-2, 2.5, 6}},
        {"a -= b", minus, {4, 1.5, -2}},
        {"a *= -2", times, {-2, -4, -4}},
        {"normalise a", normalise(a), {1.0 / 3, 2.0 / 3, 2.0 / 3}},
        {"normalise of zero stays zero", normalise(vec3()), {0, 0, 0}},
        {"cross", cross(a, b), {2 * 4 - 2 * 0.5, 2 * -3 - 1 * 4, 1 * 0.5 - 2 * -3}},
        {"cross x, y", cross(vec3(1, 0, 0), vec3(0, 1, 0)), {0, 0, 1}},
        {"heading 0 looks along -z", heading_to_direction(0), {0, 0, -1}},
        {"heading 90", heading_to_direction(90), {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expect_vec3_near(c.got, c.want, 1e-6);
    }
    EXPECT_FLOAT_EQ(length(a), 3.0f);
    EXPECT_FLOAT_EQ(length2(a), 9.0f);
    // 1 * -3 + 2 * 0.5 + 2 * 4 = 6.
    EXPECT_FLOAT_EQ(dot(a, b), -3 + 1 + 8);
    // The differences are 4, 1.5 and -2, and their squares add up to 22.25.
    EXPECT_FLOAT_EQ(get_squared_dist(a, b), 16 + 2.25f + 4);
    EXPECT_NEAR(direction_to_heading(vec3(-1, 0, 0)), 90.0, 1e-5);
    // Heading -135 points to +x and +z. A conversion that took only the ratio of the two
    // components would lose the quadrant and come back with 45.
    EXPECT_NEAR(direction_to_heading(heading_to_direction(-135)), -135.0, 1e-4);
}

TEST(VectorMaths, Products) {
    // The fixed seed repeats the same matrices on every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 20; ++i) {
        const mat4 a = random_mat4(rng), b = random_mat4(rng);
        // B applied first.
        expect_mat_near(a * b, product(to_mat(a), to_mat(b)), 1e-4);
        // All four components are exact in binary, so the float vector and the double one given to
        // the oracle are the same.
        const vec4 v(1.5f, -2, 0.25f, 3);
        const auto want = apply(to_mat(a), {1.5, -2, 0.25, 3});
        const vec4 got = a * v;
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got.v[k], want[k], 1e-4);
    }
    mat4 copy;
    // Element k holds the value k, so an expected value below names the index it came from.
    const mat4 source(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    copy = source;
    for (int k = 0; k < 16; ++k) EXPECT_EQ(copy.m[k], static_cast<float>(k));
    const mat4 t = transpose(source);
    EXPECT_EQ(t.m[1], 4.0f);  // row 1, column 0 takes row 0, column 1
    // Index 12 is row 0, column 3, and takes the element from row 3, column 0, which is index 3.
    EXPECT_EQ(t.m[12], 3.0f);
    // The diagonal of a 4x4 matrix lies at 0, 5, 10 and 15, and that of a 3x3 matrix at 0, 4 and
    // 8.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(identity_mat4().m[k], k % 5 == 0 ? 1.0f : 0.0f);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(identity_mat3().m[k], k % 4 == 0 ? 1.0f : 0.0f);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(zero_mat4().m[k], 0.0f);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(zero_mat3().m[k], 0.0f);
}

TEST(VectorMaths, Transforms) {
    // base takes p to (3, 1, 3.5), the starting point for the last two cases.
    const mat4 base = translate(identity_mat4(), vec3(1, 2, 3));
    const std::array<double, 3> p{2, -1, 0.5};
    struct Case {
        const char* label;
        mat4 m;
        std::array<double, 3> want;  // p under m
    };
    const double c30 = std::cos(PI / 6), s30 = std::sin(PI / 6);
    // Each function applies its step after the matrix it is given. In "translate after m" the
    // scale makes p (4, -2, 1) and the shift then gives x = 5; the other order would give (2 + 1)
    // * 2 = 6.
    const Case cases[] = {
        {"translate", translate(identity_mat4(), vec3(1, 2, 3)), {3, 1, 3.5}},
        {"translate after m", translate(scale(identity_mat4(), vec3(2, 2, 2)), vec3(1, 0, 0)), {5, -2, 1}},
        {"rotate x 90: y to z", rotate_x_deg(identity_mat4(), 90), {2, -0.5, -1}},
        {"rotate y 90: z to x", rotate_y_deg(identity_mat4(), 90), {0.5, -1, -2}},
        {"rotate z 90: x to y", rotate_z_deg(identity_mat4(), 90), {1, 2, 0.5}},
        {"rotate z 30 after the translation", rotate_z_deg(base, 30),
         {3 * c30 - 1 * s30, 3 * s30 + 1 * c30, 3.5}},
        {"scale after the translation", scale(base, vec3(2, -1, 10)), {6, -1, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto got = transformed(c.m, p);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-5);
    }
    const mat4 rx = rotate_x_deg(identity_mat4(), 30);
    // Checks the storage directly: m[6] is row 2, column 1 and m[9] is row 1, column 2. A
    // transposed matrix would swap the signs of the two sines and turn the other way.
    EXPECT_FLOAT_EQ(rx.m[5], static_cast<float>(c30));
    EXPECT_FLOAT_EQ(rx.m[6], static_cast<float>(s30));
    EXPECT_FLOAT_EQ(rx.m[9], static_cast<float>(-s30));
}

TEST(VectorMaths, LookAtTakesTheEyeToTheOriginAndTheTargetOntoMinusZ) {
    struct Case {
        vec3 eye, target, up;
    };
    // In the last two cases up is not perpendicular to the line of sight, so look_at has to derive
    // the true up direction itself.
    const Case cases[] = {
        {vec3(0, 0, 10), vec3(0, 0, 0), vec3(0, 1, 0)},
        {vec3(3, -4, 12), vec3(1, 2, -3), vec3(0, 0, 1)},
        {vec3(-50, 20, 5), vec3(10, 10, 10), vec3(0, 1, 0)},
    };
    for (const Case& c : cases) {
        const mat4 view = look_at(c.eye, c.target, c.up);
        const auto eye = transformed(view, {c.eye.v[0], c.eye.v[1], c.eye.v[2]});
        for (double e : eye) EXPECT_NEAR(e, 0.0, 1e-4);
        const auto target = transformed(view, {c.target.v[0], c.target.v[1], c.target.v[2]});
        EXPECT_NEAR(target[0], 0.0, 1e-4);
        EXPECT_NEAR(target[1], 0.0, 1e-4);
        // The camera looks along -z, so the target's depth is minus its distance from the eye, -10
        // in the first case.
        EXPECT_NEAR(target[2], -length(c.target - c.eye), 1e-4);
        // Up stays up: a point above the eye along up has y > 0.
        const auto above = transformed(view, {c.eye.v[0] + c.up.v[0], c.eye.v[1] + c.up.v[1], c.eye.v[2] + c.up.v[2]});
        // Only the sign is checked, because an up vector tilted against the line of sight also
        // moves the point in depth.
        EXPECT_GT(above[1], 0.0);
    }
}

TEST(VectorMaths, Perspective) {
    const mat4 p = perspective(45, 1, 0.1f, 12200);
    // m[5] is the cotangent of half the vertical field of view. The next line repeats the check
    // with a literal, independent of the formula.
    EXPECT_NEAR(p.m[5], 1.0 / std::tan(22.5 * PI / 180), 1e-5);
    EXPECT_NEAR(p.m[5], 2.41421, 1e-5);
    // m[11] is row 3, column 2, so w becomes -z, the distance in front of the camera.
    EXPECT_EQ(p.m[11], -1.0f);
    const mat4 q = perspective(60, 4.0f / 3.0f, 1, 100);
    const double t = std::tan(30 * PI / 180);
    // The horizontal scale is the vertical one divided by the aspect ratio, about 1.732 / 1.333 =
    // 1.299.
    EXPECT_NEAR(q.m[0], 1 / t / (4.0 / 3.0), 1e-6);
    // With near 1 and far 100 this is -(far + near) / (far - near), and m[14] below is -2 * far *
    // near / (far - near).
    EXPECT_NEAR(q.m[10], -101.0 / 99.0, 1e-6);
    EXPECT_NEAR(q.m[14], -200.0 / 99.0, 1e-6);
    for (int k : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}) EXPECT_EQ(q.m[k], 0.0f) << k;
    // The near plane maps to depth -1, the far one to +1.
    for (auto [z, depth] : {std::pair{-1.0, -1.0}, std::pair{-100.0, 1.0}}) {
        // At z = -1 the clip depth is (101 - 200) / 99 = -1 with w = 1. At z = -100 it is (10100 -
        // 200) / 99 = 100 with w = 100, which divides to 1.
        const auto clip = apply(to_mat(q), {0, 0, z, 1});
        EXPECT_NEAR(clip[2] / clip[3], depth, 1e-5);
    }
}

TEST(VectorMaths, InverseTimesMatrixIsTheIdentity) {
    std::mt19937 rng(20261216);
    const Mat identity = to_mat(identity_mat4());
    int checked = 0;
    for (int i = 0; i < 200; ++i) {
        const mat4 m = random_mat4(rng);
        if (std::fabs(determinant(m)) < 1.0f) continue;  // too close to singular for float
        // The tolerance is wider than for plain products, because inverting a matrix with a small
        // determinant magnifies the rounding errors.
        expect_mat_near(inverse(m) * m, identity, 2e-3);
        ++checked;
    }
    // Keeps the loop from passing by skipping: at most 19 of the 200 matrices may fall under the
    // determinant limit.
    EXPECT_GT(checked, 180);
}

TEST(VectorMaths, InverseOfASingularMatrixWarnsOnceAndReturnsItsInput) {
    // The arguments run down the columns, so the first two columns are (1, 2, 3, 4) and (2, 4, 6,
    // 8). Small whole numbers multiply and add exactly in float, which leaves no rounding residue
    // in the determinant.
    const mat4 singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 0, 0, 1);  // two proportional columns
    testing::internal::CaptureStderr();
    const mat4 zero_inverse = inverse(zero_mat4());
    const std::string once = testing::internal::GetCapturedStderr();
    EXPECT_EQ(once, "WARNING. matrix has no determinant. can not invert\n");
    for (float x : zero_inverse.m) EXPECT_EQ(x, 0.0f);
    // Reading the captured text ended the first capture, so the second call needs its own. The
    // same text is expected again: the warning comes once per call, not once per program run.
    testing::internal::CaptureStderr();
    const mat4 same = inverse(singular);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), once);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(same.m[k], singular.m[k]);
}

TEST(VectorMaths, Quaternions) {
    // Axis quaternions turn like the matching rotations.
    struct Axis {
        float deg, x, y, z;
        mat4 (*rotate)(const mat4&, float);
    };
    const Axis axes[] = {{30, 1, 0, 0, rotate_x_deg}, {-75, 0, 1, 0, rotate_y_deg}, {140, 0, 0, 1, rotate_z_deg}};
    for (const Axis& a : axes) {
        const mat4 rotation = a.rotate(identity_mat4(), a.deg);
        // The matrix is compared with the library's own rotation here and with the independent
        // oracle below, so a sign error shared by both library routes would still be found.
        expect_mat_near(quat_to_mat4(quat_from_axis_deg(a.deg, a.x, a.y, a.z)), to_mat(rotation), 1e-6);
        expect_mat_near(quat_to_mat4(quat_from_axis_rad(static_cast<float>(a.deg * PI / 180), a.x, a.y, a.z)),
                        axis_rotation_4x4(a.deg, {a.x, a.y, a.z}), 1e-6);
    }
    // An oblique axis, and the product: q1 x q2 turns by q2 first, then q1.
    const double s = 1 / std::sqrt(3.0);
    const versor q1 = quat_from_axis_deg(50, static_cast<float>(s), static_cast<float>(s), static_cast<float>(s));
    const versor q2 = quat_from_axis_deg(-20, 0, 1, 0);
    expect_mat_near(quat_to_mat4(q1), axis_rotation_4x4(50, {s, s, s}), 1e-6);
    expect_mat_near(quat_to_mat4(q1 * q2), product(axis_rotation_4x4(50, {s, s, s}), axis_rotation_4x4(-20, {0, 1, 0})), 1e-5);
    EXPECT_NEAR(dot(q1, q1), 1.0, 1e-6);

    // normalise: near-unit quaternions stay, others are divided by their length, zero stays zero.
    versor near_unit;
    near_unit.q[0] = 0.99999f;
    EXPECT_EQ(normalise(near_unit).q[0], 0.99999f);
    EXPECT_EQ(near_unit.q[0], 0.99999f);
    versor two;
    two.q[0] = 2;
    // The result is ignored on purpose: normalise also changes its argument, and that is what the
    // next line reads.
    normalise(two);
    EXPECT_EQ(two.q[0], 1.0f);
    versor zero;
    normalise(zero);
    // A division by the zero length would give NaN, which compares unequal to 0 and fails here.
    for (float x : zero.q) EXPECT_EQ(x, 0.0f);
    versor three_four;
    three_four.q[1] = 3;
    three_four.q[3] = 4;
    // Scaling by a number leaves the length as it falls, so 3 doubles to 6, whereas the sum below
    // comes back with length 1.
    const versor halves = three_four / 2.0f;
    const versor doubled = three_four * 2.0f;
    EXPECT_EQ(halves.q[3], 2.0f);
    EXPECT_EQ(doubled.q[1], 6.0f);
    const versor sum = three_four + three_four;  // (0, 6, 0, 8), normalised
    EXPECT_FLOAT_EQ(sum.q[1], 0.6f);
    EXPECT_FLOAT_EQ(sum.q[3], 0.8f);
}

TEST(VectorMaths, Slerp) {
    const versor a = quat_from_axis_deg(0, 0, 0, 1);
    const versor b = quat_from_axis_deg(90, 0, 0, 1);
    struct Case {
        const char* label;
        float t;
        double angle;  // of the result about z, degrees
    };
    const Case cases[] = {
        {"t = 0 is q", 0, 0}, {"t = 1 is r", 1, 90}, {"halfway", 0.5f, 45}, {"a quarter", 0.25f, 22.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Fresh copies for each case, because slerp may negate the q it is given.
        versor q = a, r = b;
        const versor s = slerp(q, r, c.t);
        // A quaternion holds half the turning angle, hence 360 in place of 180. For 45 degrees the
        // components are cos 22.5 = 0.9239 and sin 22.5 = 0.3827.
        EXPECT_NEAR(s.q[0], std::cos(c.angle * PI / 360), 1e-6);
        EXPECT_NEAR(s.q[3], std::sin(c.angle * PI / 360), 1e-6);
    }

    // A negative dot product negates the caller's q and takes the short way.
    versor q = quat_from_axis_deg(200, 0, 0, 1);
    // For 200 degrees q is (cos 100, 0, 0, sin 100), about (-0.174, 0, 0, 0.985), so its dot
    // product with the identity in r is negative. Negated, it stands for the same rotation written
    // as -160 degrees.
    const versor original = q;
    versor r = a;
    const versor at_start = slerp(q, r, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.q[i], -original.q[i]);
        EXPECT_EQ(at_start.q[i], -original.q[i]);
    }
    // The call above left q negated. Without this reset the dot product would already be positive
    // and the second call would not go through the negation.
    q = original;
    const versor mid = slerp(q, r, 0.5f);  // halfway along the 160-degree arc: -80 degrees
    EXPECT_NEAR(std::atan2(mid.q[3], mid.q[0]) * 360 / PI, -80.0, 1e-3);

    // Nearly parallel: the straight blend, not normalised; parallel: q itself.
    versor n1 = quat_from_axis_deg(0, 0, 0, 1), n2 = quat_from_axis_deg(0.1f, 0, 0, 1);
    const versor blend = slerp(n1, n2, 0.5f);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(blend.q[i], n1.q[i] * 0.5f + n2.q[i] * 0.5f);
    versor p1 = a, p2 = a;
    // The angle between the two is zero, so weights divided by its sine would be 0 / 0. Exact
    // comparison also catches a NaN.
    const versor same = slerp(p1, p2, 0.7f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(same.q[i], a.q[i]);
}

TEST(VectorMaths, PrintTexts) {
    versor q;
    q.q[0] = 1;
    q.q[1] = -0.5f;
    // 0.125 is exact in binary and so a true tie at two decimals; the expected text has the even
    // digit, 0.12.
    q.q[2] = 0.125f;
    q.q[3] = 2;
    struct Case {
        // Wraps calls to different print overloads in one type, so that a single loop can capture
        // and compare them all.
        std::function<void()> print_it;
        const char* text;
    };
    // Matrices print by rows although they are stored by columns, so mat3(1, ..., 9) starts with
    // 1, 4, 7. The float nearest to 2.345 lies slightly above it, which is why the first text ends
    // in 2.35.
    const Case cases[] = {
        {[] { print(vec2(1, -2.345f)); }, "[1.00, -2.35]\n"},
        {[] { print(vec3(0, 1.5f, 3)); }, "[0.00, 1.50, 3.00]\n"},
        {[] { print(vec4(1, 2, 3, 4)); }, "[1.00, 2.00, 3.00, 4.00]\n"},
        {[q] { print(q); }, "[1.00 ,-0.50, 0.12, 2.00]\n"},
        {[] { print(mat3(1, 2, 3, 4, 5, 6, 7, 8, 9)); },
         "\n[1.00][4.00][7.00]\n[2.00][5.00][8.00]\n[3.00][6.00][9.00]\n"},
        {[] { print(translate(identity_mat4(), vec3(5, 6, 7))); },
         "\n[1.00][0.00][0.00][5.00]\n[0.00][1.00][0.00][6.00]\n[0.00][0.00][1.00][7.00]\n[0.00][0.00][0.00][1.00]\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        c.print_it();
        // Pushes text still buffered by stdio into the capture before it is read back.
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
    }
}
