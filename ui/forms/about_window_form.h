#pragma once
// The welcome window: a read-only text about the program and a "Continue" button.
// It is created at start and not shown by any command.

#include <string>

#include "ui/forms/form_widgets.h"

class QPlainTextEdit;
class QPushButton;

class TAbout_Window_Form1 : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TAbout_Window_Form1(QWidget* parent = nullptr);

    void Close_ButtonClick();
    // Do nothing.
    void FormResize();
    void FormShow();

    QPlainTextEdit* About_Text;
    QPushButton* Close_Button;
    // The program folder, set by the main window at its first show.
    std::string Application_Path;
};
