#pragma once
// The main window's commands as data: every menu and popup item (where it sits, its
// caption, shortcut and handler) and every control event with its handler. The menus
// and popups are built from the first table and the controls connected from the
// second; each handler runs through the window's dispatcher.

#include <vector>

class TMain_Application_Window;

struct Command_Entry {
    using Handler = void (TMain_Application_Window::*)();
    // The captions of the menus above the item, separated by " > "; the first is a
    // top-level menu's caption or a popup menu's objectName.
    const char* Path;
    const char* Object_Name;
    const char* Caption;
    Handler Run;               // null: the item does nothing
    const char* Handler_Name;  // "" when Run is null
    const char* Shortcut = "";
    // 0 none; 1 a separator before this item; 2 a separator before the submenu holding it.
    int Separator = 0;
};

// Every menu and popup item, in menu order.
const std::vector<Command_Entry>& command_table();

// Captions of the main menu's top-level menus, in order.
const std::vector<const char*>& top_level_menus();

struct Control_Binding {
    enum class Event {
        Clicked,        // a button
        Toggled,        // a check box, by the person or by code
        Activated,      // a combo box, by the person only
        Grid_Clicked,   // a table, by the person only
        Grid_Double_Clicked,
        Grid_Mouse_Down,
        Value_Changed,  // the scroll bar
        Mouse_Down,     // a paint box or the 3D panel
        Mouse_Move,
        Mouse_Up
    };
    const char* Control;  // objectName
    Event On;
    const char* Handler_Name;
    void (TMain_Application_Window::*Run)() = nullptr;                 // plain events
    void (TMain_Application_Window::*Run_Button)(int, int, int) = nullptr;  // presses and releases
    void (TMain_Application_Window::*Run_Move)(int, int) = nullptr;         // moves
};

// Every control event the window handles.
const std::vector<Control_Binding>& control_bindings();
