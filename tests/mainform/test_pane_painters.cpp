// The electrogram panes drawn into images: chosen pixels and per-column extremes.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "mainform/main_window_fixture.h"
#include "mainform/state_fixtures.h"
#include "numerics/no_value.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/main_window_painters.h"
#include "ui/mainform/signals_display_parameters.h"

namespace {

// The tests compare pixels for exact equality, so these values must match what the painters draw.
// A shade changed in a painter makes the positive checks fail, but a check that a colour is absent
// would go on passing without testing anything.
const QColor BACKGROUND(230, 230, 230);
const QColor BAND(200, 200, 200);
const QColor LOCAL(150, 40, 40);
const QColor BLACK(0, 0, 0);
const QColor DURATION(10, 10, 10);
const QColor LAT(250, 40, 90);
const QColor REFERENCE_MARKER(0, 210, 0);
const QColor REFERENCE(0, 128, 0);
const QColor ECG_PEAKS(80, 80, 0);
// Same grey as BAND: a pixel alone cannot tell a label's background from the acceptance band, so a
// search for either has to keep to a region or a pane without the other.
const QColor LABEL_BACKGROUND(200, 200, 200);
const QColor SHADING(255, 182, 193);

QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Some pixel of the rectangle [x1, x2] x [y1, y2] (clipped to the image) has the colour.
bool any_in(const QImage& image, const QColor& colour, int x1, int y1, int x2, int y2) {
    // Both ends are inclusive, so x1 = x2 = 500 searches one column. A rectangle wholly outside
    // the image leaves the loops empty and gives false, which lets an EXPECT_FALSE pass: check the
    // coordinates when an image size changes.
    for (int y = std::max(0, y1); y <= std::min(image.height() - 1, y2); ++y) {
        for (int x = std::max(0, x1); x <= std::min(image.width() - 1, x2); ++x) {
            if (image.pixelColor(x, y) == colour) return true;
        }
    }
    return false;
}
bool anywhere(const QImage& image, const QColor& colour) {
    return any_in(image, colour, 0, 0, image.width() - 1, image.height() - 1);
}
// An image of no size has no pixel to object to and gives true.
bool only_background(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != BACKGROUND) return false;
    return true;
}

// Zero-valued samples put the trace flat on its baseline whatever the gain, so a test can name the
// row where the trace must be.
Electrogram signal(std::size_t n, const std::string& name, double time_step = 1.0) {
    Electrogram e;
    e.Samples.assign(n, 0.0);
    e.Name = name;
    e.Time_Step = time_step;
    return e;
}

// A point with zero-valued signals of n samples: roving, both references, ECG.
Data_Point zero_point(std::size_t n, double time_step = 1.0) {
    Data_Point p = state_point(1);
    p.Roving_Signal = signal(n, "roving", time_step);
    p.Reference_Signal = signal(n, "ref1", time_step);
    p.Reference_Signal_2 = signal(n, "ref2", time_step);
    p.ECG_Signal = signal(n, "ecg", time_step);
    // With 1000 samples on 1000 pixels and first sample 0, the reference lands in column 500.
    p.Reference_Annotation = 500;
    // The sentinel for no LAT: the annotation pane then draws no LAT line. A test that wants one
    // sets the annotation itself.
    p.LAT_Annotation = static_cast<int>(NO_VALUE);
    return p;
}

// One map with one point set. The current point is given as an index into the points, not as an
// identifier, and -1 stands for no current point.
STUDY_Class study_of(const std::vector<Data_Point>& points, int current = 0) {
    STUDY_Class study;
    study.Surfaces.push_back(state_map("map", {}, {points}));
    study.Current_Surface = 0;
    study.Surfaces[0].Current_Data_Point_Ptr = current;
    return study;
}

QImage annotation(const STUDY_Class& study, const Signals_Display_Parameters& pane, int w = 1000, int h = 200) {
    // QImage leaves its new pixels uninitialised, so the background checks also depend on the
    // painter filling the whole pane itself.
    QImage image(w, h, QImage::Format_RGB32);
    Pane_Paint_Buffer buffer;
    paint_annotation_pane(image, study, pane, buffer);
    return image;
}

// The window is counted in samples, not milliseconds: 1000 samples at a step of 0.5 ms span 500
// ms. At the default width of 1000 pixels a window of 1000 makes the column equal to the sample
// number less the first sample.
Signals_Display_Parameters window_of(double tw, int fs = 0) {
    Signals_Display_Parameters pane;
    pane.Time_Window = tw;
    pane.First_Sample = fs;
    return pane;
}

}  // namespace

TEST(AnnotationPane, AcceptanceBandReferenceMarkerAndNoLat) {
    const STUDY_Class study = study_of({zero_point(2000)});
    const QImage image = annotation(study, window_of(1000));
    // The marker is dashed, so a chosen row may fall into a gap; the whole column is searched
    // instead.
    EXPECT_TRUE(any_in(image, REFERENCE_MARKER, 500, 0, 500, 199)) << "dashed reference marker";
    // Row 100 is free of traces: at a height of 200 the baselines take fractions of 170 pixels,
    // and the nearest ones are at 93 and 136. Columns 399 and 600 bound the band around the
    // reference at 500.
    EXPECT_EQ(at(image, 450, 100), BAND);
    EXPECT_EQ(at(image, 399, 100), BACKGROUND);
    EXPECT_EQ(at(image, 600, 100), BACKGROUND);
    EXPECT_EQ(at(image, 999, 100), BACKGROUND);
    EXPECT_FALSE(anywhere(image, LAT));
}

// The baselines lie at their fractions of the height above the time axis's 30 pixels,
// so that the axis's labels do not fall over the traces.
TEST(AnnotationPane, DefaultBaselinesAndTimeAxis) {
    const int h = 400;
    const STUDY_Class study = study_of({zero_point(2000)});
    const QImage image = annotation(study, window_of(1000), 1000, h);
    // Column 700 lies right of the trace labels, the marker at 500 and the band. Fractions of a
    // row are cut off: 0.45 x 370 = 166.5 gives row 166, and 0.55 x 370 = 203.5 gives row 203.
    EXPECT_EQ(at(image, 700, 74), LOCAL);         // 20 % of 370
    EXPECT_EQ(at(image, 700, 166), REFERENCE);    // 45 %
    EXPECT_EQ(at(image, 700, 203), REFERENCE);    // 55 %
    EXPECT_EQ(at(image, 700, 296), REFERENCE);    // 80 %
    EXPECT_EQ(at(image, 700, 250), BACKGROUND);
    for (int x = 100; x < 1000; x += 100) {
        SCOPED_TRACE(x);
        // Rows h - 10 and h - 9 lie above the 8 pixels of a minor tick, so a hit there can come
        // from a major tick but not from a minor one. The column either side allows for rounding.
        EXPECT_TRUE(any_in(image, REFERENCE, x - 1, h - 10, x + 1, h - 9)) << "major tick, 10 px";
        EXPECT_TRUE(any_in(image, REFERENCE, x, h - 30, x + 30, h - 15)) << "label";
    }
    for (int x = 10; x < 100; x += 10) {
        SCOPED_TRACE(x);
        EXPECT_EQ(at(image, x, h - 5), REFERENCE) << "minor tick";
        EXPECT_NE(at(image, x, h - 9), REFERENCE) << "minor ticks are 8 px high";
        EXPECT_NE(at(image, x + 5, h - 5), REFERENCE);
    }
    EXPECT_FALSE(any_in(image, REFERENCE, 40, h - 30, 70, h - 15)) << "no label between majors";

    // Half-millisecond steps: a span of 500 ms, majors every 10 ms = 20 samples.
    const STUDY_Class fine = study_of({zero_point(2000, 0.5)});
    const QImage half = annotation(fine, window_of(1000), 1000, h);
    EXPECT_TRUE(any_in(half, REFERENCE, 19, h - 10, 21, h - 9));
    EXPECT_TRUE(any_in(half, REFERENCE, 39, h - 10, 41, h - 9));
    // Column 30 is sample 30, or 15 ms, halfway between the majors at 10 and 20 ms. A minor tick
    // may stand there, but it does not reach these two rows.
    EXPECT_FALSE(any_in(half, REFERENCE, 29, h - 10, 31, h - 9));
}

TEST(AnnotationPane, MarkersSquaresBarsAndHiddenTraces) {
    const int h = 400;
    const int y0 = 74;   // local baseline: 20 % of the 370 pixels above the time axis
    const int y3 = 296;  // ECG baseline: 80 %
    Data_Point p = zero_point(2000);
    p.LAT_Annotation = 300;
    p.Roving_Signal.Local_Activations.Activations.resize(2);
    p.Roving_Signal.Local_Activations.Activations[0].Sample_Index = 0;  // at x = 0: no square
    p.Roving_Signal.Local_Activations.Activations[1].Sample_Index = 200;
    p.Roving_Signal.Activity_Intervals = {650, 1000};                    // at x = W: no bar
    p.ECG_Signal.Samples.clear();                                        // label and peaks remain
    p.ECG_Signal.Local_Peaks = {800};
    p.Reference_Signal.Samples.clear();                                  // hides both references
    const QImage image = annotation(study_of({p}), window_of(1000), 1000, h);

    EXPECT_TRUE(any_in(image, LAT, 300, 0, 300, h - 1));
    // The square reaches 3 pixels left of and above its centre and stops short of 3 pixels to the
    // right: for sample 200, column 197 is inside and 203 outside.
    EXPECT_EQ(at(image, 200, y0), BLACK);
    EXPECT_EQ(at(image, 197, y0 - 3), BLACK);
    EXPECT_NE(at(image, 203, y0), BLACK);
    EXPECT_FALSE(any_in(image, BLACK, 0, y0 - 3, 3, y0 + 3)) << "activation at x = 0";

    // Duration bar: [x - 1, x + 1) x [y0 - 10, y0 + 10).
    EXPECT_EQ(at(image, 649, y0 - 10), DURATION);
    EXPECT_EQ(at(image, 650, y0 + 9), DURATION);
    EXPECT_NE(at(image, 651, y0 - 5), DURATION);
    EXPECT_NE(at(image, 648, y0 - 5), DURATION);
    EXPECT_NE(at(image, 649, y0 - 11), DURATION);
    EXPECT_NE(at(image, 649, y0 + 10), DURATION);
    EXPECT_FALSE(any_in(image, DURATION, 995, 0, 999, h - 1));

    // Rows 150 to 230 hold both reference baselines, 166 and 203. The second reference still has
    // its samples, so this shows that an empty first reference hides it too. The dashed marker has
    // a colour of its own and does not disturb the search.
    EXPECT_FALSE(any_in(image, REFERENCE, 0, 150, 999, 230)) << "no reference trace or label";
    EXPECT_EQ(at(image, 700, y3), BACKGROUND) << "no ECG trace";
    // The label sits below its baseline, 10 to 25 rows under row 296, and is drawn even though the
    // ECG has no samples.
    EXPECT_TRUE(any_in(image, REFERENCE, 5, y3 + 10, 60, y3 + 25)) << "ECG label";
    EXPECT_EQ(at(image, 800, y3), ECG_PEAKS);

    p.LAT_Annotation = static_cast<int>(NO_VALUE);
    EXPECT_FALSE(anywhere(annotation(study_of({p}), window_of(1000), 1000, h), LAT));
}

// No text of the pane covers another, at short time windows (majors every few pixels),
// time steps not exact in binary and low panes; the time labels keep to the axis's strip.
TEST(AnnotationPane, LabelsApart) {
    struct Case {
        double time_window, time_step;
        int first_sample, height;
    };
    // Low panes crowd the trace labels: at a height of 100 the baselines share 70 pixels and lie
    // at rows 14, 31, 38 and 56, so the two references are 7 pixels apart. At 80 pixels high they
    // are 5 apart.
    const Case cases[] = {{1000, 1.0, 0, 200},  {999, 1.0, 0, 200},   {500, 0.5, 100, 200},  {2500, 0.4, 0, 210},
                          {1024, 1000.0 / 2034.5, 5000, 210}, {101, 1.0, 9800, 200}, {1000, 1.0, 0, 100}, {9999, 1.0, 0, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.time_window) + " samples of " + std::to_string(c.time_step) + " ms, " +
                     std::to_string(c.height) + " px");
        // 20000 samples reach past the end of the furthest window, 9800 + 101 = 9901 samples, and
        // of the longest, 9999, so no case runs out of signal.
        Data_Point p = zero_point(20000, c.time_step);
        QImage image(1000, c.height, QImage::Format_RGB32);
        Pane_Paint_Buffer buffer;
        // Painted here rather than through annotation(), because the buffer is needed afterwards:
        // the painter records in Label_Rects the rectangles of the texts it drew.
        paint_annotation_pane(image, study_of({p}), window_of(c.time_window, c.first_sample), buffer);
        const std::vector<QRect>& labels = buffer.Label_Rects;
        // The order of the list matters below: the four trace labels come first and the time
        // labels follow from index 4. With fewer than four entries that split would mean nothing,
        // so the test stops.
        ASSERT_GE(labels.size(), 4u);  // the four trace labels at least
        int time_labels = 0;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // Starting at i + 1 compares a pair once and keeps a label from being compared with
            // itself. Rectangles that merely touch share no pixel and do not count as
            // intersecting.
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(labels[i].intersects(labels[j])) << i << " and " << j;
            if (i >= 4) {
                ++time_labels;
                EXPECT_EQ(labels[i].top(), c.height - 30) << i;
            }
        }
        // Without this a pane that dropped its time labels would pass, as nothing would be left to
        // overlap.
        EXPECT_GE(time_labels, 2);
    }
}

TEST(AnnotationPane, Degenerate) {
    struct Case {
        // The four flags are compared for equality, so a case fails both when an expected part is
        // absent and when an unexpected one appears. A bad time step takes away the band and the
        // ticks but not the trace, which can be placed by sample number alone.
        const char* name;
        std::function<void(Data_Point&, Signals_Display_Parameters&)> setup;
        bool background_only;
        bool band;
        bool ticks;
        bool local_trace;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"time window 0", [](Data_Point&, Signals_Display_Parameters& w) { w.Time_Window = 0; }, true, false, false,
         false},
        {"time window NaN", [nan](Data_Point&, Signals_Display_Parameters& w) { w.Time_Window = nan; }, true, false,
         false, false},
        {"negative time window", [](Data_Point&, Signals_Display_Parameters& w) { w.Time_Window = -5; }, true,
         false, false, false},
        {"time step 0", [](Data_Point& p, Signals_Display_Parameters&) { p.Roving_Signal.Time_Step = 0; }, false,
         false, false, true},
        {"time step NaN", [nan](Data_Point& p, Signals_Display_Parameters&) { p.Roving_Signal.Time_Step = nan; },
         false, false, false, true},
        {"span of 5 ms",
         [](Data_Point& p, Signals_Display_Parameters& w) {
             // Five samples on 1000 pixels are 200 pixels a sample. The reference has to move from
             // 500 to 2 to stay inside the window, where it falls at column 400.
             w.Time_Window = 5;
             p.Reference_Annotation = 2;
         },
         false, true, false, true},
        {"NaN samples",
         [nan](Data_Point& p, Signals_Display_Parameters&) {
             // With samples 0, 3, 6 and so on NaN, pairs of finite neighbours remain (1 and 2, 4
             // and 5), so there is still something to draw.
             for (std::size_t i = 0; i < p.Roving_Signal.Samples.size(); i += 3) p.Roving_Signal.Samples[i] = nan;
         },
         false, true, true, true},
        {"gain 1e300",
         [](Data_Point& p, Signals_Display_Parameters& w) {
             // A sample of 0.84 times this gain is far outside the range of int, where converting
             // a double is undefined behaviour. The case covers such heights, while the trace must
             // still show in the pane.
             w.Amplitude_Scale = {1e300, 1e300, 1e300, 1e300};
             for (std::size_t i = 0; i < p.Roving_Signal.Samples.size(); ++i)
                 p.Roving_Signal.Samples[i] = std::sin(static_cast<double>(i));
         },
         false, true, true, true},
        {"first sample far beyond the end",
         [](Data_Point&, Signals_Display_Parameters& w) { w.First_Sample = 2'000'000'000; }, false, false, false,
         false},
        {"first sample far before the start",
         [](Data_Point&, Signals_Display_Parameters& w) { w.First_Sample = -2'000'000'000; }, false, false, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh point and pane for each case, since the setup changes them in place.
        Data_Point p = zero_point(2000);
        Signals_Display_Parameters pane = window_of(1000);
        c.setup(p, pane);
        const QImage image = annotation(study_of({p}), pane);
        EXPECT_EQ(only_background(image), c.background_only);
        // The search starts at column 300 to keep clear of the trace labels on the left, whose
        // background is the band's grey.
        EXPECT_EQ(any_in(image, BAND, 300, 0, 999, 199), c.band);
        // Rows 192 to 199 are the bottom 8 of the pane, the height of a minor tick, and lie below
        // the time labels.
        EXPECT_EQ(any_in(image, REFERENCE, 0, 192, 999, 199), c.ticks);
        EXPECT_EQ(any_in(image, LOCAL, 200, 0, 999, 199), c.local_trace);
    }
}

TEST(AnnotationPane, Decimation) {
    // The decimated trace against one line per sample step: the same columns, extreme
    // rows within one pixel. Tables: many samples per column, and few (one polyline).
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    // On 1000 columns these are 100, 3, 1.5 and 0.7 samples per column, on both sides of the point
    // where thinning out the samples pays.
    for (const long long n : {100'000LL, 3'000LL, 1'500LL, 700LL}) {
        SCOPED_TRACE(n);
        std::vector<double> s(static_cast<std::size_t>(n));
        double v = 0.0;
        // A running sum, so x receives the new position of the walk. Neighbouring samples stay
        // close, as in a real signal, while the range within a column still varies.
        for (double& x : s) x = v += step(random);
        const int w = 1000;
        const int h = 600;
        const double scale = static_cast<double>(w) / static_cast<double>(n);
        const double y0 = 300.0;
        // The spread of such a walk grows with the square root of its length, about 0.58 x
        // sqrt(n). Dividing by that root keeps it near 250 x 0.58 = 144 pixels for the n used
        // here, so the trace fills much of the 600 rows without mostly leaving them.
        const double gain = 250.0 / std::max(1.0, std::sqrt(static_cast<double>(n)));

        QImage decimated(w, h, QImage::Format_RGB32);
        decimated.fill(Qt::white);
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter painter(&decimated);
            painter.setPen(Qt::black);
            Pane_Paint_Buffer buffer;
            draw_sample_trace(painter, s, 0, n - 1, 0.0, scale, y0, gain, buffer);
        }
        QImage segments(w, h, QImage::Format_RGB32);
        segments.fill(Qt::white);
        {
            QPainter painter(&segments);
            painter.setPen(Qt::black);
            // Truncated to whole pixels: for n = 100000 the scale is 0.01, so samples 0 to 99
            // share column 0 and the line from 99 to 100 leads on to column 1.
            const auto x = [&](long long i) { return static_cast<int>(scale * static_cast<double>(i)); };
            const auto y = [&](long long i) { return static_cast<int>(y0 - s[static_cast<std::size_t>(i)] * gain); };
            for (long long i = 0; i + 1 < n; ++i) painter.drawLine(x(i), y(i), x(i + 1), y(i + 1));
        }
        const auto extremes = [](const QImage& image, int column, int& top, int& bottom) {
            // -1 marks a column without a black pixel; the comparison below relies on it.
            top = -1;
            bottom = -1;
            for (int r = 0; r < image.height(); ++r) {
                if (image.pixelColor(column, r) != QColor(Qt::black)) continue;
                if (top < 0) top = r;
                bottom = r;
            }
        };
        for (int c = 0; c < w; ++c) {
            int t1 = 0, b1 = 0, t2 = 0, b2 = 0;
            extremes(decimated, c, t1, b1);
            extremes(segments, c, t2, b2);
            // Both images must have the column drawn or both must have it blank. For n = 700 the
            // last sample falls at 699 x 1000 / 700, column 998, so column 999 is blank in both
            // and is skipped.
            ASSERT_EQ(t1 < 0, t2 < 0) << "column " << c;
            if (t1 < 0) continue;
            EXPECT_LE(std::abs(t1 - t2), 1) << "column " << c;
            EXPECT_LE(std::abs(b1 - b2), 1) << "column " << c;
        }
    }
}

//---- Grouped, ECG and extra channel panes ---------------------------------------------

namespace {

QImage grouped(const STUDY_Class& study, const Signals_Display_Parameters& pane, int w = 1000, int h = 200) {
    QImage image(w, h, QImage::Format_RGB32);
    Pane_Paint_Buffer buffer;
    paint_grouped_pane(image, study, pane, buffer);
    return image;
}

// At the default height of 260 the traces are 20 rows apart: channel k, counted from 1, lies at
// row 20 k, which puts the twelfth at 240. Other heights scale these rows.
QImage channels(const STUDY_Class& study, const Signals_Display_Parameters& pane, Channel_List list, int h = 260) {
    QImage image(1000, h, QImage::Format_RGB32);
    Pane_Paint_Buffer buffer;
    paint_channel_pane(image, study, pane, list, buffer);
    return image;
}

// In a column crossed by flat traces this is the sum of their pen widths, which tells how many
// were drawn and how wide.
int black_rows(const QImage& image, int column) {
    int rows = 0;
    for (int r = 0; r < image.height(); ++r) rows += image.pixelColor(column, r) == BLACK ? 1 : 0;
    return rows;
}

}  // namespace

TEST(SignalPanes, GroupedPane) {
    Data_Point lone = zero_point(2000);
    lone.Identifier = 7;
    Data_Point other = zero_point(2000);
    other.Identifier = 8;
    // The pane shows the points that share the current point's identifier. Here the current point
    // is the second, with identifier 7, so the point with identifier 8 adds no trace and takes no
    // room.
    const QImage single = grouped(study_of({other, lone}, 1), window_of(1000));
    EXPECT_EQ(black_rows(single, 700), 2) << "one trace, width 2";
    EXPECT_TRUE(any_in(single, BLACK, 700, 99, 700, 101)) << "at half height";

    // Two of one identifier: the current one (second) is width 2, the other width 1.
    Data_Point same = lone;
    // Two matching points divide the 300 rows in three, with traces at 100 and 200. The widths 2
    // and 1 make the 3 black rows; the point of another identifier between them takes no slot.
    const QImage pair = grouped(study_of({lone, other, same}, 2), window_of(1000), 1000, 300);
    EXPECT_EQ(black_rows(pair, 700), 3);
    EXPECT_TRUE(any_in(pair, BLACK, 700, 99, 700, 101));
    EXPECT_TRUE(any_in(pair, BLACK, 700, 199, 700, 201));

    // The limit on one identifier: 50 points leave the pane blank, 49 are still drawn.
    const std::vector<Data_Point> fifty(50, lone);
    EXPECT_TRUE(only_background(grouped(study_of(fifty), window_of(1000))));
    const std::vector<Data_Point> forty_nine(49, lone);
    EXPECT_FALSE(only_background(grouped(study_of(forty_nine), window_of(1000))));

    // Activation marks: red, [J - 1, J) x [y - 15, y + 15).
    Data_Point marked = lone;
    marked.Roving_Signal.Local_Activations.Activations.resize(1);
    marked.Roving_Signal.Local_Activations.Activations[0].Sample_Index = 400;
    const QImage red = grouped(study_of({marked}), window_of(1000));
    // The trace lies at row 100, so the mark covers rows 85 to 114; row 90 is inside it and away
    // from the trace itself.
    EXPECT_EQ(at(red, 399, 90), QColor(255, 0, 0));
    EXPECT_NE(at(red, 400, 90), QColor(255, 0, 0));
}

TEST(SignalPanes, GroupedShadingFromTheFirstPointsFlags) {
    Data_Point flagged = zero_point(2000);
    flagged.Roving_Signal.Index_List_3.assign(2000, 1);
    // A flag of 0 shades its sample and 1 leaves it plain, so samples 100 to 199 are shaded. The
    // current point is the unflagged second one, which shows that the flags are not taken from the
    // current point. Row 10 is clear of both traces.
    for (int i = 100; i < 200; ++i) flagged.Roving_Signal.Index_List_3[static_cast<std::size_t>(i)] = 0;
    Data_Point plain = zero_point(2000);
    const QImage shaded = grouped(study_of({flagged, plain}, 1), window_of(1000));
    EXPECT_EQ(at(shaded, 100, 10), SHADING);
    EXPECT_EQ(at(shaded, 199, 10), SHADING);
    EXPECT_EQ(at(shaded, 99, 10), BACKGROUND);
    EXPECT_EQ(at(shaded, 200, 10), BACKGROUND);
    EXPECT_FALSE(anywhere(grouped(study_of({plain, flagged}), window_of(1000)), SHADING)) << "first point unflagged";
}

TEST(SignalPanes, ChannelPanes) {
    Data_Point p = zero_point(2000);
    for (Electrogram& lead : p.ECG_Leads) lead = signal(2000, "lead");
    // The short lead keeps its slot: the second lead stays at row 40 and the twelfth at 240
    // instead of moving up.
    p.ECG_Leads[0].Samples.resize(3);
    const QImage ecg = channels(study_of({p}), window_of(1000), Channel_List::ECG_Leads);
    EXPECT_FALSE(any_in(ecg, BLACK, 200, 15, 999, 25)) << "a lead of 3 samples leaves its slot empty";
    EXPECT_EQ(at(ecg, 700, 40), BLACK) << "the next lead in its own slot";
    EXPECT_EQ(at(ecg, 700, 240), BLACK) << "the twelfth lead";

    // Fifteen extra channels look like their first twelve.
    Data_Point many = zero_point(2000);
    many.Channel_Signals.assign(15, signal(2000, "channel"));
    Data_Point twelve = many;
    twelve.Channel_Signals.resize(12);
    const QImage all = channels(study_of({many}), window_of(1000), Channel_List::Extra_Channels, 250);
    EXPECT_EQ(all, channels(study_of({twelve}), window_of(1000), Channel_List::Extra_Channels, 250));
    // The twelfth row scaled to a height of 250: 240 x 250 / 260 = 230 in whole numbers. The
    // products must come before the division, as 250 / 260 alone would be 0.
    EXPECT_EQ(at(all, 700, 20 * 12 * 250 / 260), BLACK);

    // Scrolled to the end: labels only.
    const QImage end = channels(study_of({many}), window_of(1000, 2000), Channel_List::Extra_Channels);
    EXPECT_TRUE(anywhere(end, LABEL_BACKGROUND));
    EXPECT_FALSE(any_in(end, BLACK, 200, 0, 999, 259));
    const QImage grouped_end = grouped(study_of({many}), window_of(1000, 2000));
    EXPECT_TRUE(anywhere(grouped_end, LABEL_BACKGROUND));
    EXPECT_FALSE(any_in(grouped_end, BLACK, 200, 0, 999, 199));
}

TEST(SignalPanes, ColumnLinesSetThePaintersPixels) {
    // Lines written from patterns against the same lines drawn by the painter, whole
    // images compared: random walks running in and out of the pane (pen widths 1 and 2,
    // one buffer kept across them as a pane keeps it), and every slope from every row
    // near an edge.
    const auto both = [](int w, int h, const std::vector<QLine>& lines, const QPen& pen, Pane_Paint_Buffer& buffer) {
        QImage direct(w, h, QImage::Format_RGB32);
        direct.fill(BACKGROUND);
        QImage painted = direct;
        {
            QPainter painter(&direct);
            painter.setPen(pen);
            // draw_column_lines takes its lines from the buffer. Sharing one buffer over changing
            // gains, widths, colours and image sizes checks that what it keeps from one call does
            // not spoil the next.
            buffer.Lines = lines;
            draw_column_lines(painter, direct, buffer);
        }
        {
            QPainter painter(&painted);
            painter.setPen(pen);
            painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        }
        return std::make_pair(direct, painted);
    };
    Pane_Paint_Buffer buffer;
    std::mt19937 random(11);
    std::normal_distribution<double> step(0.0, 1.0);
    // Over 1000 steps the walk spreads by about 32 times the gain: some 32 pixels at gain 1, which
    // stays inside the 600 rows, and some 2500 at gain 80, which leaves them far behind.
    for (const double gain : {1.0, 10.0, 80.0}) {
        for (const int width : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "gain " << gain << ", width " << width);
            std::vector<QLine> lines;
            double v = 300.0;
            int y = 300;
            for (int c = 0; c < 1000; ++c) {
                v += gain * step(random);
                const int next = static_cast<int>(v);
                // A line goes one column to the right and starts where the previous one ended. The
                // last runs from column 999 to 1000, just past the right edge.
                lines.emplace_back(c, y, c + 1, next);
                y = next;
            }
            const auto [direct, painted] = both(1000, 600, lines, QPen(LOCAL, width), buffer);
            EXPECT_EQ(direct, painted);
        }
    }
    for (const int width : {1, 2}) {
        for (const int y : {-3, 0, 1, 2, 3, 20, 37, 38, 39, 42}) {
            // 45 rows up or down is more than the pane's 40, so lines from above the top (-3) end
            // below the bottom (42) and the reverse. Starting at x = 19 ends a line outside the
            // right edge.
            for (int dy = -45; dy <= 45; ++dy) {
                for (const int x : {0, 2, 10, 17, 19}) {
                    const auto [direct, painted] = both(20, 40, {QLine(x, y, x + 1, y + dy)}, QPen(BLACK, width), buffer);
                    ASSERT_EQ(direct, painted) << "width " << width << ", from (" << x << ", " << y << "), dy " << dy;
                }
            }
        }
    }
}

TEST(SignalPanes, NothingWithoutACurrentPointOrAWindow) {
    Data_Point p = zero_point(2000);
    p.Channel_Signals.assign(2, signal(2000, "channel"));
    for (Electrogram& lead : p.ECG_Leads) lead = signal(2000, "lead");
    // The point has samples for each of the panes, so a blank image can be put down to the missing
    // current point and not to missing signals.
    STUDY_Class none = study_of({p}, -1);
    STUDY_Class empty_study;
    for (const STUDY_Class* study : {&none, &empty_study}) {
        EXPECT_TRUE(only_background(grouped(*study, window_of(1000))));
        EXPECT_TRUE(only_background(channels(*study, window_of(1000), Channel_List::ECG_Leads)));
        EXPECT_TRUE(only_background(channels(*study, window_of(1000), Channel_List::Extra_Channels)));
        EXPECT_TRUE(only_background(annotation(*study, window_of(1000))));
    }
    const STUDY_Class study = study_of({p});
    for (const double tw : {0.0, -1.0, std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(only_background(grouped(study, window_of(tw))));
        EXPECT_TRUE(only_background(channels(study, window_of(tw), Channel_List::Extra_Channels)));
    }
    // Negative first samples never index before a signal's start.
    EXPECT_FALSE(only_background(channels(study, window_of(1000, -500), Channel_List::Extra_Channels)));
}

TEST(SignalPanes, TheMainWindowPaintsItsPanes) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Data_Point p = zero_point(2000);
    p.Channel_Signals.assign(2, signal(2000, "channel"));
    for (Electrogram& lead : p.ECG_Leads) lead = signal(2000, "lead");
    *window.STUDY = study_of({p});
    // Called directly, so the bitmaps are filled at this point without waiting for the event loop
    // to deliver paint events.
    window.Annotation_Window_PaintBoxPaint();
    window.All_EGMs_PaintBoxPaint();
    window.ECG_Channels_PaintBoxPaint();
    window.Extra_Channels_PaintBoxPaint();
    for (const QImage* bitmap : {&window.Annotation_Window_Bitmap, &window.All_EGMS_Bitmap,
                                 &window.ECG_Channels_Bitmap, &window.Extra_Channels_Bitmap}) {
        ASSERT_FALSE(bitmap->isNull());
        EXPECT_FALSE(only_background(*bitmap));
    }
    EXPECT_TRUE(anywhere(window.Annotation_Window_Bitmap, LOCAL));

    // The bitmap still holds the trace painted above, so the repaint has to clear it and not
    // merely skip drawing.
    window.STUDY->Surfaces[0].Current_Data_Point_Ptr = -1;
    window.Annotation_Window_PaintBoxPaint();
    EXPECT_TRUE(only_background(window.Annotation_Window_Bitmap));
}
