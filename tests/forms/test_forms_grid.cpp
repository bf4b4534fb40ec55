// The result table window: the exact clipboard texts, the key handling and the
// cell store that survives changes of the counts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTableWidget>

#include <string>

#include "forms_test_tools.h"
#include "ui/forms/stringgrid_form.h"

namespace {

// Columns a, b, c and rows 0..3: cell (col, row) holds the column letter and the row.
void fill_3x4(TStringGrid_Form& form) {
    form.set_col_count(3);
    form.set_row_count(4);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) form.set_cell(col, row, std::string(1, char('a' + col)) + std::to_string(row));
}

std::string clipboard() {
    return QApplication::clipboard()->text().toStdString();
}

}  // namespace

TEST(Forms, ResultGrid) {
    TStringGrid_Form form;
    fill_3x4(form);
    EXPECT_EQ(form.StringGrid1->item(2, 1)->text().toStdString(), "b2");

    form.CopyTableButton->click();
    EXPECT_EQ(clipboard(), "b1\tc1\r\nb2\tc2\r\nb3\tc3");
    form.CopyTableHButton->click();
    EXPECT_EQ(clipboard(), "a0\tb0\tc0\r\na1\tb1\tc1\r\na2\tb2\tc2\r\na3\tb3\tc3");
    EXPECT_EQ(form.Selection, (Grid_Rect{0, 0, 2, 3}));

    // Ctrl+C with one cell selected copies the whole table.
    QApplication::clipboard()->setText("untouched");
    form.StringGrid1->setCurrentCell(2, 1);
    EXPECT_EQ(form.Selection, (Grid_Rect{1, 2, 1, 2}));
    press_key(form.StringGrid1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), "a0\tb0\tc0\r\na1\tb1\tc1\r\na2\tb2\tc2\r\na3\tb3\tc3");

    // Any other key selects the whole table and leaves the clipboard alone.
    QApplication::clipboard()->setText("untouched");
    form.StringGrid1->setCurrentCell(1, 1);
    press_key(form.StringGrid1, Qt::Key_Down);
    EXPECT_EQ(form.Selection, (Grid_Rect{0, 0, 2, 3}));
    EXPECT_EQ(form.StringGrid1->selectionModel()->selectedIndexes().size(), 12);
    EXPECT_EQ(clipboard(), "untouched");
    press_key(form.StringGrid1, Qt::Key_C);
    EXPECT_EQ(clipboard(), "untouched");

    // Cells outlive a smaller count and come back when it grows again.
    form.set_row_count(2);
    form.set_col_count(1);
    form.CopyTableHButton->click();
    EXPECT_EQ(clipboard(), "a0\r\na1");
    form.set_row_count(4);
    form.set_col_count(3);
    EXPECT_EQ(form.cell(2, 3), "c3");
    EXPECT_EQ(form.StringGrid1->item(3, 2)->text().toStdString(), "c3");
    form.CopyTableButton->click();
    EXPECT_EQ(clipboard(), "b1\tc1\r\nb2\tc2\r\nb3\tc3");

    // A table without columns copies as empty lines; it lays out without dividing by zero.
    form.set_col_count(0);
    form.CopyTableHButton->click();
    EXPECT_EQ(clipboard(), "\r\n\r\n\r\n");
    form.resize(600, 400);
    form.FormShow();
    form.FormResize();

    // Column widths follow the grid's width on show.
    form.set_col_count(4);
    form.resize(872, 677);
    form.FormResize();
    form.FormShow();
    EXPECT_EQ(form.StringGrid1->width(), 852);
    EXPECT_EQ(form.StringGrid1->columnWidth(0), 852 / 4 - 10);
    EXPECT_EQ(form.StringGrid1->height(), 677 - form.Close_Button->height() - 60);
    EXPECT_EQ(form.Close_Button->y(), form.StringGrid1->geometry().bottom() + 1 + 10);
}
