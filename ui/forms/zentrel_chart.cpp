#include "ui/forms/zentrel_chart.h"

#include <QAreaSeries>
#include <QGraphicsSimpleTextItem>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "ui/forms/form_widgets.h"


// The points callers gave are kept here, whole and unchanged: bars are drawn from them,
// the automatic ranges and the point accessors use them. The Qt series holds only what is
// drawn (see hand_over_points).
struct Zentrel_Chart::Series {
    Series_Kind kind = Series_Kind::Line;
    QString name;
    std::optional<QString> legend_title;    // set_legend_title's text
    QXYSeries* xy = nullptr;                // line and point series
    // What xy holds: redrawn at the next update when the points changed, and when the
    // bottom range or the plot width changed for a thinned line.
    bool drawn_dirty = false;
    bool self_drawn = false;                // drawn by the chart (draw_lines); xy holds nothing
    std::optional<Range_Extremes> extremes; // of ys, for self_drawn; made when first drawn
    std::optional<Column_Grid> thinned;     // the columns xy holds a thinning for
    std::optional<Cell_Grid> cells;         // points: the cells xy holds one point each of
    bool draggable = false;
    bool sorted = true;                     // x never decreases (see is_sorted_by_x)
    struct Extent { double x_low, x_high, y_low, y_high; };
    std::optional<Extent> known_extent;     // reset when the points change
    std::vector<QAreaSeries*> bars;         // one per bar, rebuilt when pending
    QScatterSeries* value_marks = nullptr;  // bars: the value at the top of each bar in marks_shown
    std::vector<int> marks_shown;
    std::vector<std::pair<double, QGraphicsSimpleTextItem*>> labels_shown;  // bars: x and its label
    std::vector<double> xs, ys;
    // Per point, or empty while no point has a label or colour (set_points of long lines).
    std::vector<QString> labels;
    std::vector<std::optional<QColor>> colours;
    QColor colour;
    int bar_outline = 1;                    // bars: their outline's width (xy series keep it in their pen)
    Line_Style style = Line_Style::Solid;
    bool active = true;
    double bar_fraction = 0.8;
    bool bars_dirty = false;
    bool marks = false;
    bool show_values = true;

    // Smallest and largest x and y of the points, computed when first needed. NaN never
    // wins a comparison, so it is skipped, as everywhere in the ranges.
    const Extent& extent() {
        if (!known_extent) {
            const double inf = std::numeric_limits<double>::infinity();
            Extent e{inf, -inf, inf, -inf};
            for (std::size_t i = 0; i < xs.size(); ++i) {
                e.x_low = std::min(e.x_low, xs[i]);
                e.x_high = std::max(e.x_high, xs[i]);
                e.y_low = std::min(e.y_low, ys[i]);
                e.y_high = std::max(e.y_high, ys[i]);
            }
            known_extent = e;
        }
        return *known_extent;
    }
};

namespace {

constexpr int ZOOM_THRESHOLD_PX = 3;  // a drag shorter than this is a click

// The same mouse event with the left button (and only it) as the button and held buttons.
QMouseEvent as_left_button(const QMouseEvent& event) {
    return QMouseEvent(event.type(), event.position(), event.scenePosition(), event.globalPosition(), Qt::LeftButton,
                       event.type() == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton),
                       event.modifiers(), event.pointingDevice());
}

std::pair<double, double> padded(double low, double high) {
    if (!(low <= high)) return {0.0, 1.0};
    if (low == high) return {low - 1.0, high + 1.0};
    return {low, high};
}

}  // namespace

// The chart's own drawing of its long lines, stacked under Qt's series and over the grid;
// it covers the plot area and draws only the columns a paint exposes.
class Zentrel_Chart::Lines_Item : public QGraphicsItem {
public:
    explicit Lines_Item(Zentrel_Chart& chart) : QGraphicsItem(chart.chart()), chart_(chart) {
        setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
        setZValue(LINES_Z);
    }
    QRectF boundingRect() const override { return area_; }
    void set_area(const QRectF& area) {
        if (area == area_) return;
        prepareGeometryChange();
        area_ = area;
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
        // The exposed part of the plot area as device pixel columns of the viewport.
        const QRectF exposed = option->exposedRect.intersected(area_);
        if (exposed.isEmpty()) return;
        const double ratio = chart_.devicePixelRatioF();
        const QTransform to_viewport = chart_.chart()->sceneTransform() * chart_.viewportTransform();
        const QRectF on_view = to_viewport.mapRect(exposed);
        chart_.draw_lines(*painter, static_cast<int>(std::floor(on_view.left() * ratio)) - 1,
                          static_cast<int>(std::ceil(on_view.right() * ratio)) + 1);
    }

    // Qt Charts stacks the grid at z 2, the axes at 3, its series at 4 and the legend at
    // 5: the chart's lines stand over the axes and under every series Qt draws.
    static constexpr double LINES_Z = 3.5;

private:
    Zentrel_Chart& chart_;
    QRectF area_;
};

Zentrel_Chart::Zentrel_Chart(const QString& object_name, QWidget* parent) : QChartView(new QChart(), parent) {
    setObjectName(object_name);
    setRenderHint(QPainter::Antialiasing, false);
    chart()->legend()->setVisible(false);
    bottom_ = new QValueAxis(chart());
    left_ = new QValueAxis(chart());
    chart()->addAxis(bottom_, Qt::AlignBottom);
    chart()->addAxis(left_, Qt::AlignLeft);
    bottom_->setRange(0.0, 1.0);
    left_->setRange(0.0, 1.0);
    // A new width or bottom range draws thinned lines anew, once per pass of the event loop.
    connect(chart(), &QChart::plotAreaChanged, this, [this] { layout_changed(); });
    connect(bottom_, &QValueAxis::rangeChanged, this, [this] { layout_changed(); });
    connect(left_, &QValueAxis::rangeChanged, this, [this] { layout_changed(); });
    lines_ = new Lines_Item(*this);
}

Zentrel_Chart::~Zentrel_Chart() = default;

Zentrel_Chart::Series& Zentrel_Chart::at(int series) {
    if (series < 0 || series >= series_count()) throw std::out_of_range("chart series index out of range");
    return *series_[static_cast<std::size_t>(series)];
}
const Zentrel_Chart::Series& Zentrel_Chart::at(int series) const {
    if (series < 0 || series >= series_count()) throw std::out_of_range("chart series index out of range");
    return *series_[static_cast<std::size_t>(series)];
}

void Zentrel_Chart::attach(QAbstractSeries* series) {
    chart()->addSeries(series);
    series->attachAxis(bottom_);
    series->attachAxis(left_);
}

int Zentrel_Chart::add_series(Series_Kind kind, const QString& name) {
    auto s = std::make_unique<Series>();
    s->kind = kind;
    s->name = name;
    const int index = series_count();
    if (kind != Series_Kind::Bar) {
        QXYSeries* xy = nullptr;
        if (kind == Series_Kind::Line) {
            xy = new QLineSeries(this);
        } else {
            auto* points = new QScatterSeries(this);
            points->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
            points->setMarkerSize(8);
            xy = points;
        }
        xy->setObjectName(name);
        xy->setName(name);
        attach(xy);
        s->colour = xy->color();  // the chart's automatic colour
        s->xy = xy;
    } else {
        s->colour = QColor(Qt::red);
        // The values as point labels of invisible points at the bars' tops; Qt clips
        // point labels to the plot area.
        auto* marks = new QScatterSeries(this);
        marks->setObjectName(name + "_values");
        marks->setMarkerSize(1.0);
        marks->setColor(Qt::transparent);
        marks->setBorderColor(Qt::transparent);
        marks->setPointLabelsFormat("@yPoint");
        marks->setPointLabelsColor(Qt::black);
        marks->setPointLabelsClipping(true);
        marks->setPointLabelsVisible(true);
        attach(marks);
        for (QLegendMarker* m : chart()->legend()->markers(marks)) m->setVisible(false);
        s->value_marks = marks;
    }
    series_.push_back(std::move(s));
    return index;
}

Series_Kind Zentrel_Chart::series_kind(int series) const { return at(series).kind; }
QString Zentrel_Chart::series_name(int series) const { return at(series).name; }

void Zentrel_Chart::set_legend_title(int series, const QString& title) {
    Series& s = at(series);
    s.legend_title = title;
    if (s.xy) s.xy->setName(title);
}
QString Zentrel_Chart::legend_title(int series) const {
    const Series& s = at(series);
    return s.legend_title ? *s.legend_title : s.name;
}

void Zentrel_Chart::clear(int series) {
    Series& s = at(series);
    s.xs.clear();
    s.ys.clear();
    s.labels.clear();
    s.colours.clear();
    if (s.xy) s.xy->clear();
    points_changed(s);
    s.drawn_dirty = false;
    s.thinned.reset();
    s.bars_dirty = true;
}

void Zentrel_Chart::points_changed(Series& s) {
    s.drawn_dirty = true;
    s.known_extent.reset();
    s.extremes.reset();
    s.bars_dirty = s.kind == Series_Kind::Bar;
    schedule_update();
}

void Zentrel_Chart::clear_all() {
    for (int i = 0; i < series_count(); ++i) clear(i);
}

void Zentrel_Chart::add_xy(int series, double x, double y, const QString& label, std::optional<QColor> colour) {
    Series& s = at(series);
    s.sorted = s.sorted && !std::isnan(x) && (s.xs.empty() || x >= s.xs.back());
    s.xs.push_back(x);
    s.ys.push_back(y);
    if (s.labels.size() + 1 < s.xs.size()) s.labels.resize(s.xs.size() - 1);
    if (s.colours.size() + 1 < s.xs.size()) s.colours.resize(s.xs.size() - 1);
    s.labels.push_back(label);
    s.colours.push_back(colour);
    points_changed(s);
}

void Zentrel_Chart::set_points(int series, std::vector<double> xs, std::vector<double> ys) {
    Series& s = at(series);
    if (ys.size() != xs.size()) throw std::invalid_argument("chart points: x and y differ in length");
    s.labels.clear();
    s.colours.clear();
    s.xs = std::move(xs);
    s.ys = std::move(ys);
    s.sorted = is_sorted_by_x(s.xs);
    points_changed(s);
}

int Zentrel_Chart::count(int series) const { return static_cast<int>(at(series).xs.size()); }

double Zentrel_Chart::x_value(int series, int index) const {
    const Series& s = at(series);
    if (!valid_index(index, s.xs.size())) throw std::out_of_range("chart point index");
    return s.xs[static_cast<std::size_t>(index)];
}

double Zentrel_Chart::y_value(int series, int index) const {
    const Series& s = at(series);
    if (!valid_index(index, s.ys.size())) throw std::out_of_range("chart point index");
    return s.ys[static_cast<std::size_t>(index)];
}

void Zentrel_Chart::set_x_value(int series, int index, double x) {
    Series& s = at(series);
    if (!valid_index(index, s.xs.size())) throw std::out_of_range("chart point index");
    s.xs[static_cast<std::size_t>(index)] = x;
    s.sorted = is_sorted_by_x(s.xs);
    points_changed(s);
}

void Zentrel_Chart::delete_point(int series, int index) {
    Series& s = at(series);
    if (!valid_index(index, s.xs.size())) throw std::out_of_range("chart point index");
    const auto i = static_cast<std::ptrdiff_t>(index);
    s.xs.erase(s.xs.begin() + i);
    s.ys.erase(s.ys.begin() + i);
    if (index < static_cast<int>(s.labels.size())) s.labels.erase(s.labels.begin() + i);
    if (index < static_cast<int>(s.colours.size())) s.colours.erase(s.colours.begin() + i);
    s.sorted = is_sorted_by_x(s.xs);
    points_changed(s);
}

double Zentrel_Chart::min_x(int series) const {
    const Series& s = at(series);
    return s.xs.empty() ? 0.0 : *std::min_element(s.xs.begin(), s.xs.end());
}

double Zentrel_Chart::max_x(int series) const {
    const Series& s = at(series);
    return s.xs.empty() ? 0.0 : *std::max_element(s.xs.begin(), s.xs.end());
}

// The width lives in the pen that draws the series (the Qt series' pen, which the chart's
// own lines read too), so that no stored copy can tell another width than the one drawn.
void Zentrel_Chart::set_pen_width(int series, int width) {
    Series& s = at(series);
    if (s.xy) {
        QPen pen = s.xy->pen();
        pen.setWidth(width);
        s.xy->setPen(pen);
    } else {
        s.bar_outline = width;
        s.bars_dirty = true;
        schedule_update();
    }
    if (s.self_drawn) lines_->update();
}
int Zentrel_Chart::pen_width(int series) const {
    const Series& s = at(series);
    return s.xy ? s.xy->pen().width() : s.bar_outline;
}

void Zentrel_Chart::set_colour(int series, const QColor& colour) {
    Series& s = at(series);
    s.colour = colour;
    if (s.xy) s.xy->setColor(colour);
    if (s.marks) set_rectangle_marks(series, true);
    if (s.self_drawn) lines_->update();
    s.bars_dirty = s.kind == Series_Kind::Bar;
    schedule_update();
}
QColor Zentrel_Chart::colour(int series) const { return at(series).colour; }

void Zentrel_Chart::set_style(int series, Line_Style style) {
    Series& s = at(series);
    s.style = style;
    if (s.xy) {
        QPen pen = s.xy->pen();
        pen.setStyle(style == Line_Style::Dash ? Qt::DashLine : Qt::SolidLine);
        s.xy->setPen(pen);
    }
    s.drawn_dirty = true;  // dashed lines are Qt's to draw
    schedule_update();
}
Line_Style Zentrel_Chart::style(int series) const { return at(series).style; }

namespace {
constexpr int MARK_PIXELS = 5;
QImage square_mark(const QColor& colour) {
    QImage mark(MARK_PIXELS, MARK_PIXELS, QImage::Format_ARGB32);
    mark.fill(colour);
    return mark;
}
}  // namespace

void Zentrel_Chart::set_rectangle_marks(int series, bool shown) {
    Series& s = at(series);
    if (s.marks != shown) {  // marked lines are drawn whole (see hand_over_points)
        s.drawn_dirty = true;
        schedule_update();
    }
    s.marks = shown;
    if (!s.xy || s.kind != Series_Kind::Line) return;
    s.xy->setMarkerSize(MARK_PIXELS);
    s.xy->setLightMarker(shown ? square_mark(s.colour) : QImage());
}
bool Zentrel_Chart::rectangle_marks(int series) const { return at(series).marks; }

void Zentrel_Chart::set_active(int series, bool active) {
    Series& s = at(series);
    s.active = active;
    if (s.xy) s.xy->setVisible(active);
    for (QAreaSeries* b : s.bars) b->setVisible(active);
    if (s.value_marks) s.value_marks->setVisible(active && s.show_values);
    place_bar_labels();
    if (s.self_drawn) lines_->update();
}
bool Zentrel_Chart::active(int series) const { return at(series).active; }

void Zentrel_Chart::set_draggable(int series, bool draggable) { at(series).draggable = draggable; }
bool Zentrel_Chart::draggable(int series) const { return at(series).draggable; }

void Zentrel_Chart::set_bar_width_fraction(int series, double fraction) {
    Series& s = at(series);
    s.bar_fraction = fraction;
    s.bars_dirty = true;
    schedule_update();
}

void Zentrel_Chart::set_value_marks(int series, bool shown) {
    Series& s = at(series);
    s.show_values = shown;
    if (s.value_marks) s.value_marks->setVisible(shown && s.active);
}

Zentrel_Chart::Bar Zentrel_Chart::bar(int series, int index) {
    update_now();
    const Series& s = at(series);
    if (!valid_index(index, s.bars.size())) throw std::out_of_range("chart bar index");
    const QAreaSeries* area = s.bars[static_cast<std::size_t>(index)];
    const QList<QPointF> top = area->upperSeries()->points();
    return {top.at(0).x(), top.at(1).x(), top.at(0).y(), area->brush().color()};
}

void Zentrel_Chart::rebuild_bars(Series& s) {
    for (QAreaSeries* b : s.bars) {
        chart()->removeSeries(b);
        delete b;
    }
    s.bars.clear();
    std::vector<double> sorted = s.xs;
    std::sort(sorted.begin(), sorted.end());
    double spacing = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const double d = sorted[i] - sorted[i - 1];
        if (d > 0.0) spacing = std::min(spacing, d);
    }
    if (!std::isfinite(spacing)) spacing = 1.0;
    const double half = 0.5 * s.bar_fraction * spacing;
    for (std::size_t i = 0; i < s.xs.size(); ++i) {
        auto* upper = new QLineSeries(this);
        auto* lower = new QLineSeries(this);
        upper->append(s.xs[i] - half, s.ys[i]);
        upper->append(s.xs[i] + half, s.ys[i]);
        lower->append(s.xs[i] - half, 0.0);
        lower->append(s.xs[i] + half, 0.0);
        auto* area = new QAreaSeries(upper, lower);
        const QColor c = i < s.colours.size() ? s.colours[i].value_or(s.colour) : s.colour;
        area->setBrush(c);
        area->setPen(QPen(c.darker(130), s.bar_outline));
        area->setVisible(s.active);
        attach(area);
        s.bars.push_back(area);
    }
    if (s.value_marks) {
        s.marks_shown.clear();
        s.value_marks->clear();
        s.value_marks->setVisible(s.active && s.show_values);
    }
    for (auto& [x, item] : s.labels_shown) delete item;
    s.labels_shown.clear();
    for (std::size_t i = 0; i < s.xs.size(); ++i) {
        if (i >= s.labels.size() || s.labels[i].isEmpty()) continue;
        auto* item = new QGraphicsSimpleTextItem(s.labels[i], chart());
        item->setZValue(10.0);
        s.labels_shown.emplace_back(s.xs[i], item);
    }
    s.bars_dirty = false;
    place_bar_labels();
}

// The values at the bars' tops, each centred over its bar as Qt draws a point label. In
// the order of x, a value is kept when its text lies inside the plot and runs into neither
// a value kept before nor another bar (black text on a black bar cannot be read).
void Zentrel_Chart::place_value_marks(Series& s) {
    if (!s.value_marks || s.bars_dirty || s.bars.size() != s.xs.size()) return;
    const QFontMetricsF fm(s.value_marks->pointLabelsFont());
    const QRectF plot = chart()->plotArea();
    const std::size_t n = s.xs.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&s](std::size_t a, std::size_t b) { return s.xs[a] < s.xs[b]; });
    std::vector<QRectF> bars(n);  // in the order of x
    for (std::size_t k = 0; k < n; ++k) {
        const QList<QPointF> top = s.bars[order[k]]->upperSeries()->points();
        bars[k] = QRectF(chart()->mapToPosition(top.at(0), s.value_marks), chart()->mapToPosition(QPointF(top.at(1).x(), 0.0), s.value_marks))
                      .normalized();
    }
    std::vector<int> shown;
    std::vector<QRectF> taken;  // centres in increasing x
    double widest = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = order[k];
        const QPointF at = chart()->mapToPosition(QPointF(s.xs[i], s.ys[i]), s.value_marks);
        const double w = fm.horizontalAdvance(QString::number(s.ys[i], 'g', 6));
        // Qt writes it on a baseline just above the bar's top: its height, down to the top.
        const QRectF text(at.x() - 0.5 * w - 1.0, at.y() - fm.height() - 2.0, w + 2.0, fm.height() + 2.0);
        bool free = plot.contains(text);
        for (std::size_t j = k; free && j-- > 0 && bars[j].right() > text.left();) free = !bars[j].intersects(text);
        for (std::size_t j = k + 1; free && j < n && bars[j].left() < text.right(); ++j) free = !bars[j].intersects(text);
        const double reach = text.center().x() - 0.5 * (widest + text.width()) - 1.0;
        for (std::size_t j = taken.size(); free && j-- > 0 && taken[j].center().x() >= reach;)
            free = !taken[j].intersects(text);
        if (!free) continue;
        taken.push_back(text);
        widest = std::max(widest, text.width());
        shown.push_back(static_cast<int>(i));
    }
    if (shown == s.marks_shown && s.value_marks->count() == static_cast<int>(shown.size())) return;
    s.marks_shown = std::move(shown);
    QList<QPointF> tops;
    for (int i : s.marks_shown) tops.append(QPointF(s.xs[static_cast<std::size_t>(i)], s.ys[static_cast<std::size_t>(i)]));
    s.value_marks->replace(tops);
}

std::vector<int> Zentrel_Chart::value_marks_shown(int series) {
    update_now();
    Series& s = at(series);
    place_value_marks(s);
    return s.show_values && s.active ? s.marks_shown : std::vector<int>{};
}

// Bar labels stand centred under their bars' x, in the bottom axis's label row, whose
// numbers give way to them (drawn transparent, so the row keeps its room).
void Zentrel_Chart::place_bar_labels() {
    bool any = false;
    const QRectF area = chart()->plotArea();
    for (const auto& s : series_) {
        place_value_marks(*s);
        for (const auto& [x, item] : s->labels_shown) {
            any = true;
            item->setFont(bottom_->labelsFont());
            const QPointF at_x = chart()->mapToPosition(QPointF(x, left_->min()), s->bars.empty() ? nullptr : s->bars.front());
            const QRectF box = item->boundingRect();
            item->setPos(at_x.x() - 0.5 * box.width(), area.bottom() + 4.0);
            item->setVisible(s->active && x >= bottom_->min() && x <= bottom_->max());
        }
    }
    bottom_->setLabelsColor(any ? QColor(Qt::transparent) : QColor(Qt::black));
}

// A new plot area or range: the bar labels and value marks follow, the ticks are fitted to
// the room, and thinned lines are drawn anew once per pass of the event loop.
void Zentrel_Chart::layout_changed() {
    lines_->set_area(chart()->plotArea());
    lines_->update();
    place_bar_labels();
    fit_ticks();
    schedule_update();
}

namespace {

// Qt's room around an axis label, each side (a little more than its own padding).
constexpr double LABEL_PADDING = 5.0;

// The widest number Qt's default format gives on a value axis of `ticks` ticks over
// [min, max]: 'f' with one more decimal than the tick spacing's leading digit needs.
double widest_tick_label(double min, double max, int ticks, const QFontMetricsF& fm) {
    const double spacing = (max - min) / (ticks - 1);
    const int decimals = spacing > 0.0 ? std::max(0, -static_cast<int>(std::floor(std::log10(spacing)))) + 1 : 1;
    double widest = 0.0;
    for (int i = 0; i < ticks; ++i)
        widest = std::max(widest, fm.horizontalAdvance(QString::number(min + i * spacing, 'f', decimals)));
    return widest;
}

}  // namespace

// Each axis gets the most ticks (up to 5) whose labels fit the room Qt gives each of
// them: the plot's height over the ticks for the left axis, its width over the ticks for
// the bottom one. Qt shortens a label that does not fit to "...".
void Zentrel_Chart::fit_ticks() {
    if (fitting_ticks_) return;
    const QRectF area = chart()->plotArea();
    if (area.width() < 1.0 || area.height() < 1.0) return;
    fitting_ticks_ = true;
    const QFontMetricsF left_fm(left_->labelsFont());
    const int left_ticks = std::clamp(static_cast<int>(area.height() / (left_fm.height() + 2 * LABEL_PADDING)) + 1, 2, 5);
    if (left_->tickCount() != left_ticks) left_->setTickCount(left_ticks);
    const QFontMetricsF bottom_fm(bottom_->labelsFont());
    int bottom_ticks = 5;
    while (bottom_ticks > 2 && area.width() / bottom_ticks <
                                   widest_tick_label(bottom_->min(), bottom_->max(), bottom_ticks, bottom_fm) +
                                       2 * LABEL_PADDING)
        --bottom_ticks;
    if (bottom_->tickCount() != bottom_ticks) bottom_->setTickCount(bottom_ticks);
    fitting_ticks_ = false;
}

void Zentrel_Chart::set_compact() {
    chart()->layout()->setContentsMargins(0, 0, 0, 0);
    chart()->setMargins(QMargins(4, 2, 10, 2));
    chart()->setBackgroundRoundness(0);
}

void Zentrel_Chart::schedule_update() {
    if (update_pending_) return;
    update_pending_ = true;
    QTimer::singleShot(0, this, [this] { update_now(); });
}

// The device pixel columns the plot area touches, as the bottom-axis range they cover
// (the bottom range widened to whole pixels), so that each column of a thinning is one
// column of pixels on screen. Before the first layout, the view's width.
Zentrel_Chart::Column_Grid Zentrel_Chart::column_grid() const {
    const QRectF area = chart()->plotArea();
    const double ratio = devicePixelRatioF();
    const double min = bottom_->min(), max = bottom_->max();
    if (area.width() < 1.0) return {min, max, std::max(1, trunc_to_int32(width() * ratio))};
    const double left = viewportTransform().map(chart()->mapToScene(area.topLeft())).x() * ratio;
    const double right = left + area.width() * ratio;
    const double first = std::floor(left), last = std::ceil(right);
    const double per_pixel = (max - min) / (right - left);
    return {min + (first - left) * per_pixel, min + (last - left) * per_pixel,
            std::max(1, trunc_to_int32(last - first))};
}

Zentrel_Chart::Cell_Grid Zentrel_Chart::cell_grid() const {
    const double rows = chart()->plotArea().height() * devicePixelRatioF();
    return {column_grid(), left_->min(), left_->max(), std::max(1, trunc_to_int32(rows))};
}

namespace {

// Indices of the first point in each occupied cell of the grid, ascending; points
// outside the grid's ranges (or NaN) are not drawn.
template <class Grid>
std::vector<std::size_t> one_point_per_cell(const std::vector<double>& xs, const std::vector<double>& ys,
                                            const Grid& g) {
    std::vector<std::size_t> kept;
    const double x_span = g.columns.high - g.columns.low, y_span = g.high - g.low;
    if (!(x_span > 0.0) || !(y_span > 0.0)) return kept;
    const auto columns = static_cast<std::size_t>(g.columns.columns), rows = static_cast<std::size_t>(g.rows);
    std::vector<bool> taken(columns * rows, false);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double cx = (xs[i] - g.columns.low) / x_span * static_cast<double>(columns);
        const double cy = (ys[i] - g.low) / y_span * static_cast<double>(rows);
        if (!(cx >= 0.0 && cx <= static_cast<double>(columns)) || !(cy >= 0.0 && cy <= static_cast<double>(rows)))
            continue;
        const std::size_t c = std::min(columns - 1, static_cast<std::size_t>(cx));
        const std::size_t r = std::min(rows - 1, static_cast<std::size_t>(cy));
        if (taken[c * rows + r]) continue;
        taken[c * rows + r] = true;
        kept.push_back(i);
    }
    return kept;
}

}  // namespace

// A line that is solid, without marks, never goes back in x and has more than twice as
// many points as the plot has pixel columns is drawn by the chart itself (draw_lines),
// whatever the view: Qt would redo the geometry of every point it holds and stroke it on
// every change of the view.
bool Zentrel_Chart::draws_itself(const Series& s, const Column_Grid& grid) const {
    return s.kind == Series_Kind::Line && !s.marks && s.sorted && s.style == Line_Style::Solid &&
           s.xs.size() > 2 * static_cast<std::size_t>(grid.columns);
}

// Qt redoes a series' whole geometry on every point appended and draws every point it
// holds, so the series gets its points in one replacement, and a long dashed line only
// those that show: with more than 2 points per pixel column it gets, per column of the
// visible range, the first, lowest, highest and last point, plus the nearest point
// outside each edge (decimated_polyline). The line through them covers per pixel column
// the same heights as the line through every point; Qt's strokes of the many short
// steps of the whole line can end a pixel or a few further at some extremes, and the
// dashes may start at other places. Point series, lines with marks (a mark stands at
// every point), lines whose x goes back at some point (they cannot be cut by x) and
// lines of at most 2 points per column get every point. Lines the chart draws itself
// leave Qt's series empty.
void Zentrel_Chart::hand_over_points(Series& s) {
    if (!s.xy) return;
    const Column_Grid grid = column_grid();
    if (draws_itself(s, grid)) {
        if (!s.self_drawn || s.drawn_dirty) {
            s.xy->clear();
            s.self_drawn = true;
            s.drawn_dirty = false;
            s.thinned.reset();
            s.cells.reset();
            lines_->update();
        }
        return;
    }
    if (s.self_drawn) {
        s.self_drawn = false;
        s.drawn_dirty = true;
        lines_->update();
    }
    const bool thin = s.kind == Series_Kind::Line && !s.marks && s.sorted &&
                      s.xs.size() > 2 * static_cast<std::size_t>(grid.columns);
    const std::optional<Cell_Grid> cells =
        s.kind == Series_Kind::Point && s.xs.size() > POINT_THINNING_ABOVE ? std::optional(cell_grid()) : std::nullopt;
    if (!s.drawn_dirty && (thin ? s.thinned == grid : !s.thinned) && s.cells == cells) return;
    QList<QPointF> points;
    if (thin || cells) {
        const std::vector<std::size_t> kept = cells ? one_point_per_cell(s.xs, s.ys, *cells)
                                                    : decimated_polyline(s.xs, s.ys, grid.low, grid.high, grid.columns);
        points.reserve(static_cast<qsizetype>(kept.size()));
        for (std::size_t i : kept) points.append(QPointF(s.xs[i], s.ys[i]));
    } else {
        points.reserve(static_cast<qsizetype>(s.xs.size()));
        for (std::size_t i = 0; i < s.xs.size(); ++i) points.append(QPointF(s.xs[i], s.ys[i]));
    }
    s.xy->replace(points);
    s.drawn_dirty = false;
    s.thinned = thin ? std::optional(grid) : std::nullopt;
    s.cells = cells;
}

Pixel_Mapping Zentrel_Chart::pixel_mapping() const {
    const QRectF area = chart()->plotArea();
    const double ratio = devicePixelRatioF();
    const QPointF top_left = viewportTransform().map(chart()->mapToScene(area.topLeft())) * ratio;
    const double bx = bottom_->max() - bottom_->min(), ly = left_->max() - left_->min();
    Pixel_Mapping m;
    m.x_low = bottom_->min();
    m.x_scale = area.width() * ratio / bx;
    m.left = top_left.x();
    m.y_high = left_->max();
    m.y_scale = area.height() * ratio / ly;
    m.top = top_left.y();
    return m;
}

std::vector<Column_Reach> Zentrel_Chart::line_reach(Series& s, const Pixel_Mapping& mapping, int first, int last) {
    if (!s.extremes) s.extremes.emplace(s.ys);
    return polyline_column_reach(s.xs, s.ys, *s.extremes, mapping, first, last);
}

// A column's rows run from the one holding the line's least height there to the one
// holding its greatest (row r covers heights [r, r + 1)); heights beyond the plot area
// are cut to a row `margin` rows past its edge, which the painter's clip leaves out.
std::vector<std::pair<int, int>> Zentrel_Chart::reach_rows(const std::vector<Column_Reach>& reach,
                                                           const Pixel_Mapping& mapping, int margin) const {
    const double top = std::floor(mapping.top) - margin;
    const double bottom = std::ceil(mapping.top + (left_->max() - left_->min()) * mapping.y_scale) + margin;
    const auto row = [&](double v) { return static_cast<int>(std::floor(std::clamp(v, top, bottom))); };
    std::vector<std::pair<int, int>> rows;
    rows.reserve(reach.size());
    for (const Column_Reach& r : reach) rows.push_back(r.top <= r.bottom ? std::pair(row(r.top), row(r.bottom))
                                                                          : std::pair(1, 0));
    return rows;
}

// Each line the chart draws itself, in the order of the series, as Qt strokes it with a
// pen w device pixels wide, without antialiasing (Qt fills the pixels whose centres lie
// inside the stroke, its right and lower edges included), in the pen's colour, clipped
// to the plot area:
// - Per pixel column, one rectangle from the line's first to its last row there
//   (line_reach: its points and its links cut at the column's edges), widened by the pen:
//   w pixels across and w - 1 rows more down, from w / 2 left and up. For an odd w these
//   are the pixels whose centres lie within w / 2 of the column's points. For an even w
//   they depend on the half of a pixel a point lies in (the right half of column c gives
//   c - w / 2 + 1 to c + w / 2, the left half one column further left), so an even width
//   is drawn on a grid half a pixel left of and above the pixels: its column p runs from
//   the centre of pixel p - 1 to that of p, and is widened from p - w / 2 to p + w / 2 - 1.
// - Qt strokes each link on its own, as a rectangle w wide that runs on w / 2 past both
//   ends (square caps): about each point stands a square of side w turned with each of
//   its links, whose corners stand out of the upright one by up to (sqrt 2 - 1) w / 2.
//   Where short links turn every way, at a dense line's highs and lows, that reaches a
//   pixel or more past the rectangles (a random walk of 50 points per column, 5 px wide:
//   47 of 578 columns more than a pixel off Qt's stroke with the rectangles alone, 15 with
//   the squares). So, from 3 px on, the turned squares of the points near each column's
//   extremes are added (draw_turned_squares). At 2 px they stand out by at most 0.4 px
//   and are left out, so that the plot window's twelve leads cost no more.
void Zentrel_Chart::draw_lines(QPainter& painter, int first, int last) {
    const QRectF area = chart()->plotArea();
    const double ratio = devicePixelRatioF();
    const double bx = bottom_->max() - bottom_->min(), ly = left_->max() - left_->min();
    if (!(bx > 0.0) || !(ly > 0.0) || area.width() < 1.0 || area.height() < 1.0) return;
    const Pixel_Mapping mapping = pixel_mapping();
    const int plot_left = static_cast<int>(std::floor(mapping.left));
    const int plot_right = static_cast<int>(std::ceil(mapping.left + area.width() * ratio));
    const int plot_top = static_cast<int>(std::floor(mapping.top));
    const int plot_bottom = static_cast<int>(std::ceil(mapping.top + area.height() * ratio));
    first = std::max(first, plot_left);
    last = std::min(last, plot_right);
    if (first >= last) return;
    painter.save();
    painter.resetTransform();
    painter.scale(1.0 / ratio, 1.0 / ratio);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(QRect(plot_left, plot_top, plot_right - plot_left, plot_bottom - plot_top), Qt::IntersectClip);
    for (auto& s : series_) {
        if (!s->self_drawn || !s->active || s->xs.empty()) continue;
        const QPen pen = s->xy->pen();
        const int w = std::max(1, static_cast<int>(std::lround(pen.widthF() * ratio)));
        const int lead = w / 2, trail = w - 1 - lead;  // pixels a column widens by on each side
        Pixel_Mapping on_grid = mapping;
        if (w % 2 == 0) {
            on_grid.left += 0.5;
            on_grid.top += 0.5;
        }
        const bool squares = w >= 3;
        // Columns whose rectangles or turned squares reach into [first, last).
        const int reach_out = squares ? static_cast<int>(std::ceil(w / std::sqrt(2.0))) + 1 : 0;
        const int from = first - trail - reach_out, to = last + lead + reach_out;
        const std::vector<Column_Reach> reach = line_reach(*s, on_grid, from, to);
        // Heights beyond the plot area are cut to a row whose rectangle stays outside it.
        const std::vector<std::pair<int, int>> rows = reach_rows(reach, on_grid, w + 1);
        for (int c = from; c < to; ++c) {
            const auto [top, bottom] = rows[static_cast<std::size_t>(c - from)];
            if (top > bottom) continue;
            painter.fillRect(QRect(c - lead, top - lead, w, bottom - top + w), pen.color());
        }
        if (squares) draw_turned_squares(painter, *s, mapping, on_grid, reach, rows, from, w, pen.color());
    }
    painter.restore();
}

namespace {

// floor and ceil of a value well within the range of int, without a call.
int floor_to_int(double x) {
    const int t = static_cast<int>(x);
    return x < t ? t - 1 : t;
}
int ceil_to_int(double x) {
    const int t = static_cast<int>(x);
    return x > t ? t + 1 : t;
}

// A square of side 2 * half centred on (u, v) and turned with the unit vector (du, dv):
// whether it holds the centre of pixel (px, py), its edges ahead and to the right of the
// direction (rows counted downward) included, as Qt fills an upright one.
struct Turned_Square {
    double u, v, du, dv, half;
    bool holds(int px, int py) const {
        const double qx = px + 0.5 - u, qy = py + 0.5 - v;
        const double along = qx * du + qy * dv, across = qy * du - qx * dv;
        return -half < along && along <= half && -half < across && across <= half;
    }
};

// Calls visit(i) for each i in [begin, end) whose y is finite and `near(y)`, `near` being
// true of a range's least or greatest value whenever it is of a value within (as of the
// values beyond two thresholds); ranges are ruled out by their extremes. Of a run of
// equal values only the first and last finite one are visited (see draw_turned_squares).
template <class Near, class Visit>
void visit_near(std::span<const double> y, const Range_Extremes& extremes, std::size_t begin, std::size_t end,
                const Near& near, const Visit& visit) {
    constexpr std::size_t SCANNED = 64;  // a shorter range is looked through
    if (end - begin <= SCANNED) {
        for (std::size_t i = begin; i < end; ++i)
            if (std::isfinite(y[i]) && near(y[i])) visit(i);
        return;
    }
    const auto [low, high] = extremes.over(y, begin, end);
    if (!(low <= high) || !(near(low) || near(high))) return;
    if (low == high) {
        std::size_t a = begin, b = end - 1;
        while (!std::isfinite(y[a])) ++a;
        while (!std::isfinite(y[b])) --b;
        visit(a);
        if (b != a) visit(b);
        return;
    }
    const std::size_t middle = begin + (end - begin) / 2;
    visit_near(y, extremes, begin, middle, near, visit);
    visit_near(y, extremes, middle, end, near, visit);
}

}  // namespace

// The turned squares of draw_lines for a line of `width` pixels whose reach and rows per
// column of `on_grid` (from `from` on) are given. Each column's points (u in [c, c + 1],
// as line_reach counts them) whose height lies within (sqrt 2 - 1) width / 2 of the
// column's least or greatest height get the squares of their links to the neighbouring
// points of finite y (a link of no length has none), placed as Qt places them
// (`mapping`), painted where no rectangle of the line is. The points come from the block
// table of extremes. A run of equal heights takes its two ends only: its inner links are
// level, their squares upright, within the rectangles.
void Zentrel_Chart::draw_turned_squares(QPainter& painter, const Series& s, const Pixel_Mapping& mapping,
                                        const Pixel_Mapping& on_grid, const std::vector<Column_Reach>& reach,
                                        const std::vector<std::pair<int, int>>& rows, int from, int width,
                                        const QColor& colour) {
    const double half = 0.5 * width, corner = half * std::sqrt(2.0), near = corner - half;
    const int lead = width / 2, trail = width - 1 - lead;
    const int to = from + static_cast<int>(reach.size());
    const std::size_t n = s.xs.size();
    // Whether a rectangle of the line holds pixel (px, py).
    const auto in_rectangles = [&](int px, int py) {
        for (int c = std::max(from, px - trail); c <= std::min(to - 1, px + lead); ++c) {
            const auto [top, bottom] = rows[static_cast<std::size_t>(c - from)];
            if (top <= bottom && py >= top - lead && py <= bottom + trail) return true;
        }
        return false;
    };
    // Per pixel column of [from, to), the rows its rectangles fill when they are one run,
    // else none ((1, 0)).
    std::vector<std::pair<int, int>> filled(reach.size(), {1, 0});
    for (int px = from; px < to; ++px) {
        std::pair<int, int> run{1, 0};
        bool one_run = true;
        for (int c = std::max(from, px - trail); c <= std::min(to - 1, px + lead); ++c) {
            const auto [top, bottom] = rows[static_cast<std::size_t>(c - from)];
            if (top > bottom) continue;
            if (run.first > run.second) {
                run = {top - lead, bottom + trail};
            } else if (top - lead <= run.second + 1 && bottom + trail >= run.first - 1) {
                run = {std::min(run.first, top - lead), std::max(run.second, bottom + trail)};
            } else {
                one_run = false;
            }
        }
        if (one_run) filled[static_cast<std::size_t>(px - from)] = run;
    }
    // Points far above or below the plot area reach nothing in it.
    const double v_low = mapping.top - corner - 1.0;
    const double v_high = mapping.top + (left_->max() - left_->min()) * mapping.y_scale + corner + 1.0;
    int column = 0, rectangle_top = 0, rectangle_bottom = 0;  // of the column whose points are visited
    const auto paint_squares = [&](std::size_t i) {
        const double u = mapping.u(s.xs[i]), v = mapping.v(s.ys[i]);
        if (!(v > v_low && v < v_high)) return;
        // The distances from the point to the nearest pixel centres outside its column's
        // rectangle, across and down: a square reaching less far fills none of them.
        const double across = std::min(u - (column - lead - 0.5), column + trail + 1.5 - u);
        const double down = std::min(v - (rectangle_top - 0.5), rectangle_bottom + 1.5 - v);
        const double outside = std::min(across, down);
        for (const std::size_t j : {i - 1, i + 1}) {
            if (j >= n || !std::isfinite(s.ys[j])) continue;  // (i - 1 wraps past n at 0)
            const double du = j > i ? mapping.u(s.xs[j]) - u : u - mapping.u(s.xs[j]);
            const double dv = j > i ? mapping.v(s.ys[j]) - v : v - mapping.v(s.ys[j]);
            // The square reaches half (|du| + |dv|) / length each way from the point.
            const double reach_times_length = half * (std::abs(du) + std::abs(dv)), length_squared = du * du + dv * dv;
            if (!(length_squared > 0.0) || reach_times_length * reach_times_length < outside * outside * length_squared)
                continue;
            const double length = std::sqrt(length_squared);
            if (!std::isfinite(length)) continue;
            const Turned_Square square{u, v, du / length, dv / length, half};
            const double extent = half * (std::abs(square.du) + std::abs(square.dv));
            // In the rectangle's own columns the square's rows lie within it unless it
            // reaches a row outside.
            const bool beyond_rows = extent >= down;
            const int row_low = ceil_to_int(v - extent - 0.5), row_high = floor_to_int(v + extent - 0.5);
            const int px_high = floor_to_int(u + extent - 0.5);
            for (int px = ceil_to_int(u - extent - 0.5); px <= px_high; ++px) {
                if (!beyond_rows && px >= column - lead && px <= column + trail) continue;
                const std::pair<int, int> full =
                    px >= from && px < to ? filled[static_cast<std::size_t>(px - from)] : std::pair(1, 0);
                if (full.first <= row_low && full.second >= row_high) continue;
                // The square's rows here: between where its edges cross the column's centre
                // line, a row wider each way, trimmed to the pixels it holds.
                const double qx = px + 0.5 - u;
                double low = -extent, high = extent;
                const auto between = [&](double a, double b) {
                    low = std::max(low, std::min(a, b));
                    high = std::min(high, std::max(a, b));
                };
                if (square.dv != 0.0)
                    between((-half - qx * square.du) / square.dv, (half - qx * square.du) / square.dv);
                if (square.du != 0.0)
                    between((-half + qx * square.dv) / square.du, (half + qx * square.dv) / square.du);
                int top = floor_to_int(v + low - 0.5), bottom = ceil_to_int(v + high - 0.5);
                while (top <= bottom && !square.holds(px, top)) ++top;
                while (bottom >= top && !square.holds(px, bottom)) --bottom;
                const auto paint = [&](int from_row, int to_row) {
                    if (from_row <= to_row) painter.fillRect(QRect(px, from_row, 1, to_row - from_row + 1), colour);
                };
                if (full.first <= full.second) {
                    paint(top, std::min(bottom, full.first - 1));
                    paint(std::max(top, full.second + 1), bottom);
                    continue;
                }
                int run = 0;  // rows to paint up to py - 1
                for (int py = top; py <= bottom + 1; ++py) {
                    if (py <= bottom && !in_rectangles(px, py)) {
                        ++run;
                    } else {
                        paint(py - run, py - 1);
                        run = 0;
                    }
                }
            }
        }
    };
    // The first index from `at` on whose x is not `before`: by steps doubling from `at`,
    // then bisection (a column's points follow the last column's).
    const auto first_not = [&](std::size_t at, const auto& before) {
        std::size_t low = at, high = at;
        for (std::size_t step = 1; high < n && before(s.xs[high]); step *= 2) {
            low = high + 1;
            high = low + step;
        }
        const auto stop = s.xs.begin() + static_cast<std::ptrdiff_t>(std::min(high, n));
        return static_cast<std::size_t>(
            std::partition_point(s.xs.begin() + static_cast<std::ptrdiff_t>(low), stop, before) - s.xs.begin());
    };
    std::size_t begin = 0;
    for (int c = from; c < to; ++c) {
        begin = first_not(begin, [&](double x) { return on_grid.u(x) < c; });
        const std::size_t end = first_not(begin, [&](double x) { return on_grid.u(x) <= c + 1.0; });
        const auto [first_row, last_row] = rows[static_cast<std::size_t>(c - from)];
        if (first_row > last_row) continue;
        column = c;
        rectangle_top = first_row - lead;
        rectangle_bottom = last_row + trail;
        const Column_Reach& r = reach[static_cast<std::size_t>(c - from)];
        const double above = r.top + near, below = r.bottom - near;
        visit_near(s.ys, *s.extremes, begin, end,
                   [&](double y) {
                       const double v = on_grid.v(y);
                       return v < above || v > below;
                   },
                   paint_squares);
    }
}

std::optional<Zentrel_Chart::Drawn_Line> Zentrel_Chart::drawn_line(int series) {
    Series& s = at(series);
    if (update_pending_) update_now();
    if (!s.self_drawn) return std::nullopt;
    const Pixel_Mapping mapping = pixel_mapping();
    const double ratio = devicePixelRatioF();
    const int first = static_cast<int>(std::floor(mapping.left));
    const int last = static_cast<int>(std::ceil(mapping.left + chart()->plotArea().width() * ratio));
    return Drawn_Line{first, reach_rows(line_reach(s, mapping, first, last), mapping, 1)};
}

// Bars first (the ranges make room for them), then the ranges, then the points drawn in
// them. A range changed here schedules one more pass, which finds nothing to do.
void Zentrel_Chart::update_now() {
    update_pending_ = false;
    for (auto& s : series_)
        if (s->kind == Series_Kind::Bar && s->bars_dirty) rebuild_bars(*s);
    apply_ranges();
    for (auto& s : series_) hand_over_points(*s);
}

void Zentrel_Chart::apply_ranges() {
    double x_low = std::numeric_limits<double>::infinity(), x_high = -x_low;
    double y_low = x_low, y_high = -x_low;
    for (const auto& s : series_) {
        if (!s->active || s->xs.empty()) continue;
        const double half = s->kind == Series_Kind::Bar && !s->bars.empty()
                                ? 0.5 * (s->bars.front()->upperSeries()->at(1).x() -
                                         s->bars.front()->upperSeries()->at(0).x())
                                : 0.0;
        const Series::Extent& e = s->extent();
        x_low = std::min(x_low, e.x_low - half);
        x_high = std::max(x_high, e.x_high + half);
        y_low = std::min(y_low, e.y_low);
        y_high = std::max(y_high, e.y_high);
        if (s->kind == Series_Kind::Bar) {
            y_low = std::min(y_low, 0.0);
            y_high = std::max(y_high, 0.0);
        }
    }
    const auto x = bottom_zoom_ ? *bottom_zoom_ : bottom_set_ ? *bottom_set_ : padded(x_low, x_high);
    const auto y = left_set_ ? *left_set_ : padded(y_low, y_high);
    const bool x_changed = x.first != bottom_->min() || x.second != bottom_->max();
    if (x_changed || y.first != left_->min() || y.second != left_->max()) {
        // Qt redoes the geometry of every point it holds when the range changes; thinned
        // series hold points for the old range, so they are emptied first and get their
        // points for the new range at the next update (before the next paint).
        for (auto& s : series_) {
            if (!(s->cells || (x_changed && s->thinned))) continue;
            s->xy->clear();
            s->drawn_dirty = true;
        }
    }
    bottom_->setRange(x.first, x.second);
    left_->setRange(y.first, y.second);
}

double Zentrel_Chart::bottom_min() const { return bottom_->min(); }
double Zentrel_Chart::bottom_max() const { return bottom_->max(); }
double Zentrel_Chart::left_min() const { return left_->min(); }
double Zentrel_Chart::left_max() const { return left_->max(); }

void Zentrel_Chart::set_bottom_range(double min, double max) {
    bottom_set_ = std::make_pair(min, max);
    bottom_zoom_.reset();
    apply_ranges();
}
void Zentrel_Chart::set_left_range(double min, double max) {
    left_set_ = std::make_pair(min, max);
    apply_ranges();
}
void Zentrel_Chart::set_bottom_automatic() {
    bottom_set_.reset();
    bottom_zoom_.reset();
    apply_ranges();
}
void Zentrel_Chart::set_left_automatic() {
    left_set_.reset();
    apply_ranges();
}

void Zentrel_Chart::set_bottom_title(const QString& title) { bottom_->setTitleText(title); }
void Zentrel_Chart::set_left_title(const QString& title) { left_->setTitleText(title); }
QString Zentrel_Chart::bottom_title() const { return bottom_->titleText(); }
QString Zentrel_Chart::left_title() const { return left_->titleText(); }
void Zentrel_Chart::set_title(const QString& title) { chart()->setTitle(title); }
QString Zentrel_Chart::title() const { return chart()->title(); }

void Zentrel_Chart::set_grid_visible(bool visible) {
    bottom_->setGridLineVisible(visible);
    left_->setGridLineVisible(visible);
}

void Zentrel_Chart::set_legend(bool visible, Qt::Alignment place) {
    chart()->legend()->setVisible(visible);
    chart()->legend()->setAlignment(place);
}
bool Zentrel_Chart::legend_visible() const { return chart()->legend()->isVisible(); }

void Zentrel_Chart::repaint_chart() {
    update_now();
    viewport()->repaint();
}

void Zentrel_Chart::undo_zoom() {
    bottom_zoom_.reset();
    apply_ranges();
    emit zoom_undone();
}

void Zentrel_Chart::zoom_bottom(double min, double max) {
    bottom_zoom_ = std::make_pair(min, max);
    apply_ranges();
}

double Zentrel_Chart::screen_x_to_value(int x) const {
    const QRectF area = chart()->plotArea();
    const QPointF scene = mapToScene(QPoint(x, 0));
    const QPointF in_chart = chart()->mapFromScene(scene);
    if (area.width() <= 0.0) return bottom_->min();
    return bottom_->min() + (in_chart.x() - area.left()) / area.width() * (bottom_->max() - bottom_->min());
}

QPointF Zentrel_Chart::value_to_screen(double x, double y) const {
    const QRectF area = chart()->plotArea();
    const QPointF top_left = viewportTransform().map(chart()->mapToScene(area.topLeft()));
    const double bx = bottom_->max() - bottom_->min(), ly = left_->max() - left_->min();
    return {top_left.x() + (bx > 0.0 ? (x - bottom_->min()) / bx * area.width() : 0.0),
            top_left.y() + (ly > 0.0 ? (left_->max() - y) / ly * area.height() : 0.0)};
}

// The screen transform is taken once; a series whose x never decreases is searched only
// over the points whose x lies within the click's reach (a pixel wider, for rounding),
// found by bisection, so a click costs the few points near it rather than all of them.
std::optional<std::pair<int, int>> Zentrel_Chart::point_at(QPoint p) const {
    const double limit = static_cast<double>(CLICK_PIXELS) * CLICK_PIXELS;
    const QRectF area = chart()->plotArea();
    const QPointF top_left = viewportTransform().map(chart()->mapToScene(area.topLeft()));
    const double x_min = bottom_->min(), y_max = left_->max();
    const double bx = bottom_->max() - x_min, ly = y_max - left_->min();
    const double x_scale = bx > 0.0 ? area.width() / bx : 0.0;
    // x values within reach of the click: [reach_low, reach_high]; all when the scale is 0.
    std::optional<std::pair<double, double>> reach;
    if (x_scale > 0.0 && std::isfinite(x_scale)) {
        const double half = (CLICK_PIXELS + 1.0) / x_scale;
        const double at = x_min + (p.x() - top_left.x()) / x_scale;
        reach = std::make_pair(at - half, at + half);
    }
    std::optional<std::pair<int, int>> found;
    bool found_draggable = false;
    double best = std::numeric_limits<double>::infinity();
    for (int k = 0; k < series_count(); ++k) {
        const Series& s = *series_[static_cast<std::size_t>(k)];
        if (!s.xy || !s.active) continue;
        if (found_draggable && !s.draggable) continue;
        std::size_t begin = 0, end = s.xs.size();
        if (s.sorted && reach) {
            begin = static_cast<std::size_t>(std::lower_bound(s.xs.begin(), s.xs.end(), reach->first) - s.xs.begin());
            end = static_cast<std::size_t>(std::upper_bound(s.xs.begin(), s.xs.end(), reach->second) - s.xs.begin());
        }
        for (std::size_t i = begin; i < end; ++i) {
            // (value_to_screen's arithmetic, step by step.)
            const double qx = top_left.x() + (bx > 0.0 ? (s.xs[i] - x_min) / bx * area.width() : 0.0);
            const double qy = top_left.y() + (ly > 0.0 ? (y_max - s.ys[i]) / ly * area.height() : 0.0);
            const double d = (qx - p.x()) * (qx - p.x()) + (qy - p.y()) * (qy - p.y());
            if (!(d <= limit)) continue;
            if (d < best || (s.draggable && !found_draggable)) {
                best = d;
                found = std::make_pair(k, static_cast<int>(i));
                found_draggable = s.draggable;
            }
        }
    }
    return found;
}

void Zentrel_Chart::showEvent(QShowEvent* event) {
    update_now();
    QChartView::showEvent(event);
}

// A paint straight after a change (a grab, a repaint) draws it as the update would.
void Zentrel_Chart::paintEvent(QPaintEvent* event) {
    if (update_pending_) update_now();
    QChartView::paintEvent(event);
}

void Zentrel_Chart::mousePressEvent(QMouseEvent* event) {
    const int button = mouse_button_code(event->button());
    const QPoint p = event->position().toPoint();
    emit mouse_down(button, p.x(), p.y());
    drag_button_ = button;
    click_button_ = button;
    drag_start_ = drag_last_ = p;
    dragged_point_.reset();
    if (const auto hit = point_at(p)) {
        const auto [series, index] = *hit;
        const QPointF value(x_value(series, index), y_value(series, index));
        if (button == 0 && at(series).draggable) dragged_point_ = hit;
        emit series_clicked(series, index, button, value.x(), value.y());
    }
    if (button == 0 && !dragged_point_) {
        if (!band_) band_ = std::make_unique<QRubberBand>(QRubberBand::Rectangle, this);
        band_->setGeometry(QRect(p, QSize()));
        band_->show();
    }
    // Qt's series items take only the left button; every button reaches them as the left
    // one, and the click reports click_button_.
    QMouseEvent as_left = as_left_button(*event);
    QChartView::mousePressEvent(&as_left);
}

void Zentrel_Chart::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit mouse_move(p.x(), p.y());
    if (dragged_point_) {
        const auto [series, index] = *dragged_point_;
        const double v = screen_x_to_value(p.x());
        if (valid_index(index, at(series).xs.size()) && (!drag_rule_ || drag_rule_(series, index, v))) {
            set_x_value(series, index, v);
            emit point_dragged(series, index, v);
        }
    } else if (drag_button_ == 0 && band_) {
        const QRectF area = chart()->plotArea();
        band_->setGeometry(QRect(QPoint(std::min(drag_start_.x(), p.x()), static_cast<int>(area.top())),
                                 QPoint(std::max(drag_start_.x(), p.x()), static_cast<int>(area.bottom())))
                               .normalized());
    } else if (drag_button_ == 1) {  // right drag scrolls the bottom axis
        const double shift = screen_x_to_value(drag_last_.x()) - screen_x_to_value(p.x());
        bottom_zoom_ = std::make_pair(bottom_->min() + shift, bottom_->max() + shift);
        apply_ranges();
    }
    drag_last_ = p;
}

void Zentrel_Chart::mouseReleaseEvent(QMouseEvent* event) {
    const int button = mouse_button_code(event->button());
    click_button_ = button;  // series clicks come on release
    const QPoint p = event->position().toPoint();
    if (band_) band_->hide();
    if (button == 0 && drag_button_ == 0 && !dragged_point_) {
        if (p.x() > drag_start_.x() + ZOOM_THRESHOLD_PX) {
            bottom_zoom_ = std::make_pair(screen_x_to_value(drag_start_.x()), screen_x_to_value(p.x()));
            apply_ranges();
            emit zoomed();
        } else if (p.x() < drag_start_.x() - ZOOM_THRESHOLD_PX) {
            undo_zoom();
        }
    }
    drag_button_ = -1;
    dragged_point_.reset();
    emit mouse_up(button, p.x(), p.y());
    QMouseEvent as_left = as_left_button(*event);
    QChartView::mouseReleaseEvent(&as_left);
}

void Zentrel_Chart::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit double_clicked(p.x(), p.y());
    QChartView::mouseDoubleClickEvent(event);
}
