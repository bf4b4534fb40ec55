// Registration marker names in the real 3D view: two maps of one study (the same sphere
// imported twice, as a map and its registered copy), each marked A, B and C with clicks
// on the view and the popup's commands, some markers near the view's edges and next to
// those of the other map. At 1280 x 800 and larger every name lies inside the view,
// near its marker's sphere, clear of the others, and its text is drawn there.

#include <QCheckBox>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "e2e/session.h"

namespace {

// A map position on the last frame's window (pixels, origin bottom left), by the
// panel's camera and projection; none behind the eye.
std::optional<std::array<double, 2>> on_window(const OpenGL_Panel_Base& panel, const Point_3D& p) {
    const float* mv = panel.Frame_Modelview_Matrix.m;
    const float* pr = panel.Projection_Matrix.m;
    const double in[4] = {p.x, p.y, p.z, 1.0};
    double eye[4] = {0, 0, 0, 0}, clip[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) eye[r] += mv[4 * c + r] * in[c];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) clip[r] += pr[4 * c + r] * eye[c];
    if (!(clip[3] > 0.0)) return std::nullopt;
    return std::array<double, 2>{(clip[0] / clip[3] + 1.0) / 2.0 * panel.Viewport_Width,
                                 (clip[1] / clip[3] + 1.0) / 2.0 * panel.Viewport_Height};
}

// Marks A, B and C of map `map` at three pixels of the view (from its top left): the
// other map hidden meanwhile, so that each click picks a triangle of this one.
void mark_markers(Session& s, int map, const std::array<QPoint, 3>& at) {
    TMain_Application_Window& w = s.window();
    auto* view = w.findChild<Map_GL_Widget*>("Map_GL_Widget");
    ASSERT_NE(view, nullptr);
    const std::string names[2] = {"1-LA", "2-LA"};
    s.choose(w.Geometry_Selection_ComboBox, names[1 - map]);
    w.Display_Geo_CheckBox->click();
    ASSERT_FALSE(w.STUDY->Surfaces[static_cast<std::size_t>(1 - map)].Display_Geometry_Flag);
    s.choose(w.Geometry_Selection_ComboBox, names[map]);
    const char* const commands[3] = {"A1", "B1", "C1"};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(commands[k]);
        QTest::mouseClick(view, Qt::LeftButton, {}, at[k]);
        ASSERT_EQ(w.STUDY->Current_Surface, map);
        w.action(commands[k])->trigger();
    }
    s.choose(w.Geometry_Selection_ComboBox, names[1 - map]);
    w.Display_Geo_CheckBox->click();
    ASSERT_TRUE(w.STUDY->Surfaces[static_cast<std::size_t>(1 - map)].Display_Geometry_Flag);
    const auto& flags = w.STUDY->Surfaces[static_cast<std::size_t>(map)].ABC_Registration_Markers.Set_Flags;
    ASSERT_TRUE(flags[0] && flags[1] && flags[2]);
}

}  // namespace

TEST(MainWindow, RegistrationMarkerNamesInsideTheViewBesideTheirMarkers) {
    Session s("marker-names");
    TMain_Application_Window& w = s.window();
    import_carto_folder(s, "export", {.maps = 2, .levels = 2, .points = 12, .rows = 600, .sites = 0});
    w.resize(1280, 800);
    s.settle();
    OpenGL_Panel_Class& panel = s.panel();
    const int width = panel.Viewport_Width, height = panel.Viewport_Height;
    ASSERT_GT(width, 300);
    ASSERT_GT(height, 200);
    // At 1280 x 800 the view is narrow: a name is half its width. Map 1: A on the
    // sphere's rim near the view's right edge, B and C a few pixels apart in the middle;
    // map 2: A and B beside map 1's, C on its own in the lower left.
    const auto at = [&](double x, double y) { return QPoint(static_cast<int>(x * width), static_cast<int>(y * height)); };
    mark_markers(s, 0, {at(0.89, 0.5), at(0.5, 0.5), at(0.52, 0.53)});
    mark_markers(s, 1, {at(0.9, 0.52), at(0.5, 0.51), at(0.3, 0.72)});

    const double radius = panel.Display_Parameters.Data_Point_Size * 3.0;
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        w.resize(size);
        const QImage frame = s.shot(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const double view_width = panel.Viewport_Width, view_height = panel.Viewport_Height;
        ASSERT_EQ(frame.size(), QSize(panel.Viewport_Width, panel.Viewport_Height));
        // The view's axis across in map coordinates: a point one sphere radius along it
        // from the marker gives the sphere's radius on the window.
        const float* mv = panel.Frame_Modelview_Matrix.m;
        const double across_length = std::sqrt(mv[0] * mv[0] + mv[4] * mv[4] + mv[8] * mv[8]);
        const std::array<double, 3> across{mv[0] / across_length, mv[4] / across_length, mv[8] / across_length};

        const std::vector<Map_Painter::Placed_Name>& names = panel.painter().placed_marker_names();
        ASSERT_EQ(names.size(), 6u);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Map_Painter::Placed_Name& name = names[i];
            SCOPED_TRACE("map " + std::to_string(name.Map) + " marker " + std::to_string(name.Marker));
            const Text_Box& box = name.Box;
            EXPECT_GE(box[0], 0.0);
            EXPECT_LE(box[1], view_width);
            EXPECT_GE(box[2], 0.0);
            EXPECT_LE(box[3], view_height);

            const Point_3D marker = w.STUDY->Surfaces[static_cast<std::size_t>(name.Map)]
                                        .ABC_Registration_Markers.Points[static_cast<std::size_t>(name.Marker)];
            const auto centre = on_window(panel, marker);
            const auto rim = on_window(panel, {marker.x + radius * across[0], marker.y + radius * across[1],
                                               marker.z + radius * across[2]});
            ASSERT_TRUE(centre && rim);
            const double r = std::hypot((*rim)[0] - (*centre)[0], (*rim)[1] - (*centre)[1]);
            const double dx = (*centre)[0] - std::clamp((*centre)[0], box[0], box[1]);
            const double dy = (*centre)[1] - std::clamp((*centre)[1], box[2], box[3]);
            EXPECT_LE(std::hypot(dx, dy) - r, 20.0 + 0.5) << "from the sphere's rim";

            for (std::size_t j = i + 1; j < names.size(); ++j) {
                const Text_Box& other = names[j].Box;
                EXPECT_FALSE(box[0] < other[1] - 0.01 && other[0] < box[1] - 0.01 && box[2] < other[3] - 0.01 &&
                             other[2] < box[3] - 0.01)
                    << "over the name of map " << names[j].Map << " marker " << names[j].Marker;
            }

            // The text is drawn in its box: black (on the white background) in its left
            // and right halves, so neither end is lost.
            const auto dark_in = [&](double left, double right) {
                int n = 0;
                for (int y = static_cast<int>(view_height - box[3]); y < static_cast<int>(view_height - box[2]); ++y)
                    for (int x = static_cast<int>(left); x < static_cast<int>(right); ++x)
                        if (frame.valid(x, y) && qRed(frame.pixel(x, y)) < 40 && qGreen(frame.pixel(x, y)) < 40 &&
                            qBlue(frame.pixel(x, y)) < 40)
                            ++n;
                return n;
            };
            const double middle = (box[0] + box[1]) / 2.0;
            EXPECT_GE(dark_in(box[0], middle), 20);
            EXPECT_GE(dark_in(middle, box[1]), 20);
        }
    }
}
