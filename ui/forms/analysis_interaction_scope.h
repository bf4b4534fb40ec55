#pragma once
// While it lives, the signal analysis window's own commands talk to ui (a batch case's);
// afterwards to `restored` again.

#include "ui/forms/nl_analysis_form.h"

class Analysis_Interaction_Scope {
public:
    Analysis_Interaction_Scope(TNL_Analysis_Form& form, User_Interaction& ui, User_Interaction& restored)
        : form_(form), restored_(restored) {
        form_.set_user_interaction(&ui);
    }
    ~Analysis_Interaction_Scope() { form_.set_user_interaction(&restored_); }
    Analysis_Interaction_Scope(const Analysis_Interaction_Scope&) = delete;
    Analysis_Interaction_Scope& operator=(const Analysis_Interaction_Scope&) = delete;

private:
    TNL_Analysis_Form& form_;
    User_Interaction& restored_;
};
