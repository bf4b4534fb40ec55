/*
 * Builds two titled groups of parameter controls with their default values, then an OK and a
 * Cancel button below them. An outer placer lays out the groups, and an inner placer made from it
 * lays out the rows of each. The values are not checked or read here, and both buttons just end
 * the dialog, so edits made before a Cancel stay in the controls.
 */
#include "ui/forms/lumtra_options_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

DUDOROR_Eredero_Vire::DUDOROR_Eredero_Vire(QWidget* parent)
    : Zentrel_Dialog(QStringLiteral("LUMTRA_Options_Form"), QStringLiteral("LUMTRA analysis options form"),
                     parent) {
    Form_Placer rows(this, 10, 10, 240, 80);
    QGroupBox* micro = rows.begin_group("Microfractionation_GroupBox",
                                        QStringLiteral("Microfractionation analysis parameters"));
    // Inside the group the labels are 20 px narrower, 220 instead of 240, and the rows start at y
    // 24.
    Form_Placer micro_rows = rows.inside(micro);
    Perc_Th_Edit = micro_rows.edit("Perc_Th_Edit", QStringLiteral("Percentile threshold "), QStringLiteral("90"));
    // Close the group only after its last row and before the outer placer is used again: it takes
    // the inner placer as it stands then.
    rows.end_group(micro, micro_rows);

    QGroupBox* dispersion = rows.begin_group("Dispersion_GroupBox",
                                             QStringLiteral("Electrical dispersion analysis parameters"));
    Form_Placer disp_rows = rows.inside(dispersion);
    D_WL_Edit = disp_rows.edit("D_WL_Edit", QStringLiteral("Sliding window size [ms]"), QStringLiteral("15"));
    D_Th_Edit = disp_rows.edit("D_Th_Edit", QStringLiteral("Voltage threshold [mV]"), QStringLiteral("0.05"));
    BCLAF_Edit = disp_rows.edit("BCLAF_Edit", QStringLiteral("Base cycle length [ms]"), QStringLiteral("180"));
    DispRangeEdit = disp_rows.edit("DispRangeEdit", QStringLiteral("Blanking range [+- X ms]"), QStringLiteral("15"));
    AutoBlankRangeCheckBox = disp_rows.check("AutoBlankRangeCheckBox", QStringLiteral("Auto (AFCL/2N)"), true);
    // Index 1 preselects "Local deflection based".
    Disp_Alg_RadioGroup = disp_rows.radio("Disp_Alg_RadioGroup", QStringLiteral("Algorithm"),
                                          {QStringLiteral("Threshold based"),
                                           QStringLiteral("Local deflection based")},
                                          1);
    MinDPEdit = disp_rows.edit("MinDPEdit", QStringLiteral("Min number of data points:"), QStringLiteral("8"));
    rows.end_group(dispersion, disp_rows);

    // 10 + (240 + 8 + 80) = 338, so Ok starts at x 228 and Cancel at x 108, with 10 px between
    // them.
    const int right_edge = rows.x() + rows.width();
    Ok_Button = make_button(this, "Ok_Button", QStringLiteral("Ok"), right_edge - 110, rows.y() + 6, 110, 36);
    Cancel_Button = make_button(this, "Cancel_Button", QStringLiteral("Cancel"), right_edge - 230, rows.y() + 6,
                                110, 36);
    Ok_Button->setDefault(true);
    connect(Ok_Button, &QPushButton::clicked, this, &DUDOROR_Eredero_Vire::Ok_ButtonClick);
    connect(Cancel_Button, &QPushButton::clicked, this, &DUDOROR_Eredero_Vire::Cancel_ButtonClick);
    resize(right_edge + 10, rows.y() + 6 + 36 + 10);
}

void DUDOROR_Eredero_Vire::Ok_ButtonClick() {
    finish(Modal_Result::OK);
}

void DUDOROR_Eredero_Vire::Cancel_ButtonClick() {
    finish(Modal_Result::Cancel);
}
