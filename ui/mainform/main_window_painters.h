#pragma once
// The electrogram panes' painters as plain functions of the study and the pane's
// display record, so that they can be run on any image. Each fills the whole image
// with the pane's background and draws the current data point's signals on it; with
// no current point, or a pane the record cannot map (a time window <= 0 or not
// finite, an image without width), only the background is drawn.

#include <QLine>
#include <QRect>
#include <QImage>
#include <QPen>
#include <vector>

class STUDY_Class;
class Electrogram;
struct Signals_Display_Parameters;
class QPainter;

// The pixels one line sets in a column: rows [First, Last] of column Column, relative
// to the line's start.
struct Pixel_Run {
    int Column = 0;
    int First = 0;
    int Last = 0;
};

// The pixels the painter sets for one line from (0, 0) to (1, dy), and their bounds.
struct Line_Pattern {
    bool Made = false;
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    std::vector<Pixel_Run> Runs;
};

// The patterns of one pen (its colour aside), by dy: 0, -1, 1, -2, 2, ...
struct Line_Patterns {
    QPen Pen;
    std::vector<Line_Pattern> By_Slope;
};

// Scratch storage that a pane reuses from one repaint to the next: at most two lines
// (four points) per pixel column, whatever the time window, and the line patterns met
// so far (they depend on the pen and the slope, never on the time window).
struct Pane_Paint_Buffer {
    std::vector<QLine> Lines;
    std::vector<QLine> Edge_Lines;
    std::vector<Line_Patterns> Patterns;
    // The rectangles of the texts the last paint drew (trace labels, then time labels).
    std::vector<QRect> Label_Rects;
};

// Draws buffer.Lines with the painter's pen into bitmap, the painter's device, pixel
// for pixel as painter.drawLines would. Lines from one column to the next that lie
// inside the bitmap are written straight into its scanlines from the pattern the
// painter drew once for their pen and slope; the others, and every line under a state
// the patterns do not cover (a transform, clipping, antialiasing, a translucent or
// patterned pen, another pixel format), go to the painter.
void draw_column_lines(QPainter& painter, QImage& bitmap, Pane_Paint_Buffer& buffer);

// The wide annotation pane: local signal with its marks, the annotation window band,
// LAT and reference markers, both reference signals, the ECG signal and the time axis.
void paint_annotation_pane(QImage& bitmap, const STUDY_Class& study, const Signals_Display_Parameters& pane,
                           Pane_Paint_Buffer& buffer);

// The grouped pane: the roving signals of every point of the current set sharing the
// current point's identifier, stacked, with their activation marks and the first one's
// quiet-sample shading.
void paint_grouped_pane(QImage& bitmap, const STUDY_Class& study, const Signals_Display_Parameters& pane,
                        Pane_Paint_Buffer& buffer);

// Which list of the current point the channel pane stacks.
enum class Channel_List { ECG_Leads, Extra_Channels };

// The ECG and extra channel panes: the point's 12 ECG leads, or its extra channels,
// each in a thirteenth of the height (the thirteenth and later lie below the pane).
void paint_channel_pane(QImage& bitmap, const STUDY_Class& study, const Signals_Display_Parameters& pane,
                        Channel_List list, Pane_Paint_Buffer& buffer);

// One trace of samples [first, last] of s (inclusive, both valid) at x(i) = scale * (i - origin),
// y(i) = y0 - s[i] * gain. More than two samples per pixel column: per column one
// vertical line between the extreme rows plus the link from each column's last sample
// to the next column's first; otherwise one line per sample step. Covers the pixels of
// one line per sample step within one pixel vertically.
void draw_sample_trace(QPainter& painter, const std::vector<double>& s, long long first, long long last,
                       double origin, double scale, double y0, double gain, Pane_Paint_Buffer& buffer);
