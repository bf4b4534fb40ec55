// The four electrogram panes: what each draws of the current data point into its
// bitmap, and the main window's paint handlers that run them and show the bitmap.

#include "numerics/index_checks.h"
#include "ui/mainform/main_window_painters.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "surface/study.h"
#include "ui/forms/form_widgets.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/signals_display_parameters.h"

namespace {

const QColor BACKGROUND(230, 230, 230);
const QColor BAND(200, 200, 200);
const QColor BASELINE(50, 50, 50);
const QColor LOCAL(150, 40, 40);
const QColor MARKS(0, 0, 0);
const QColor DURATION(10, 10, 10);
const QColor LAT_MARKER(250, 40, 90);
const QColor REFERENCE_MARKER(0, 210, 0);
const QColor REFERENCE(0, 128, 0);
const QColor ECG_PEAKS(80, 80, 0);
const QColor LABEL_BACKGROUND(200, 200, 200);
const QColor ACTIVATION_MARK(255, 0, 0);
const QColor SHADING(255, 182, 193);

constexpr int LABEL_FONT_PIXELS = 11;  // the panes' design font
// The annotation pane's time axis: ticks and labels in the bottom 30 pixels, which the
// traces' baselines leave free.
constexpr int AXIS_STRIP = 30;
constexpr int GROUP_LIMIT = 50;        // groups this large show nothing
constexpr int CHANNEL_SLOTS = 13;      // the ECG and extra panes split the height in 13
constexpr int ECG_LEAD_LIMIT = 12;
constexpr std::size_t MIN_CHANNEL_SAMPLES = 4;

// A pixel coordinate from a real: truncated toward zero, saturating, then held within a
// range the raster engine handles exactly (coordinates beyond it lie far off any pane,
// so only the slope of lines running off the pane changes).
constexpr std::int32_t PIXEL_LIMIT = 1 << 20;
int pixel(double v) { return std::clamp(trunc_to_int32(v), -PIXEL_LIMIT, PIXEL_LIMIT); }

// Fills [x1, x2) x [y1, y2), the way the panes' rectangles are given.
void fill_rect(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& colour) {
    if (x2 <= x1 || y2 <= y1) return;
    painter.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), colour);
}

QPen pen(const QColor& colour, int width = 1, Qt::PenStyle style = Qt::SolidLine) {
    QPen p(colour);
    p.setWidth(width);
    p.setStyle(style);
    return p;
}

// Text with its top-left corner at (x, y), bold; on `background` when one is given,
// transparent otherwise. Its rectangle goes to `drawn`.
void draw_label(QPainter& painter, int x, int y, const QString& text, const QColor& colour, const QColor* background,
                std::vector<QRect>& drawn) {
    painter.setPen(colour);
    const QFontMetrics metrics(painter.font());
    const QRect box(QPoint(x, y), metrics.size(Qt::TextSingleLine, text));
    if (background) painter.fillRect(box, *background);
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
    drawn.push_back(box);
}
void draw_label(QPainter& painter, int x, int y, const std::string& text, const QColor& colour,
                const QColor* background, std::vector<QRect>& drawn) {
    draw_label(painter, x, y, QString::fromStdString(text), colour, background, drawn);
}

QFont label_font() {
    QFont f = sans_font(LABEL_FONT_PIXELS);
    f.setBold(true);
    return f;
}

// The pane's width over its time window, or 0 when the record cannot map samples to
// this image (nothing but the background is drawn then).
double pane_scale(const QImage& bitmap, const Signals_Display_Parameters& pane) {
    if (bitmap.isNull() || bitmap.width() <= 0) return 0.0;
    if (!std::isfinite(pane.Time_Window) || pane.Time_Window <= 0.0) return 0.0;
    const double scale = bitmap.width() / pane.Time_Window;
    return std::isfinite(scale) && scale > 0.0 ? scale : 0.0;
}

//---- Annotation pane -----------------------------------------------------------------

struct Annotation_Geometry {
    double fs = 0.0;     // First_Sample
    double tw = 0.0;     // Time_Window
    double scale = 0.0;  // W / TW
    int w = 0;
    int h = 0;
    double x(double s) const { return scale * (s - fs); }
    // Strictly inside the pane, as squares and bars must be.
    bool inside(double s, int& column) const {
        const double v = x(s);
        if (!(v > 0.0 && v < w)) return false;
        column = pixel(v);
        return true;
    }
};

// Trace of s around y0 drawn as one line per sample step j = 0, 1, ... while j < TW - 1,
// for the steps whose both samples exist: so only samples in [FS, FS + TW).
void annotation_trace(QPainter& painter, const Electrogram& e, const Annotation_Geometry& g, double y0,
                      double gain, Pane_Paint_Buffer& buffer) {
    const double n = static_cast<double>(e.Samples.size());
    const double last_step = std::ceil(g.tw - 1.0) - 1.0;  // the largest j below TW - 1
    if (last_step < 0.0) return;
    const double first = std::max(g.fs, 0.0);
    const double last = std::min(g.fs + last_step + 1.0, n - 1.0);
    if (!(first + 1.0 <= last)) return;
    draw_sample_trace(painter, e.Samples, static_cast<long long>(first), static_cast<long long>(last), g.fs,
                      g.scale, y0, gain, buffer);
}

// Short dotted segments at y0 from x(FS + 3k) to x(FS + 3k + 1) while 3k < TW - 1; one
// dotted line across when three samples span under 2 pixels (the same look).
void dotted_baseline(QPainter& painter, const Annotation_Geometry& g, double y0) {
    const double last_k = std::ceil((g.tw - 1.0) / 3.0) - 1.0;
    if (last_k < 0.0) return;
    painter.setPen(pen(BASELINE, 1, Qt::DotLine));
    const int y = pixel(y0);
    if (3.0 * g.scale < 2.0) {
        painter.drawLine(pixel(g.x(g.fs)), y, pixel(g.x(g.fs + 3.0 * last_k + 1.0)), y);
        return;
    }
    for (long long k = 0; k <= static_cast<long long>(last_k); ++k) {
        const double s = g.fs + 3.0 * static_cast<double>(k);
        painter.drawLine(pixel(g.x(s)), y, pixel(g.x(s + 1.0)), y);
    }
}

// Filled squares 6 px wide around (x(s), y0) for the marks strictly inside the pane.
template <typename Index_Of, typename List>
void squares(QPainter& painter, const List& list, Index_Of index_of, const Annotation_Geometry& g, double y0,
             const QColor& colour) {
    const int y = pixel(y0);
    for (const auto& item : list) {
        int c = 0;
        if (g.inside(index_of(item), c)) fill_rect(painter, c - 3, y - 3, c + 3, y + 3, colour);
    }
}

// A dashed vertical line over the whole height at x = trunc(W * (s - FS) / TW), the
// product taken in 64-bit integers.
void dashed_marker(QPainter& painter, int sample, const Annotation_Geometry& g, int first_sample,
                   const QColor& colour) {
    const std::int64_t product = static_cast<std::int64_t>(g.w) * (static_cast<std::int64_t>(sample) - first_sample);
    const int x = pixel(static_cast<double>(product) / g.tw);
    painter.setPen(pen(colour, 1, Qt::DashLine));
    painter.drawLine(x, 0, x, g.h);
}

// The label of every `step`-th major tick, step the first of 1, 2, 5, 10, 20, 50, ...
// whose labels lie at least their widest text and a gap apart: at short time windows
// (many majors across the pane) the labels would otherwise run together.
long long axis_label_step(const QFontMetrics& metrics, double major_px, double widest_label) {
    const double room = metrics.horizontalAdvance(QString::number(widest_label, 'f', 0)) + 8.0;
    for (long long decade = 1; decade < (1LL << 50); decade *= 10)
        for (long long mantissa : {1, 2, 5})
            if (major_px * static_cast<double>(mantissa * decade) >= room) return mantissa * decade;
    return 1LL << 50;
}

// Ticks along the bottom edge: minor every `minor` ms (8 px), major every `major` ms
// (10 px, width 2), each on the first sample after its step has elapsed; the majors
// whose time (whole ms from the start of the signal, rounded down to the major step) is
// a multiple of the label step are labelled, on the pane's background, above their tick,
// and never over another label. No ticks for a span under 10 ms (no major step).
void time_axis(QPainter& painter, const Annotation_Geometry& g, int first_sample, double ts, double n,
               std::vector<QRect>& labels) {
    const double span = g.tw * ts;
    if (!std::isfinite(span) || span <= 0.0) return;
    const double major = std::trunc(std::pow(10.0, std::trunc(std::log10(span))) / 10.0);
    if (!std::isfinite(major) || major <= 0.0) return;
    const double minor = std::trunc(major / 10.0);
    // M runs over 1 .. the last integer below TW, for FS + M - 1 >= 0 and FS + M < n.
    const double m_low = std::max(1.0, 1.0 - first_sample);
    const double m_high = std::min(std::ceil(g.tw) - 1.0, n - 1.0 - first_sample);
    if (m_high < m_low) return;
    const QFontMetrics metrics(painter.font());
    const double widest = std::trunc((first_sample + m_high) * ts / major) * major;
    const long long step = axis_label_step(metrics, major / ts * g.scale, std::max(std::abs(widest), 10.0 * major));
    const int h = g.h;
    int free_from = INT32_MIN;  // the first column right of the last label and its gap
    double minor_time = 0.0;
    double major_time = 0.0;
    for (long long m = static_cast<long long>(m_low); m <= static_cast<long long>(m_high); ++m) {
        const double sample = static_cast<double>(first_sample) + static_cast<double>(m);
        const int x = pixel(g.x(sample - 1.0));
        minor_time += ts;
        major_time += ts;
        if (minor_time > minor) {
            painter.setPen(pen(REFERENCE, 1));
            painter.drawLine(x, h, x, h - 8);
            minor_time -= minor;
        }
        if (major_time > major) {
            painter.setPen(pen(REFERENCE, 2));
            painter.drawLine(x, h, x, h - 10);
            const double label = std::trunc(sample * ts / major) * major;
            const double count = std::round(label / major);
            const QString text = QString::number(label, 'f', 0);
            const QRect box(QPoint(x, h - AXIS_STRIP), metrics.size(Qt::TextSingleLine, text));
            const bool clear = std::none_of(labels.begin(), labels.end(), [&](const QRect& r) { return r.intersects(box); });
            if (std::fmod(count, static_cast<double>(step)) == 0.0 && x >= free_from && clear) {
                draw_label(painter, x, h - AXIS_STRIP, text, REFERENCE, &BACKGROUND, labels);
                free_from = labels.back().right() + 8;
            }
            major_time -= major;
        }
    }
}

// A label of the annotation pane, drawn after every trace so that no trace covers it.
struct Trace_Label {
    int y = 0;
    std::string text;
    QColor colour;
};

// The labels at x = 5 on the pane's background, top to bottom, each moved down below the
// one above where they would overlap (traces placed close together, a low pane).
void draw_trace_labels(QPainter& painter, std::vector<Trace_Label> labels, std::vector<QRect>& drawn) {
    std::stable_sort(labels.begin(), labels.end(), [](const Trace_Label& a, const Trace_Label& b) { return a.y < b.y; });
    int free_from = INT32_MIN;
    for (const Trace_Label& l : labels) {
        const int y = std::max(l.y, free_from);
        draw_label(painter, 5, y, l.text, l.colour, &BACKGROUND, drawn);
        free_from = drawn.back().bottom() + 1;
    }
}

void annotation_pane(QImage& bitmap, const STUDY_Class& study, const Signals_Display_Parameters& pane,
                     Pane_Paint_Buffer& buffer) {
    const Data_Point* p = study.current_data_point();
    const double scale = pane_scale(bitmap, pane);
    if (!p || p->Roving_Signal.Samples.empty() || scale <= 0.0) return;

    Annotation_Geometry g;
    g.fs = pane.First_Sample;
    g.tw = pane.Time_Window;
    g.scale = scale;
    g.w = bitmap.width();
    g.h = bitmap.height();
    // The baselines are placed in the height above the time axis (all of it in a pane too
    // low to spare the axis its strip).
    const double h = g.h > 2 * AXIS_STRIP ? g.h - AXIS_STRIP : g.h;
    const Electrogram& local = p->Roving_Signal;
    const double ts = local.Time_Step;
    const bool time_step_valid = std::isfinite(ts) && ts > 0.0;
    std::vector<Trace_Label> labels;

    QPainter painter(&bitmap);
    painter.setFont(label_font());
    if (time_step_valid) {  // the annotation window band around the reference
        const Computational_Module_Class& module = study.Computational_Module;
        const int x1 = pixel(g.x(module.Window_Begin_ms / ts + p->Reference_Annotation));
        const int x2 = pixel(g.x(module.Window_End_ms / ts + p->Reference_Annotation));
        fill_rect(painter, x1, 0, x2, g.h, BAND);
    }

    // The traces and their marks stay above the time axis's strip: a large deflection
    // would otherwise run through its ticks and labels. The markers and the band reach
    // down to the axis.
    painter.setClipRect(QRect(0, 0, g.w, static_cast<int>(h)));
    if (pane.Display_Local_Signal) {
        const double y0 = h * pane.Trace_Position[0];
        dotted_baseline(painter, g, y0);
        painter.setPen(pen(LOCAL));
        annotation_trace(painter, local, g, y0, pane.Amplitude_Scale[1], buffer);
        squares(painter, local.Local_Activations.Activations, [](const auto& a) { return a.Sample_Index; }, g,
                y0, MARKS);
        painter.setClipping(false);
        if (p->LAT_Annotation != static_cast<int>(NO_VALUE)) {
            dashed_marker(painter, p->LAT_Annotation, g, pane.First_Sample, LAT_MARKER);
        }
        dashed_marker(painter, p->Reference_Annotation, g, pane.First_Sample, REFERENCE_MARKER);
        painter.setClipping(true);
        labels.push_back({pixel(y0 + 10), "Local: " + local.Name, LOCAL});
        squares(painter, local.Local_Peaks, [](int q) { return q; }, g, y0, MARKS);
        const int y = pixel(y0);
        for (int d : local.Activity_Intervals) {
            int c = 0;
            if (g.inside(d, c)) fill_rect(painter, c - 1, y - 10, c + 1, y + 10, DURATION);
        }
    }

    if (pane.Display_Ref1_Signal && !p->Reference_Signal.Samples.empty()) {
        const double gain = pane.Amplitude_Scale[2];
        const double y1 = h * (pane.Trace_Position[1] * 0.9);
        painter.setPen(pen(REFERENCE));
        annotation_trace(painter, p->Reference_Signal, g, y1, gain, buffer);
        labels.push_back({pixel(y1 + 10), "Ref1: " + p->Reference_Signal.Name, REFERENCE});
        const double y2 = h * (pane.Trace_Position[1] * 1.1);
        painter.setPen(pen(REFERENCE));
        annotation_trace(painter, p->Reference_Signal_2, g, y2, gain, buffer);
        labels.push_back({pixel(y2 + 10), "Ref2: " + p->Reference_Signal_2.Name, REFERENCE});
    }

    if (pane.Display_ECG_Signal) {
        const double y3 = h * pane.Trace_Position[2];
        painter.setPen(pen(REFERENCE));
        annotation_trace(painter, p->ECG_Signal, g, y3, pane.Amplitude_Scale[3], buffer);
        labels.push_back({pixel(y3 + 10), "ECG: " + p->ECG_Signal.Name, REFERENCE});
        squares(painter, p->ECG_Signal.Local_Peaks, [](int q) { return q; }, g, y3, ECG_PEAKS);
    }

    painter.setClipping(false);
    draw_trace_labels(painter, std::move(labels), buffer.Label_Rects);
    if (time_step_valid)
        time_axis(painter, g, pane.First_Sample, ts, static_cast<double>(local.Samples.size()), buffer.Label_Rects);
}

//---- Grouped, ECG and extra panes ----------------------------------------------------

// The stacked panes' column mapping: idx(c) = trunc(c / B * TW + FS).
struct Column_Mapping {
    double b = 0.0;
    double tw = 0.0;
    double fs = 0.0;
    int index(int c) const { return trunc_to_int32(c / b * tw + fs); }
};

// One line per pixel column from sample idx(c) to idx(c + 1), for the columns whose
// both samples exist.
void column_trace(QPainter& painter, QImage& bitmap, const std::vector<double>& s, const Column_Mapping& m,
                  double y, double gain, Pane_Paint_Buffer& buffer) {
    buffer.Lines.clear();
    const auto n = static_cast<long long>(s.size());
    const int columns = static_cast<int>(m.b);
    int i1 = m.index(0);
    for (int c = 0; c < columns; ++c) {
        const int i2 = m.index(c + 1);
        if (i1 >= 0 && i2 >= 0 && i1 < n && i2 < n) {
            buffer.Lines.emplace_back(c, pixel(y - s[static_cast<std::size_t>(i1)] * gain), c + 1,
                                      pixel(y - s[static_cast<std::size_t>(i2)] * gain));
        }
        i1 = i2;
    }
    draw_column_lines(painter, bitmap, buffer);
}

// The label of slot k of a stacked pane: drawn once every trace is, so that no later
// trace covers it.
void stacked_label(QPainter& painter, int k, int h, int slot_count, const std::string& name,
                   std::vector<QRect>& drawn) {
    draw_label(painter, 5, pixel(static_cast<double>(k + 1) * h / slot_count - 5), name, Qt::black, &LABEL_BACKGROUND,
               drawn);
}

void grouped_pane(QImage& bitmap, const STUDY_Class& study, const Signals_Display_Parameters& pane,
                  Pane_Paint_Buffer& buffer) {
    const Data_Point* p = study.current_data_point();
    if (!p || pane_scale(bitmap, pane) <= 0.0) return;
    const Surface_Class& map = study.Surfaces[static_cast<std::size_t>(study.Current_Surface)];
    const std::vector<Data_Point>& points =
        map.Data_Point_Set[static_cast<std::size_t>(map.Current_Data_Points_Set_Ptr)].Data_Points;

    std::vector<std::size_t> group;
    for (std::size_t o = 0; o < points.size() && group.size() < GROUP_LIMIT; ++o) {
        if (points[o].Identifier == p->Identifier) group.push_back(o);
    }
    if (group.size() >= GROUP_LIMIT) return;

    const int width = bitmap.width();
    const int h = bitmap.height();
    const Column_Mapping m{static_cast<double>(width), pane.Time_Window, static_cast<double>(pane.First_Sample)};
    QPainter painter(&bitmap);
    painter.setFont(label_font());

    const std::vector<int>& flags = points[group.front()].Roving_Signal.Index_List_3;
    for (int c = 0; c < width; ++c) {
        const int i = m.index(c);
        if (valid_index(i, flags.size()) && flags[static_cast<std::size_t>(i)] == 0) {
            fill_rect(painter, c, 0, c + 1, h, SHADING);
        }
    }

    const int slot_count = static_cast<int>(group.size()) + 1;
    const std::size_t current = static_cast<std::size_t>(map.Current_Data_Point_Ptr);
    for (std::size_t k = 0; k < group.size(); ++k) {
        const Electrogram& e = points[group[k]].Roving_Signal;
        const double y = static_cast<double>(h) * static_cast<double>(k + 1) / slot_count;
        for (const Local_Activation_Class& a : e.Local_Activations.Activations) {
            const double j = width * (a.Sample_Index - m.fs) / m.tw;
            if (j > 0.0 && j < width) fill_rect(painter, pixel(j - 1), pixel(y - 15), pixel(j), pixel(y + 15),
                                                ACTIVATION_MARK);
        }
        painter.setPen(pen(Qt::black, group[k] == current ? 2 : 1));
        column_trace(painter, bitmap, e.Samples, m, y, pane.Amplitude_Scale[0], buffer);
    }
    for (std::size_t k = 0; k < group.size(); ++k)
        stacked_label(painter, static_cast<int>(k), h, slot_count, points[group[k]].Roving_Signal.Name,
                      buffer.Label_Rects);
}

void channel_pane(QImage& bitmap, const STUDY_Class& study, const Signals_Display_Parameters& pane,
                  Channel_List list, Pane_Paint_Buffer& buffer) {
    const Data_Point* p = study.current_data_point();
    if (!p || pane_scale(bitmap, pane) <= 0.0) return;
    const int h = bitmap.height();
    const Column_Mapping m{static_cast<double>(bitmap.width()), pane.Time_Window,
                           static_cast<double>(pane.First_Sample)};
    QPainter painter(&bitmap);
    painter.setFont(label_font());
    const auto draw = [&](const Electrogram* first, std::size_t count) {
        // Slots after the twelfth lie below the pane: not drawn.
        count = std::min<std::size_t>(count, CHANNEL_SLOTS - 1);
        const auto shown = [&](std::size_t k) { return first[k].Samples.size() >= MIN_CHANNEL_SAMPLES; };
        for (std::size_t k = 0; k < count; ++k) {
            if (!shown(k)) continue;
            const double y = static_cast<double>(h) * static_cast<double>(k + 1) / CHANNEL_SLOTS;
            painter.setPen(pen(Qt::black));
            column_trace(painter, bitmap, first[k].Samples, m, y, pane.Amplitude_Scale[0], buffer);
        }
        for (std::size_t k = 0; k < count; ++k)
            if (shown(k)) stacked_label(painter, static_cast<int>(k), h, CHANNEL_SLOTS, first[k].Name, buffer.Label_Rects);
    };
    if (list == Channel_List::ECG_Leads) {
        draw(p->ECG_Leads.data(), std::min<std::size_t>(p->ECG_Leads.size(), ECG_LEAD_LIMIT));
    } else {
        draw(p->Channel_Signals.data(), p->Channel_Signals.size());
    }
}

//---- Lines written straight into the bitmap --------------------------------------------

// Whether lines drawn by `painter` on `bitmap` with its present state may be written
// from patterns: an opaque solid pen on an untransformed, unclipped, aliased raster
// painter over 32-bit pixels.
bool patterns_apply(const QPainter& painter, const QImage& bitmap) {
    const QPen& p = painter.pen();
    const QImage::Format f = bitmap.format();
    return painter.isActive() && painter.device() == &bitmap && painter.paintEngine() &&
           painter.paintEngine()->type() == QPaintEngine::Raster && painter.transform().isIdentity() &&
           painter.deviceTransform().isIdentity() && !painter.hasClipping() &&
           !painter.testRenderHint(QPainter::Antialiasing) &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0 &&
           p.style() == Qt::SolidLine && p.brush().style() == Qt::SolidPattern && p.color().alpha() == 255 &&
           (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied);
}

// The pixels `pen` (black) sets for the line from (0, 0) to (1, dy), found by drawing it
// with a painter on a small white image.
Line_Pattern make_pattern(const QPen& pen, int dy) {
    const int margin = 4 + static_cast<int>(std::ceil(pen.widthF()));
    QImage scratch(2 * margin + 2, std::abs(dy) + 2 * margin + 1, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    const QPoint start(margin, margin + std::max(0, -dy));
    {
        QPainter painter(&scratch);
        painter.setPen(pen);
        const QLine line(start, start + QPoint(1, dy));
        painter.drawLines(&line, 1);
    }
    Line_Pattern pattern;
    pattern.Made = true;
    const QRgb white = QColor(Qt::white).rgb();
    for (int x = 0; x < scratch.width(); ++x) {
        bool in_run = false;
        for (int y = 0; y < scratch.height(); ++y) {
            const bool set = scratch.pixel(x, y) != white;
            if (set && in_run) {
                ++pattern.Runs.back().Last;
            } else if (set) {
                pattern.Runs.push_back({x - start.x(), y - start.y(), y - start.y()});
            }
            in_run = set;
        }
    }
    for (const Pixel_Run& run : pattern.Runs) {
        pattern.Left = std::min(pattern.Left, run.Column);
        pattern.Right = std::max(pattern.Right, run.Column);
        pattern.Top = std::min(pattern.Top, run.First);
        pattern.Bottom = std::max(pattern.Bottom, run.Last);
    }
    return pattern;
}

// The patterns of the painter's pen, colour aside.
Line_Patterns& patterns_of(const QPainter& painter, Pane_Paint_Buffer& buffer) {
    QPen key = painter.pen();
    key.setColor(Qt::black);
    for (Line_Patterns& p : buffer.Patterns) {
        if (p.Pen == key) return p;
    }
    buffer.Patterns.push_back({key, {}});
    return buffer.Patterns.back();
}

// A bitmap's pixels, for writing.
struct Pixels {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    int w = 0;
    int h = 0;
};

// Writes the pattern of the line from (x, y) to (x + 1, y + dy) when it lies inside the
// bitmap with a pixel to spare; false leaves the line to the painter.
bool write_pattern(Line_Patterns& patterns, int x, int y, int dy, QRgb colour, const Pixels& target) {
    if (x < 1 || x + 1 > target.w - 2 || std::min(y, y + dy) < 1 || std::max(y, y + dy) > target.h - 2) {
        return false;
    }
    const auto slope = static_cast<std::size_t>(std::abs(dy));
    const std::size_t slot = dy < 0 ? 2 * slope - 1 : 2 * slope;
    if (slot >= patterns.By_Slope.size()) patterns.By_Slope.resize(slot + 1);
    Line_Pattern& pattern = patterns.By_Slope[slot];
    if (!pattern.Made) pattern = make_pattern(patterns.Pen, dy);
    if (x + pattern.Left < 1 || x + pattern.Right > target.w - 2 || y + pattern.Top < 1 ||
        y + pattern.Bottom > target.h - 2) {
        return false;
    }
    for (const Pixel_Run& run : pattern.Runs) {
        uchar* pixel = target.bits + (y + run.First) * target.stride + (x + run.Column) * qsizetype{4};
        for (int r = run.First; r <= run.Last; ++r, pixel += target.stride) *reinterpret_cast<QRgb*>(pixel) = colour;
    }
    return true;
}

// Runs a pane's drawing on its bitmap filled with the background; whatever goes wrong
// leaves the background (nothing may leave a paint handler).
template <typename Draw>
void paint_guarded(QImage& bitmap, Draw draw) {
    if (bitmap.isNull()) return;
    bitmap.fill(BACKGROUND);
    try {
        draw();
    } catch (...) {
        bitmap.fill(BACKGROUND);
    }
}

}  // namespace

void draw_sample_trace(QPainter& painter, const std::vector<double>& s, long long first, long long last,
                       double origin, double scale, double y0, double gain, Pane_Paint_Buffer& buffer) {
    if (first < 0 || last < first || static_cast<std::size_t>(last) >= s.size()) return;
    const auto x_at = [&](long long i) { return pixel(scale * (static_cast<double>(i) - origin)); };
    const auto y_at = [&](long long i) { return pixel(y0 - s[static_cast<std::size_t>(i)] * gain); };
    if (scale >= 0.5) {  // at most two samples per column: one line per sample step
        buffer.Lines.clear();
        QPoint from(x_at(first), y_at(first));
        for (long long i = first + 1; i <= last; ++i) {
            const QPoint to(x_at(i), y_at(i));
            buffer.Lines.emplace_back(from, to);
            from = to;
        }
        painter.drawLines(buffer.Lines.data(), static_cast<int>(buffer.Lines.size()));
        return;
    }
    // Per column: the vertical line between its extreme rows, and the link from the
    // previous column's last sample to its first.
    buffer.Lines.clear();
    int column = x_at(first);
    int low = y_at(first);
    int high = low;
    int first_y = low;
    int last_y = low;
    bool has_previous = false;
    int previous_column = 0;
    int previous_last_y = 0;
    const auto flush = [&] {
        buffer.Lines.emplace_back(column, low, column, high);
        if (has_previous) buffer.Lines.emplace_back(previous_column, previous_last_y, column, first_y);
        has_previous = true;
        previous_column = column;
        previous_last_y = last_y;
    };
    for (long long i = first + 1; i <= last; ++i) {
        const int c = x_at(i);
        const int y = y_at(i);
        if (c != column) {
            flush();
            column = c;
            low = high = first_y = y;
        }
        low = std::min(low, y);
        high = std::max(high, y);
        last_y = y;
    }
    flush();
    painter.drawLines(buffer.Lines.data(), static_cast<int>(buffer.Lines.size()));
}

void draw_column_lines(QPainter& painter, QImage& bitmap, Pane_Paint_Buffer& buffer) {
    const auto to_painter = [&painter](const std::vector<QLine>& lines) {
        if (!lines.empty()) painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    };
    if (!patterns_apply(painter, bitmap)) {
        to_painter(buffer.Lines);
        return;
    }
    Line_Patterns& patterns = patterns_of(painter, buffer);
    const QRgb colour = painter.pen().color().rgba();
    const Pixels target{bitmap.bits(), bitmap.bytesPerLine(), bitmap.width(), bitmap.height()};
    buffer.Edge_Lines.clear();
    for (const QLine& line : buffer.Lines) {
        if (line.x2() != line.x1() + 1 ||
            !write_pattern(patterns, line.x1(), line.y1(), line.y2() - line.y1(), colour, target)) {
            buffer.Edge_Lines.push_back(line);
        }
    }
    to_painter(buffer.Edge_Lines);  // the same colour: the order of lines does not matter
}

void paint_annotation_pane(QImage& bitmap, const STUDY_Class& study, const Signals_Display_Parameters& pane,
                           Pane_Paint_Buffer& buffer) {
    buffer.Label_Rects.clear();
    paint_guarded(bitmap, [&] { annotation_pane(bitmap, study, pane, buffer); });
}

void paint_grouped_pane(QImage& bitmap, const STUDY_Class& study, const Signals_Display_Parameters& pane,
                        Pane_Paint_Buffer& buffer) {
    buffer.Label_Rects.clear();
    paint_guarded(bitmap, [&] { grouped_pane(bitmap, study, pane, buffer); });
}

void paint_channel_pane(QImage& bitmap, const STUDY_Class& study, const Signals_Display_Parameters& pane,
                        Channel_List list, Pane_Paint_Buffer& buffer) {
    buffer.Label_Rects.clear();
    paint_guarded(bitmap, [&] { channel_pane(bitmap, study, pane, list, buffer); });
}

//---- The main window's paint handlers ------------------------------------------------

void TMain_Application_Window::Annotation_Window_PaintBoxPaint() {
    paint_annotation_pane(Annotation_Window_Bitmap, *STUDY, Annotation_Window_Display_Parameters, Pane_Buffer);
    Annotation_Window_PaintBox->update();
}

void TMain_Application_Window::All_EGMs_PaintBoxPaint() {
    paint_grouped_pane(All_EGMS_Bitmap, *STUDY, All_EGMS_Display_Parameters, Pane_Buffer);
    All_EGMs_PaintBox->update();
}

void TMain_Application_Window::ECG_Channels_PaintBoxPaint() {
    paint_channel_pane(ECG_Channels_Bitmap, *STUDY, ECG_Channels_Display_Parameters, Channel_List::ECG_Leads,
                       Pane_Buffer);
    ECG_Channels_PaintBox->update();
}

void TMain_Application_Window::Extra_Channels_PaintBoxPaint() {
    paint_channel_pane(Extra_Channels_Bitmap, *STUDY, Extra_Channels_Display_Parameters,
                       Channel_List::Extra_Channels, Pane_Buffer);
    Extra_Channels_PaintBox->update();
}
