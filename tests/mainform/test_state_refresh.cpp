#include <QCheckBox>
#include <QComboBox>
#include <QTableView>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "support/grid_surface.h"
#include "state_fixtures.h"
#include "state_window.h"
#include "ui/mainform/data_points_table_model.h"

namespace {

QStringList items_of(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    return items;
}

std::vector<std::string> header_of(const QTableView& grid) {
    std::vector<std::string> h;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        h.push_back(grid.model()->headerData(c, Qt::Horizontal).toString().toStdString());
    return h;
}

// A user's choice in a combo box.
void choose(QComboBox& combo, int index) {
    combo.setCurrentIndex(index);
    emit combo.activated(index);
}

// A 3 x 3 mesh carrying the map's kinds and sets; its points are not linked yet.
Surface_Class on_mesh(Surface_Class map) {
    Surface_Class mesh = grid_surface(3, 3, 1.0);
    mesh.Surface_Name = map.Surface_Name;
    mesh.Values_List = map.Values_List;
    mesh.Data_Point_Set = map.Data_Point_Set;
    mesh.Current_Data_Points_Set_Ptr = map.Current_Data_Points_Set_Ptr;
    mesh.Current_Data_Point_Ptr = map.Current_Data_Point_Ptr;
    return mesh;
}

Data_Point point_at(int id, double x, double y) {
    Data_Point p = state_point(id);
    p.Position = {x, y, 0.0};
    return p;
}

}  // namespace

TEST(MainWindow, Refresh) {
    State_Window w;
    STUDY_Class& study = *w->STUDY;
    // Map 0: ten kinds, three sets, the third current with its third point; two slices.
    std::vector<std::string> ten;
    for (int k = 0; k < 10; ++k) ten.push_back("K" + std::to_string(k));
    Data_Point third = state_point(7);
    third.Values = {1.5};
    study.Surfaces.push_back(
        state_map("ten kinds", ten, {{state_point(1)}, {state_point(2)}, {state_point(5), state_point(6), third}}));
    study.Surfaces[0].Current_Data_Points_Set_Ptr = 2;
    study.Surfaces[0].Current_Data_Point_Ptr = 2;
    study.Surfaces[0].Images.Images.resize(2);
    // Map 1: no sets. Map 2: one set of two points on a mesh, not linked yet.
    study.Surfaces.push_back(state_map("no sets", {"LAT"}, {}));
    study.Surfaces.push_back(on_mesh(state_map("mesh", {"LAT"}, {{point_at(8, 0, 0), point_at(9, 2, 1)}})));
    study.Current_Surface = 0;

    w->update_controls_state();
    EXPECT_EQ(items_of(*w->Geometry_Selection_ComboBox), (QStringList{"ten kinds", "no sets", "mesh"}));
    EXPECT_EQ(w->Data_Point_Set_Selection_ComboBox->currentIndex(), 2);
    EXPECT_TRUE(w->Data_Point_Set_Selection_ComboBox->isEnabled());
    EXPECT_EQ(w->Displayed_Value_Selection_ComboBox_1->count(), 10);
    EXPECT_EQ(header_of(*w->Data_Points_List_StringGrid),
              (std::vector<std::string>{"Id", "Type", "K0", "K1", "K2", "K3", "K4", "K5", "", ""}));
    // Row r shows point r - 1: the current point 2 is row 3.
    EXPECT_EQ(grid_row(*w->Data_Points_List_StringGrid), 3);
    EXPECT_EQ(w->Data_Points_Model->cell_text(2, 0), "7");
    EXPECT_EQ(w->Data_Points_Model->cell_text(2, 2), "1.5");
    EXPECT_EQ(w->Images_StringGrid->rowCount(), 2);
    // A user's row is the point the set box hands to the study.
    select_grid_row(*w->Data_Points_List_StringGrid, 2);
    choose(*w->Data_Point_Set_Selection_ComboBox, 2);
    EXPECT_EQ(study.Surfaces[0].Current_Data_Point_Ptr, 1);
    EXPECT_EQ(grid_row(*w->Data_Points_List_StringGrid), 2);

    // The map without sets: the set box empty and disabled, both grids a header and an
    // empty row, and no slice rows left from map 0.
    choose(*w->Geometry_Selection_ComboBox, 1);
    EXPECT_EQ(study.Current_Surface, 1);
    EXPECT_EQ(study.Surfaces[1].Current_Data_Points_Set_Ptr, -1);
    EXPECT_EQ(w->Data_Point_Set_Selection_ComboBox->count(), 0);
    EXPECT_FALSE(w->Data_Point_Set_Selection_ComboBox->isEnabled());
    for (QTableView* grid : {w->Data_Points_List_StringGrid, w->Deleted_Data_Points_List_StringGrid}) {
        EXPECT_EQ(grid->model()->rowCount(), 1);
        EXPECT_EQ(header_of(*grid)[1], "Type");
        EXPECT_EQ(w->Data_Points_Model->cell_text(0, 0), "");
    }
    EXPECT_EQ(w->Images_StringGrid->rowCount(), 0);

    // Back to map 0 (set 2 shown), then to the mesh map, which has one set: the set index
    // the box still shows is clamped before the set is linked, and the point index kept.
    choose(*w->Geometry_Selection_ComboBox, 0);
    EXPECT_EQ(w->Data_Point_Set_Selection_ComboBox->currentIndex(), 2);
    EXPECT_EQ(study.Surfaces[0].Current_Data_Point_Ptr, 1);  // the empty row named no point
    study.Surfaces[2].Current_Data_Point_Ptr = 1;
    choose(*w->Geometry_Selection_ComboBox, 2);
    const Surface_Class& mesh = study.Surfaces[2];
    EXPECT_EQ(mesh.Current_Data_Points_Set_Ptr, 0);
    EXPECT_EQ(mesh.Current_Data_Point_Ptr, 1);
    EXPECT_EQ(mesh.Data_Point_Set[0].Data_Points[1].Closest_Node, 5);  // linked: node (2, 1)
    EXPECT_EQ(w->Data_Point_Set_Selection_ComboBox->currentIndex(), 0);
    EXPECT_EQ(grid_row(*w->Data_Points_List_StringGrid), 2);
}

TEST(MainWindow, Relinking) {
    State_Window w;
    STUDY_Class& study = *w->STUDY;
    study.Surfaces.push_back(on_mesh(state_map("a", {"LAT"}, {{point_at(1, 2, 1), point_at(2, 2, 2)}})));
    study.Surfaces.push_back(state_map("stale set", {"LAT"}, {{point_at(3, 0, 0)}}));
    study.Surfaces[1].Current_Data_Points_Set_Ptr = 4;
    study.Current_Surface = 0;
    const Data_Point& point = study.Surfaces[0].Data_Point_Set[0].Data_Points[0];

    // One map, quietly, and only a map with a valid set.
    for (int map : {-1, 1, 2, 1000}) {
        w->FULL_MAP_VALUES_UPDATE(map);
        EXPECT_EQ(point.Closest_Node, -1) << map;
    }
    w->FULL_MAP_VALUES_UPDATE(0);
    EXPECT_EQ(point.Closest_Node, 5);
    EXPECT_TRUE(point.Neighbouring_Data_Points.empty());  // no neighbourhoods
    EXPECT_TRUE(w.ui.progress_lines().empty());
    EXPECT_EQ(w.panel->Painted, 0);

    // The current map with progress lines and neighbourhoods, the window hidden at the end.
    study.Surfaces[0].Data_Points_Filling_Threshold_mm = 1.5;
    w->calculate_closest_nodes_and_data_points_pointers();
    const auto& lines = w.ui.progress_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Calculating closest nodes to data points...");
    EXPECT_EQ(lines[1], "Calculating data points neighbouroods...");
    EXPECT_EQ(point.Neighbouring_Data_Points, std::vector<int>{1});
    EXPECT_FALSE(w.ui.progress_visible());
    EXPECT_EQ(w.panel->Painted, 0);
}

TEST(MainWindow, ClearControls) {
    State_Window w;
    STUDY_Class& study = *w->STUDY;
    study.Surfaces.push_back(state_map("a", {"LAT"}, {{state_point(1)}}));
    study.Surfaces[0].Images.Images.resize(3);
    study.Current_Surface = 0;
    w->update_controls_state();
    w->setWindowTitle("study.zentrel");
    w->Limit_Image_Display_Bottom_CheckBox->setChecked(true);
    w->Limit_Image_Display_Top_CheckBox->setChecked(true);
    w->Display_Images_In_3D_Panel_CheckBox->setChecked(false);
    w->Display_Surface_CheckBox->setChecked(false);
    w.take_commands();
    const int paints = w.panel->Painted;

    // Each histology box the clearing changes runs its handler once.
    w->clear_controls();
    EXPECT_EQ(w.take_commands(),
              (std::vector<std::string>{"Limit_Image_Display_Bottom_CheckBoxClick", "Limit_Image_Display_Top_CheckBoxClick",
                                        "Display_Images_In_3D_Panel_CheckBoxClick", "Display_Surface_CheckBoxClick"}));
    EXPECT_EQ(study.Current_Surface, -1);
    EXPECT_EQ(w->Geometry_Selection_ComboBox->count() + w->Data_Point_Set_Selection_ComboBox->count() +
                  w->Displayed_Value_Selection_ComboBox_1->count(),
              0);
    EXPECT_EQ(w->Data_Points_List_StringGrid->model()->rowCount(), 0);
    EXPECT_EQ(w->Deleted_Data_Points_List_StringGrid->model()->rowCount(), 0);
    EXPECT_EQ(w->Images_StringGrid->rowCount(), 0);
    EXPECT_EQ(header_of(*w->Data_Points_List_StringGrid)[2], "LAT");  // the header stays
    EXPECT_EQ(w->windowTitle(), "");
    // Its own paint, and one from each box handler that runs with no current map (the
    // surface box does nothing without one).
    EXPECT_EQ(w.panel->Painted, paints + 4);
    EXPECT_TRUE(w->Display_Images_In_3D_Panel_CheckBox->isChecked() && w->Display_Surface_CheckBox->isChecked());
    EXPECT_FALSE(w->Limit_Image_Display_Bottom_CheckBox->isChecked() || w->Limit_Image_Display_Top_CheckBox->isChecked());
    // Nothing left to change: no handler runs.
    w->clear_controls();
    EXPECT_EQ(w.take_commands(), std::vector<std::string>{});
}
