/*
 * Sets up the application object and the surroundings it runs in: names, number format and
 * folders. Events pass through notify, which turns an escaped exception into a text and gives it
 * to the reporter, or to stderr when there is none or it is busy. The folders can be asked for
 * only once the application object exists.
 */
#include "ui/forms/application_start.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "numerics/run_command.h"
#include "ui/forms/text_conversion.h"

// QApplication keeps the reference to argc, so argc and argv must outlive this object.
Zentrel_Application::Zentrel_Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Zentrel"));
    setApplicationDisplayName(QStringLiteral("Zentrel"));
    setApplicationVersion(QStringLiteral("1.0.15"));
}

void Zentrel_Application::set_error_reporter(std::function<void(const std::string&)> reporter) {
    reporter_ = std::move(reporter);
}

bool Zentrel_Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        std::string text;
        // Composing the message can throw as well, and an exception must not leave notify, so a
        // fixed text stands in for it.
        try {
            text = command_failure_message("The last action", std::current_exception());
        } catch (...) {
            text = "The last action failed.";
        }
        // A failure while the previous one is being shown is only written out.
        if (reporter_ && !reporting_) {
            // A reporter that opens a dialog runs its own event loop and so enters notify again.
            // The flag sends a second failure to stderr instead of stacking up dialogs.
            reporting_ = true;
            try {
                reporter_(text);
            } catch (...) {
                std::cerr << text << '\n';
            }
            // Reached even when the reporter threw, because the inner catch swallows that;
            // otherwise later errors would no longer reach the reporter.
            reporting_ = false;
        } else {
            std::cerr << text << '\n';
        }
        return false;
    }
}

void apply_number_locale() {
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
}

std::unique_ptr<Zentrel_Application> start_application(int& argc, char** argv) {
    auto app = std::make_unique<Zentrel_Application>(argc, argv);
    apply_number_locale();
    return app;
}

Program_Paths program_paths_of_running_application() {
    Program_Paths paths;
    paths.Program_Folder = to_8bit(QCoreApplication::applicationDirPath());
    // This location contains the application name, so it depends on the name set in the
    // constructor.
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Qt returns an empty string when it finds no such location; User_Folder then keeps its
    // default value.
    if (!user.isEmpty()) {
        QDir().mkpath(user);
        paths.User_Folder = to_8bit(user);
    }
    const char* home = std::getenv("HOME");
    // A HOME that is set but empty counts as unset.
    paths.Home_Folder = (home && *home) ? std::string(home) : to_8bit(QDir::homePath());
    return paths;
}
