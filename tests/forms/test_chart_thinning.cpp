// Long solid lines a chart draws itself per pixel column, the same as the line through
// every point, and follow every change of the view without going through Qt's series;
// long dashed lines reach Qt thinned to the visible range; the chart keeps every point it
// was given.

#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <QXYSeries>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "numerics/polyline_decimation.h"
#include "support/polyline_extents.h"
#include "support/qt/stroke_rows.h"
#include "ui/forms/zentrel_chart.h"

namespace {

using V = std::vector<double>;

struct Walk {
    V x, y;
};

// n points 1 ms apart from x = 0 s, y a random walk.
Walk random_walk(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    Walk w;
    double v = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        w.x.push_back(0.001 * static_cast<double>(i));
        w.y.push_back(v += step(random));
    }
    return w;
}

void add(Zentrel_Chart& chart, int series, const Walk& w) {
    for (std::size_t i = 0; i < w.x.size(); ++i) chart.add_xy(series, w.x[i], w.y[i]);
}

// The Qt series that draws the series, or null.
QXYSeries* qt_series(const Zentrel_Chart& chart, int series) {
    for (QAbstractSeries* s : chart.chart()->series())
        if (s->objectName() == chart.series_name(series)) return qobject_cast<QXYSeries*>(s);
    return nullptr;
}

// What Qt holds to draw of the series.
QList<QPointF> drawn(const Zentrel_Chart& chart, int series) {
    const QXYSeries* s = qt_series(chart, series);
    if (s) return s->points();
    ADD_FAILURE() << "no Qt series " << series;
    return {};
}

// Row r of a pixel column holds the heights [r, r + 1); heights far beyond the plot area
// are cut to a row past its edge.
std::pair<int, int> rows_of(const std::pair<double, double>& reach, const Pixel_Mapping& m,
                            const Zentrel_Chart& chart) {
    if (!(reach.first <= reach.second)) return {1, 0};
    const double top = std::floor(m.top) - 1.0;
    const double bottom = std::ceil(m.top + (chart.left_max() - chart.left_min()) * m.y_scale) + 1.0;
    const auto row = [&](double v) { return static_cast<int>(std::floor(std::clamp(v, top, bottom))); };
    return {row(reach.first), row(reach.second)};
}

// The line the chart draws itself for the series is, per pixel column of the plot area,
// the rows of the line through every point of w (see polyline_pixel_reach), reaching
// both edges where w goes past them.
void expect_drawn_as_every_point(Zentrel_Chart& chart, int series, const Walk& w) {
    EXPECT_TRUE(drawn(chart, series).empty()) << "Qt's series holds no point";
    const std::optional<Zentrel_Chart::Drawn_Line> line = chart.drawn_line(series);
    ASSERT_TRUE(line.has_value());
    const Pixel_Mapping m = chart.pixel_mapping();
    const int last = line->first_column + static_cast<int>(line->rows.size());
    ASSERT_GT(line->rows.size(), 100u);
    const auto reach = polyline_pixel_reach(w.x, w.y, [&](double x) { return m.u(x); },
                                            [&](double y) { return m.v(y); }, line->first_column, last);
    for (std::size_t c = 0; c < reach.size(); ++c)
        ASSERT_EQ(line->rows[c], rows_of(reach[c], m, chart)) << "column " << line->first_column + c;
    if (chart.bottom_min() > w.x.front()) {
        EXPECT_LE(line->rows.front().first, line->rows.front().second) << "to the left edge";
    }
    if (chart.bottom_max() < w.x.back()) {
        EXPECT_LE(line->rows.back().first, line->rows.back().second) << "to the right edge";
    }
}

// A left or right drag across the middle of the chart.
void drag(Zentrel_Chart& chart, Qt::MouseButton button, int from, int to) {
    QWidget* view = chart.viewport();
    const int y = view->height() / 2;
    QTest::mousePress(view, button, {}, QPoint(from, y));
    QTest::mouseMove(view, QPoint((from + to) / 2, y));
    QTest::mouseMove(view, QPoint(to, y));
    QTest::mouseRelease(view, button, {}, QPoint(to, y));
}

}  // namespace

// Each change of the view, set or by the mouse, or of the width draws the long line for
// the new view, once the events are handled or straight away when the chart is painted.
// Points, marked lines, lines whose x goes back and short lines keep every point.
TEST(ChartThinning, LongLinesFollowTheView) {
    Zentrel_Chart chart("Chart", nullptr);
    chart.resize(800, 400);
    const Walk w = random_walk(20'000, 1);
    Walk backwards = w;
    std::reverse(backwards.x.begin(), backwards.x.end());
    const Walk short_line = random_walk(100, 2);
    const int line = chart.add_series(Series_Kind::Line, "Line");
    const int points = chart.add_series(Series_Kind::Point, "Points");
    const int marked = chart.add_series(Series_Kind::Line, "Marked");
    const int going_back = chart.add_series(Series_Kind::Line, "Backwards");
    const int few = chart.add_series(Series_Kind::Line, "Short");
    for (int s : {line, points, marked}) add(chart, s, w);
    chart.set_rectangle_marks(marked, true);
    add(chart, going_back, backwards);
    add(chart, few, short_line);
    chart.show();
    chart.repaint_chart();

    ASSERT_EQ(chart.count(line), 20'000);
    EXPECT_EQ(chart.x_value(line, 12'345), w.x[12'345]);
    EXPECT_EQ(chart.y_value(line, 12'345), w.y[12'345]);
    EXPECT_EQ(chart.max_x(line), w.x.back());

    const int middle = chart.viewport()->width() / 2;
    struct Step {
        const char* label;
        std::function<void()> change;
        bool paint_only;  // painted straight after the change, without handling events
    };
    const Step steps[] = {
        {"whole data", [] {}, false},
        {"range set, then painted", [&] { chart.set_bottom_range(5.0, 7.5); }, true},
        {"wider", [&] { chart.resize(1200, 400); }, false},
        {"automatic range", [&] { chart.set_bottom_automatic(); }, false},
        {"zoomed by a drag", [&] { drag(chart, Qt::LeftButton, middle - 200, middle + 100); }, false},
        {"scrolled by a right drag", [&] { drag(chart, Qt::RightButton, middle, middle - 150); }, false},
        {"undone by a leftward drag", [&] { drag(chart, Qt::LeftButton, middle + 100, middle - 200); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        step.change();
        if (step.paint_only)
            chart.grab();
        else
            QApplication::processEvents();
        expect_drawn_as_every_point(chart, line, w);
        EXPECT_EQ(drawn(chart, points).size(), 20'000);
        EXPECT_EQ(drawn(chart, marked).size(), 20'000);
        EXPECT_EQ(drawn(chart, going_back).size(), 20'000);
        EXPECT_EQ(drawn(chart, few).size(), 100);
    }

    // A change of the view hands Qt nothing for the line: the next paint draws it.
    QXYSeries* qt_line = qt_series(chart, line);
    ASSERT_NE(qt_line, nullptr);
    int replaced = 0;
    QObject::connect(qt_line, &QXYSeries::pointsReplaced, [&] { ++replaced; });
    chart.set_bottom_range(1.0, 2.0);
    chart.set_bottom_range(2.0, 3.0);
    drag(chart, Qt::RightButton, middle, middle - 150);
    QApplication::processEvents();
    EXPECT_EQ(replaced, 0);
    expect_drawn_as_every_point(chart, line, w);

    // Dashed, the line reaches Qt thinned: per column of the view its first, lowest,
    // highest and last point, drawn anew once for changes within one pass of the events.
    chart.set_style(line, Line_Style::Dash);
    QApplication::processEvents();
    EXPECT_FALSE(chart.drawn_line(line).has_value());
    replaced = 0;
    chart.set_bottom_range(1.0, 9.0);
    chart.set_bottom_range(2.0, 10.0);
    drag(chart, Qt::RightButton, middle, middle - 150);
    QApplication::processEvents();
    EXPECT_EQ(replaced, 1);
    const QList<QPointF> thinned = drawn(chart, line);
    const auto visible = std::count_if(w.x.begin(), w.x.end(), [&](double x) {
        return x >= chart.bottom_min() && x <= chart.bottom_max();
    });
    EXPECT_GT(thinned.size(), 200);
    EXPECT_LT(thinned.size(), visible);
    EXPECT_LT(thinned.front().x(), chart.bottom_min());
    EXPECT_GT(thinned.back().x(), chart.bottom_max());
}

// Moving or deleting a point draws the line anew from the changed points: by Qt with
// every point while its x goes back somewhere, by the chart again once it is sorted.
TEST(ChartThinning, ChangedPointsAreDrawn) {
    Zentrel_Chart chart("Chart", nullptr);
    chart.resize(800, 400);
    Walk w = random_walk(10'000, 3);
    const int line = chart.add_series(Series_Kind::Line, "Line");
    add(chart, line, w);
    chart.show();
    chart.repaint_chart();
    expect_drawn_as_every_point(chart, line, w);

    chart.set_x_value(line, 5'000, 100.0);
    QApplication::processEvents();
    EXPECT_EQ(drawn(chart, line).size(), 10'000) << "x goes back after point 5,000";
    EXPECT_EQ(drawn(chart, line)[5'000], QPointF(100.0, w.y[5'000]));

    chart.set_x_value(line, 5'000, w.x[5'000]);
    chart.delete_point(line, 7'000);
    w.x.erase(w.x.begin() + 7'000);
    w.y.erase(w.y.begin() + 7'000);
    QApplication::processEvents();
    ASSERT_EQ(chart.count(line), 9'999);
    expect_drawn_as_every_point(chart, line, w);
}

namespace {

// How far the line in one picture (its dark pixels) lies from that in another, per pixel
// column by its topmost and bottommost pixel: the columns where either differs by more
// than a pixel or only one picture has the line, the columns where the second has it and
// the largest difference.
struct Column_Offsets {
    int off = 0, columns = 0, worst = 0;
};
Column_Offsets column_offsets(const QImage& picture, const QImage& reference) {
    Column_Offsets o;
    for (int x = 0; x < reference.width(); ++x) {
        int top[2] = {-1, -1}, bottom[2] = {-1, -1};
        const QImage* images[2] = {&picture, &reference};
        for (int k = 0; k < 2; ++k)
            for (int y = 0; y < reference.height(); ++y)
                if (qGray(images[k]->pixel(x, y)) < 100) {
                    if (top[k] < 0) top[k] = y;
                    bottom[k] = y;
                }
        o.columns += top[1] >= 0 ? 1 : 0;
        if ((top[0] < 0) != (top[1] < 0) || std::abs(top[0] - top[1]) > 1 || std::abs(bottom[0] - bottom[1]) > 1)
            ++o.off;
        if (top[0] >= 0 && top[1] >= 0)
            o.worst = std::max({o.worst, std::abs(top[0] - top[1]), std::abs(bottom[0] - bottom[1])});
    }
    return o;
}

// The points of w with one more a hair back in x, which makes the chart leave the line to
// Qt, every point of it.
Walk for_qt(Walk w) {
    w.x.push_back(w.x.back() - 1e-9);
    w.y.push_back(w.y.back());
    return w;
}

// The plot area, but for 2 px at its edges, of a 700 x 300 chart without grid showing w
// as a black line of `pen` px over [low, high] x [-150, 150].
QImage plot_picture(const Walk& w, int pen, double low, double high, bool drawn_by_chart) {
    Zentrel_Chart chart("Chart", nullptr);
    chart.resize(700, 300);
    chart.set_grid_visible(false);
    const int s = chart.add_series(Series_Kind::Line, "Line");
    chart.set_colour(s, Qt::black);
    chart.set_pen_width(s, pen);
    chart.set_points(s, w.x, w.y);
    chart.set_bottom_range(low, high);
    chart.set_left_range(-150.0, 150.0);
    chart.show();
    chart.repaint_chart();
    EXPECT_EQ(chart.drawn_line(s).has_value(), drawn_by_chart);
    const QRect plot = chart.mapFromScene(chart.chart()->mapToScene(chart.chart()->plotArea())).boundingRect();
    return chart.grab(plot.adjusted(2, 2, -2, -2)).toImage();
}

}  // namespace

// The picture of a long line is nearly that of Qt's stroke of the line through every point,
// for pens of 1 to 5 px: per pixel column the topmost and bottommost line pixel agree
// within one pixel but in a few columns, where Qt's strokes of the many short links end a
// little differently, and there within 4 pixels. Where the columns hold many points, it is
// no further from Qt's stroke than Qt's stroke of the line thinned to each column's first,
// lowest, highest and last point (how Qt drew long lines before the chart drew them
// itself): those are measured here, and for the whole view they were, at 2, 3 and 5 px,
// 116, 35 and 37 columns off, the worst by 4, 3 and 5 pixels. A random walk of 1 ms steps
// over 30 s, whole (about 50 points per column), over 5 to 25 s and over 11 to 13.5 s (4).
TEST(ChartThinning, NearlyThePictureOfEveryPoint) {
    const Walk w = random_walk(30'000, 4);
    const Walk whole = for_qt(w);
    struct View {
        double low, high;
        bool dense;
    };
    const View views[] = {{0.0, 30.0, true}, {5.0, 25.0, true}, {11.0, 13.5, false}};
    struct Figure {
        int pen, off, worst;
    };
    const Figure thinned_whole_view[] = {{2, 116, 4}, {3, 35, 3}, {5, 37, 5}};
    for (int pen = 1; pen <= 5; ++pen) {
        for (const View& view : views) {
            const QImage drawn = plot_picture(w, pen, view.low, view.high, true);
            const QImage qt = plot_picture(whole, pen, view.low, view.high, false);
            ASSERT_EQ(drawn.size(), qt.size());
            const Column_Offsets ours = column_offsets(drawn, qt);
            SCOPED_TRACE(testing::Message() << pen << " px over " << view.low << " to " << view.high << " s: "
                                            << ours.off << " of " << ours.columns << " columns off, worst "
                                            << ours.worst);
            EXPECT_GT(ours.columns, qt.width() * 9 / 10);
            EXPECT_LE(ours.off, ours.columns / 20);
            EXPECT_LE(ours.worst, 4);
            if (!view.dense) continue;
            // The line thinned as Qt was given it, with a point a hair back so that Qt draws it.
            Walk thinned;
            {
                Zentrel_Chart chart("Chart", nullptr);
                chart.resize(700, 300);
                chart.set_bottom_range(view.low, view.high);
                chart.set_left_range(-150.0, 150.0);
                chart.show();
                chart.repaint_chart();
                const Pixel_Mapping m = chart.pixel_mapping();
                const double first = std::floor(m.left);
                const double last = std::ceil(m.left + chart.chart()->plotArea().width());
                for (const std::size_t i : decimated_polyline(w.x, w.y, m.x_low + (first - m.left) / m.x_scale,
                                                              m.x_low + (last - m.left) / m.x_scale,
                                                              static_cast<int>(last - first))) {
                    thinned.x.push_back(w.x[i]);
                    thinned.y.push_back(w.y[i]);
                }
            }
            ASSERT_LT(thinned.x.size(), w.x.size() / 5);
            const QImage thinned_picture = plot_picture(for_qt(thinned), pen, view.low, view.high, false);
            const Column_Offsets before = column_offsets(thinned_picture, qt);
            SCOPED_TRACE(testing::Message() << "thinned: " << before.off << " off, worst " << before.worst);
            EXPECT_LE(ours.off, before.off);
            EXPECT_LE(ours.worst, before.worst);
            for (const Figure& f : thinned_whole_view)
                if (f.pen == pen && view.low == 0.0) {
                    EXPECT_LE(ours.off, f.off);
                    EXPECT_LE(ours.worst, f.worst);
                }
        }
    }
}

// Level stretches of a long line sit on the rows and columns of Qt's stroke of every point,
// for pens of 1 to 5 px. Qt fills the pixels whose centres lie in a stroke, its right and
// lower edges included: an even width puts its extra row below the line when the line runs
// through the lower half of a pixel and above when through the upper half, and so for
// columns. Four levels a tenth, 0.45, 0.55 and 0.9 into a pixel row, each some 1.3 s of
// samples 0.4 ms apart over a view from 0.13 s, joined by steps 0.3 and 0.7 into a pixel
// column (one sample apart: nearly upright links).
TEST(ChartThinning, LevelLinesSitWhereQtStrokesThem) {
    const double fractions[] = {0.1, 0.45, 0.55, 0.9};
    const double steps_at[] = {0.3, 0.7, 0.3};
    for (int pen = 1; pen <= 5; ++pen) {
        SCOPED_TRACE(testing::Message() << pen << " px");
        QImage pictures[2];
        for (int k = 0; k < 2; ++k) {
            Zentrel_Chart chart("Chart", nullptr);
            chart.resize(600, 300);
            chart.set_grid_visible(false);
            const int s = chart.add_series(Series_Kind::Line, "Line");
            chart.set_colour(s, Qt::black);
            chart.set_pen_width(s, pen);
            chart.set_bottom_range(0.13, 5.33);
            chart.set_left_range(-10.0, 10.0);
            chart.show();
            chart.repaint_chart();
            const Pixel_Mapping m = chart.pixel_mapping();
            const double plot_width = chart.chart()->plotArea().width();
            ASSERT_LT(40.0 + 45.0 * 3 + 10.0, chart.chart()->plotArea().height()) << "every level in the plot";
            Walk staircase;
            int level = 0;
            for (std::size_t i = 0; 0.0004 * static_cast<double>(i) <= 5.5; ++i) {
                const double x = 0.0004 * static_cast<double>(i);
                // The next level from the first sample past its step's place.
                if (level < 3 && m.u(x) >= std::floor(m.left + plot_width * (level + 1) / 4.0) + steps_at[level])
                    ++level;
                const double v = std::floor(m.top) + 40.0 + 45.0 * level + fractions[level];
                staircase.x.push_back(x);
                staircase.y.push_back(m.y_high - (v - m.top) / m.y_scale);
            }
            ASSERT_EQ(level, 3);
            const Walk given = k == 0 ? staircase : for_qt(staircase);
            chart.set_points(s, given.x, given.y);
            chart.repaint_chart();
            ASSERT_EQ(chart.drawn_line(s).has_value(), k == 0);
            const QRect plot = chart.mapFromScene(chart.chart()->mapToScene(chart.chart()->plotArea())).boundingRect();
            pictures[k] = chart.grab(plot.adjusted(2, 2, -2, -2)).toImage().convertToFormat(QImage::Format_RGB32);
        }
        int differing = 0, line_pixels = 0;
        for (int y = 0; y < pictures[0].height(); ++y)
            for (int x = 0; x < pictures[0].width(); ++x) {
                if (pictures[0].pixel(x, y) != pictures[1].pixel(x, y) && differing++ == 0)
                    ADD_FAILURE() << "first differing pixel " << x << "," << y;
                line_pixels += qGray(pictures[1].pixel(x, y)) < 100 ? 1 : 0;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(line_pixels, pen * pictures[0].width());
    }
}

// The picture of long lines of pens 1 to 5 px wide is pixel for pixel that of the lines
// through every point, each widened by its pen, in the order of the series, cut at the
// plot area (the ranges set, so that the picture without the lines has the same axes):
// - In each column of the pen's grid (the pixels', or for an even width the grid half a
//   pixel left of and above it: Qt centres an even stroke on the pixel edge nearest the
//   line) the rows from the highest to the lowest height the polyline reaches there, point
//   by point and link by link (polyline_pixel_reach), widened w pixels across and w - 1
//   rows down from w / 2 left of and above the column and its first row.
// - From 3 px on, about each point within (sqrt 2 - 1) w / 2 of its column's least or
//   greatest height (on the pen's grid), the squares of side w turned with each of its
//   links to a point of finite y (turned_square_pixels), as Qt ends each link's stroke.
// Five lines of 100,000 points 0.4 ms apart, each in a band of the left axis, with gaps,
// spikes, runs of one value (one by a gap) and stretches wholly above and below the
// left axis's range, at two sizes, whole and zoomed with the view's edges inside pixel
// columns.
TEST(ChartThinning, PictureOfEveryPoint) {
    const std::size_t n = 100'000;
    constexpr int LINES = 5;
    Walk lines[LINES];
    std::mt19937 random(8);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    for (int k = 0; k < LINES; ++k) {
        const double centre = 60.0 * k - 120.0;
        double v = centre;
        for (std::size_t i = 0; i < n; ++i) {
            lines[k].x.push_back(0.0004 * static_cast<double>(i));
            v = std::clamp(v + step(random), centre - 28.0, centre + 28.0);
            lines[k].y.push_back(v + (i % 1009 == 0 ? 200.0 : 0.0));
        }
    }
    for (std::size_t i = 30'000; i < 30'700; ++i) lines[0].y[i] = std::nan("");
    lines[1].y[45'001] = std::nan("");
    lines[1].y[45'003] = std::numeric_limits<double>::infinity();
    for (std::size_t i = 50'000; i < 53'000; ++i) lines[1].y[i] = lines[2].y[i] = -12.5;
    for (std::size_t i = 60'000; i < 61'000; ++i) lines[2].y[i] = 1.0 / 3.0;
    for (std::size_t i = 61'000; i < 61'100; ++i) lines[2].y[i] = std::nan("");
    for (std::size_t i = 70'000; i < 72'000; ++i) lines[2].y[i] = lines[4].y[i] = 170.0;
    for (std::size_t i = 80'000; i < 82'000; ++i) lines[3].y[i] = -170.0;
    const QColor colours[LINES] = {QColor(0, 0, 0), QColor(0, 0, 255), QColor(200, 0, 0), QColor(0, 140, 0),
                                   QColor(140, 0, 140)};
    for (const QSize size : {QSize(800, 400), QSize(1237, 611)}) {
        for (const bool zoomed : {false, true}) {
            SCOPED_TRACE(QString("%1 x %2, zoomed %3").arg(size.width()).arg(size.height()).arg(zoomed).toStdString());
            Zentrel_Chart chart("Chart", nullptr);
            chart.resize(size);
            for (int k = 0; k < LINES; ++k) {
                const int s = chart.add_series(Series_Kind::Line, QString("Line%1").arg(k));
                chart.set_points(s, lines[k].x, lines[k].y);
                chart.set_colour(s, colours[k]);
                chart.set_pen_width(s, k + 1);
            }
            chart.set_left_range(-150.0, 150.0);
            chart.set_bottom_range(-0.37, 40.3);
            if (zoomed) chart.zoom_bottom(11.13, 12.977);
            chart.show();
            chart.repaint_chart();
            const QImage picture = chart.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const Pixel_Mapping m = chart.pixel_mapping();
            const QPointF at = chart.value_to_screen(12.0, 10.0);
            EXPECT_NEAR(m.u(12.0), at.x(), 1e-9);
            EXPECT_NEAR(m.v(10.0), at.y(), 1e-9);
            for (int k = 0; k < LINES; ++k) ASSERT_TRUE(chart.drawn_line(k).has_value());

            // The same chart without the lines, and the lines drawn into it from every point.
            for (int k = 0; k < LINES; ++k) chart.set_active(k, false);
            chart.repaint_chart();
            QImage expected = chart.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRectF area = chart.chart()->plotArea();
            const int left = static_cast<int>(std::floor(m.left)), right = static_cast<int>(std::ceil(m.left + area.width()));
            const int top = static_cast<int>(std::floor(m.top)), bottom = static_cast<int>(std::ceil(m.top + area.height()));
            for (int k = 0; k < LINES; ++k) {
                const int w = k + 1;
                const auto paint = [&](int px, int py) {
                    if (px >= left && px < right && py >= top && py < bottom)
                        expected.setPixel(px, py, colours[k].rgb());
                };
                Pixel_Mapping grid = m;
                if (w % 2 == 0) {
                    grid.left += 0.5;
                    grid.top += 0.5;
                }
                const int first = left - 2 * w, last = right + 2 * w;
                const auto reach = polyline_pixel_reach(lines[k].x, lines[k].y, [&](double x) { return grid.u(x); },
                                                        [&](double y) { return grid.v(y); }, first, last);
                for (int c = first; c < last; ++c) {
                    const auto [least, greatest] = reach[static_cast<std::size_t>(c - first)];
                    if (!(least <= greatest)) continue;
                    // Rows beyond the plot area by more than the pen are left out.
                    const int from_row = static_cast<int>(std::max(std::floor(least), top - 10.0 * w));
                    const int to_row = static_cast<int>(std::min(std::floor(greatest), bottom + 10.0 * w));
                    for (int px = c - w / 2; px < c - w / 2 + w; ++px)
                        for (int py = from_row - w / 2; py <= to_row - w / 2 + w - 1; ++py) paint(px, py);
                }
                if (w < 3) continue;
                const double half = 0.5 * w, near = half * std::sqrt(2.0) - half;
                for (std::size_t i = 0; i < n; ++i) {
                    if (!std::isfinite(lines[k].y[i])) continue;
                    const double u = grid.u(lines[k].x[i]), v = grid.v(lines[k].y[i]);
                    bool near_extremes = false;
                    for (const double c : {std::floor(u), std::floor(u) - 1.0}) {
                        if (c < first || c >= last || !(c <= u && u <= c + 1.0)) continue;
                        const auto [least, greatest] = reach[static_cast<std::size_t>(c - first)];
                        near_extremes = near_extremes || v < least + near || v > greatest - near;
                    }
                    if (!near_extremes) continue;
                    for (const std::size_t j : {i - 1, i + 1}) {
                        if (j >= n || !std::isfinite(lines[k].y[j])) continue;
                        const std::size_t a = std::min(i, j), b = std::max(i, j);
                        const double du = m.u(lines[k].x[b]) - m.u(lines[k].x[a]);
                        const double dv = m.v(lines[k].y[b]) - m.v(lines[k].y[a]);
                        if (du != 0.0 || dv != 0.0)
                            turned_square_pixels(m.u(lines[k].x[i]), m.v(lines[k].y[i]), du, dv, w, paint);
                    }
                }
            }
            ASSERT_EQ(picture.size(), expected.size());
            int differing = 0;
            int line_pixels[LINES] = {};
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    if (picture.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                        ADD_FAILURE() << "first differing pixel " << x << "," << y;
                    for (int k = 0; k < LINES; ++k) line_pixels[k] += picture.pixel(x, y) == colours[k].rgb() ? 1 : 0;
                }
            EXPECT_EQ(differing, 0);
            for (int k = 0; k < LINES; ++k) EXPECT_GT(line_pixels[k], (k + 1) * (right - left)) << "line " << k;
        }
    }
}

// A series is drawn as wide as pen_width reports, as added and once set: a level line Qt
// draws (short) and one the chart draws (long), and a bar's outline. As added, a line is
// 2 px wide (the pen Qt Charts gives a new line, with which every chart that sets no
// width draws its lines) and a bar's outline 1 px. Measured in the column through the
// middle of the plot: a level line's rows, and a bar's outline at its top and at 0.
TEST(ChartThinning, PenWidthIsTheWidthDrawn) {
    struct Case {
        Series_Kind kind;
        int points;
        std::optional<int> set;
        int drawn;
    };
    const Case cases[] = {
        {Series_Kind::Line, 100, {}, 2},   {Series_Kind::Line, 100, 1, 1},   {Series_Kind::Line, 100, 4, 4},
        {Series_Kind::Line, 10000, {}, 2}, {Series_Kind::Line, 10000, 1, 1}, {Series_Kind::Line, 10000, 4, 4},
        {Series_Kind::Bar, 1, {}, 1},      {Series_Kind::Bar, 1, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.kind == Series_Kind::Bar ? "bar" : "line") << " of " << c.points
                                        << " points, width " << (c.set ? std::to_string(*c.set) : "as added"));
        Zentrel_Chart chart("Chart", nullptr);
        chart.resize(500, 300);
        chart.set_grid_visible(false);
        const int s = chart.add_series(c.kind, "Series");
        chart.set_colour(s, Qt::blue);
        if (c.kind == Series_Kind::Bar) {
            chart.add_xy(s, 0.5, 0.5);
            chart.set_value_marks(s, false);
        } else {
            std::vector<double> x, y(static_cast<std::size_t>(c.points), 0.0);
            for (int i = 0; i < c.points; ++i) x.push_back(i / (c.points - 1.0));
            chart.set_points(s, x, y);
        }
        if (c.set) chart.set_pen_width(s, *c.set);
        chart.set_bottom_range(0.0, 1.0);
        chart.set_left_range(-1.0, 1.0);
        chart.show();
        chart.repaint_chart();
        EXPECT_EQ(chart.drawn_line(s).has_value(), c.points > 1000);
        const QColor stroke = c.kind == Series_Kind::Bar ? QColor(Qt::blue).darker(130) : QColor(Qt::blue);
        EXPECT_EQ(colour_rows_at(chart, 0.5, stroke), c.kind == Series_Kind::Bar ? 2 * c.drawn : c.drawn);
        EXPECT_EQ(chart.pen_width(s), c.drawn);
    }
}

// A short line Qt draws stands over a long line the chart draws itself, as the plot
// window's marker over the leads, wherever they were added.
TEST(ChartThinning, QtSeriesStandOverLongLines) {
    Zentrel_Chart chart("Chart", nullptr);
    chart.resize(400, 300);
    chart.set_grid_visible(false);
    const int marker = chart.add_series(Series_Kind::Line, "Marker");
    const int lead = chart.add_series(Series_Kind::Line, "Lead");
    chart.set_points(marker, {5.0, 5.0}, {-1.0, 1.0});
    chart.set_colour(marker, Qt::red);
    chart.set_pen_width(marker, 3);
    std::vector<double> x, y;
    for (int i = 0; i <= 10'000; ++i) {
        x.push_back(0.001 * i);
        y.push_back(0.0);
    }
    chart.set_points(lead, x, y);
    chart.set_colour(lead, Qt::black);
    chart.set_pen_width(lead, 3);
    chart.set_left_range(-2.0, 2.0);
    chart.show();
    chart.repaint_chart();
    ASSERT_TRUE(chart.drawn_line(lead).has_value());
    ASSERT_FALSE(chart.drawn_line(marker).has_value());
    const QImage picture = chart.viewport()->grab().toImage();
    const QPointF crossing = chart.value_to_screen(5.0, 0.0), on_lead = chart.value_to_screen(2.0, 0.0);
    EXPECT_EQ(picture.pixelColor(crossing.toPoint()), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(on_lead.toPoint()), QColor(Qt::black));
}

// Every change that alters a long line's picture repaints the plot area once the events
// are handled, with no grid whose lines would repaint it anyway.
TEST(ChartThinning, ChangesRepaintTheLines) {
    Zentrel_Chart chart("Chart", nullptr);
    chart.resize(500, 300);
    chart.set_grid_visible(false);
    const Walk w = random_walk(10'000, 6), other = random_walk(10'000, 7);
    const int line = chart.add_series(Series_Kind::Line, "Line");
    chart.set_points(line, w.x, w.y);
    chart.show();
    chart.repaint_chart();
    QApplication::processEvents();
    ASSERT_TRUE(chart.drawn_line(line).has_value());
    struct Painted : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } painted;
    chart.viewport()->installEventFilter(&painted);
    const QPoint centre = chart.value_to_screen(5.0, 0.5 * (chart.left_min() + chart.left_max())).toPoint();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"left range", [&] { chart.set_left_range(-80.0, 80.0); }},
        {"bottom range", [&] { chart.set_bottom_range(1.0, 9.0); }},
        {"colour", [&] { chart.set_colour(line, Qt::blue); }},
        {"pen width", [&] { chart.set_pen_width(line, 3); }},
        {"points", [&] { chart.set_points(line, other.x, other.y); }},
        {"hidden", [&] { chart.set_active(line, false); }},
    };
    for (const auto& [label, change] : changes) {
        SCOPED_TRACE(label);
        painted.region = QRegion();
        change();
        for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();  // the update, then the paint
        EXPECT_TRUE(painted.region.contains(centre));
    }
}

// A click finds the nearest point within reach among every point of every series (not
// only those drawn), draggable series first: the same point as measuring the distance to
// each point's place on screen, zoomed and not, for a long line, a line whose x goes
// back, points with equal x, and a draggable series.
TEST(ChartThinning, ClicksFindTheNearestOfAllPoints) {
    Zentrel_Chart chart("Chart", nullptr);
    chart.resize(800, 400);
    const Walk w = random_walk(50'000, 3);
    Walk backwards = random_walk(3'000, 4);
    std::reverse(backwards.x.begin(), backwards.x.end());
    const int line = chart.add_series(Series_Kind::Line, "Line");
    const int going_back = chart.add_series(Series_Kind::Line, "Backwards");
    const int equal_x = chart.add_series(Series_Kind::Point, "Equal x");
    const int handles = chart.add_series(Series_Kind::Point, "Handles");
    chart.set_points(line, w.x, w.y);
    chart.set_points(going_back, backwards.x, backwards.y);
    chart.set_points(equal_x, {10.0, 10.0, 10.0, 20.0}, {0.0, 5.0, -5.0, 0.0});
    chart.set_points(handles, {12.5, 40.0}, {0.0, 3.0});
    chart.set_draggable(handles, true);
    chart.show();
    chart.repaint_chart();

    const auto nearest = [&](QPoint p) {
        std::optional<std::pair<int, int>> found;
        bool found_draggable = false;
        double best = 1e300;
        for (int s = 0; s < chart.series_count(); ++s) {
            if (found_draggable && !chart.draggable(s)) continue;
            for (int i = 0; i < chart.count(s); ++i) {
                const QPointF q = chart.value_to_screen(chart.x_value(s, i), chart.y_value(s, i));
                const double d = (q.x() - p.x()) * (q.x() - p.x()) + (q.y() - p.y()) * (q.y() - p.y());
                if (d > Zentrel_Chart::CLICK_PIXELS * Zentrel_Chart::CLICK_PIXELS) continue;
                if (d < best || (chart.draggable(s) && !found_draggable)) {
                    best = d;
                    found = std::make_pair(s, i);
                    found_draggable = chart.draggable(s);
                }
            }
        }
        return found;
    };
    std::mt19937 random(5);
    for (const bool zoomed : {false, true}) {
        if (zoomed) chart.zoom_bottom(9.0, 13.0);
        chart.repaint_chart();
        std::vector<QPoint> clicks;
        // On points of each series, and anywhere.
        for (const auto& [s, i] : {std::pair{line, 10'500}, std::pair{line, 12'501}, std::pair{going_back, 100},
                                   std::pair{equal_x, 1}, std::pair{handles, 0}})
            clicks.push_back(chart.value_to_screen(chart.x_value(s, i), chart.y_value(s, i)).toPoint());
        std::uniform_int_distribution<int> px(0, chart.viewport()->width()), py(0, chart.viewport()->height());
        for (int k = 0; k < 200; ++k) clicks.emplace_back(px(random), py(random));
        int hits = 0;
        for (const QPoint p : clicks) {
            const auto expected = nearest(p);
            EXPECT_EQ(chart.point_at(p), expected) << zoomed << " " << p.x() << "," << p.y();
            hits += expected ? 1 : 0;
        }
        EXPECT_GE(hits, 5) << zoomed;
    }
}
