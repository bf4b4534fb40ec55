/*
 * Drives run_command with scripted user interactions and checks how it wraps a piece of work. It
 * asks the interaction to begin, runs the callable, turns whatever the callable throws into one
 * message and a false result, and ends the command if it had begun. The counters in
 * Counting_Interaction show that begin and end stay paired, while the scripted message list shows
 * what the user would see. Expected messages and answers have to be scripted before the call that
 * uses them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "numerics/conversions.h"
#include "numerics/run_command.h"
#include "support/scripted_user_interaction.h"

namespace {

// Counts the command bookkeeping and can refuse to start commands.
class Counting_Interaction : public Scripted_User_Interaction {
public:
    // When set, begin_command returns false before it counts, so begun holds accepted starts only.
    bool refuse = false;
    int begun = 0, ended = 0;
    bool begin_command(const std::string&) override {
        if (refuse) return false;
        ++begun;
        return true;
    }
    void end_command() override { ++ended; }
};

struct Failure_Case {
    const char* label;
    std::function<void()> fail;
    const char* message;
};

}  // namespace

TEST(RunCommand, EachFailureBecomesItsMessageAndNothingEscapes) {
    // bad_array_new_length derives from bad_alloc and both derive from std::exception, so the
    // memory text must be chosen ahead of the general "failed:" text. Conversion errors carry a
    // complete sentence and get no command name. A thrown int has no what(), hence "unknown
    // error".
    const Failure_Case cases[] = {
        {"conversion", [] { to_double_or_throw("1,5x", "Threshold"); },
         "Not a valid number: '1,5x' (Threshold)"},
        {"conversion, int", [] { to_int_or_throw(" 12.5 ", "Number of nodes"); },
         "Not a valid number: ' 12.5 ' (Number of nodes)"},
        {"memory", [] { throw std::bad_alloc(); }, "Not enough memory for Load workspace."},
        {"array size", [] { throw std::bad_array_new_length(); }, "Not enough memory for Load workspace."},
        {"standard", [] { throw std::runtime_error("disk full"); }, "Load workspace failed: disk full"},
        {"logic", [] { throw std::out_of_range("vector::at"); }, "Load workspace failed: vector::at"},
        {"not std", [] { throw 42; }, "Load workspace failed: unknown error"},
    };
    for (const Failure_Case& c : cases) {
        SCOPED_TRACE(c.label);
        Counting_Interaction ui;
        ui.expect_message(c.message);
        // Starts as true so that a call that throws, and so never assigns, also fails the
        // EXPECT_FALSE.
        bool result = true;
        EXPECT_NO_THROW(result = run_command(ui, "Load workspace", c.fail));
        EXPECT_FALSE(result);
        EXPECT_EQ(ui.begun, 1);
        EXPECT_EQ(ui.ended, 1);
    }
}

TEST(RunCommand, SuccessShowsNothing) {
    Counting_Interaction ui;
    int runs = 0;
    EXPECT_TRUE(run_command(ui, "About", [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ui.transcript().empty());
    EXPECT_EQ(ui.ended, 1);
}

TEST(RunCommand, RefusedCommandDoesNotRun) {
    Counting_Interaction ui;
    ui.refuse = true;
    int runs = 0;
    EXPECT_FALSE(run_command(ui, "Import", [&] { ++runs; }));
    EXPECT_EQ(runs, 0);
    // A refused start must not be paired with an end_command.
    EXPECT_EQ(ui.ended, 0);
    EXPECT_TRUE(ui.transcript().empty());
}

TEST(RunCommand, FailingMessageDoesNotEscapeEither) {
    // Here the reporting of the failure fails itself; the command must still be ended once and
    // return false.
    struct Throwing_Message : Counting_Interaction {
        void message(const std::string&) override { throw std::runtime_error("no display"); }
    } ui;
    bool result = true;
    EXPECT_NO_THROW(result = run_command(ui, "Export", [] { throw std::runtime_error("x"); }));
    EXPECT_FALSE(result);
    EXPECT_EQ(ui.ended, 1);
}

TEST(RunCommand, NestedFailureIsReportedOnceByTheInnerCommand) {
    Counting_Interaction ui;
    ui.expect_message("Inner failed: broken");
    bool outer_went_on = false;
    // The inner command swallows its exception and returns false, so the outer callable runs on to
    // its end and counts as a success.
    EXPECT_TRUE(run_command(ui, "Outer", [&] {
        EXPECT_FALSE(run_command(ui, "Inner", [] { throw std::runtime_error("broken"); }));
        outer_went_on = true;
    }));
    EXPECT_TRUE(outer_went_on);
    EXPECT_EQ(ui.begun, 2);
    EXPECT_EQ(ui.ended, 2);
}

// The running-command query: counted inside every command, nested ones included, and back
// to 0 on every way out; a refused command is not counted.
TEST(RunCommand, CommandsRunningIsCountedInsideOnly) {
    Counting_Interaction ui;
    // Two commands below fail and report without a scripted message.
    ui.allow_unexpected_messages();
    EXPECT_EQ(ui.commands_running(), 0);
    std::vector<int> seen;
    run_command(ui, "Outer", [&] {
        seen.push_back(ui.commands_running());
        run_command(ui, "Inner", [&] {
            seen.push_back(ui.commands_running());
            throw std::runtime_error("broken");
        });
        seen.push_back(ui.commands_running());
    });
    // Outer alone is 1, Inner within it 2, and 1 again after Inner left by an exception.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(ui.commands_running(), 0);
    run_command(ui, "Alloc", [] { throw std::bad_alloc(); });
    EXPECT_EQ(ui.commands_running(), 0);
    ui.refuse = true;
    // Had the refused callable run, its -1 would make seen four long.
    EXPECT_FALSE(run_command(ui, "Refused", [&] { seen.push_back(-1); }));
    EXPECT_EQ(ui.commands_running(), 0);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(RunCommand, LastTextCanBeSet) {
    Scripted_User_Interaction ui;
    ui.set_last_text("12.5");
    EXPECT_EQ(ui.last_text(), "12.5");
    ui.expect_text("Threshold?", "3");
    // The scripted answer "3" wins over the offered default "12.5" and replaces the last text.
    EXPECT_EQ(ui.ask_text("Threshold?", "12.5").text, "3");
    EXPECT_EQ(ui.last_text(), "3");
}
