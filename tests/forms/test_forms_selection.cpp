// The selection window: choosing, cancelling, and the two extra buttons that add a
// label name (asked through the user interaction) or remove the selected one.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include <string>
#include <vector>

#include "support/scripted_user_interaction.h"
#include "ui/forms/selection_list_form.h"

namespace {

std::vector<std::string> list_items(const TSelection_List_Form& form) {
    std::vector<std::string> items;
    for (int i = 0; i < form.ListBox->count(); ++i) items.push_back(form.ListBox->item(i)->text().toStdString());
    return items;
}

}  // namespace

TEST(Forms, Selection) {
    Scripted_User_Interaction ui;
    TSelection_List_Form form;
    form.set_user_interaction(&ui);
    std::vector<std::string> names = {"RSPV", "LIPV"};

    // Filling selects item 0 and clears the result; OK takes the selected index.
    form.Selection_Result = 5;
    form.fill_selection(&names);
    EXPECT_EQ(form.Selection_Result, -1);
    EXPECT_EQ(form.selected_index(), 0);
    EXPECT_EQ(list_items(form), names);
    EXPECT_EQ(form.ListBox->sizeHintForRow(0), 20);
    form.ListBox->setCurrentRow(1);
    form.OK_ButtonClick();
    EXPECT_EQ(form.Selection_Result, 1);
    form.ListBox->setCurrentRow(0);
    form.ListBoxDblClick();
    EXPECT_EQ(form.Selection_Result, 0);
    // OK with nothing selected gives -1; Cancel gives -1 even with a selection.
    form.ListBox->clearSelection();
    form.OK_ButtonClick();
    EXPECT_EQ(form.Selection_Result, -1);
    form.ListBox->setCurrentRow(1);
    form.Cancel_ButtonClick();
    EXPECT_EQ(form.Selection_Result, -1);
    // An empty list gives -1 on OK.
    std::vector<std::string> none;
    form.fill_selection(&none);
    form.OK_ButtonClick();
    EXPECT_EQ(form.Selection_Result, -1);

    // "Add label": a name given with OK is appended to the caller's vector and the
    // list, and nothing is selected afterwards.
    form.fill_selection(&names);
    form.Extra_Button_Action = "Add label";
    ui.expect_text("Label name: ", "LAA");
    form.Extra_Button->click();
    EXPECT_EQ(names, (std::vector<std::string>{"RSPV", "LIPV", "LAA"}));
    EXPECT_EQ(list_items(form), names);
    EXPECT_EQ(form.selected_index(), -1);
    // An empty answer, or Cancel, changes nothing.
    ui.expect_text("Label name: ", "");
    form.Extra_ButtonClick();
    ui.expect_text("Label name: ", "MA", Modal_Result::Cancel);
    form.Extra_ButtonClick();
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(form.ListBox->count(), 3);
    ui.verify();

    // "Remove label": nothing selected changes nothing; the selected name goes.
    form.Extra_Button_2_Action = "Remove label";
    form.Extra_Button_2Click();
    EXPECT_EQ(names.size(), 3u);
    form.ListBox->setCurrentRow(1);
    form.Extra_Button_2->click();
    EXPECT_EQ(names, (std::vector<std::string>{"RSPV", "LAA"}));
    EXPECT_EQ(list_items(form), names);
    EXPECT_EQ(form.selected_index(), -1);
    // Removing the last remaining name leaves an empty vector and an empty list.
    std::vector<std::string> one = {"SC"};
    form.fill_selection(&one);
    form.Extra_Button_2Click();
    EXPECT_TRUE(one.empty());
    EXPECT_EQ(form.ListBox->count(), 0);

    // An action text that does not match does nothing, whatever the caption says
    // (no question is asked: the script would fail on one).
    form.fill_selection(&names);
    form.Extra_Button->setText("Add label");
    form.Extra_Button_Action = "Add Label";
    form.Extra_ButtonClick();
    form.Extra_Button_2->setText("Remove current label");
    form.Extra_Button_2_Action = "Remove";
    form.Extra_Button_2Click();
    EXPECT_EQ(names.size(), 2u);

    // The extra buttons keep their state between uses.
    form.Extra_Button->show();
    form.fill_selection(&names);
    EXPECT_FALSE(form.Extra_Button->isHidden());
    EXPECT_EQ(form.Extra_Button->text(), "Add label");
    EXPECT_EQ(form.Extra_Button_Action, "Add Label");
    EXPECT_TRUE(form.Extra_Button_2->isHidden());
    EXPECT_EQ(form.Extra_Button_2_Action, "Remove");
}
