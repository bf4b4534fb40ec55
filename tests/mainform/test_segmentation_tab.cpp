// The "Segmentation" page: painting mode and the buttons on the current map.

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "map_mouse_fixture.h"
#include "support/test_maps.h"

namespace {

// The square with the value kinds "Segmented areas", "Value 1", "Value 2" (the first one
// left out when asked), `current` shown.
Surface_Class square_with_values(bool segmented_areas, const std::string& current) {
    Surface_Class map = facing_square(5, 0.0);
    if (!segmented_areas) map.Values_List.remove_value("Segmented areas");
    add_test_value_kinds(map, 2);
    map.Values_List.set_current_value_according_to_name(current);
    return map;
}

}  // namespace

// On: every map having "Segmented areas" shows it and the right button stops opening the
// popup. Off: every map shows the value at the index shown before, a map without that
// index keeps its value.
TEST(SegmentationTab, PaintingModeSwitchesEveryMapsValue) {
    Mouse_Program m;
    TMain_Application_Window& w = m.window();
    m.add_map(square_with_values(true, "Value 2"));
    m.add_map(square_with_values(true, "Value 1"));
    m.add_map(square_with_values(false, "Value 1"));  // "Value 1", "Value 2": no index 2
    w.update_controls_state();
    ASSERT_EQ(w.Displayed_Value_Selection_ComboBox_1->currentIndex(), 2);
    const auto current = [&](int map) { return m.study().Surfaces[static_cast<std::size_t>(map)].Values_List.Current_Value_Name; };

    w.Paint_Segments_CheckBox->setChecked(true);
    EXPECT_EQ(w.Value_Index_Before_Segment_Painting, 2);
    EXPECT_EQ(w.Displayed_Value_Selection_ComboBox_1->currentIndex(), 0);
    EXPECT_EQ(current(0), "Segmented areas");
    EXPECT_EQ(current(1), "Segmented areas");
    EXPECT_EQ(current(2), "Value 1");
    EXPECT_FALSE(w.OpenGL_Panel_PopupMenu_AutoPopup);

    w.Paint_Segments_CheckBox->setChecked(false);
    EXPECT_EQ(w.Displayed_Value_Selection_ComboBox_1->currentIndex(), 2);
    EXPECT_EQ(current(0), "Value 2");
    EXPECT_EQ(current(1), "Value 2");
    EXPECT_EQ(current(2), "Value 1");
    EXPECT_TRUE(w.OpenGL_Panel_PopupMenu_AutoPopup);
}

// Clear, grow and shrink save the state first, so undo steps back over each; "Remove"
// saves none, so undo leaves the removed triangles removed.
TEST(SegmentationTab, ButtonsSaveBeforeTheirChange) {
    Mouse_Program m;
    TMain_Application_Window& w = m.window();
    m.add_map(facing_square(6, 0.0));  // 50 triangles
    Surface_Class& map = m.study().Surfaces[0];
    m.choose_segment(41);
    const auto click_and_undo = [&](QPushButton* button) {
        const std::vector<int> before = segment_ids(map);
        button->click();
        const std::vector<int> after = segment_ids(map);
        w.Undo_Segmentation_Step_Button->click();
        EXPECT_EQ(segment_ids(map), before) << button->objectName().toStdString();
        return after;
    };
    const std::set<int> seed{24};
    map.Triangles_Set[24].Segment_Id = 41;
    const std::size_t other = static_cast<std::size_t>(*triangle_rings(map, seed, 1).begin());  // next to 24
    ASSERT_NE(other, 24u);
    map.Triangles_Set[other].Segment_Id = 7;

    // Grow with lock: the ring around 24 but not the other segment's triangle; without lock that too.
    w.Block_Existing_Segments_CheckBox->setChecked(true);
    std::vector<int> grown = click_and_undo(w.Grow_Current_Segment_Button);
    std::vector<int> expected = segment_ids(map);
    for (int t : triangle_rings(map, seed, 1)) expected[static_cast<std::size_t>(t)] = 41;
    expected[other] = 7;
    EXPECT_EQ(grown, expected);
    w.Block_Existing_Segments_CheckBox->setChecked(false);
    grown = click_and_undo(w.Grow_Current_Segment_Button);
    expected[other] = 41;
    EXPECT_EQ(grown, expected);

    // Shrink takes the border ring off (24 alone stays); clear current and clear all.
    w.Grow_Current_Segment_Button->click();
    const std::vector<int> shrunk = click_and_undo(w.Shrink_Current_Segment_Button);
    EXPECT_EQ(shrunk[24], 41);
    EXPECT_EQ(std::count(shrunk.begin(), shrunk.end(), 41), 1);
    std::vector<int> cleared = click_and_undo(w.Clear_Segments_Button);
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), 41), 0);
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), 7), 0);  // the other had become 41
    cleared = click_and_undo(w.ClearAll_segs_Button);
    EXPECT_EQ(cleared, std::vector<int>(50, -1));

    // Grow on a segment without triangles changes nothing but still saves a state.
    m.choose_segment(42);
    const std::size_t levels = map.Triangles_Set[0].Segment_History.size();
    const std::vector<int> same = segment_ids(map);
    w.Grow_Current_Segment_Button->click();
    EXPECT_EQ(segment_ids(map), same);
    EXPECT_EQ(map.Triangles_Set[0].Segment_History.size(), levels + 1);

    // Remove then undo: the ids saved come back, the removed triangles stay removed at -1.
    m.choose_segment(41);
    w.Remove_Surface_Segment_Button->click();
    EXPECT_EQ(map.Triangles_Set[24].Removed, 1);
    EXPECT_EQ(map.Triangles_Set[24].Segment_Id, -1);
    w.Undo_Segmentation_Step_Button->click();
    EXPECT_EQ(map.Triangles_Set[24].Removed, 1);
    EXPECT_EQ(map.Triangles_Set[24].Segment_Id, -1);
}

// 51 saves keep 50 levels: 50 undos step back, the 51st changes nothing.
TEST(SegmentationTab, FiftyLevelsOfUndo) {
    Mouse_Program m;
    TMain_Application_Window& w = m.window();
    m.add_map(facing_square(5, 0.0));
    Surface_Class& map = m.study().Surfaces[0];
    m.choose_segment(42);  // no triangle carries it: each grow only saves
    for (int k = 0; k < 51; ++k) {
        map.Triangles_Set[0].Segment_Id = 100 + k;
        w.Grow_Current_Segment_Button->click();
    }
    for (int k = 50; k >= 1; --k) {
        w.Undo_Segmentation_Step_Button->click();
        EXPECT_EQ(map.Triangles_Set[0].Segment_Id, 100 + k);
    }
    w.Undo_Segmentation_Step_Button->click();
    EXPECT_EQ(map.Triangles_Set[0].Segment_Id, 101);
}

TEST(SegmentationTab, ButtonsWithoutMapOnlyRepaint) {
    Mouse_Program m;
    TMain_Application_Window& w = m.window();
    const int painted = m.panel->Painted;
    for (QPushButton* b : {w.Clear_Segments_Button, w.ClearAll_segs_Button, w.Undo_Segmentation_Step_Button,
                           w.Grow_Current_Segment_Button, w.Shrink_Current_Segment_Button,
                           w.Remove_Surface_Segment_Button})
        b->click();
    EXPECT_EQ(m.panel->Painted, painted + 6);
    w.Paint_Segments_CheckBox->setChecked(true);
    EXPECT_TRUE(w.OpenGL_Panel_PopupMenu_AutoPopup);
    EXPECT_TRUE(m.study().Surfaces.empty());
}
