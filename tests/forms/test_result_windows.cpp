// The chart and picture windows: design, layouts, modal results, the mark and the mouse
// read-out, bars at numeric x, and the JPEG pictures of their client areas.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "forms/forms_test_tools.h"
#include "numerics/run_command.h"
#include "support/qt/colour_near.h"
#include "support/qt/decoded_jpeg.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"
#include "ui/forms/chart_windows.h"
#include "io/jpeg_writer.h"

namespace {

// Finds a child by type and object name. A function that returns a value cannot use ASSERT_NE, so
// a missing child is recorded as a failure and null is returned; callers that dereference the
// result need the name to exist.
template <typename T>
T* child(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Resizes a shown window and lets the resize reach it.
void resize_shown(QWidget& window, int w, int h) {
    // Qt holds back the resize event of a hidden widget until it is shown, so the window is shown
    // first and its layout code runs on the resize.
    if (!window.isVisible()) window.show();
    window.resize(w, h);
    QApplication::processEvents();
    // Stops here if the window did not take the size, for instance because of a minimum size; the
    // geometry checks of the callers are computed from the requested size.
    ASSERT_EQ(window.size(), QSize(w, h));
}

}  // namespace

// Checks the windows as constructed, before any of them is shown: names, captions, client sizes
// and menus from a table, then the series and colours of each chart by hand.
TEST(ResultWindows, Design) {
    struct Case {
        // A factory rather than a finished window, so that each window is built inside the loop
        // and destroyed before the next one.
        std::function<std::unique_ptr<Result_Window>()> make;
        const char* name;
        const char* caption;
        QSize client;
        std::vector<std::pair<const char*, const char*>> texts;  // label, button or edit: its text
        std::vector<std::pair<const char*, const char*>> menu;   // action: caption
    };
    const std::vector<Case> cases = {
        {[] { return std::make_unique<TBarPlot_Form>(); }, "BarPlot_Form", "", {1112, 551},
         {{"Top_Label", "Top_Label"}}, {{"Exit1", "Exit"}}},
        {[] { return std::make_unique<THistogram_Form>(); }, "Histogram_Form", "Histogram", {985, 613},
         {{"RichEdit1", "RichEdit1"}, {"Close_Button", "CLOSE"}}, {}},
        {[] { return std::make_unique<TPaintBoxForm>(); }, "PaintBoxForm", "PaintBoxForm", {613, 645},
         {{"Top_Label", "Top_Label"}}, {{"File2", "Close"}}},
        {[] { return std::make_unique<TPaintBox_Six_Form>(); }, "PaintBox_Six_Form", "PaintBox_Six_Form",
         {1069, 681},
         {{"Filename_Label", "Filename_Label"}, {"Label1", "Top_Label1"}, {"Label4", "Top_Label1"},
          {"Label5", "empty"}, {"Label6", "empty"}},
         {{"File2", "Close"}}},
        {[] { return std::make_unique<TSingle_Plot_Form>(); }, "Single_Plot_Form", "Plot", {1075, 380},
         {{"Close_Button", "CLOSE"}, {"Mark_and_close_Button", "Mark as Tachy termination and close"}}, {}},
        {[] { return std::make_unique<TTwoPlot_Form>(); }, "TwoPlot_Form", "AcQMap regional AFCL plots",
         {1114, 1055}, {{"Close_Button", "Close"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Result_Window> window = c.make();
        EXPECT_EQ(window->objectName(), c.name);
        EXPECT_EQ(window->windowTitle(), c.caption);
        EXPECT_EQ(window->Client->size(), c.client);
        for (const auto& [name, text] : c.texts) {
            QWidget* w = child<QWidget>(*window, name);
            // Stays empty when the widget is neither label, button nor text edit. Every expected
            // text has characters in it, so such a widget fails the comparison.
            QString shown;
            if (auto* label = qobject_cast<QLabel*>(w)) shown = label->text();
            if (auto* button = qobject_cast<QPushButton*>(w)) shown = button->text();
            if (auto* edit = qobject_cast<QTextEdit*>(w)) shown = edit->toPlainText();
            EXPECT_EQ(shown, text) << name;
        }
        // The menu bar must exist exactly for the windows whose table row lists actions; the
        // others leave the pointer null.
        EXPECT_EQ(window->Main_Menu != nullptr, !c.menu.empty());
        for (const auto& [name, text] : c.menu) EXPECT_EQ(child<QAction>(*window, name)->text(), text);
    }

    TBarPlot_Form bars;
    EXPECT_EQ(bars.Chart1->title(), "title");
    EXPECT_EQ(bars.Chart1->series_kind(bars.Series1), Series_Kind::Bar);
    THistogram_Form histogram;
    EXPECT_EQ(histogram.Chart1->title(), "TChart");
    EXPECT_EQ(histogram.Chart1->bottom_title(), "unit");
    EXPECT_EQ(histogram.Chart1->left_title(), "unit");
    EXPECT_FALSE(histogram.Chart1->legend_visible());

    TSingle_Plot_Form plot;
    // Fatal on a wrong count, because the checks below index the series up to 12.
    ASSERT_EQ(plot.Chart1->series_count(), 13);
    // The first two series carry swapped names. From index 2 on the name is the index plus one, so
    // index 2 is "Series3" and index 12 is "Series13"; code that picks a series by its name has to
    // allow for this.
    EXPECT_EQ(plot.Chart1->series_name(0), "Series2");
    EXPECT_EQ(plot.Chart1->series_name(1), "Series1");
    for (int k = 2; k < 13; ++k) EXPECT_EQ(plot.Chart1->series_name(k), QString("Series%1").arg(k + 1));
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(plot.Chart1->colour(k), QColor(Qt::black));
        EXPECT_EQ(plot.Chart1->style(k), Line_Style::Solid);
    }
    // The last series alone differs from the black solid ones: red, dashed and three wide.
    EXPECT_EQ(plot.Chart1->colour(12), QColor(Qt::red));
    EXPECT_EQ(plot.Chart1->pen_width(12), 3);
    EXPECT_EQ(plot.Chart1->style(12), Line_Style::Dash);
    EXPECT_EQ(plot.Chart1->bottom_title(), "[s] (from segment start)");
    EXPECT_EQ(plot.Chart1->left_title(), "[]");
    EXPECT_EQ(plot.Sampling_Rate, 2034.0);
    // -1 tells "no mark yet" apart from 0, which is a real mark at the start of the plot.
    EXPECT_EQ(plot.Marked_Sample, -1);

    TTwoPlot_Form two;
    // Colours of series 1 to 10, so series k is compared with lines[k - 1]. For series 0 only the
    // pen width of 5 is checked.
    const QColor lines[10] = {{255, 0, 0},     {0, 0, 255},     {57, 198, 75},  {255, 0, 255},  {128, 128, 0},
                              {255, 128, 0},   {192, 192, 192}, {128, 128, 128}, {128, 128, 255}, {128, 255, 255}};
    // The point colours of the two charts differ only in the green of the middle entry, 64 against
    // 0 in its blue part.
    const QColor first_points[3] = {{255, 0, 255}, {0, 255, 64}, {255, 255, 0}};
    const QColor second_points[3] = {{255, 0, 255}, {0, 255, 0}, {255, 255, 0}};
    // std::pair turns the colour arrays into plain pointers, so their length is lost and the loop
    // bound of 3 below has to match the arrays.
    for (auto [chart, points] : {std::pair{two.First_Chart, first_points}, std::pair{two.Second_Chart, second_points}}) {
        SCOPED_TRACE(chart->objectName().toStdString());
        // Eleven line series at 0 to 10 are followed by three point series at 11 to 13, which is
        // why the points are read at 11 + k.
        ASSERT_EQ(chart->series_count(), 14);
        EXPECT_EQ(chart->title(), "Inter-catheter coherence");
        EXPECT_TRUE(chart->legend_visible());
        EXPECT_EQ(chart->pen_width(0), 5);
        for (int k = 0; k < 11; ++k) {
            EXPECT_EQ(chart->series_kind(k), Series_Kind::Line);
            EXPECT_TRUE(chart->rectangle_marks(k));
        }
        for (int k = 1; k < 11; ++k) {
            EXPECT_EQ(chart->pen_width(k), 2);
            EXPECT_EQ(chart->colour(k), lines[k - 1]);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(chart->series_kind(11 + k), Series_Kind::Point);
            EXPECT_EQ(chart->colour(11 + k), points[k]);
        }
    }
    for (Zentrel_Chart* strip : {two.One_Line_Chart_Top, two.One_Line_Chart_Bottom}) {
        ASSERT_EQ(strip->series_count(), 3);
        EXPECT_EQ(strip->colour(0), QColor(236, 231, 19));
        EXPECT_EQ(strip->colour(1), QColor(0, 255, 0));
        EXPECT_EQ(strip->colour(2), QColor(255, 0, 255));
        EXPECT_FALSE(strip->legend_visible());
        EXPECT_EQ(strip->title(), "");
    }
    EXPECT_EQ(two.pos(), QPoint(0, 231));
}

// Each window is resized at least once and its children are compared with the arithmetic of its
// layout. Several sizes are used so that a fixed position cannot pass for a computed one.
TEST(ResultWindows, Layout) {
    TBarPlot_Form bars;
    for (const QSize size : {QSize(800, 600), QSize(1200, 701)}) {
        resize_shown(bars, size.width(), size.height());
        // The height is cut to a whole pixel, not rounded: 701 * 0.8 - 10 is 550.8 and gives 550,
        // while 600 gives exactly 470.
        EXPECT_EQ(bars.Chart1->geometry(), QRect(3, 39, size.width() - 10, static_cast<int>(size.height() * 0.8 - 10)));
    }

    TSingle_Plot_Form plot;
    for (const QSize size : {QSize(900, 500), QSize(1300, 420)}) {
        resize_shown(plot, size.width(), size.height());
        // For a height of 500 the chart gets 343 pixels and the buttons stand at y = 346; for 420
        // it gets 263 and they stand at 266. Both buttons share that row, the mark button starting
        // at x = 147.
        const int chart_height = size.height() - 57 - 100;
        EXPECT_EQ(plot.Chart1->geometry(), QRect(1, 1, size.width() - 5, chart_height));
        EXPECT_EQ(plot.Close_Button->pos(), QPoint(1, 1 + chart_height + 2));
        EXPECT_EQ(plot.Mark_and_close_Button->pos(), QPoint(1 + 131 + 15, 1 + chart_height + 2));
    }

    TTwoPlot_Form two;
    // The window height stays at 1055 here. Only the widths of the four charts follow the window,
    // 950 at 1000 and 1250 at 1300, while the height of the first chart and the place of the
    // lowest strip stay put.
    for (const int width : {1000, 1300}) {
        resize_shown(two, width, 1055);
        for (QWidget* chart : {static_cast<QWidget*>(two.First_Chart), static_cast<QWidget*>(two.Second_Chart),
                               static_cast<QWidget*>(two.One_Line_Chart_Top),
                               static_cast<QWidget*>(two.One_Line_Chart_Bottom)}) {
            EXPECT_EQ(chart->width(), width - 50);
        }
        EXPECT_EQ(two.First_Chart->height(), 340);
        EXPECT_EQ(two.One_Line_Chart_Bottom->pos(), QPoint(7, 824));
    }

    TPaintBox_Six_Form six;
    six.show();
    QApplication::processEvents();
    // The screen size differs between machines, so the expected side is worked out from the height
    // the shown window really has.
    EXPECT_EQ(six.PaintBoxes[0]->width(), TPaintBox_Six_Form::picture_side(six.height())) << "fills the screen";
    // At a height of 800 the pictures are 300 pixels square. At 150 there is no room for them, and
    // the side stops at 1 instead of reaching zero or less, so the bitmaps still have a valid
    // size.
    for (const auto& [height, side] : {std::pair{800, 300}, std::pair{150, 1}}) {
        SCOPED_TRACE(height);
        resize_shown(six, 1000, height);
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(six.PaintBoxes[k]->size(), QSize(side, side));
            EXPECT_EQ(six.Bitmaps[k].size(), QSize(side, side));
        }
        // Pictures 0 to 2 form the upper row with gaps of 3 pixels, and 3 to 5 the lower one. Each
        // row hangs on the one above: label, 5 pixels, picture, 5 pixels, next label. A change in
        // label height therefore moves all that follows.
        EXPECT_EQ(six.PaintBoxes[1]->x(), six.PaintBoxes[0]->x() + side + 3);
        EXPECT_EQ(six.PaintBoxes[2]->x(), six.PaintBoxes[1]->x() + side + 3);
        EXPECT_EQ(six.PaintBoxes[0]->y(), six.Labels[0]->y() + six.Labels[0]->height() + 5);
        EXPECT_EQ(six.Labels[3]->y(), six.PaintBoxes[0]->y() + side + 5);
        EXPECT_EQ(six.PaintBoxes[5]->y(), six.Labels[5]->y() + six.Labels[5]->height() + 5);
        EXPECT_EQ(six.Labels[1]->y(), six.Labels[0]->y());
    }

    TPaintBoxForm picture;
    picture.show();
    // The box gets a size unlike the window's, to show that the bitmap takes its size from the
    // paint box and not from the 700 x 700 window.
    picture.PaintBox1->resize(300, 200);
    resize_shown(picture, 700, 700);
    EXPECT_EQ(picture.Bitmap.size(), QSize(300, 200));
}

TEST(ResultWindows, ModalResults) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Result_Window>()> make;
        const char* control;  // a button or an action
        Modal_Result result;
    };
    // The single plot is the one window whose close button gives Cancel. Its mark button gives OK,
    // so the caller can tell a new mark from a plain close.
    const std::vector<Case> cases = {
        {"bar plot Exit", [] { return std::make_unique<TBarPlot_Form>(); }, "Exit1", Modal_Result::OK},
        {"histogram CLOSE", [] { return std::make_unique<THistogram_Form>(); }, "Close_Button", Modal_Result::OK},
        {"picture Close", [] { return std::make_unique<TPaintBoxForm>(); }, "File2", Modal_Result::OK},
        {"six pictures Close", [] { return std::make_unique<TPaintBox_Six_Form>(); }, "File2", Modal_Result::OK},
        {"plot CLOSE", [] { return std::make_unique<TSingle_Plot_Form>(); }, "Close_Button", Modal_Result::Cancel},
        {"plot mark", [] { return std::make_unique<TSingle_Plot_Form>(); }, "Mark_and_close_Button",
         Modal_Result::OK},
        {"two plots Close", [] { return std::make_unique<TTwoPlot_Form>(); }, "Close_Button", Modal_Result::OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Result_Window> window = c.make();
        const Modal_Result result = exec_with(*window, [&] {
            // The table names buttons and menu actions alike: a button is looked for first, then
            // an action. A name that fits neither is reported as a failure.
            if (auto* button = window->findChild<QPushButton*>(c.control)) button->click();
            else if (auto* action = window->findChild<QAction*>(c.control)) action->trigger();
            else ADD_FAILURE() << "no control " << c.control;
        });
        EXPECT_EQ(result, c.result);
        // Leaving the modal loop must also take the window off the screen.
        EXPECT_FALSE(window->isVisible());
    }
    // The histogram's CLOSE also hides a window shown without waiting.
    THistogram_Form histogram;
    histogram.show();
    histogram.Close_Button->click();
    EXPECT_FALSE(histogram.isVisible());
}

// The mark button shows its whole caption whatever the font: the part of the button its
// own style gives the caption is as wide as the caption in the button's own font, at the
// design size, at a window of 1280 x 800 and larger, and after a larger font; the button
// keeps the design height where the caption needs less.
TEST(ResultWindows, MarkButtonShowsItsWholeCaption) {
    TSingle_Plot_Form plot;
    QPushButton* button = plot.Mark_and_close_Button;
    // Takes all measures from the button as it is now, so the same check serves after each change
    // of size or font.
    const auto expect_whole_caption = [&](const char* when) {
        SCOPED_TRACE(when);
        const QFontMetrics metrics(button->font());
        // initFrom copies the state, rectangle and font metrics of the widget but knows nothing of
        // a caption, so the text is set by hand.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // This is the room left inside the frame and margins of the style; the full button width
        // would count pixels the caption cannot use.
        const QRect caption_room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        EXPECT_GE(caption_room.width(), metrics.horizontalAdvance(button->text()));
        EXPECT_GE(caption_room.height(), metrics.height());
        EXPECT_GE(button->width(), 200);
        // 200 and 38 are lower limits. The height must match the size hint exactly when that is
        // larger, so the button may not grow beyond its need.
        EXPECT_EQ(button->height(), std::max(38, button->sizeHint().height()));
        EXPECT_LE(button->geometry().right(), plot.Client->width()) << "inside the window";
    };
    expect_whole_caption("as made");
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000)}) {
        resize_shown(plot, size.width(), size.height());
        expect_whole_caption("resized");
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 to reach the edge
        // before the gap of 2 pixels.
        EXPECT_EQ(button->pos(), QPoint(1 + 131 + 15, plot.Chart1->geometry().bottom() + 1 + 2));
    }
    // The font is set on the window and reaches the button by inheritance. No resize comes with
    // it, so the button has to be laid out anew on the font change alone.
    plot.setFont(sans_font(26));
    expect_whole_caption("larger font");
    // Makes sure the font is large enough to push the button past its lower limit; otherwise the
    // larger-font checks would prove nothing new.
    EXPECT_GT(button->height(), 38);
    resize_shown(plot, 1280, 800);
    expect_whole_caption("larger font, resized");
}

// The mark is the left end of the visible range times the sampling rate, cut to a whole sample.
// The cases cover an unzoomed plot, a zoomed one, closing without a mark, and a value too large
// for the integer.
TEST(ResultWindows, Mark) {
    TSingle_Plot_Form plot;
    for (int i = 0; i <= 40; ++i) plot.Chart1->add_xy(0, i * 0.1, std::sin(i * 0.1));
    plot.Chart1->repaint_chart();
    plot.Mark_and_close_Button->click();
    EXPECT_EQ(plot.Marked_Sample, 0) << "not zoomed: the start of the plot";

    // 1.5 * 2034.5 is 3051.75 and the mark is 3051, so the fraction is dropped; rounding would
    // give 3052. The half in the rate is there to show this.
    plot.Sampling_Rate = 2034.5;
    plot.Chart1->set_bottom_range(1.5, 2.0);
    plot.Mark_and_close_Button->click();
    EXPECT_EQ(plot.Marked_Sample, 3051);

    // A value that no click here would compute, so any write by the close button shows up.
    plot.Marked_Sample = 17;
    plot.Close_Button->click();
    EXPECT_EQ(plot.Marked_Sample, 17) << "CLOSE keeps the mark";

    // The product is about 2e15, far past the 32-bit range. Converting such a double to int
    // without a limit is undefined in C++, so the value has to be clamped before the cast.
    plot.Chart1->set_bottom_range(1e12, 2e12);
    plot.Mark_and_close_Button->click();
    EXPECT_EQ(plot.Marked_Sample, INT32_MAX) << "saturates";
}

TEST(ResultWindows, ChartZoomScrollAndUndo) {
    TSingle_Plot_Form plot;
    // 101 points in steps of 0.04 span 0 to 4, which is the automatic range the test starts from
    // and expects back after the undo.
    for (int i = 0; i <= 100; ++i) plot.Chart1->add_xy(0, i * 0.04, std::sin(i * 0.1));
    resize_shown(plot, 1075, 400);
    Zentrel_Chart& chart = *plot.Chart1;
    chart.repaint_chart();
    ASSERT_DOUBLE_EQ(chart.bottom_min(), 0.0);
    ASSERT_DOUBLE_EQ(chart.bottom_max(), 4.0);
    int zooms = 0, undos = 0;
    QObject::connect(&chart, &Zentrel_Chart::zoomed, [&] { ++zooms; });
    QObject::connect(&chart, &Zentrel_Chart::zoom_undone, [&] { ++undos; });
    const int y = chart.height() / 2;
    // Both ends are read before the drag, because the zoom changes which value lies under a pixel.
    const double from = chart.screen_x_to_value(300);
    const double to = chart.screen_x_to_value(600);
    // Mouse events of a graphics view arrive at its viewport, so they are sent there and not to
    // the chart widget.
    QWidget* view = chart.viewport();
    // A left drag from left to right zooms to the dragged stretch. The signal must come once for
    // the whole drag, not for each mouse move.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, y));
    QTest::mouseMove(view, QPoint(450, y));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(600, y));
    EXPECT_EQ(zooms, 1);
    EXPECT_NEAR(chart.bottom_min(), from, 1e-9);
    EXPECT_NEAR(chart.bottom_max(), to, 1e-9);

    // A right drag to the left moves the view later in time by the dragged distance.
    const double width = chart.bottom_max() - chart.bottom_min();
    // The value of 100 pixels at the present zoom, measured after zooming and before the scroll.
    // The range moves up by this amount and keeps its width.
    const double shift = chart.screen_x_to_value(500) - chart.screen_x_to_value(400);
    QTest::mousePress(view, Qt::RightButton, {}, QPoint(500, y));
    QTest::mouseMove(view, QPoint(400, y));
    QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(400, y));
    EXPECT_NEAR(chart.bottom_min(), from + shift, 1e-6);
    EXPECT_NEAR(chart.bottom_max() - chart.bottom_min(), width, 1e-9);

    // A left drag from right to left undoes the zoom. It brings back the full range and not merely
    // the state before the last scroll.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(600, y));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(300, y));
    EXPECT_EQ(undos, 1);
    EXPECT_DOUBLE_EQ(chart.bottom_min(), 0.0);
    EXPECT_DOUBLE_EQ(chart.bottom_max(), 4.0);
}

// The read-out scales the mouse position to XY_Range, counts y from the bottom and cuts to whole
// numbers. The expected values fit a picture side of 600 pixels.
TEST(ResultWindows, ReadOut) {
    TPaintBoxForm picture;
    picture.XY_Range = 7.9;
    picture.PaintBox1MouseMove(0, 600);
    EXPECT_EQ(picture.Top_Label->text(), "XY: [0,0]");
    // The top edge stands for the full 7.9, shown as 7.
    picture.PaintBox1MouseMove(0, 0);
    EXPECT_EQ(picture.Top_Label->text(), "XY: [0,7]");
    // x is 300 / 600 * 7.9 = 3.95, shown as 3; y is 450 / 600 * 7.9 = 5.925, shown as 5.
    picture.PaintBox1MouseMove(300, 150);
    EXPECT_EQ(picture.Top_Label->text(), "XY: [3,5]");
}

TEST(ResultWindows, Bars) {
    struct Case {
        std::function<std::unique_ptr<Result_Window>()> make;
        // Part of the smallest distance between bars that one bar fills: 0.8 leaves gaps in the
        // bar plot, 1.0 lets neighbouring histogram bars touch.
        double fraction;
    };
    const QColor colours[3] = {QColor(200, 0, 0), QColor(0, 150, 0), QColor(0, 0, 220)};
    // Unevenly spaced on purpose. The smallest distance is 1.0 and sets the width of every bar,
    // also of the last one, whose neighbour is 2.5 away.
    const double xs[3] = {0.5, 1.5, 4.0};
    const double values[3] = {2.0, 3.0, 1.0};
    for (const auto& [make, fraction] : {Case{[] { return std::make_unique<TBarPlot_Form>(); }, 0.8},
                                         Case{[] { return std::make_unique<THistogram_Form>(); }, 1.0}}) {
        SCOPED_TRACE(fraction);
        const std::unique_ptr<Result_Window> window = make();
        Zentrel_Chart& chart = *window->findChild<Zentrel_Chart*>("Chart1");
        for (int k = 0; k < 3; ++k) chart.add_xy(0, xs[k], values[k], QString("b%1").arg(k), colours[k]);
        window->show();
        chart.repaint_chart();
        for (int k = 0; k < 3; ++k) {
            const Zentrel_Chart::Bar bar = chart.bar(0, k);
            // For the bar at 0.5 this gives 0.1 to 0.9 in the bar plot and 0.0 to 1.0 in the
            // histogram.
            EXPECT_DOUBLE_EQ(bar.left, xs[k] - fraction / 2);
            EXPECT_DOUBLE_EQ(bar.right, xs[k] + fraction / 2);
            EXPECT_DOUBLE_EQ(bar.value, values[k]);
            EXPECT_EQ(bar.colour, colours[k]);
        }
        // On screen: the bar's colour inside it, not above its value.
        const QImage image = chart.grab().toImage();
        const auto area_series = chart.chart()->series();
        for (int k = 0; k < 3; ++k) {
            QAbstractSeries* series = nullptr;
            for (QAbstractSeries* s : area_series) {
                auto* area = qobject_cast<QAreaSeries*>(s);
                // Each bar is drawn as an area series, recognised by its left edge. The comparison
                // is exact, so the chart must arrive at the very same double as this expression.
                if (area && area->upperSeries()->at(0).x() == xs[k] - fraction / 2) series = s;
            }
            ASSERT_NE(series, nullptr);
            // The series is passed along so that the mapping uses the axes this bar is attached
            // to.
            const QPointF inside = chart.chart()->mapToPosition(QPointF(xs[k], values[k] * 0.5), series);
            const QPointF above = chart.chart()->mapToPosition(QPointF(xs[k], values[k] + 0.3), series);
            // Positions go from chart to scene to view, because the grabbed image is in view
            // pixels.
            const QPoint in = chart.mapFromScene(chart.chart()->mapToScene(inside));
            const QPoint out = chart.mapFromScene(chart.chart()->mapToScene(above));
            EXPECT_TRUE(colour_near(image.pixelColor(in), colours[k], 8)) << k;
            EXPECT_FALSE(colour_near(image.pixelColor(out), colours[k], 8)) << k;
        }
    }
    // A lone bar is one unit wide times the fraction.
    TBarPlot_Form lone;
    lone.Chart1->add_xy(0, 3.0, 1.0);
    EXPECT_DOUBLE_EQ(lone.Chart1->bar(0, 0).right - lone.Chart1->bar(0, 0).left, 0.8);
}

// Whether any pixel of the widget rectangle is dark (text; bars, grid and background are light).
bool has_dark_pixel(const QImage& image, const QRect& area) {
    // Cut to the image first, since pixelColor has no valid answer outside it. Without an overlap
    // the rectangle is empty, the loops do not run and the result is false.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // All three channels must be low, so a strong single colour such as (200, 0, 0) does
            // not count as dark.
            if (c.red() < 90 && c.green() < 90 && c.blue() < 90) return true;
        }
    return false;
}

// Each labelled bar's label stands under its x in place of the axis numbers; the bar plot
// writes each value at its bar's top, clipped to the plot area, the histogram none.
TEST(ResultWindows, BarLabelsAndValues) {
    struct Case {
        std::function<std::unique_ptr<Result_Window>()> make;
        bool values;
    };
    const double xs[3] = {0.5, 1.5, 4.0};
    const double values[3] = {2.0, 3.0, 1.0};
    // The middle label is empty, to check that such a bar gets no text item of its own.
    const QString labels[3] = {"alpha", "", "gamma"};
    for (const auto& [make, values_shown] : {Case{[] { return std::make_unique<TBarPlot_Form>(); }, true},
                                             Case{[] { return std::make_unique<THistogram_Form>(); }, false}}) {
        SCOPED_TRACE(values_shown);
        const std::unique_ptr<Result_Window> window = make();
        Zentrel_Chart& chart = *window->findChild<Zentrel_Chart*>("Chart1");
        // The bars are light so that the dark pixels looked for below can come only from text.
        for (int k = 0; k < 3; ++k) chart.add_xy(0, xs[k], values[k], labels[k], QColor(230, 230, 140));
        chart.set_left_range(0.0, 2.5);  // bar 1 reaches above the plot area
        window->show();
        chart.repaint_chart();
        QChart& qchart = *chart.chart();
        const QRectF plot = qchart.plotArea();
        auto to_view = [&](QPointF in_chart) { return chart.mapFromScene(qchart.mapToScene(in_chart)); };

        // Labels: one per labelled bar, centred on its x, just under the plot area.
        std::vector<QGraphicsSimpleTextItem*> shown;
        // Collects the visible text items that are direct children of the chart; hidden ones are
        // passed over.
        for (QGraphicsItem* item : qchart.childItems())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item); text && text->isVisible()) shown.push_back(text);
        ASSERT_EQ(shown.size(), 2u);
        for (int k : {0, 2}) {
            const auto found = std::find_if(shown.begin(), shown.end(), [&](auto* t) { return t->text() == labels[k]; });
            ASSERT_NE(found, shown.end()) << k;
            const QRectF box = (*found)->mapRectToParent((*found)->boundingRect());
            EXPECT_NEAR(box.center().x(), qchart.mapToPosition(QPointF(xs[k], 0.0)).x(), 1.0) << k;
            // The label has to start below the plot area, but less than 20 pixels below it.
            EXPECT_GE(box.top(), plot.bottom());
            EXPECT_LT(box.top(), plot.bottom() + 20.0);
        }
        // The labels follow a zoom: a label outside the bottom range is hidden, the others move.
        chart.set_bottom_range(0.0, 2.0);
        // The range now ends at 2.0, so the label at 4.0 must vanish. The pointers collected
        // before the zoom are used again, so the chart has to move and hide its label items in
        // place; rebuilding them would leave these pointers dangling.
        const auto gamma = std::find_if(shown.begin(), shown.end(), [&](auto* t) { return t->text() == "gamma"; });
        EXPECT_FALSE((*gamma)->isVisible());
        const auto alpha = std::find_if(shown.begin(), shown.end(), [&](auto* t) { return t->text() == "alpha"; });
        EXPECT_NEAR((*alpha)->mapRectToParent((*alpha)->boundingRect()).center().x(),
                    qchart.mapToPosition(QPointF(0.5, 0.0)).x(), 1.0);
        // Back to the full range before the picture is taken; the left range stays at 0 to 2.5.
        chart.set_bottom_automatic();
        chart.repaint_chart();

        // Values: text just above bar 0's top; none above the plot area over bar 1 (clipped).
        const QImage image = chart.grab().toImage();
        const QPoint top0 = to_view(qchart.mapToPosition(QPointF(xs[0], values[0])));
        // Looks at a strip 30 pixels wide that ends just above the bar top, leaving out the bar's
        // edge. The bar plot must have text there and the histogram must not.
        EXPECT_EQ(has_dark_pixel(image, QRect(top0.x() - 15, top0.y() - 22, 30, 20)), values_shown);
        // Bar 1 has the value 3.0 but the axis ends at 2.5, so its text would land above the plot
        // area. The strip just over that edge has to stay free of text in both windows.
        const QPoint plot_top1 = to_view(QPointF(qchart.mapToPosition(QPointF(xs[1], 0.0)).x(), plot.top()));
        EXPECT_FALSE(has_dark_pixel(image, QRect(plot_top1.x() - 15, plot_top1.y() - 12, 30, 10)));
    }
}

// A click on a series reports the button pressed: 0 left, 1 right, 2 middle.
TEST(ResultWindows, SeriesClickButton) {
    Zentrel_Chart chart("Chart", nullptr);
    const int series = chart.add_series(Series_Kind::Line, "Series1");
    // The points lie on y = x, so the spot at (5, 5) is on the line and is the point with index 5.
    for (int i = 0; i <= 10; ++i) chart.add_xy(series, i, i);
    // A thick pen gives the click a wider target, so a pixel of rounding in the mapping does not
    // miss the line.
    chart.set_pen_width(series, 6);
    chart.resize(600, 400);
    chart.show();
    chart.repaint_chart();
    const QPoint at = chart.mapFromScene(chart.chart()->mapToScene(chart.chart()->mapToPosition(QPointF(5.0, 5.0))));
    std::vector<std::pair<int, int>> clicks;  // button, point index
    // The signal also carries the series and two doubles; only the button code and the point index
    // are kept.
    QObject::connect(&chart, &Zentrel_Chart::series_clicked,
                     [&](int, int index, int button, double, double) { clicks.emplace_back(button, index); });
    for (const auto& [qt_button, code] : {std::pair{Qt::LeftButton, 0}, {Qt::RightButton, 1}, {Qt::MiddleButton, 2}}) {
        SCOPED_TRACE(code);
        clicks.clear();
        QTest::mouseClick(chart.viewport(), qt_button, {}, at);
        // One click must give exactly one signal, and the fatal check guards the reads of
        // clicks[0] that follow.
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0].first, code);
        EXPECT_EQ(clicks[0].second, 5);
    }
}

TEST(ResultWindows, Jpeg) {
    Temp_Folder folder;
    TBarPlot_Form bars;
    bars.Top_Label->setText("Symbolic dynamics");
    bars.Chart1->add_xy(0, 1.0, 2.0);
    bars.show();
    // The space and the non-ASCII letter check that the name survives the way through a
    // std::string to the file system.
    const std::filesystem::path file = folder / "bars ü.jpg";
    bars.save_window_to_jpg(file.string());
    const Decoded picture = decode(file);
    // The picture covers the client area only, so the menu bar of this window must not add to its
    // height.
    EXPECT_EQ(QSize(picture.width, picture.height), bars.Client->size());
    EXPECT_EQ(picture.components, 3);
    EXPECT_FALSE(picture.progressive);
    // Below the chart the client area is one colour.
    const QImage grabbed = bars.Client->grab().toImage();
    // JPEG is lossy, so the colour is compared with a tolerance of 8 instead of exactly.
    EXPECT_TRUE(colour_near(picture.at(500, 545), grabbed.pixelColor(500, 545), 8));

    // A missing folder: the command ends with the message, nothing written.
    Scripted_User_Interaction ui;
    // The expected message has to be scripted before the command runs. The exception from saving
    // ends inside run_command, which shows it under the command's name and returns false.
    ui.expect_message(Regex("Save picture failed: Cannot write .*missing/bars\\.jpg: .*"));
    EXPECT_FALSE(run_command(ui, "Save picture", [&] { bars.save_window_to_jpg((folder / "missing" / "bars.jpg").string()); }));
    // Saving must not create the missing folder on its own.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

    // A failed write leaves an existing file as it was; a good one replaces it.
    const std::string before = read_file_bytes(file);
    // Twelve bytes hold 2 x 2 pixels of three components. write_jpeg returns an empty string on
    // success and an error text otherwise; a last argument of 1 is refused here and 6 is accepted.
    const unsigned char pixels[12] = {};
    EXPECT_NE(write_jpeg(file, pixels, 2, 2, 1), "");
    // The bytes must be identical after the refused call, so an existing file may not be opened
    // for writing before the input has been accepted.
    EXPECT_EQ(read_file_bytes(file), before);
    EXPECT_EQ(write_jpeg(file, pixels, 2, 2, 6), "");
    EXPECT_EQ(decode(file).width, 2);
}

TEST(ResultWindows, PicturesShowTheirBitmaps) {
    TPaintBoxForm picture;
    picture.show();
    // Filled after the window is shown, then painted by a direct call, so the grabbed pixel has to
    // come from the bitmap.
    picture.Bitmap.fill(QColor(10, 20, 200));
    picture.PaintBox1Paint();
    EXPECT_EQ(picture.PaintBox1->grab().toImage().pixelColor(300, 300), QColor(10, 20, 200));

    TPaintBox_Six_Form six;
    six.show();
    QApplication::processEvents();
    // The red part grows by 40 with each picture, from 0 to 200, so two pictures drawn in each
    // other's box would be noticed. Events are processed first, so that the layout on showing is
    // done before the bitmaps are filled.
    for (std::size_t k = 0; k < 6; ++k) six.Bitmaps[k].fill(QColor(static_cast<int>(40 * k), 90, 30));
    six.FormPaint();
    for (std::size_t k = 0; k < 6; ++k) {
        const QImage shown = six.PaintBoxes[k]->grab().toImage();
        EXPECT_EQ(shown.pixelColor(0, 0), QColor(static_cast<int>(40 * k), 90, 30)) << k;
    }
}
