// Every button and every way of closing each window, during a real modal show:
// the returned modal result is OK (1) or Cancel (2), never Qt's Rejected (0).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QDialog>

#include <algorithm>
#include <string>
#include <vector>

#include "forms_test_tools.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/about_window_form.h"
#include "ui/forms/annotation_parameters_form.h"
#include "ui/forms/app_settings_form.h"
#include "ui/forms/ask_for_single_item_form.h"
#include "ui/forms/ask_for_start_stop_step_form.h"
#include "ui/forms/display_options_form.h"
#include "ui/forms/geometric_transformation_form.h"
#include "ui/forms/help_form.h"
#include "ui/forms/lumtra_options_form.h"
#include "ui/forms/progress_form.h"
#include "ui/forms/rich_edit_form.h"
#include "ui/forms/selection_list_form.h"
#include "ui/forms/stringgrid_form.h"

namespace {

// How the window is ended: a button by objectName, the title-bar close or Esc.
constexpr const char* title_bar = "<title bar>";
constexpr const char* escape_key = "<Esc>";

// One case of the table: the window's objectName, the way it is ended, and the result expected
// from the modal show. The pointers own nothing, so they must refer to text that outlives the
// table, as the literals here do.
struct Wiring_Row {
    const char* form;
    const char* how;
    Modal_Result expected;
};

// Finds a window by its objectName, not by its class or accessor name, so the spelling in the
// table must match exactly, "Gemetric_Transformation_Form" included. The pointer is the address of
// a window that the accessor hands out by reference, so callers must not delete it. A new window
// has to be entered here before a row can name it.
QDialog* form_named(const Common_Forms& forms, const std::string& name) {
    for (QDialog* form : std::vector<QDialog*>{
             &forms.Progress_Form(), &forms.StringGrid_Form(), &forms.Rich_Edit_Form(),
             &forms.Selection_List_Form(), &forms.Ask_For_Single_Item_Form1(),
             &forms.AskFor_StartStopStep_Form(), &forms.App_Settings_Form(),
             &forms.Annotation_Parameters_Form(), &forms.LUMTRA_Options_Form(),
             &forms.Display_Options_Form_1(), &forms.Gemetric_Transformation_Form(), &forms.Help_Form(),
             &forms.About_Window_Form1()})
        if (form->objectName().toStdString() == name) return form;
    // Reached when no window carries the name, for instance after a typing slip in a row.
    return nullptr;
}

}  // namespace

TEST(Forms, ModalWiring) {
    const Modal_Result OK = Modal_Result::OK;
    const Modal_Result Cancel = Modal_Result::Cancel;
    // The rows are used twice: first to drive the windows, then as the list of known buttons. The
    // Cancel_Button of Progress_Form gives OK, unlike the other buttons of that name.
    const std::vector<Wiring_Row> rows = {
        {"Progress_Form", "Cancel_Button", OK},
        {"Progress_Form", title_bar, Cancel},
        {"Progress_Form", escape_key, Cancel},
        {"StringGrid_Form", "Close_Button", OK},
        {"StringGrid_Form", title_bar, Cancel},
        {"Rich_Edit_Form", "Close_Button", OK},
        {"Rich_Edit_Form", title_bar, Cancel},
        {"Selection_List_Form", "OK_Button", OK},
        {"Selection_List_Form", "Cancel_Button", Cancel},
        {"Selection_List_Form", title_bar, Cancel},
        {"Selection_List_Form", escape_key, Cancel},
        {"Ask_For_Single_Item_Form1", "OK_Button", OK},
        {"Ask_For_Single_Item_Form1", "Cancel_Button", Cancel},
        {"Ask_For_Single_Item_Form1", title_bar, Cancel},
        {"Ask_For_Single_Item_Form1", escape_key, Cancel},
        {"AskFor_StartStopStep_Form", "Close_Button", OK},
        {"AskFor_StartStopStep_Form", title_bar, Cancel},
        {"App_Settings_Form", "Close_Button", OK},
        {"App_Settings_Form", "Cancel_Button", Cancel},
        {"App_Settings_Form", title_bar, Cancel},
        {"Annotation_Parameters_Form", "OK_Button", OK},
        {"Annotation_Parameters_Form", "Cancel_Button", Cancel},
        {"Annotation_Parameters_Form", title_bar, Cancel},
        {"LUMTRA_Options_Form", "Ok_Button", OK},
        {"LUMTRA_Options_Form", "Cancel_Button", Cancel},
        {"LUMTRA_Options_Form", title_bar, Cancel},
        {"Display_Options_Form_1", "OK_Button", OK},
        {"Display_Options_Form_1", "Cancel_Button", Cancel},
        {"Display_Options_Form_1", title_bar, Cancel},
        {"Gemetric_Transformation_Form", "OK_Button", OK},
        {"Gemetric_Transformation_Form", "Cancel_Button", Cancel},
        {"Gemetric_Transformation_Form", title_bar, Cancel},
        {"Help_Form", "Close_Button", OK},
        {"Help_Form", title_bar, Cancel},
        {"About_Window_Form1", "Close_Button", OK},
        {"About_Window_Form1", title_bar, Cancel},
    };

    // One set of windows serves all rows, so Selection_List_Form is shown four times in turn and
    // has to work again after each ending.
    Common_Forms forms;
    for (const Wiring_Row& row : rows) {
        SCOPED_TRACE(std::string(row.form) + " / " + row.how);
        QDialog* form = form_named(forms, row.form);
        // A null here leaves the whole test at once, which is why the second loop can use
        // form_named without checking again.
        ASSERT_NE(form, nullptr);
        const std::string how = row.how;
        // The lambda ends the window from inside its modal show. It holds how as a std::string, so
        // the comparisons with title_bar and escape_key compare text, not pointers.
        const Modal_Result result = exec_with(*form, [form, how] {
            if (how == title_bar) {
                form->close();
            } else if (how == escape_key) {
                press_key(form, Qt::Key_Escape);
            } else {
                auto* button = form->findChild<QAbstractButton*>(QString::fromStdString(how));
                // If no button has the name, done(99) still ends the modal loop, so the test does
                // not hang; 99 is neither OK nor Cancel.
                if (button) button->click();
                else form->done(99);
            }
        });
        // As plain integers, a failure prints the numeric codes.
        EXPECT_EQ(static_cast<int>(result), static_cast<int>(row.expected));
        EXPECT_FALSE(form->isVisible());
    }

    // Every push button of every window is in the table, except those whose handlers
    // do not end the window (copy, presets, extra buttons).
    const std::vector<std::string> not_ending = {"StringGrid_Form/CopyTableButton", "StringGrid_Form/CopyTableHButton",
                                                 "Selection_List_Form/Extra_Button",
                                                 "Selection_List_Form/Extra_Button_2",
                                                 "Display_Options_Form_1/P1_Limits_Button",
                                                 "Display_Options_Form_1/P2_Limits_Button"};
    // A window with several rows is checked once for each of them, with the same outcome.
    for (const Wiring_Row& row : rows) {
        QDialog* form = form_named(forms, row.form);
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            // The window name is part of the key because names such as Close_Button occur in
            // several windows.
            const std::string key = std::string(row.form) + "/" + button->objectName().toStdString();
            bool listed = std::find(not_ending.begin(), not_ending.end(), key) != not_ending.end();
            // A row counts only if both window and button match: "Help_Form" with "Close_Button"
            // does not cover the Close_Button of Rich_Edit_Form.
            for (const Wiring_Row& other : rows)
                listed = listed || (std::string(other.form) == row.form && button->objectName() == other.how);
            // EXPECT lets the loop go on, so one run reports every unlisted button by its key.
            EXPECT_TRUE(listed) << key;
        }
    }
}
