// The signal analysis window's "MPC in time" tab and the "Synch" movie, with the
// controls of those tabs (and of "Recurrence") that have no action.
//
// The movie is a zero-delay single-shot timer re-armed after each frame: frames run as
// fast as drawing allows and every other event (PAUSE among them) is served in between.
// A frame is a command of its own and is skipped while another command runs (the command
// that shows the window modally, running since before START, does not count).

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "analysis/nl_coherence.h"
#include "analysis/nl_convergence.h"
#include "numerics/run_command.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/zentrel_chart.h"

//---- Building -----------------------------------------------------------------------------

void TNL_Analysis_Form::build_mpc_in_time(QWidget* sheet) {
    MPC_C_Chart1 = new Zentrel_Chart("MPC_C_Chart1", sheet);
    MPC_C_Chart1->add_series(Series_Kind::Line, "MPC in time");
    MPC_C_Chart1->set_rectangle_marks(0, true);
    MPC_C_Chart1->setGeometry(10, 10, 700, 330);
    MPC_Recalc_Button = make_button(sheet, "MPC_Recalc_Button", "Recalculate", 730, 10, 150, 25);
    PreprocessandreclaclMPC_Button =
        make_button(sheet, "PreprocessandreclaclMPC_Button", "preprocess+Recalc", 730, 40, 150, 25);
    Form_Placer p(sheet, 730, 75, 150, 60, 26);
    MT1_RadioGroup = p.radio("MT1_RadioGroup", "Algorithm used", {"Mean Phase Coherence", "Correlation"}, 0);
    Single_Point_MPC_Label = p.note("Single_Point_MPC_Label", "Single point MPC");
    WS1_Edit = p.edit("WS1_Edit", "Window size 1 [ms]", "5000");
    WS2_Edit = p.edit("WS2_Edit", "Window size 2 [ms]", "1000");
    MAVCL_Edit = p.edit("MAVCL_Edit", "Moving average [CL]", "10");
    // Placed at the position the placer has reached after the last edit, so a field added above
    // pushes this button down with it.
    TPMPC_Button = make_button(sheet, "TPMPC_Button", "Recalculate", p.x(), p.y(), 150, 25);
    connect(MPC_Recalc_Button, &QPushButton::clicked, this, [this] { MPC_Recalc_ButtonClick(); });
    connect(PreprocessandreclaclMPC_Button, &QPushButton::clicked, this,
            [this] { PreprocessandreclaclMPC_ButtonClick(); });
    connect(TPMPC_Button, &QPushButton::clicked, this, [this] { TPMPC_ButtonClick(); });
}

void TNL_Analysis_Form::build_synch_movie(QWidget* sheet) {
    Form_Placer p(sheet, 520, 170, 120, 60, 26);
    // The edit is read once, when START is pressed; its text is in milliseconds and must give a
    // whole number above zero.
    R11Edit = p.edit("R11Edit", "Window size [ms]", "3000");
    Synch_Movie_Start_Button = make_button(sheet, "Synch_Movie_Start_Button", "START", p.x(), p.y(), 90, 25);
    Synch_Movie_Pause_Button = make_button(sheet, "Synch_Movie_Pause_Button", "PAUSE", p.x() + 100, p.y(), 90, 25);
    Calculate_Synch_Table_Button =
        make_button(sheet, "Calculate_Synch_Table_Button", "Calculate SYNCH table", p.x(), p.y() + 35, 190, 25);
    Synchronization_Matrix_PaintBox = new QWidget(sheet);
    Synchronization_Matrix_PaintBox->setObjectName("Synchronization_Matrix_PaintBox");
    Synchronization_Matrix_PaintBox->setGeometry(790, 10, 200, 200);
    connect(Synch_Movie_Start_Button, &QPushButton::clicked, this, [this] { Synch_Movie_Start_ButtonClick(); });
    connect(Synch_Movie_Pause_Button, &QPushButton::clicked, this, [this] { Synch_Movie_Pause_ButtonClick(); });
    connect(Calculate_Synch_Table_Button, &QPushButton::clicked, this, [this] { Calculate_Synch_Table_ButtonClick(); });
    // The form is the timer's parent, so Qt deletes the two together. It stays idle after
    // building: START arms it first, then each timeout re-arms it.
    Synch_Movie_Timer = new QTimer(this);
    Synch_Movie_Timer->setObjectName("Synch_Movie_Timer");
    Synch_Movie_Timer->setSingleShot(true);
    Synch_Movie_Timer->setInterval(0);
    connect(Synch_Movie_Timer, &QTimer::timeout, this, [this] { synch_movie_timer_fired(); });
}

// "Calculate MPC recurrence (ALL)" has no handler at all.
void TNL_Analysis_Form::build_recurrence_buttons(QWidget* sheet) {
    Recurrence_Pair_Button =
        make_button(sheet, "Recurrence_Pair_Button", "Calculate 1-1 recurrence (pair)", 270, 10, 220, 25);
    Recurrence_ALL_Button = make_button(sheet, "Recurrence_ALL_Button", "Calculate MPC recurrence (ALL)", 270, 45, 220, 25);
    connect(Recurrence_Pair_Button, &QPushButton::clicked, this, [this] { Recurrence_Pair_ButtonClick(); });
}

//---- MPC in time --------------------------------------------------------------------------

void TNL_Analysis_Form::recalculate_MPC_in_time() {
    // Opens no command of its own, so both the plain button and the preprocessing button can run
    // it inside theirs. Only the MPC group of controls is read.
    const MPC_In_Time_Result r = calculate_MPC_in_time(Model, read_settings({NL_Fields::MPC}).MPC);
    // A negative reference means there is no result: the old curve, the title and
    // Model.MPC_In_Time all stay as they were.
    if (r.reference < 0) return;
    MPC_C_Chart1->clear(0);
    // The note says which activation pairs gave no value (none is drawn for them).
    MPC_C_Chart1->set_title(QString::fromStdString(r.note));
    Model.MPC_In_Time = r.values;
    for (std::size_t i = 0; i < r.points.xs.size(); ++i)
        MPC_C_Chart1->add_xy(0, r.points.xs[i], r.points.ys[i], {}, QColor(Qt::green));
    MPC_C_Chart1->repaint_chart();
}

void TNL_Analysis_Form::MPC_Recalc_ButtonClick() {
    selection_command("Recalculate MPC in time", [this] { recalculate_MPC_in_time(); });
}

// The controls are left as this sets them.
void TNL_Analysis_Form::PreprocessandreclaclMPC_ButtonClick() {
    selection_command("preprocess+Recalc", [this] {
        // A reference into the model's settings, so the assignments below change the model at
        // once. Each group is then shown in its controls before read_settings reads it back;
        // without that step the old control texts would replace the new values.
        NL_Settings& s = Model.Settings;
        apply_phase_preset(s.Chain);
        // Set after the preset, so 180 stands whatever period the preset leaves.
        s.Chain.Sinusoidal_Period = 180.0;
        show_phase_preset();
        show_settings({&s.Chain.Sinusoidal_Period});
        // A refusal of the chain ends the command: nothing below would be phases.
        if (!Model.filter_all_signals(read_settings({NL_Fields::Chain}).Chain, *interaction_)) return;
        repaint_current_tab();
        // Switched only once the chain has succeeded, so a refusal leaves the user's data source
        // alone. The enum value serves as the item index, so the radio's items must keep the
        // enum's order.
        Data_Source_RadioGroup->set_item_index(static_cast<int>(NL_Data_Source::Filtered_Signals));
        // Replaces the whole peak group, and the four fields set here are the four shown next. A
        // field added to one list belongs in the other too.
        s.Peaks = Peak_Settings{Peak_Algorithm::Abs_First_Derivative, 0.1, 80.0, 500.0};
        show_settings({&s.Peaks.Algorithm, &s.Peaks.Threshold, &s.Peaks.Blanking, &s.Peaks.Window});
        sync_view();
        Model.detect_peaks_in_all_signals(read_settings({NL_Fields::Peaks}).Peaks, *interaction_);
        repaint_current_tab();
        // Comes last because it must work on the peaks just detected from the freshly filtered
        // signals.
        recalculate_MPC_in_time();
    });
}

// "Single point MPC" computes nothing; its windows are checked against the recording, so
// that the button never stays silent.
void TNL_Analysis_Form::TPMPC_ButtonClick() {
    selection_command("Single point MPC", [this] {
        const double windows[] = {checked_double(*WS1_Edit), checked_double(*WS2_Edit)};
        const Electrogram& p = *Model.signal(Model.Primary_Signal_Index);
        if (!valid_time_step(p.Time_Step)) {
            interaction_->message(TIME_STEP_NOT_SET);
            return;
        }
        // Sample count times time step gives milliseconds, the unit of the window edits: 10000
        // samples at 0.5 ms make 5000 ms. The test below is strict, so a 5000 ms window still
        // passes and 5001 is refused.
        const double recording = static_cast<double>(p.Samples.size()) * p.Time_Step;
        const QLineEdit* edits[] = {WS1_Edit, WS2_Edit};
        // Stops at the first window that is too long, so one press shows one message even when
        // both are.
        for (int k = 0; k < 2; ++k)
            if (windows[k] > recording) {
                interaction_->message(
                    window_longer_than_recording(edits[k]->accessibleName().toStdString(), windows[k], recording));
                return;
            }
        interaction_->message(SINGLE_POINT_MPC_NOT_COMPUTED);
    });
}

//---- The Synch movie ----------------------------------------------------------------------

void TNL_Analysis_Form::Synch_Movie_Start_ButtonClick() {
    // Tested before a command is opened, so a second START neither restarts the movie nor replaces
    // its stored window.
    if (Synch_Movie_Running) return;
    selection_command("START", [this] {
        const int w = checked_int(*R11Edit);
        if (w <= 0) {
            interaction_->message(WINDOW_SIZE_NOT_POSITIVE);
            return;
        }
        const Electrogram& p = *Model.signal(Model.Primary_Signal_Index);
        if (!valid_time_step(p.Time_Step)) {
            interaction_->message(TIME_STEP_NOT_SET);
            return;
        }
        // Has to come before the refusal check, which takes the end of the view from
        // Model.View_Max.
        sync_view();
        if (const std::string refusal = synch_movie_refusal(Model.View_Max, w, p.Time_Step, p.Samples.size());
            !refusal.empty()) {
            interaction_->message(refusal);
            return;
        }
        // Kept for the whole run: editing the window size during the movie has no effect until the
        // next START.
        synch_movie_window_ = w;
        // With the window shown modally by one command, START makes the count 2 and 1 is stored.
        // Frames then run while the count is at most 1; another command raises it to 2 and holds
        // them back.
        synch_movie_commands_ = interaction_->commands_running() - 1;  // without START itself
        Synch_Movie_Running = true;
        Synch_Movie_Start_Button->setEnabled(false);
        Synch_Movie_Timer->start();
    });
}

void TNL_Analysis_Form::Synch_Movie_Pause_ButtonClick() { stop_synch_movie(); }

// The one way to end a run, used by PAUSE, the last frame, a failed frame and an unusable
// selection. Calling it twice does no harm, and the null tests allow a call before the tab is
// built.
void TNL_Analysis_Form::stop_synch_movie() {
    Synch_Movie_Running = false;
    if (Synch_Movie_Timer) Synch_Movie_Timer->stop();
    if (Synch_Movie_Start_Button) Synch_Movie_Start_Button->setEnabled(true);
}

// A single-shot timer is already inactive while its timeout is being handled, so this gives false
// during a frame even though Synch_Movie_Running is still true.
bool TNL_Analysis_Form::synch_movie_timer_armed() const { return Synch_Movie_Timer && Synch_Movie_Timer->isActive(); }

void TNL_Analysis_Form::synch_movie_timer_fired() {
    if (!Synch_Movie_Running || !interaction_) return;
    if (interaction_->commands_running() <= synch_movie_commands_) {
        // Becomes true only if the frame returns normally. A frame cut short ends the movie;
        // otherwise the timer would repeat the same failure at every timeout.
        bool completed = false;
        run_command(*interaction_, "Synch movie", [this, &completed] {
            synch_movie_frame();
            completed = true;
        });
        if (!completed) stop_synch_movie();
    }
    // The flag is tested again because the frame may have stopped the movie. A skipped frame also
    // gets here, so the movie resumes by itself once the other command ends.
    if (Synch_Movie_Running) Synch_Movie_Timer->start();
}

void TNL_Analysis_Form::synch_movie_frame() {
    const Electrogram* p = Model.signal(Model.Primary_Signal_Index);
    // The selection can change between frames, so it is checked every time. The range test must
    // stay first: it keeps p from being dereferenced when the selection is out of range.
    if (!Model.selected_data_items_in_range() || !valid_time_step(p->Time_Step)) {
        stop_synch_movie();
        return;
    }
    // The next window follows from the range the chart shows now, not from a stored position, so a
    // movie that is paused, or zoomed by the user, continues from what is on screen.
    const Synch_Movie_Frame frame = next_synch_movie_frame(Raw_Signals_Chart->bottom_min(), Raw_Signals_Chart->bottom_max(),
                                                           synch_movie_window_, p->Time_Step, p->Samples.size());
    // Clearing the flag here only prevents re-arming; the drawing below still runs.
    if (frame.last) stop_synch_movie();  // this frame is still shown
    Raw_Signals_Chart->zoom_bottom(frame.min, frame.max);
    // Both charts get the same range so that they stay aligned, and they get it before the current
    // tab is recalculated and repainted.
    Filtered_Signal_Chart->set_bottom_range(frame.min, frame.max);
    recalculate_current_tab();
    repaint_current_tab();
}
