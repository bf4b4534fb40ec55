/*
 * Shows a table of texts and copies it, with or without its header row and first column, to the
 * clipboard. The texts live in cells_, keyed by column and row, and show_cell carries them into
 * the table widget, so a text may be set before the grid is large enough to show it. Selection
 * holds the rectangle that copying uses; it follows the current cell and is overwritten by the
 * copy buttons and by key presses in the grid. The form's methods take column before row, while
 * the Qt calls take row first.
 */
#include "ui/forms/stringgrid_form.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

#include "ui/forms/grid_tools.h"

namespace {
constexpr int grid_button_height = 48;
}

TStringGrid_Form::TStringGrid_Form(QWidget* parent)
    : Zentrel_Dialog(QStringLiteral("StringGrid_Form"), QStringLiteral("Result"), parent) {
    StringGrid1 = new QTableWidget(6, 6, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // Row 0 is drawn as the header inside the grid; Qt's own headers stay hidden.
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setShowGrid(true);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Key presses in the grid reach this form's eventFilter before the table handles them.
    StringGrid1->installEventFilter(this);
    // A newly current cell becomes a one-cell Selection. Negative indices, which mean no current
    // cell, leave Selection as it was.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) {
                if (row >= 0 && col >= 0) Selection = Grid_Rect{col, row, col, row};
            });

    CopyTableButton = make_button(this, "CopyTableButton",
                                  QStringLiteral("Copy table to clipboard (just values)"), 0, 0, 10, 10);
    CopyTableHButton = make_button(this, "CopyTableHButton",
                                   QStringLiteral("Copy table to clipboard (including hearders)"), 0, 0,
                                   10, 10);
    Close_Button = make_button(this, "Close_Button", QStringLiteral("Close"), 0, 0, 10, 10);
    connect(CopyTableButton, &QPushButton::clicked, this, &TStringGrid_Form::CopyTableButtonClick);
    connect(CopyTableHButton, &QPushButton::clicked, this, &TStringGrid_Form::CopyTableHButtonClick);
    connect(Close_Button, &QPushButton::clicked, this, &TStringGrid_Form::Close_ButtonClick);

    // Creates the items at once, so that row 0 has its header look before any text is set.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) show_cell(col, row);
    resize(872, 677);
    // Qt holds back the resize event of a hidden window until it is shown, so the controls are
    // placed directly here.
    FormResize();
}

//---- cells -----------------------------------------------------------------

void TStringGrid_Form::show_cell(int col, int row) {
    // A cell outside the grid stays in cells_ alone until the grid grows to include it.
    if (col < 0 || row < 0 || col >= col_count() || row >= row_count()) return;
    auto found = cells_.find({col, row});
    const QString text = found == cells_.end() ? QString() : to_qstring(found->second);
    QTableWidgetItem* item = StringGrid1->item(row, col);
    if (!item) {
        item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The header look is given once, when the item is created; later text changes keep it.
        if (row == 0) {
            item->setBackground(palette().button());
            QFont bold = font();
            bold.setBold(true);
            item->setFont(bold);
        }
        // The table owns the item from here on and deletes it when its row or column goes.
        StringGrid1->setItem(row, col, item);
    } else if (item->text() != text) {
        item->setText(text);
    }
}

// Shrinking deletes table items but not the texts in cells_, so they reappear when the grid grows
// again.
void TStringGrid_Form::set_col_count(int count) {
    const int old_count = col_count();
    count = std::max(count, 0);
    StringGrid1->setColumnCount(count);
    // Only the new columns need items: going from 6 to 8 fills columns 6 and 7.
    for (int col = old_count; col < count; ++col)
        for (int row = 0; row < row_count(); ++row) show_cell(col, row);
    // The column widths depend on the count; a hidden window gets them from showEvent instead.
    if (isVisible()) FormShow();
}

void TStringGrid_Form::set_row_count(int count) {
    const int old_count = row_count();
    count = std::max(count, 0);
    StringGrid1->setRowCount(count);
    for (int row = old_count; row < count; ++row)
        for (int col = 0; col < col_count(); ++col) show_cell(col, row);
}

int TStringGrid_Form::col_count() const {
    return StringGrid1->columnCount();
}

int TStringGrid_Form::row_count() const {
    return StringGrid1->rowCount();
}

void TStringGrid_Form::set_cell(int col, int row, const std::string& text) {
    if (col < 0 || row < 0) return;
    cells_[{col, row}] = text;
    show_cell(col, row);
}

// Reads cells_, not the table, so it also answers for cells outside the grid; a cell never set
// gives an empty text.
std::string TStringGrid_Form::cell(int col, int row) const {
    auto found = cells_.find({col, row});
    return found == cells_.end() ? std::string() : found->second;
}

// Empties the texts but keeps the grid's size, its items and Selection.
void TStringGrid_Form::clear_cells() {
    cells_.clear();
    for (int row = 0; row < row_count(); ++row)
        for (int col = 0; col < col_count(); ++col) show_cell(col, row);
}

//---- selection and copying ---------------------------------------------------

void TStringGrid_Form::select(const Grid_Rect& rect) {
    // Stored before the range check, so copying works from the rectangle as given, even when it
    // cannot be highlighted.
    Selection = rect;
    QItemSelectionModel* model = StringGrid1->selectionModel();
    model->clearSelection();
    if (rect.Left < 0 || rect.Top < 0 || rect.Right >= col_count() || rect.Bottom >= row_count() ||
        rect.Left > rect.Right || rect.Top > rect.Bottom)
        return;
    const QItemSelection range(StringGrid1->model()->index(rect.Top, rect.Left),
                               StringGrid1->model()->index(rect.Bottom, rect.Right));
    // Going through the selection model allows a whole range despite the single-selection mode. It
    // also leaves the current cell alone, so the currentCellChanged handler does not overwrite
    // Selection.
    model->select(range, QItemSelectionModel::Select);
}

std::string TStringGrid_Form::selection_text() const {
    return Cells_From_StringGrid_ToText(*StringGrid1, Selection.Left, Selection.Top, Selection.Right,
                                        Selection.Bottom);
}

void TStringGrid_Form::copy_selection_to_clipboard() {
    CopyCells_From_StringGrid_ToClipboard(*StringGrid1, Selection.Left, Selection.Top, Selection.Right,
                                          Selection.Bottom);
}

void TStringGrid_Form::select_whole_table() {
    select(Grid_Rect{0, 0, col_count() - 1, row_count() - 1});
}

void TStringGrid_Form::CopyTableHButtonClick() {
    select_whole_table();
    copy_selection_to_clipboard();
}

void TStringGrid_Form::CopyTableButtonClick() {
    // Leaves out row 0 and column 0: in a 6 by 6 grid this is columns and rows 1 to 5.
    select(Grid_Rect{1, 1, col_count() - 1, row_count() - 1});
    copy_selection_to_clipboard();
}

void TStringGrid_Form::StringGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Any key press selects the whole table with its header, so Ctrl+C copies all of it and not
    // just the current cell.
    select_whole_table();
    if (key == Qt::Key_C && (modifiers & Qt::ControlModifier)) copy_selection_to_clipboard();
}

void TStringGrid_Form::Close_ButtonClick() {
    finish(Modal_Result::OK);
}

bool TStringGrid_Form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        StringGrid1KeyDown(key->key(), key->modifiers());
        // The key stops here: arrow keys, for one, do not move the current cell.
        return true;
    }
    return Zentrel_Dialog::eventFilter(watched, event);
}

//---- geometry ----------------------------------------------------------------

void TStringGrid_Form::FormShow() {
    if (col_count() <= 0) return;
    // Shares the grid's width equally, less 10 pixels per column: 852 pixels and 6 columns give
    // 142 - 10 = 132.
    const int w = StringGrid1->width() / col_count() - 10;
    for (int col = 0; col < col_count(); ++col) StringGrid1->setColumnWidth(col, std::max(w, 1));
}

void TStringGrid_Form::FormResize() {
    const int grid_w = std::max(width() - 20, 1);
    const int grid_h = std::max(height() - grid_button_height - 60, 1);
    StringGrid1->setGeometry(10, 10, grid_w, grid_h);
    if (col_count() > 0)
        StringGrid1->horizontalHeader()->setDefaultSectionSize(std::max(grid_w / col_count() - 10, 1));
    // QRect's bottom() is the last row inside the rectangle, so 1 is added to get past it, then a
    // gap of 10. At height 677 the grid is 569 high, its bottom is 578 and y is 589.
    const int y = StringGrid1->geometry().bottom() + 1 + 10;
    const int w = (grid_w - 20) / 3;
    CopyTableButton->setGeometry(10, y, w, grid_button_height);
    CopyTableHButton->setGeometry(10 + w + 10, y, w, grid_button_height);
    // The last button takes what the division leaves over: a grid 852 wide gives two buttons of
    // 277 and this one 278, ending level with the grid.
    Close_Button->setGeometry(10 + 2 * (w + 10), y, grid_w - 2 * (w + 10), grid_button_height);
}

void TStringGrid_Form::showEvent(QShowEvent* event) {
    Zentrel_Dialog::showEvent(event);
    FormShow();
}

void TStringGrid_Form::resizeEvent(QResizeEvent* event) {
    Zentrel_Dialog::resizeEvent(event);
    FormResize();
}
