/*
 * Builds the welcome dialog from one constant text and a button below it, all at fixed pixel
 * positions. A click on the button, or Enter, runs Close_ButtonClick, which ends the dialog with
 * the OK result; the dialog reads no input and changes no other state.
 */
#include "ui/forms/about_window_form.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The compiler joins these adjacent literals into one string, so only the explicit \n marks break
// lines; a sentence that runs over several source lines needs its own space at each joint.
const char* const welcome_text =
    "Zentrel\n"
    "\n"
    "A workbench for research on cardiac electro-anatomical mapping data.\n"
    "\n"
    "Bring the exports of clinical mapping systems (CARTO, EnSite NavX, Rhythmia, "
    "Acutus AcQMap and AqTrack) into one study, look at the maps in 3D, re-annotate and "
    "process the electrograms behind them, and run quantitative and batch analyses of "
    "atrial fibrillation patterns.\n"
    "\n"
    "Studies are saved as workspace files and can be exported as CSV tables, VTK and STL "
    "geometry and JPEG pictures.\n"
    "\n"
    "This program is intended for research use only. It is not a medical device and must "
    "not be used for diagnosis or treatment.";

}  // namespace

TAbout_Window_Form1::TAbout_Window_Form1(QWidget* parent)
    : Zentrel_Dialog(QStringLiteral("About_Window_Form1"), QStringLiteral("Welcome"), parent) {
    resize(827, 661);

    About_Text = new QPlainTextEdit(QString::fromUtf8(welcome_text), this);
    About_Text->setObjectName(QStringLiteral("About_Text"));
    About_Text->setReadOnly(true);
    About_Text->setFont(sans_font(16));
    // The text's 611 pixels and the button's 50 add up to the window height of 661, so the three
    // numbers must change together.
    About_Text->setGeometry(0, 0, 827, 611);

    Close_Button = make_button(this, "Close_Button", QStringLiteral("Continue"), 0, 611, 827, 50);
    Close_Button->setDefault(true);
    connect(Close_Button, &QPushButton::clicked, this, &TAbout_Window_Form1::Close_ButtonClick);
}

void TAbout_Window_Form1::Close_ButtonClick() {
    finish(Modal_Result::OK);
}

void TAbout_Window_Form1::FormResize() {}

void TAbout_Window_Form1::FormShow() {}
