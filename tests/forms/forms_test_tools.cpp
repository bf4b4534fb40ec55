/*
 * Reads what a form control shows and returns it as plain text, so that tests can compare controls
 * of different kinds as strings. Each function tries the control's type with qobject_cast, which
 * gives null for another type, and the first match decides the form of the text. Nothing is stored
 * or changed.
 */
#include "forms_test_tools.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "ui/forms/form_widgets.h"

std::string control_caption(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text().toStdString();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title().toStdString();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text().toStdString();
    // A control without a text of its own is named by a label anywhere in its window, since the
    // buddy need not share its parent.
    for (QLabel* label : control->window()->findChildren<QLabel*>())
        if (label->buddy() == control) return label->text().toStdString();
    return {};
}

std::string control_value(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdString();
    if (auto* box = qobject_cast<QCheckBox*>(control)) return box->isChecked() ? "checked" : "unchecked";
    // With items A and B and the second chosen this gives "1:A|B".
    if (auto* group = qobject_cast<Radio_Group_Box*>(control)) {
        std::string value = std::to_string(group->item_index()) + ":";
        for (int i = 0; i < group->item_count(); ++i)
            value += (i ? "|" : "") + group->item_text(i).toStdString();
        return value;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // An empty combo box has no first or last item to name; its index is -1, giving "-1:".
        if (combo->count() == 0) return std::to_string(combo->currentIndex()) + ":";
        return std::to_string(combo->currentIndex()) + ":" + combo->itemText(0).toStdString() + ".." +
               combo->itemText(combo->count() - 1).toStdString();
    }
    if (auto* bar = qobject_cast<QScrollBar*>(control))
        return std::to_string(bar->value()) + ":" + std::to_string(bar->minimum()) + ".." +
               std::to_string(bar->maximum());
    return {};
}

std::string control_heading(QWidget* control) {
    for (QWidget* w = control->parentWidget(); w && w != control->window(); w = w->parentWidget()) {
        // Skipped before the QGroupBox test, so a radio button's heading is the box around its
        // radio group.
        if (qobject_cast<Radio_Group_Box*>(w)) continue;
        if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title().toStdString();
    }
    return {};
}
