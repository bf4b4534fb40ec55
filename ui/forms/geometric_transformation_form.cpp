/*
 * Builds a dialog of labelled number rows with an OK and a Cancel button, all at computed pixel
 * positions. The constructor moves a running y down row by row and creates each label before its
 * edits, because an edit takes its field name and its buddy link from that label. No text is
 * parsed here: the edits keep what was typed in public fields, and the buttons only end the dialog
 * with their result.
 */
#include "ui/forms/geometric_transformation_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int transformation_label_width = 170;
constexpr int edit_width = 80;
constexpr int row_height = 34;

QLabel* row_label(QWidget* parent, const char* name, const QString& text, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(10, y, transformation_label_width, 26);
    return label;
}

// An edit in column `column` of the row at y; its field name is the row's label
// and the axis.
QLineEdit* row_edit(QWidget* parent, const char* name, const QString& text, QLabel* label,
                    const QString& axis, int column, int y) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Columns start at 10 + 170 = 180 and step by 80 + 8, so columns 0, 1 and 2 sit at x 180, 268
    // and 356.
    edit->setGeometry(10 + transformation_label_width + column * (edit_width + 8), y, edit_width, 26);
    // The accessible name is what messages call the field, for example "Translation X Y Z (X)". A
    // row with a single edit passes an empty axis and uses the label text alone.
    edit->setAccessibleName(axis.isEmpty() ? label->text() : label->text() + " (" + axis + ")");
    // A label has one buddy at a time, so the row's first edit takes it and later columns must not
    // replace it.
    if (column == 0) label->setBuddy(edit);
    return edit;
}

}  // namespace

TGemetric_Transformation_Form::TGemetric_Transformation_Form(QWidget* parent)
    : Zentrel_Dialog(QStringLiteral("Gemetric_Transformation_Form"), QStringLiteral("Geometrical transformation"),
                     parent) {
    int y = 14;
    Translation_Label = row_label(this, "Translation_Label", QStringLiteral("Translation X Y Z"), y);
    X_Edit = row_edit(this, "X_Edit", QStringLiteral("0"), Translation_Label, QStringLiteral("X"), 0, y);
    Y_Edit = row_edit(this, "Y_Edit", QStringLiteral("0"), Translation_Label, QStringLiteral("Y"), 1, y);
    Z_Edit = row_edit(this, "Z_Edit", QStringLiteral("0"), Translation_Label, QStringLiteral("Z"), 2, y);
    y += row_height;
    Rotation_Label = row_label(this, "Rotation_Label", QStringLiteral("Rotation  Teta Fi"), y);
    Teta_Edit = row_edit(this, "Teta_Edit", QStringLiteral("0"), Rotation_Label, QStringLiteral("Teta"), 0, y);
    Fi_Edit = row_edit(this, "Fi_Edit", QStringLiteral("0"), Rotation_Label, QStringLiteral("Fi"), 1, y);
    y += row_height;
    Scaling_Label = row_label(this, "Scaling_Label", QStringLiteral("Scaling for X Y Z"), y);
    aX_Edit = row_edit(this, "aX_Edit", QStringLiteral("1"), Scaling_Label, QStringLiteral("X"), 0, y);
    aY_Edit = row_edit(this, "aY_Edit", QStringLiteral("1"), Scaling_Label, QStringLiteral("Y"), 1, y);
    aZ_Edit = row_edit(this, "aZ_Edit", QStringLiteral("1"), Scaling_Label, QStringLiteral("Z"), 2, y);
    y += row_height;
    Seg_No_Label = row_label(this, "Seg_No_Label", QStringLiteral("For segment id:"), y);
    Seg_No_Edit = row_edit(this, "Seg_No_Edit", QStringLiteral("0"), Seg_No_Label, QString(), 0, y);
    Whole_Geometry_Label = new QLabel(QStringLiteral("(0 - whole geometry)"), this);
    Whole_Geometry_Label->setObjectName(QStringLiteral("Whole_Geometry_Label"));
    // Fills the room of columns 1 and 2, which this row leaves free: x 268, width 168, ending at
    // 436.
    Whole_Geometry_Label->setGeometry(10 + transformation_label_width + edit_width + 8, y, 2 * edit_width + 8, 26);
    y += row_height + 10;

    // 10 + 170 + 240 + 16 = 436, the right end of column 2. OK ends there and Cancel ends 10 px
    // before OK begins.
    const int right_edge = 10 + transformation_label_width + 3 * edit_width + 16;
    OK_Button = make_button(this, "OK_Button", QStringLiteral("OK"), right_edge - 100, y, 100, 36);
    Cancel_Button = make_button(this, "Cancel_Button", QStringLiteral("Cancel"), right_edge - 210, y, 100, 36);
    OK_Button->setDefault(true);
    resize(right_edge + 10, y + 36 + 10);

    connect(OK_Button, &QPushButton::clicked, this, &TGemetric_Transformation_Form::OK_ButtonClick);
    connect(Cancel_Button, &QPushButton::clicked, this, &TGemetric_Transformation_Form::Cancel_ButtonClick);
    // textChanged, not textEdited: a text set by code is copied as well.
    connect(aX_Edit, &QLineEdit::textChanged, this, &TGemetric_Transformation_Form::aX_EditChange);
}

void TGemetric_Transformation_Form::OK_ButtonClick() {
    finish(Modal_Result::OK);
}

void TGemetric_Transformation_Form::Cancel_ButtonClick() {
    finish(Modal_Result::Cancel);
}

void TGemetric_Transformation_Form::aX_EditChange() {
    // Overwrites whatever Y and Z held. Their own changes are not connected to a handler here, so
    // the copy starts no further one.
    aY_Edit->setText(aX_Edit->text());
    aZ_Edit->setText(aX_Edit->text());
}
