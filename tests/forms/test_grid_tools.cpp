/*
 * Checks the grid and text helpers on widgets built in memory and never shown. Blocks of table
 * cells become tab-separated text with CR LF between rows, either returned or put on the
 * clipboard; a combo box entry is picked by its text; and strings cross between 8-bit and Qt form.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "ui/forms/grid_tools.h"
#include "ui/forms/text_conversion.h"

namespace {

// A grid whose cell (row, col) reads "r<row>c<col>", except the cells left out.
void fill(QTableWidget& grid, int rows, int cols) {
    grid.setRowCount(rows);
    grid.setColumnCount(cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid.setItem(r, c, new QTableWidgetItem(QString("r%1c%2").arg(r).arg(c)));
}

}  // namespace

TEST(GridTools, BlockOfTwoRowsAndThreeColumns) {
    QTableWidget grid;
    grid.setRowCount(2);
    grid.setColumnCount(3);
    const char* cells[2][3] = {{"a", "b", "c"}, {"d", "e", "f"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) grid.setItem(r, c, new QTableWidgetItem(cells[r][c]));

    // The corners are given column first and both are included: 0, 0, 2, 1 means columns 0 to 2 of
    // rows 0 to 1.
    EXPECT_EQ(Cells_From_StringGrid_ToText(grid, 0, 0, 2, 1), "a\tb\tc\r\nd\te\tf");
    // Emptied first, so text left from earlier cannot satisfy the check below.
    QApplication::clipboard()->clear();
    CopyCells_From_StringGrid_ToClipboard(grid, 0, 0, 2, 1);
    EXPECT_EQ(QApplication::clipboard()->text(), QString("a\tb\tc\r\nd\te\tf"));
}

TEST(GridTools, InnerBlockEmptyCellsAndText) {
    QTableWidget grid;
    fill(grid, 4, 4);
    // takeItem hands ownership to the caller, hence the delete; the cell then has no item at all,
    // not just an empty text.
    delete grid.takeItem(2, 2);
    grid.item(1, 1)->setText(QString::fromUtf8("Zürich 5°"));
    EXPECT_EQ(Cells_From_StringGrid_ToText(grid, 1, 1, 2, 2), "Zürich 5°\tr1c2\r\nr2c1\t");
    EXPECT_EQ(Cells_From_StringGrid_ToText(grid, 3, 0, 3, 0), "r0c3");
    // Beyond the grid the cells are empty, and the separators still stand.
    EXPECT_EQ(Cells_From_StringGrid_ToText(grid, 3, 3, 4, 4), "r3c3\t\r\n\t");
}

TEST(GridTools, ComboBoxSelectionByText) {
    struct Case {
        const char* label;
        const char* text;
        int expected;
    };
    // Expected values index the list filled below: "Beta" matches entries 1 and 3 once both are
    // trimmed, and 3 wins.
    const Case cases[] = {
        {"exact", "Gamma", 2},
        {"trimmed on both sides", " \tGamma\r\n", 2},
        {"last of several matches", "Beta", 3},
        {"no match keeps the selection", "Delta", 0},
        {"case matters", "gamma", 0},
        {"empty matches an empty entry", "  ", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QComboBox combo;
        combo.addItems({"Alpha", " Beta ", "Gamma", "Beta\t", ""});
        combo.setCurrentIndex(0);
        QSignalSpy activated(&combo, &QComboBox::activated);
        set_combobox_selection(combo, c.text);
        EXPECT_EQ(combo.currentIndex(), c.expected);
        EXPECT_EQ(activated.count(), 0);
    }
}

TEST(TextConversion, Utf8ShownAsIsAndInvalidBytesAsLatin1) {
    EXPECT_EQ(to_qstring("Zürich"), QString::fromUtf8("Zürich"));
    EXPECT_EQ(to_qstring("Z\xFCrich"), QString::fromUtf8("Zürich"));  // Latin-1 byte 0xFC
    // The explicit length keeps the zero byte, where a plain literal would end at "a".
    EXPECT_EQ(to_qstring(std::string("a\0b", 3)).size(), 3);
    EXPECT_EQ(to_8bit(QString::fromUtf8("µV ∆t")), "µV ∆t");
    EXPECT_EQ(to_8bit(to_qstring("plain")), "plain");
}
