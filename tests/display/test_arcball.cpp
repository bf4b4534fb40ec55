// The arcball and the rotation of the view by a drag.
#include "display/arcball.h"
#include "display/opengl_panel_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Mat3 = std::array<std::array<double, 3>, 3>;  // [row][column]

// Rotation by `radians` about a unit axis (right-hand rule), double precision.
Mat3 axis_rotation(double radians, std::array<double, 3> a) {
    // Rodrigues' formula; the axis must have length 1 or the result is no pure rotation. A quarter
    // turn about z has c = 0 and s = 1, which sends x to y.
    const double c = std::cos(radians), s = std::sin(radians), k = 1.0 - c;
    const double x = a[0], y = a[1], z = a[2];
    return Mat3{{{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                 {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                 {z * x * k - y * s, z * y * k + x * s, c + z * z * k}}};
}

// With column vectors the product applies b first and then a.
Mat3 product(const Mat3& a, const Mat3& b) {
    Mat3 p{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) p[r][c] += a[r][k] * b[k][c];
    return p;
}

// mat3 stores its columns one after another, so row 0 of column 1 is element 3.
Mat3 to_mat(const mat3& m) {
    Mat3 a{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) a[r][c] = m.m[3 * c + r];
    return a;
}

mat3 from_mat(const Mat3& a) {
    mat3 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[3 * c + r] = static_cast<float>(a[r][c]);
    return m;
}

// Root mean square length of the three columns. A rotation scaled by s has squares summing to 3 *
// s * s, so the result is s whatever the rotation.
double scale_of(const mat4& t) {
    double sum = 0.0;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) sum += double(t.m[4 * c + r]) * t.m[4 * c + r];
    return std::sqrt(sum / 3.0);
}

// A panel of 401 x 301 pixels whose view is turned 30 degrees about y, scaled as the view
// presets scale, with a translation that drags must leave alone.
struct Rotating_Panel : OpenGL_Panel_Base {
    // LastRot, ThisRot and Transform start in agreement, as if an earlier drag had just ended.
    Rotating_Panel() {
        set_viewport(401, 301);
        LastRot = from_mat(axis_rotation(M_PI / 6, {0, 1, 0}));
        ThisRot = LastRot;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) Transform.m[4 * c + r] = ThisRot.m[3 * c + r] * 1.00006f;
        // Elements 12 to 14 of the column-major matrix hold the translation.
        Transform.m[12] = 4;
        Transform.m[13] = -5;
        Transform.m[14] = 6;
        Transform.m[15] = 1;
    }
    // The press must be registered before Mouse_Point moves to the end of the drag. LastRot is not
    // advanced here, so a caller chaining drags does that itself.
    void drag(float x0, float y0, float x1, float y1) {
        Mouse_Point = {x0, y0};
        Arcball.click(&Mouse_Point);
        Mouse_Point = {x1, y1};
        rotate_opengl_panels_world();
    }
};

}  // namespace

TEST(Arcball, SpherePoints) {
    const ArcBall_t ball(401, 301);
    struct Case {
        const char* label;
        Tuple2f_t pixel;
        std::array<double, 3> point;
    };
    // The half sides are 200 and 150, so x maps to x / 200 - 1 and y to 1 - y / 150. Pixel (300,
    // 150) gives (0.5, 0), and z = sqrt(1 - 0.25) puts it on the unit sphere. Points beyond the
    // rim are scaled back to length 1 with z = 0.
    const Case cases[] = {
        {"centre", {200, 150}, {0, 0, 1}},
        {"right edge", {400, 150}, {1, 0, 0}},
        {"top edge, y up", {200, 0}, {0, 1, 0}},
        {"inside", {300, 150}, {0.5, 0, std::sqrt(0.75)}},
        {"corner onto the rim", {0, 300}, {-std::sqrt(0.5), -std::sqrt(0.5), 0}},
        {"outside the panel onto the rim", {600, 150}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const vec3 p = ball.map_to_sphere(c.pixel);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.v[i], c.point[i], 1e-6);
    }
    EXPECT_FLOAT_EQ(ball.Adjust_Width, 1.0f / 200.0f);
    const ArcBall_t unset;
    EXPECT_EQ(unset.Adjust_Width, 0.0f);
    EXPECT_EQ(unset.Start_Vector.v[2], 0.0f);

    ArcBall_t drag_ball(401, 301);
    const Tuple2f_t centre{200, 150}, right{400, 150};
    drag_ball.click(&centre);
    // The nines show that drag() writes all four components.
    Tuple4f_t q{9, 9, 9, 9};
    drag_ball.drag(&right, &q);
    EXPECT_NEAR(q.x, 0, 1e-6);
    // The quaternion is the cross product and the dot product of the two points. Here (0, 0, 1) x
    // (1, 0, 0) = (0, 1, 0) and the dot product is 0.
    EXPECT_NEAR(q.y, 1, 1e-6);  // start x end: about the vertical
    EXPECT_NEAR(q.z, 0, 1e-6);
    EXPECT_NEAR(q.w, 0, 1e-6);
    EXPECT_NEAR(drag_ball.End_Vector.v[0], 1, 1e-6);
    drag_ball.drag(&centre, &q);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.w, 0.0f);  // no turn: the zero quaternion
    // Without a quaternion to fill, the end point is still updated; the drag before had put it
    // back at the centre.
    drag_ball.drag(&right, nullptr);
    EXPECT_NEAR(drag_ball.End_Vector.v[0], 1, 1e-6);
}

TEST(Arcball, DragTurnsByTwiceTheAngleBetweenTheSpherePoints) {
    struct Case {
        const char* label;
        float x0, y0, x1, y1;
    };
    const Case cases[] = {
        {"centre to right edge: 180 degrees about the vertical", 200, 150, 400, 150},
        {"a short drag up and left", 250, 180, 230, 120},
        {"around the rim: about the viewing axis", 400, 150, 200, 0},
        {"back to the press: no turn", 310, 40, 310, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Rotating_Panel panel;
        const Mat3 last = to_mat(panel.LastRot);
        panel.drag(c.x0, c.y0, c.x1, c.y1);
        const vec3 a = panel.Arcball.map_to_sphere({c.x0, c.y0});
        const vec3 b = panel.Arcball.map_to_sphere({c.x1, c.y1});
        const vec3 axis = cross(a, b);
        Mat3 want = last;
        // The same press and release point gives no axis to normalise, so the expected rotation
        // stays at last.
        if (length(axis) > 1e-5f) {
            // Rounding can push the dot product just past 1, where acos gives NaN, hence the
            // clamp. From centre to right edge the dot product is 0, so 90 degrees doubles to 180.
            const double angle = 2.0 * std::acos(std::clamp(double(dot(a, b)), -1.0, 1.0));
            const vec3 n = normalise(axis);
            // The drag's turn goes on the left: it acts about the axes of the screen, after the
            // rotation already there.
            want = product(axis_rotation(angle, {n.v[0], n.v[1], n.v[2]}), last);
        }
        const Mat3 got = to_mat(panel.ThisRot);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[r][k], want[r][k], 1e-5) << r << "," << k;
        // Transform follows ThisRot with the scale it had; the translation stays.
        EXPECT_NEAR(scale_of(panel.Transform), 1.00006, 1e-6);
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < 3; ++r)
                EXPECT_NEAR(panel.Transform.m[4 * k + r], panel.ThisRot.m[3 * k + r] * 1.00006, 1e-6);
        EXPECT_EQ(panel.Transform.m[12], 4.0f);
        EXPECT_EQ(panel.Transform.m[13], -5.0f);
        EXPECT_EQ(panel.Transform.m[14], 6.0f);
        EXPECT_EQ(panel.Transform.m[15], 1.0f);
    }
}

TEST(Arcball, TheScaleSurvivesManyDrags) {
    Rotating_Panel panel;
    for (int i = 0; i < 50; ++i) {
        // Each drag starts from where the last one ended, so rounding errors could build up in the
        // scale over the 50 turns.
        panel.LastRot = panel.ThisRot;
        panel.drag(200, 150, 200.0f + (i % 7) * 20.0f, 150.0f - (i % 5) * 25.0f);
    }
    EXPECT_NEAR(scale_of(panel.Transform), 1.00006, 1e-5);
}

TEST(Arcball, TinyPanelsNeitherBreakNorPoisonTheView) {
    // A 1-pixel side would make the bounds 1 / 0: the panel keeps the last usable ones.
    Rotating_Panel panel;
    const float width = panel.Arcball.Adjust_Width, height = panel.Arcball.Adjust_Height;
    // One side too small is enough to keep both bounds, even when the other side is usable.
    for (auto [w, h] : {std::pair{1, 300}, std::pair{400, 1}, std::pair{1, 1}, std::pair{0, 50}, std::pair{-3, -3}}) {
        panel.set_viewport(w, h);
        EXPECT_EQ(panel.Arcball.Adjust_Width, width);
        EXPECT_EQ(panel.Arcball.Adjust_Height, height);
    }
    panel.drag(10, 10, 100, 100);
    for (float x : panel.Transform.m) EXPECT_TRUE(std::isfinite(x));

    // A drag that gives no number (bounds of a degenerate arcball) changes nothing.
    Rotating_Panel broken;
    // Replacing the arcball directly gets past the check in set_viewport. Its bounds are infinite,
    // and pixel 0 times infinity is NaN.
    broken.Arcball = ArcBall_t(1, 1);
    const mat3 this_rot = broken.ThisRot;
    const mat4 transform = broken.Transform;
    broken.drag(0, 0, 0, 0);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(broken.ThisRot.m[k], this_rot.m[k]);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(broken.Transform.m[k], transform.m[k]);
}
