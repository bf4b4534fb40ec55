// The phase movie of the Tools page: the "Instantaneous phase" of every map set to one
// sample of the data points' phase signals, and advanced frame by frame.
//
// The movie is a zero-delay single-shot timer re-armed after each frame, so frames run
// as fast as drawing allows and everything else runs in between. A frame is a command
// of its own; it is skipped while another command runs (a timer event can arrive while
// that command pumps or shows a dialog, and must not change the maps under it).

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include "display/opengl_panel_base.h"
#include "numerics/conversions.h"
#include "ui/forms/form_widgets.h"
#include "ui/mainform/main_window.h"

namespace {

constexpr const char* PHASE_VALUE_NAME = "Instantaneous phase";

// The kind phase movie mode adds: not interpolated, fixed range -3.14 to 3.14.
Value_Description_Class phase_value_kind() {
    Value_Description_Class kind =
        Value_Description_Class::defined(PHASE_VALUE_NAME, {.unit = "", .value_type = 0, .interpolation_type = 0});
    kind.Fixed_Palette_Flag = true;
    kind.Display_Min = -3.14;
    kind.Display_Max = 3.14;
    return kind;
}

}  // namespace

// Adds the kind to every map (and shows it) unless the first map has it already.
void TMain_Application_Window::Phase_Movie_Mode_CheckBoxClick() {
    if (!Phase_Movie_Mode_CheckBox->isChecked() || STUDY->Surfaces.empty()) return;
    if (STUDY->Surfaces.front().Values_List.get_value_ptr(PHASE_VALUE_NAME) >= 0) return;
    const Value_Description_Class kind = phase_value_kind();
    for (Surface_Class& map : STUDY->Surfaces) {
        map.Values_List.add_value(kind);
        map.Values_List.set_current_value_according_to_name(PHASE_VALUE_NAME);
        STUDY->compute_min_max_values();
    }
    update_controls_state();
}

// The controls are refreshed before the sample is set: in phase movie mode their refresh
// runs the scroll bar's handler, which would put the sample back at the scroll bar's place.
void TMain_Application_Window::Set_Sample_ButtonClick() {
    const int sample = trunc_to_int32(checked_double(*SampleValue_Edit));
    for (Surface_Class& map : STUDY->Surfaces) map.Values_List.set_current_value_according_to_name(PHASE_VALUE_NAME);
    if (STUDY->Surfaces.empty()) return;
    update_controls_state();
    Phase_Movie_Sample = sample;
    SampleValue_Edit->setText(QString::number(sample));
    for (Surface_Class& map : STUDY->Surfaces) map.set_phase_value_of_map_to_specific_time_point(sample);
    STUDY->compute_min_max_values();
    OpenGL_Panel_1->prepare_colors_for_display();
    OpenGL_Panel_1->map_display_panels_paint();
}

// Pressed while the movie runs it does nothing.
void TMain_Application_Window::Movie_Start_ButtonClick() {
    if (Phase_Movie_Running) return;
    if (!Phase_Movie_Timer) {
        Phase_Movie_Timer = new QTimer(this);
        Phase_Movie_Timer->setSingleShot(true);
        Phase_Movie_Timer->setInterval(0);
        connect(Phase_Movie_Timer, &QTimer::timeout, this, [this] { phase_movie_timer_fired(); });
    }
    Phase_Movie_Running = true;
    Phase_Movie_Timer->start();
}

void TMain_Application_Window::Movie_Stop_ButtonClick() { stop_phase_movie(); }

void TMain_Application_Window::stop_phase_movie() {
    Phase_Movie_Running = false;
    if (Phase_Movie_Timer) Phase_Movie_Timer->stop();
}

bool TMain_Application_Window::phase_movie_timer_armed() const {
    return Phase_Movie_Timer && Phase_Movie_Timer->isActive();
}

// A frame that fails (a speed that is not a number) has shown its message and stops the
// movie; a skipped frame leaves it running.
void TMain_Application_Window::phase_movie_timer_fired() {
    if (!Phase_Movie_Running) return;
    if (Application_Closing) {
        stop_phase_movie();
        return;
    }
    if (UI.commands_running() == 0) {
        bool completed = false;
        dispatch("phase_movie_step", [this, &completed] {
            phase_movie_step();
            completed = true;
        });
        if (!completed) stop_phase_movie();
    }
    if (Phase_Movie_Running && Phase_Movie_Timer) Phase_Movie_Timer->start();
}

// The sample advances once per map. A map whose first set has a first point moves the
// scroll bar to the sample's place in that point's phase signal (its change handler
// runs, and in phase movie mode sets the sample from the new position).
void TMain_Application_Window::phase_movie_step() {
    const int speed = checked_int(*Movie_Speed_Edit);
    for (Surface_Class& map : STUDY->Surfaces) {
        Phase_Movie_Sample += speed;
        if (!map.Data_Point_Set.empty() && !map.Data_Point_Set.front().Data_Points.empty()) {
            const std::size_t length = map.Data_Point_Set.front().Data_Points.front().Roving_Signal.Phase_Samples.size();
            if (length > 0)
                Signals_ScrollBar->setValue(trunc_to_int32(static_cast<double>(Signals_ScrollBar->maximum()) *
                                                           Phase_Movie_Sample / static_cast<double>(length)));
        }
        map.set_phase_value_of_map_to_specific_time_point(Phase_Movie_Sample);
        map.Values_List.set_current_value_according_to_name(PHASE_VALUE_NAME);
    }
    STUDY->compute_min_max_values();
    OpenGL_Panel_1->prepare_colors_for_display();
    OpenGL_Panel_1->map_display_panels_paint();
}
