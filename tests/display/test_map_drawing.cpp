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

// Registration markers placed close together: each name moves down below the names
// before it on the window, so none is written over another; a name clear of the others
// stays at its marker. Window positions worked out here from the camera: 45 degree
// perspective, the map 100 mm in front of the eye, an 800 x 600 view.
TEST_F(MapDrawing, RegistrationMarkerNamesApart) {
    Surface_Class& m = add_grid_map();
    auto& p = panel.Display_Parameters;
    p.Text_Distance = 1.0;
    p.Zoom_Z = -100.0;
    panel.Transform = identity_mat4();
    panel.set_viewport(800, 600);
    panel.compute_frame_camera();
    const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
    const auto window_xy = [&](const std::vector<double>& a) {
        const double depth = 100.0 - a[2];
        return std::array<double, 2>{(f / (800.0 / 600.0) * a[0] / depth + 1.0) * 400.0, (f * a[1] / depth + 1.0) * 300.0};
    };
    const int line = target.text_line_height(p.Font_ID);
    m.ABC_Registration_Markers.Set_Flags = {true, true, true};
    m.ABC_Registration_Markers.Normals = {Point_3D{0, 0, 1}, Point_3D{0, 0, 1}, Point_3D{0, 0, 1}};

    // A and B 0.5 mm apart, C 10 mm to the right: all three names would overlap.
    m.ABC_Registration_Markers.Points = {Point_3D{0, 0, 0}, Point_3D{0.5, 0, 0}, Point_3D{10, 0, 0}};
    painter.paint_surface(target, 0, 0, false);
    auto t = target.of(Call::Text);
    ASSERT_EQ(t.size(), 3u);
    std::array<double, 2> a = window_xy(t[0].Args), b = window_xy(t[1].Args), c = window_xy(t[2].Args);
    EXPECT_NEAR(t[0].Args[0], 0.0, 1e-6);
    EXPECT_NEAR(t[0].Args[1], 0.0, 1e-6);
    EXPECT_NEAR(b[0], window_xy({0.5, 0, 1})[0], 1e-3) << "moved straight down";
    EXPECT_LE(b[1], a[1] - line + 0.01);
    EXPECT_LE(c[1], b[1] - line + 0.01);
    EXPECT_GE(c[1], b[1] - line - 1.01) << "no further than needed";

    // Far apart (C 30 mm above A and B 40 mm below): each name at its marker.
    target.reset();
    m.ABC_Registration_Markers.Points = {Point_3D{0, 0, 0}, Point_3D{0, -40, 0}, Point_3D{0, 30, 0}};
    painter.paint_surface(target, 0, 0, false);
    t = target.of(Call::Text);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].Args, (std::vector<double>{0, -40, 1}));
    EXPECT_EQ(t[2].Args, (std::vector<double>{0, 30, 1}));

    // A second map registered onto the first: its markers 0.2 mm from the first map's
    // (and its C 15 mm away, clear of every name). In a frame its names keep clear of
    // the first map's too; one drawn clear of the others stays at its marker. A frame
    // drawn again places every name where the first frame did.
    m.ABC_Registration_Markers.Points = {Point_3D{0, 0, 0}, Point_3D{0.5, 0, 0}, Point_3D{0, 30, 0}};
    const auto markers = m.ABC_Registration_Markers;
    Surface_Class& copy = add_grid_map();  // m is not used past this line
    copy.ABC_Registration_Markers = markers;
    copy.ABC_Registration_Markers.Points = {Point_3D{0.2, 0, 0}, Point_3D{0.7, 0, 0}, Point_3D{15, -15, 0}};
    std::vector<std::vector<double>> first_frame;
    for (int frame = 0; frame < 2; ++frame) {
        target.reset();
        painter.paint_3D_contents(target);
        t = target.of(Call::Text);
        ASSERT_EQ(t.size(), 6u);
        // Each name's box in the window (left, right, bottom, top): baseline at the
        // raster position, a quarter of the line below it and three quarters above.
        std::vector<std::array<double, 4>> boxes;
        for (const auto& text : t) {
            const std::array<double, 2> at = window_xy(text.Args);
            boxes.push_back({at[0], at[0] + target.text_width(p.Font_ID, text.Text), at[1] - 0.25 * line,
                             at[1] + 0.75 * line});
        }
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const auto& u = boxes[i];
                const auto& v = boxes[j];
                EXPECT_FALSE(u[0] < v[1] && v[0] < u[1] && u[2] < v[3] && v[2] < u[3])
                    << t[i].Text << " (" << i << ") over " << t[j].Text << " (" << j << ")";
            }
        EXPECT_EQ(t[0].Args, (std::vector<double>{0, 0, 1}));
        EXPECT_EQ(t[2].Args, (std::vector<double>{0, 30, 1}));
        EXPECT_EQ(t[5].Args, (std::vector<double>{15, -15, 1})) << "clear of every name";
        EXPECT_NEAR(t[3].Args[0], 0.2, 1e-6) << "moved straight down";
        EXPECT_LT(t[3].Args[1], 0.0);
        std::vector<std::vector<double>> at;
        for (const auto& text : t) at.push_back(text.Args);
        if (frame == 0) first_frame = at;
        else EXPECT_EQ(at, first_frame);
    }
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
