// "Place label" and "Delete label" on the picked triangle and label.

#include <QAction>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "map_mouse_fixture.h"
#include "ui/mainform/data_points_table_model.h"

namespace {

constexpr const char* LABEL_CAPTION = "Select label to locate";
constexpr int LABELLED_TRIANGLE = 13;

std::array<double, 3> centroid(const Surface_Class& map, int t) {
    std::array<double, 3> c{0, 0, 0};
    for (int n : map.Triangles_Set[static_cast<std::size_t>(t)].Nodes)
        for (std::size_t a = 0; a < 3; ++a) c[a] += map.Surface_Node_Set[static_cast<std::size_t>(n)].Position[a];
    for (double& v : c) v /= 3.0;
    return c;
}

void place(Mouse_Program& m, int triangle) {
    m.study().Surfaces[0].Current_Triangle_Ptr = triangle;
    m.window().action("Addlabel1")->trigger();
}

}  // namespace

// The same name twice gives two labels at the centroid with the first node's normal; a map
// without slices keeps its slice selection; the names file is written.
TEST(MapLabels, PlaceTheSameNameTwice) {
    Mouse_Program m;
    m.add_map(facing_square(5, 0.0));
    const Surface_Class& map = m.study().Surfaces[0];
    m.program.ui.expect_select_item(LABEL_CAPTION, "RA").expect_select_item(LABEL_CAPTION, "RA");
    place(m, LABELLED_TRIANGLE);
    place(m, LABELLED_TRIANGLE);
    ASSERT_EQ(map.Labels.size(), 2u);
    const auto& normal = map.Surface_Node_Set[static_cast<std::size_t>(map.Triangles_Set[LABELLED_TRIANGLE].Nodes[0])].Normal;
    for (const Label_Class& label : map.Labels) {
        EXPECT_EQ(label.Text, "RA");
        EXPECT_EQ(label.Position, centroid(map, LABELLED_TRIANGLE));
        for (std::size_t a = 0; a < 3; ++a) EXPECT_EQ(label.Normal[a], static_cast<double>(normal[a]));
    }
    EXPECT_EQ(map.Images.Current_Image, 0);
    EXPECT_TRUE(std::filesystem::exists(m.folder.user() / "Labels_List.txt"));
}

// On a map with slices the slice nearest to the label becomes current with its grid row.
TEST(MapLabels, PlacingSelectsTheNearestSlice) {
    Mouse_Program m;
    Surface_Class square = facing_square(5, 0.0);
    for (double at : {-5.0, 1.0, 6.0}) {
        Image_2D_Class image;
        image.Stack_Position = at;
        square.Images.Images.push_back(image);
    }
    m.add_map(std::move(square));
    m.window().update_controls_state();
    m.program.ui.expect_select_item(LABEL_CAPTION, "LA");
    place(m, LABELLED_TRIANGLE);  // centroid y between 0 and 1
    EXPECT_EQ(m.study().Surfaces[0].Images.Current_Image, 1);
    EXPECT_EQ(grid_row(*m.window().Images_StringGrid), 2);
}

// A name added in the window is kept in the file although nothing was chosen; a user
// folder that cannot take the file gives the write message and keeps the list.
TEST(MapLabels, NamesFileIsWrittenWhateverTheChoice) {
    Mouse_Program m;
    m.add_map(facing_square(5, 0.0));
    m.program.ui.expect_select_editing(LABEL_CAPTION, [](std::vector<std::string>& items) {
        items.push_back("LAA");
        return -1;
    });
    place(m, LABELLED_TRIANGLE);
    EXPECT_TRUE(m.study().Surfaces[0].Labels.empty());
    const std::string file = read_file_bytes(m.folder.user() / "Labels_List.txt");
    EXPECT_NE(file.find("LAA"), std::string::npos);

    std::filesystem::remove_all(m.folder.user());
    write_file_bytes(m.folder.user(), "a file where the folder should be");
    m.program.ui.expect_select(LABEL_CAPTION, 0).expect_message("\n Error : can't save updated labels list file.");
    place(m, LABELLED_TRIANGLE);
    EXPECT_EQ(m.window().Labels_Names.back(), "LAA");
    EXPECT_EQ(m.study().Surfaces[0].Labels.size(), 1u);
}

// Deleting the last label leaves none and no current label; without a picked label the
// way to pick one is shown.
TEST(MapLabels, DeleteLabel) {
    Mouse_Program m;
    Surface_Class square = facing_square(5, 0.0);
    square.Labels.resize(1);
    square.Current_Label_Ptr = 0;
    m.add_map(std::move(square));
    const Surface_Class& map = m.study().Surfaces[0];
    m.window().action("Deletelabel1")->trigger();
    EXPECT_TRUE(map.Labels.empty());
    EXPECT_EQ(map.Current_Label_Ptr, -1);
    m.program.ui.expect_message(
        "To select label to remove, hover with mouse cursor over the sphere denoting label and click right mouse "
        "button");
    m.window().action("Deletelabel1")->trigger();
}

// With a names file it could not read, "Place label" never writes it, nor a user's copy
// in its place, whether the window is cancelled after a name was added or a name is
// placed with OK; each close with changed names says so.
TEST(MapLabels, NamesFileNotReadIsLeftAsItWas) {
    Program_Folder folder(/*with_labels=*/false);
    const std::string damaged = "Label_Names_File_v_1\nLA\nRA\n";
    const auto installed = folder.program() / "Labels_List.txt";
    write_file_bytes(installed, damaged);
    Started_Program program(folder, {"Labels file corrupted. Contact support."});
    TMain_Application_Window& window = program.window();
    window.STUDY->Surfaces.push_back(facing_square(5, 0.0));
    window.STUDY->Current_Surface = 0;
    window.STUDY->Surfaces[0].Current_Triangle_Ptr = LABELLED_TRIANGLE;
    const std::string left_as_it_was =
        "Labels list file " + installed.string() +
        " could not be read (its heading is not Labels_Names_File_v_1), so it is left as it was and the changed "
        "label names are not saved.";

    program.ui
        .expect_select_editing(LABEL_CAPTION,
                               [](std::vector<std::string>& items) {
                                   items.push_back("LAA");
                                   return -1;
                               })
        .expect_message(left_as_it_was);
    window.action("Addlabel1")->trigger();
    program.ui.expect_select(LABEL_CAPTION, 0).expect_message(left_as_it_was);
    window.action("Addlabel1")->trigger();
    program.ui.verify();

    ASSERT_EQ(window.STUDY->Surfaces[0].Labels.size(), 1u);
    EXPECT_EQ(window.STUDY->Surfaces[0].Labels[0].Text, "LAA");
    EXPECT_EQ(read_file_bytes(installed), damaged);
    EXPECT_FALSE(std::filesystem::exists(folder.user() / "Labels_List.txt"));
}
