#include "ui/forms/annotation_parameters_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {
constexpr int annotation_label_width = 300;
constexpr int annotation_field_width = 70;
constexpr int annotation_column_step = annotation_label_width + Form_Placer::gap + annotation_field_width + 20;
}  // namespace

TAnnotation_Parameters_Form::TAnnotation_Parameters_Form(QWidget* parent)
    : Zentrel_Dialog(QStringLiteral("Annotation_Parameters_Form"),
                     QStringLiteral("Annotation parameters"), parent) {
    // First column: the detector.
    Form_Placer left(this, 10, 10, annotation_label_width, annotation_field_width);
    Annotation_Algorithm_RadioGroup = left.radio(
        "Annotation_Algorithm_RadioGroup", QStringLiteral("Annotation algorithm"),
        {QStringLiteral("Maximum Value"), QStringLiteral("Minimum Value"),
         QStringLiteral("Maximum Down Slope"), QStringLiteral("Maximum Up Slope"),
         QStringLiteral("Maximum Slope (Up+Down)"), QStringLiteral("Maximum deviation from baseline"),
         QStringLiteral("Crossing the zero line"), QStringLiteral("According to local peak"),
         QStringLiteral("Onset of local deflection"), QStringLiteral("Offset of local deflection")},
        4);
    QGroupBox* rov = left.begin_group("ROV_GroupBox", QStringLiteral("Annotation window of interest position"));
    Form_Placer rov_rows = left.inside(rov);
    ROV_Left_Edge_Edit = rov_rows.edit("ROV_Left_Edge_Edit", QStringLiteral("Begin [ms]"), QStringLiteral("10"));
    ROV_Right_Edge_Edit = rov_rows.edit("ROV_Right_Edge_Edit", QStringLiteral("End [ms]"), QStringLiteral("120"));
    left.end_group(rov, rov_rows);
    Automatic_Annotation_Checkbox =
        left.check("Automatic_Annotation_Checkbox", QStringLiteral("Automatic annotation"), true);
    Individual_Ref_Annotation_CheckBox = left.check(
        "Individual_Ref_Annotation_CheckBox", QStringLiteral("Individual reference time annotation"), true);
    MinVolt_LAT_Annotaiton_Edit =
        left.edit("MinVolt_LAT_Annotaiton_Edit",
                  QStringLiteral("Min voltage required for LAT annotation [mv]"), QStringLiteral("20"));
    QGroupBox* eos = left.begin_group("EOS_GroupBox", QStringLiteral("Onset/offset local deflection:"));
    Form_Placer eos_rows = left.inside(eos);
    EOS_SD_WL_Edit = eos_rows.edit("EOS_SD_WL_Edit", QStringLiteral("SD window size [ms]"), QStringLiteral("20"));
    EOS_Th_Edit = eos_rows.edit("EOS_Th_Edit", QStringLiteral("Cutoff threshold [%]"), QStringLiteral("30"));
    left.end_group(eos, eos_rows);

    // Second column: thresholds and the VT mapping parameters.
    Form_Placer middle(this, 10 + annotation_column_step, 10, annotation_label_width, annotation_field_width);
    QGroupBox* voltage = middle.begin_group("Voltage_Thresholds_GroupBox",
                                            QStringLiteral("Voltage Amplitude Thresholds"));
    Form_Placer voltage_rows = middle.inside(voltage);
    Scar_Threshold_Edit = voltage_rows.edit("Scar_Threshold_Edit", QStringLiteral("Scar threshold [mV]"),
                                            QStringLiteral("0.5"));
    BZ_Threshold_Edit = voltage_rows.edit("BZ_Threshold_Edit", QStringLiteral("Border zone threshold [mV]"),
                                          QStringLiteral("1.5"));
    middle.end_group(voltage, voltage_rows);
    QGroupBox* velocity = middle.begin_group("CV_Thresholds_GroupBox",
                                             QStringLiteral("Conduction Velocity Thresholds"));
    Form_Placer velocity_rows = middle.inside(velocity);
    Conduction_Block_Th_Edit = velocity_rows.edit(
        "Conduction_Block_Th_Edit", QStringLiteral("Conduction block [m/s]"), QStringLiteral("0.1"));
    Slow_Conduction_Th_Edit = velocity_rows.edit(
        "Slow_Conduction_Th_Edit", QStringLiteral("Slow conduction [m/s]"), QStringLiteral("0.5"));
    middle.end_group(velocity, velocity_rows);
    set_digits_only(Conduction_Block_Th_Edit, true);
    set_digits_only(Slow_Conduction_Th_Edit, true);
    QGroupBox* vt = middle.begin_group("VT_GroupBox", QStringLiteral("VT mapping parameters:"));
    Form_Placer vt_rows = middle.inside(vt);
    QRS_Duration_Edit = vt_rows.edit("QRS_Duration_Edit", QStringLiteral("QRS duration [ms]"), QStringLiteral("250"));
    PDT_For_ED_Edit = vt_rows.edit("PDT_For_ED_Edit", QStringLiteral("Peak detection threshold for ED"),
                                   QStringLiteral("0.25"));
    SD_Size_forED_Edit = vt_rows.edit("SD_Size_forED_Edit", QStringLiteral("SD sliding window size for ED"),
                                      QStringLiteral("40"));
    middle.end_group(vt, vt_rows);
    LocalThreshold_Edit = middle.edit("LocalThreshold_Edit",
                                      QStringLiteral("Voltage threshold for local deflection [mV]"),
                                      QStringLiteral("0.05"));
    Max_Deflection_Duration_Edit =
        middle.edit("Max_Deflection_Duration_Edit",
                    QStringLiteral("Local deflection max duration threshold [ms]"), QStringLiteral("150"));
    DataPoints_space_Filling_Th_Edit =
        middle.edit("DataPoints_space_Filling_Th_Edit",
                    QStringLiteral("Data point space filling threshold [mm]"), QStringLiteral("20"));
    Max_Dist_Corr_Nodes_Edit =
        middle.edit("Max_Dist_Corr_Nodes_Edit",
                    QStringLiteral("Max distance in projecting data points to surface [mm]"),
                    QStringLiteral("20"));

    // Third column: Shannon entropy.
    Form_Placer right(this, 10 + 2 * annotation_column_step, 10, annotation_label_width, annotation_field_width);
    QGroupBox* shannon = right.begin_group("Shannon_GroupBox", QStringLiteral("Shannon entropy calculation"));
    Form_Placer shannon_rows = right.inside(shannon);
    Shannon_Source_RadioGroup = shannon_rows.radio(
        "Shannon_Source_RadioGroup", QStringLiteral("Source for Shannon Entropy"),
        {QStringLiteral("Original signal"), QStringLiteral("Normalized voltage")}, 0);
    Bin_Size_Edit = shannon_rows.edit("Bin_Size_Edit", QStringLiteral("Bin size [mV]"), QStringLiteral("0.01"));
    set_digits_only(Bin_Size_Edit, true);
    ShannonSDCheckBox = shannon_rows.check("ShannonSDCheckBox", QStringLiteral("Use SD to set bin size"), false);
    ShenOnDerivativeCheckBox =
        shannon_rows.check("ShenOnDerivativeCheckBox", QStringLiteral("Use derivative"), false);
    WL_Seg_Detr_Edit = shannon_rows.edit("WL_Seg_Detr_Edit",
                                         QStringLiteral("Window length for segmental linear detrending [ms]:"),
                                         QStringLiteral("200"));
    Calc_Shannon_Each_Interp_CheckBox = shannon_rows.check(
        "Calc_Shannon_Each_Interp_CheckBox", QStringLiteral("Calculate Shannon during each interpolation"), true);
    ShE_Just_Portion_CheckBox =
        shannon_rows.check("ShE_Just_Portion_CheckBox", QStringLiteral("Take just portion of the signal"), true);
    ShEn_Begin_Edit = shannon_rows.edit("ShEn_Begin_Edit", QStringLiteral("Beginning of the singal [ms]"),
                                        QStringLiteral("0"));
    ShEn_End_Edit = shannon_rows.edit("ShEn_End_Edit", QStringLiteral("End of the singal [ms]"),
                                      QStringLiteral("4000"));
    right.end_group(shannon, shannon_rows);

    const int bottom = std::max({left.y(), middle.y(), right.y()});
    const int right_edge = right.x() + right.width();
    OK_Button = make_button(this, "OK_Button", QStringLiteral("CLOSE"), right_edge - 120, bottom + 10, 120, 40);
    Cancel_Button = make_button(this, "Cancel_Button", QStringLiteral("Cancel"), right_edge - 250, bottom + 10,
                                120, 40);
    OK_Button->setDefault(true);
    connect(OK_Button, &QPushButton::clicked, this, &TAnnotation_Parameters_Form::OK_ButtonClick);
    connect(Cancel_Button, &QPushButton::clicked, this, &TAnnotation_Parameters_Form::Cancel_ButtonClick);
    FormResize();
}

void TAnnotation_Parameters_Form::OK_ButtonClick() {
    finish(Modal_Result::OK);
}

void TAnnotation_Parameters_Form::Cancel_ButtonClick() {
    finish(Modal_Result::Cancel);
}

void TAnnotation_Parameters_Form::FormResize() {
    const QRect ok = OK_Button->geometry();
    setFixedSize(ok.x() + ok.width() + 100, ok.y() + ok.height() + 100);
}
