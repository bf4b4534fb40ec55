/*
 * Lays out the annotation parameters in three columns and puts the two closing buttons under the
 * tallest one. The captions are measured first, because the label widths decide where the second
 * and third columns start; then a Form_Placer per column adds the rows from top to bottom. The
 * texts and ticks given here are only starting values, and nothing in the dialog parses or stores
 * them: the buttons just end it with OK or Cancel, and the caller reads the controls.
 */
#include "ui/forms/annotation_parameters_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {
// A lower bound: column_label_width widens a column for longer captions but doesn't go below this.
constexpr int annotation_label_width = 300;  // at least; wider where a caption needs it
constexpr int annotation_field_width = 70;
constexpr int annotation_column_gap = 20;
// Added to the need of each grouped caption in column_label_width, so it must match the width that
// a group takes from its rows.
constexpr int group_indent = 20;  // a group's rows are this much narrower than its column

// Labels of one column: those placed on the dialog and those inside its groups.
struct Column_Captions {
    // Captions of rows placed straight on the dialog; they have the full label width.
    QStringList top;
    // Captions of rows inside a group box; these lose group_indent of the column's width.
    QStringList grouped;
};

// The label width of a column whose every caption shows whole in the dialog's font.
int column_label_width(QWidget* dialog, const Column_Captions& c) {
    // Takes the largest need over both lists. With a top caption needing 310 and a grouped one
    // needing 295, the grouped one counts as 315 and wins; with 250 and 270 the column stays at
    // 300. Empty lists also give 300.
    int width = annotation_label_width;
    for (const QString& t : c.top) width = std::max(width, label_width_needed(dialog, t));
    for (const QString& t : c.grouped) width = std::max(width, label_width_needed(dialog, t) + group_indent);
    return width;
}
}  // namespace

TAnnotation_Parameters_Form::TAnnotation_Parameters_Form(QWidget* parent)
    : Zentrel_Dialog(QStringLiteral("Annotation_Parameters_Form"),
                     QStringLiteral("Annotation parameters"), parent) {
    // Each caption is a variable because it is used twice, once to measure its column and once to
    // place its row. Writing the text out again in a row would let the two drift apart and could
    // cut the label off.
    const QString begin_caption = QStringLiteral("Begin [ms]");
    const QString end_caption = QStringLiteral("End [ms]");
    const QString min_voltage_caption = QStringLiteral("Min voltage required for LAT annotation [mv]");
    const QString sd_window_caption = QStringLiteral("SD window size [ms]");
    const QString cutoff_caption = QStringLiteral("Cutoff threshold [%]");
    const QString scar_caption = QStringLiteral("Scar threshold [mV]");
    const QString border_caption = QStringLiteral("Border zone threshold [mV]");
    const QString block_caption = QStringLiteral("Conduction block [m/s]");
    const QString slow_caption = QStringLiteral("Slow conduction [m/s]");
    const QString qrs_caption = QStringLiteral("QRS duration [ms]");
    const QString pdt_caption = QStringLiteral("Peak detection threshold for ED");
    const QString sd_size_caption = QStringLiteral("SD sliding window size for ED");
    const QString local_threshold_caption = QStringLiteral("Voltage threshold for local deflection [mV]");
    const QString max_duration_caption = QStringLiteral("Local deflection max duration threshold [ms]");
    const QString filling_caption = QStringLiteral("Data point space filling threshold [mm]");
    const QString projection_caption = QStringLiteral("Max distance in projecting data points to surface [mm]");
    const QString bin_caption = QStringLiteral("Bin size [mV]");
    const QString detrending_caption = QStringLiteral("Window length for segmental linear detrending [ms]:");
    const QString shen_begin_caption = QStringLiteral("Beginning of the singal [ms]");
    const QString shen_end_caption = QStringLiteral("End of the singal [ms]");
    // A new row with a label must be added to its column's list here, or its caption isn't
    // considered in the width. The captions of check boxes, radio buttons and group boxes don't
    // take part in this measurement.
    const int left_width =
        column_label_width(this, {{min_voltage_caption}, {begin_caption, end_caption, sd_window_caption, cutoff_caption}});
    const int middle_width = column_label_width(
        this, {{local_threshold_caption, max_duration_caption, filling_caption, projection_caption},
               {scar_caption, border_caption, block_caption, slow_caption, qrs_caption, pdt_caption, sd_size_caption}});
    // The first list is empty because everything in this column sits inside the Shannon group, so
    // each caption gets the indent.
    const int right_width =
        column_label_width(this, {{}, {bin_caption, detrending_caption, shen_begin_caption, shen_end_caption}});
    // Left margin, labels, gap, edits, then the space between columns. At the minimum label width
    // this is 10 + 300 + gap + 70 + 20, or 400 + gap; each pixel a longer caption adds to the left
    // column moves the other two columns right by one.
    const int middle_x = 10 + left_width + Form_Placer::gap + annotation_field_width + annotation_column_gap;
    // Builds on middle_x, so it follows changes in both columns before it. With both at the
    // minimum width it is 790 plus twice the gap.
    const int right_x = middle_x + middle_width + Form_Placer::gap + annotation_field_width + annotation_column_gap;

    // First column: the detector.
    Form_Placer left(this, 10, 10, left_width, annotation_field_width);
    // The order of the captions gives each algorithm its index, so inserting or moving one changes
    // what a given index means. The final 4 counts from 0 and stands for "Maximum Slope
    // (Up+Down)".
    Annotation_Algorithm_RadioGroup = left.radio(
        "Annotation_Algorithm_RadioGroup", QStringLiteral("Annotation algorithm"),
        {QStringLiteral("Maximum Value"), QStringLiteral("Minimum Value"),
         QStringLiteral("Maximum Down Slope"), QStringLiteral("Maximum Up Slope"),
         QStringLiteral("Maximum Slope (Up+Down)"), QStringLiteral("Maximum deviation from baseline"),
         QStringLiteral("Crossing the zero line"), QStringLiteral("According to local peak"),
         QStringLiteral("Onset of local deflection"), QStringLiteral("Offset of local deflection")},
        4);
    // Each group follows the same steps: begin_group makes the box, inside gives a second placer
    // for its rows, and end_group hands that placer back to the column. Rows for the box go
    // through the inner placer and must come before end_group; the column's next row comes after
    // it.
    QGroupBox* rov = left.begin_group("ROV_GroupBox", QStringLiteral("Annotation window of interest position"));
    Form_Placer rov_rows = left.inside(rov);
    ROV_Left_Edge_Edit = rov_rows.edit("ROV_Left_Edge_Edit", begin_caption, QStringLiteral("10"));
    ROV_Right_Edge_Edit = rov_rows.edit("ROV_Right_Edge_Edit", end_caption, QStringLiteral("120"));
    left.end_group(rov, rov_rows);
    Automatic_Annotation_Checkbox =
        left.check("Automatic_Annotation_Checkbox", QStringLiteral("Automatic annotation"), true);
    Individual_Ref_Annotation_CheckBox = left.check(
        "Individual_Ref_Annotation_CheckBox", QStringLiteral("Individual reference time annotation"), true);
    MinVolt_LAT_Annotaiton_Edit =
        left.edit("MinVolt_LAT_Annotaiton_Edit",
                  min_voltage_caption, QStringLiteral("20"));
    // The detector list above offers the onset and the offset of the local deflection as its last
    // two items; the window and cutoff for them are entered here.
    QGroupBox* eos = left.begin_group("EOS_GroupBox", QStringLiteral("Onset/offset local deflection:"));
    Form_Placer eos_rows = left.inside(eos);
    EOS_SD_WL_Edit = eos_rows.edit("EOS_SD_WL_Edit", sd_window_caption, QStringLiteral("20"));
    EOS_Th_Edit = eos_rows.edit("EOS_Th_Edit", cutoff_caption, QStringLiteral("30"));
    left.end_group(eos, eos_rows);

    // Second column: thresholds and the VT mapping parameters.
    Form_Placer middle(this, middle_x, 10, middle_width, annotation_field_width);
    QGroupBox* voltage = middle.begin_group("Voltage_Thresholds_GroupBox",
                                            QStringLiteral("Voltage Amplitude Thresholds"));
    Form_Placer voltage_rows = middle.inside(voltage);
    Scar_Threshold_Edit = voltage_rows.edit("Scar_Threshold_Edit", scar_caption,
                                            QStringLiteral("0.5"));
    BZ_Threshold_Edit = voltage_rows.edit("BZ_Threshold_Edit", border_caption,
                                          QStringLiteral("1.5"));
    middle.end_group(voltage, voltage_rows);
    QGroupBox* velocity = middle.begin_group("CV_Thresholds_GroupBox",
                                             QStringLiteral("Conduction Velocity Thresholds"));
    Form_Placer velocity_rows = middle.inside(velocity);
    Conduction_Block_Th_Edit = velocity_rows.edit(
        "Conduction_Block_Th_Edit", block_caption, QStringLiteral("0.1"));
    Slow_Conduction_Th_Edit = velocity_rows.edit(
        "Slow_Conduction_Th_Edit", slow_caption, QStringLiteral("0.5"));
    middle.end_group(velocity, velocity_rows);
    // The flag is true for fields that hold fractions such as 0.1. Passing false, as a
    // whole-number field would, doesn't fit these values.
    set_digits_only(Conduction_Block_Th_Edit, true);
    set_digits_only(Slow_Conduction_Th_Edit, true);
    QGroupBox* vt = middle.begin_group("VT_GroupBox", QStringLiteral("VT mapping parameters:"));
    Form_Placer vt_rows = middle.inside(vt);
    QRS_Duration_Edit = vt_rows.edit("QRS_Duration_Edit", qrs_caption, QStringLiteral("250"));
    PDT_For_ED_Edit = vt_rows.edit("PDT_For_ED_Edit", pdt_caption,
                                   QStringLiteral("0.25"));
    SD_Size_forED_Edit = vt_rows.edit("SD_Size_forED_Edit", sd_size_caption,
                                      QStringLiteral("40"));
    middle.end_group(vt, vt_rows);
    // From here the rows are placed on the dialog again, below the three groups, which is why
    // their captions were measured in the list without the indent.
    LocalThreshold_Edit = middle.edit("LocalThreshold_Edit",
                                      local_threshold_caption,
                                      QStringLiteral("0.05"));
    Max_Deflection_Duration_Edit =
        middle.edit("Max_Deflection_Duration_Edit",
                    max_duration_caption, QStringLiteral("150"));
    DataPoints_space_Filling_Th_Edit =
        middle.edit("DataPoints_space_Filling_Th_Edit",
                    filling_caption, QStringLiteral("20"));
    Max_Dist_Corr_Nodes_Edit =
        middle.edit("Max_Dist_Corr_Nodes_Edit",
                    projection_caption,
                    QStringLiteral("20"));

    // Third column: Shannon entropy.
    Form_Placer right(this, right_x, 10, right_width, annotation_field_width);
    // The whole column is one group, so its end_group has to run before right.y() is read for the
    // button position.
    QGroupBox* shannon = right.begin_group("Shannon_GroupBox", QStringLiteral("Shannon entropy calculation"));
    Form_Placer shannon_rows = right.inside(shannon);
    Shannon_Source_RadioGroup = shannon_rows.radio(
        "Shannon_Source_RadioGroup", QStringLiteral("Source for Shannon Entropy"),
        {QStringLiteral("Original signal"), QStringLiteral("Normalized voltage")}, 0);
    Bin_Size_Edit = shannon_rows.edit("Bin_Size_Edit", bin_caption, QStringLiteral("0.01"));
    set_digits_only(Bin_Size_Edit, true);
    // No signal links this box to the bin size edit, so the edit stays editable whether it is
    // ticked or not. The same holds for the portion box and its begin and end edits below.
    ShannonSDCheckBox = shannon_rows.check("ShannonSDCheckBox", QStringLiteral("Use SD to set bin size"), false);
    ShenOnDerivativeCheckBox =
        shannon_rows.check("ShenOnDerivativeCheckBox", QStringLiteral("Use derivative"), false);
    WL_Seg_Detr_Edit = shannon_rows.edit("WL_Seg_Detr_Edit",
                                         detrending_caption,
                                         QStringLiteral("200"));
    Calc_Shannon_Each_Interp_CheckBox = shannon_rows.check(
        "Calc_Shannon_Each_Interp_CheckBox", QStringLiteral("Calculate Shannon during each interpolation"), true);
    ShE_Just_Portion_CheckBox =
        shannon_rows.check("ShE_Just_Portion_CheckBox", QStringLiteral("Take just portion of the signal"), true);
    ShEn_Begin_Edit = shannon_rows.edit("ShEn_Begin_Edit", shen_begin_caption,
                                        QStringLiteral("0"));
    ShEn_End_Edit = shannon_rows.edit("ShEn_End_Edit", shen_end_caption,
                                      QStringLiteral("4000"));
    right.end_group(shannon, shannon_rows);

    // The column heights depend on their rows, so the buttons are placed from the lowest of the
    // three ends. If the columns end at 600, 720 and 540, the buttons start at 730.
    const int bottom = std::max({left.y(), middle.y(), right.y()});
    const int right_edge = right.x() + right.width();
    OK_Button = make_button(this, "OK_Button", QStringLiteral("CLOSE"), right_edge - 120, bottom + 10, 120, 40);
    // The offset 250 is two button widths of 120 and a space of 10. With a right edge of 1200,
    // Cancel covers 950 to 1070 and CLOSE covers 1080 to 1200.
    Cancel_Button = make_button(this, "Cancel_Button", QStringLiteral("Cancel"), right_edge - 250, bottom + 10,
                                120, 40);
    OK_Button->setDefault(true);
    connect(OK_Button, &QPushButton::clicked, this, &TAnnotation_Parameters_Form::OK_ButtonClick);
    connect(Cancel_Button, &QPushButton::clicked, this, &TAnnotation_Parameters_Form::Cancel_ButtonClick);
    // Must come after OK_Button has its place, since the window size is computed from that
    // button's geometry.
    FormResize();
}

// Accepts whatever the edits hold, without checking it; turning the texts into numbers is left to
// the code that reads them.
void TAnnotation_Parameters_Form::OK_ButtonClick() {
    finish(Modal_Result::OK);
}

void TAnnotation_Parameters_Form::Cancel_ButtonClick() {
    finish(Modal_Result::Cancel);
}

void TAnnotation_Parameters_Form::FormResize() {
    const QRect ok = OK_Button->geometry();
    // CLOSE is the rightmost and lowest control, so its corner stands for the whole content. With
    // columns ending at 720, the button reaches from 730 to 770 and the window becomes 870 high.
    // Setting a fixed size also stops the user from resizing it.
    setFixedSize(ok.x() + ok.width() + 100, ok.y() + ok.height() + 100);
}
