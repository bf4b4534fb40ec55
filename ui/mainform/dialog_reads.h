#pragma once
// Values read from the one-value dialog the way the batch commands read them.

#include <string>

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"

// The real in the dialog's text whatever button closed it (Cancel keeps the default
// text); a text that is no number throws, naming the caption.
inline double ask_real_whatever_button(User_Interaction& ui, const std::string& caption,
                                       const std::string& default_text) {
    return to_double_or_throw(ui.ask_text(caption, default_text).text, caption);
}

// As ask_real_whatever_button, and a number outside [low, high] throws too ("<caption>
// must be between <low> and <high>").
inline double ask_real_in_range_whatever_button(User_Interaction& ui, const std::string& caption,
                                                const std::string& default_text, double low, double high) {
    return to_double_in_range_or_throw(ui.ask_text(caption, default_text).text, caption, low, high);
}
