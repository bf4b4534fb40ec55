// The six fixed views, and the data point size and zoom that follow the map extents.

#include "display/opengl_panel_base.h"
#include "surface/study.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits at commas; strtof skips the blank after each one. It converts straight to float, without
// a detour through double, so the results can be compared exactly with the panel's matrices. An
// empty text gives an empty vector.
std::vector<float> parse(const std::string& text) {
    std::vector<float> out;
    std::istringstream in(text);
    std::string word;
    while (std::getline(in, word, ',')) out.push_back(std::strtof(word.c_str(), nullptr));
    return out;
}

// One preset: the member function that loads it and the nine numbers expected in each matrix, in
// storage order. transform lists only the rotation part of the 4x4 matrix; the test checks the
// other seven elements separately.
struct Preset_Case {
    const char* name;
    void (OpenGL_Panel_Base::*set)();
    const char* last;
    const char* this_rot;
    const char* transform;
};

// The tables as decimal texts, read with strtof.
const Preset_Case presets[] = {
    {"CARTO AP", &OpenGL_Panel_Base::set_CARTO_AP_view,
     "0.968588, -0.156441, -0.193297, 0.161054, 0.986911, 0.00828835, 0.189471, -0.039159, 0.981106",
     "0.98528, -0.162059, 0.0544185, 0.152528, 0.977117, 0.148251, -0.0771987, -0.137768, 0.987452",
     "0.985334, -0.162068, 0.0544215, 0.152537, 0.97717, 0.148259, -0.0772029, -0.137775, 0.987506"},
    {"CARTO PA", &OpenGL_Panel_Base::set_CARTO_PA_view,
     "-0.953097, -0.204373, 0.223245, -0.240988, 0.958676, -0.15121, -0.183117, -0.197917, -0.962964",
     "-0.942755, -0.216154, 0.25395, -0.249204, 0.96266, -0.10575, -0.221609, -0.162981, -0.96142",
     "-0.942832, -0.216172, 0.25397, -0.249224, 0.962739, -0.105758, -0.221627, -0.162994, -0.961498"},
    {"NavX AP", &OpenGL_Panel_Base::set_NavX_AP_view,
     "0.999368, -0.0323501, 0.0147354, 0.0151443, 0.0124302, -0.999808, 0.0321607, 0.9994, 0.0129118",
     "0.999948, 0.00398936, -0.00943229, -0.00940014, -0.00798492, -0.999924, -0.00406445, 0.999961, -0.00794745",
     "0.999975, 0.00398947, -0.00943255, -0.0094004, -0.00798514, -0.999951, -0.00406456, 0.999988, -0.00794767"},
    {"NavX PA", &OpenGL_Panel_Base::set_NavX_PA_view,
     "-0.999882, 0.0152847, -0.001657, -0.00209034, -0.0283749, 0.999595, 0.0152316, 0.999481, 0.028404",
     "-0.999966, 0.000840668, 0.00824017, 0.00821256, -0.0287223, 0.999553, 0.00107703, 0.999588, 0.0287149",
     "-0.999971, 0.000840672, 0.00824021, 0.0082126, -0.0287225, 0.999558, 0.00107704, 0.999592, 0.028715"},
    {"Rhythmia AP", &OpenGL_Panel_Base::set_Rhythmia_AP_view,
     "-0.996682, 0.0809881, 0.00817254, 0.0813403, 0.994745, 0.0621784, -0.00309376, 0.0626372, -0.998033",
     "-0.995245, 0.0624967, -0.0747189, 0.0717065, 0.989215, -0.12772, 0.0659311, -0.13247, -0.988993",
     "-0.995305, 0.0625005, -0.0747234, 0.0717108, 0.989275, -0.127727, 0.0659351, -0.132478, -0.989053"},
    {"Rhythmia PA", &OpenGL_Panel_Base::set_Rhythmia_PA_view,
     "0.976758, 0.18704, -0.104695, -0.156678, 0.956327, 0.24676, 0.146277, -0.224621, 0.963406",
     "0.968739, 0.219304, -0.115982, -0.194507, 0.961602, 0.193621, 0.15399, -0.165009, 0.974198",
     "0.968815, 0.219321, -0.115991, -0.194522, 0.961678, 0.193636, 0.154002, -0.165022, 0.974274"},
};

TEST(ViewPresets, EachPresetLoadsItsTablesAndKeepsPanAndZoom) {
    for (const Preset_Case& c : presets) {
        // A new panel for each preset, so nothing left by the previous one can satisfy the checks.
        OpenGL_Panel_Base panel;
        panel.Display_Parameters.Pan_X = 7;
        panel.Display_Parameters.Pan_Y = -3;
        panel.Display_Parameters.Zoom_Z = -99.0;
        for (float& x : panel.Transform.m) x = 42.0f;  // every element is overwritten
        (panel.*c.set)();
        const auto last = parse(c.last), this_rot = parse(c.this_rot), transform = parse(c.transform);
        // ASSERT ends the test at once, because the loop below indexes nine entries.
        ASSERT_EQ(last.size(), 9u);
        // Positions of the 3x3 elements inside the 16 of Transform: every fourth place is skipped,
        // so element 3 goes to index 4 and element 8 to index 10.
        const int upper[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
        double tt = 0, rr = 0;
        for (int i = 0; i < 9; ++i) {
            const auto u = static_cast<std::size_t>(i);
            EXPECT_EQ(panel.LastRot.m[i], last[u]) << c.name << " LastRot " << i;
            EXPECT_EQ(panel.ThisRot.m[i], this_rot[u]) << c.name << " ThisRot " << i;
            EXPECT_EQ(panel.Transform.m[upper[i]], transform[u]) << c.name << " Transform " << upper[i];
            tt += double(transform[u]) * transform[u];
            rr += double(this_rot[u]) * this_rot[u];
        }
        // These are the places outside the rotation part. With m[15] = 1 they leave Transform with
        // no translation and no perspective.
        for (int i : {3, 7, 11, 12, 13, 14}) EXPECT_EQ(panel.Transform.m[i], 0.0f) << c.name << " " << i;
        EXPECT_EQ(panel.Transform.m[15], 1.0f) << c.name;
        // Transform is ThisRot times one scale just above 1.
        const double k = std::sqrt(tt / rr);
        EXPECT_GT(k, 1.0) << c.name;
        EXPECT_LT(k, 1.0001) << c.name;
        // The sums alone could agree by chance, so each element is checked against the same k. The
        // tolerance leaves room for the rounding of the tables to about six digits.
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(panel.Transform.m[upper[i]], panel.ThisRot.m[i] * k, 2e-6) << c.name << " " << i;
        EXPECT_EQ(panel.Display_Parameters.Pan_X, 7);
        EXPECT_EQ(panel.Display_Parameters.Pan_Y, -3);
        EXPECT_EQ(panel.Display_Parameters.Zoom_Z, -99.0);
    }
}

// A map whose nodes span the given extents from the origin (none: no nodes).
Surface_Class map_with_extents(double dx, double dy, double dz, bool nodes = true) {
    // Two opposite corners are enough to set the extents: a keeps its default position and b
    // carries the three sizes. With nodes = false the sizes are ignored and the node set stays
    // empty.
    Surface_Class m;
    if (!nodes) return m;
    Geometry_Vertex a, b;
    b.Position = {dx, dy, dz};
    m.Surface_Node_Set = {a, b};
    return m;
}

// The data point size follows the last map; the zoom the largest shown map.
Surface_Class hidden(Surface_Class map) {
    // The map arrives by value, so only this copy is hidden and returned.
    map.Display_Surface_Flag = false;
    return map;
}

TEST(PanelSizes, DataPointSizeFollowsTheLastMapAndZoomTheLargestShownMap) {
    struct Case {
        const char* what;
        std::vector<Surface_Class> maps;
        int factor;
        bool automatic;
        double size;  // expected; the size starts at 1.5
        double zoom;  // expected; the zoom starts at -130
    };
    // At factor 80 the expected sizes are 0.0096 times the mean of the last map's three extents:
    // (100 + 50 + 0) / 3 = 50 gives 0.48. The zoom is -584 / 465 times the largest single extent,
    // so 100 gives -125.59 and 500 about -627.96. A mean of 7000 would give 67.2, over the limit
    // of 20, so 1.5 stays. Hiding a map affects the zoom but not the size.
    const Case cases[] = {
        {"cube of 100", {map_with_extents(100, 100, 100)}, 80, true, 0.96, -125.59139784946237},
        {"factor 0", {map_with_extents(100, 100, 100)}, 0, true, 1.5, -125.59139784946237},
        {"automatic off", {map_with_extents(100, 100, 100)}, 80, false, 1.5, -125.59139784946237},
        {"last map, not the largest", {map_with_extents(500, 10, 10), map_with_extents(100, 50, 0)}, 80, true,
         0.48, 500 * -584.0 / 465.0},
        {"small map last", {map_with_extents(100, 100, 100), map_with_extents(10, 10, 10)}, 80, true, 0.096,
         -125.59139784946237},
        {"largest map hidden", {hidden(map_with_extents(500, 10, 10)), map_with_extents(100, 50, 0)}, 80, true,
         0.48, -125.59139784946237},
        {"size 20 or more kept", {map_with_extents(7000, 7000, 7000)}, 80, true, 1.5, 7000 * -584.0 / 465.0},
        {"no maps", {}, 80, true, 1.5, -130.0},
        {"last map without nodes", {map_with_extents(100, 100, 100), map_with_extents(0, 0, 0, false)}, 80, true,
         1.5, -125.59139784946237},
        {"every map hidden", {hidden(map_with_extents(100, 100, 100))}, 80, true, 0.96, -130.0},
        {"flat map", {map_with_extents(0, 0, 0)}, 80, true, 1.5, -130.0},
    };
    for (const Case& c : cases) {
        // Declared before the panel, which holds a pointer to it, so the study is destroyed after
        // the panel.
        STUDY_Class study;
        study.Surfaces = c.maps;
        OpenGL_Panel_Base panel;
        panel.Study = &study;
        // The starting size is set here, while the starting zoom of -130 is the panel's own
        // default.
        panel.Display_Parameters.Data_Point_Size = 1.5;
        panel.Display_Parameters.Data_Point_Size_Factor = c.factor;
        panel.Display_Parameters.Auto_Data_Point_Size = c.automatic;
        // Both calls run on one panel and their results are checked together; neither may disturb
        // the other's value.
        panel.autoscale_data_point_size();
        panel.set_initial_zoom_in_3D_panel();
        EXPECT_DOUBLE_EQ(panel.Display_Parameters.Data_Point_Size, c.size) << c.what;
        EXPECT_DOUBLE_EQ(panel.Display_Parameters.Zoom_Z, c.zoom) << c.what;
    }
    // With no study assigned, both calls must return without reading any maps and leave the zoom
    // at its default.
    OpenGL_Panel_Base no_study;
    no_study.autoscale_data_point_size();
    no_study.set_initial_zoom_in_3D_panel();
    EXPECT_EQ(no_study.Display_Parameters.Zoom_Z, -130.0);

    // A view narrower than it is tall: the distance grows by height / width, so that the map
    // spans no more of the width than it spans of the height of a square view; a view as wide
    // as or wider than it is tall keeps the distance that fits the height.
    struct Sized {
        int width, height;
        double zoom;
    };
    // 460 / 370 is about 1.243, which moves the first view back from -125.59 to about -156.14. At
    // 800 x 460 the same ratio would be 0.575 and bring the camera closer, so it must not be
    // applied there.
    const Sized sizes[] = {{370, 460, 100 * -584.0 / 465.0 * 460.0 / 370.0},
                           {460, 460, -125.59139784946237},
                           {800, 460, -125.59139784946237}};
    for (const Sized& s : sizes) {
        STUDY_Class study;
        study.Surfaces = {map_with_extents(100, 100, 100)};
        OpenGL_Panel_Base panel;
        panel.Study = &study;
        // The size is set before the zoom is computed, since the expected distance depends on the
        // proportions of the view.
        panel.set_viewport(s.width, s.height);
        panel.set_initial_zoom_in_3D_panel();
        EXPECT_DOUBLE_EQ(panel.Display_Parameters.Zoom_Z, s.zoom) << s.width << " x " << s.height;
    }
}

}  // namespace
