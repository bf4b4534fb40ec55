// The four signal panes: the time-window popups of their "T" buttons and the mouse
// state of the grouped, ECG and extra panes (the annotation pane's mouse is in
// main_window_annotation.cpp).

#include <QColor>
#include <QPainter>

#include "ui/mainform/annotation_pane.h"
#include "ui/mainform/main_window.h"

//---- Time-window popups: the first of each pair doubles, the second halves -----------

void TMain_Application_Window::AllSigs_Increase_ScaleClic() {
    // The factor goes into the pane's display record before the repaint, because the painters take
    // the time window from that record. In the other order the pane would keep showing the old
    // window until its next paint.
    scale_time_window(All_EGMS_Display_Parameters, 2.0);
    All_EGMs_PaintBoxPaint();
}
void TMain_Application_Window::AllSigsDecreaseScaleClick() {
    // In binary floating point 0.5 is the exact inverse of 2.0, so the two factors of a pair
    // cancel without rounding. A factor of 0 or less would not do here: the painters draw only the
    // background for a time window <= 0.
    scale_time_window(All_EGMS_Display_Parameters, 0.5);
    All_EGMs_PaintBoxPaint();
}
void TMain_Application_Window::MenuItem1Click() {
    // The menu item names do not tell the pane: items 1 and 2 serve the annotation pane, 3 and 4
    // the ECG pane, 5 and 6 the extra channels. The record scaled and the pane repainted must
    // belong together.
    scale_time_window(Annotation_Window_Display_Parameters, 2.0);
    Annotation_Window_PaintBoxPaint();
}
void TMain_Application_Window::MenuItem2Click() {
    scale_time_window(Annotation_Window_Display_Parameters, 0.5);
    Annotation_Window_PaintBoxPaint();
}
void TMain_Application_Window::MenuItem3Click() {
    scale_time_window(ECG_Channels_Display_Parameters, 2.0);
    ECG_Channels_PaintBoxPaint();
}
void TMain_Application_Window::MenuItem4Click() {
    scale_time_window(ECG_Channels_Display_Parameters, 0.5);
    ECG_Channels_PaintBoxPaint();
}
void TMain_Application_Window::MenuItem5Click() {
    scale_time_window(Extra_Channels_Display_Parameters, 2.0);
    Extra_Channels_PaintBoxPaint();
}
void TMain_Application_Window::MenuItem6Click() {
    scale_time_window(Extra_Channels_Display_Parameters, 0.5);
    Extra_Channels_PaintBoxPaint();
}

//---- Mouse in the signal panes --------------------------------------------------------

void TMain_Application_Window::All_EGMs_PaintBoxMouseDown(int button, int x, int y) {
    // The press goes into this pane's own record, which the move and release handlers use too. The
    // cast keeps the low eight bits, so a button value of 256 would arrive as 0.
    All_EGMS_Display_Parameters.press(static_cast<std::uint8_t>(button), x, y);
}
void TMain_Application_Window::All_EGMs_PaintBoxMouseMove(int x, int y) {
    Signals_Display_Parameters& pane = All_EGMS_Display_Parameters;
    // A repaint follows only when drag_gain returns true, so other mouse moves cost no drawing.
    // Element 0 is taken without a bounds check, so Amplitude_Scale needs at least one entry.
    if (drag_gain(pane, pane.Amplitude_Scale[0], x, y)) All_EGMs_PaintBoxPaint();
}
void TMain_Application_Window::All_EGMs_PaintBoxMouseUp(int button, int, int) {
    // The release position is ignored; the button is narrowed exactly as in the press, so both
    // calls carry the same value for it.
    All_EGMS_Display_Parameters.release(static_cast<std::uint8_t>(button));
}

void TMain_Application_Window::ECG_Channels_PaintBoxMouseDown(int button, int x, int y) {
    ECG_Channels_Display_Parameters.press(static_cast<std::uint8_t>(button), x, y);
}
void TMain_Application_Window::ECG_Channels_PaintBoxMouseMove(int x, int y) {
    Signals_Display_Parameters& pane = ECG_Channels_Display_Parameters;
    if (drag_gain(pane, pane.Amplitude_Scale[0], x, y)) ECG_Channels_PaintBoxPaint();
}
void TMain_Application_Window::ECG_Channels_PaintBoxMouseUp(int button, int, int) {
    ECG_Channels_Display_Parameters.release(static_cast<std::uint8_t>(button));
}

void TMain_Application_Window::Extra_Channels_PaintBoxMouseDown(int button, int x, int y) {
    Extra_Channels_Display_Parameters.press(static_cast<std::uint8_t>(button), x, y);
}
void TMain_Application_Window::Extra_Channels_PaintBoxMouseMove(int x, int y) {
    Signals_Display_Parameters& pane = Extra_Channels_Display_Parameters;
    // The gain passed is that of the extra channels' record, so it is kept apart from the ECG
    // pane's although both handlers work alike.
    if (drag_gain(pane, pane.Amplitude_Scale[0], x, y)) Extra_Channels_PaintBoxPaint();
}
void TMain_Application_Window::Extra_Channels_PaintBoxMouseUp(int button, int, int) {
    Extra_Channels_Display_Parameters.release(static_cast<std::uint8_t>(button));
}
