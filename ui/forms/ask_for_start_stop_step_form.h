#pragma once
// The range dialog: a start value, an end value and a step, for commands that
// sweep a value over a range. "CLOSE" always confirms (OK); the title-bar close
// gives Cancel.

#include <string>

#include "ui/forms/form_widgets.h"

class QLineEdit;
class QPushButton;

class TAskFor_StartStopStep_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TAskFor_StartStopStep_Form(QWidget* parent = nullptr);

    void Close_ButtonClick();

    QLineEdit* Start_Value_Edit;
    QLineEdit* Stop_Value_Edit;
    QLineEdit* Step_Value_Edit;
    QPushButton* Close_Button;
};
