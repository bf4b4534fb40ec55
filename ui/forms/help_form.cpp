/*
 * Shows an address as a blue underlined label and passes it to a replaceable opener function when
 * clicked. set_address must be called first, since an empty address makes the click do nothing.
 * The label's mouse events reach LinkLabelClick through an event filter that the constructor
 * installs.
 */
#include "ui/forms/help_form.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>

THelp_Form::THelp_Form(QWidget* parent)
    : Zentrel_Dialog(QStringLiteral("Help_Form"), QStringLiteral("Help"), parent),
      opener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    resize(505, 104);

    Label1 = new QLabel(QStringLiteral("For help, go to:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(sans_font(16));
    Label1->setGeometry(10, 10, 485, 22);

    LinkLabel = new QLabel(this);
    LinkLabel->setObjectName(QStringLiteral("LinkLabel"));
    LinkLabel->setGeometry(10, 36, 485, 22);
    QFont link_font = LinkLabel->font();
    link_font.setUnderline(true);
    LinkLabel->setFont(link_font);
    QPalette link_palette = LinkLabel->palette();
    link_palette.setColor(QPalette::WindowText, Qt::blue);
    LinkLabel->setPalette(link_palette);
    LinkLabel->setCursor(Qt::PointingHandCursor);
    // A plain QLabel has no clicked signal, so eventFilter has to watch its mouse events.
    LinkLabel->installEventFilter(this);

    Close_Button = make_button(this, "Close_Button", QStringLiteral("Close"), 395, 64, 100, 32);
    Close_Button->setDefault(true);
    connect(Close_Button, &QPushButton::clicked, this, &THelp_Form::Close_ButtonClick);
}

void THelp_Form::set_address(const std::string& address) {
    address_ = address;
    LinkLabel->setText(to_qstring(address));
    LinkLabel->setToolTip(to_qstring(address));
}

void THelp_Form::set_url_opener(Url_Opener opener) {
    opener_ = std::move(opener);
}

void THelp_Form::LinkLabelClick() {
    // Calling an empty std::function would throw, and set_url_opener can store one.
    if (address_.empty() || !opener_) return;
    opener_(QUrl(to_qstring(address_)));
}

void THelp_Form::Close_ButtonClick() {
    finish(Modal_Result::OK);
}

bool THelp_Form::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the release of the left button and consumes that event; everything else goes on to
    // the base class.
    if (watched == LinkLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        LinkLabelClick();
        return true;
    }
    return Zentrel_Dialog::eventFilter(watched, event);
}
