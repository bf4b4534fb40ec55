/*
 * Asks for one line of text. The caller sets the question and default with prepare, shows the
 * dialog, and takes the answer from last_text if the result is OK. Cancel doesn't restore the
 * default, so the result has to be checked before the text is used.
 */
#include "ui/forms/ask_for_single_item_form.h"

#include <QLineEdit>
#include <QPushButton>

TAsk_For_Single_Item_Form1::TAsk_For_Single_Item_Form1(QWidget* parent)
    : Zentrel_Dialog(QStringLiteral("Ask_For_Single_Item_Form1"), QStringLiteral("Input"), parent) {
    setFont(sans_font(16));
    setFixedSize(546, 70);

    // The text given here is only a placeholder until prepare replaces it.
    Edit_Box = new QLineEdit(QStringLiteral("Edit_Box"), this);
    Edit_Box->setObjectName(QStringLiteral("Edit_Box"));
    Edit_Box->setGeometry(10, 19, 310, 32);
    Cancel_Button = make_button(this, "Cancel_Button", QStringLiteral("Cancel"), 330, 15, 100, 40);
    OK_Button = make_button(this, "OK_Button", QStringLiteral("OK"), 436, 15, 100, 40);
    OK_Button->setDefault(true);

    connect(OK_Button, &QPushButton::clicked, this, &TAsk_For_Single_Item_Form1::OK_ButtonClick);
    connect(Cancel_Button, &QPushButton::clicked, this, &TAsk_For_Single_Item_Form1::Cancel_ButtonClick);
}

void TAsk_For_Single_Item_Form1::prepare(const std::string& caption, const std::string& default_text) {
    setWindowTitle(to_qstring(caption));
    Edit_Box->setText(to_qstring(default_text));
}

std::string TAsk_For_Single_Item_Form1::last_text() const {
    return to_8bit(Edit_Box->text());
}

void TAsk_For_Single_Item_Form1::OK_ButtonClick() {
    finish(Modal_Result::OK);
}

void TAsk_For_Single_Item_Form1::Cancel_ButtonClick() {
    finish(Modal_Result::Cancel);
}

void TAsk_For_Single_Item_Form1::showEvent(QShowEvent* event) {
    Zentrel_Dialog::showEvent(event);
    // Done at each show, so the keyboard goes straight to the edit and the first key typed
    // replaces the whole default; Enter accepts it unchanged.
    Edit_Box->setFocus();
    Edit_Box->selectAll();
}
