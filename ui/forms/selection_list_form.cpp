/*
 * Lets the user pick one name from a vector that belongs to the caller. fill_selection and
 * set_extra_buttons prepare the window before each show; the click handlers then edit the vector,
 * rebuild the list from it and leave the choice in Selection_Result. List rows and vector elements
 * stay in the same order, so a row number is also a vector index.
 */
#include "ui/forms/selection_list_form.h"

#include <QListWidget>
#include <QPushButton>

#include "numerics/user_interaction.h"

namespace {
constexpr int item_height = 20;
}

TSelection_List_Form::TSelection_List_Form(QWidget* parent)
    : Zentrel_Dialog(QStringLiteral("Selection_List_Form"), QStringLiteral("Selection"), parent) {
    setFont(sans_font(17));
    setFixedSize(511, 500);

    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setGeometry(10, 10, 491, 424);
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row for all, which holds because refill_list gives each item the
    // same height.
    ListBox->setUniformItemSizes(true);

    Extra_Button = make_button(this, "Extra_Button", QStringLiteral("... custom..."), 10, 446, 110, 44);
    Extra_Button_2 = make_button(this, "Extra_Button_2", QStringLiteral("... custom..."), 126, 446, 110,
                                 44);
    Extra_Button->hide();
    Extra_Button_2->hide();
    Cancel_Button = make_button(this, "Cancel_Button", QStringLiteral("Cancel"), 277, 446, 110, 44);
    OK_Button = make_button(this, "OK_Button", QStringLiteral("OK"), 391, 446, 110, 44);
    OK_Button->setDefault(true);

    connect(OK_Button, &QPushButton::clicked, this, &TSelection_List_Form::OK_ButtonClick);
    connect(Cancel_Button, &QPushButton::clicked, this, &TSelection_List_Form::Cancel_ButtonClick);
    connect(Extra_Button, &QPushButton::clicked, this, &TSelection_List_Form::Extra_ButtonClick);
    connect(Extra_Button_2, &QPushButton::clicked, this, &TSelection_List_Form::Extra_Button_2Click);
    // The signal's item is dropped: the double click has already selected its row, and
    // OK_ButtonClick reads the selection.
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { ListBoxDblClick(); });
}

// Rebuilds the whole list from the vector; without a vector the list stays empty.
void TSelection_List_Form::refill_list() {
    ListBox->clear();
    if (!Selection_Items) return;
    for (const std::string& name : *Selection_Items) {
        // Passing ListBox appends the item and makes the list its owner, so the next clear()
        // deletes it.
        auto* item = new QListWidgetItem(to_qstring(name), ListBox);
        item->setSizeHint(QSize(0, item_height));
    }
}

void TSelection_List_Form::fill_selection(std::vector<std::string>* names) {
    Selection_Items = names;
    Selection_Result = -1;
    refill_list();
    // With row 0 preselected, OK at once gives index 0.
    if (ListBox->count() > 0) ListBox->setCurrentRow(0);
}

void TSelection_List_Form::set_extra_buttons(const std::vector<std::string>& actions) {
    // Only the caption differs. The stored action stays "Remove label", since the click handler
    // compares with that text.
    const auto caption = [](const std::string& action) {
        return action == "Remove label" ? QStringLiteral("Remove current label") : to_qstring(action);
    };
    QPushButton* buttons[2] = {Extra_Button, Extra_Button_2};
    std::string* action_texts[2] = {&Extra_Button_Action, &Extra_Button_2_Action};
    for (std::size_t i = 0; i < 2; ++i) {
        // A missing entry counts as an empty action, which also wipes the action left by the
        // previous use.
        const std::string action = i < actions.size() ? actions[i] : std::string();
        *action_texts[i] = action;
        if (action.empty()) {
            buttons[i]->hide();
        } else {
            buttons[i]->setText(caption(action));
            buttons[i]->show();
        }
    }
}

int TSelection_List_Form::selected_index() const {
    const QList<QListWidgetItem*> selected = ListBox->selectedItems();
    return selected.isEmpty() ? -1 : ListBox->row(selected.front());
}

void TSelection_List_Form::OK_ButtonClick() {
    // OK with nothing selected still ends with OK, and the result is -1.
    Selection_Result = selected_index();
    finish(Modal_Result::OK);
}

void TSelection_List_Form::ListBoxDblClick() {
    OK_ButtonClick();
}

void TSelection_List_Form::Cancel_ButtonClick() {
    Selection_Result = -1;
    finish(Modal_Result::Cancel);
}

void TSelection_List_Form::reject() {
    Cancel_ButtonClick();
}

void TSelection_List_Form::Extra_ButtonClick() {
    // Without a name source or a vector, the click has no effect.
    if (Extra_Button_Action != "Add label" || !Selection_Items || !interaction_) return;
    const User_Interaction::Text_Answer answer = interaction_->ask_text("Label name: ", "");
    if (answer.result != Modal_Result::OK || answer.text.empty()) return;
    Selection_Items->push_back(answer.text);
    refill_list();
    // Nothing is selected after the change, so OK gives -1 until the user picks a row.
    ListBox->setCurrentRow(-1);
}

void TSelection_List_Form::Extra_Button_2Click() {
    if (Extra_Button_2_Action != "Remove label" || !Selection_Items) return;
    const int index = selected_index();
    if (index < 0 || index >= static_cast<int>(Selection_Items->size())) return;
    // Removing index 1 from A, B, C leaves A, C, and the rebuilt rows are numbered 0 and 1 again.
    Selection_Items->erase(Selection_Items->begin() + index);
    refill_list();
    ListBox->setCurrentRow(-1);
}
