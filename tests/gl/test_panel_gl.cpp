// The 3D view drawn by OpenGL on Mesa's software renderer: pixels are checked against
// what the drawing rules give, within tolerances, never against stored pictures.

#include "display/gl/bitmap_text.h"
#include "display/gl/map_gl_widget.h"
#include "display/gl/opengl_panel.h"
#include "gl_test_support.h"
#include "model/segments_list.h"
#include "support/grid_surface.h"
#include "tests/support/sphere_mesh.h"
#include "surface/study.h"

#include <QImage>
#include <QOpenGLContext>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <vector>
#include <string>

//---- Counting operator new (FrameAllocations) -----------------------------------------

namespace {
// The flag and the sum are atomic because the replaced operators serve the whole process, so other
// threads may allocate while a test is counting. The sum only grows: it tells bytes requested, not
// bytes still held.
std::atomic<bool> counting{false};
std::atomic<long long> counted_bytes{0};
}  // namespace

// The other forms of new forward here, so each allocation is counted once and comes from malloc,
// which is what lets the deletes below all use free. A size of 0 asks malloc for 1 byte, because
// malloc(0) may return null and that would be taken for a failure.
void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) counted_bytes += static_cast<long long>(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
// The nothrow form must report failure as null, so the bad_alloc of the counted form is caught
// here; leaving a noexcept function by exception would end the process.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return ::operator new(size, t); }
// The array, sized and nothrow deletes are replaced together with this one: a form left to the
// library could release malloc memory in another way than free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// A 400 x 300 panel looking straight down -z at the origin from 130 mm, white->red
// palette, white background.
struct Panel_Gl : ::testing::Test {
    // The panel holds plain pointers to these members. Members are destroyed in reverse order, so
    // study and segments outlive the panel that points to them.
    STUDY_Class study;
    Segments_List_Class segments;
    OpenGL_Panel_Class panel;
    Map_GL_Widget widget;

    Panel_Gl() {
        panel.Study = &study;
        panel.Segments_List = &segments;
        panel.Panel = &widget;
        panel.initialize();
        // Comes after initialize(), so the tests start from this camera whatever initialize() has
        // put into the transform and the zoom.
        look_straight();
        auto& p = panel.Display_Parameters;
        p.Palette_Type = 1;
        p.set_palette();
        widget.resize(400, 300);
    }
    ~Panel_Gl() override { keep_gl_driver_loaded(); }
    // Writes the identity: elements 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix. With no
    // rotation, map x and y run along the picture, and the zoom alone puts the origin 130 mm in
    // front of the eye.
    void look_straight() {
        for (float& x : panel.Transform.m) x = 0.0f;
        for (int i : {0, 5, 10, 15}) panel.Transform.m[i] = 1.0f;
        panel.Display_Parameters.Zoom_Z = -130.0;
    }
    // Draws one frame and gives it as 32-bit RGB, so the pixel checks do not depend on the format
    // or the alpha of the grabbed picture.
    QImage frame() {
        QImage image = panel.grab_picture();
        keep_gl_driver_loaded();
        return image.convertToFormat(QImage::Format_RGB32);
    }
    // A map of one triangle in the plane z = 0 around the view's centre.
    Surface_Class& add_triangle_map(double half) {
        // The reference returned points into study.Surfaces, so a test must not go on using it
        // after adding or replacing maps. The nodes run counterclockwise as seen from +z, where
        // the camera stands, and their normals point at it.
        study.Surfaces.emplace_back();
        Surface_Class& m = study.Surfaces.back();
        Geometry_Vertex a, b, c;
        a.Position = {-half, -half, 0};
        b.Position = {half, -half, 0};
        c.Position = {0, half, 0};
        for (Geometry_Vertex* v : {&a, &b, &c}) v->Normal = {0, 0, 1};
        m.Surface_Node_Set = {a, b, c};
        Geometry_Triangle t;
        t.Nodes = {0, 1, 2};
        m.Triangles_Set = {t};
        // Gives the map one empty data point set and makes it the current one, so that index 0
        // names an existing set.
        m.Data_Point_Set.emplace_back();
        m.Current_Data_Points_Set_Ptr = 0;
        return m;
    }
};

using PanelGl = Panel_Gl;

// Slices of 2 x 2 grey thumbnails.
void add_grey_slices(Surface_Class& m, int count) {
    Image_2D_Class image;
    image.Width = image.Height = 4;
    image.Thumbnail_Width = image.Thumbnail_Height = 2;
    // Three bytes for each of the 2 x 2 pixels make 12, and equal bytes make grey. The assign
    // below replaces slices the map already had, and the data set is updated only once the new
    // ones are in place.
    image.Thumbnail_Pixels.assign(12, 128);
    m.Images.Images.assign(static_cast<std::size_t>(count), image);
    m.Images.update_data_set();
}

// The tolerance holds for each channel by itself, not for a summed distance; alpha is not
// compared.
bool near(const QColor& c, int r, int g, int b, int tolerance) {
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance;
}

TEST_F(PanelGl, BackgroundAtTheCorner) {
    struct Case {
        double background;
        int expected;  // grey level at (5, 5)
    };
    // 0.5 keeps the previous clear colour.
    for (const Case& c : {Case{0.0, 0}, Case{1.0, 255}, Case{0.5, 255}, Case{0.0, 0}, Case{0.5, 0}}) {
        // All cases share one panel, so their order is part of the test: 0.5 gives 255 after 1.0
        // but 0 after 0.0. Reordering the list would change the expected levels.
        panel.Display_Parameters.Background = c.background;
        const QImage image = frame();
        ASSERT_EQ(image.size(), QSize(400, 300));
        EXPECT_TRUE(near(image.pixelColor(5, 5), c.expected, c.expected, c.expected, 1))
            << c.background << " " << image.pixelColor(5, 5).name().toStdString();
    }
}

// The range of palette entries of the bar quads covering window row y (bottom origin).
std::pair<int, int> bar_green_range(const OpenGL_Panel_Class& panel, double y) {
    // The range starts inverted, so when no quad covers y the result is (255, 0), which the
    // caller's lo < hi check catches. Both quad ends are inclusive: a row on a seam takes the
    // colours of both quads.
    int lo = 255, hi = 0;
    for (const Colour_Bar_Quad& q : panel.get_colour_bar_layout().Quads)
        if (q.Y_Bottom <= y && y <= q.Y_Top)
            for (double g : {q.Top_Colour[1], q.Bottom_Colour[1]}) {
                // Colours are fractions of 1; floor and ceil widen the range to whole levels.
                // Taking both ends of a quad allows for a colour that runs between them over its
                // height.
                lo = std::min(lo, static_cast<int>(std::floor(g * 255)));
                hi = std::max(hi, static_cast<int>(std::ceil(g * 255)));
            }
    return {lo, hi};
}

TEST_F(PanelGl, ColourBar) {
    // With the map behind the bar as well, the pixel checked below shows the bar's colour only if
    // the bar is drawn over the map.
    Surface_Class& m = add_triangle_map(500.0);  // covers the whole panel
    (void)m;
    study.Current_Surface = 0;
    study.Min_Value = 0.0;  // a range with values: the bar is drawn
    study.Max_Value = 1.0;
    panel.set_NavX_AP_view();
    panel.Display_Parameters.Pan_X = 20;
    frame();
    // Image rows count from the top and the layout from the bottom: the centre of row 150 lies at
    // 300 - 150 - 0.5 = 149.5.
    const auto [lo, hi] = bar_green_range(panel, 300 - 150 - 0.5);
    ASSERT_LT(lo, hi);
    for (int f = 0; f < 2; ++f) {  // the second frame starts from the first one's camera
        // Column 20 is the middle of the bar. From white to red the red channel stays at 255 while
        // green and blue fall together, so green alone tells the place in the palette and blue
        // must equal it.
        const QColor c = frame().pixelColor(20, 150);
        EXPECT_NEAR(c.red(), 255, 2) << "frame " << f;
        EXPECT_GE(c.green(), lo - 2) << "frame " << f;
        EXPECT_LE(c.green(), hi + 2) << "frame " << f;
        EXPECT_EQ(c.green(), c.blue());
    }
}

TEST_F(PanelGl, LitTriangle) {
    Segment s;
    s.Id = 1;
    s.R = 100;
    s.G = 60;
    s.B = 40;
    // An empty segment fills index 0, so the segment used has the same index as its Id, 1, which
    // is also the triangle's Segment_Id.
    segments.Segments = {Segment{}, s};
    Surface_Class& m = add_triangle_map(20.0);
    m.Values_List.Values_Table.emplace_back();
    m.Values_List.Values_Table.back().Name = "Segmented areas";
    m.Values_List.Current_Value_Name = "Segmented areas";
    m.Triangles_Set[0].Segment_Id = 1;
    const QImage image = frame();

    // GL 1.x lighting at each vertex (eye space), interpolated at the pixel's centre.
    const double colour[3] = {100 / 255.0, 60 / 255.0, 40 / 255.0};
    // Gives one channel of a vertex as a fraction of 1. For the red of (-20, -20, -130): ambient
    // 0.196, diffuse 0.8 x 0.392 x 0.598 = 0.188 and specular 0.45 x 0.894^20 = 0.048, together
    // 0.431 or about level 110.
    auto lit = [&](double x, double y, double z, int channel) {
        const double n[3] = {0, 0, 1};
        double sum = 0.5 * colour[channel];  // model ambient x material ambient
        // Two lights stand opposite each other at plus and minus (2000, 2000, 2000) in eye space.
        // Here the second is behind the triangle, so its n.l is negative and it adds neither
        // diffuse nor specular light.
        for (double sign : {1.0, -1.0}) {
            double l[3] = {sign * 2000 - x, sign * 2000 - y, sign * 2000 - z};
            const double ll = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
            for (double& v : l) v /= ll;
            const double nl = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
            if (nl <= 0) continue;
            sum += 0.8 * colour[channel] * nl;
            double h[3] = {l[0], l[1], l[2] + 1.0};  // infinite viewer
            const double hl = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
            const double nh = std::max(0.0, h[2] / hl);
            sum += 0.9 * 0.5 * std::pow(nh, 20.0);
        }
        // Clamped at the vertex, before the weights are applied, because fixed-function GL
        // interpolates colours that are already clamped.
        return std::min(1.0, sum);
    };
    // Pixel (200, 150): window (200.5, 149.5); the triangle plane lies at eye z = -130.
    const double t = std::tan(22.5 * M_PI / 180.0);
    // Half the view's height at 130 mm is 130 x tan(22.5 degrees) = 53.85 mm, and its width is 4/3
    // of that. The pixel's centre is half a pixel off the axis, which gives about (0.18, -0.18)
    // mm.
    const double px = (200.5 / 400 * 2 - 1) * t * (400.0 / 300.0) * 130.0;
    const double py = (149.5 / 300 * 2 - 1) * t * 130.0;
    const double ax = -20, ay = -20, bx = 20, by = -20, cx = 0, cy = 20;
    // Barycentric weights of the pixel in the triangle. det is twice its area, 800 + 800 = 1600,
    // and the weights come to about 0.248, 0.257 and 0.496. The plane faces the camera squarely,
    // so plain linear weights hold without a perspective correction.
    const double det = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy);
    const double wa = ((by - cy) * (px - cx) + (cx - bx) * (py - cy)) / det;
    const double wb = ((cy - ay) * (px - cx) + (ax - cx) * (py - cy)) / det;
    const double wc = 1 - wa - wb;
    const QColor shown = image.pixelColor(200, 150);
    const int got[3] = {shown.red(), shown.green(), shown.blue()};
    for (int ch = 0; ch < 3; ++ch) {
        const double expected =
            wa * lit(ax, ay, -130, ch) + wb * lit(bx, by, -130, ch) + wc * lit(cx, cy, -130, ch);
        EXPECT_NEAR(got[ch], expected * 255.0, 3.0) << "channel " << ch;
    }
}

// Whether some pixel of the statistics line's area has the grey level (within 5).
bool text_pixel_of_level(const QImage& image, int level) {
    // One matching pixel is enough, since glyphs cover few pixels. The callers ask for the level
    // opposite to the background, so an empty area cannot match, and they use a 1 mm map, which
    // stays a few pixels wide at the centre.
    for (int y = 270; y < 300; ++y)
        for (int x = 10; x < 250; ++x)
            if (near(image.pixelColor(x, y), level, level, level, 5)) return true;
    return false;
}

TEST_F(PanelGl, TextColour) {
    add_triangle_map(1.0);
    study.Current_Surface = 0;
    panel.Display_Parameters.Background = 0.0;
    EXPECT_TRUE(text_pixel_of_level(frame(), 255)) << "white text on black";
    panel.Display_Parameters.Background = 1.0;
    EXPECT_TRUE(text_pixel_of_level(frame(), 0)) << "black text on white";
}

// Image position (top-left origin) of a map point under the panel's last frame camera.
QPointF project(const OpenGL_Panel_Class& panel, double x, double y, double z) {
    // Both matrices are stored by columns: row r of column k is m[4 * k + r]. They are those of
    // the last drawn frame, so frame() must run first, and the point must lie in front of the eye
    // for the division by c[3] to make sense.
    const float* mv = panel.Frame_Modelview_Matrix.m;
    const float* pr = panel.Projection_Matrix.m;
    const double in[4] = {x, y, z, 1};
    double e[4] = {0, 0, 0, 0}, c[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) e[r] += mv[4 * k + r] * in[k];
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) c[r] += pr[4 * k + r] * e[k];
    const double nx = c[0] / c[3], ny = c[1] / c[3];
    // Normalised coordinates run from -1 to 1 with y upwards, image rows run downwards: hence 1 +
    // nx but 1 - ny.
    return {(nx + 1) / 2 * panel.Viewport_Width, (1 - ny) / 2 * panel.Viewport_Height};
}

TEST_F(PanelGl, SliceTexture) {
    Surface_Class& m = add_triangle_map(1.0);
    // The map itself is hidden, so the slice is what the sampled pixels show.
    m.Display_Surface_Flag = false;
    Image_2D_Class image;
    image.Width = image.Height = 2;
    image.Thumbnail_Width = image.Thumbnail_Height = 2;
    // RGB triples by rows: red and green in the first row, blue and yellow in the second, the same
    // order as texel_rgb below.
    image.Thumbnail_Pixels = {200, 10, 10, 10, 200, 10, 0, 0, 255, 250, 250, 50};
    m.Images.Images = {image};
    m.Images.Pixel_Size = 20.0;
    m.Images.update_data_set();
    // Turn the map so that its y axis (the stack) points away from the camera.
    for (float& x : panel.Transform.m) x = 0.0f;
    panel.Transform.m[0] = 1;
    panel.Transform.m[6] = -1;  // y -> -z
    panel.Transform.m[9] = 1;   // z -> y
    panel.Transform.m[15] = 1;
    const int texel_rgb[4][3] = {{200, 10, 10}, {10, 200, 10}, {0, 0, 255}, {250, 250, 50}};
    for (bool blue_filter : {false, true}) {
        panel.Display_Parameters.Remove_Blue_Background = blue_filter;
        const QImage shown = frame();
        for (int t = 0; t < 4; ++t) {
            const int c = t % 2, r = t / 2;
            double x = 0, y = 0, z = 0;
            // Only y, the slice's place in the stack, is kept from this call; x and z are replaced
            // below by the texel's centre.
            m.Images.ijk_to_xyz(0, 0, 0, x, y, z);
            // Texel centre: pixel (c + 0.5, r + 0.5) of the 2 x 2 picture.
            x = (1 - (c + 0.5)) * 20.0;
            // The picture is centred on the origin and its axes run against the pixel order: with
            // 20 mm pixels, row 0 lies at z = (1 - 0.5) x 20 = 10 and row 1 at -10, and columns
            // map to x alike.
            z = (1 - (r + 0.5)) * 20.0;
            const QPointF p = project(panel, x, y, z);
            const QColor got = shown.pixelColor(p.toPoint());
            // The filter may drop only the pure blue texel, index 2, where the white background
            // then shows; the other three must keep their colours in both passes.
            if (blue_filter && t == 2)
                EXPECT_TRUE(near(got, 255, 255, 255, 1)) << "the background shows through";
            else
                EXPECT_TRUE(near(got, texel_rgb[t][0], texel_rgb[t][1], texel_rgb[t][2], 1))
                    << "texel " << t << " at " << p.x() << "," << p.y() << ": " << got.name().toStdString();
        }
    }
}

TEST_F(PanelGl, SliceTexturesFreed) {
    Surface_Class& m = add_triangle_map(1.0);
    add_grey_slices(m, 3);
    frame();
    EXPECT_EQ(panel.slice_texture_count(), 3u);
    // The slices are cut down directly, so it is the next frame that has to notice the textures
    // left over and release them.
    m.Images.Images.resize(1);
    frame();
    EXPECT_EQ(panel.slice_texture_count(), 1u);
    panel.Display_Parameters.Display_Images = false;
    frame();
    EXPECT_EQ(panel.slice_texture_count(), 0u);
}

TEST_F(PanelGl, RenderThenPick) {
    study.Surfaces.push_back(Surface_Class{});
    Surface_Class& m = study.Surfaces.back();
    make_sphere(m, 40.0, 3);
    m.calculate_normals();
    m.Data_Point_Set.emplace_back();
    m.Current_Data_Points_Set_Ptr = 0;
    panel.set_NavX_AP_view();
    panel.Display_Parameters.Pan_X = 10;
    frame();
    // Depth of the frame just drawn, read from the widget's framebuffer.
    std::vector<float> depth(400 * 300);
    // glReadPixels works on the current context, so the widget's context and framebuffer must be
    // bound before it and released after it.
    widget.makeCurrent();
    glReadPixels(0, 0, 400, 300, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    widget.doneCurrent();
    // GL returns rows from the bottom up, mouse positions count from the top: image row 0 is
    // buffer row 299.
    auto depth_at = [&](int x, int y) { return depth[static_cast<std::size_t>((299 - y) * 400 + x)]; };

    const double n = panel.Display_Parameters.Near_Plane, f = panel.Display_Parameters.Far_Plane;
    int agree = 0, total = 0, checked_distances = 0;
    for (int gy = 0; gy < 30; ++gy)
        for (int gx = 0; gx < 40; ++gx) {
            // The samples span x 50 to 362 and y 5 to 295, so the neighbours one pixel away, read
            // below, stay inside the 400 x 300 buffer.
            const int x = 50 + gx * 8, y = 5 + gy * 10;  // right of the bar
            // A depth still at the far value 1.0 means nothing was drawn there.
            const bool covered = depth_at(x, y) < 1.0f;
            panel.MouseFeedBack(x, y, true);
            const bool picked = panel.Picked_Triangle_Ptr >= 0;
            ++total;
            if (covered == picked) {
                ++agree;
            } else {
                // Only at a silhouette: a neighbour pixel disagrees with this one.
                bool edge = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if ((depth_at(x + dx, y + dy) < 1.0f) != covered) edge = true;
                EXPECT_TRUE(edge) << "pick and picture differ inside at " << x << "," << y;
            }
            if (!covered) continue;
            // Distance along the ray through the pixel centre against the depth.
            const vec3 dir = panel.get_ray_from_mouse(x + 0.5f, y + 0.5f);
            // The nearest hit is kept, because the ray also meets the far side of the sphere and
            // the depth buffer holds only the front. The large start value marks a ray that hits
            // nothing, possible at a silhouette, and such a pixel is skipped.
            float best = 1e30f;
            for (const auto& t : m.Triangles_Set) {
                auto node = [&](std::size_t i) {
                    const auto& p = m.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[i])].Position;
                    return vec3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
                };
                float hit = 0;
                vec2 uv;
                if (panel.ray_triangle_intersection_test(panel.Eye_Position, dir, node(0), node(1), node(2), &hit, &uv))
                    best = std::min(best, hit);
            }
            if (best > 1e29f) continue;
            const double z_ndc = 2.0 * depth_at(x, y) - 1.0;
            // Undoes the perspective depth: z_ndc = -1 gives the near plane n, and z_ndc = 1 gives
            // f.
            const double z_eye = 2.0 * f * n / ((f + n) - z_ndc * (f - n));
            // Eye-space direction of the centre ray: its z component gives the cosine.
            const double ex = ((x + 0.5) / 400 * 2 - 1) * std::tan(22.5 * M_PI / 180) * 400.0 / 300.0;
            const double ey = (1 - (y + 0.5) / 300 * 2) * std::tan(22.5 * M_PI / 180);
            // z_eye is measured along the view axis, the pick along the ray. The ray's direction
            // is (ex, ey, 1) per unit of depth, so its length converts one into the other.
            const double distance = z_eye * std::sqrt(ex * ex + ey * ey + 1.0);
            EXPECT_NEAR(distance, best, 0.1) << x << "," << y;
            ++checked_distances;
        }
    // Of the 1200 samples at least 1176 must agree. The count of distances below guards against a
    // run in which nearly all pixels were skipped.
    EXPECT_GE(agree, total * 98 / 100);
    EXPECT_GT(checked_distances, 100);
}

TEST_F(PanelGl, CoreProfile) {
    Captured_Log log;
    QSurfaceFormat core = OpenGL_Panel_Class::requested_format();
    core.setProfile(QSurfaceFormat::CoreProfile);
    core.setVersion(3, 3);
    // The format must be set before the first frame, because the widget's context is created from
    // it and a later change would not reach that context.
    widget.setFormat(core);
    add_triangle_map(30.0);
    const QImage image = frame();
    EXPECT_FALSE(panel.gl_usable());
    EXPECT_EQ(panel.SetPixelFormatDescriptor(), 0);
    // Both the frame and the call above meet the refused context, yet the log may hold only one
    // line about it.
    EXPECT_EQ(log.count("3D view"), 1) << log.text();
    (void)image;
}

TEST_F(PanelGl, RequestedFormatIsMet) {
    frame();
    ASSERT_TRUE(panel.gl_usable());
    EXPECT_EQ(panel.SetPixelFormatDescriptor(), 1);
    EXPECT_EQ(panel.Rendering_Context, widget.context());
    EXPECT_EQ(panel.Device_Context, &widget);
    EXPECT_GE(panel.Pixel_Format.depthBufferSize(), 24);
}

TEST_F(PanelGl, HiddenWidgetGivesAPicture) {
    Surface_Class& m = add_triangle_map(20.0);
    Label_Class l;
    l.Text = "label";
    m.Labels.push_back(l);
    study.Current_Surface = 0;
    study.Min_Value = 0.0;  // a range with values: the bar is drawn
    study.Max_Value = 1.0;
    const QImage image = frame();
    EXPECT_FALSE(widget.isVisible());
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_TRUE(near(image.pixelColor(5, 5), 255, 255, 255, 1));
    EXPECT_NEAR(image.pixelColor(20, 150).red(), 255, 2);
    // Red is 255 in the white background too, so only the low green shows that the bar is there.
    EXPECT_LT(image.pixelColor(20, 150).green(), 200) << "the bar";
}

TEST_F(PanelGl, FrameAllocations) {
    auto bytes_per_frame = [&](Surface_Class map) {
        study.Surfaces = {std::move(map)};
        study.Current_Surface = 0;
        // Three frames run uncounted, so that what is built once for a new map does not enter the
        // average.
        for (int i = 0; i < 3; ++i) frame();
        counted_bytes = 0;
        counting = true;
        const int frames = 5;
        // Calls grab_picture directly: frame() would add its own format conversion to the count.
        for (int i = 0; i < frames; ++i) panel.grab_picture();
        counting = false;
        return counted_bytes.load() / frames;
    };
    Surface_Class small = grid_surface(40, 25, 1.0);
    small.Data_Point_Set.emplace_back();
    small.Current_Data_Points_Set_Ptr = 0;
    Surface_Class large;
    make_sphere(large, 40.0, 5);
    large.calculate_normals();
    large.Data_Point_Set.emplace_back();
    large.Current_Data_Points_Set_Ptr = 0;
    // 10242 = 10 x 4^5 + 2, the nodes of an icosahedron split five times. The check ensures that
    // the second map really is large, otherwise equal byte counts would prove nothing.
    ASSERT_EQ(large.Surface_Node_Set.size(), 10242u);
    const long long a = bytes_per_frame(small), b = bytes_per_frame(large);
    // The frame's allocations must not grow with the map. Copying just three floats per node would
    // add about 120 KB for the sphere, far beyond the 4096 bytes allowed.
    EXPECT_LT(std::llabs(a - b), 4096) << a << " against " << b;
}

TEST_F(PanelGl, ExceptionsEndTheFrameWithOneLogLine) {
    Surface_Class& m = add_triangle_map(20.0);
    // A slice whose thumbnail claims more pixels than a texture can hold: making its
    // texels throws inside the frame.
    add_grey_slices(m, 1);
    m.Images.Images[0].Thumbnail_Width = m.Images.Images[0].Thumbnail_Height = std::numeric_limits<int>::max();
    Captured_Log log;
    const QImage image = frame();
    EXPECT_EQ(log.count("3D view: frame failed"), 1) << log.text();
    EXPECT_EQ(image.size(), QSize(400, 300));
    // The next frame draws normally once the cause is gone.
    m.Images.Images.clear();
    // The background is white, so a green below 250 at the centre means that the map covers it
    // once more.
    EXPECT_LT(frame().pixelColor(200, 150).green(), 250) << "the map is drawn again";
}

TEST_F(PanelGl, ReparentedWidgetDrawsOnItsNewContext) {
    Surface_Class& m = add_triangle_map(20.0);
    add_grey_slices(m, 1);
    QWidget first, second;
    // Declared after the two windows, so it is destroyed before them, also when an ASSERT leaves
    // the test early. A Qt parent deletes its children, and this widget is a member of the
    // fixture, not a heap object.
    struct Unparent {  // the windows must not delete the fixture's widget
        Map_GL_Widget& w;
        ~Unparent() { w.setParent(nullptr); }
    } unparent{widget};
    widget.setParent(&first);
    widget.resize(400, 300);
    first.resize(400, 300);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first, 60000));
    const QColor before = frame().pixelColor(200, 150);
    EXPECT_EQ(panel.slice_texture_count(), 1u);
    widget.setParent(&second);  // a new top-level window: a new context
    widget.resize(400, 300);
    second.resize(400, 300);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second, 60000));
    const QColor after = frame().pixelColor(200, 150);
    EXPECT_TRUE(panel.gl_usable());
    EXPECT_EQ(panel.Rendering_Context, widget.context());
    EXPECT_TRUE(near(after, before.red(), before.green(), before.blue(), 1))
        << before.name().toStdString() << " then " << after.name().toStdString();
    // Still one texture: the slice has been made anew for the new context and the old one is no
    // longer counted.
    EXPECT_EQ(panel.slice_texture_count(), 1u);
}

TEST_F(PanelGl, MouseEventsReachTheHandlersInLogicalPixels) {
    std::vector<Map_Mouse_Event> downs, ups;
    int moves = 0;
    widget.On_Mouse_Down = [&](const Map_Mouse_Event& e) { downs.push_back(e); };
    // The event is stored before the throw, so the test can check both that it arrived and that
    // the exception ended as a log line.
    widget.On_Mouse_Up = [&](const Map_Mouse_Event& e) {
        ups.push_back(e);
        throw std::runtime_error("handler failed");  // stays out of the event loop
    };
    widget.On_Mouse_Move = [&](const Map_Mouse_Event&) { ++moves; };
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, 60000));
    Captured_Log log;
    QTest::mousePress(&widget, Qt::RightButton, Qt::ShiftModifier, QPoint(30, 40));
    QTest::mouseMove(&widget, QPoint(35, 45));
    QTest::mouseRelease(&widget, Qt::RightButton, Qt::NoModifier, QPoint(35, 45));
    QTest::mousePress(&widget, Qt::MiddleButton, Qt::NoModifier, QPoint(1, 2));
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 4));
    // Fatal, because the checks below index the list. They expect left, right and middle as 0, 1
    // and 2. Only the right button is released, hence a single entry in ups.
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].Button, 1);
    EXPECT_EQ(downs[0].X, 30);
    EXPECT_EQ(downs[0].Y, 40);
    EXPECT_TRUE(downs[0].Shift);
    EXPECT_EQ(downs[1].Button, 2);
    EXPECT_EQ(downs[2].Button, 0);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].Button, 1);
    // At least one, since the window system may deliver moves of its own.
    EXPECT_GE(moves, 1);
    EXPECT_EQ(log.count("handler failed"), 1) << log.text();
}

//---- Child processes: another scale factor, no display ---------------------------------

// Runs this test executable again on one test with the environment changed.
int run_child(const char* test, const QProcessEnvironment& env, std::string* output) {
    // Gives the child's exit code, -1 if it did not start or finish within two minutes, and -2 if
    // it crashed. On -1 the output is left untouched. Merged channels put error output into the
    // text shown when a check fails.
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=") + test});
    if (!child.waitForFinished(120000)) return -1;
    *output = child.readAll().toStdString();
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
}

// Tells the two roles apart: without the expected value a test starts the child and returns, with
// it the test runs its real body. Without this mark each child would start another.
const char* const CHILD = "ZENTREL_GL_CHILD";

TEST_F(PanelGl, HighDpi) {
    if (qEnvironmentVariable(CHILD) != "highdpi") {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(CHILD, "highdpi");
        // Qt reads the scale factor when the application starts, so it takes a new process to
        // change it.
        env.insert("QT_SCALE_FACTOR", "2");
        std::string out;
        EXPECT_EQ(run_child("PanelGl.HighDpi", env, &out), 0) << out;
        // The exit code alone is not enough: googletest also returns 0 when the filter matches no
        // test, for example after a rename.
        EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
        return;
    }
    add_triangle_map(1.0);  // a current map with a value range: the bar is drawn
    study.Current_Surface = 0;
    study.Min_Value = 0.0;
    study.Max_Value = 1.0;
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, 60000));
    ASSERT_DOUBLE_EQ(widget.devicePixelRatioF(), 2.0);
    panel.Display_Parameters.Background = 0.0;
    const QImage image = panel.grab_picture().convertToFormat(QImage::Format_RGB32);
    keep_gl_driver_loaded();
    ASSERT_EQ(image.size(), QSize(800, 600));
    EXPECT_TRUE(near(image.pixelColor(795, 595), 0, 0, 0, 1)) << "the background fills the framebuffer";
    // The bar spans logical x 10..30: device x 20..60.
    const int row = 300;
    // Column 15 is logical 7.5, left of the bar, and 65 is 32.5, right of it; 22 and 57 lie just
    // inside. A bar laid out in device pixels would span 10 to 30 and fail at 15 and 57.
    EXPECT_TRUE(near(image.pixelColor(15, row), 0, 0, 0, 1));
    EXPECT_NEAR(image.pixelColor(22, row).red(), 255, 2);
    EXPECT_NEAR(image.pixelColor(57, row).red(), 255, 2);
    EXPECT_TRUE(near(image.pixelColor(65, row), 0, 0, 0, 1));
}

TEST_F(PanelGl, NoDisplay) {
    if (qEnvironmentVariable(CHILD) != "nodisplay") {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        // Qt needs a platform that works without a display server, or the child would end before
        // reaching the test.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert(CHILD, "nodisplay");
        std::string out;
        EXPECT_EQ(run_child("PanelGl.NoDisplay", env, &out), 0) << out;
        EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
        return;
    }
    // freeglut would end the process here: the fonts are refused, with one log line.
    {
        Captured_Log log;
        EXPECT_FALSE(bitmap_text_available());
        // The second call must give the same answer without logging again.
        EXPECT_FALSE(bitmap_text_available());
        EXPECT_EQ(log.count("3D view"), 1) << log.text();
    }
    Surface_Class& m = add_triangle_map(20.0);
    Label_Class l;
    l.Text = "label";
    m.Labels.push_back(l);
    study.Current_Surface = 0;
    // The frame has a label and a current map, so it passes through the text drawing as well. The
    // picture's size and content are free here; the test asks only that the process survives.
    const QImage image = panel.grab_picture();
    SUCCEED() << "no crash; picture " << image.width() << "x" << image.height();
}

}  // namespace
