/*
 * Edits one number of the settings record that the form itself holds. The caller runs the steps in
 * order: fill_from_settings copies the record into the edit, the dialog is shown, and apply_result
 * takes the dialog's result and writes the number back if it is valid. The button handlers only
 * set that result, so closing the window alone doesn't change the record.
 */
#include "ui/forms/app_settings_form.h"

#include <QLineEdit>
#include <QPushButton>

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"

TApp_Settings_Form::TApp_Settings_Form(QWidget* parent)
    : Zentrel_Dialog(QStringLiteral("App_Settings_Form"), QStringLiteral("Application settings"),
                     parent) {
    resize(420, 120);
    Form_Placer rows(this, 16, 20, 250, 120, 32);
    MaxGeoNodes_Number_Edit = rows.edit("MaxGeoNodes_Number_Edit",
                                        QStringLiteral("Maximum number of goemetry nodes"),
                                        QStringLiteral("0"));
    // False because the value is a whole number; fields with fractions pass true.
    set_digits_only(MaxGeoNodes_Number_Edit, false);

    Cancel_Button = make_button(this, "Cancel_Button", QStringLiteral("Cancel"), 170, 68, 110, 36);
    Close_Button = make_button(this, "Close_Button", QStringLiteral("CLOSE"), 294, 68, 110, 36);
    Close_Button->setDefault(true);
    connect(Close_Button, &QPushButton::clicked, this, &TApp_Settings_Form::Close_ButtonClick);
    connect(Cancel_Button, &QPushButton::clicked, this, &TApp_Settings_Form::Cancel_ButtonClick);
}

void TApp_Settings_Form::initialize() {}

void TApp_Settings_Form::fill_from_settings() {
    // Also removes a text that was refused or cancelled earlier, which otherwise stays in the
    // edit.
    MaxGeoNodes_Number_Edit->setText(QString::number(Application_Settings.Max_Geometry_Nodes_Number));
}

bool TApp_Settings_Form::apply_result(Modal_Result result, User_Interaction& interaction) {
    if (result != Modal_Result::OK) return false;
    const std::string text = to_8bit(MaxGeoNodes_Number_Edit->text());
    const std::optional<int> value = parse_int(text);
    // An empty optional means the text wasn't a number; the test for it must come first, since
    // *value may not be read then. Zero and negative numbers parse but are refused too, so "0" and
    // "-5" both lead to the message.
    if (!value || *value <= 0) {
        interaction.message(field_name(*MaxGeoNodes_Number_Edit) +
                            " must be a positive whole number: '" + text + "'. The value " +
                            std::to_string(Application_Settings.Max_Geometry_Nodes_Number) +
                            " is kept.");
        return false;
    }
    // Reached only with a value of at least 1, so this form can't store a zero or negative limit.
    Application_Settings.Max_Geometry_Nodes_Number = *value;
    return true;
}

void TApp_Settings_Form::Close_ButtonClick() {
    finish(Modal_Result::OK);
}

void TApp_Settings_Form::Cancel_ButtonClick() {
    finish(Modal_Result::Cancel);
}
