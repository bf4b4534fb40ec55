// Path markers from the picked triangle, "Delete path", and the profile of values along
// the path in the "Plot" window.

#include <QAction>
#include <gtest/gtest.h>

#include "map_mouse_fixture.h"
#include "numerics/no_value.h"
#include "support/test_maps.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/mainform/program_windows.h"

namespace {

// The 5 x 5 square (x from -2 to 2 along row 0), one empty set, "Value 1" = x at the nodes.
Surface_Class valued_square() {
    Surface_Class map = facing_square(5, 0.0);
    map.Values_List.remove_value("Segmented areas");
    add_test_value_kinds(map, 1);
    map.Current_Data_Points_Set_Ptr = 0;
    set_test_node_values(map, 1);
    return map;
}

std::vector<std::pair<double, double>> series_points(const Zentrel_Chart& chart, int series) {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < chart.count(series); ++i) out.emplace_back(chart.x_value(series, i), chart.y_value(series, i));
    return out;
}

}  // namespace

// The profile: distance from the first node (straight lines between path nodes), gaps at
// nodes without a value that still count in the distance; only a start gives no path. Every
// series is emptied first.
TEST(SurfacePaths, ProfileAlongThePath) {
    struct Case {
        const char* label;
        std::vector<int> starts_ends;  // start node, then the end node when there is one
        int without_value;             // a node whose value is removed (-1: none)
        std::vector<std::pair<double, double>> points;
    };
    const Case cases[] = {
        {"row 0 from x -2 to x 1", {0, 3}, -1, {{0, -2}, {1, -1}, {2, 0}, {3, 1}}},
        {"a gap at node 1 still counts", {0, 3}, 1, {{0, -2}, {2, 0}, {3, 1}}},
        {"only a start: empty", {0}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Mouse_Program m;
        m.add_map(valued_square());
        Surface_Class& map = m.study().Surfaces[0];
        if (c.without_value >= 0) map.Surface_Node_Set[static_cast<std::size_t>(c.without_value)].set_value(0, 0, NO_VALUE);
        m.run_on_node("Markpathbeginnng1", c.starts_ends[0]);
        if (c.starts_ends.size() > 1) m.run_on_node("Markpathend1", c.starts_ends[1]);

        Zentrel_Chart& chart = *m.program.windows->Single_Plot_Form().Chart1;
        chart.add_xy(3, 1.0, 1.0);
        chart.add_xy(12, 1.0, 1.0);
        std::vector<std::vector<std::pair<double, double>>> shown;
        m.program.ui.expect_dialog("Single_Plot_Form", [&](QDialog&) {
            for (int s = 0; s < chart.series_count(); ++s) shown.push_back(series_points(chart, s));
            return Modal_Result::OK;
        });
        m.window().action("Displayvaluesalongthepath1")->trigger();
        ASSERT_EQ(shown.size(), 13u);
        EXPECT_EQ(shown[0], c.points);
        for (int s = 1; s < 13; ++s) EXPECT_TRUE(shown[static_cast<std::size_t>(s)].empty()) << s;
        EXPECT_EQ(chart.title().toStdString(), "Value 1 values along the path");
        EXPECT_EQ(chart.left_title().toStdString(), "mV");
        EXPECT_EQ(chart.bottom_title().toStdString(), "mm");
    }
}

// "Delete path" keeps the intermediate node, so the next path runs through it again.
TEST(SurfacePaths, DeleteKeepsTheIntermediateNode) {
    Mouse_Program m;
    m.add_map(valued_square());
    Surface_Class& map = m.study().Surfaces[0];
    const int middle = 11;  // row 2, x -1
    m.run_on_node("Markpathbeginnng1", 0);
    m.run_on_node("Markintermediarypoint1", middle);
    m.run_on_node("Markpathend1", 3);
    EXPECT_NE(std::find(map.Path_Nodes.begin(), map.Path_Nodes.end(), middle), map.Path_Nodes.end());
    m.window().action("Deletepath1")->trigger();
    EXPECT_EQ(map.Path_Start_Node_Ptr, -1);
    EXPECT_EQ(map.Path_End_Node_Ptr, -1);
    EXPECT_TRUE(map.Path_Nodes.empty());
    EXPECT_EQ(map.Path_Intermediate_Node_Ptr, middle);
    m.run_on_node("Markpathbeginnng1", 0);
    m.run_on_node("Markpathend1", 3);
    EXPECT_NE(std::find(map.Path_Nodes.begin(), map.Path_Nodes.end(), middle), map.Path_Nodes.end());
}

// Without a valid set, or with a triangle index beyond the triangles, nothing is marked.
TEST(SurfacePaths, Guards) {
    Mouse_Program m;
    m.add_map(valued_square());
    Surface_Class& map = m.study().Surfaces[0];
    map.Current_Data_Points_Set_Ptr = -1;
    m.run_on_node("Markpathbeginnng1", 0);
    EXPECT_EQ(map.Path_Start_Node_Ptr, -1);
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Triangle_Ptr = static_cast<int>(map.Triangles_Set.size());
    m.window().action("Markpathbeginnng1")->trigger();
    m.window().action("Deletepath1")->trigger();
    EXPECT_EQ(map.Path_Start_Node_Ptr, -1);
}
