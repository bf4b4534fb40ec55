// The chart's point-series thinning, click distance and point drag.

#include <gtest/gtest.h>

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QTest>
#include <QXYSeries>

#include <cmath>
#include <set>

#include "ui/forms/zentrel_chart.h"

namespace {

// Drives a real chart widget with synthetic data and mouse events, and checks point thinning,
// click distance, point dragging against zooming, and labels that fit their room. Each test sizes
// a chart, fills its series and shows it before it asks for screen positions, because
// value_to_screen depends on the laid-out plot. Two views of the data are compared: drawn_points
// reads what reached the Qt series, found by object name, while count and x_value read the logical
// points. on_screen turns data values into the viewport pixel at which a mouse event is sent.
QList<QPointF> drawn_points(const Zentrel_Chart& chart, int series) {
    for (QAbstractSeries* s : chart.chart()->series())
        if (s->objectName() == chart.series_name(series)) return qobject_cast<QXYSeries*>(s)->points();
    ADD_FAILURE() << "no Qt series";
    return {};
}

// toPoint rounds to the nearest whole pixel, so the result can be half a pixel off on each axis.
// Offsets and tolerances in the tests have to leave room for that.
QPoint on_screen(const Zentrel_Chart& chart, double x, double y) { return chart.value_to_screen(x, y).toPoint(); }

TEST(NLChartAdditions, LongPointSeriesKeepOnePointPerPixelCell) {
    Zentrel_Chart chart("Chart", nullptr);
    chart.resize(600, 400);
    const int points = chart.add_series(Series_Kind::Point, "Points");
    const int few = chart.add_series(Series_Kind::Point, "Few");
    std::vector<double> xs, ys;
    for (int i = 0; i < 50000; ++i) {
        // x runs from 0 to 499.99. On a chart 600 pixels wide that is more than 80 samples per
        // pixel column, and y changes slowly, so many samples share a cell.
        xs.push_back(i * 0.01);
        ys.push_back(std::sin(i * 0.001) + 0.001 * (i % 7));
    }
    chart.set_points(points, xs, ys);
    // Neighbours lie 5 units apart on an axis of about 500 units, so no two share a pixel cell and
    // all 100 must survive the thinning.
    for (int i = 0; i < 100; ++i) chart.add_xy(few, i * 5.0, 0.0);
    chart.show();
    chart.repaint_chart();

    EXPECT_EQ(chart.count(points), 50000);  // every logical point stays
    EXPECT_EQ(chart.x_value(points, 43210), xs[43210]);
    EXPECT_EQ(drawn_points(chart, few).size(), 100);
    const QList<QPointF> drawn = drawn_points(chart, points);
    EXPECT_LT(drawn.size(), 10000);
    // One point per occupied pixel cell: every cell a logical point falls in holds exactly
    // one drawn point.
    auto cell = [&](double x, double y) {
        // floor, unlike a bare cast, does not truncate toward zero, which would merge the two
        // cells on either side of coordinate 0.
        const QPointF p = chart.value_to_screen(x, y);
        return std::make_pair(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
    };
    std::set<std::pair<int, int>> drawn_cells, logical_cells;
    // insert returns false in second when the cell is already taken, so a second drawn point in
    // one cell fails here.
    for (const QPointF& p : drawn) EXPECT_TRUE(drawn_cells.insert(cell(p.x(), p.y())).second);
    for (std::size_t i = 0; i < xs.size(); ++i) logical_cells.insert(cell(xs[i], ys[i]));
    // Cells meet at pixel edges: allow the odd cell counted on either side of a border.
    EXPECT_NEAR(static_cast<double>(drawn_cells.size()), static_cast<double>(logical_cells.size()),
                0.02 * static_cast<double>(logical_cells.size()));

    // A zoom draws the cells of the new view.
    chart.set_bottom_range(100.0, 110.0);
    // The Qt series must be refilled for the new range before they are read. The view from 100 to
    // 110 covers about 1000 of the logical points.
    chart.repaint_chart();
    const QList<QPointF> zoomed = drawn_points(chart, points);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(zoomed.isEmpty());
    for (const QPointF& p : zoomed) EXPECT_TRUE(p.x() >= 100.0 && p.x() <= 110.0) << p.x();
}

TEST(NLChartAdditions, ClickWithinFivePixels) {
    Zentrel_Chart chart("Chart", nullptr);
    chart.resize(600, 400);
    const int line = chart.add_series(Series_Kind::Line, "Line");
    const int marks = chart.add_series(Series_Kind::Point, "Marks");
    // The line lies at y = 50 and the marks at y = 0, far more than five pixels apart, so a click
    // near one series cannot be taken for the other. On the line, index = x / 10.
    for (int i = 0; i <= 10; ++i) chart.add_xy(line, i * 10.0, 50.0);
    chart.add_xy(marks, 30.0, 0.0);
    chart.add_xy(marks, 70.0, 0.0);
    chart.set_left_range(-100.0, 100.0);
    chart.show();
    chart.repaint_chart();
    std::vector<std::pair<int, int>> clicks;
    QObject::connect(&chart, &Zentrel_Chart::series_clicked,
                     [&](int series, int index, int, double, double) { clicks.emplace_back(series, index); });
    const QPoint mark = on_screen(chart, 70.0, 0.0);
    // Six and four pixels stay on their own side of the five-pixel limit even after rounding: the
    // real distances are at least 5.5 and at most about 4.6.
    QTest::mouseClick(chart.viewport(), Qt::LeftButton, {}, mark + QPoint(0, 6));
    EXPECT_TRUE(clicks.empty());
    QTest::mouseClick(chart.viewport(), Qt::LeftButton, {}, mark + QPoint(0, 4));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(marks, 1));
    clicks.clear();
    // An offset of (3, -2) is about 3.6 pixels away, within the limit. The right button has to
    // report the click as well.
    QTest::mouseClick(chart.viewport(), Qt::RightButton, {}, on_screen(chart, 40.0, 50.0) + QPoint(3, -2));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(line, 4));
}

TEST(NLChartAdditions, DragOfADraggablePointAndZoomElsewhere) {
    Zentrel_Chart chart("Chart", nullptr);
    chart.resize(600, 400);
    const int line = chart.add_series(Series_Kind::Line, "Line");
    const int peaks = chart.add_series(Series_Kind::Point, "Peaks");
    for (int i = 0; i <= 100; ++i) chart.add_xy(line, i, 50.0);
    for (double x : {20.0, 50.0, 80.0}) chart.add_xy(peaks, x, 0.0);
    chart.set_left_range(-100.0, 100.0);
    chart.set_draggable(peaks, true);
    chart.show();
    chart.repaint_chart();
    std::vector<double> dragged;
    QObject::connect(&chart, &Zentrel_Chart::point_dragged, [&](int, int, double x) { dragged.push_back(x); });
    int zooms = 0;
    QObject::connect(&chart, &Zentrel_Chart::zoomed, [&] { ++zooms; });

    QWidget* view = chart.viewport();
    const QPoint from = on_screen(chart, 50.0, 0.0);
    const QPoint to = on_screen(chart, 60.0, 0.0);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    ASSERT_FALSE(dragged.empty());
    // The 100 x units span fewer than 600 pixels, so one pixel is more than 0.16 units and a drag
    // cannot be expected to land on exactly 60.
    EXPECT_NEAR(chart.x_value(peaks, 1), 60.0, 0.5);
    EXPECT_EQ(zooms, 0);
    EXPECT_EQ(chart.bottom_min(), 0.0);

    // A rule refuses moves past the neighbour: the point stays where the rule stopped it.
    chart.set_drag_rule([&](int, int index, double x) { return x < chart.x_value(peaks, index + 1); });
    const QPoint start = on_screen(chart, 20.0, 0.0);
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    // The first drag left the neighbour near 60, so the rule tests 90 < 60 and refuses. The single
    // move jumps straight past it, with no accepted position in between, so x must still be
    // exactly 20.
    QTest::mouseMove(view, on_screen(chart, 90.0, 0.0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, on_screen(chart, 90.0, 0.0));
    EXPECT_EQ(chart.x_value(peaks, 0), 20.0);

    // A press away from every point still zooms.
    const QPoint a = on_screen(chart, 30.0, -60.0), b = on_screen(chart, 40.0, -60.0);
    // Both ends share one y, so a purely horizontal drag has to be enough to zoom the bottom axis.
    QTest::mousePress(view, Qt::LeftButton, {}, a);
    QTest::mouseMove(view, b);
    QTest::mouseRelease(view, Qt::LeftButton, {}, b);
    // The counter is never reset, so 1 also proves that the refused drag did not zoom.
    EXPECT_EQ(zooms, 1);
    EXPECT_NEAR(chart.bottom_min(), 30.0, 0.5);
    EXPECT_NEAR(chart.bottom_max(), 40.0, 0.5);
}

}  // namespace

// Axis numbers of a small chart are never shortened to "...": the axes keep fewer ticks.
// Bar values are drawn only where their text runs into no other value and no other bar,
// judged from the labels' own font (a small histogram shows all its counts).
TEST(NLChartAdditions, TicksAndBarValuesFitTheirRoom) {
    Zentrel_Chart signal("Signal", nullptr);
    signal.set_compact();
    signal.resize(700, 90);
    const int line = signal.add_series(Series_Kind::Line, "Line");
    for (int i = 0; i < 2500; ++i) signal.add_xy(line, i, 0.3 * std::sin(0.04 * i) + (i % 180 == 5 ? 1.2 : 0.0));
    signal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&signal));
    // Lets queued layout and paint events run before the scene's text items are read.
    QTest::qWait(50);
    int numbers = 0;
    for (QGraphicsItem* item : signal.scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible() && !text->toPlainText().isEmpty()) {
            ++numbers;
            EXPECT_FALSE(text->toPlainText().endsWith("...")) << text->toPlainText().toStdString();
        }
    EXPECT_GE(numbers, 4);  // at least two numbers on each axis

    // Rebuilds the rectangle of each shown value from the label font, independently of the chart's
    // own choice, and returns false if one meets another value or a different bar. An empty list
    // gives true.
    auto labels_apart = [](Zentrel_Chart& chart, int bars_series, const std::vector<int>& shown) {
        QFont font;
        for (QAbstractSeries* s : chart.chart()->series())
            if (s->objectName() == chart.series_name(bars_series) + "_values")
                font = qobject_cast<QXYSeries*>(s)->pointLabelsFont();
        const QFontMetricsF fm(font);
        std::vector<QRectF> texts;
        for (int i : shown) {
            const QPointF at = chart.value_to_screen(chart.x_value(bars_series, i), chart.y_value(bars_series, i));
            const double w = fm.horizontalAdvance(QString::number(chart.y_value(bars_series, i)));
            // Screen y grows downward. With the bar top at (100, 80), width 18 and ascent 12, the
            // text spans x 91 to 109 and y 66.5 to 78.5.
            texts.emplace_back(at.x() - w / 2, at.y() - 1.5 - fm.ascent(), w, fm.ascent());  // digits on the baseline
        }
        for (std::size_t a = 0; a < texts.size(); ++a) {
            for (std::size_t b = a + 1; b < texts.size(); ++b)
                if (texts[a].intersects(texts[b])) return false;
            for (int k = 0; k < chart.count(bars_series); ++k) {
                if (k == shown[a]) continue;
                const Zentrel_Chart::Bar bar = chart.bar(bars_series, k);
                const QRectF drawn = QRectF(chart.value_to_screen(bar.left, bar.value), chart.value_to_screen(bar.right, 0.0))
                                         .normalized();
                if (drawn.intersects(texts[a])) return false;
            }
        }
        return true;
    };
    Zentrel_Chart histogram("Histogram", nullptr);
    histogram.resize(500, 300);
    const int bars = histogram.add_series(Series_Kind::Bar, "Counts");
    // A bell of 60 bars: 905 at i = 30, falling to 5 at i = 0. Each bar gets under 9 pixels, too
    // narrow for three digits, so only some values can be shown.
    for (int i = 0; i < 60; ++i) histogram.add_xy(bars, i, std::round(900 * std::exp(-(i - 30) * (i - 30) / 100.0)) + 5);
    histogram.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&histogram));
    const std::vector<int> some = histogram.value_marks_shown(bars);
    // Needed beside labels_apart, which would accept a chart that shows no values at all.
    EXPECT_FALSE(some.empty());
    EXPECT_LT(some.size(), 60u);
    EXPECT_TRUE(labels_apart(histogram, bars, some));
    histogram.clear(bars);
    // Five wide bars of 100 to 140 replace the bell. The marks are asked for straight after the
    // refill, so they must follow the new data, not the earlier layout.
    for (int i = 0; i < 5; ++i) histogram.add_xy(bars, i, 100 + 10 * i);
    const std::vector<int> all = histogram.value_marks_shown(bars);
    EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3}));  // the tallest bar's value would stand above the plot
    EXPECT_TRUE(labels_apart(histogram, bars, all));
}
