#pragma once
// The display record of one electrogram pane (or of the slice picture): how samples map
// to pixels, which traces are drawn, and the state of the last mouse press. The painters
// read it; the pane mouse handlers, the display options and the scroll bar write it.
// Also the scroll bar's arithmetic over the study. No Qt here.

#include <array>
#include <cstdint>
#include <optional>

class STUDY_Class;

// Mouse press/release state of a pane or of the zoom slider.
struct Mouse_Drag_State {
    int Mouse_State = 0;            // 0 no press yet, 1 after a press, 2 after the release
    std::uint8_t Mouse_Button = 0;  // 0 left, 1 right, 2 middle
    int Mouse_X = 0;                // the press position (the last position while dragging)
    int Mouse_Y = 0;

    // A press: state 1, its button and position.
    void press(std::uint8_t button, int x, int y);
    // A release: state 2 and its button; the position stays.
    void release(std::uint8_t button);
};

// The mouse fields are those of the base, so they read flat (p.Mouse_State, p.Mouse_X)
// and a pane's record can be handed where a Mouse_Drag_State is expected.
struct Signals_Display_Parameters : Mouse_Drag_State {
    double Time_Window = 1000.0;  // samples across the pane: x = width * (s - First_Sample) / Time_Window
    // Gains in pixels per signal unit. Grouped, ECG and extra panes: element 0. Annotation
    // window: 1 local trace, 2 both reference traces, 3 ECG trace.
    std::array<double, 4> Amplitude_Scale{100.0, 100.0, 100.0, 100.0};
    bool Display_Local_Signal = true;  // annotation window only
    bool Display_Ref1_Signal = true;
    bool Display_ECG_Signal = true;
    // Annotation window baselines as fractions of the height: local trace, references
    // (reference 1 at 0.9x, reference 2 at 1.1x this), ECG trace.
    std::array<double, 3> Trace_Position{0.2, 0.5, 0.8};
    int First_Sample = 0;  // sample shown at the pane's left edge
    bool Reference_Marker_Dragged = false;  // the last press grabbed the reference marker
    bool LAT_Marker_Dragged = false;        // the last press grabbed the LAT marker
};

// The signal panes' first sample for the scroll fraction f (position / maximum):
// trunc(f * n), n the samples of the current point's roving signal (0 when it has none).
// Nothing without a current map, set and point, or when the set's first point has no
// roving samples.
std::optional<int> scrolled_first_sample(const STUDY_Class& study, double f);

// Phase movie: for every map, in order, whose current set is valid and holds a point,
// sample := trunc(f * n) with n the phase samples of the set's first point, and that
// map's phase value is set to the sample. Returns the last sample so set; `sample`
// unchanged when no map qualifies.
int show_phase_movie_sample(STUDY_Class& study, double f, int sample);
