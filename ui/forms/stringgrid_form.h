#pragma once
// The result table window: a table of texts that a command fills cell by cell
// (row 0 is the header row), shown modally, with buttons and a key that copy the
// table to the clipboard. Cells are addressed (column, row). The form keeps its
// own cell store: cells survive changes of the column and row counts and are only
// overwritten; the counts limit what is shown and copied.

#include <map>
#include <string>
#include <utility>

#include "ui/forms/form_widgets.h"

class QPushButton;
class QTableWidget;
class QKeyEvent;

// A rectangle of cells, inclusive, as the grid's selection.
struct Grid_Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const Grid_Rect&) const = default;
};

class TStringGrid_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TStringGrid_Form(QWidget* parent = nullptr);

    // Column and row counts (at least 0); cells beyond them are kept, not shown.
    void set_col_count(int count);
    void set_row_count(int count);
    int col_count() const;
    int row_count() const;
    // The text of cell (col, row), stored and shown when inside the counts.
    void set_cell(int col, int row, const std::string& text);
    std::string cell(int col, int row) const;
    // Forgets every stored cell (counts unchanged).
    void clear_cells();

    // The selection rectangle that the copy operations use.
    Grid_Rect Selection;
    void select(const Grid_Rect& rect);
    // The text of the selection: cells joined by TAB, rows by CRLF, nothing trailing.
    std::string selection_text() const;

    // Column widths from the grid's width.
    void FormShow();
    // Grid and buttons follow the window's size.
    void FormResize();
    // Whole table, header row and first column included, to the clipboard.
    void CopyTableHButtonClick();
    // Table without its header row and first column, to the clipboard.
    void CopyTableButtonClick();
    // Any key selects the whole table; Ctrl+C then copies it.
    void StringGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void Close_ButtonClick();

    QTableWidget* StringGrid1;
    QPushButton* CopyTableButton;
    QPushButton* CopyTableHButton;
    QPushButton* Close_Button;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_cell(int col, int row);
    void copy_selection_to_clipboard();
    void select_whole_table();

    std::map<std::pair<int, int>, std::string> cells_;  // (col, row) -> text
};
