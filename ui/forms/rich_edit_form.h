#pragma once
// The notification window: a read-only text report that a command clears, fills
// line by line and shows modally.

#include <string>

#include "ui/forms/form_widgets.h"

class QPlainTextEdit;
class QPushButton;

class TRich_Edit_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TRich_Edit_Form(QWidget* parent = nullptr);

    // Appends text as a new last line (line breaks inside start further lines);
    // the view does not scroll.
    void add_text(const std::string& text);
    // Removes all lines.
    void clear_text();
    // The whole text, lines joined by '\n'.
    std::string text() const;

    void Close_ButtonClick();

    QPlainTextEdit* RichEdit;
    QPushButton* Close_Button;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_controls();
};
