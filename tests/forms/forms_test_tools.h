#pragma once
// Small helpers of the form tests: running a dialog modally while a zero-delay
// timer acts on it, sending keys and clicks, reading control captions and values.

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "numerics/user_interaction.h"

// Runs dialog.exec() while `action` runs from a zero-delay timer inside its loop;
// gives the modal result that exec() returned.
inline Modal_Result exec_with(QDialog& dialog, std::function<void()> action) {
    QTimer::singleShot(0, &dialog, std::move(action));
    return static_cast<Modal_Result>(dialog.exec());
}

// A key press (and release) delivered to a widget.
inline void press_key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Types text into a widget key by key, as a person would.
inline void type_text(QWidget* widget, const QString& text) {
    for (QChar c : text) press_key(widget, 0, Qt::NoModifier, QString(c));
}

// The caption a person sees for a control: a button's or check box's text, a group's
// title, a label's text, or the text of the label whose buddy the control is.
std::string control_caption(QWidget* control);
// The design value of a control: an edit's text, "checked"/"unchecked", a radio
// group's "index:item|item|...", a combo box's "index:first..last", a scroll bar's
// "value:min..max"; empty for the rest.
std::string control_value(QWidget* control);
// The title of the nearest enclosing group box below the window, empty when none.
std::string control_heading(QWidget* control);
