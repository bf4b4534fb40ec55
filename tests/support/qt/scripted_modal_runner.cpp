/*
 * Plays a dialog from the script: takes the action queued for its objectName, runs it on the shown
 * dialog and records the outcome. A dialog without a scripted action is cancelled unshown.
 */
#include "support/qt/scripted_modal_runner.h"

#include <QDialog>
#include <gtest/gtest.h>

#include "ui/forms/text_conversion.h"

Modal_Result Scripted_Modal_Runner::run(QDialog& dialog) {
    const std::string name = to_8bit(dialog.objectName());
    const std::string title = to_8bit(dialog.windowTitle());
    auto action = ui_.take_dialog(name);
    if (!action) return Modal_Result::Cancel;
    dialog.show();
    Modal_Result result = (*action)(dialog);
    if (result == Modal_Result::None) {
        ADD_FAILURE() << "The scripted action for dialog " << name << " returned no result";
        result = Modal_Result::Cancel;
    }
    // An action that clicked a closing button has already hidden the dialog.
    if (dialog.isVisible()) dialog.done(static_cast<int>(result));
    ui_.record("dialog: " + name + " \"" + title + "\" -> " +
               (result == Modal_Result::OK ? "OK" : "Cancel"));
    return result;
}
