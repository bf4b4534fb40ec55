#pragma once
// Start-up of the program (also used by the GUI test mains, so tests run under the
// same rules): the application object, the number locale and the program's places.

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

#include "numerics/program_paths.h"

// The application object. Its notify catches any exception that a handler let through
// (every command already runs through run_command, so this is the last resort) and
// hands the text to the reporter instead of ending the program.
class Zentrel_Application : public QApplication {
public:
    Zentrel_Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows an error that reached the event loop; by default written to stderr.
    void set_error_reporter(std::function<void(const std::string&)> reporter);

private:
    std::function<void(const std::string&)> reporter_;
    bool reporting_ = false;
};

// Numbers use '.' whatever the person's locale: QApplication has called
// setlocale(LC_ALL, ""), so LC_NUMERIC goes back to "C" and Qt's default locale to C.
// The other categories (text, dates) keep the person's settings.
void apply_number_locale();

// Creates the application and applies the number locale right after it.
std::unique_ptr<Zentrel_Application> start_application(int& argc, char** argv);

// The places of the running program: the executable's folder, the per-user data folder
// (created when missing) and $HOME (the home folder when unset).
Program_Paths program_paths_of_running_application();
