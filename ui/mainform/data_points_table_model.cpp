#include "ui/mainform/data_points_table_model.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>

#include "model/segments_list.h"
#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "surface/study.h"
#include "ui/forms/text_conversion.h"

namespace {

QVariant display_text(const std::string& text) {
    if (text.empty()) return {};
    return to_qstring(text);
}

}  // namespace

//---- Data points ---------------------------------------------------------------------

Data_Points_Table_Model::Data_Points_Table_Model(const STUDY_Class& study, const Segments_List_Class& segments,
                                                 int which, QObject* parent)
    : QAbstractTableModel(parent), Study(study), Segments(segments), Which(which) {
    Header = {QStringLiteral("Id"), QStringLiteral("Type")};
}

void Data_Points_Table_Model::show_set(int map, int set) {
    beginResetModel();
    Map = map;
    Set = set;
    Header = {QStringLiteral("Id"), QStringLiteral("Type")};
    Column_Kind.clear();
    Column_Segmented.clear();
    const std::vector<Data_Point>* points = live_points();
    if (!points) {
        Rows = 1;
        Columns = 9;
    } else {
        const Values_List_Class& values = Study.Surfaces[static_cast<std::size_t>(map)].Values_List;
        const int n = values.get_values_number();
        Columns = std::max(n, 8);
        for (int k = 0; k < std::min(n, Value_Columns); ++k) {
            const std::string name = values.get_value_name_according_to_ptr(k);
            Header << to_qstring(name);
            Column_Kind.push_back(values.get_value_ptr(name));
            Column_Segmented.push_back(name == Segmented_Areas);
        }
        Rows = std::max<int>(static_cast<int>(std::min<std::size_t>(points->size(), INT32_MAX)), 1);
    }
    endResetModel();
}

void Data_Points_Table_Model::show_header_only() {
    beginResetModel();
    Map = -1;
    Set = -1;
    Rows = 0;
    Column_Kind.clear();
    Column_Segmented.clear();
    endResetModel();
}

const std::vector<Data_Point>* Data_Points_Table_Model::live_points() const {
    const Surface_Class* map = checked_at(Study.Surfaces, Map);
    if (!map) return nullptr;
    const Data_Point_Set_Class* set = checked_at(map->Data_Point_Set, Set);
    if (!set) return nullptr;
    return Which == 2 ? &set->Removed_Data_Points : &set->Data_Points;
}

int Data_Points_Table_Model::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Rows; }

int Data_Points_Table_Model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

bool Data_Points_Table_Model::shows_point(int row) const {
    const std::vector<Data_Point>* points = live_points();
    return points && row < Rows && valid_index(row, points->size());
}

std::string Data_Points_Table_Model::cell_text(int row, int column) const {
    const std::vector<Data_Point>* points = live_points();
    if (!points) return {};
    const Data_Point* point = checked_at(*points, row);
    if (!point) return {};
    if (column == 0) return std::to_string(point->Identifier);
    if (column == 1) return point->data_point_type(Study.Surfaces[static_cast<std::size_t>(Map)].Mapping_System_Source);
    const int slot = column - 2;
    if (!valid_index(slot, Column_Kind.size())) return {};
    // A kind beyond the point's values reads 0.0, as Data_Point::get_value pads them.
    const int kind = Column_Kind[static_cast<std::size_t>(slot)];
    const double* stored = checked_at(point->Values, kind);
    const double v = stored ? *stored : 0.0;
    if (Column_Segmented[static_cast<std::size_t>(slot)])
        return v > 0 ? Segments.get_segment_name(trunc_to_int32(v)) : std::string();
    if (v == NO_VALUE) return {};
    return format_double(v, 6);
}

namespace {

// A text's width as the sum of its characters' advances (no text here is kerned tighter
// than that), with the advances of the first 128 characters kept.
class Text_Width {
public:
    explicit Text_Width(const QFontMetrics& metrics) : metrics_(metrics) { ascii_.fill(-1); }
    int operator()(const QString& text) {
        int width = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= ascii_.size()) {
                width += metrics_.horizontalAdvance(c);
                continue;
            }
            int& w = ascii_[u];
            if (w < 0) w = metrics_.horizontalAdvance(c);
            width += w;
        }
        return width;
    }

private:
    const QFontMetrics& metrics_;
    std::array<int, 128> ascii_{};
};

}  // namespace

std::vector<int> Data_Points_Table_Model::column_widths(const QFontMetrics& cells, int padding, int first_row,
                                                        int last_row) const {
    std::vector<int> widths(static_cast<std::size_t>(Columns), 0);
    const std::vector<Data_Point>* points = live_points();
    if (!points) return widths;
    Text_Width width(cells);
    const int end = std::min(last_row + 1, static_cast<int>(std::min<std::size_t>(points->size(), INT32_MAX)));
    for (int r = std::max(first_row, 0); r < end; ++r)
        for (int c = 0; c < Columns; ++c) {
            const std::string text = cell_text(r, c);
            if (text.empty()) continue;
            int& w = widths[static_cast<std::size_t>(c)];
            w = std::max(w, width(to_qstring(text)) + padding);
        }
    return widths;
}

QVariant Data_Points_Table_Model::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return display_text(cell_text(index.row(), index.column()));
}

QVariant Data_Points_Table_Model::headerData(int section, Qt::Orientation orientation, int role) const {
    // Value names wrap at their blanks (Grid_Header makes the header high enough).
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal)
        return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (valid_index(section, static_cast<std::size_t>(Header.size()))) return Header[section];
    return QString();
}

//---- Grid rows -----------------------------------------------------------------------

namespace {

// Whether a rectangle of the view's viewport runs past its right edge (a column the
// panel's edge cuts).
bool cut_at_right(const QRect& rect, const QWidget& viewport) { return rect.right() >= viewport.width(); }

// A horizontal header whose texts wrap at their blanks: a section needs the width of
// its longest word, and the header the height of its most wrapped text, so that long
// value names ("Local Activation Time") do not widen their columns of short numbers. A
// section cut by the right edge shows no text (it would read as another name).
class Grid_Header : public QHeaderView {
public:
    explicit Grid_Header(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setSectionsClickable(true);  // as the table's own header
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        if (!cut_at_right(rect, *viewport())) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logical;
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
    }
    QSize sectionSizeFromContents(int logical) const override {
        const QSize whole = QHeaderView::sectionSizeFromContents(logical);
        const QString text = model() ? model()->headerData(logical, orientation()).toString() : QString();
        if (!text.contains(QLatin1Char(' '))) return whole;
        const QFontMetrics metrics = fontMetrics();
        int widest = 0;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        const int margins = whole.width() - metrics.size(0, text).width();
        const int wrapped = metrics.boundingRect(QRect(0, 0, widest, 1 << 16), Qt::TextWordWrap, text).height();
        return {widest + margins, whole.height() - metrics.height() + wrapped};
    }
};

// Cells as usual, but those of a column cut by the view's right edge without their text:
// "0.02" left of the edge of "0.024" would read as another number. The column shows its
// numbers once scrolled into view whole.
class Whole_Text_Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        if (!view || !cut_at_right(option.rect, *view->viewport())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.text.clear();
        view->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
    }
};

}  // namespace

void attach_grid_model(QTableView& grid, QAbstractTableModel& model, bool multi_row) {
    grid.setHorizontalHeader(new Grid_Header(&grid));
    grid.setItemDelegate(new Whole_Text_Delegate(&grid));
    grid.setModel(&model);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(multi_row ? QAbstractItemView::ContiguousSelection
                                    : QAbstractItemView::SingleSelection);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.verticalHeader()->hide();
    // Fixed row heights: the view never measures 10,000 rows.
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + 4);
    QObject::connect(grid.horizontalHeader(), &QHeaderView::sectionClicked, &grid,
                     [&grid](int) { select_grid_row(grid, 0); });
}

int grid_row(const QTableView& grid) {
    const QModelIndex current = grid.currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

std::vector<int> selected_grid_rows(const QTableView& grid) {
    std::vector<int> rows;
    if (!grid.selectionModel()) return rows;
    for (const QModelIndex& index : grid.selectionModel()->selectedRows()) rows.push_back(index.row() + 1);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void select_grid_row(QTableView& grid, int r) {
    QItemSelectionModel* selection = grid.selectionModel();
    if (!selection || !grid.model()) return;
    if (r <= 0) {
        selection->clear();
        return;
    }
    const QModelIndex index = grid.model()->index(r - 1, 0);
    if (!index.isValid()) return;
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid.scrollTo(index);
}

namespace {

// The column widths of one grid: the computed width for every column, widened where the
// texts of the rows in view or the header need more, and the widths the person dragged,
// kept over refreshes (a model reset gives every section the default size again) until the
// grid's own width changes. Only the rows in view are measured (a set of 10,000 points is
// not formatted at every refresh): a column grows as wider numbers scroll into view, and
// keeps its width until the grid is filled again.
class Column_Widths : public QObject {
public:
    // Lives as a child of the grid's header and acts on the header alone (the header's
    // signals may still come while the grid is being destroyed).
    explicit Column_Widths(QHeaderView& header) : QObject(&header), header_(header) {
        setObjectName(QStringLiteral("Column_Widths"));
        connect(&header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
            if (!applying_) dragged_[column] = size;
        });
        connect(&header, &QHeaderView::sectionCountChanged, this, [this] { apply(); });
        if (header.model()) connect(header.model(), &QAbstractItemModel::modelReset, this, [this] { apply(); });
        if (auto* view = qobject_cast<QTableView*>(header.parentWidget())) {
            view_ = view;
            connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { grow(); });
        }
    }
    // A new measure starts the measured widths afresh; none keeps the measure and widths.
    void set_width(int width, std::optional<Column_Measure> measure) {
        if (width != width_) dragged_.clear();
        width_ = width;
        if (measure) {
            measure_ = std::move(*measure);
            needed_.clear();
        }
        grow();
        apply();
    }
    // The width the columns need to show their texts whole, the columns that need less
    // at 10 pixels, with the grid's frame and vertical scroll bar: 0 without a measure.
    int needed_width() const {
        if (!measure_ || !view_) return 0;
        int total = 0;
        for (int c = 0; c < header_.count(); ++c) total += width_of(c, MIN_COLUMN);
        return total + chrome();
    }

private:
    // The widths the rows in view need, kept where wider than before.
    void grow() {
        if (!measure_ || !view_ || !view_->model()) return;
        const int rows = view_->model()->rowCount();
        const int first = view_->rowAt(0);
        if (rows <= 0 || first < 0 || view_->viewport()->height() <= 0) return;
        int last = view_->rowAt(view_->viewport()->height() - 1);
        if (last < 0) last = rows - 1;
        const std::vector<int> measured = measure_(first, last);
        bool wider = false;
        if (needed_.size() < measured.size()) needed_.resize(measured.size(), 0);
        for (std::size_t c = 0; c < measured.size(); ++c) {
            if (measured[c] <= needed_[c]) continue;
            needed_[c] = measured[c];
            wider = true;
        }
        if (wider) apply();
    }
    static constexpr int MIN_COLUMN = 10;

    // The texts' width of column c (0 without a measure).
    int needed(int c) const {
        if (!measure_) return 0;
        const int measured = c < static_cast<int>(needed_.size()) ? needed_[static_cast<std::size_t>(c)] : 0;
        return std::max(measured, header_.sectionSizeHint(c));
    }
    // Column c at least `floor` wide and as wide as its texts, or as the person dragged it.
    int width_of(int c, int floor) const {
        const auto kept = dragged_.find(c);
        return kept != dragged_.end() ? kept->second : std::max(floor, needed(c));
    }
    // The grid's frame and the vertical scroll bar (counted whether shown or not: a
    // longer list brings it).
    int chrome() const {
        return 2 * view_->frameWidth() + view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
    }
    // Every column at the computed width, or wider where its texts need it. Where that
    // would carry columns past the grid's edge, the columns that need less give up room
    // (down to 10 pixels) first, so that the numbers stay in view; once the person has
    // dragged a column, the widths are theirs.
    void apply() {
        if (width_ <= 0) return;
        applying_ = true;
        int floor = width_;
        if (view_ && dragged_.empty()) {
            // Each column's need measured once (a header's measure wraps its text).
            std::vector<int> needs(static_cast<std::size_t>(header_.count()));
            for (int c = 0; c < header_.count(); ++c) needs[static_cast<std::size_t>(c)] = needed(c);
            const int room = view_->width() - chrome();
            const auto total = [&](int f) {
                int sum = 0;
                for (int need : needs) sum += std::max(f, need);
                return sum;
            };
            while (floor > MIN_COLUMN && total(floor) > room) --floor;
        }
        header_.setDefaultSectionSize(floor);
        for (int c = 0; c < header_.count(); ++c) header_.resizeSection(c, width_of(c, floor));
        applying_ = false;
    }

    QHeaderView& header_;
    QPointer<QTableView> view_;
    int width_ = 0;
    Column_Measure measure_;
    std::vector<int> needed_;
    bool applying_ = false;
    std::map<int, int> dragged_;
};

Column_Widths& column_widths_of(QTableView& grid) {
    QHeaderView& header = *grid.horizontalHeader();
    // The keeper is found by its name (it declares no meta-object of its own).
    QObject* kept = header.findChild<QObject*>(QStringLiteral("Column_Widths"), Qt::FindDirectChildrenOnly);
    return kept ? *static_cast<Column_Widths*>(kept) : *new Column_Widths(header);
}

}  // namespace

int grid_width_for_columns(QTableView& grid) { return column_widths_of(grid).needed_width(); }

void refit_grid_column_widths(QTableView& grid, int divisor) {
    column_widths_of(grid).set_width(std::max(grid.width() / divisor - 5, 10), std::nullopt);
}

void set_grid_column_widths(QTableView& grid, int divisor, Column_Measure measure) {
    QHeaderView& header = *grid.horizontalHeader();
    header.setMinimumSectionSize(10);
    // Values and header texts too long for a column are cut at its edge, not replaced by "...".
    grid.setTextElideMode(Qt::ElideNone);
    header.setTextElideMode(Qt::ElideNone);
    // Header texts start at the column's left edge, so a narrow column still shows their start.
    header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A header of a selected row's columns is not drawn bold: it keeps the width measured.
    if (measure) header.setHighlightSections(false);
    column_widths_of(grid).set_width(std::max(grid.width() / divisor - 5, 10), std::move(measure));
}

int grid_cell_padding(const QTableView& grid) {
    // A cell's text keeps a focus-frame margin and a pixel on each side, then the grid
    // line; two pixels more so that rounding in the text layout never cuts a last digit.
    return 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1 + 2;
}
