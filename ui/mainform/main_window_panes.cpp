// The four signal panes: their painters, the time-window popups
// of their "T" buttons and their mouse state.

#include <QColor>
#include <QPainter>

#include "ui/mainform/main_window.h"

namespace {

// A right-button drag: the gain grows by 1.5 when the pointer moved down since the last
// stored position and shrinks by 1.5 when it moved up. True when the pane changed.
bool drag_gain(Signals_Display_Parameters& pane, double& gain, int x, int y) {
    if (pane.Mouse_State != 1 || pane.Mouse_Button != 1) return false;
    if (y > pane.Mouse_Y) gain *= 1.5;
    if (y < pane.Mouse_Y) gain /= 1.5;
    pane.Mouse_X = x;
    pane.Mouse_Y = y;
    return true;
}

// The annotation pane's gain under the pointer at height y of a pane h high: the bands
// of the traces shown (local 1, references 2, ECG 3); null on a band border.
double* annotation_gain(Signals_Display_Parameters& pane, int y, int h) {
    double* const local = &pane.Amplitude_Scale[1];
    double* const reference = &pane.Amplitude_Scale[2];
    double* const ecg = &pane.Amplitude_Scale[3];
    std::vector<double*> shown;
    if (pane.Display_Local_Signal) shown.push_back(local);
    if (pane.Display_Ref1_Signal) shown.push_back(reference);
    if (pane.Display_ECG_Signal) shown.push_back(ecg);
    if (shown.empty()) return nullptr;
    if (shown.size() == 1) return shown[0];
    if (shown.size() == 2) {
        if (y < 0.5 * h) return shown[0];
        if (y > 0.5 * h) return shown[1];
        return nullptr;
    }
    if (y < 0.3 * h) return local;
    if (y > 0.3 * h && y < 0.6 * h) return reference;
    if (y > 0.6 * h) return ecg;
    return nullptr;
}

}  // namespace

//---- Time-window popups: the first of each pair doubles, the second halves -----------

void TMain_Application_Window::AllSigs_Increase_ScaleClic() {
    All_EGMS_Display_Parameters.Time_Window *= 2;
    All_EGMs_PaintBoxPaint();
}
void TMain_Application_Window::AllSigsDecreaseScaleClick() {
    All_EGMS_Display_Parameters.Time_Window /= 2;
    All_EGMs_PaintBoxPaint();
}
void TMain_Application_Window::MenuItem1Click() {
    Annotation_Window_Display_Parameters.Time_Window *= 2;
    Annotation_Window_PaintBoxPaint();
}
void TMain_Application_Window::MenuItem2Click() {
    Annotation_Window_Display_Parameters.Time_Window /= 2;
    Annotation_Window_PaintBoxPaint();
}
void TMain_Application_Window::MenuItem3Click() {
    ECG_Channels_Display_Parameters.Time_Window *= 2;
    ECG_Channels_PaintBoxPaint();
}
void TMain_Application_Window::MenuItem4Click() {
    ECG_Channels_Display_Parameters.Time_Window /= 2;
    ECG_Channels_PaintBoxPaint();
}
void TMain_Application_Window::MenuItem5Click() {
    Extra_Channels_Display_Parameters.Time_Window *= 2;
    Extra_Channels_PaintBoxPaint();
}
void TMain_Application_Window::MenuItem6Click() {
    Extra_Channels_Display_Parameters.Time_Window /= 2;
    Extra_Channels_PaintBoxPaint();
}

//---- Mouse in the signal panes --------------------------------------------------------

// Only with a current data point. A left press within 5 pixels of the reference bar
// grabs it, within 5 pixels of the LAT marker grabs that; the LAT marker wins when both
// are near.
void TMain_Application_Window::Annotation_Window_PaintBoxMouseDown(int button, int x, int y) {
    const Data_Point* current = STUDY->current_data_point();
    if (!current) return;
    Signals_Display_Parameters& pane = Annotation_Window_Display_Parameters;
    pane.press(static_cast<std::uint8_t>(button), x, y);
    if (button != 0 || pane.Time_Window == 0) return;
    const Data_Point& point = *current;
    const double width = Annotation_Window_Bitmap.width();
    const auto column = [&](int sample) { return width * (sample - pane.First_Sample) / pane.Time_Window; };
    const auto near = [&](int sample) { return std::abs(x - column(sample)) < 5; };
    if (near(point.Reference_Annotation)) pane.Reference_Marker_Dragged = true;
    if (near(point.LAT_Annotation)) pane.LAT_Marker_Dragged = true;
    if (pane.Reference_Marker_Dragged && pane.LAT_Marker_Dragged) pane.Reference_Marker_Dragged = false;
}

void TMain_Application_Window::Annotation_Window_PaintBoxMouseMove(int x, int y) {
    if (!STUDY->is_valid_data_point_selected()) return;
    Signals_Display_Parameters& pane = Annotation_Window_Display_Parameters;
    double* gain = annotation_gain(pane, y, Annotation_Window_PaintBox->height());
    double unused = 1.0;
    if (drag_gain(pane, gain ? *gain : unused, x, y)) Annotation_Window_PaintBoxPaint();
}

void TMain_Application_Window::Annotation_Window_PaintBoxMouseUp(int button, int, int) {
    if (!STUDY->is_valid_data_point_selected()) return;
    Annotation_Window_Display_Parameters.release(static_cast<std::uint8_t>(button));
}

void TMain_Application_Window::All_EGMs_PaintBoxMouseDown(int button, int x, int y) {
    All_EGMS_Display_Parameters.press(static_cast<std::uint8_t>(button), x, y);
}
void TMain_Application_Window::All_EGMs_PaintBoxMouseMove(int x, int y) {
    Signals_Display_Parameters& pane = All_EGMS_Display_Parameters;
    if (drag_gain(pane, pane.Amplitude_Scale[0], x, y)) All_EGMs_PaintBoxPaint();
}
void TMain_Application_Window::All_EGMs_PaintBoxMouseUp(int button, int, int) {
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
    if (drag_gain(pane, pane.Amplitude_Scale[0], x, y)) Extra_Channels_PaintBoxPaint();
}
void TMain_Application_Window::Extra_Channels_PaintBoxMouseUp(int button, int, int) {
    Extra_Channels_Display_Parameters.release(static_cast<std::uint8_t>(button));
}
