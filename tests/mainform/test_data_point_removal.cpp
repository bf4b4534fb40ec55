// Taking points out of the current set and putting them back, through the menu and popup
// items, with scripted answers.

#include <QComboBox>
#include <QTableView>
#include <gtest/gtest.h>

#include "point_command_fixtures.h"
#include "ui/mainform/data_points_table_model.h"

// The selected rows go, the others keep their order, the removed list grows in order,
// and the links equal a fresh relink, from either popup.
TEST(DataPointRemoval, SelectedRows) {
    struct Case {
        int top, bottom;
        const char* item;
        std::vector<int> kept, removed;
    };
    const Case cases[] = {
        {3, 5, "Deletedatapoint1", {0, 1, 5, 6, 7}, {2, 3, 4}},
        {1, 1, "Deletedatapoint1", {1, 2, 3, 4, 5, 6, 7}, {0}},
        {8, 8, "Deletedatapoint1", {0, 1, 2, 3, 4, 5, 6}, {7}},
        {2, 7, "Deletedatapoint1", {0, 7}, {1, 2, 3, 4, 5, 6}},
        {4, 4, "Deletedatapoint2", {0, 1, 2, 4, 5, 6, 7}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + ".." + std::to_string(c.bottom) + " " + c.item);
        Point_Window w(point_map(spread_points(8)));
        select_grid_rows(*w->Data_Points_List_StringGrid, c.top, c.bottom);
        w.trigger(c.item);
        EXPECT_EQ(ids_of(w.set().Data_Points), c.kept);
        EXPECT_EQ(ids_of(w.set().Removed_Data_Points), c.removed);
        expect_fresh_links(w.map());
    }
}

// Undelete and restore all append at the end; erased points never come back.
TEST(DataPointRemoval, UndeleteRestoreAndErase) {
    std::vector<Point_Spec> points = spread_points(6);
    points[5].node = 29;  // (5, 4)
    Point_Window w(point_map(points));
    w.set().Data_Points[5].Position[2] = 5.0;  // floating 5 mm above its node

    select_grid_rows(*w->Data_Points_List_StringGrid, 1, 3);
    w.trigger("Deletedatapoint1");
    w->update_controls_state();
    select_grid_rows(*w->Deleted_Data_Points_List_StringGrid, 2, 2);
    w.map().Current_Deleted_Data_Point_Ptr = 1;
    w.trigger("MenuItem13");
    EXPECT_EQ(ids_of(w.set().Data_Points), (std::vector<int>{3, 4, 5, 1}));
    EXPECT_EQ(ids_of(w.set().Removed_Data_Points), (std::vector<int>{0, 2}));
    expect_fresh_links(w.map());

    w.ui.expect_text("Max distance from geo node: ", "0.1");
    w.trigger("RemovedatapointsnotonmapsurfaceHARDdelete1");
    EXPECT_EQ(ids_of(w.set().Data_Points), (std::vector<int>{3, 4, 1}));
    EXPECT_EQ(ids_of(w.set().Removed_Data_Points), (std::vector<int>{0, 2}));
    EXPECT_FALSE(w.ui.progress_visible());
    expect_fresh_links(w.map());

    w.trigger("Undeletealldatapoints1");
    EXPECT_EQ(ids_of(w.set().Data_Points), (std::vector<int>{3, 4, 1, 0, 2}));
    EXPECT_TRUE(w.set().Removed_Data_Points.empty());
    EXPECT_TRUE(has_line(w.ui.progress_lines(), "Restoring removed data points..."));
    EXPECT_TRUE(has_line(w.ui.progress_lines(), "2 data points restored..."));
    expect_fresh_links(w.map());
}

// Each rule with its question, default and start line; strict comparisons, points
// without a value kept by the thresholds, and the % rule as a share of the value range.
TEST(DataPointRemoval, Rules) {
    struct Case {
        const char* item;
        const char* question;  // "" for none
        const char* answer;
        const char* start_line;
        std::vector<double> values;
        std::vector<int> removed;  // identifiers = indices into values
    };
    const std::vector<double> around_5 = {4.9, 5.0, 5.1, NO_VALUE};
    const Case cases[] = {
        // A point without a value is below and above no threshold: only "specific value"
        // with its default takes it.
        {"Deletedatapointswithcurrentvaluebelowgiventhreshold1", "Threshold: ", "5",
         "Removing data points with value below given threshold... ", around_5, {0}},
        {"DeletedatapointswithcurrentvalueABOVEgiventhreshold1", "Threshold: ", "5",
         "Removing data points with value above given threshold... ", around_5, {2}},
        {"DeletedatapointswithcurrentvalueABOVEgiventhreshold1", "Threshold: ", "-20000",
         "Removing data points with value above given threshold... ", around_5, {0, 1, 2}},
        {"Deletepointswithspecificvalue1", "Value: ", "-10000", "Removing data points with specific value... ",
         around_5, {3}},
        {"Removedatapointsbelowtop1", "% thresohld: (e.g. to leave top 10% put 90)", "90",
         "Removing data points with value below % threshold... ", {0, 50, 89.9, 90, 100}, {0, 1, 2}},
        {"Deletepointswithoutxyzcoordinates1", "", "", "Removing not utilized or displayed data points... ",
         {1, 2, 3}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        std::vector<Point_Spec> points;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            points.push_back({static_cast<int>(i) * 7, c.values[i], static_cast<int>(i)});
        Surface_Class map = point_map(points);
        map.Data_Point_Set[0].Data_Points[1].Utilized = 0;
        Point_Window w(std::move(map));
        if (*c.question) w.ui.expect_text(c.question, c.answer);
        w.trigger(c.item);
        EXPECT_EQ(ids_of(w.set().Removed_Data_Points), c.removed);
        EXPECT_TRUE(has_line(w.ui.progress_lines(), c.start_line));
        EXPECT_TRUE(has_line(w.ui.progress_lines(), std::to_string(c.removed.size()) + " data points removed..."));
        expect_fresh_links(w.map());
    }
}

// Nothing matched: "0" reported and no relink. Cancel, a non-number and the "above %"
// item change nothing.
TEST(DataPointRemoval, NothingChanges) {
    Point_Window w(point_map(spread_points(4)));
    w.ui.expect_text("Threshold: ", "0");
    w.trigger("Deletedatapointswithcurrentvaluebelowgiventhreshold1");
    EXPECT_TRUE(has_line(w.ui.progress_lines(), "0 data points removed..."));
    EXPECT_FALSE(has_line(w.ui.progress_lines(), "Calculating closest nodes to data points..."));
    EXPECT_EQ(w.set().Data_Points.size(), 4u);

    w.ui.expect_text("Threshold: ", "1", Modal_Result::Cancel);
    w.trigger("DeletedatapointswithcurrentvalueABOVEgiventhreshold1");
    w.ui.expect_text("Value: ", "abc").expect_message("Not a valid number: 'abc' (Value: )");
    w.trigger("Deletepointswithspecificvalue1");
    w.trigger("Removedatapointsabovetop1");
    EXPECT_EQ(w.set().Data_Points.size(), 4u);
    EXPECT_TRUE(w.set().Removed_Data_Points.empty());
}

// A click on either grid copies the combo and grid choices into the study.
TEST(DataPointRemoval, GridClickCopiesSelections) {
    Surface_Class second = point_map(spread_points(3));
    second.Surface_Name = "Second";
    Point_Window w(point_map(spread_points(5)));
    w->STUDY->Surfaces.push_back(second);
    w.set().Removed_Data_Points.resize(2);
    w->update_controls_state();
    select_grid_rows(*w->Data_Points_List_StringGrid, 4, 4);
    select_grid_rows(*w->Deleted_Data_Points_List_StringGrid, 2, 2);
    w->dispatch("Data_Points_List_StringGridClick", [&] { w->Data_Points_List_StringGridClick(); });
    EXPECT_EQ(w.map().Current_Data_Point_Ptr, 3);
    EXPECT_EQ(w.map().Current_Deleted_Data_Point_Ptr, 1);

    w->Geometry_Selection_ComboBox->setCurrentIndex(1);
    const int painted = w.panel->Painted;
    w->dispatch("Data_Points_List_StringGridDblClick", [&] { w->Data_Points_List_StringGridDblClick(); });
    EXPECT_EQ(w->STUDY->Current_Surface, 1);
    EXPECT_GT(w.panel->Painted, painted);
}

// Deleting points down to fewer than 3 leaves no node with a value of the points that
// went (both kinds); undelete, and restore after a rule, bring the values back.
TEST(DataPointRemoval, FewerThanThreePointsLeaveNoStaleValues) {
    Point_Window w(point_map(spread_points(5)));  // values 1..5 on nodes 0, 7, 14, 21, 28
    w.map().interpolate_all_values(0, 0);
    const auto node_value = [&](int node, int kind) {
        return w.map().Surface_Node_Set[static_cast<std::size_t>(node)].get_value(0, kind);
    };
    ASSERT_EQ(node_value(28, 0), 5.0);
    const auto expect_no_values = [&] {
        for (const Geometry_Vertex& v : w.map().Surface_Node_Set)
            for (int kind : {0, 1}) EXPECT_EQ(v.get_value(0, kind), NO_VALUE);
    };
    const auto expect_values_back = [&] {
        EXPECT_EQ(node_value(14, 0), 3.0);
        EXPECT_EQ(node_value(28, 0), 5.0);
        EXPECT_EQ(node_value(28, 1), 105.0);
    };

    select_grid_rows(*w->Data_Points_List_StringGrid, 3, 5);
    w.trigger("Deletedatapoint1");
    ASSERT_EQ(w.set().Data_Points.size(), 2u);
    expect_no_values();

    w->update_controls_state();
    select_grid_rows(*w->Deleted_Data_Points_List_StringGrid, 1, 3);
    w.map().Current_Deleted_Data_Point_Ptr = 0;
    w.trigger("MenuItem13");
    ASSERT_EQ(w.set().Data_Points.size(), 5u);
    expect_values_back();

    // A rule takes 3 out, restoring all brings them back.
    w.ui.expect_text("Threshold: ", "2.5");
    w.trigger("DeletedatapointswithcurrentvalueABOVEgiventhreshold1");
    ASSERT_EQ(w.set().Data_Points.size(), 2u);
    expect_no_values();
    w.trigger("Undeletealldatapoints1");
    ASSERT_EQ(w.set().Data_Points.size(), 5u);
    expect_values_back();
}
