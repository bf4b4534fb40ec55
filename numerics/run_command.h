#pragma once
// Every command the user starts runs through run_command, so that no exception ever
// reaches the event loop: a failure becomes a message and the program goes on.

#include <exception>
#include <functional>
#include <string>

class User_Interaction;

// The message shown for a command that ended with the given exception:
//   Conversion_Error  -> "Not a valid number: '<text>' (<field>)"
//   std::bad_alloc    -> "Not enough memory for <name>."
//   std::exception    -> "<name> failed: <what>"
//   anything else     -> "<name> failed: unknown error"
std::string command_failure_message(const std::string& name, std::exception_ptr error);

// Runs fn as the command called name. Returns true when fn ran to its end; false when it
// failed (the failure is shown through ui.message) or when it was refused because another
// command is running and waiting in ui.pump(). Nothing is rethrown.
bool run_command(User_Interaction& ui, const std::string& name, const std::function<void()>& fn);
