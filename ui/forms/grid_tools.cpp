/*
 * Turns a rectangle of table cells into tab-separated text, returned or put on the clipboard, and
 * selects a combo-box entry by its trimmed text.
 */
#include "ui/forms/grid_tools.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTableWidget>

#include "ui/forms/text_conversion.h"

namespace {

// Leading and trailing characters with codes up to 32 removed.
QString trim_controls(const QString& s) {
    // The two ends close in until they meet, so a text of blanks alone gives an empty string.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32) ++b;
    while (e > b && s.at(e - 1).unicode() <= 32) --e;
    return s.mid(b, e - b);
}

}  // namespace

std::string Cells_From_StringGrid_ToText(const QTableWidget& grid, int left, int top, int right,
                                         int bottom) {
    QString text;
    for (int row = top; row <= bottom; ++row) {
        // Separators go before each row and cell but the first, so none trails.
        if (row > top) text += QStringLiteral("\r\n");
        for (int col = left; col <= right; ++col) {
            if (col > left) text += QLatin1Char('\t');
            if (const QTableWidgetItem* item = grid.item(row, col)) text += item->text();
        }
    }
    return to_8bit(text);
}

void CopyCells_From_StringGrid_ToClipboard(const QTableWidget& grid, int left, int top, int right,
                                           int bottom) {
    QApplication::clipboard()->setText(
        to_qstring(Cells_From_StringGrid_ToText(grid, left, top, right, bottom)));
}

void set_combobox_selection(QComboBox& combo, const std::string& text) {
    const QString wanted = trim_controls(to_qstring(text));
    // Searching from the end makes the last of several equal entries win.
    for (int i = combo.count() - 1; i >= 0; --i) {
        if (trim_controls(combo.itemText(i)) == wanted) {
            // setCurrentIndex emits currentIndexChanged but never activated.
            combo.setCurrentIndex(i);
            return;
        }
    }
}
