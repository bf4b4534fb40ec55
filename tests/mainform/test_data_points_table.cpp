#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "model/segments_list.h"
#include "numerics/no_value.h"
#include "state_fixtures.h"
#include "ui/mainform/data_points_table_model.h"

namespace {

Segments_List_Class three_segments() {
    Segments_List_Class list;
    for (auto [id, name] : {std::pair{0, "No_Segment"}, {3, "Septal"}, {7, "Roof"}}) {
        Segment s;
        s.Id = id;
        s.Name = name;
        list.Segments.push_back(s);
    }
    return list;
}

std::vector<std::string> header(const QAbstractTableModel& model) {
    std::vector<std::string> h;
    for (int c = 0; c < model.columnCount(); ++c)
        h.push_back(model.headerData(c, Qt::Horizontal).toString().toStdString());
    return h;
}

}  // namespace

TEST(MainWindow, DataPointsTableCells) {
    // Ten kinds: "Segmented areas" among the first six, a kind named twice (read as the
    // last of that name), a point whose values stop short of the table (read as 0).
    const std::vector<std::string> kinds = {"LAT", "Voltage", "Segmented areas", "Twice", "CL", "Twice",
                                            "K6", "K7", "K8", "K9"};
    Data_Point a = state_point(11);
    a.Point_Type = DATA_POINT_SCAR;
    a.Values = {-12.3456, NO_VALUE, 3.0, 1.0, 123456.0, 2.0, 6.0, 7.0, 8.0, 9.0};
    Data_Point b = state_point(12);
    b.Values = {0.5, 1e-7, 0.0, 5.0};
    Data_Point c = state_point(13);
    c.Values = {100.75, 2.0, 99.7, 4.0, 5.0, 6.0};
    Data_Point removed = state_point(20);
    removed.Values = {4.25};
    STUDY_Class study;
    study.Surfaces.push_back(state_map("m", kinds, {{a, b, c}}));
    study.Surfaces[0].Data_Point_Set[0].Removed_Data_Points = {removed};
    study.Current_Surface = 0;
    const Segments_List_Class segments = three_segments();

    Data_Points_Table_Model points(study, segments, 1), gone(study, segments, 2);
    points.show_set(0, 0);
    gone.show_set(0, 0);
    EXPECT_EQ(header(points), (std::vector<std::string>{"Id", "Type", "LAT", "Voltage", "Segmented areas", "Twice",
                                                        "CL", "Twice", "", ""}));
    EXPECT_EQ(points.rowCount(), 3);
    struct Cell {
        int row, column;
        const char* text;
    };
    const Cell cells[] = {
        // Numbers in full up to 6 significant digits (an impedance of 100.75 is not "101").
        {0, 0, "11"},       {0, 1, "Scar"},  {0, 2, "-12.3456"}, {0, 3, ""},     {0, 4, "Septal"},
        {0, 5, "2"},        {0, 6, "123456"}, {0, 7, "2"},    {0, 8, ""},       {0, 9, ""},
        {2, 2, "100.75"},
        {1, 1, "Normal"},   {1, 2, "0.5"},   {1, 3, "1e-07"},  {1, 4, ""},       {1, 5, "0"},
        {1, 6, "0"},        {2, 4, "Not_Recognized"},          {2, 5, "6"},      {3, 0, ""},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(std::to_string(cell.row) + "," + std::to_string(cell.column));
        EXPECT_EQ(points.cell_text(cell.row, cell.column), cell.text);
    }
    EXPECT_EQ(gone.rowCount(), 1);
    EXPECT_EQ(gone.cell_text(0, 0), "20");
    EXPECT_EQ(gone.cell_text(0, 2), "4.25");
    // The model reads the live set: points taken away after the reset read empty.
    study.Surfaces[0].Data_Point_Set[0].Data_Points.resize(1);
    EXPECT_EQ(points.cell_text(2, 0), "");
    EXPECT_FALSE(points.data(points.index(2, 0)).isValid());
    study.Surfaces.clear();
    EXPECT_EQ(points.cell_text(0, 0), "");
}

TEST(MainWindow, DataPointsTableShapes) {
    STUDY_Class study;
    study.Surfaces.push_back(state_map("few kinds", {"LAT"}, {{}}));
    study.Surfaces.push_back(state_map("no sets", {"LAT"}, {}));
    const Segments_List_Class segments;
    Data_Points_Table_Model model(study, segments, 1);
    struct Case {
        const char* label;
        int map, set;
        int rows, columns;
        std::vector<std::string> first_headers;
    };
    const Case cases[] = {
        {"empty set: one empty row, 8 columns", 0, 0, 1, 8, {"Id", "Type", "LAT", ""}},
        {"map without sets", 1, -1, 1, 9, {"Id", "Type", "", ""}},
        {"stale set index", 0, 5, 1, 9, {"Id", "Type", "", ""}},
        {"no such map", 7, 0, 1, 9, {"Id", "Type", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        model.show_set(c.map, c.set);
        EXPECT_EQ(model.rowCount(), c.rows);
        EXPECT_EQ(model.columnCount(), c.columns);
        auto h = header(model);
        h.resize(c.first_headers.size());
        EXPECT_EQ(h, c.first_headers);
        EXPECT_EQ(model.cell_text(0, 0), "");
    }
    model.show_set(0, 0);
    model.show_header_only();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(header(model)[2], "LAT");  // the header stays
}

TEST(MainWindow, GridRowsArePointsPlusOne) {
    STUDY_Class study;
    study.Surfaces.push_back(state_map("m", {}, {{state_point(1), state_point(2), state_point(3), state_point(4)}}));
    const Segments_List_Class segments;
    Data_Points_Table_Model model(study, segments, 1);
    model.show_set(0, 0);
    QTableView grid;
    attach_grid_model(grid, model, true);
    EXPECT_EQ(grid_row(grid), 0);
    select_grid_row(grid, 3);
    EXPECT_EQ(grid_row(grid), 3);
    EXPECT_EQ(model.cell_text(grid.currentIndex().row(), 0), "3");  // row r shows point r - 1
    EXPECT_EQ(selected_grid_rows(grid), std::vector<int>{3});
    grid.selectionModel()->select(model.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(selected_grid_rows(grid), (std::vector<int>{3, 4}));
    select_grid_row(grid, 9);  // no such row: nothing changes
    EXPECT_EQ(grid_row(grid), 3);
    emit grid.horizontalHeader()->sectionClicked(1);  // a header click is row 0
    EXPECT_EQ(grid_row(grid), 0);
    EXPECT_TRUE(selected_grid_rows(grid).empty());
}

// The computed widths start every column; the widths the person drags survive a refresh
// (a model reset) of the same grid, until the grid's own width changes. Values too long
// for a column are clipped, not elided.
TEST(MainWindow, GridColumnWidthsKeepTheDraggedOnes) {
    STUDY_Class study;
    study.Surfaces.push_back(state_map("m", {"LAT", "Voltage"}, {{state_point(1), state_point(2)}}));
    const Segments_List_Class segments;
    Data_Points_Table_Model model(study, segments, 1);
    QTableView grid;
    attach_grid_model(grid, model, true);
    grid.resize(280, 200);
    model.show_set(0, 0);
    set_grid_column_widths(grid, 9);
    const int computed = 280 / 9 - 5;
    EXPECT_EQ(grid.columnWidth(0), computed);
    EXPECT_EQ(grid.columnWidth(3), computed);
    EXPECT_EQ(grid.textElideMode(), Qt::ElideNone);
    EXPECT_EQ(grid.horizontalHeader()->textElideMode(), Qt::ElideNone);

    grid.horizontalHeader()->resizeSection(2, 90);  // as a drag of the header does
    for (int refresh = 0; refresh < 2; ++refresh) {
        model.show_set(0, 0);
        set_grid_column_widths(grid, 9);
        EXPECT_EQ(grid.columnWidth(2), 90) << refresh;
        EXPECT_EQ(grid.columnWidth(3), computed) << refresh;
    }
    model.show_header_only();  // a reset without a new width
    EXPECT_EQ(grid.columnWidth(2), 90);

    grid.resize(370, 200);  // another grid width: computed widths again
    set_grid_column_widths(grid, 9);
    EXPECT_EQ(grid.columnWidth(2), 370 / 9 - 5);
}

// Numbers are never cut: a column widens to the widest number of the rows in view, and
// again when a wider number scrolls into view; it keeps that width until the grid is
// filled again. The header's text fits as well.
TEST(MainWindow, GridColumnsFitTheNumbersInView) {
    std::vector<Data_Point> points;
    for (int i = 0; i < 200; ++i) {
        points.push_back(state_point(i));
        points.back().Values = {i == 150 ? -123456.0 : 1.5};
    }
    STUDY_Class study;
    study.Surfaces.push_back(state_map("m", {"LAT"}, {points}));
    const Segments_List_Class segments;
    Data_Points_Table_Model model(study, segments, 1);
    QTableView grid;
    attach_grid_model(grid, model, true);
    grid.resize(280, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    model.show_set(0, 0);
    const int padding = grid_cell_padding(grid);
    set_grid_column_widths(grid, 9, [&](int first, int last) {
        return model.column_widths(grid.fontMetrics(), padding, first, last);
    });
    const auto needs = [&](const char* text) { return grid.fontMetrics().horizontalAdvance(QString::fromLatin1(text)) + 4; };
    EXPECT_GE(grid.columnWidth(2), grid.horizontalHeader()->sectionSizeHint(2));
    const int before = grid.columnWidth(2);
    EXPECT_LT(before, needs("-123456") + padding) << "row 150 is not in view yet";
    grid.scrollTo(model.index(150, 2));
    EXPECT_GE(grid.columnWidth(2), needs("-123456"));
    grid.scrollToTop();
    EXPECT_GE(grid.columnWidth(2), needs("-123456")) << "kept";
}
