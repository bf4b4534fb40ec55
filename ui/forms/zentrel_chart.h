#pragma once
// A 2D chart of line, point and bar series addressed by index, on Qt Charts. Axes follow
// the data unless a range is set. The mouse zooms the bottom axis with a left-drag rubber
// band, scrolls with a right drag, and a leftward left drag undoes the zoom. The chart
// keeps every point given. A long solid line the chart draws itself, per pixel column
// from the extremes of the points there (see draw_lines), so that a new view costs a
// paint and nothing more; Qt draws the other series from their points (a long dashed
// line thinned to what shows at the plot's width, see hand_over_points).
//
// Bars stand at numeric x: each a filled rectangle x +- w/2 from 0 to its value, with
// w = the series' width fraction times the smallest spacing of neighbouring x (1 for a
// lone bar), and its own colour. A bar's label stands under it on the bottom axis, in
// place of the axis's numbers; its value stands at its top unless switched off.

#include <QChartView>
#include <QColor>
#include <QRubberBand>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "numerics/polyline_decimation.h"

class QAbstractSeries;
class QPainter;
class QAreaSeries;
class QValueAxis;
class QXYSeries;

enum class Series_Kind { Line, Point, Bar };
enum class Line_Style { Solid, Dash };

class Zentrel_Chart : public QChartView {
    Q_OBJECT
public:
    Zentrel_Chart(const QString& object_name, QWidget* parent);
    ~Zentrel_Chart() override;

    //---- Series -------------------------------------------------------------------------
    // Appends a series; returns its index. Its objectName is `name`.
    int add_series(Series_Kind kind, const QString& name);
    int series_count() const { return static_cast<int>(series_.size()); }
    Series_Kind series_kind(int series) const;
    QString series_name(int series) const;
    // The series' text in the legend (its name until set); its objectName stays.
    void set_legend_title(int series, const QString& title);
    QString legend_title(int series) const;
    void clear(int series);
    void clear_all();
    // A point; `label` marks it on the bottom axis (bars) and `colour` gives a bar its colour.
    void add_xy(int series, double x, double y, const QString& label = {}, std::optional<QColor> colour = {});
    // Replaces the series' points by (xs[i], ys[i]) (ys as long as xs), without labels or colours.
    void set_points(int series, std::vector<double> xs, std::vector<double> ys);
    int count(int series) const;
    double x_value(int series, int index) const;
    double y_value(int series, int index) const;
    void set_x_value(int series, int index, double x);
    void delete_point(int series, int index);
    double min_x(int series) const;  // 0 for an empty series
    double max_x(int series) const;
    // The width in pixels a series is drawn with: a line's pen (2 px for a new line, as Qt
    // Charts gives it), a point series' marker outline, a bar's outline (1 px until set).
    void set_pen_width(int series, int width);
    int pen_width(int series) const;
    void set_colour(int series, const QColor& colour);
    QColor colour(int series) const;
    void set_style(int series, Line_Style style);
    Line_Style style(int series) const;
    // Line series: a small filled square in the series' colour at every point.
    void set_rectangle_marks(int series, bool shown);
    bool rectangle_marks(int series) const;
    void set_active(int series, bool active);
    bool active(int series) const;
    // A left press on a point of a draggable series drags the point: each move sets its x
    // to the value under the pointer when the rule (if any) accepts (series, index, x),
    // and reports point_dragged.
    void set_draggable(int series, bool draggable);
    bool draggable(int series) const;
    void set_drag_rule(std::function<bool(int series, int index, double x)> rule) { drag_rule_ = std::move(rule); }
    // Bars: fraction of the smallest neighbour spacing a bar covers (0.8 by default).
    void set_bar_width_fraction(int series, double fraction);
    // Bars: the value shown at each bar's top, clipped to the plot area (shown by default).
    // A value whose text would run into one shown to its left is left out.
    void set_value_marks(int series, bool shown);
    // Bars: the indices of the bars whose value is drawn (after the pending update).
    std::vector<int> value_marks_shown(int series);
    // Bar `index` of the series as drawn: left, right and value (after the pending update).
    struct Bar { double left, right, value; QColor colour; };
    Bar bar(int series, int index);

    //---- Axes, titles, legend ------------------------------------------------------------
    double bottom_min() const;
    double bottom_max() const;
    double left_min() const;
    double left_max() const;
    void set_bottom_range(double min, double max);  // fixes the axis until set_bottom_automatic
    void set_left_range(double min, double max);
    void set_bottom_automatic();
    void set_left_automatic();
    void set_bottom_title(const QString& title);
    void set_left_title(const QString& title);
    QString bottom_title() const;
    QString left_title() const;
    void set_title(const QString& title);
    QString title() const;
    void set_grid_visible(bool visible);
    void set_legend(bool visible, Qt::Alignment place = Qt::AlignBottom);
    bool legend_visible() const;
    // Small margins and no rounded background, for the plot to take most of a small chart.
    // (On every chart, the axes keep as many ticks, 2 to 5, as their labels have room for,
    // so that no number is shortened to "...".)
    void set_compact();
    void set_bottom_increment(double increment) { bottom_increment_ = increment; }

    // Brings pending changes (bars, automatic ranges) into the chart and repaints.
    void repaint_chart();
    // The ranges before the zoom or scroll.
    void undo_zoom();
    // Shows [min, max] on the bottom axis as a zoom or scroll does (undo_zoom goes back);
    // emits nothing.
    void zoom_bottom(double min, double max);
    // Whether a zoom or scroll holds the bottom axis (until undo_zoom).
    bool bottom_zoomed() const { return bottom_zoom_.has_value(); }
    // The bottom-axis value under widget x.
    double screen_x_to_value(int x) const;
    // Where the point (x, y) stands in the viewport, in pixels.
    QPointF value_to_screen(double x, double y) const;
    // The nearest point within CLICK_PIXELS of viewport position p, points of draggable
    // series first: series and index, or nothing.
    std::optional<std::pair<int, int>> point_at(QPoint p) const;

    // Where points stand in the viewport's device pixels (the plot area's pixel columns
    // and rows) at the present ranges and layout.
    Pixel_Mapping pixel_mapping() const;
    // A line the chart draws itself (see draw_lines), as it would draw it now: per device
    // pixel column of the plot area from `first_column` on, the first and last pixel row a
    // one-pixel pen covers there ((1, 0) where the line misses the column), before the
    // pen's width is added and the plot area's edges cut it. Nothing for other series.
    struct Drawn_Line {
        int first_column = 0;
        std::vector<std::pair<int, int>> rows;
    };
    std::optional<Drawn_Line> drawn_line(int series);

    static constexpr int CLICK_PIXELS = 5;
    static constexpr std::size_t POINT_THINNING_ABOVE = 20000;

signals:
    void series_clicked(int series, int index, int button, double x, double y);
    void zoomed();
    void zoom_undone();
    void mouse_down(int button, int x, int y);
    void mouse_move(int x, int y);
    void mouse_up(int button, int x, int y);
    void double_clicked(int x, int y);
    void point_dragged(int series, int index, double x);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Series;
    class Lines_Item;
    Series& at(int series);
    const Series& at(int series) const;
    void schedule_update();
    void points_changed(Series& s);
    // A range of the bottom axis split into equal columns.
    struct Column_Grid {
        double low = 0.0, high = 0.0;
        int columns = 0;
        bool operator==(const Column_Grid&) const = default;
    };
    Column_Grid column_grid() const;
    // The columns and the pixel rows of the left axis's range.
    struct Cell_Grid {
        Column_Grid columns;
        double low = 0.0, high = 0.0;
        int rows = 0;
        bool operator==(const Cell_Grid&) const = default;
    };
    Cell_Grid cell_grid() const;
    void hand_over_points(Series& s);
    bool draws_itself(const Series& s, const Column_Grid& grid) const;
    // The heights a line drawn here reaches per column of [first, last).
    std::vector<Column_Reach> line_reach(Series& s, const Pixel_Mapping& mapping, int first, int last);
    // Per column of a reach, its first and last pixel row ((1, 0) where the line misses the
    // column), heights beyond the plot area cut to `margin` rows past its edge.
    std::vector<std::pair<int, int>> reach_rows(const std::vector<Column_Reach>& reach, const Pixel_Mapping& mapping,
                                                int margin) const;
    // Paints the lines the chart draws itself, over the viewport's device pixel columns
    // [first, last) (clipped to the plot area).
    void draw_lines(QPainter& painter, int first, int last);
    // Paints the turned squares of a line's pen at the points near its columns' extremes
    // (see draw_lines), given the line's reach and rows per column from `from` on.
    void draw_turned_squares(QPainter& painter, const Series& s, const Pixel_Mapping& mapping,
                             const Pixel_Mapping& on_grid, const std::vector<Column_Reach>& reach,
                             const std::vector<std::pair<int, int>>& rows, int from, int width, const QColor& colour);
    void update_now();
    void rebuild_bars(Series& s);
    void apply_ranges();
    void attach(QAbstractSeries* series);
    void place_bar_labels();
    void place_value_marks(Series& s);
    void fit_ticks();
    void layout_changed();

    std::vector<std::unique_ptr<Series>> series_;
    Lines_Item* lines_ = nullptr;
    QValueAxis* bottom_ = nullptr;
    QValueAxis* left_ = nullptr;
    std::optional<std::pair<double, double>> bottom_set_;
    std::optional<std::pair<double, double>> left_set_;
    std::optional<std::pair<double, double>> bottom_zoom_;  // while zoomed or scrolled
    double bottom_increment_ = 0.0;
    bool fitting_ticks_ = false;
    bool update_pending_ = false;
    // Mouse drag
    std::unique_ptr<QRubberBand> band_;
    int drag_button_ = -1;
    int click_button_ = 0;  // button code of the press or release being handled
    QPoint drag_start_;
    QPoint drag_last_;
    std::optional<std::pair<int, int>> dragged_point_;  // series and index while a point is dragged
    std::function<bool(int, int, double)> drag_rule_;
};
