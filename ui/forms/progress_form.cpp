#include "ui/forms/progress_form.h"

#include <QApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>

namespace {

// Line breaks of any convention become the document's block breaks.
QString log_text(const std::string& text) {
    QString q = to_qstring(text);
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

void TProgress_Form::append_pending(const std::string& text) {
    pending_.append(log_text(text).split(QLatin1Char('\n')));
    schedule_flush();
}

void TProgress_Form::schedule_flush() {
    if (flush_scheduled_) return;
    flush_scheduled_ = true;
    QMetaObject::invokeMethod(this, &TProgress_Form::flush, Qt::QueuedConnection);
}

void TProgress_Form::flush() {
    flush_scheduled_ = false;
    if (pending_.isEmpty()) return;
    // Written through a cursor of its own so that the user's cursor stays put; the
    // scroll to the newest line follows explicitly.
    QTextCursor cursor(RichEditMain->document());
    cursor.movePosition(QTextCursor::End);
    if (!log_is_empty()) cursor.insertBlock();
    cursor.insertText(pending_.join(QLatin1Char('\n')));
    pending_.clear();
    scroll_to_bottom();
}

void TProgress_Form::add_text(const std::string& text) {
    append_pending(text);
}

void TProgress_Form::replace_last_line_with_text(const std::string& text) {
    if (!pending_.isEmpty()) {
        pending_.removeLast();
        append_pending(text);
        return;
    }
    if (log_is_empty()) {
        append_pending(text);
        return;
    }
    // The last line is already in the control: rewrite it in place.
    QTextCursor cursor(RichEditMain->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(log_text(text));
    scroll_to_bottom();
}

void TProgress_Form::clear() {
    pending_.clear();
    RichEditMain->clear();
}

int TProgress_Form::line_count() {
    flush();
    return log_is_empty() ? 0 : RichEditMain->document()->blockCount();
}

std::string TProgress_Form::line(int index) {
    if (index < 0 || index >= line_count()) return {};
    return to_8bit(RichEditMain->document()->findBlockByNumber(index).text());
}

std::string TProgress_Form::last_line() {
    return line(line_count() - 1);
}

void TProgress_Form::setVisible(bool visible) {
    if (visible) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == this || (modal && !modal->windowHandle())) modal = nullptr;
        QWindow* over = modal ? modal->windowHandle() : nullptr;
        if (!windowHandle()) create();
        if (QWindow* own = windowHandle(); own && own->transientParent() != over) {
            // Qt decides whether a window is blocked when it is shown.
            if (isVisible()) Zentrel_Dialog::setVisible(false);
            own->setTransientParent(over);
        }
        // Qt looks again at a window that was not blocked when a modal window closes only
        // when it was blocked: the child of a dialog over another modal window would be
        // left blocked by the other one, without a WindowBlocked event, once the dialog
        // closed. The window follows its parent's hide itself.
        if (parent_modal_ != modal) {
            if (parent_modal_) parent_modal_->removeEventFilter(this);
            parent_modal_ = modal;
            if (modal) modal->installEventFilter(this);
        }
    }
    Zentrel_Dialog::setVisible(visible);
}

void TProgress_Form::follow_modal_later() {
    QMetaObject::invokeMethod(this, [this] { if (isVisible()) setVisible(true); }, Qt::QueuedConnection);
}

bool TProgress_Form::event(QEvent* event) {
    // Shown again once the modal window's show is over (setVisible keeps a window whose
    // transient parent is already the modal one as it is).
    if (event->type() == QEvent::WindowBlocked) follow_modal_later();
    return Zentrel_Dialog::event(event);
}

bool TProgress_Form::eventFilter(QObject* watched, QEvent* event) {
    // The parent modal window closed (a window deleted while shown is hidden first): the
    // window becomes the child of the modal window then open, or of none.
    if (watched == parent_modal_ && event->type() == QEvent::Hide)
        follow_modal_later();
    return Zentrel_Dialog::eventFilter(watched, event);
}

void TProgress_Form::showEvent(QShowEvent* event) {
    flush();
    Zentrel_Dialog::showEvent(event);
}

void TProgress_Form::scroll_to_bottom() {
    QScrollBar* bar = RichEditMain->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TProgress_Form::Cancel_ButtonClick() {
    finish(Modal_Result::OK);
}
