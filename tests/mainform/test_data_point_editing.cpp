// Commands that change the points of the current set without taking any out.

#include <gtest/gtest.h>

#include <algorithm>

#include "point_command_fixtures.h"

// Cancel keeps the type; OK on the first entry stores "Normal" and relinks and
// interpolates the map.
TEST(DataPointEditing, PointType) {
    Surface_Class map = point_map(spread_points(4));
    map.Data_Point_Set[0].Data_Points[0].Point_Type = 2;
    Point_Window w(std::move(map));
    w.ui.expect_select("Select data point type", -1);
    w.trigger("Changedatapointtype1");
    EXPECT_EQ(w.set().Data_Points[0].Point_Type, 2);

    w.map().Surface_Node_Set[0].Closest_Data_Point = 3;  // a stale link
    w.ui.expect_select("Select data point type", 0);
    w.trigger("Changedatapointtype2");
    EXPECT_EQ(w.set().Data_Points[0].Point_Type, 0);
    expect_fresh_links(w.map());
}

// Ascending then descending reverses points of distinct values; removed points keep
// their order; the nodes follow the new indices.
TEST(DataPointEditing, Sort) {
    const std::vector<Point_Spec> points = {{0, 3.0, 0}, {7, 1.0, 1}, {14, 4.0, 2}, {21, 2.0, 3}, {28, 0.5, 4}};
    Surface_Class map = point_map(points);
    map.Data_Point_Set[0].Removed_Data_Points = point_map({{1, 9.0, 10}, {2, 8.0, 11}}).Data_Point_Set[0].Data_Points;
    Point_Window w(std::move(map));
    w.ui.expect_select("Select value to use", 0);
    w.trigger("Sortvaluesascending1");
    EXPECT_EQ(ids_of(w.set().Data_Points), (std::vector<int>{4, 1, 3, 0, 2}));
    expect_fresh_links(w.map());
    w.ui.expect_select_item("Select value to use", "Value 2");
    w.trigger("Sortvaluesdescending1");
    EXPECT_EQ(ids_of(w.set().Data_Points), (std::vector<int>{2, 0, 3, 1, 4}));
    EXPECT_EQ(ids_of(w.set().Removed_Data_Points), (std::vector<int>{10, 11}));
    expect_fresh_links(w.map());
    // No kind chosen: the order stays.
    w.ui.expect_select("Select value to use", -1);
    w.trigger("Sortvaluesascending1");
    EXPECT_EQ(ids_of(w.set().Data_Points), (std::vector<int>{2, 0, 3, 1, 4}));
}

// Forced onto the surface and back: every point exactly where it was imported.
TEST(DataPointEditing, ForceAndRestoreLocations) {
    Surface_Class map = point_map(spread_points(6));
    for (Data_Point& p : map.Data_Point_Set[0].Data_Points) {
        p.Position[2] = 0.4;
        p.Position[0] += 0.3;
        p.Original_Position = p.Position;
    }
    map.calculate_closest_nodes_and_data_points_ALL(0);
    Point_Window w(std::move(map));
    w.trigger("Forcedatapointsontosurface1");
    for (const Data_Point& p : w.set().Data_Points) EXPECT_EQ(p.Position[2], 0.0);
    expect_fresh_links(w.map());
    w.trigger("Restoreoriginallocationsofdatapoints1");
    for (const Data_Point& p : w.set().Data_Points) EXPECT_EQ(p.Position, p.Original_Position);
    expect_fresh_links(w.map());
    const auto& lines = w.ui.progress_lines();
    for (const char* line : {"Forcing data points onto 3D surface...", "Restoring original locations of data poins...",
                             "Updating map..."})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

// Three points within the range are averaged, a pair is not, and a range below every
// distance changes nothing.
TEST(DataPointEditing, AverageFilter) {
    struct Case {
        const char* range;
        std::vector<double> expected;
    };
    const Case cases[] = {{"2", {6, 6, 6, 1, 5}}, {"0.5", {3, 6, 9, 1, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        // Nodes (0,0), (1,0), (0,1) and, far off, (5,4), (4,4).
        Point_Window w(point_map({{0, 3, 0}, {1, 6, 1}, {6, 9, 2}, {29, 1, 3}, {28, 5, 4}}));
        w.ui.expect_text("Range for spatial filtering [mm]:", c.range);
        w.trigger("Averagefilter1");
        std::vector<double> values;
        for (const Data_Point& p : w.set().Data_Points) values.push_back(p.Values[0]);
        EXPECT_EQ(values, c.expected);
        const auto& lines = w.ui.progress_lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Average spatial filtering of map: Value 1"), lines.end());
    }
}

// The six triangles around an inner node get segment 15 and no other; a point without a
// node gets the message and the map is still repainted.
TEST(DataPointEditing, MarkSegmentAtPoint) {
    Point_Window w(point_map({{14, 1.0, 0}, {0, 2.0, 1}}));  // node 14 = (2, 2)
    ASSERT_EQ(w.set().Data_Points[0].Closest_Node, 14);
    const std::vector<std::int32_t> around = w.map().Surface_Node_Set[14].Neighbour_Triangles;
    ASSERT_EQ(around.size(), 6u);
    w.trigger("ProjectDPs1");
    for (std::size_t t = 0; t < w.map().Triangles_Set.size(); ++t) {
        const bool marked = std::count(around.begin(), around.end(), static_cast<std::int32_t>(t)) > 0;
        EXPECT_EQ(w.map().Triangles_Set[t].Segment_Id, marked ? 15 : -1) << t;
    }

    w.map().Current_Data_Point_Ptr = 1;
    w.set().Data_Points[1].Closest_Node = -1;
    const int painted = w.panel->Painted;
    w.ui.expect_message("closest node ptr < 0 ");
    w.trigger("ProjectDPs1");
    EXPECT_EQ(w.panel->Painted, painted + 1);
}
