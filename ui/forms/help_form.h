#pragma once
// The help window: shows the address of the program's help page as a link that
// opens it in the default browser.

#include <QUrl>

#include <functional>
#include <string>

#include "ui/forms/form_widgets.h"

class QLabel;
class QPushButton;

class THelp_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    // Opens an address; the result tells whether it worked (nothing is reported).
    using Url_Opener = std::function<bool(const QUrl&)>;

    explicit THelp_Form(QWidget* parent = nullptr);

    // The address the link shows and opens.
    void set_address(const std::string& address);
    std::string address() const { return address_; }
    // Replaces the default opener (the desktop's default application).
    void set_url_opener(Url_Opener opener);

    // Opens the address; a failure is not reported.
    void LinkLabelClick();
    void Close_ButtonClick();

    QLabel* Label1;
    QLabel* LinkLabel;
    QPushButton* Close_Button;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string address_;
    Url_Opener opener_;
};
