#pragma once
// The data point tables of the main window as views over the live study: the data
// points (or the removed points) of one set of one map. The model keeps no copy of the
// points: each cell is read and formatted when the view asks for it, checked against the
// set as it is then. After the study changes, the owner resets the model (show_set) so
// that the shape follows.
//
// Grid rows (also of the slice images grid): row r shows the point (or slice) r - 1, as
// the commands read selections; row 0 is the header, and "no row" reads 0.

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QTableView;
class STUDY_Class;
class Segments_List_Class;

class Data_Points_Table_Model : public QAbstractTableModel {
    Q_OBJECT
public:
    // which 1: the set's Data_Points; which 2: its Removed_Data_Points.
    Data_Points_Table_Model(const STUDY_Class& study, const Segments_List_Class& segments, int which,
                            QObject* parent = nullptr);

    // Shows set `set` of map `map`: columns max(n, 8) for n value kinds ("Id", "Type",
    // the first six kinds, then empty), one row per point, one empty row without points.
    // An invalid map or set gives the empty table: 9 columns, "Id", "Type", one empty row.
    void show_set(int map, int set);
    // Header only, no row (the study was emptied); the header texts stay.
    void show_header_only();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Whether model row `row` shows a point (not the empty row of an empty table).
    bool shows_point(int row) const;
    // The text of a cell: row = point index, column as shown; "" outside the live set.
    // Numbers show up to 6 significant digits (100.75, 0.024), no value an empty cell.
    std::string cell_text(int row, int column) const;
    // Per column, the width its widest cell of rows [first_row, last_row] needs in pixels:
    // the text's width in `cells` plus `padding`.
    std::vector<int> column_widths(const QFontMetrics& cells, int padding, int first_row, int last_row) const;

    static constexpr int Value_Columns = 6;  // kinds shown, from column 2 on
    static constexpr const char* Segmented_Areas = "Segmented areas";

private:
    const std::vector<class Data_Point>* live_points() const;

    const STUDY_Class& Study;
    const Segments_List_Class& Segments;
    const int Which;
    int Map = -1;
    int Set = -1;
    int Rows = 1;
    int Columns = 9;
    QStringList Header;
    // For the value columns 2..7: the kind read (the last kind of the column's name, as
    // Data_Point::get_value reads it) and whether it is "Segmented areas".
    std::vector<int> Column_Kind;
    std::vector<bool> Column_Segmented;
};

// Puts a model on a grid: whole-row selection (a range of rows when multi_row),
// no row labels, a header whose texts wrap at blanks (each column needs the width of its
// header's longest word), and a click on the header leaves no row selected (grid row 0).
void attach_grid_model(QTableView& grid, QAbstractTableModel& model, bool multi_row);

// Grid row of the current row: model row + 1; 0 when there is none.
int grid_row(const QTableView& grid);
// Grid rows of the selected rows, ascending.
std::vector<int> selected_grid_rows(const QTableView& grid);
// Makes grid row r the current and only selected row and scrolls to it; r 0 leaves no
// row selected; a row that does not exist changes nothing. Runs no click handler.
void select_grid_row(QTableView& grid, int r);
// The widths the cells of model rows [first, last] need, per column (a model's column_widths).
using Column_Measure = std::function<std::vector<int>(int first, int last)>;
// Every column as wide as the grid's width div `divisor` - 5 (never below 10 pixels); with
// a measure a column is as wide as its header and the cells of the rows in view need when
// that is wider (it grows as wider cells scroll into view), so that no number is cut at any
// window size. The columns the person widened or narrowed since the grid last had another
// width keep their widths over refreshes and model resets. Where the columns would run
// past the grid's edge, the columns that need less than the computed width give up room
// first (down to 10 pixels). Texts too long for a column are clipped, not elided; a
// header of the data point grids wraps its text at blanks.
void set_grid_column_widths(QTableView& grid, int divisor, Column_Measure measure = {});
// As set_grid_column_widths for the grid's new width, with the measure it was last given.
void refit_grid_column_widths(QTableView& grid, int divisor);
// The grid's width (frame and vertical scroll bar included) that shows every column with
// its texts whole as last measured; 0 for a grid without a measure.
int grid_width_for_columns(QTableView& grid);
// What a cell of the grid adds to its text's width (margins and the grid line).
int grid_cell_padding(const QTableView& grid);
