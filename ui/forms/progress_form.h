#pragma once
// The program's one progress and log window. Long operations write their lines here
// (the whole text since the last clear is the log), show the window and pump
// messages so that it repaints. "CLOSE" only hides the window: nothing can be
// cancelled, and the next show brings the window back with the log intact.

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

    // The log's lines, for reading it back.
    int line_count() const;
    std::string line(int index) const;
    std::string last_line() const;

    // "CLOSE": result OK, window hidden; the operation writing to it goes on.
    void Cancel_ButtonClick();

    QPlainTextEdit* RichEditMain;
    QPushButton* Cancel_Button;
    // Tested by the NavX folder import after each pump; nothing sets it, since no
    // operation of the program can be cancelled.
    bool Stop_Requested = false;

private:
    void scroll_to_bottom();
    bool log_is_empty() const;
};
