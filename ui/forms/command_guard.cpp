#include "ui/forms/command_guard.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <algorithm>

namespace {

// Events by which a person acts on a window.
bool is_user_input(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Close:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::NativeGesture:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

bool holds(const std::vector<QPointer<QWidget>>& list, const QWidget* w) {
    return std::any_of(list.begin(), list.end(), [w](const QPointer<QWidget>& p) { return p == w; });
}

}  // namespace

Command_Guard::Command_Guard(QObject* parent) : QObject(parent) {
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

Command_Guard::~Command_Guard() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void Command_Guard::register_usable_window(QWidget* window) {
    if (window && !holds(usable_, window)) usable_.emplace_back(window);
}

void Command_Guard::unregister_usable_window(QWidget* window) {
    std::erase_if(usable_, [window](const QPointer<QWidget>& p) { return p.isNull() || p == window; });
}

bool Command_Guard::begin_command() {
    if (pumping_ > 0) {
        QApplication::beep();
        return false;
    }
    if (depth_++ == 0) command_dialogs_.clear();
    return true;
}

void Command_Guard::end_command() {
    if (depth_ > 0 && --depth_ == 0) command_dialogs_.clear();
}

void Command_Guard::pump() {
    if (last_pump_.isValid() && last_pump_.elapsed() < Pump_Interval_ms) return;
    ++pumping_;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --pumping_;
    last_pump_.start();
}

bool Command_Guard::is_usable(const QWidget* widget) const {
    return is_usable(widget, 0);
}

// Walks up through parents, which leads from a combo box's list or a menu to the window
// it belongs to. A parentless popup or tooltip (a completer's list, which QCompleter
// takes out of its dialog) is led back through its focus proxy, its transient parent
// window, or the widget that has the focus while it is the active popup.
bool Command_Guard::is_usable(const QWidget* widget, int depth) const {
    if (!widget || depth > 8) return false;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (holds(usable_, w) || holds(command_dialogs_, w)) return true;
        if (!w->isWindow()) continue;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Popup && type != Qt::ToolTip) continue;
        if (w->focusProxy() && is_usable(w->focusProxy(), depth + 1)) return true;
        const QWidget* focus = QApplication::focusWidget();
        if (w == QApplication::activePopupWidget() && focus && focus->window() != w && is_usable(focus, depth + 1))
            return true;
        if (const QWindow* handle = w->windowHandle(); handle && handle->transientParent()) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->windowHandle() == handle->transientParent() && top != w && is_usable(top, depth + 1))
                    return true;
        }
    }
    return false;
}

bool Command_Guard::accepts_input(QObject* receiver) const {
    // A window-system window forwards its input to its widgets, which are judged there.
    if (receiver->isWindowType()) return true;
    if (const auto* widget = qobject_cast<const QWidget*>(receiver)) return is_usable(widget);
    // Shortcuts go to their action: usable when every widget showing it is usable.
    if (const auto* action = qobject_cast<const QAction*>(receiver)) {
        const QList<QObject*> owners = action->associatedObjects();
        if (owners.isEmpty()) return false;
        return std::all_of(owners.begin(), owners.end(), [this](QObject* o) {
            const auto* w = qobject_cast<const QWidget*>(o);
            return w && is_usable(w);
        });
    }
    return false;
}

bool Command_Guard::eventFilter(QObject* watched, QEvent* event) {
    if (depth_ == 0) return false;
    // A window shown while the command runs (a dialog, a popup list, a menu, a tooltip,
    // a chart) was opened by it: it stays usable. The windows that were open before
    // (the main window among them) are not shown again by a command.
    if (event->type() == QEvent::Show) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->isWindow() && !holds(command_dialogs_, w)) command_dialogs_.emplace_back(w);
        return false;
    }
    if (!is_user_input(event->type())) return false;
    // Input the program sends itself (a close() from code, say) is not the person's.
    const bool from_person = event->spontaneous() || event->type() == QEvent::Shortcut ||
                             event->type() == QEvent::ShortcutOverride;
    if (!from_person) return false;
    if (accepts_input(watched)) return false;
    event->ignore();
    return true;
}
