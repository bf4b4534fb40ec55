#pragma once
// The selection window: a list of names of which the user chooses one, with two
// optional extra buttons that add a label name to the list or remove one. The list
// stays the caller's: the window keeps a pointer to the caller's vector and edits
// it in place. The extra buttons keep their visibility, captions and actions from
// the last use, so every caller sets them before showing the window.

#include <string>
#include <vector>

#include "ui/forms/form_widgets.h"

class QListWidget;
class QPushButton;
class User_Interaction;

class TSelection_List_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TSelection_List_Form(QWidget* parent = nullptr);

    // The interface through which "Add label" asks for the name.
    void set_user_interaction(User_Interaction* interaction) { interaction_ = interaction; }

    // Keeps the caller's vector, sets Selection_Result to -1, fills the list with
    // the names in order and selects item 0.
    void fill_selection(std::vector<std::string>* names);
    // Sets up both extra buttons for one use: entry i of actions is the action of
    // extra button i ("Add label" captioned "Add label", "Remove label" captioned
    // "Remove current label", any other text captioned with itself); a button
    // without an entry, or with an empty one, is hidden and does nothing.
    void set_extra_buttons(const std::vector<std::string>& actions);
    // The list's selected index, -1 when nothing is selected.
    int selected_index() const;

    void OK_ButtonClick();
    void ListBoxDblClick();
    void Cancel_ButtonClick();
    // With the action "Add label": asks "Label name: " and appends a non-empty answer
    // given with OK to the caller's vector, then refills the list (nothing selected).
    void Extra_ButtonClick();
    // With the action "Remove label": removes the selected name from the caller's
    // vector and refills the list.
    void Extra_Button_2Click();
    // Esc and the title-bar close act as Cancel.
    void reject() override;

    QListWidget* ListBox;
    QPushButton* OK_Button;
    QPushButton* Cancel_Button;
    QPushButton* Extra_Button;
    QPushButton* Extra_Button_2;

    std::vector<std::string>* Selection_Items = nullptr;
    int Selection_Result = -1;
    std::string Extra_Button_Action;
    std::string Extra_Button_2_Action;

private:
    void refill_list();

    User_Interaction* interaction_ = nullptr;
};
