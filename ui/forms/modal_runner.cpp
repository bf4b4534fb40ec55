/*
 * Runs a dialog through exec and turns every code but OK's into Cancel.
 */
#include "ui/forms/modal_runner.h"

#include <QDialog>

Modal_Result modal_result_from_code(int code) {
    return code == static_cast<int>(Modal_Result::OK) ? Modal_Result::OK : Modal_Result::Cancel;
}

Modal_Result Qt_Modal_Runner::run(QDialog& dialog) { return modal_result_from_code(dialog.exec()); }
