#pragma once
// Keeps the person from starting anything while a command runs on the GUI thread.
//
// Long commands call pump() so that windows repaint. While a command runs, an
// application event filter drops user input (mouse, key, wheel, shortcut, close, ...)
// aimed at any window other than the ones registered as usable (the progress window)
// and the windows the command itself opened (dialogs, and the popups, menus and
// tooltips those open, parentless ones such as a completer's list included). A command started from inside the
// pump is refused; a command that calls another command directly runs it inline.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

class Command_Guard : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the running application.
    explicit Command_Guard(QObject* parent = nullptr);
    ~Command_Guard() override;

    // Windows that stay usable during a command (with all their children and popups).
    void register_usable_window(QWidget* window);
    void unregister_usable_window(QWidget* window);

    // Command bookkeeping: begin returns false (and beeps) when the command is started
    // from inside pump() of a running command; nested direct calls are counted.
    bool begin_command();
    void end_command();
    bool command_running() const { return depth_ > 0; }

    // Processes pending events, at most once per interval (the first call always does).
    void pump();
    static constexpr int Pump_Interval_ms = 50;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool is_usable(const QWidget* widget) const;
    bool is_usable(const QWidget* widget, int depth) const;
    bool accepts_input(QObject* receiver) const;

    int depth_ = 0;
    int pumping_ = 0;
    QElapsedTimer last_pump_;
    std::vector<QPointer<QWidget>> usable_;
    std::vector<QPointer<QWidget>> command_dialogs_;
};
