#pragma once
// The progress lines a scripted run left, read back in order.

#include <algorithm>
#include <string>
#include <vector>

#include "support/scripted_user_interaction.h"

// Every progress line added since the start, in order (a line replaced later included).
inline std::vector<std::string> progress_log(const Scripted_User_Interaction& ui) {
    std::vector<std::string> lines;
    for (const std::string& t : ui.transcript())
        if (t.rfind("progress: ", 0) == 0) lines.push_back(t.substr(10));
    return lines;
}

// True when `wanted` appears in `lines` in this order (other lines may come between).
inline bool in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    auto at = lines.begin();
    for (const std::string& w : wanted) {
        at = std::find(at, lines.end(), w);
        if (at == lines.end()) return false;
        ++at;
    }
    return true;
}
