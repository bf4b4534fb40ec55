// The mouse in the 3D panel: picks on every press, the left-button modes, the data point
// pick, and the segment brush with its undo levels, driven by synthesized mouse events.

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

#include "map_mouse_fixture.h"
#include "ui/mainform/data_points_table_model.h"

namespace {

std::vector<float> elements(const mat3& m) { return std::vector<float>(std::begin(m.m), std::end(m.m)); }

// A data point of the map's current set on node `node`.
void add_point_on_node(Surface_Class& map, int node) {
    Data_Point p;
    p.Position = map.Surface_Node_Set[static_cast<std::size_t>(node)].Position;
    p.Original_Position = p.Position;
    map.Data_Point_Set[static_cast<std::size_t>(map.Current_Data_Points_Set_Ptr)].Data_Points.push_back(p);
}

constexpr int CENTRE_NODE = 12;  // of the 5 x 5 square

}  // namespace

// Every press picks, in every mode and with either button; a left drag in Select mode
// neither rotates, zooms nor pans.
TEST(MapMouse, EveryPressPicksAndSelectModeDragsNothing) {
    Mouse_Program m;
    m.add_map(facing_square(5, 0.0));
    TMain_Application_Window& w = m.window();
    int triangle = 3;
    for (const char* mode : {"Select1", "Rotate1", "Zoom1", "Pan1"}) {
        w.action(mode)->trigger();
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            SCOPED_TRACE(std::string(mode) + (button == Qt::LeftButton ? " left" : " right"));
            triangle = (triangle + 5) % 32;
            m.press(button, m.centroid_pixel(0, triangle));
            EXPECT_EQ(m.study().Surfaces[0].Current_Triangle_Ptr, triangle);
            m.release(button, m.centroid_pixel(0, triangle));
        }
    }
    w.action("Select1")->trigger();
    const auto rotation = elements(m.panel->ThisRot);
    const auto& p = m.panel->Display_Parameters;
    const double zoom = p.Zoom_Z;
    m.drag(Qt::LeftButton, {200, 200}, {{240, 230}, {300, 120}});
    EXPECT_EQ(elements(m.panel->ThisRot), rotation);
    EXPECT_EQ(p.Zoom_Z, zoom);
    EXPECT_EQ(p.Pan_X, 0);
    EXPECT_EQ(p.Pan_Y, 0);
}

// The arcball starts at the press position, also when the press picked a data point (no
// drag starts at such a press): moving back there gives the rotation of the press.
TEST(MapMouse, RotationStartsAtThePressPosition) {
    for (bool on_point : {false, true}) {
        SCOPED_TRACE(on_point ? "press on a data point" : "press on the surface");
        Mouse_Program m;
        Surface_Class map = facing_square(5, 0.0);
        add_point_on_node(map, CENTRE_NODE);
        m.add_map(std::move(map));
        m.panel->Display_Parameters.Data_Point_Size = 0.3;
        m.window().action("Rotate1")->trigger();
        const QPoint start = on_point ? m.pixel_of({0, 0, 0}) : m.centroid_pixel(0, 0);
        m.panel->ThisRot = mat3(0, 0, 1, 0, 1, 0, -1, 0, 0);  // 90 degrees about y
        const auto before = elements(m.panel->ThisRot);
        m.press(Qt::LeftButton, start);
        EXPECT_EQ(m.panel->Picked_Data_Point_Ptr, on_point ? 0 : -1);
        EXPECT_FALSE(m.panel->Display_Parameters.Rotating);
        m.move(Qt::LeftButton, start + QPoint(60, 25));
        EXPECT_TRUE(m.panel->Display_Parameters.Rotating);
        EXPECT_NE(elements(m.panel->ThisRot), before);
        EXPECT_EQ(elements(m.panel->LastRot), before);
        m.move(Qt::LeftButton, start);
        const auto back = elements(m.panel->ThisRot);
        for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(back[i], before[i], 1e-5) << i;
        m.release(Qt::LeftButton, start);
        EXPECT_FALSE(m.panel->Display_Parameters.Rotating);
    }
}

// Zoom adds the moves' x and y steps; pan adds an eighth of them, truncated toward zero
// after every move (the map follows the mouse sideways; down moves it down).
TEST(MapMouse, ZoomAndPanSteps) {
    struct Case {
        const char* mode;
        std::vector<QPoint> moves;
        double zoom_change;
        int pan_x, pan_y;
    };
    std::vector<QPoint> ten_small;
    for (int i = 1; i <= 10; ++i) ten_small.push_back({100 + 4 * i, 100});
    const Case cases[] = {
        {"Zoom1", {{110, 95}}, 5.0, 0, 0},
        {"Pan1", ten_small, 0.0, 0, 0},
        {"Pan1", {{116, 100}}, 0.0, 2, 0},
        {"Pan1", {{84, 100}}, 0.0, -2, 0},
        {"Pan1", {{100, 116}}, 0.0, 0, -2},
        {"Pan1", {{100, 84}}, 0.0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " to " + std::to_string(c.moves.back().x()) + "," +
                     std::to_string(c.moves.back().y()));
        Mouse_Program m;
        m.add_map(facing_square(5, 0.0));
        m.window().action(c.mode)->trigger();
        const double zoom = m.panel->Display_Parameters.Zoom_Z;
        m.drag(Qt::LeftButton, {100, 100}, c.moves);
        EXPECT_EQ(m.panel->Display_Parameters.Zoom_Z, zoom + c.zoom_change);
        EXPECT_EQ(m.panel->Display_Parameters.Pan_X, c.pan_x);
        EXPECT_EQ(m.panel->Display_Parameters.Pan_Y, c.pan_y);
    }
}

// A data point of the current map selects its grid row (the grid's click handler does not
// run); a point of another map makes that map current through the full refresh.
TEST(MapMouse, DataPointPickSelectsRowOrMap) {
    Mouse_Program m;
    TMain_Application_Window& w = m.window();
    for (double dx : {-2.5, 2.5}) {
        Surface_Class map = facing_square(5, dx);
        add_point_on_node(map, 0);
        add_point_on_node(map, CENTRE_NODE);
        m.add_map(std::move(map));
    }
    m.panel->Display_Parameters.Data_Point_Size = 0.3;
    w.update_controls_state();
    w.Dispatched_Commands.clear();

    m.press(Qt::LeftButton, m.pixel_of({-2.5, 0, 0}));
    EXPECT_EQ(m.study().Current_Surface, 0);
    EXPECT_EQ(m.study().Surfaces[0].Current_Data_Point_Ptr, 1);
    EXPECT_EQ(grid_row(*w.Data_Points_List_StringGrid), 2);
    EXPECT_EQ(w.Dispatched_Commands, std::vector<std::string>{"Panel_1MouseDown"});
    m.release(Qt::LeftButton, m.pixel_of({-2.5, 0, 0}));

    m.press(Qt::LeftButton, m.pixel_of({2.5, 0, 0}));
    EXPECT_EQ(m.study().Current_Surface, 1);
    EXPECT_EQ(m.study().Previous_Surface, 0);
    EXPECT_EQ(w.Geometry_Selection_ComboBox->currentIndex(), 1);
}

TEST(MapMouse, PressWithoutMapDoesNothing) {
    Mouse_Program m;
    m.press(Qt::LeftButton, {200, 200});
    EXPECT_EQ(m.panel->Mouse_Button_State, 2);
    EXPECT_EQ(m.panel->Mouse_Point.x, 0.0f);
    m.move(Qt::LeftButton, {260, 200});
    EXPECT_FALSE(m.panel->Display_Parameters.Rotating);
}

//---- Segment brush ------------------------------------------------------------------------

// Brush "1", segment 3: a press and three moves over two triangles paint exactly the
// triangles sharing a node with them; a move off the map paints nothing; one undo gives -1
// everywhere.
TEST(MapMouse, BrushStrokeIsOneUndoLevel) {
    Mouse_Program m;
    m.add_map(facing_square(5, 0.0));
    m.paint_with(0, 3);
    EXPECT_FALSE(m.window().OpenGL_Panel_PopupMenu_AutoPopup);
    const Surface_Class& map = m.study().Surfaces[0];
    m.press(Qt::RightButton, m.centroid_pixel(0, 12));
    for (int t : {12, 13, 13}) m.move(Qt::RightButton, m.centroid_pixel(0, t));
    const std::vector<int> painted = segment_ids(map);
    m.move(Qt::RightButton, {5, 5});  // off the map: the last triangle is not painted again
    EXPECT_EQ(map.Current_Triangle_Ptr, 13);
    m.release(Qt::RightButton, {5, 5});
    std::vector<int> expected(32, -1);
    for (int t : triangle_rings(map, {12, 13}, 1)) expected[static_cast<std::size_t>(t)] = 3;
    EXPECT_EQ(painted, expected);
    EXPECT_EQ(segment_ids(map), expected);
    EXPECT_FALSE(m.panel->Segmentation_Painted);
    m.window().Undo_Segmentation_Step_Button->click();
    EXPECT_EQ(segment_ids(map), std::vector<int>(32, -1));
}

// Size index n paints what n rings of growth reach (index 0 and 1 alike: the first ring
// is the marking's own).
TEST(MapMouse, BrushSizes) {
    for (int size : {0, 1, 2, 3}) {
        SCOPED_TRACE(size);
        Mouse_Program m;
        m.add_map(facing_square(6, 0.0));
        m.paint_with(size, 41);
        m.drag(Qt::RightButton, m.centroid_pixel(0, 24), {m.centroid_pixel(0, 24)});
        const Surface_Class& map = m.study().Surfaces[0];
        std::set<int> carrying;
        for (std::size_t t = 0; t < map.Triangles_Set.size(); ++t)
            if (map.Triangles_Set[t].Segment_Id == 41) carrying.insert(static_cast<int>(t));
        EXPECT_EQ(carrying, triangle_rings(map, {24}, std::max(1, size)));
    }
}

// Two strokes need two undos; a stroke that misses saves nothing; a stroke over two maps
// saves each once; the release recomputes the centres of the maps painted.
TEST(MapMouse, StrokesUndoLevelsAndCentres) {
    Mouse_Program m;
    m.add_map(facing_square(5, -2.5));
    m.add_map(facing_square(5, 2.5));
    m.paint_with(0, 41);
    const Surface_Class& left = m.study().Surfaces[0];
    const Surface_Class& right = m.study().Surfaces[1];
    const auto history = [](const Surface_Class& map) { return map.Triangles_Set[0].Segment_History.size(); };

    m.drag(Qt::RightButton, {2, 2}, {{3, 3}, {4, 398}});
    EXPECT_EQ(history(left), 0u);

    m.drag(Qt::RightButton, m.centroid_pixel(0, 0), {m.centroid_pixel(0, 0)});
    const std::vector<int> after_first = segment_ids(left);
    m.press(Qt::RightButton, m.centroid_pixel(0, 31));
    m.move(Qt::RightButton, m.centroid_pixel(0, 31));
    m.move(Qt::RightButton, m.centroid_pixel(1, 0));
    m.move(Qt::RightButton, m.centroid_pixel(1, 5));
    EXPECT_FALSE(right.Segment_Present.size() > 41 && right.Segment_Present[41]);
    m.release(Qt::RightButton, m.centroid_pixel(1, 5));
    EXPECT_EQ(history(left), 2u);
    EXPECT_EQ(history(right), 1u);
    ASSERT_EQ(right.Segment_Present.size(), m.window().Segments_List.Segments.size());
    EXPECT_TRUE(right.Segment_Present[41]);

    m.study().Current_Surface = 0;
    m.window().Undo_Segmentation_Step_Button->click();
    EXPECT_EQ(segment_ids(left), after_first);
    m.window().Undo_Segmentation_Step_Button->click();
    EXPECT_EQ(segment_ids(left), std::vector<int>(32, -1));
}

// The segment named by the box: the last entry of that name, the first entry's id for a
// name the list lacks, -1 with nothing selected or an empty list.
TEST(MapMouse, CurrentSegmentId) {
    Mouse_Program m;
    TMain_Application_Window& w = m.window();
    auto& segments = w.Segments_List.Segments;
    segments.push_back(segments[1]);
    segments.back().Id = 777;
    w.Segment_No_ComboBox->setCurrentIndex(1);
    EXPECT_EQ(w.get_current_segment_id(), 777);
    w.Segment_No_ComboBox->addItem("Not_In_The_List");
    w.Segment_No_ComboBox->setCurrentIndex(w.Segment_No_ComboBox->count() - 1);
    EXPECT_EQ(w.get_current_segment_id(), segments[0].Id);
    w.Segment_No_ComboBox->setCurrentIndex(-1);
    EXPECT_EQ(w.get_current_segment_id(), -1);
    w.Segment_No_ComboBox->setCurrentIndex(1);
    segments.clear();
    EXPECT_EQ(w.get_current_segment_id(), -1);
}

// A press that picks a triangle of another map makes that map current, and the window
// shows it as a choice in the geometry list would: list, sets, data point table, values.
TEST(MapMouse, PressOnAnotherMapShowsThatMap) {
    Mouse_Program m;
    for (const double dx : {-3.0, 3.0}) {
        Surface_Class map = facing_square(5, dx);
        map.Surface_Name = dx < 0 ? "1-Map" : "2-Map";
        map.Data_Point_Set.emplace_back();
        map.Current_Data_Points_Set_Ptr = 0;
        map.Data_Point_Set[0].Name = dx < 0 ? "set of 1" : "set of 2";
        m.add_map(std::move(map));
    }
    add_point_on_node(m.study().Surfaces[1], CENTRE_NODE);
    add_point_on_node(m.study().Surfaces[1], 0);
    TMain_Application_Window& w = m.window();
    w.update_controls_state();
    ASSERT_EQ(w.Geometry_Selection_ComboBox->currentIndex(), 0);
    ASSERT_EQ(w.Data_Points_List_StringGrid->model()->rowCount(), 1);  // the empty row

    for (const char* mode : {"Rotate1", "Select1"}) {
        SCOPED_TRACE(mode);
        w.action(mode)->trigger();
        const int target = w.Geometry_Selection_ComboBox->currentIndex() == 0 ? 1 : 0;
        const QPoint at = m.centroid_pixel(target, 5);
        m.press(Qt::LeftButton, at);
        m.release(Qt::LeftButton, at);
        EXPECT_EQ(m.study().Current_Surface, target);
        EXPECT_EQ(w.Geometry_Selection_ComboBox->currentIndex(), target);
        EXPECT_EQ(w.Data_Point_Set_Selection_ComboBox->currentText().toStdString(),
                  target == 0 ? "set of 1" : "set of 2");
        EXPECT_EQ(w.Data_Points_List_StringGrid->model()->rowCount(), target == 0 ? 1 : 2);
        EXPECT_FALSE(w.current_map_differs_from_list());
    }
}
