/*
 * Turns mouse positions over the annotation pane into changes of its gains, time window and
 * annotations. Pixels and samples are tied by one linear mapping and its inverse, which the marker
 * hit test, the cursor choice and the marker drag share. The drag functions act only when the
 * pane's stored button and state match, and they store the pointer position at the end. A marker
 * drag reads which marker is held from flags that must already be set in the pane.
 */
#include "ui/mainform/annotation_pane.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "surface/study.h"

void scale_time_window(Signals_Display_Parameters& pane, double factor) {
    // A cut at a bound is not undone by the opposite factor: 8e8 times 2 gives 1e9, and times 0.5
    // then gives 5e8.
    pane.Time_Window = std::clamp(pane.Time_Window * factor, MIN_TIME_WINDOW, MAX_TIME_WINDOW);
}

bool drag_gain(Signals_Display_Parameters& pane, double& gain, int x, int y) {
    if (pane.Mouse_State != 1 || pane.Mouse_Button != 1) return false;
    // The stored y is that of the previous move, so the gain takes one step per move whatever the
    // distance. From gain 1 at y 100, a move to 110 gives 1.5 and one back to 109 gives 1 again.
    if (y > pane.Mouse_Y) gain = std::min(gain * 1.5, MAX_PANE_GAIN);
    if (y < pane.Mouse_Y) gain = std::max(gain / 1.5, MIN_PANE_GAIN);
    pane.Mouse_X = x;
    pane.Mouse_Y = y;
    return true;
}

double* annotation_gain(Signals_Display_Parameters& pane, int y, int H) {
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
        if (y < 0.5 * H) return shown[0];
        if (y > 0.5 * H) return shown[1];
        return nullptr;
    }
    // The three bands are unequal: with H = 200 they meet at 60 and 120, leaving the ECG the
    // lowest 80 pixels.
    if (y < 0.3 * H) return local;
    if (y > 0.3 * H && y < 0.6 * H) return reference;
    if (y > 0.6 * H) return ecg;
    return nullptr;
}

double pixel_of_sample(const Signals_Display_Parameters& pane, double W, double s) {
    // With W = 500, First_Sample = 1000 and Time_Window = 2000, sample 1400 stands at x = 100.
    return W * (s - pane.First_Sample) / pane.Time_Window;
}

double sample_under_pixel(const Signals_Display_Parameters& pane, double W, int x) {
    return pane.First_Sample + x * pane.Time_Window / W;
}

namespace {

bool near_marker(const Signals_Display_Parameters& pane, double W, int sample, int x) {
    return std::abs(x - pixel_of_sample(pane, W, sample)) < 5;
}

}  // namespace

Marker_Hit marker_under_pixel(const Signals_Display_Parameters& pane, double W, int reference, int lat, int x) {
    if (pane.Time_Window == 0) return Marker_Hit::None;
    if (near_marker(pane, W, lat, x)) return Marker_Hit::LAT;
    if (near_marker(pane, W, reference, x)) return Marker_Hit::Reference;
    return Marker_Hit::None;
}

bool split_cursor_at(const Signals_Display_Parameters& pane, double W, int H, int reference, int lat, int x, int y) {
    if (pane.Time_Window == 0) return false;
    if (marker_under_pixel(pane, W, reference, lat, x) != Marker_Hit::None) return true;
    return x > 60 && y > H - 30 && y < H;
}

namespace {

// The sample under x when it lies within [0, n); nothing otherwise.
std::optional<int> sample_within(const Signals_Display_Parameters& pane, double W, int x, std::size_t n) {
    const double s = sample_under_pixel(pane, W, x);
    // The negated comparisons also turn away NaN, and testing before truncation keeps -0.4 from
    // becoming sample 0.
    if (!(s >= 0) || !(s < static_cast<double>(n))) return std::nullopt;
    return trunc_to_int32(s);
}

}  // namespace

bool drag_annotation_markers(STUDY_Class& study, Signals_Display_Parameters& pane, double W, int x, int y) {
    if (pane.Mouse_State != 1 || pane.Mouse_Button != 0) return false;
    Surface_Class* map = checked_at(study.Surfaces, study.Current_Surface);
    Data_Point* current = map ? map->current_data_point() : nullptr;
    if (!current || pane.Time_Window == 0) return false;
    const Computational_Module_Class& parameters = study.Computational_Module;
    const std::size_t n = current->Roving_Signal.Samples.size();
    if (pane.Reference_Marker_Dragged) {
        if (const std::optional<int> s = sample_within(pane, W, x, n)) {
            if (parameters.Individual_Reference_Annotation) {
                current->Reference_Annotation = *s;
                current->find_roving_catheter_LAT_in_data_point(parameters);
            } else {
                const bool redetect = parameters.Annotation_Algorithm != ANNOTATION_ONSET &&
                                      parameters.Annotation_Algorithm != ANNOTATION_OFFSET;
                for (Data_Point& point :
                     map->Data_Point_Set[static_cast<std::size_t>(map->Current_Data_Points_Set_Ptr)].Data_Points) {
                    point.Reference_Annotation = *s;
                    if (redetect) point.find_roving_catheter_LAT_in_data_point(parameters);
                }
            }
        }
    }
    // Tested independently of the reference flag and after it, so with both set the dragged LAT
    // replaces a re-detected one on the current point.
    if (pane.LAT_Marker_Dragged) {
        if (const std::optional<int> s = sample_within(pane, W, x, n)) current->LAT_Annotation = *s;
    }
    pane.Mouse_X = x;
    pane.Mouse_Y = y;
    return true;
}
