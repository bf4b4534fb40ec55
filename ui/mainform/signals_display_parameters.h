#pragma once
// The display record of one electrogram pane (and of the slice picture): how samples
// map to pixels, the gains, which traces the annotation pane shows, and the state of
// the last mouse press in the pane. Plain data, no Qt.

#include <array>
#include <cstdint>

// A press-drag-release in a pane or on the zoom slider: 0 no press yet, 1 after a
// press, 2 after the release; the button of the last press or release (0 left,
// 1 right, 2 middle) and the last stored mouse position.
struct Mouse_Drag_State {
    int Mouse_State = 0;
    std::uint8_t Mouse_Button = 0;
    int Mouse_X = 0;
    int Mouse_Y = 0;
};

struct Signals_Display_Parameters {
    // Samples spread over the pane's width: x = width * (s - First_Sample) / Time_Window.
    double Time_Window = 1000.0;
    // Gains in pixels per signal unit: element 0 for the grouped, ECG and extra panes;
    // 1 local, 2 references, 3 ECG in the annotation pane.
    std::array<double, 4> Amplitude_Scale{100.0, 100.0, 100.0, 100.0};
    bool Display_Local_Signal = true;
    bool Display_Ref1_Signal = true;
    bool Display_ECG_Signal = true;
    // Annotation pane baselines as fractions of its height: local, references, ECG.
    std::array<double, 3> Trace_Position{0.2, 0.5, 0.8};
    int First_Sample = 0;
    // Annotation pane: the last press grabbed the reference or the LAT marker.
    bool Reference_Marker_Dragged = false;
    bool LAT_Marker_Dragged = false;
    // The pane's mouse drag state, kept flat as the painters and handlers read it.
    int Mouse_State = 0;
    std::uint8_t Mouse_Button = 0;
    int Mouse_X = 0;
    int Mouse_Y = 0;
};
