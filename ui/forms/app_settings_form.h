#pragma once
// The application settings window: the maximum number of geometry nodes an import
// keeps without downsampling. It owns the settings record the commands use.
// "CLOSE" confirms (OK) and "Cancel" discards (Cancel); apply_result stores the
// edit only on OK and only when it holds a positive whole number.

#include <string>

#include "numerics/application_settings.h"
#include "ui/forms/form_widgets.h"

class QLineEdit;
class QPushButton;
class User_Interaction;

class TApp_Settings_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TApp_Settings_Form(QWidget* parent = nullptr);

    // Does nothing; called when the main window is first shown.
    void initialize();
    // Writes the current maximum into the edit, before a show.
    void fill_from_settings();
    // After a show: on OK stores the edit when it is a positive whole number and
    // returns true; any other text shows a message naming the field and the text
    // and keeps the old value. Cancel discards the edit.
    bool apply_result(Modal_Result result, User_Interaction& interaction);

    void Close_ButtonClick();
    void Cancel_ButtonClick();

    QLineEdit* MaxGeoNodes_Number_Edit;
    QPushButton* Close_Button;
    QPushButton* Cancel_Button;

    Application_Settings_Class Application_Settings;
    // The program folder, set by the main window at its first show.
    std::string Application_Path;
};
