#pragma once
// The one-value dialog: the program's general way of asking for a single number or
// name. The caller puts the question in the caption and the default answer in
// Edit_Box, shows the dialog modally and reads Edit_Box on OK. The text stays in the
// edit after the dialog closes, so it can be read again without showing.

#include <string>

#include "ui/forms/form_widgets.h"

class QLineEdit;
class QPushButton;

class TAsk_For_Single_Item_Form1 : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TAsk_For_Single_Item_Form1(QWidget* parent = nullptr);

    // Sets the caption and the edit's text before a show.
    void prepare(const std::string& caption, const std::string& default_text);
    // The edit's text now, with either result and without showing.
    std::string last_text() const;

    void OK_ButtonClick();
    void Cancel_ButtonClick();

    QLineEdit* Edit_Box;
    QPushButton* OK_Button;
    QPushButton* Cancel_Button;

protected:
    void showEvent(QShowEvent* event) override;
};
