#pragma once
// The main window alone over a scratch program folder, with a recording 3D panel and
// its commands recorded, for the tests of the shared state.

#include <memory>

#include "main_window_fixture.h"

class State_Window {
public:
    State_Window() {
        window = std::make_unique<TMain_Application_Window>(ui, modal, folder.paths(), nullptr, recording_panel(panel));
        window->Record_Commands = true;
    }
    ~State_Window() { ui.verify(); }
    TMain_Application_Window& operator*() const { return *window; }
    TMain_Application_Window* operator->() const { return window.get(); }

    // The names the dispatcher ran since the last call, then forgets them.
    std::vector<std::string> take_commands() {
        std::vector<std::string> ran;
        ran.swap(window->Dispatched_Commands);
        return ran;
    }

    Program_Folder folder;
    Scripted_User_Interaction ui;
    Scripted_Modal_Runner modal{ui};
    Recording_Panel* panel = nullptr;
    std::unique_ptr<TMain_Application_Window> window;
};
