#include "numerics/run_command.h"

#include <new>

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"

std::string command_failure_message(const std::string& name, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Conversion_Error& e) {
        return e.what();  // "Not a valid number: '<text>' (<field>)", or what the range check said
    } catch (const std::bad_alloc&) {
        return "Not enough memory for " + name + ".";
    } catch (const std::exception& e) {
        return name + " failed: " + e.what();
    } catch (...) {
        return name + " failed: unknown error";
    }
}

namespace {

// Counts the command as running and ends it on every way out of run_command.
struct Command_Scope {
    User_Interaction& ui;
    int& running;
    Command_Scope(User_Interaction& u, int& r) : ui(u), running(r) { ++running; }
    ~Command_Scope() {
        --running;
        ui.end_command();
    }
    Command_Scope(const Command_Scope&) = delete;
    Command_Scope& operator=(const Command_Scope&) = delete;
};

}  // namespace

bool run_command(User_Interaction& ui, const std::string& name, const std::function<void()>& fn) {
    if (!ui.begin_command(name)) return false;
    Command_Scope scope(ui, ui.commands_running_);
    std::string failure;
    try {
        fn();
        return true;
    } catch (...) {
        // Build the text here, show it after the handler: the message may need memory
        // that a bad_alloc has just freed, and it must not run inside the catch block
        // in case showing it throws.
        try {
            failure = command_failure_message(name, std::current_exception());
        } catch (...) {
            failure = "Not enough memory for " + name + ".";
        }
    }
    try {
        ui.message(failure);
    } catch (...) {
        // Nothing may leave a command, not even a failing message.
    }
    return false;
}
