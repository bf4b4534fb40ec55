/*
 * Shows report text in a read-only editor above a full-width close button. Text is appended to the
 * document without moving the view, and the controls are placed by hand, once in the constructor
 * and again on each resize.
 */
#include "ui/forms/rich_edit_form.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {
constexpr int rich_edit_button_height = 40;
}

TRich_Edit_Form::TRich_Edit_Form(QWidget* parent)
    : Zentrel_Dialog(QStringLiteral("Rich_Edit_Form"), QStringLiteral("Notification"), parent) {
    RichEdit = new QPlainTextEdit(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setReadOnly(true);
    // A report is never edited by the user, so no undo history is kept for the inserted text.
    RichEdit->setUndoRedoEnabled(false);
    RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit->setFont(sans_font(12));

    Close_Button = make_button(this, "Close_Button", QStringLiteral("CLOSE"), 0, 0, 10, 10);
    connect(Close_Button, &QPushButton::clicked, this, &TRich_Edit_Form::Close_ButtonClick);
    resize(763, 574);
    place_controls();
}

void TRich_Edit_Form::add_text(const std::string& text) {
    QString q = to_qstring(text);
    // The pair goes first; replacing single '\r' first would turn each "\r\n" into two line
    // breaks.
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A cursor of its own: the view keeps its scroll position.
    QTextCursor cursor(RichEdit->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block, so the first text goes into it and no blank line
    // leads the report.
    if (!RichEdit->document()->isEmpty()) cursor.insertBlock();
    cursor.insertText(q);
}

void TRich_Edit_Form::clear_text() {
    RichEdit->clear();
}

std::string TRich_Edit_Form::text() const {
    return to_8bit(RichEdit->toPlainText());
}

void TRich_Edit_Form::Close_ButtonClick() {
    finish(Modal_Result::OK);
}

void TRich_Edit_Form::resizeEvent(QResizeEvent* event) {
    Zentrel_Dialog::resizeEvent(event);
    place_controls();
}

void TRich_Edit_Form::place_controls() {
    // The editor keeps at least one pixel of height when the window is lower than the button.
    RichEdit->setGeometry(0, 0, width(), std::max(height() - rich_edit_button_height, 1));
    Close_Button->setGeometry(0, height() - rich_edit_button_height, width(), rich_edit_button_height);
}
