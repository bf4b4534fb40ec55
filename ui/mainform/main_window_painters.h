#pragma once
// The electrogram panes' painters as plain functions of the study and the pane's
// display record, so that they can be run on any image. Each fills the whole image
// with the pane's background and draws the current data point's signals on it; with
// no current point, or a pane the record cannot map (a time window <= 0 or not
// finite, an image without width), only the background is drawn.

#include <QLine>
#include <QImage>
#include <vector>

class STUDY_Class;
class Electrogram;
struct Signals_Display_Parameters;
class QPainter;

// Scratch storage that a pane reuses from one repaint to the next: at most two lines
// (four points) per pixel column, whatever the time window.
struct Pane_Paint_Buffer {
    std::vector<QLine> Lines;
};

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
