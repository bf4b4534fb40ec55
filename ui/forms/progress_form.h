#pragma once
// The program's one progress and log window. Long operations write their lines here
// (the whole text since the last clear is the log), show the window and pump
// messages so that it repaints. "CLOSE" only hides the window: nothing can be
// cancelled, and the next show brings the window back with the log intact.

#include <QPointer>
#include <QStringList>

#include <string>

#include "ui/forms/form_widgets.h"

class QPlainTextEdit;
class QPushButton;

class TProgress_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TProgress_Form(QWidget* parent = nullptr);

    // Appends text as the new last line (a text with line breaks becomes several
    // lines) and scrolls to the bottom. Neither shows nor repaints the window.
    void add_text(const std::string& text);
    // Replaces the last line with text (on an empty log only appends) and scrolls
    // to the bottom.
    void replace_last_line_with_text(const std::string& text);
    // Removes every line; the window's visibility is unchanged.
    void clear();
    // Lines are gathered and put into RichEditMain in one step on the next pass of
    // the event loop (the pump), when the window is shown, and before the log is read
    // through the functions below; a text control fed line by line would make long
    // logs quadratic. flush() does it at once.
    void flush();

    // The log's lines, for reading it back.
    int line_count();
    std::string line(int index);
    std::string last_line();

    // "CLOSE": result OK, window hidden; the operation writing to it goes on.
    void Cancel_ButtonClick();

    QPlainTextEdit* RichEditMain;
    QPushButton* Cancel_Button;
    // Tested by the NavX folder import after each pump; nothing sets it, since no
    // operation of the program can be cancelled.
    bool Stop_Requested = false;

    // Shown over a modal window (the signal analysis window, say), the window becomes
    // that window's transient child, which the modal window does not block: "CLOSE"
    // works whatever window is open. A modal window opened over the shown window makes
    // it its child the same way, and when that window closes the shown window becomes
    // the child of the modal window still open (a dialog over the analysis window), or
    // of none.
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Shown again (setVisible) once the events in hand are done, when it is on screen.
    void follow_modal_later();

    void scroll_to_bottom();
    bool log_is_empty() const;
    void append_pending(const std::string& text);
    void schedule_flush();

    QPointer<QWidget> parent_modal_;  // the modal window whose child the window is
    QStringList pending_;  // lines after the control's last line, not yet shown
    bool flush_scheduled_ = false;
};
