// The signal analysis window's "LAVA" tab: CFAE detection and the two multiple-peak
// detections. The three condition boxes are read by no command.

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "ui/forms/nl_analysis_form.h"

// The tab has three columns, each with its own placer that moves down as rows are added. The texts
// given here are only starting values; the handlers below parse the edits through read_settings at
// each click.
void TNL_Analysis_Form::build_lava(QWidget* sheet) {
    Form_Placer a(sheet, 10, 10, 190, 60, 26);
    CAFE_Ref_Edit = a.edit("CAFE_Ref_Edit", "Refraction time [ms]", "50");
    CAFE_PP_Edit = a.edit("CAFE_PP_Edit", "PP sensitivity", "0.1");
    CAFE_Dur_Edit = a.edit("CAFE_Dur_Edit", "Duration [ms]", "10");
    CAFE_DTh_Edit = a.edit("CAFE_DTh_Edit", "Downstroke thrshld [mV/ms]", "0.02");
    // The placer's position is taken after the four edits, which puts the button under the last of
    // them. Adding a row above moves it down by itself.
    Compute_NavX_CAFEs_Button =
        make_button(sheet, "Compute_NavX_CAFEs_Button", "Compute NavX CAFEs", a.x(), a.y(), 200, 25);

    Form_Placer b(sheet, 300, 10, 250, 60, 26);
    MPD_WL_Edit = b.edit("MPD_WL_Edit", "Window Size [ms]", "200");
    MPD_P2P_Edit = b.edit("MPD_P2P_Edit", "Amplitude threshold [ratio of max]", "0.1");
    Amp_Change_Edit = b.edit("Amp_Change_Edit", "Amplitude change around peak [%]", "30");
    MPD_Range_Edit = b.edit("MPD_Range_Edit", "Range for peak definition", "3");
    Offset_Peaks_To_Ref_CheckBox =
        b.check("Offset_Peaks_To_Ref_CheckBox", "Offset peaks to reference bar (instead of 0ms)", true);
    Calculate_MPDs_Button =
        make_button(sheet, "Calculate_MPDs_Button", "Calculate Multiple Peaks - old", b.x(), b.y(), 300, 25);
    // make_button does not advance the placer, so the second button is offset by hand: 30 below
    // the first, which is 25 high, leaving a gap of 5.
    Calculate_MPDs_vQP_Button = make_button(sheet, "Calculate_MPDs_vQP_Button",
                                            "Calculate Multiple Peaks - Quenby/Pirra ver", b.x(), b.y() + 30, 300, 25);

    Form_Placer c(sheet, 640, 10, 200, 60, 26);
    // Each condition follows the same order: open the group, place its rows with a placer made for
    // its inside, then hand that placer to end_group. The call to end_group has to come after the
    // last row, since it is given the placer as the rows left it.
    QGroupBox* rr = c.begin_group("MPD_Condition_1_GroupBox", "Condition 1: RR stability (\"3 QRS\" case)");
    Form_Placer rr_rows = c.inside(rr);
    MPD_Max_RR_diff_Edit = rr_rows.edit("MPD_Max_RR_diff_Edit", "Max RR difference [ms]", "100");
    c.end_group(rr, rr_rows);
    QGroupBox* volt = c.begin_group("MPD_Condition_2_GroupBox", "Condition 2: Voltage amplitude range");
    Form_Placer volt_rows = c.inside(volt);
    MPD_Min_Volt_Edit = volt_rows.edit("MPD_Min_Volt_Edit", "Min voltage [mV]", "0.2");
    MPD_Max_Volt_Edit = volt_rows.edit("MPD_Max_Volt_Edit", "Max voltage [mV]", "1.5");
    c.end_group(volt, volt_rows);
    QGroupBox* shape = c.begin_group("MPD_Condition_3_GroupBox", "Condition 3: Morphology stability");
    Form_Placer shape_rows = c.inside(shape);
    QRS_Width_Edit = shape_rows.edit("QRS_Width_Edit", "QRS width [ms]", "200");
    MPD_Stability_Min_Corr_Edit = shape_rows.edit("MPD_Stability_Min_Corr_Edit", "Min correlation", "0.3");
    c.end_group(shape, shape_rows);

    connect(Compute_NavX_CAFEs_Button, &QPushButton::clicked, this, [this] { Compute_NavX_CAFEs_ButtonClick(); });
    connect(Calculate_MPDs_Button, &QPushButton::clicked, this, [this] { Calculate_MPDs_ButtonClick(); });
    connect(Calculate_MPDs_vQP_Button, &QPushButton::clicked, this, [this] { Calculate_MPDs_vQP_ButtonClick(); });
}

// Only the first listed signal is tested for a usable time step. The test comes before sync_view
// and read_settings, so a refusal leaves the view and the settings untouched.
void TNL_Analysis_Form::Compute_NavX_CAFEs_ButtonClick() {
    selection_command("Compute NavX CAFEs", [this] {
        const Electrogram* first = Model.signal(0);
        if (!first || !valid_time_step(first->Time_Step)) return;  // silently, before the edits are read
        sync_view();
        compute_NavX_CAFEs(Model, read_settings({NL_Fields::CAFE}).CAFE, *interaction_);
    });
}

// Nothing is repainted.
void TNL_Analysis_Form::Calculate_MPDs_ButtonClick() {
    // Both multiple-peak commands read the same MPD group, so a bad text in any of its four number
    // edits stops either of them before the detection starts.
    selection_command("Calculate Multiple Peaks - old", [this] {
        sync_view();
        calculate_MPDs(Model, read_settings({NL_Fields::MPD}).MPD);
    });
}

void TNL_Analysis_Form::Calculate_MPDs_vQP_ButtonClick() {
    selection_command("Calculate Multiple Peaks - Quenby/Pirra ver", [this] {
        sync_view();
        // The tab is repainted only when the detection reports true; otherwise the screen keeps
        // what it showed.
        if (calculate_MPDs_vQP(Model, read_settings({NL_Fields::MPD}).MPD, *interaction_)) repaint_current_tab();
    });
}
