/*
 * Asks for a start, an end and a step value, beginning with 0, 1 and 0.1. The edits are public and
 * hold plain text that isn't checked here, so the caller has to parse them and deal with a zero
 * step or an end below the start.
 */
#include "ui/forms/ask_for_start_stop_step_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TAskFor_StartStopStep_Form::TAskFor_StartStopStep_Form(QWidget* parent)
    : Zentrel_Dialog(QStringLiteral("AskFor_StartStopStep_Form"), QStringLiteral("Query"), parent) {
    setFont(sans_font(16));
    resize(464, 184);

    Form_Placer rows(this, 16, 24, 140, 150, 44);
    Start_Value_Edit = rows.edit("Start_Value_Edit", QStringLiteral("Starting value"), QStringLiteral("0"));
    Stop_Value_Edit = rows.edit("Stop_Value_Edit", QStringLiteral("End value"), QStringLiteral("1"));
    Step_Value_Edit = rows.edit("Step_Value_Edit", QStringLiteral("Step"), QStringLiteral("0.1"));

    Close_Button = make_button(this, "Close_Button", QStringLiteral("CLOSE"), 336, 24, 112, 128);
    // Makes Enter confirm the three values; the dialog adds no Cancel button of its own.
    Close_Button->setDefault(true);
    connect(Close_Button, &QPushButton::clicked, this, &TAskFor_StartStopStep_Form::Close_ButtonClick);
}

void TAskFor_StartStopStep_Form::Close_ButtonClick() {
    finish(Modal_Result::OK);
}
