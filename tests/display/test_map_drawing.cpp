// What a frame of the 3D view draws, checked on a recording target: order, conditions,
// colours, sizes, texts and positions of every layer.

#include "display/map_painter.h"
#include "display/opengl_panel_base.h"
#include "model/segments_list.h"
#include "numerics/no_value.h"
#include "recording_draw_target.h"
#include "support/grid_surface.h"
#include "surface/study.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>

namespace {

Value_Description_Class kind(const std::string& name) {
    Value_Description_Class k;
    k.Name = name;
    return k;
}

// A study, the segment list and the panel the painter draws from.
struct Drawing : ::testing::Test {
    STUDY_Class study;
    Segments_List_Class segments;
    OpenGL_Panel_Base panel;
    Recording_Draw_Target target;
    Map_Painter painter{panel};

    Drawing() {
        panel.Study = &study;
        panel.Segments_List = &segments;
    }
    // A 3 x 2 grid map with one (empty) data point set made current.
    Surface_Class& add_grid_map(double spacing = 1.0) {
        study.Surfaces.push_back(grid_surface(3, 2, spacing));
        Surface_Class& m = study.Surfaces.back();
        m.Data_Point_Set.emplace_back();
        m.Current_Data_Points_Set_Ptr = 0;
        for (auto& v : m.Surface_Node_Set) v.Normal = {0.0f, 0.0f, 1.0f};
        study.Current_Surface = 0;
        return m;
    }
    void add_segment(int id, const std::string& name, int r, int g, int b) {
        Segment s;
        s.Id = id;
        s.Name = name;
        s.R = r;
        s.G = g;
        s.B = b;
        segments.Segments.push_back(s);
    }
    std::vector<Recorded_Call> spheres() const { return target.of(Call::Sphere); }
    const Recorded_Call* first_draw(Draw_Primitive p) const {
        for (const auto& c : target.Calls)
            if (c.Kind == Call::Draw && c.Primitive == p) return &c;
        return nullptr;
    }
};

using MapDrawing = Drawing;

//---- Frame -----------------------------------------------------------------------------

TEST_F(MapDrawing, FrameDrawsShownMapsInStudyOrderThenArrows) {
    for (int i = 0; i < 3; ++i) {
        Surface_Class& m = add_grid_map();
        Label_Class l;
        l.Text = "map " + std::to_string(i);
        m.Labels.push_back(l);
        m.Values_List.add_value(kind("Transfer entropy x"));
        m.Values_List.add_value(kind("Transfer entropy y"));
        m.Values_List.add_value(kind("Transfer entropy z"));
        m.Values_List.add_value(kind("Transfer entropy Amp"));
        Data_Point d;
        d.Values = {1.0, 0.0, 0.0, 100.0};
        m.Data_Point_Set[0].Data_Points.push_back(d);
    }
    study.Surfaces[1].Display_Geometry_Flag = false;
    panel.Display_Parameters.Display_Arrows = true;
    panel.set_viewport(400, 300);
    painter.paint_frame(target);

    ASSERT_FALSE(target.Calls.empty());
    EXPECT_EQ(target.Calls.front().Kind, Call::Clear);
    EXPECT_EQ(target.Calls.back().Kind, Call::Flush);
    std::vector<std::string> labels;
    std::size_t last_label = 0, first_cylinder = 0, begin_window = 0, end_window = 0, modelview = 0;
    for (std::size_t i = 0; i < target.Calls.size(); ++i) {
        const auto& c = target.Calls[i];
        if (c.Kind == Call::Text && c.Text.rfind("map ", 0) == 0) {
            labels.push_back(c.Text);
            last_label = i;
        }
        if (c.Kind == Call::Cylinder && !first_cylinder) first_cylinder = i;
        if (c.Kind == Call::Begin_Window) begin_window = i;
        if (c.Kind == Call::End_Window) end_window = i;
        if (c.Kind == Call::Load_Modelview) modelview = i;
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"map 0", "map 2"}));
    EXPECT_GT(first_cylinder, last_label) << "arrows come after every map";
    EXPECT_EQ(target.of(Call::Cylinder).size(), 4u) << "two arrows: shaft and head each";
    EXPECT_LT(begin_window, end_window);
    EXPECT_LT(end_window, modelview) << "colour bar before the camera";
    // The camera of the frame is the panel's frame camera.
    const auto mv = target.of(Call::Load_Modelview).front().Args;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(mv[static_cast<std::size_t>(i)], panel.Frame_Modelview_Matrix.m[i]);
}

TEST_F(MapDrawing, ClearColourFollowsTheBackgroundAndTextColourToo) {
    struct Case {
        double background;
        bool set;
        float clear;
        std::array<float, 4> text;  // the caller's colour is (0.2, 0.4, 0.6, 0.7)
    };
    const Case cases[] = {{0.0, true, 0.0f, {1, 1, 1, 1}},
                          {1.0, true, 1.0f, {0, 0, 0, 1}},
                          {0.5, false, 0.0f, {0.2f, 0.4f, 0.6f, 0.7f}}};
    for (const Case& c : cases) {
        target.reset();
        panel.Display_Parameters.Background = c.background;
        painter.paint_frame(target);
        const auto clear = target.of(Call::Clear).at(0);
        EXPECT_EQ(clear.Args[0] != 0.0, c.set) << c.background;
        if (c.set) {
            EXPECT_EQ(clear.Args[1], c.clear);
        }
        target.reset();
        target.colour(0.2f, 0.4f, 0.6f, 0.7f);
        painter.renderBitmapString(target, 1, 2, 3, 8, "abc");
        const auto text = target.of(Call::Text).at(0);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(text.Colour[i], c.text[i]) << c.background;
        EXPECT_FALSE(text.Lit) << "texts are drawn unlit";
        EXPECT_EQ(target.Calls.back().Kind, Call::Lighting);
        EXPECT_EQ(target.Calls.back().Args[0], 1.0) << "lighting on again afterwards";
    }
}

TEST_F(MapDrawing, ColourBarIsDrawnInWindowCoordinatesWithItsLabels) {
    Surface_Class& m = add_grid_map();
    m.Values_List.add_value(kind("LAT"));
    m.Values_List.Current_Value_Name = "LAT";
    study.Min_Value = 0.5;
    study.Max_Value = 1.5e6;
    panel.set_viewport(400, 300);
    painter.draw_palette(target);
    ASSERT_EQ(target.Calls.front().Kind, Call::Begin_Window);
    EXPECT_EQ(target.Calls.front().Args, (std::vector<double>{400, 300}));
    EXPECT_EQ(target.Calls.back().Kind, Call::End_Window);
    const Recorded_Call* bar = first_draw(Draw_Primitive::Quads);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Args[0], 80 * 4);
    EXPECT_FALSE(bar->Lit);
    const auto texts = target.texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0].substr(0, 4), "0.5 ");
    EXPECT_EQ(texts[1].substr(0, 9), "1.5e+06 ");

    // The statistics line: one line in a wide view; in this narrow one it wraps at its
    // blanks, each line inside the view, the last at the line's place (10, 10) and the
    // others stacked above it.
    const auto lines = target.of(Call::Text);
    target.reset();
    panel.set_viewport(2000, 300);
    painter.draw_palette(target);
    const auto wide = target.texts();
    ASSERT_EQ(wide.size(), 3u);
    ASSERT_GT(lines.size(), 3u);
    std::string joined;
    const int line = target.text_line_height(panel.Display_Parameters.Font_ID);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        joined += (i > 2 ? " " : "") + lines[i].Text;
        EXPECT_LE(10 + target.text_width(panel.Display_Parameters.Font_ID, lines[i].Text), 400 - 5) << lines[i].Text;
        EXPECT_EQ(lines[i].Args[0], 10.0);
        EXPECT_EQ(lines[i].Args[1], 10.0 + line * static_cast<double>(lines.size() - 1 - i));
    }
    EXPECT_EQ(joined, wide[2]);
}

TEST_F(MapDrawing, TextsWrapAtBlanks) {
    const auto width = [](const std::string& t) { return static_cast<int>(t.size()) * 10; };  // 10 px a character
    struct Case {
        std::string text;
        double width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Mean= 5 SD=2", 200, {"Mean= 5 SD=2"}},
        {"Mean= 5 SD=2", 70, {"Mean= 5", "SD=2"}},
        {"Mean= 5 SD=2", 69, {"Mean=", "5 SD=2"}},
        {"Vol=64.9[cm3] x", 50, {"Vol=64.9[cm3]", "x"}},  // a word wider than the line stands alone
        {"", 50, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapped_lines(c.text, c.width, width), c.lines) << c.text << " " << c.width;
}

//---- Surface ---------------------------------------------------------------------------

TEST_F(MapDrawing, LimitFlagsKeepTrianglesByTheirFirstNode) {
    struct Case {
        bool bottom, top;
        double y0;  // of the first node; the level is 0
        bool drawn;
    };
    const Case cases[] = {
        {false, false, 1, true}, {false, false, -1, true}, {false, false, 0, true},
        {true, false, 1, true},  {true, false, -1, false}, {true, false, 0, false},
        {false, true, 1, false}, {false, true, -1, true},  {false, true, 0, false},
        {true, true, 1, true},   {true, true, -1, true},   {true, true, 0, false},
    };
    Surface_Class& m = add_grid_map();
    m.Triangles_Set.resize(1);
    for (const Case& c : cases) {
        m.Surface_Node_Set[static_cast<std::size_t>(m.Triangles_Set[0].Nodes[0])].Position[1] = c.y0;
        panel.Display_Parameters.Limit_Image_Display_Bottom = c.bottom;
        panel.Display_Parameters.Limit_Image_Display_Top = c.top;
        target.reset();
        painter.paint_surface(target, 0, 0, false);
        EXPECT_EQ(first_draw(Draw_Primitive::Triangles) != nullptr, c.drawn)
            << "bottom " << c.bottom << " top " << c.top << " y0 " << c.y0;
    }
}

TEST_F(MapDrawing, RemovedTriangleGetsNoTriangleNorNormalLine) {
    Surface_Class& m = add_grid_map();
    m.Triangles_Set.resize(2);
    m.Triangles_Set[0].Removed = 1;
    m.Triangles_Set[1].Normal = {0.0f, 0.0f, 1.0f};
    panel.Display_Parameters.Display_Normals = true;
    panel.Display_Parameters.Data_Point_Size = 0.5;
    painter.paint_surface(target, 0, 0, false);
    const Recorded_Call* tri = first_draw(Draw_Primitive::Triangles);
    const Recorded_Call* normals = first_draw(Draw_Primitive::Lines);
    ASSERT_TRUE(tri && normals);
    EXPECT_EQ(tri->Args[0], 3);
    ASSERT_EQ(normals->Args[0], 2);
    // From the centroid, along the triangle normal, Data_Point_Size x 20 long.
    const auto& t = m.Triangles_Set[1];
    double c[3] = {0, 0, 0};
    for (int n : t.Nodes)
        for (std::size_t i = 0; i < 3; ++i) c[i] += m.Surface_Node_Set[static_cast<std::size_t>(n)].Position[i] / 3;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(normals->Positions[i], static_cast<float>(c[i]));
    EXPECT_FLOAT_EQ(normals->Positions[5], static_cast<float>(c[2] + 10.0));
    // Each vertex carries its node's normal.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tri->Normals[static_cast<std::size_t>(3 * i + 2)], 1.0f);
}

TEST_F(MapDrawing, EdgesTwiceAndNormalsInThePreviousColour) {
    Surface_Class& m = add_grid_map();
    m.Surface_Node_Set[0].Neighbour_Nodes.push_back(99);  // outside the nodes: skipped
    auto& p = panel.Display_Parameters;
    p.Display_Edges = p.Display_Normals = true;
    target.colour(0.3f, 0.2f, 0.1f, 1.0f);
    painter.paint_surface(target, 0, 0, false);
    std::size_t neighbours = 0;
    for (const auto& v : m.Surface_Node_Set) neighbours += v.Neighbour_Nodes.size();
    const auto draws = target.of(Call::Draw);
    ASSERT_GE(draws.size(), 3u);
    EXPECT_EQ(draws[0].Colour, (std::array<float, 4>{0.3f, 0.2f, 0.1f, 1.0f})) << "normals: no colour of their own";
    EXPECT_EQ(draws[0].Line_Width, 1.0f);
    EXPECT_EQ(draws[1].Args[0], 2.0 * static_cast<double>(neighbours - 1)) << "each edge from both of its ends";
    EXPECT_EQ(draws[1].Line_Width, 1.5f);
    EXPECT_FLOAT_EQ(draws[1].Colour[0], 0.1f);
}

TEST_F(MapDrawing, TriangleColoursBySegmentIdNodeColoursOrGrey) {
    struct Case {
        bool ids_are_positions;
        int segment;
        bool set_valid;
        std::array<float, 3> expected;  // of the first vertex
    };
    // Node colours are (0.25, 0.5, 0.75); listed segments 3 and 42 have distinct colours.
    const std::array<float, 3> node{0.25f, 0.5f, 0.75f}, grey{0.5f, 0.5f, 0.5f};
    const std::array<float, 3> third{30 / 255.0f, 31 / 255.0f, 32 / 255.0f};
    const Case cases[] = {
        {true, 3, true, third},  {true, 0, true, node},   {true, -1, true, node}, {true, 99, true, node},
        {true, 3, false, third}, {true, 0, false, grey},  {false, 42, true, third}, {false, 3, true, node},
        {false, 1, true, node},  {false, 41, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        segments.Segments.clear();
        if (c.ids_are_positions) {
            for (int i = 0; i < 4; ++i) add_segment(i, "s" + std::to_string(i), i * 10, i * 10 + 1, i * 10 + 2);
        } else {
            add_segment(0, "none", 1, 2, 3);
            add_segment(41, "a", 0, 0, 0);
            add_segment(42, "b", 30, 31, 32);
        }
        study.Surfaces.clear();
        Surface_Class& m = add_grid_map();
        m.Values_List.add_value(kind("Segmented areas"));
        m.Values_List.Current_Value_Name = "Segmented areas";
        m.Triangles_Set.resize(1);
        m.Triangles_Set[0].Segment_Id = c.segment;
        for (auto& v : m.Surface_Node_Set) v.Display_Colour = {0.25f, 0.5f, 0.75f};
        if (!c.set_valid) m.Current_Data_Points_Set_Ptr = -1;
        panel.Display_Parameters.Alpha = 0.8;
        target.reset();
        painter.paint_surface(target, 0, 0, false);
        const Recorded_Call* tri = first_draw(Draw_Primitive::Triangles);
        ASSERT_NE(tri, nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(tri->Colours[static_cast<std::size_t>(i)], c.expected[static_cast<std::size_t>(i)])
                << "segment " << c.segment << " ids=positions " << c.ids_are_positions << " set " << c.set_valid;
        EXPECT_FLOAT_EQ(tri->Colours[3], 0.8f);
    }
    // Another current value: node colours whatever the segment.
    study.Surfaces[0].Values_List.Current_Value_Name = "LAT";
    study.Surfaces[0].Triangles_Set[0].Segment_Id = 42;
    study.Surfaces[0].Current_Data_Points_Set_Ptr = 0;
    target.reset();
    painter.paint_surface(target, 0, 0, false);
    EXPECT_FLOAT_EQ(first_draw(Draw_Primitive::Triangles)->Colours[0], 0.25f);
}

TEST_F(MapDrawing, SegmentNamesOnlyWithTheBoxCheckedAndAPresentCentre) {
    add_segment(0, "none", 0, 0, 0);
    add_segment(1, "Septum", 0, 0, 0);
    add_segment(2, "Roof", 0, 0, 0);
    Surface_Class& m = add_grid_map();
    for (auto& t : m.Segment_Centers) t.assign(3, 0.0);
    m.Segment_Centers[0][1] = 1.0;
    m.Segment_Centers[1][1] = 2.0;
    m.Segment_Centers[2][1] = 3.0;
    m.Segment_Centers[5][1] = 1.0;  // normal +z
    panel.Display_Parameters.Text_Distance = 2.0;
    struct Case {
        int box;  // -1 as the panel starts, 0 unchecked, 1 checked
        bool no_names;
        bool shown;
    };
    for (const Case c : {Case{-1, false, true}, Case{1, false, true}, Case{0, false, false}, Case{1, true, false}}) {
        panel.Display_Parameters.Display_Segment_Names = c.box < 0 ? OpenGL_Panel_Display_Parameters_class{}.Display_Segment_Names
                                                                   : c.box == 1;
        target.reset();
        painter.paint_surface(target, 0, 0, c.no_names);
        const auto texts = target.of(Call::Text);
        ASSERT_EQ(texts.size(), c.shown ? 1u : 0u) << c.box << c.no_names;
        if (c.shown) {
            EXPECT_EQ(texts[0].Text, "Septum");
            EXPECT_EQ(texts[0].Args, (std::vector<double>{1.0, 2.0, 5.0}));
        }
    }
}

TEST_F(MapDrawing, ContourLinesUnlitBlackWithTheLineThickness) {
    Surface_Class& m = add_grid_map();
    m.Values_List.add_value(kind("LAT"));
    m.Values_List.Current_Value_Name = "LAT";
    m.Contour_Lines.push_back({1, 2, 3, 4, 5, 6});
    panel.Display_Parameters.Line_Thickness = 3;
    painter.paint_surface(target, 0, 0, false);
    EXPECT_EQ(first_draw(Draw_Primitive::Lines), nullptr) << "contour flag clear";
    m.Values_List.set_current_value_contours_display_flag(true);
    target.reset();
    painter.paint_surface(target, 0, 0, false);
    const Recorded_Call* lines = first_draw(Draw_Primitive::Lines);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->Positions, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(lines->Lit);
    EXPECT_EQ(lines->Line_Width, 3.0f);
    EXPECT_EQ(lines->Colour[0] + lines->Colour[1] + lines->Colour[2], 0.0f);
}

//---- Paths -----------------------------------------------------------------------------

TEST(MapDrawingTexts, PathEndTexts) {
    // '.' whatever the person's locale.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(path_end_text(0.0, 0.0), "End ");
    EXPECT_EQ(path_end_text(12.3, 0.0), "End  (length=12.3 mm)");
    EXPECT_EQ(path_end_text(12.3, 4.1), "End  (length=12.3 mm) (1/gradient=3 mm/[])");
    EXPECT_EQ(path_end_text(1234.5, -0.5), "End  (length=1.23e+03 mm) (1/gradient=-2.47e+03 mm/[])");
    EXPECT_EQ(path_end_text(0.0, 2.0), "End  (1/gradient=0 mm/[])");
    std::setlocale(LC_ALL, previous.c_str());
}

TEST_F(MapDrawing, PathMarkersWithTheirTextsSkippedOutsideTheNodes) {
    Surface_Class& m = add_grid_map(6.15);
    m.Values_List.add_value(kind("LAT"));
    m.Values_List.Current_Value_Name = "LAT";
    for (auto& v : m.Surface_Node_Set) v.set_value(0, 0, 0.0);
    m.Surface_Node_Set[2].set_value(0, 0, 4.1);
    m.Path_Start_Node_Ptr = 0;
    m.Path_Intermediate_Node_Ptr = 6;  // beyond the 6 nodes
    m.Path_End_Node_Ptr = 2;
    m.Path_Nodes = {0, 1, -1, 2};
    panel.Display_Parameters.Text_Distance = 1.0;
    painter.paint_surface(target, 0, 0, false);
    EXPECT_EQ(target.texts(),
              (std::vector<std::string>{"Start", "End  (length=12.3 mm) (1/gradient=3 mm/[])"}));
    const auto s = spheres();
    ASSERT_EQ(s.size(), 2u + 3u);
    EXPECT_DOUBLE_EQ(s[0].Args[3], 1.5);
    EXPECT_DOUBLE_EQ(s[2].Args[3], 2.5);
    EXPECT_EQ(s[2].Colour, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(target.of(Call::Text)[0].Args, (std::vector<double>{0.0, 0.0, 1.0}));

    m.Path_Start_Node_Ptr = -1;
    m.Path_End_Node_Ptr = 0;
    target.reset();
    painter.paint_surface(target, 0, 0, false);
    EXPECT_EQ(target.texts(), (std::vector<std::string>{"End "}));

    panel.Display_Parameters.Display_Paths = false;
    target.reset();
    painter.paint_surface(target, 0, 0, false);
    painter.paint_17_LV_segmentation_markers(target, 0);
    EXPECT_TRUE(target.texts().empty());
    EXPECT_TRUE(spheres().empty());
}

//---- Points and markers ----------------------------------------------------------------

TEST_F(MapDrawing, DataPointsNamesAndPointingCross) {
    Surface_Class& m = add_grid_map();
    auto& set = m.Data_Point_Set[0];
    for (int i = 0; i < 3; ++i) {
        Data_Point d;
        d.Position = {double(i), 10.0, 0.0};
        d.Display_Colour = {0.1 * i, 0.2, 0.3};
        d.Roving_Signal.Name = "P" + std::to_string(i);
        d.Closest_Node = i == 2 ? -1 : i;
        set.Data_Points.push_back(d);
    }
    set.Data_Points[1].Closest_Node = 99;  // out of range: no offset either
    set.Marked_Data_Point_2 = 1;
    m.Current_Data_Point_Ptr = 2;
    auto& p = panel.Display_Parameters;
    p.Data_Point_Size = 2.0;
    p.Text_Distance = 2.0;
    p.Display_Data_Point_Names = true;
    painter.paint_data_points(target, 0, 0);
    const auto s = spheres();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].Args[3], 2.0);
    EXPECT_EQ(s[1].Args[3], 3.0) << "marked points are 1.5 times larger";
    EXPECT_FLOAT_EQ(s[2].Colour[0], 0.2f);
    const auto t = target.of(Call::Text);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].Args, (std::vector<double>{0.0, 10.0, 4.0})) << "Text_Distance squared along the normal";
    EXPECT_EQ(t[1].Args, (std::vector<double>{1.0, 10.0, 0.0}));
    EXPECT_EQ(t[2].Args, (std::vector<double>{2.0, 10.0, 0.0}));
    EXPECT_EQ(t[0].Text, "P0");
    const Recorded_Call* cross = first_draw(Draw_Primitive::Lines);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->Positions,
              (std::vector<float>{-18, 10, 0, 22, 10, 0, 2, -10, 0, 2, 30, 0, 2, 10, -20, 2, 10, 20}));
    EXPECT_EQ(cross->Line_Width, 4.0f);
    EXPECT_FLOAT_EQ(cross->Colour[1], 0.9f);

    // No points without Draw_Data_Points or with an invalid set.
    p.Draw_Data_Points = false;
    target.reset();
    painter.paint_data_points(target, 0, 0);
    EXPECT_TRUE(target.Calls.empty());
    p.Draw_Data_Points = true;
    m.Current_Data_Points_Set_Ptr = 1;
    painter.paint_data_points(target, 0, 0);
    painter.paint_data_points(target, 5, 0);
    EXPECT_TRUE(target.Calls.empty());
}

TEST_F(MapDrawing, AblationPointsLabelsAndRegistrationMarkers) {
    Surface_Class& m = add_grid_map();
    Ablation_Point_Class a, hidden;
    a.Position = {1, 2, 3};
    hidden.Hidden = true;
    m.Ablation_Points = {a, hidden};
    Label_Class l;
    l.Position = {5, 5, 5};
    l.Normal = {1, 0, 0};
    l.Text = "SC";
    m.Labels.push_back(l);
    m.ABC_Registration_Markers.Set_Flags = {false, true, false};
    m.ABC_Registration_Markers.Points[1] = {7, 8, 9};
    m.ABC_Registration_Markers.Normals[1] = {0, 1, 0};
    auto& p = panel.Display_Parameters;
    p.Data_Point_Size = 2.0;
    p.Ablation_Point_Size = 1.5;
    p.Label_Sphere_Factor = 3.0;
    p.Text_Distance = 0.5;
    painter.paint_ablation_points(target, 0);
    painter.paint_labels(target, 0);
    painter.paint_surface(target, 0, 0, false);
    const auto s = spheres();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].Args, (std::vector<double>{1, 2, 3, 2.0 * 1.4 * 1.5}));
    EXPECT_FLOAT_EQ(s[0].Colour[0], 0.9f);
    EXPECT_EQ(s[1].Args, (std::vector<double>{5, 5, 5, 6.0}));
    EXPECT_EQ(s[2].Args, (std::vector<double>{7, 8, 9, 6.0}));
    EXPECT_EQ(s[2].Colour, (std::array<float, 4>{0, 1, 0, 1}));
    const auto t = target.of(Call::Text);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].Text, "SC");
    EXPECT_EQ(t[0].Args, (std::vector<double>{5.5, 5, 5}));
    EXPECT_EQ(t[1].Text, "Geo Registration Point B");
    EXPECT_EQ(t[1].Args, (std::vector<double>{7, 8.5, 9}));

    p.Display_Ablation_Points = p.Display_Labels = p.Display_Registration_Points = false;
    target.reset();
    painter.paint_ablation_points(target, 0);
    painter.paint_labels(target, 0);
    painter.paint_surface(target, 0, 0, false);
    EXPECT_TRUE(spheres().empty());
}

// Where a marker's name goes on the window: a name 100 x 20 pixels (its box from 5 below
// its baseline to 15 above), its marker's sphere of radius 4, in the 370 x 460 view of a
// 1280 x 800 main window. Each expected place worked out by hand from the rules: inside
// the view 2 pixels from its edges, within 20 pixels of the sphere (24 of its centre),
// clear of the names placed before, as near as can be to its own place.
TEST_F(MapDrawing, MarkerNamePlaces) {
    struct Case {
        const char* what;
        double x, y;                // its own place
        double marker_x, marker_y;  // the sphere's centre
        std::vector<Text_Box> placed;
        std::optional<std::array<double, 2>> want;
        int width = 370;
    };
    const Text_Box above_anchor{140, 240, 195, 215};  // a name placed at (140, 200)
    const std::vector<Text_Box> stack{{0, 370, 170, 190}, {0, 370, 190, 210}, {0, 370, 210, 230}};
    const std::vector<Case> cases = {
        {"clear of everything: stays", 150, 200, 148, 197, {}, {{150, 200}}},
        // Right edge: 370 - 2 - 100.
        {"past the right edge", 330, 200, 325, 200, {}, {{268, 200}}},
        {"sphere just past the right edge (13 px from the box)", 330, 200, 385, 200, {}, {{268, 200}}},
        {"sphere well past the right edge (48 px)", 425, 200, 420, 200, {}, std::nullopt},
        {"past the left edge", -30, 200, -5, 200, {}, {{2, 200}}},
        // Top: 460 - 2 - 15; bottom: 2 + 5.
        {"past the top", 150, 455, 150, 452, {}, {{150, 443}}},
        {"past the bottom", 150, 3, 150, 5, {}, {{150, 7}}},
        // Its box may begin at most 24 above the centre: y - 5 <= 224.
        {"too far above its marker", 150, 300, 150, 200, {}, {{150, 229}}},
        // Up to y - 5 = 215 (17 px) beats down to y + 15 = 195 (23 px).
        {"over a name: the shorter way", 150, 203, 150, 200, {above_anchor}, {{150, 220}}},
        {"over a name: up or down as far, down", 150, 200, 150, 200, {above_anchor}, {{150, 180}}},
        // Up (y - 5 >= 215) would leave 25 px to the centre at 190; down to 180 (32 px)
        // beats left to x = 40 (110 px).
        {"over a name, up out of reach", 150, 212, 150, 190, {above_anchor}, {{150, 180}}},
        // Every place within reach covers the stack: at least 6 rows, at its top (y - 5
        // = 224, 29 px) or its bottom (y + 15 = 176, 39 px): the nearer.
        {"no place clear: covers the least", 150, 200, 150, 200, stack, {{150, 229}}},
        {"a view narrower than the name", 30, 200, 40, 200, {}, {{2, 200}}, 80},
        {"a view without size", 30, 200, 40, 200, {}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Name_Request name;
        name.X = c.x;
        name.Y = c.y;
        name.Width = 100;
        name.Height = 20;
        name.Marker_X = c.marker_x;
        name.Marker_Y = c.marker_y;
        name.Marker_Radius = 4;
        const auto got = name_position(name, c.width, 460, c.placed);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (!got) continue;
        EXPECT_NEAR((*got)[0], (*c.want)[0], 1e-6);
        EXPECT_NEAR((*got)[1], (*c.want)[1], 1e-6);
    }
}

namespace {

// The camera of the marker name tests: no rotation, the eye 100 mm in front of z = 0, a
// 45 degree vertical field of view. A point at depth d = 100 - z lies f h / 2 / d pixels
// from the centre of a w x h view per mm, f = 1 / tan(22.5 degrees).
void look_from_100_mm(OpenGL_Panel_Base& panel, int width, int height) {
    panel.Display_Parameters.Zoom_Z = -100.0;
    panel.Transform = identity_mat4();
    panel.set_viewport(width, height);
    panel.compute_frame_camera();
}

// The registration marker names the painter drew, each with its place on the window,
// checking that each was drawn in window coordinates of the view's size and that the
// frame's camera was loaded again after them.
std::vector<std::pair<std::string, std::array<double, 2>>> names_on_window(const Recording_Draw_Target& target,
                                                                           const OpenGL_Panel_Base& panel) {
    std::vector<std::pair<std::string, std::array<double, 2>>> names;
    const auto& calls = target.Calls;
    const std::vector<double> camera(panel.Frame_Modelview_Matrix.m, panel.Frame_Modelview_Matrix.m + 16);
    std::size_t begin = calls.size();  // the open window coordinates, if any
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].Kind == Call::Begin_Window) begin = i;
        if (calls[i].Kind == Call::End_Window) begin = calls.size();
        if (calls[i].Kind != Call::Text || calls[i].Text.rfind("Geo Registration", 0) != 0) continue;
        if (begin == calls.size()) {
            ADD_FAILURE() << calls[i].Text << " drawn in 3D";
            continue;
        }
        EXPECT_EQ(calls[begin].Args, (std::vector<double>{double(panel.Viewport_Width), double(panel.Viewport_Height)}));
        EXPECT_EQ(calls[i].Args[2], 0.0);
        std::size_t end = i;
        while (end < calls.size() && calls[end].Kind != Call::End_Window) ++end;
        EXPECT_TRUE(end + 1 < calls.size() && calls[end + 1].Kind == Call::Load_Modelview && calls[end + 1].Args == camera)
            << calls[i].Text << ": the camera again after the window coordinates";
        names.push_back({calls[i].Text, {calls[i].Args[0], calls[i].Args[1]}});
    }
    return names;
}

}  // namespace

// A marker's name stays inside the view and beside its marker, in the view of a 1280 x
// 800 main window (370 x 460) and of a 1600 x 1000 one (530 x 580); a marker far outside
// the view or behind a map shows none. The recording target's names are 312 x 23 pixels
// (5.75 below the baseline, 17.25 above); markers of radius 3 mm with their names 1 mm
// above them along z. The places worked out by hand with look_from_100_mm: a name past
// the right edge starts at w - 2 - 312, past the top its baseline lies at h - 2 - 17.25,
// past the bottom at 2 + 5.75.
TEST_F(MapDrawing, RegistrationMarkerNamesInTheView) {
    struct View_Case {
        const char* what;
        Point_3D marker;
        std::optional<std::array<double, 2>> small, large;  // the name's place in either view
    };
    const std::vector<View_Case> cases = {
        // Anchor at 325.2 (small) and 441.8 (large) across.
        {"near the right edge", {25, 0, 0}, {{56, 230}}, {{216, 290}}},
        // Anchor at -11.3 (small; the sphere reaches 7.3 into the view) and 17.5 (large).
        {"at the left edge", {-35, 0, 0}, {{2, 230}}, {{17.482144867808927, 290}}},
        // Anchor 454.4 up and 185 across (small), 572.9 up and 265 across (large).
        {"at the top", {0, 40, 0}, {{56, 440.75}}, {{216, 560.75}}},
        {"at the bottom", {0, -40, 0}, {{56, 7.75}}, {{216, 7.75}}},
        // The sphere's centre 259 (small) and 295 (large) pixels left of the view.
        {"far left of the view", {-80, 0, 0}, std::nullopt, std::nullopt},
        // On the map of spacing 10 (x 0 to 20, y 0 to 10): anchor (241.1, 258.04) small,
        // (335.7, 325.36) large.
        {"on the map", {10, 5, 0}, {{56, 258.04389491645514}}, {{216, 325.359693590313}}},
        {"behind the map", {10, 5, -5}, std::nullopt, std::nullopt},
    };
    auto& p = panel.Display_Parameters;
    p.Text_Distance = 1.0;
    p.Data_Point_Size = 1.0;
    for (const auto& [width, height] : {std::pair{370, 460}, std::pair{530, 580}}) {
        look_from_100_mm(panel, width, height);
        for (const View_Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in " + std::to_string(width) + " x " + std::to_string(height));
            study.Surfaces.clear();
            Surface_Class& m = add_grid_map(10.0);
            m.ABC_Registration_Markers.Set_Flags = {true, false, false};
            m.ABC_Registration_Markers.Points[0] = c.marker;
            m.ABC_Registration_Markers.Normals[0] = {0, 0, 1};
            target.reset();
            painter.paint_3D_contents(target);
            ASSERT_EQ(spheres().size(), 1u) << "the sphere is drawn in any case";
            const auto names = names_on_window(target, panel);
            const auto& want = width == 370 ? c.small : c.large;
            ASSERT_EQ(names.size(), want ? 1u : 0u);
            EXPECT_TRUE(target.of(Call::Text).size() == names.size());
            if (!want) continue;
            EXPECT_EQ(names[0].first, "Geo Registration Point A");
            EXPECT_NEAR(names[0].second[0], (*want)[0], 0.01);
            EXPECT_NEAR(names[0].second[1], (*want)[1], 0.01);
        }
    }
}

// A second map registered onto the first, in the view of a 1280 x 800 main window: its
// markers 0.2 mm from the first map's (A, B) or far from every other (C). Each name
// takes the nearest place clear of those drawn before it and within 20 pixels of its
// sphere (16.66 pixels in radius); a frame drawn again, or a map drawn again alone,
// places every name where it was. Anchors at x = -30, -29.5, -29.8 and -29.3 mm lie at
// 16.74, 19.54, 17.86 and 20.66 pixels across, all at 230 up; 30 mm up or down is 168.26
// pixels. Names 312 x 23.
TEST_F(MapDrawing, RegistrationMarkerNamesOfASecondMap) {
    auto& p = panel.Display_Parameters;
    p.Text_Distance = 1.0;
    p.Data_Point_Size = 1.0;
    look_from_100_mm(panel, 370, 460);
    for (int k = 0; k < 2; ++k) {
        Surface_Class& m = add_grid_map();
        m.ABC_Registration_Markers.Set_Flags = {true, true, true};
        m.ABC_Registration_Markers.Normals = {Point_3D{0, 0, 1}, Point_3D{0, 0, 1}, Point_3D{0, 0, 1}};
    }
    study.Surfaces[0].ABC_Registration_Markers.Points = {Point_3D{-30, 0, 0}, Point_3D{-29.5, 0, 0},
                                                         Point_3D{-30, -30, 0}};
    study.Surfaces[1].ABC_Registration_Markers.Points = {Point_3D{-29.8, 0, 0}, Point_3D{-29.3, 0, 0},
                                                         Point_3D{-30, 30, 0}};
    const std::vector<std::pair<std::string, std::array<double, 2>>> want = {
        {"Geo Registration Point A", {16.736630501269133, 230}},
        // Over A: up to 253 or down to 207 alike; the lower.
        {"Geo Registration Point B", {19.54101999291464, 207}},
        {"Geo Registration Point C", {16.736630501269133, 61.73663050126913}},
        // Over A and B: up to 253 beats down to 184.
        {"Geo Registration Point A", {17.858386297927353, 253}},
        // Over A, B and the second A: up to 276 would leave the box 23.6 pixels from the
        // sphere; down to 184.
        {"Geo Registration Point B", {20.662775789572834, 184}},
        {"Geo Registration Point C", {16.736630501269133, 398.26336949873087}},
    };
    const auto expect_places = [&](const std::vector<std::pair<std::string, std::array<double, 2>>>& got,
                                   std::size_t from) {
        ASSERT_EQ(got.size() + from, want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i + from);
            EXPECT_EQ(got[i].first, want[i + from].first);
            EXPECT_NEAR(got[i].second[0], want[i + from].second[0], 0.01);
            EXPECT_NEAR(got[i].second[1], want[i + from].second[1], 0.01);
        }
    };
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        target.reset();
        painter.paint_3D_contents(target);
        expect_places(names_on_window(target, panel), 0);
        const auto& placed = painter.placed_marker_names();
        ASSERT_EQ(placed.size(), 6u);
        EXPECT_EQ(placed[4].Map, 1);
        EXPECT_EQ(placed[4].Marker, 1);
        EXPECT_NEAR(placed[4].Box[3], 184 + 17.25, 0.01);
    }
    target.reset();
    painter.paint_surface(target, 1, 0, false);
    expect_places(names_on_window(target, panel), 3);
}

TEST_F(MapDrawing, LVMarkersInTheirOrder) {
    Surface_Class& m = add_grid_map();
    for (int i = 0; i < 10; ++i) m.LV_Landmark_Node_Ptrs[static_cast<std::size_t>(i)] = i % 6;
    m.LV_Landmark_Node_Ptrs[2] = -1;
    m.LV_Landmark_Node_Ptrs[3] = 6;
    m.Path_Start_Node_Ptr = 1;
    m.Path_Intermediate_Node_Ptr = 2;
    m.Path_End_Node_Ptr = 3;
    m.LV_Segmentation_Paths[4] = {0, 1, 7};
    m.Path_Nodes = {5};
    panel.Display_Parameters.Data_Point_Size = 1.0;
    painter.paint_17_LV_segmentation_markers(target, 0);
    EXPECT_EQ(target.texts(),
              (std::vector<std::string>{"APEX", "Septal_Anterior", "Start", "End", "Ap_SA_Intermediate",
                                        "Ap_SL_Intermediate", "Ap_AL_Intermediate", "Intermediate",
                                        "Lat_Base_Intermediate", "Sept_Base_Intermediate", "Ant_Base_Intermediate"}));
    const auto s = spheres();
    ASSERT_EQ(s.size(), 11u + 3u);
    EXPECT_EQ(s[0].Args[3], 2.0);
    EXPECT_EQ(s[11].Args[3], 0.9);
    EXPECT_EQ(s[13].Args[0], 2.0) << "the marked path (node 5) after the LV paths";
    EXPECT_EQ(s[13].Args[1], 1.0);
    panel.Display_Parameters.Display_17_LV_Markers = false;
    target.reset();
    painter.paint_17_LV_segmentation_markers(target, 0);
    EXPECT_TRUE(target.Calls.empty());
}

//---- Slices ----------------------------------------------------------------------------

Image_2D_Class thumbnail(int w, int h, std::vector<std::uint8_t> pixels) {
    Image_2D_Class image;
    image.Width = w;
    image.Height = h;
    image.Thumbnail_Width = w;
    image.Thumbnail_Height = h;
    image.Thumbnail_Pixels = std::move(pixels);
    return image;
}

TEST(MapDrawingSlices, TexelAlphaFollowsTheFiltersAndTheBuffer) {
    // Blue, bluish, green, grey; the fourth pixel's bytes missing in the short case.
    const std::vector<std::uint8_t> px = {0, 0, 255, 100, 100, 200, 0, 255, 0, 90, 90, 90};
    struct Case {
        bool blue, green, short_buffer;
        std::array<int, 4> alpha;
    };
    const Case cases[] = {
        {false, false, false, {255, 255, 255, 255}}, {true, false, false, {0, 255, 255, 255}},
        {false, true, false, {255, 255, 0, 255}},    {true, true, false, {255, 255, 255, 255}},
        {false, false, true, {255, 255, 255, 0}},
    };
    for (const Case& c : cases) {
        Image_2D_Class image = thumbnail(2, 2, px);
        if (c.short_buffer) image.Thumbnail_Pixels.resize(10);
        std::vector<std::uint8_t> rgba;
        slice_texels(image, c.blue, c.green, rgba);
        ASSERT_EQ(rgba.size(), 16u);
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(rgba[static_cast<std::size_t>(4 * t + 3)], c.alpha[static_cast<std::size_t>(t)])
                << "texel " << t << " blue " << c.blue << " green " << c.green << " short " << c.short_buffer;
        EXPECT_EQ(rgba[4], 100);
        EXPECT_EQ(rgba[6], 200);
    }
    Image_2D_Class a = thumbnail(2, 2, px), b = a;
    b.Thumbnail_Pixels[5] = 201;
    EXPECT_NE(slice_pixels_hash(a), slice_pixels_hash(b));
}

TEST_F(MapDrawing, SliceQuadCornersRotationLimitsAndRegistrationPoints) {
    Surface_Class& m = add_grid_map();
    auto& list = m.Images;
    list.Pixel_Size = 0.1;
    for (int k = 0; k < 3; ++k) {
        Image_2D_Class image = thumbnail(150, 150, std::vector<std::uint8_t>(150 * 150 * 3, 7));
        image.Width = 97;  // narrower than its thumbnail
        image.Height = 300;
        image.Rotation_Angle = 10.0 * k;
        list.Images.push_back(image);
    }
    list.update_data_set();
    list.Images[0].Registration_Point_Set[2] = true;
    list.Images[0].Registration_Points[2] = {10.7, 20.2};
    list.Current_Image = 1;
    auto& p = panel.Display_Parameters;
    p.Data_Point_Size = 1.0;
    p.Text_Distance = 1.0;
    painter.draw_fluoro_images_3D(target, 0);

    const auto slices = target.of(Call::Slice);
    ASSERT_EQ(slices.size(), 3u);
    const auto rotations = target.of(Call::Rotate);
    ASSERT_EQ(rotations.size(), 3u);
    EXPECT_EQ(rotations[2].Args, (std::vector<double>{20.0, 0, 0, 1}));
    // The far corner is the picture's own far pixel: all 97 columns and 300 rows.
    double x = 0, y = 0, z = 0;
    list.ijk_to_xyz(97, 300, 1, x, y, z);
    const auto& c = slices[1].Picture.Corners;
    EXPECT_FLOAT_EQ(c[3][0], static_cast<float>(x));
    EXPECT_FLOAT_EQ(c[3][2], static_cast<float>(z));
    list.ijk_to_xyz(97, 0, 1, x, y, z);
    EXPECT_FLOAT_EQ(c[1][0], static_cast<float>(x));
    EXPECT_FLOAT_EQ(c[1][1], static_cast<float>(y));
    EXPECT_EQ(slices[1].Picture.Slice, 1);
    EXPECT_FALSE(slices[1].Lit);
    // Registration point C: blue, at the truncated pixel, with its text beside it.
    list.ijk_to_xyz(10, 20, 0, x, y, z);
    const auto s = spheres();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].Args, (std::vector<double>{x, y, z, 2.0}));
    EXPECT_EQ(s[0].Colour, (std::array<float, 4>{0, 0, 1, 1}));
    EXPECT_EQ(target.texts(), (std::vector<std::string>{"Image Registration Point C"}));
    EXPECT_FLOAT_EQ(static_cast<float>(target.of(Call::Text)[0].Args[0]), static_cast<float>(x + 1.0));

    struct Case {
        bool bottom, top;
        std::vector<int> drawn;
    };
    for (const Case& limit : {Case{true, false, {1, 2}}, Case{false, true, {0, 1}}, Case{true, true, {1}}}) {
        p.Limit_Image_Display_Bottom = limit.bottom;
        p.Limit_Image_Display_Top = limit.top;
        target.reset();
        painter.draw_fluoro_images_3D(target, 0);
        std::vector<int> drawn;
        for (const auto& call : target.of(Call::Slice)) drawn.push_back(call.Picture.Slice);
        EXPECT_EQ(drawn, limit.drawn);
    }
    // Registration points stay with the pictures hidden.
    p.Display_Images = false;
    target.reset();
    painter.draw_fluoro_images_3D(target, 0);
    EXPECT_TRUE(target.of(Call::Slice).empty());
    EXPECT_EQ(spheres().size(), 1u);
    // A slice not shown in 3D.
    p.Display_Images = true;
    p.Limit_Image_Display_Bottom = p.Limit_Image_Display_Top = false;
    list.Images[1].Image_Flag = false;
    target.reset();
    painter.draw_fluoro_images_3D(target, 0);
    ASSERT_EQ(target.of(Call::Slice).size(), 2u);
    EXPECT_EQ(target.of(Call::Slice)[1].Picture.Slice, 2);
}

//---- Arrows ----------------------------------------------------------------------------

TEST_F(MapDrawing, ArrowRotationsAndParts) {
    struct Case {
        std::array<double, 3> d;
        std::vector<std::vector<double>> rotations;
    };
    const double tilt = std::atan2(std::sqrt(2.0), 1.0) / 0.0174533;
    const Case cases[] = {
        {{10, 0, 0}, {{0.0, 0, 0, 1}, {90.0 * 0.017453292519943295 / 0.0174533, 0, 1, 0}}},
        {{0, 0, 10}, {}},
        {{0, 0, -10}, {{180, 1, 0, 0}}},
        {{10, 10, 10}, {{45.0 * 0.017453292519943295 / 0.0174533, 0, 0, 1}, {tilt, 0, 1, 0}}},
    };
    for (const Case& c : cases) {
        target.reset();
        painter.draw_Arrow(target, 1, 2, 3, 1 + c.d[0], 2 + c.d[1], 3 + c.d[2], 0.5);
        const auto r = target.of(Call::Rotate);
        ASSERT_EQ(r.size(), c.rotations.size());
        for (std::size_t i = 0; i < r.size(); ++i)
            for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(r[i].Args[j], c.rotations[i][j], 1e-9);
        EXPECT_EQ(target.of(Call::Translate)[0].Args, (std::vector<double>{1, 2, 3}));
    }
    // Head at L - 4t, cone 3t to 0 over 6t; shaft from 2t, radius t, L - 6t long.
    target.reset();
    painter.draw_Arrow(target, 0, 0, 0, 0, 0, 10, 0.5);
    const auto cyl = target.of(Call::Cylinder);
    ASSERT_EQ(cyl.size(), 2u);
    EXPECT_EQ(cyl[0].Args, (std::vector<double>{1.5, 0, 3, 32, 1}));
    EXPECT_EQ(cyl[1].Args, (std::vector<double>{0.5, 0.5, 7, 32, 1}));
    const auto tr = target.of(Call::Translate);
    EXPECT_EQ(tr[1].Args[2], 8.0);
    EXPECT_EQ(tr[2].Args[2], -7.0);
    EXPECT_EQ(target.of(Call::Disk).size(), 2u);
    EXPECT_EQ(target.Calls.front().Kind, Call::Push);
    EXPECT_EQ(target.Calls.back().Kind, Call::Pop);
    // Shorter than 6t: the head alone; length 0: nothing.
    target.reset();
    painter.draw_Arrow(target, 0, 0, 0, 0, 0, 2, 0.5);
    EXPECT_EQ(target.of(Call::Cylinder).size(), 1u);
    target.reset();
    painter.draw_Arrow(target, 1, 1, 1, 1, 1, 1, 0.5);
    EXPECT_TRUE(target.Calls.empty());
}

TEST_F(MapDrawing, ArrowsFromTransferEntropyValues) {
    Surface_Class& m = add_grid_map();
    for (const char* n : {"Transfer entropy x", "Transfer entropy y", "Transfer entropy z", "Transfer entropy Amp"})
        m.Values_List.add_value(kind(n));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<double>> values = {
        {1, 0, 0, 100}, {NO_VALUE, 0, 0, 100}, {1, 0, 0, NO_VALUE}, {1, nan, 0, 100}, {0, 0, 1, 100}};
    for (std::size_t i = 0; i < values.size(); ++i) {
        Data_Point d;
        d.Position = {double(i), 0, 0};
        d.Values = values[i];
        d.Closest_Node = i == 0 ? 0 : -1;
        m.Data_Point_Set[0].Data_Points.push_back(d);
    }
    auto& p = panel.Display_Parameters;
    p.Perpendicular_Shift = 2.0;
    p.Arrow_Scaling = 0.1;
    p.Arrow_Thickness = 0.15;
    for (double background : {0.0, 1.0}) {
        p.Background = background;
        target.reset();
        painter.paint_arrows(target);
        const auto pushes = target.of(Call::Push);
        ASSERT_EQ(pushes.size(), 2u) << "arrows only for points with four usable values";
        for (const auto& c : pushes) EXPECT_EQ(c.Colour, (std::array<float, 4>{1, 1, 1, 1}));
        const auto tr = target.of(Call::Translate);
        EXPECT_EQ(tr[0].Args, (std::vector<double>{0, 0, 2})) << "start shifted along the node normal";
        EXPECT_EQ(tr[3].Args, (std::vector<double>{4, 0, 0})) << "unlinked point: no shift";
    }
    // No arrows without "Transfer entropy Amp" or for a hidden map.
    m.Display_Geometry_Flag = false;
    target.reset();
    painter.paint_arrows(target);
    EXPECT_TRUE(target.Calls.empty());
}

TEST_F(MapDrawing, PointCloudAndGeometryNodes) {
    Surface_Class& m = add_grid_map();
    m.Point_Cloud = {{1, 2, 3}};
    m.Surface_Node_Set[1].Removed = true;
    panel.Display_Parameters.Display_Geometry_Nodes = true;
    painter.paint_3D_points_cloud(target, 0);
    painter.paint_geometry_nodes(target, 0);
    const Recorded_Call* cloud = first_draw(Draw_Primitive::Points);
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->Positions, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(cloud->Colour, (std::array<float, 4>{0, 0.7f, 0, 1}));
    EXPECT_EQ(spheres().size(), 5u) << "the removed node is skipped";
    EXPECT_DOUBLE_EQ(spheres()[0].Args[3], 0.3);
}

}  // namespace

//---- Maps without values ---------------------------------------------------------------

// Maps whose sets hold fewer than 3 points have no node values (interpolation needs 3):
// every node is grey, no colour bar and no mean or SD are drawn. A map with values beside
// one without keeps its palette colours; the other stays grey. Without a current map
// (a program with no study) no colour bar is drawn either.
TEST_F(MapDrawing, MapsWithoutValuesAreGreyWithoutBarOrMean) {
    for (int i = 0; i < 256; ++i)
        panel.Display_Parameters.Palette[static_cast<std::size_t>(i)] = {255.0, static_cast<double>(i), 0.0};
    panel.set_viewport(400, 300);
    const auto bar_quads = [&] {
        int n = 0;
        bool in_window = false;
        for (const auto& c : target.Calls) {
            if (c.Kind == Call::Begin_Window) in_window = true;
            if (c.Kind == Call::End_Window) in_window = false;
            if (in_window && c.Kind == Call::Draw && c.Primitive == Draw_Primitive::Quads) n += 1;
        }
        return n;
    };
    const auto mean_drawn = [&] {
        for (const std::string& t : target.texts())
            if (t.find("Mean=") != std::string::npos) return true;
        return false;
    };
    // Grey of every vertex of map m's triangles, as the frame draws them.
    const auto all_grey = [&](int m) {
        target.reset();
        painter.paint_surface(target, m, 0, false);
        const Recorded_Call* tri = first_draw(Draw_Primitive::Triangles);
        if (!tri) return false;
        for (std::size_t i = 0; i + 3 < tri->Colours.size(); i += 4)
            if (tri->Colours[i] != 0.5f || tri->Colours[i + 1] != 0.5f || tri->Colours[i + 2] != 0.5f) return false;
        return true;
    };

    target.reset();
    painter.paint_frame(target);
    EXPECT_EQ(bar_quads(), 0) << "no study: no bar";

    for (const int points : {2, 0}) {
        Surface_Class& m = add_grid_map();
        m.Values_List.add_value(kind("LAT"));
        m.Values_List.Current_Value_Name = "LAT";
        for (int k = 0; k < points; ++k) {
            Data_Point d;
            d.Values = {10.0 * (k + 1)};
            m.Data_Point_Set[0].Data_Points.push_back(d);
        }
    }
    study.compute_min_max_values();
    panel.prepare_colors_for_display();
    target.reset();
    painter.paint_frame(target);
    EXPECT_EQ(bar_quads(), 0);
    EXPECT_FALSE(mean_drawn());
    bool counts = false;
    for (const std::string& t : target.texts()) counts = counts || t.rfind("Data points#= 2 (valid: 2)", 0) == 0;
    EXPECT_TRUE(counts) << "the counts stay without mean and SD: " << ::testing::PrintToString(target.texts());
    EXPECT_TRUE(all_grey(0));
    EXPECT_TRUE(all_grey(1));
    for (const Data_Point& d : study.Surfaces[0].Data_Point_Set[0].Data_Points)
        EXPECT_EQ(d.Display_Colour, (std::array<double, 3>{0.5, 0.5, 0.5}));

    // A third map with 3 points has values: the bar and its mean come back; the others stay grey.
    Surface_Class& valued = add_grid_map();
    valued.Values_List.add_value(kind("LAT"));
    valued.Values_List.Current_Value_Name = "LAT";
    for (int k = 0; k < 3; ++k) {
        Data_Point d;
        d.Values = {10.0 * (k + 1)};
        valued.Data_Point_Set[0].Data_Points.push_back(d);
    }
    for (auto& v : valued.Surface_Node_Set) v.Values = {{20.0}};
    study.Current_Surface = 2;
    study.compute_min_max_values();
    panel.prepare_colors_for_display();
    target.reset();
    painter.paint_frame(target);
    EXPECT_EQ(bar_quads(), 1);
    EXPECT_TRUE(mean_drawn());
    EXPECT_TRUE(all_grey(0));
    EXPECT_FALSE(all_grey(2));
}
