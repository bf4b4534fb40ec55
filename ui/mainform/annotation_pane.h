#pragma once
// The annotation pane's mouse logic without widgets: which marker a press grabs, the
// sample under a pixel, the gain a right drag changes, the cursor, the left-drag marker
// edits, and the bounds of the panes' gains and time windows. W is the width of the
// pane's bitmap and H the pane's height, both in pixels. No Qt here.

#include "ui/mainform/signals_display_parameters.h"

class Computational_Module_Class;
class Data_Point;
class STUDY_Class;

// Gains stay in [MIN_PANE_GAIN, MAX_PANE_GAIN]; time windows in [MIN_TIME_WINDOW,
// MAX_TIME_WINDOW] samples. Powers of two inside, so x2 then x0.5 restores a value.
inline constexpr double MIN_PANE_GAIN = 1e-6;
inline constexpr double MAX_PANE_GAIN = 1e6;
inline constexpr double MIN_TIME_WINDOW = 1.0;
inline constexpr double MAX_TIME_WINDOW = 1e9;

// The time window multiplied by factor, kept within its bounds.
void scale_time_window(Signals_Display_Parameters& pane, double factor);

// A right-button drag (button 1, state 1): the gain x1.5 when y is below the stored y,
// /1.5 when above, kept within its bounds; then x and y are stored. False (nothing
// changed) for any other drag state.
bool drag_gain(Signals_Display_Parameters& pane, double& gain, int x, int y);

// The annotation pane's gain under height y of an H high pane for the traces shown
// (Amplitude_Scale 1 local, 2 references, 3 ECG); null on a band border or with no trace.
double* annotation_gain(Signals_Display_Parameters& pane, int y, int H);

// x of sample s, in double: W * (s - First_Sample) / Time_Window (Time_Window not 0).
double pixel_of_sample(const Signals_Display_Parameters& pane, double W, double s);
// The sample under pixel x: First_Sample + x * Time_Window / W.
double sample_under_pixel(const Signals_Display_Parameters& pane, double W, int x);

enum class Marker_Hit { None, Reference, LAT };
// The marker a left press at x grabs: strictly within 5 pixels of the marker's x; the
// LAT marker wins when both are near; none when Time_Window is 0.
Marker_Hit marker_under_pixel(const Signals_Display_Parameters& pane, double W, int reference, int lat, int x);

// The split cursor at (x, y): near a marker (as a press would grab it), or right of
// x = 60 in the bottom 30 pixels of the pane; never when Time_Window is 0.
bool split_cursor_at(const Signals_Display_Parameters& pane, double W, int H, int reference, int lat, int x, int y);

// The left-button drag of a move to pixel x (the pane's flags say which marker is held;
// state 1 and button 0 required): a held reference bar moves to the sample under x
// (every point of the current set when references are shared, re-detecting LATs unless
// the algorithm is onset or offset; only the current point, re-detected, otherwise); a
// held LAT marker moves the current point's LAT. Samples before 0 or at or past the end
// of the current point's roving signal change nothing. Then x and y are stored. True
// for a left drag (the pane then repaints), false otherwise. Needs a current point.
bool drag_annotation_markers(STUDY_Class& study, Signals_Display_Parameters& pane, double W, int x, int y);
