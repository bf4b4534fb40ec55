// Picking: the ray through a pixel, the sphere and triangle tests, and what a press
// selects in the study.
#include "display/opengl_panel_base.h"

#include "surface/study.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

using P3 = std::array<double, 3>;

// These helpers work in double, so the expected values in the tests don't pick up the rounding of
// the float code they check.
P3 sub(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P3 add(const P3& a, const P3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
P3 mul(const P3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot3(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
P3 cross3(const P3& a, const P3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm3(const P3& a) { return std::sqrt(dot3(a, a)); }
// Narrowing to float here loses digits, while p3 widens back exactly. So p3(v3(x)) is the very
// value the panel receives, and the oracle test relies on this to start from the same inputs.
vec3 v3(const P3& a) { return vec3(float(a[0]), float(a[1]), float(a[2])); }
P3 p3(const vec3& a) { return {a.v[0], a.v[1], a.v[2]}; }

// Transform of the view presets: rotation by `deg` about y times the kept scale.
mat4 rotation_about_y(double deg, double k) {
    const double t = deg * M_PI / 180.0;
    mat4 m;
    // Storage is column-major: m[0] to m[2] is the image of the x axis and m[8] to m[10] the image
    // of the z axis. With deg = 90 and k = 1 the x axis maps to (0, 0, -1). The factor k scales
    // all three axes alike, so the columns are unit length only when k is 1.
    m.m[0] = float(std::cos(t) * k);
    m.m[2] = float(-std::sin(t) * k);
    m.m[5] = float(k);
    m.m[8] = float(std::sin(t) * k);
    m.m[10] = float(std::cos(t) * k);
    m.m[15] = 1.0f;
    return m;
}

// A 400 x 300 panel looking down -z from (0, 0, 130): the centre pixel's ray is the z axis.
struct Picking_Panel : OpenGL_Panel_Base {
    STUDY_Class study;
    Picking_Panel() {
        // Study points into this same object, so a copied panel would still refer to the
        // original's study.
        Study = &study;
        Transform = identity_mat4();
        set_viewport(400, 300);
        // Picks use the camera of the last computed frame, so the constructor computes one once
        // the transform and viewport are set. A test that changes the view later has to call this
        // again before it picks. Pan and zoom keep their defaults here.
        compute_frame_camera();
    }
};

// Triangle of three new nodes around (x, y, z) in the plane z = const.
void add_triangle(Surface_Class& map, double x, double y, double z) {
    // Taken before the nodes are pushed, so the triangle's indices stay right when the map already
    // holds nodes.
    const auto first = static_cast<std::int32_t>(map.Surface_Node_Set.size());
    // The point (x, y) lies well inside, with weights 0.25, 0.25 and 0.5 on the three corners, so
    // a ray through it does not graze an edge.
    for (P3 p : {P3{x - 5, y - 5, z}, P3{x + 5, y - 5, z}, P3{x, y + 5, z}}) {
        Geometry_Vertex v;
        v.Position = p;
        map.Surface_Node_Set.push_back(v);
    }
    Geometry_Triangle t;
    t.Nodes = {first, first + 1, first + 2};
    map.Triangles_Set.push_back(t);
}

// A map with data points, labels and triangles on the z axis at the given depths.
struct Scene_Map {
    // Values are z coordinates, not distances. The eye is at z = 130 and looks down, so the larger
    // z is nearer: z = 10 is 120 away and z = -10 is 140 away.
    std::vector<double> points, labels, triangles;
    // The test table fills this struct by position, so reordering the members would silently
    // change the meaning of its rows.
    bool geometry = true, surface = true, removed_triangles = false;
    // Index of the current data point set. build makes exactly one set, so 0 is valid and -1
    // stands for a map without a valid set.
    int set = 0;
};

Surface_Class build(const Scene_Map& s) {
    Surface_Class map;
    // The set exists even when there are no points, so an empty list and an invalid set index
    // remain separate cases.
    map.Data_Point_Set.resize(1);
    for (double z : s.points) {
        Data_Point p;
        p.Position = {0, 0, z};
        map.Data_Point_Set[0].Data_Points.push_back(p);
    }
    for (double z : s.labels) {
        Label_Class l;
        l.Position = {0, 0, z};
        map.Labels.push_back(l);
    }
    for (double z : s.triangles) add_triangle(map, 0, 0, z);
    // One flag covers all triangles of the map; a scene cannot mix removed and kept ones.
    for (auto& t : map.Triangles_Set) t.Removed = s.removed_triangles ? 1 : 0;
    map.Display_Geometry_Flag = s.geometry;
    map.Display_Surface_Flag = s.surface;
    map.Current_Data_Points_Set_Ptr = s.set;
    // Marks that show what a pick changed.
    map.Current_Data_Point_Ptr = 99;
    // 99 is beyond every index used in the scenes, so finding it after a pick proves that the pick
    // did not write the field.
    map.Current_Label_Ptr = 99;
    map.Current_Triangle_Ptr = 99;
    return map;
}

}  // namespace

TEST(Picking, RaySphere) {
    const OpenGL_Panel_Base panel;
    const vec3 o(0, 0, 10), down(0, 0, -1);
    struct Case {
        const char* label;
        vec3 origin, centre;
        float radius;
        bool hit;
        float t;
    };
    // With direction (0, 0, -1), t is the distance travelled down. For the sphere of radius 2 at
    // the origin, a start at z = 10 crosses at 8 and 12 and must give 8. A start at z = 0.5
    // crosses at -1.5 and 2.5 and must give 2.5, since negative crossings lie behind. A start at z
    // = 2 crosses at 0 and 4, and 0 still counts as a hit.
    const Case cases[] = {
        {"miss", o, vec3(5, 0, 0), 1, false, 0},
        {"tangent", o, vec3(1, 0, 0), 1, true, 10},
        {"tangent behind", o, vec3(1, 0, 20), 1, false, 0},
        {"two crossings: the near one", o, vec3(0, 0, 0), 2, true, 8},
        {"inside: the far crossing", vec3(0, 0, 0.5f), vec3(0, 0, 0), 2, true, 2.5f},
        {"behind", vec3(0, 0, -10), vec3(0, 0, 0), 2, false, 0},
        {"starting on the surface", vec3(0, 0, 2), vec3(0, 0, 0), 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        float t = -1;
        EXPECT_EQ(panel.ray_sphere_intersection_test(c.origin, down, c.centre, c.radius, &t), c.hit);
        // The distance is compared only on a hit; the test demands nothing of t after a miss.
        if (c.hit) {
            EXPECT_FLOAT_EQ(t, c.t);
        }
    }
}

TEST(Picking, RayTriangle) {
    OpenGL_Panel_Base panel;
    // The origin has weights u = 0.25 on b and v = 0.5 on c: y gives -(1 - v) + v = 0, and x gives
    // -(1 - u - v) + u = 0. The back face rows swap b and c, which swaps u and v.
    const vec3 a(-1, -1, 0), b(1, -1, 0), c(0, 1, 0), down(0, 0, -1);
    // These must equal the panel's default near and far planes, because the panel in this test
    // starts with its defaults.
    const float near = 0.1f, far = 12200.0f;
    struct Case {
        const char* label;
        vec3 origin, direction, v0, v1, v2;
        bool hit;
        float t, u, v;
    };
    // The triangle lies in z = 0 and the downward rays have unit length, so t is just the start
    // height. That lets nextafter step one float past each limit and shows that both limits are
    // inclusive. The outside point (0.6, 0.5) gives u = 0.425 and v = 0.75: each is within 0 to 1,
    // but their sum exceeds 1, so only the sum test rejects it.
    const Case cases[] = {
        {"front face", vec3(0, 0, 10), down, a, b, c, true, 10, 0.25f, 0.5f},
        {"back face", vec3(0, 0, 10), down, a, c, b, true, 10, 0.5f, 0.25f},
        {"on an edge", vec3(0, -1, 10), down, a, b, c, true, 10, 0.5f, 0},
        {"on a corner", vec3(1, -1, 10), down, a, b, c, true, 10, 1, 0},
        {"outside", vec3(0.6f, 0.5f, 10), down, a, b, c, false, 0, 0, 0},
        {"outside, back face", vec3(0.6f, 0.5f, 10), down, a, c, b, false, 0, 0, 0},
        {"parallel: det = 0", vec3(-5, 0, 0), vec3(1, 0, 0), a, b, c, false, 0, 0, 0},
        {"behind", vec3(0, 0, -10), down, a, b, c, false, 0, 0, 0},
        {"at the near plane", vec3(0, 0, near), down, a, b, c, true, near, 0.25f, 0.5f},
        {"just nearer", vec3(0, 0, std::nextafter(near, 0.0f)), down, a, b, c, false, 0, 0, 0},
        {"at the far plane", vec3(0, 0, far), down, a, b, c, true, far, 0.25f, 0.5f},
        {"just farther", vec3(0, 0, std::nextafter(far, 2 * far)), down, a, b, c, false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        float t = -1;
        vec2 uv;
        EXPECT_EQ(panel.ray_triangle_intersection_test(k.origin, k.direction, k.v0, k.v1, k.v2, &t, &uv), k.hit);
        if (!k.hit) continue;
        EXPECT_FLOAT_EQ(t, k.t);
        EXPECT_FLOAT_EQ(uv.v[0], k.u);
        EXPECT_FLOAT_EQ(uv.v[1], k.v);
    }
    // The limits are the display parameters'.
    panel.Display_Parameters.Near_Plane = 20;
    float t = 0;
    vec2 uv;
    // The same ray hit at t = 10 in the first row; with the near plane at 20 it must now miss.
    EXPECT_FALSE(panel.ray_triangle_intersection_test(vec3(0, 0, 10), down, a, b, c, &t, &uv));
}

TEST(Picking, RayTriangleAgreesWithADoublePrecisionOracle) {
    const OpenGL_Panel_Base panel;
    // The fixed seed makes a failing ray index reproducible with the same standard library.
    std::mt19937 rng(25);
    std::uniform_real_distribution<double> box(-50, 50), far_box(-200, 200), weight(-0.4, 1.4);
    int hits = 0, misses = 0;
    for (int i = 0; i < 500; ++i) {
        // Braced initialisers are evaluated left to right, so the random draws go to the
        // coordinates in a defined order.
        const P3 v0{box(rng), box(rng), box(rng)}, v1{box(rng), box(rng), box(rng)}, v2{box(rng), box(rng), box(rng)};
        const P3 origin{far_box(rng), far_box(rng), far_box(rng)};
        double wu = weight(rng), wv = weight(rng);
        if (i % 2 == 0) {  // every other ray aims inside the triangle
            // Weights run from -0.4 to 1.4, which is 0.9 either side of 0.5. Taking the distance
            // from 0.5 and dividing by 0.9 maps them onto 0 to 1; -0.4 and 1.4 both become 1.
            wu = std::fabs(wu - 0.5) * 2 / 1.8;
            wv = std::fabs(wv - 0.5) * 2 / 1.8;
            // Folds the half of the unit square outside the triangle back into it: (0.9, 0.6)
            // becomes (0.1, 0.4).
            if (wu + wv > 1) wu = 1 - wu, wv = 1 - wv;
        }
        const P3 aim = add(v0, add(mul(sub(v1, v0), wu), mul(sub(v2, v0), wv)));
        const P3 d = mul(sub(aim, origin), 1.0 / norm3(sub(aim, origin)));
        // Normalised again because rounding the components to float shifts the length slightly.
        const vec3 fd = normalise(v3(d));

        // Oracle: the plane crossing and its barycentric coordinates, from the float inputs.
        const P3 o = p3(v3(origin)), a = p3(v3(v0)), e1 = sub(p3(v3(v1)), a), e2 = sub(p3(v3(v2)), a), dd = p3(fd);
        const P3 n = cross3(e1, e2);
        const double along = dot3(n, dd);
        // along / |n| is the cosine between ray and normal for a unit ray, so this skips rays
        // within about 0.001 radian of the plane, where the division below would magnify rounding.
        if (std::fabs(along) < 1e-3 * norm3(n)) continue;  // nearly parallel: too close to call
        // Solves n · (o + t dd - a) = 0 for t.
        const double t = dot3(n, sub(a, o)) / along;
        const P3 hit = sub(add(o, mul(dd, t)), a);
        // hit = u e1 + v e2: solve with the Gram matrix.
        const double g11 = dot3(e1, e1), g12 = dot3(e1, e2), g22 = dot3(e2, e2);
        // Dotting hit with e1 and e2 gives h1 = g11 u + g12 v and h2 = g12 u + g22 v, which
        // Cramer's rule solves on the next line.
        const double h1 = dot3(hit, e1), h2 = dot3(hit, e2), det = g11 * g22 - g12 * g12;
        const double u = (h1 * g22 - h2 * g12) / det, v = (h2 * g11 - h1 * g12) / det;
        // The smallest of the three barycentric weights: positive inside the triangle, negative
        // outside, near zero at an edge.
        const double margin = std::min({u, v, 1 - u - v});
        // On an edge, at the origin or at the near plane: too close to call.
        if (std::fabs(margin) < 1e-3 || std::fabs(t) < 1e-3 || std::fabs(t - 0.1) < 1e-3) continue;
        const bool want = margin > 0 && t >= 0.1 && t <= 12200;

        float got_t = 0;
        vec2 uv;
        const bool got = panel.ray_triangle_intersection_test(v3(origin), fd, v3(v0), v3(v1), v3(v2), &got_t, &uv);
        ASSERT_EQ(got, want) << "ray " << i << ": u " << u << " v " << v << " t " << t;
        if (!got) {
            ++misses;
            continue;
        }
        ++hits;
        // The tolerance grows with distance, as float error does, but never falls below 1e-3.
        EXPECT_NEAR(got_t, t, 1e-3 * std::max(1.0, t)) << "ray " << i;
        EXPECT_NEAR(uv.v[0], u, 1e-3) << "ray " << i;
        EXPECT_NEAR(uv.v[1], v, 1e-3) << "ray " << i;
    }
    // Many rays may be skipped as too close to call. These two counts keep the test from passing
    // without having checked enough of both outcomes.
    EXPECT_GT(hits, 150);
    EXPECT_GT(misses, 150);
}

TEST(Picking, TheRayThroughAPixelMeetsWhatThatPixelShows) {
    // A turned, panned and zoomed view: a map point projected to a pixel (in double
    // precision) lies on the ray the panel casts through that pixel.
    Picking_Panel panel;
    panel.Transform = rotation_about_y(30, 1.00006);
    panel.Transform = rotate_x_deg(panel.Transform, -20);
    panel.Display_Parameters.Pan_X = 7;
    panel.Display_Parameters.Pan_Y = -4;
    panel.Display_Parameters.Zoom_Z = -150;
    panel.set_viewport(800, 600);
    // Computed only after transform, pan, zoom and viewport are all set, since the rays below must
    // belong to this view.
    const mat4& view = panel.compute_frame_camera();
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> box(-30, 30);
    // f is the cotangent of half the 45 degree vertical field of view, so the projection is worked
    // out here without the panel's own matrix.
    const double f = 1 / std::tan(22.5 * M_PI / 180), aspect = 800.0 / 600.0;
    for (int i = 0; i < 50; ++i) {
        const P3 world{box(rng), box(rng), box(rng)};
        P3 eye{};
        for (int r = 0; r < 3; ++r)
            eye[r] = view.m[12 + r] + view.m[r] * world[0] + view.m[4 + r] * world[1] + view.m[8 + r] * world[2];
        // Points in front have negative eye z, hence the division by -eye[2]. The result, from -1
        // to 1, is scaled to pixels, with y flipped because pixel rows count downwards. A point on
        // the view axis lands at (400, 300).
        const double px = (eye[0] * f / aspect / -eye[2] + 1) * 800 / 2, py = (1 - eye[1] * f / -eye[2]) * 600 / 2;
        const vec3 ray = panel.get_ray_from_mouse(float(px), float(py));
        EXPECT_NEAR(length(ray), 1.0, 1e-5);
        const P3 to_point = sub(world, p3(panel.Eye_Position));
        // The ray has unit length, so the length of this cross product is the perpendicular
        // distance from the point to the ray's line.
        const double off_ray = norm3(cross3(to_point, p3(ray)));
        EXPECT_LT(off_ray, 0.05) << "point " << i;  // the eye ignores the scale 1.00006: 0.01 mm
        // The distance to the line would also be small for a ray pointing the opposite way; the
        // positive dot product rules that out.
        EXPECT_GT(dot3(to_point, p3(ray)), 0.0);
    }
    for (int k = 0; k < 16; ++k) EXPECT_EQ(panel.Modelview_Matrix.m[k], view.m[k]);
}

TEST(Picking, WhatAPressSelects) {
    struct Expected {
        std::array<int, 6> picked;  // point ptr, point map, label map, label ptr, triangle ptr, triangle map
        // The test presets 77, which is no map's index, so 77 here means that the pick left the
        // current surface alone.
        int current_surface;
        std::vector<std::array<int, 3>> currents;  // per map: data point, label, triangle
    };
    struct Case {
        const char* label;
        std::vector<Scene_Map> maps;
        bool draw_points = true, show_labels = true, triangles_only = false;
        double point_size = 1.0;
        Expected want;
    };
    const int U = 99;  // unchanged
    // Picked fields report what the ray found, while the per-map indices show what became current.
    // In the label row the point at z = 20 is reported as picked, yet only the label at z = 0
    // becomes current. With point size 10 the eye at 130 is inside the sphere around 128, and that
    // sphere's far crossing is still nearer than the near crossing of the one around 100. Where
    // point and triangle are in different maps, the triangle's map ends up current whatever the
    // depths.
    const Case cases[] = {
        {"the nearest point and the nearest triangle",
         {{{0, 10}, {}, {-20, -10}}},
         true, true, false, 1.0,
         {{1, 0, -1, -1, 1, 0}, 0, {{1, U, 1}}}},
        {"a tie keeps the earlier point", {{{5, 5}, {}, {}}}, true, true, false, 1.0,
         {{0, 0, -1, -1, -1, -1}, 0, {{0, U, U}}}},
        {"a label beats a nearer point", {{{20}, {0}, {}}}, true, true, false, 1.0,
         {{0, 0, 0, 0, -1, -1}, 0, {{U, 0, U}}}},
        {"the triangle's map becomes current last",
         {{{0}, {}, {}}, {{}, {}, {-10}}},
         true, true, false, 1.0,
         {{0, 0, -1, -1, 0, 1}, 1, {{0, U, U}, {U, U, 0}}}},
        {"a triangle in front of the point still comes last",
         {{{0}, {}, {}}, {{}, {}, {10}}},
         true, true, false, 1.0,
         {{0, 0, -1, -1, 0, 1}, 1, {{0, U, U}, {U, U, 0}}}},
        {"points not drawn cannot be picked", {{{0}, {}, {-10}}}, false, true, false, 1.0,
         {{-1, -1, -1, -1, 0, 0}, 0, {{U, U, 0}}}},
        {"hidden labels cannot be picked", {{{-5}, {0}, {}}}, true, false, false, 1.0,
         {{0, 0, -1, -1, -1, -1}, 0, {{0, U, U}}}},
        {"a hidden surface offers nothing",
         {{{0}, {0}, {0}, true, false}, {{}, {}, {-50}}},
         true, true, false, 1.0,
         {{-1, -1, -1, -1, 0, 1}, 1, {{U, U, U}, {U, U, 0}}}},
        {"a hidden map offers nothing",
         {{{0}, {0}, {0}, false, true}, {{}, {}, {-50}}},
         true, true, false, 1.0,
         {{-1, -1, -1, -1, 0, 1}, 1, {{U, U, U}, {U, U, 0}}}},
        {"removed triangles can be picked", {{{}, {}, {0}, true, true, true}}, true, true, false, 1.0,
         {{-1, -1, -1, -1, 0, 0}, 0, {{U, U, 0}}}},
        {"the brush leaves points and labels alone", {{{0}, {5}, {-10}}}, true, true, true, 1.0,
         {{-1, -1, -1, -1, 0, 0}, 0, {{U, U, 0}}}},
        {"a miss keeps every index", {{{}, {}, {}}, {{}, {}, {}}}, true, true, false, 1.0,
         {{-1, -1, -1, -1, -1, -1}, 77, {{U, U, U}, {U, U, U}}}},
        {"a camera inside a point's sphere picks it by the far side", {{{100, 128}, {}, {}}}, true, true, false,
         10.0, {{1, 0, -1, -1, -1, -1}, 0, {{1, U, U}}}},
        {"the nearest triangle over the maps; a tie keeps the earlier map",
         {{{}, {}, {-10, 0}}, {{}, {}, {0}}},
         true, true, false, 1.0,
         {{-1, -1, -1, -1, 1, 0}, 0, {{U, U, 1}, {U, U, U}}}},
        {"a map without a valid set offers no points", {{{0}, {}, {}, true, true, false, -1}}, true, true,
         false, 1.0, {{-1, -1, -1, -1, -1, -1}, 77, {{U, U, U}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Picking_Panel panel;
        for (const Scene_Map& m : c.maps) panel.study.Surfaces.push_back(build(m));
        panel.study.Current_Surface = 77;
        panel.Display_Parameters.Draw_Data_Points = c.draw_points;
        panel.Display_Parameters.Display_Labels = c.show_labels;
        panel.Display_Parameters.Data_Point_Size = c.point_size;
        panel.Picked_Triangle_Map = 5;  // reset by every pick
        // (200, 150) is the centre of the 400 x 300 viewport, so the ray runs down the z axis,
        // where build puts everything.
        panel.MouseFeedBack(200, 150, c.triangles_only);
        // The label pair is map first, then index, the reverse of the point and triangle pairs.
        // The expected rows follow the same order.
        const std::array<int, 6> picked{panel.Picked_Data_Point_Ptr, panel.Picked_Data_Point_Map,
                                        panel.Picked_Label_Map,      panel.Picked_Label_Ptr,
                                        panel.Picked_Triangle_Ptr,   panel.Picked_Triangle_Map};
        EXPECT_EQ(picked, c.want.picked);
        EXPECT_EQ(panel.study.Current_Surface, c.want.current_surface);
        for (std::size_t m = 0; m < c.want.currents.size(); ++m) {
            const Surface_Class& map = panel.study.Surfaces[m];
            EXPECT_EQ((std::array<int, 3>{map.Current_Data_Point_Ptr, map.Current_Label_Ptr, map.Current_Triangle_Ptr}),
                      c.want.currents[m])
                << "map " << m;
        }
        EXPECT_NEAR(panel.Ray_Direction.v[2], -1.0, 1e-6);
    }
}

TEST(Picking, APickUsesTheCameraOfTheLastFrame) {
    Picking_Panel panel;
    Scene_Map scene;
    scene.points = {0};
    panel.study.Surfaces.push_back(build(scene));
    // A first pick that hits shows the scene is set up properly, so the later miss can only come
    // from the pan.
    panel.MouseFeedBack(200, 150, false);
    ASSERT_EQ(panel.Picked_Data_Point_Ptr, 0);

    // The view pans the point out of the centre, but the frame is not drawn yet: the
    // centre still shows the point.
    panel.Display_Parameters.Pan_X = 40;
    panel.MouseFeedBack(200, 150, false);
    EXPECT_EQ(panel.Picked_Data_Point_Ptr, 0);

    panel.compute_frame_camera();  // the frame is drawn
    panel.MouseFeedBack(200, 150, false);
    // The pan moves the eye to x = -40, so the centre ray now passes 40 units from the point. A
    // pick that finds nothing must also clear the earlier result to -1.
    EXPECT_EQ(panel.Picked_Data_Point_Ptr, -1);
    EXPECT_FLOAT_EQ(panel.Eye_Position.v[0], -40.0f);
}

TEST(Picking, ThePointAndTheTriangleBehindItOfTheSecondMap) {
    Picking_Panel panel;
    panel.set_viewport(400, 300);
    panel.Display_Parameters.Zoom_Z = -130;
    panel.Transform = rotation_about_y(30, 1.00006);
    panel.compute_frame_camera();

    // The centre ray in map coordinates runs from the eye through the origin.
    const P3 eye = p3(panel.Eye_Position);
    // With no pan, the map origin sits on the view axis, so the unit vector from the eye to the
    // origin is the centre ray.
    const P3 d = mul(eye, -1.0 / norm3(eye));
    const P3 behind = mul(d, 5.0);
    // side, up and d form an orthonormal frame around the ray. The cross product with the y axis
    // is never zero here, because the view turns only about y and d therefore stays horizontal.
    const P3 side = mul(cross3(d, {0, 1, 0}), 1.0 / norm3(cross3(d, {0, 1, 0})));
    const P3 up = cross3(side, d);

    Surface_Class first;  // a point and a triangle off the ray
    first.Data_Point_Set.resize(1);
    first.Current_Data_Points_Set_Ptr = 0;
    first.Data_Point_Set[0].Data_Points.resize(1);
    first.Data_Point_Set[0].Data_Points[0].Position = {40, 0, 0};
    add_triangle(first, 40, 0, 0);

    Surface_Class second;
    second.Data_Point_Set.resize(1);
    second.Current_Data_Points_Set_Ptr = 0;
    second.Data_Point_Set[0].Data_Points.resize(3);
    // Points 0 and 1 lie 15 and 50 units off the ray, so index 2 is the right answer, and a pick
    // that just took the first point would fail.
    second.Data_Point_Set[0].Data_Points[0].Position = {0, 0, 30};
    second.Data_Point_Set[0].Data_Points[1].Position = {0, 50, 0};
    second.Data_Point_Set[0].Data_Points[2].Position = {0, 0, 0};  // at the origin
    add_triangle(second, 30, 30, 30);
    const P3 below = add(behind, mul(up, -2));
    // In the (side, up) frame the corners are (-4, -2), (4, -2) and (0, 4), which average to (0,
    // 0). The ray therefore passes through the centroid, 5 units behind the origin.
    for (const P3& corner : {add(below, mul(side, -4)), add(below, mul(side, 4)), add(behind, mul(up, 4))}) {
        Geometry_Vertex v;
        v.Position = corner;
        second.Surface_Node_Set.push_back(v);
    }
    Geometry_Triangle crossed;
    // add_triangle has already used nodes 0 to 2 and triangle 0, so these corners are nodes 3 to 5
    // and this triangle has index 1.
    crossed.Nodes = {3, 4, 5};
    second.Triangles_Set.push_back(crossed);

    // The maps are copied in, so the results have to be read from panel.study and not from first
    // and second.
    panel.study.Surfaces = {first, second};
    // Starts on the other map, so the expected 1 can only come from the pick.
    panel.study.Current_Surface = 0;
    panel.MouseFeedBack(200, 150, false);
    EXPECT_EQ(panel.study.Current_Surface, 1);
    EXPECT_EQ(panel.study.Surfaces[1].Current_Data_Point_Ptr, 2);
    EXPECT_EQ(panel.study.Surfaces[1].Current_Triangle_Ptr, 1);
    EXPECT_EQ(panel.Picked_Data_Point_Map, 1);
    EXPECT_EQ(panel.Picked_Triangle_Map, 1);
}

TEST(Picking, ViewportAndFrameCamera) {
    OpenGL_Panel_Base panel;
    panel.set_viewport(400, 300);
    const mat4 projection = perspective(45.0f, 400.0f / 300.0f, 0.1f, 12200.0f);
    // Exact equality is fair because both matrices should come from the same function with the
    // same arguments. It also ties the panel's default planes to 0.1 and 12200.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(panel.Projection_Matrix.m[k], projection.m[k]) << k;
    for (auto [w, h] : {std::pair{0, 300}, std::pair{400, -1}}) {
        panel.set_viewport(w, h);  // ignored: the previous projection and size stay
        EXPECT_EQ(panel.Viewport_Width, 400);
        EXPECT_EQ(panel.Projection_Matrix.m[0], projection.m[0]);
    }

    // Modelview T(pan, zoom) x Transform; the eye is the transposed rotation applied to
    // minus the translation.
    panel.Transform = rotate_x_deg(rotation_about_y(-50, 1.0), 25);
    panel.Display_Parameters.Pan_X = -12;
    panel.Display_Parameters.Pan_Y = 5;
    panel.Display_Parameters.Zoom_Z = -210;
    const mat4 view = panel.compute_frame_camera();
    const mat4 want = translate(panel.Transform, vec3(-12, 5, -210));
    for (int k = 0; k < 16; ++k) EXPECT_EQ(view.m[k], want.m[k]) << k;
    for (int k = 0; k < 16; ++k) EXPECT_EQ(panel.Frame_Modelview_Matrix.m[k], want.m[k]) << k;
    const P3 t{-12, 5, -210};
    for (int i = 0; i < 3; ++i) {
        double eye = 0;
        // m[4 * i + r] walks down column i, which is row i of the transpose. The transpose is the
        // inverse only for a pure rotation, so the Transform above is built with scale 1.0.
        for (int r = 0; r < 3; ++r) eye -= double(panel.Transform.m[4 * i + r]) * t[r];
        EXPECT_NEAR(panel.Eye_Position.v[i], eye, 1e-4) << i;
    }
    // The eye maps to the origin of eye space.
    const vec4 at_eye = view * vec4(panel.Eye_Position, 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(at_eye.v[i], 0.0, 1e-3) << i;
}
