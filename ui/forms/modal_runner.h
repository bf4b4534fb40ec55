#pragma once
// Every modal dialog of the program is shown through a Modal_Runner, so that tests can
// fill a dialog's controls and close it without a person (Scripted_Modal_Runner).

#include "numerics/user_interaction.h"

class QDialog;

class Modal_Runner {
public:
    virtual ~Modal_Runner() = default;
    // Shows the dialog modally; OK or Cancel as the dialog closed (the title-bar close
    // and Esc give Cancel).
    virtual Modal_Result run(QDialog& dialog) = 0;
};

// Result code of QDialog::exec as the program's modal result: 1 is OK, 2 (done(2)) and
// Qt's Rejected (0) are Cancel.
Modal_Result modal_result_from_code(int code);

class Qt_Modal_Runner : public Modal_Runner {
public:
    Modal_Result run(QDialog& dialog) override;
};
