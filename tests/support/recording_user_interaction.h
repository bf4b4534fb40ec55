#pragma once
// A scripted user interaction for tests that only watch what is shown: every message is
// recorded (none needs to be expected), the progress lines are kept as the window holds
// them, and pumps are counted. Any question, input or file choice still fails the test,
// as an unexpected prompt does in Scripted_User_Interaction.

#include "support/scripted_user_interaction.h"

#include <string>
#include <vector>

class Recording_User_Interaction : public Scripted_User_Interaction {
public:
    Recording_User_Interaction() { allow_unexpected_messages(); }

    std::vector<std::string> messages;                        // every message, in order
    const std::vector<std::string>& lines = progress_lines();  // the progress/log lines
    int pumps = 0;

    void message(const std::string& text) override {
        messages.push_back(text);
        Scripted_User_Interaction::message(text);
    }
    void pump() override {
        ++pumps;
        Scripted_User_Interaction::pump();
    }
};
