// LV landmarks, regions and the 17-segment command from the 3D popup, on a hemisphere.

#include <QAction>
#include <gtest/gtest.h>

#include "map_mouse_fixture.h"
#include "support/hemisphere_ventricle.h"

namespace {

constexpr int RINGS = 8, PER_RING = 12;

int ring_node(int ring, int j) { return hemisphere_ventricle_node(PER_RING, ring, j); }

Surface_Class ventricle() {
    Surface_Class map = hemisphere_ventricle(RINGS, PER_RING);
    for (const char* kind : {"Voltage", "Segmented areas"}) {
        Value_Description_Class v;
        v.Name = kind;
        map.Values_List.add_value(v);
    }
    map.initialize_surface();
    return map;
}

bool path_ends_at(const Surface_Class& map, int node) {
    for (const auto& path : map.LV_Segmentation_Paths)
        if (!path.empty() && (path.front() == node || path.back() == node)) return true;
    return false;
}

}  // namespace

// Each item sets its landmark to the picked triangle's first node; the junctions and the
// apex intermediates switch the landmark display on, the base line intermediates do not.
TEST(LvLandmarks, ItemsSetTheirLandmark) {
    const struct {
        const char* item;
        bool shows;
    } items[] = {{"Apes1", true},
                 {"SeptalAnteriorjunctionbase1", true},
                 {"SeptalLateraljunctionbase1", true},
                 {"AnteriorLateraljunctionbase1", true},
                 {"ApextoSeptalAnteriorintermediatepoint1", true},
                 {"ApextoSeptalLateralintermediatepoint1", true},
                 {"ApextoAnteriorLateralintermediatepoint1", true},
                 {"Anteriorbaselineintermediate1", false},
                 {"Septalbaselineintermediate1", false},
                 {"Lateralbaselineintermediate1", false}};
    Mouse_Program m;
    m.add_map(ventricle());
    const Surface_Class& map = m.study().Surfaces[0];
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(items[i].item);
        m.panel->Display_Parameters.Display_17_LV_Markers = false;
        m.run_on_node(items[i].item, ring_node(3, i));
        EXPECT_EQ(map.LV_Landmark_Node_Ptrs[static_cast<std::size_t>(i)], ring_node(3, i));
        EXPECT_EQ(m.panel->Display_Parameters.Display_17_LV_Markers, items[i].shows);
    }
}

// The apex set twice keeps the last node, and the paths are rebuilt from it; a triangle
// index beyond the triangles changes nothing.
TEST(LvLandmarks, ApexTwiceAndStaleTriangle) {
    Mouse_Program m;
    m.add_map(ventricle());
    Surface_Class& map = m.study().Surfaces[0];
    m.run_on_node("Apes1", ring_node(1, 0));
    EXPECT_TRUE(path_ends_at(map, ring_node(1, 0)));
    m.run_on_node("Apes1", ring_node(1, 6));
    EXPECT_EQ(map.LV_Landmark_Node_Ptrs[0], ring_node(1, 6));
    EXPECT_TRUE(path_ends_at(map, ring_node(1, 6)));
    EXPECT_FALSE(path_ends_at(map, ring_node(1, 0)));

    map.Current_Triangle_Ptr = static_cast<int>(map.Triangles_Set.size());
    m.window().action("Apes1")->trigger();
    EXPECT_EQ(map.LV_Landmark_Node_Ptrs[0], ring_node(1, 6));
}

// Regions fill from the picked node, also from a node on a path; a region name missing
// from the list is added with its message and filled; the 17-segment command ends with
// its line.
TEST(LvLandmarks, RegionsAndSeventeenSegments) {
    Mouse_Program m;
    m.add_map(ventricle());
    Surface_Class& map = m.study().Surfaces[0];
    TMain_Application_Window& w = m.window();
    map.compute_paths_for_4_point_LV_segmentation();
    const int anterior = w.Segments_List.get_segment_id("LV_Anterior");
    const auto count = [&map](int id) {
        return std::count_if(map.Triangles_Set.begin(), map.Triangles_Set.end(),
                             [id](const Geometry_Triangle& t) { return t.Segment_Id == id; });
    };

    const int on_path = map.LV_Segmentation_Paths[0].at(3);
    ASSERT_GE(triangle_starting_at(map, on_path), 0);
    m.run_on_node("Anterior1", on_path);
    EXPECT_GT(count(anterior), 0);

    auto& segments = w.Segments_List.Segments;
    std::erase_if(segments, [](const Segment& s) { return s.Name == "LV_Lateral"; });
    int largest = 0;
    for (const Segment& s : segments) largest = std::max(largest, s.Id);
    m.program.ui.expect_message("Segment not found get_segment_id() ");
    m.run_on_node("Lateral1", ring_node(RINGS / 2, PER_RING / 2));
    EXPECT_EQ(w.Segments_List.get_segment_id("LV_Lateral"), largest + 1);
    EXPECT_GT(count(largest + 1), 0);
    m.run_on_node("Septal1", ring_node(RINGS / 2, 5 * PER_RING / 6));

    m.program.ui.allow_unexpected_messages();
    w.action("Perform17nuclearsegmentation1")->trigger();
    ASSERT_FALSE(m.program.ui.progress_lines().empty());
    EXPECT_EQ(m.program.ui.progress_lines().back(), "Marking 17 segments completed...");
    EXPECT_FALSE(m.program.ui.progress_visible());
    EXPECT_EQ(map.Values_List.Current_Value_Name, "Segmented areas");
}

// Without its apex the command names it, marks nothing and reports nothing as completed.
TEST(LvLandmarks, SeventeenSegmentsWithoutTheApex) {
    Mouse_Program m;
    m.add_map(ventricle());
    Surface_Class& map = m.study().Surfaces[0];
    map.LV_Landmark_Node_Ptrs[0] = -1;
    map.compute_paths_for_4_point_LV_segmentation();
    const std::vector<Geometry_Triangle> before = map.Triangles_Set;
    const std::string shown = map.Values_List.Current_Value_Name;
    m.program.ui.expect_message("17 segments need the LV landmarks; not set: Apex. Nothing was marked.");
    m.window().action("Perform17nuclearsegmentation1")->trigger();
    m.program.ui.verify();
    for (const std::string& line : m.program.ui.progress_lines()) EXPECT_EQ(line.find("completed"), std::string::npos);
    EXPECT_FALSE(m.program.ui.progress_visible());
    for (std::size_t t = 0; t < before.size(); ++t) EXPECT_EQ(map.Triangles_Set[t].Segment_Id, before[t].Segment_Id);
    EXPECT_EQ(map.Values_List.Current_Value_Name, shown);
}
