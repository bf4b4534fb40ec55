#pragma once
// The geometrical transformation dialog: translation, rotation angles, scale
// factors and the segment they apply to (0 for the whole geometry). Whenever the
// X scale's text changes, from the user or from code, it is copied into the Y and
// Z scales, so one factor scales all axes unless Y or Z is edited afterwards.

#include "ui/forms/form_widgets.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TGemetric_Transformation_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TGemetric_Transformation_Form(QWidget* parent = nullptr);

    void OK_ButtonClick();
    void Cancel_ButtonClick();
    // Copies aX_Edit's text into aY_Edit and aZ_Edit.
    void aX_EditChange();

    QLineEdit* X_Edit;
    QLineEdit* Y_Edit;
    QLineEdit* Z_Edit;
    QLineEdit* Teta_Edit;
    QLineEdit* Fi_Edit;
    QLineEdit* aX_Edit;
    QLineEdit* aY_Edit;
    QLineEdit* aZ_Edit;
    QLineEdit* Seg_No_Edit;
    QLabel* Translation_Label;
    QLabel* Rotation_Label;
    QLabel* Scaling_Label;
    QLabel* Seg_No_Label;
    QLabel* Whole_Geometry_Label;
    QPushButton* OK_Button;
    QPushButton* Cancel_Button;
};
