#include "ui/forms/progress_form.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Line breaks of any convention become the document's block breaks.
QString log_text(const std::string& text) {
    QString q = form_text(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return q;
}

}  // namespace

TProgress_Form::TProgress_Form(QWidget* parent)
    : Zentrel_Dialog(QStringLiteral("Progress_Form"), QStringLiteral("Please wait..."), parent) {
    resize(569, 465);

    RichEditMain = new QPlainTextEdit(this);
    RichEditMain->setObjectName(QStringLiteral("RichEditMain"));
    RichEditMain->setGeometry(8, 8, 553, 401);
    RichEditMain->setReadOnly(true);
    RichEditMain->setUndoRedoEnabled(false);
    RichEditMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEditMain->setFont(fixed_font(16));
    QPalette palette = RichEditMain->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    RichEditMain->setPalette(palette);

    Cancel_Button = make_button(this, "Cancel_Button", QStringLiteral("CLOSE"), 8, 415, 553, 42);
    connect(Cancel_Button, &QPushButton::clicked, this, &TProgress_Form::Cancel_ButtonClick);
}

bool TProgress_Form::log_is_empty() const {
    return RichEditMain->document()->isEmpty();
}

void TProgress_Form::add_text(const std::string& text) {
    // Written through a cursor of its own so that the view neither repaints nor
    // moves the user's cursor; the scroll follows explicitly.
    QTextCursor cursor(RichEditMain->document());
    cursor.movePosition(QTextCursor::End);
    if (!log_is_empty()) cursor.insertBlock();
    cursor.insertText(log_text(text));
    scroll_to_bottom();
}

void TProgress_Form::replace_last_line_with_text(const std::string& text) {
    QTextCursor cursor(RichEditMain->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(log_text(text));
    scroll_to_bottom();
}

void TProgress_Form::clear() {
    RichEditMain->clear();
}

int TProgress_Form::line_count() const {
    return log_is_empty() ? 0 : RichEditMain->document()->blockCount();
}

std::string TProgress_Form::line(int index) const {
    if (index < 0 || index >= line_count()) return {};
    return form_8bit(RichEditMain->document()->findBlockByNumber(index).text());
}

std::string TProgress_Form::last_line() const {
    return line(line_count() - 1);
}

void TProgress_Form::scroll_to_bottom() {
    QScrollBar* bar = RichEditMain->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TProgress_Form::Cancel_ButtonClick() {
    finish(Modal_Result::OK);
}
