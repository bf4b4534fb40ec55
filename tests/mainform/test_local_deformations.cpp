// Deformations around the picked triangle, the cut-out to one segment, disjoint parts and
// the synthetic samples.

#include <QAction>
#include <QComboBox>
#include <gtest/gtest.h>

#include "map_mouse_fixture.h"

namespace {

constexpr int DEFORMED_TRIANGLE = 12;

std::vector<std::array<double, 3>> positions(const Surface_Class& map) {
    std::vector<std::array<double, 3>> out;
    for (const auto& v : map.Surface_Node_Set) out.push_back(v.Position);
    return out;
}

}  // namespace

// Tenting moves the picked node along its normal, the hole three times the depth against
// it; depression and elevation move the nodes within the radius of the picked centre.
// Both answers need OK; Cancel and a text that is no number change nothing.
TEST(LocalDeformations, DeformationTable) {
    struct Case {
        const char* item;
        std::vector<std::pair<const char*, std::string>> answers;  // caption, text ("" = Cancel)
        double along_normal;  // movement of the moved node along its normal
        bool only_first_node;
    };
    const Case cases[] = {
        {"Createtentingpoint1", {{"Tenging point height? [mm]", "5"}}, 5.0, true},
        {"Createconichole1", {{"Hole depth? [mm]", "5"}}, -15.0, true},
        {"Create1", {{"Depression depth? [mm]", "2"}, {"Depression radius? [mm]", "5"}}, -2.0, false},
        {"Createuniformelevation1", {{"Elevation height? [mm]", "2"}, {"Elevation radius? [mm]", "5"}}, 2.0, false},
        {"Create1", {{"Depression depth? [mm]", "2"}, {"Depression radius? [mm]", ""}}, 0.0, false},
        {"Createtentingpoint1", {{"Tenging point height? [mm]", ""}}, 0.0, true},
        {"Createtentingpoint1", {{"Tenging point height? [mm]", "abc"}}, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.answers.back().second);
        Mouse_Program m;
        m.add_map(facing_square(5, 0.0, 10.0));  // nodes 10 mm apart
        Surface_Class& map = m.study().Surfaces[0];
        map.Current_Triangle_Ptr = DEFORMED_TRIANGLE;
        for (const auto& [caption, text] : c.answers)
            m.program.ui.expect_text(caption, text, text.empty() ? Modal_Result::Cancel : Modal_Result::OK);
        if (c.answers.back().second == "abc") m.program.ui.expect_message(Regex("Not a valid number.*"));
        const auto before = positions(map);
        const auto normals = map.Surface_Node_Set;
        // The node within 5 mm of the centroid: the middle corner of the right triangle.
        double cx = 0, cy = 0, cz = 0;
        map.get_xyz_centre_of_triangle(DEFORMED_TRIANGLE, cx, cy, cz);
        m.window().action(c.item)->trigger();
        const auto after = positions(map);
        for (std::size_t n = 0; n < before.size(); ++n) {
            const bool moves = c.only_first_node ? static_cast<int>(n) == map.Triangles_Set[DEFORMED_TRIANGLE].Nodes[0]
                                                 : std::hypot(before[n][0] - cx, before[n][1] - cy) <= 5.0;
            for (std::size_t a = 0; a < 3; ++a) {
                const double expected = before[n][a] + (moves ? c.along_normal * normals[n].Normal[a] : 0.0);
                EXPECT_NEAR(after[n][a], expected, 1e-5) << "node " << n << " axis " << a;
            }
        }
        m.program.ui.verify();
    }
}

// Segment 0 under the picked triangle: nothing. Segment 2: only its triangles stay, the
// members indexing old nodes are reset and the map is initialised; "Place label" then
// finds no picked triangle.
TEST(LocalDeformations, CutOutToThePickedSegment) {
    Mouse_Program m;
    m.add_map(facing_square(5, 0.0));
    Surface_Class& map = m.study().Surfaces[0];
    for (std::size_t t = 0; t < map.Triangles_Set.size(); ++t) map.Triangles_Set[t].Segment_Id = t < 8 ? 2 : 0;
    map.Current_Triangle_Ptr = 20;
    const auto before = segment_ids(map);
    m.window().action("Leavegeometryrelatedwithonlycurrentlypointedsegment1")->trigger();
    EXPECT_EQ(segment_ids(map), before);

    map.Path_Start_Node_Ptr = 24;
    map.Path_End_Node_Ptr = 20;
    map.Path_Nodes = {24, 23, 22, 21, 20};
    map.LV_Landmark_Node_Ptrs[0] = 24;
    map.Current_Triangle_Ptr = 3;
    m.window().action("Leavegeometryrelatedwithonlycurrentlypointedsegment1")->trigger();
    EXPECT_EQ(segment_ids(map), std::vector<int>(8, 2));
    EXPECT_EQ(map.Surface_Node_Set.size(), 10u);  // rows 0 and 1
    EXPECT_EQ(map.Current_Triangle_Ptr, -1);
    EXPECT_TRUE(map.Path_Nodes.empty());
    EXPECT_EQ(map.Path_Start_Node_Ptr, -1);
    EXPECT_EQ(map.LV_Landmark_Node_Ptrs[0], -1);
    EXPECT_TRUE(neighbour_lists_mirror(map));

    map.Current_Triangle_Ptr = 20;  // beyond the 8 triangles left: no selection window
    m.window().action("Addlabel1")->trigger();
    EXPECT_TRUE(map.Labels.empty());
}

// Two separate pieces get the ids 1 and 2 and "Segmented areas" is shown; "No" changes
// nothing.
TEST(LocalDeformations, DisjointParts) {
    Mouse_Program m;
    Surface_Class map = facing_square(3, -3.0);
    const Surface_Class right = facing_square(3, 3.0);
    const auto offset = static_cast<std::int32_t>(map.Surface_Node_Set.size());
    map.Surface_Node_Set.insert(map.Surface_Node_Set.end(), right.Surface_Node_Set.begin(), right.Surface_Node_Set.end());
    for (Geometry_Triangle t : right.Triangles_Set) {
        for (auto& n : t.Nodes) n += offset;
        map.Triangles_Set.push_back(t);
    }
    map.find_neig_nodes_and_neig_triangles();
    map.Values_List.set_current_value_according_to_ptr(-1);
    m.add_map(std::move(map));
    m.window().update_controls_state();
    const Surface_Class& shown = m.study().Surfaces[0];
    const std::string question = "Operation will remove existing segmentation, proceed?";

    m.program.ui.expect_question(question, User_Interaction::Answer::No);
    m.window().action("N61")->trigger();
    EXPECT_EQ(segment_ids(shown), std::vector<int>(16, -1));

    m.program.ui.allow_unexpected_prompts();  // its progress lines
    m.program.ui.expect_question(question, User_Interaction::Answer::Yes);
    m.window().action("N61")->trigger();
    std::vector<int> expected(8, 1);
    expected.resize(16, 2);
    EXPECT_EQ(segment_ids(shown), expected);
    EXPECT_EQ(shown.Values_List.Current_Value_Name, "Segmented areas");
    EXPECT_EQ(m.window().Displayed_Value_Selection_ComboBox_1->currentIndex(),
              shown.Values_List.get_value_ptr("Segmented areas"));
}

// The samples work on an empty study and leave the new map current; a size the generator
// refuses leaves the study as it was.
TEST(LocalDeformations, SyntheticSamples) {
    Mouse_Program m;
    STUDY_Class& study = m.study();
    m.program.ui.allow_unexpected_messages();
    m.program.ui.expect_text("Radius [mesh nodes/spacing = 1]", "3");
    m.window().action("Addwheelgeometry1")->trigger();
    ASSERT_EQ(study.Surfaces.size(), 1u);
    EXPECT_EQ(study.Current_Surface, 0);
    EXPECT_EQ(study.Surfaces[0].Surface_Node_Set.size(), 36u);  // the 6 x 6 grid under the disc

    m.program.ui.expect_text("Size? [mesh nodes/spacing = 1]", "4.7");
    m.window().action("Addsquaresample1")->trigger();
    ASSERT_EQ(study.Surfaces.size(), 2u);
    EXPECT_EQ(study.Current_Surface, 1);
    EXPECT_EQ(study.Surfaces[1].Surface_Node_Set.size(), 16u);

    study.Current_Surface = 0;
    m.program.ui.expect_text("Size? [mesh nodes/spacing = 1]", "1001");
    m.window().action("Addsquaresample1")->trigger();
    EXPECT_EQ(study.Surfaces.size(), 2u);
    EXPECT_EQ(study.Current_Surface, 0);
    const auto messages = m.program.ui.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Requested geometry is too large."), messages.end());
}
