// The one-value and range dialogs, and the Qt user interaction sending its text,
// range, list and progress operations to the common windows.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <string>
#include <vector>

#include "forms_test_tools.h"
#include "ui/forms/ask_for_single_item_form.h"
#include "ui/forms/ask_for_start_stop_step_form.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/progress_form.h"
#include "ui/forms/qt_user_interaction.h"
#include "ui/forms/selection_list_form.h"

TEST(Forms, Input) {
    // Cancel gives 2 whatever was typed; the text stays in the edit.
    TAsk_For_Single_Item_Form1 single;
    single.prepare("Threshold:", "0.5");
    EXPECT_EQ(exec_with(single, [&] {
                  single.Edit_Box->setText("12");
                  single.Cancel_Button->click();
              }),
              Modal_Result::Cancel);
    EXPECT_EQ(single.last_text(), "12");
    // An empty answer with OK gives 1 and an empty text.
    EXPECT_EQ(exec_with(single, [&] {
                  single.Edit_Box->clear();
                  single.OK_Button->click();
              }),
              Modal_Result::OK);
    EXPECT_EQ(single.last_text(), "");
    // Enter in the edit confirms.
    single.prepare("Name:", "LAA");
    EXPECT_EQ(exec_with(single, [&] { press_key(single.Edit_Box, Qt::Key_Return); }), Modal_Result::OK);

    // The range dialog's CLOSE confirms the values shown, changed or not.
    TAskFor_StartStopStep_Form range;
    EXPECT_EQ(exec_with(range, [&] { range.Close_Button->click(); }), Modal_Result::OK);
    EXPECT_EQ(range.Step_Value_Edit->text(), "0.1");

    // The Qt user interaction asks through these windows.
    Common_Forms forms;
    Qt_User_Interaction ui;
    ui.progress_add("written before the windows");
    ui.use_forms(&forms);
    TAsk_For_Single_Item_Form1& ask = forms.Ask_For_Single_Item_Form1();

    QTimer::singleShot(0, [&] {
        EXPECT_EQ(ask.windowTitle(), "Radius [mm]:");
        EXPECT_EQ(ask.Edit_Box->text(), "5");
        ask.Edit_Box->setText("7.5");
        ask.OK_Button->click();
    });
    User_Interaction::Text_Answer answer = ui.ask_text("Radius [mm]:", "5");
    EXPECT_EQ(answer.result, Modal_Result::OK);
    EXPECT_EQ(answer.text, "7.5");

    // After Cancel, or the title bar, the edit's text still comes back, and stays the
    // last text until the next question or a command writing the edit.
    QTimer::singleShot(0, [&] {
        ask.Edit_Box->setText("9");
        ask.close();
    });
    answer = ui.ask_text("Radius [mm]:", "5");
    EXPECT_EQ(answer.result, Modal_Result::Cancel);
    EXPECT_EQ(answer.text, "9");
    EXPECT_EQ(ui.last_text(), "9");
    ask.Edit_Box->setText("11");
    EXPECT_EQ(ui.last_text(), "11");

    TAskFor_StartStopStep_Form& query = forms.AskFor_StartStopStep_Form();
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(query.windowTitle(), "Threshold range");
        query.Stop_Value_Edit->setText("2");
        query.Close_Button->click();
    });
    const User_Interaction::Range_Answer range_answer = ui.ask_start_stop_step("Threshold range", "0", "1", "1");
    EXPECT_EQ(range_answer.result, Modal_Result::OK);
    EXPECT_EQ(range_answer.start, "0");
    EXPECT_EQ(range_answer.stop, "2");
    EXPECT_EQ(range_answer.step, "1");
    QTimer::singleShot(0, [&] { query.close(); });
    EXPECT_EQ(ui.ask_start_stop_step("", "0", "1", "0.1").result, Modal_Result::Cancel);
    EXPECT_EQ(query.windowTitle(), "Query");

    // The list: extra buttons set on every call (shown with their actions, or hidden).
    TSelection_List_Form& selection = forms.Selection_List_Form();
    std::vector<std::string> labels = {"LAA", "MA"};
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(selection.windowTitle(), "Select label");
        EXPECT_FALSE(selection.Extra_Button->isHidden());
        EXPECT_EQ(selection.Extra_Button->text(), "Add label");
        EXPECT_EQ(selection.Extra_Button_Action, "Add label");
        EXPECT_FALSE(selection.Extra_Button_2->isHidden());
        EXPECT_EQ(selection.Extra_Button_2->text(), "Remove current label");
        EXPECT_EQ(selection.Extra_Button_2_Action, "Remove label");
        // "Add label" asks through the same interface, in the one-value dialog.
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(ask.windowTitle(), "Label name: ");
            EXPECT_EQ(ask.Edit_Box->text(), "");
            ask.Edit_Box->setText("SC");
            ask.OK_Button->click();
        });
        selection.Extra_Button->click();
        selection.ListBox->setCurrentRow(2);
        selection.OK_Button->click();
    });
    EXPECT_EQ(ui.select_from_list("Select label", labels, {"Add label", "Remove label"}), 2);
    EXPECT_EQ(labels, (std::vector<std::string>{"LAA", "MA", "SC"}));

    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(selection.Extra_Button->isHidden());
        EXPECT_TRUE(selection.Extra_Button_2->isHidden());
        EXPECT_TRUE(selection.Extra_Button_Action.empty());
        EXPECT_EQ(selection.selected_index(), 0);
        selection.Cancel_Button->click();
    });
    EXPECT_EQ(ui.select_from_list("Select geometry to load", labels), -1);

    // The progress operations write into the progress window.
    TProgress_Form& progress = forms.Progress_Form();
    EXPECT_EQ(progress.line_count(), 1);
    EXPECT_EQ(progress.line(0), "written before the windows");
    ui.progress_clear();
    ui.progress_caption("Processing...");
    ui.progress_add("Loading surface 1");
    ui.progress_add("Processing point: 1");
    ui.progress_replace_last("Processing point: 2");
    ui.progress_show();
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.windowTitle(), "Processing...");
    ASSERT_EQ(progress.line_count(), 2);
    EXPECT_EQ(progress.last_line(), "Processing point: 2");
    ui.progress_hide();
    EXPECT_FALSE(progress.isVisible());
    ui.use_forms(nullptr);
}
