#pragma once
// The signal analysis window with a scripted user interaction, for the tests of its tabs.

#include <gtest/gtest.h>

#include <QMenuBar>

#include <vector>

#include "support/scripted_user_interaction.h"
#include "ui/forms/nl_analysis_form.h"

struct NL_Window : ::testing::Test {
    Scripted_User_Interaction ui;
    TNL_Analysis_Form form;
    NL_Window() { form.set_user_interaction(&ui); }
    // The signals in the list, primary 0 and secondary 1 (or 0 for one signal).
    void fill(const std::vector<Electrogram>& list) {
        for (const Electrogram& e : list) form.Model.add_signal(e, {});
        form.Model.Primary_Signal_Index = 0;
        form.Model.Secondary_Signal_Index = static_cast<int>(list.size()) > 1 ? 1 : 0;
        form.update_data_list();
    }
    // A menu item of the window by objectName.
    QAction* action(const char* name) { return form.MainMenu1->findChild<QAction*>(name); }
};
