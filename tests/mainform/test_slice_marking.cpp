// The mouse on the slice picture and the marking commands: panning the view window, the
// scaling points and "Scale image", registration points A, B, C on the slices and on the
// map, and the registration of the map with the slices.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "mainform/slice_fixtures.h"
#include "surface/slice_registration.h"

namespace {

constexpr const char* SCALE_CAPTION = "Actual distance between marked points [mm]";
constexpr const char* MISSING_POINTS =
    "Operation requires 3 registration points (A,B,C) on both 3D surface and histology images";

double distance(const Point_3D& a, const Point_3D& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

}  // namespace

//==== Mouse on the picture ===================================================================

// A drag moves the view window with the mouse at half speed, each side truncated toward
// zero; moves without a press only follow the mouse. The cursor is the arrow.
TEST(SliceMarking, DragPansTheViewWindow) {
    const struct {
        int dx, x0, x1, y0;
    } cases[] = {{10, 5, 105, 20}, {3, 8, 108, 20}, {-3, 11, 111, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        Slice_Window w;
        Image_2D_Class& slice = w.slice(1);
        slice.Pointer_X = 10;
        slice.Pointer_Y = 20;
        slice.Display_Width = 110;
        slice.Display_Height = 70;
        w->setCursor(Qt::WaitCursor);
        send_mouse(w.picture(), QEvent::MouseButtonPress, {100, 50});
        send_mouse(w.picture(), QEvent::MouseMove, {100 + c.dx, 50});
        send_mouse(w.picture(), QEvent::MouseButtonRelease, {100 + c.dx, 50});
        EXPECT_EQ((std::array{slice.Pointer_X, slice.Pointer_Y, slice.Display_Width, slice.Display_Height}),
                  (std::array{c.x0, c.y0, c.x1, 70}));
        EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
        // After the release the mouse moves the picture no more.
        send_mouse(w.picture(), QEvent::MouseMove, {0, 0}, Qt::NoButton);
        EXPECT_EQ(slice.Pointer_X, c.x0);
    }
}

// The popup marks the point of the press that opened it: the press position scaled by
// the view window (one image pixel per picture pixel for an empty view window) plus its
// corner. Scaling points are truncated; registration points keep the fraction.
TEST(SliceMarking, PointsMarkedWhereThePopupOpened) {
    Slice_Window w;
    Image_2D_Class& slice = w.slice(1);
    send_mouse(w.picture(), QEvent::MouseButtonPress, {100, 50}, Qt::RightButton);
    w.trigger("Markreferencepoint11");
    w.trigger("Markfirstpointforimagescaling1");
    EXPECT_DOUBLE_EQ(slice.Registration_Points[0].x, 100 * 8 / 392.0);
    EXPECT_DOUBLE_EQ(slice.Registration_Points[0].y, 50 * 4 / 196.0);
    EXPECT_EQ(slice.Scale_Point_1_X, 2);
    EXPECT_EQ(slice.Scale_Point_1_Y, 1);

    slice.Pointer_X = slice.Display_Width = 5;  // empty view window
    slice.Pointer_Y = 6;
    slice.Display_Height = 9;
    w->draw_fluoro_image_2D();
    send_mouse(w.picture(), QEvent::MouseButtonPress, {20, 30}, Qt::RightButton);
    w.trigger("Markreferencepoint31");
    w.trigger("Marksecondpointforimagescaling1");
    EXPECT_EQ(slice.Registration_Points[2].x, 25.0);
    EXPECT_EQ(slice.Registration_Points[2].y, 36.0);
    EXPECT_EQ((std::array{slice.Scale_Point_2_X, slice.Scale_Point_2_Y}), (std::array{25, 36}));
    EXPECT_TRUE(slice.Registration_Point_Set[0] && slice.Registration_Point_Set[2]);
}

// Each of A, B, C sits on one slice; "Clear" clears the four flags of the current slice
// only and keeps the coordinates. Without a current slice nothing is marked.
TEST(SliceMarking, RegistrationPointsOnSlices) {
    Slice_Window w(6);
    w.map().Images.Current_Image = 3;
    w.trigger("Markreferencepoint21");
    w.map().Images.Current_Image = 5;
    w.trigger("Markreferencepoint21");
    w.trigger("Markreferencepoint11");
    for (int k = 0; k < 6; ++k) EXPECT_EQ(w.slice(k).Registration_Point_Set[1], k == 5) << k;

    w.slice(5).Registration_Point_Set[3] = true;
    w.slice(4).Registration_Point_Set = {true, true, true, true};
    const Point_2D kept = w.slice(5).Registration_Points[1];
    w.trigger("ClearRegistrationPoints1");
    EXPECT_EQ(w.slice(5).Registration_Point_Set, (std::array{false, false, false, false}));
    EXPECT_EQ(w.slice(4).Registration_Point_Set, (std::array{true, true, true, true}));
    EXPECT_EQ(w.slice(5).Registration_Points[1].x, kept.x);

    w.map().Images.Current_Image = -1;
    w.trigger("Markreferencepoint31");
    w.trigger("Markfirstpointforimagescaling1");
    for (int k : {0, 1, 2, 3, 5}) EXPECT_FALSE(w.slice(k).Registration_Point_Set[2]) << k;
    EXPECT_EQ(w.slice(5).Scale_Point_1_X, -1);
}

// Pixel size = entered distance / marked distance (negative as entered); a zero on either
// side, Cancel or no number change nothing.
TEST(SliceMarking, ScaleImage) {
    const char* const zero = "Distance between marked points must be greater than 0.";
    const struct {
        const char* answer;
        Modal_Result result;
        std::array<int, 2> second;  // the second point; the first is (0, 0)
        double pixel_size;
        const char* message;
    } cases[] = {
        {"10", Modal_Result::OK, {3, 4}, 2.0, nullptr},
        {"-10", Modal_Result::OK, {3, 4}, -2.0, nullptr},
        {" 2.5", Modal_Result::OK, {3, 4}, 0.5, nullptr},
        {"10", Modal_Result::OK, {0, 0}, 0.1, zero},
        {"0", Modal_Result::OK, {3, 4}, 0.1, zero},
        {"10", Modal_Result::Cancel, {3, 4}, 0.1, nullptr},
        {"abc", Modal_Result::OK, {3, 4}, 0.1, "Not a valid number: 'abc' (Actual distance between marked points [mm])"},
        {"inf", Modal_Result::OK, {3, 4}, 0.1, "Not a valid number: 'inf' (Actual distance between marked points [mm])"},
        {"1e7", Modal_Result::OK, {3, 4}, 0.1,
         "Actual distance between marked points [mm] must be between -1000000 and 1000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " " + std::to_string(c.second[0]));
        Slice_Window w;
        w.map().Images.Pixel_Size = 0.1;
        Image_2D_Class& slice = w.slice(1);
        slice.Scale_Point_1_X = slice.Scale_Point_1_Y = 0;
        slice.Scale_Point_2_X = c.second[0];
        slice.Scale_Point_2_Y = c.second[1];
        w.ui.expect_text(SCALE_CAPTION, c.answer, c.result);
        if (c.message) w.ui.expect_message(c.message);
        w.trigger("Scaleimage1");
        EXPECT_DOUBLE_EQ(w.map().Images.Pixel_Size, c.pixel_size);
        w.ui.verify();
    }
    Slice_Window w;
    w.map().Images.Current_Image = -1;
    w.ui.expect_message("Fluoro image not selected");
    w.trigger("Scaleimage1");
}

//==== Registration points on the map =========================================================

// The marker is the centroid of the picked triangle with that triangle's normal; a pick
// that names no triangle of the map says so and marks nothing.
TEST(SliceMarking, MarkersOnTheMap) {
    const char* const items[] = {"A1", "B1", "C1"};
    Slice_Window w;
    Surface_Class& map = w.map();
    for (int type = 0; type < 3; ++type) {
        map.Current_Triangle_Ptr = 2 + type;
        const Geometry_Triangle& t = map.Triangles_Set[static_cast<std::size_t>(map.Current_Triangle_Ptr)];
        Point_3D centre{};
        for (std::int32_t n : t.Nodes) {
            const auto& p = map.Surface_Node_Set[static_cast<std::size_t>(n)].Position;
            centre = {centre.x + p[0] / 3.0, centre.y + p[1] / 3.0, centre.z + p[2] / 3.0};
        }
        w.trigger(items[type]);
        const ABC_Registration_Markers_Class& m = map.ABC_Registration_Markers;
        EXPECT_TRUE(m.Set_Flags[static_cast<std::size_t>(type)]) << type;
        EXPECT_LT(distance(m.Points[static_cast<std::size_t>(type)], centre), 1e-12) << type;
        EXPECT_EQ(m.Normals[static_cast<std::size_t>(type)].z, static_cast<double>(t.Normal[2])) << type;
    }
    for (int pick : {-1, static_cast<int>(map.Triangles_Set.size())}) {
        map.ABC_Registration_Markers.Set_Flags = {false, false, false};
        map.Current_Triangle_Ptr = pick;
        w.ui.expect_message("Point precisely location of the point on surface.");
        w.trigger("A1");
        EXPECT_FALSE(map.ABC_Registration_Markers.Set_Flags[0]) << pick;
    }
}

//==== Registration ===========================================================================

namespace {

// Slices 1, 2, 3 of four 600 x 400 slices 17.3 mm apart at 0.1 mm per pixel carry A, B, C
// (fractions of pixels are dropped), which lie 20 mm from their centroid at the origin;
// the map's markers are those targets turned 5 degrees about z and shifted 3 mm along x.
class Registration_Window : public Slice_Window {
public:
    Registration_Window() : Slice_Window(4) {
        Images_List_Class& images = map().Images;
        images.Pixel_Size = 0.1;
        const Point_2D points[3] = {{200.7, 200.2}, {500.9, 200.6}, {200.1, 200.99}};
        for (int k = 0; k < 4; ++k) {
            Image_2D_Class& s = slice(k);
            s.Width = 600;
            s.Height = 400;
            s.Pixels.clear();
            s.Thickness = 17.3;
        }
        images.update_data_set();
        for (int k = 0; k < 3; ++k) {
            const auto type = static_cast<std::size_t>(k);
            slice(k + 1).Registration_Points[type] = points[k];
            slice(k + 1).Registration_Point_Set[type] = true;
            Point_3D& t = targets[type];
            images.ijk_to_xyz(static_cast<int>(points[k].x), static_cast<int>(points[k].y), k + 1, t.x, t.y, t.z);
        }
        const double a = 5.0 * std::numbers::pi / 180.0;
        ABC_Registration_Markers_Class& m = map().ABC_Registration_Markers;
        for (std::size_t k = 0; k < 3; ++k) {
            const Point_3D& t = targets[k];
            m.Points[k] = {t.x * std::cos(a) - t.y * std::sin(a) + 3.0, t.x * std::sin(a) + t.y * std::cos(a), t.z};
            m.Set_Flags[k] = true;
        }
    }
    std::array<Point_3D, 3> targets{};
};

}  // namespace

TEST(SliceRegistration, TargetsFromTheSlices) {
    Registration_Window w;
    // (x, y, z) = ((300 - i) 0.1, stack position, (200 - j) 0.1) with i, j truncated.
    const std::array<double, 3> xs{10.0, -20.0, 10.0}, ys{-17.3, 0.0, 17.3};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(w.targets[k].x, xs[k], 1e-9) << k;
        EXPECT_NEAR(w.targets[k].y, ys[k], 1e-9) << k;
        EXPECT_EQ(w.targets[k].z, 0.0) << k;
        EXPECT_NEAR(distance(w.targets[k], {}), 20.0, 0.05) << k;
    }
    const std::optional<std::array<Point_3D, 3>> found = slice_registration_targets(w.map());
    ASSERT_TRUE(found);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(distance((*found)[k], w.targets[k]), 0.0) << k;

    // A point set on two slices counts on the lower one.
    w.slice(3).Registration_Points[0] = {0.0, 0.0};
    w.slice(3).Registration_Point_Set[0] = true;
    EXPECT_EQ(distance((*slice_registration_targets(w.map()))[0], w.targets[0]), 0.0);
}

// The command brings every marker onto its target, moving the map exactly as 200 fitting
// steps do, and shows the map as it moves.
TEST(SliceRegistration, MovesTheMapOntoTheSlices) {
    Registration_Window w;
    Surface_Class expected = w.map();
    for (int step = 0; step < 200; ++step)
        expected.perform_one_step_of_triangles_ABC_fitting(w.targets[0], w.targets[1], w.targets[2]);
    const int painted = w.panel->Painted;

    w.trigger("Registercurrentgeometrywithsetofhistologyslices1");
    const ABC_Registration_Markers_Class& m = w.map().ABC_Registration_Markers;
    for (std::size_t k = 0; k < 3; ++k) EXPECT_LT(distance(m.Points[k], w.targets[k]), 0.1) << k;
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(m.Points[k].x, expected.ABC_Registration_Markers.Points[k].x);
        EXPECT_EQ(m.Points[k].z, expected.ABC_Registration_Markers.Points[k].z);
    }
    ASSERT_EQ(w.map().Surface_Node_Set.size(), expected.Surface_Node_Set.size());
    for (std::size_t n = 0; n < expected.Surface_Node_Set.size(); ++n)
        EXPECT_EQ(w.map().Surface_Node_Set[n].Position, expected.Surface_Node_Set[n].Position) << n;
    EXPECT_EQ(w.map().Data_Point_Set[0].Data_Points[1].Position, expected.Data_Point_Set[0].Data_Points[1].Position);
    EXPECT_GE(w.panel->Painted, painted + 1);
    EXPECT_LE(w.panel->Painted, painted + 200);
}

TEST(SliceRegistration, NeedsAllSixPoints) {
    const std::function<void(Registration_Window&)> cases[] = {
        [](Registration_Window& w) { w.map().ABC_Registration_Markers.Set_Flags[1] = false; },
        [](Registration_Window& w) { w.slice(3).Registration_Point_Set[2] = false; },
    };
    for (const auto& remove : cases) {
        Registration_Window w;
        remove(w);
        const std::array<Point_3D, 3> before = w.map().ABC_Registration_Markers.Points;
        w.ui.expect_message(MISSING_POINTS);
        w.trigger("Registercurrentgeometrywithsetofhistologyslices1");
        EXPECT_EQ(w.map().ABC_Registration_Markers.Points[0].x, before[0].x);
    }
}
