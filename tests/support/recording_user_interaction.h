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

    // The progress/log lines; messages() and pump_count() come from the base.
    const std::vector<std::string>& lines = progress_lines();
};
