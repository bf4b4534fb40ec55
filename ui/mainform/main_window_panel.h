#pragma once
// How the main window reaches its 3D panel: every call the shell makes on the panel
// goes through these few functions.

#include <memory>

#include "ui/mainform/main_window.h"

// The panel the factory makes, or the program's OpenGL panel when it is empty.
std::unique_ptr<OpenGL_Panel_Base, TMain_Application_Window::Panel_Deleter> make_panel(
    const TMain_Application_Window::Panel_Factory& factory);
// The panel draws the window's study.
void attach_study_to_panel(TMain_Application_Window& window);
// The panel gets its window (Panel_1), the segment list, the NavX AP view and the palette.
void bind_panel(TMain_Application_Window& window);
// Whether the panel draws the slice images.
bool panel_displays_images(const TMain_Application_Window& window);
void paint_panel(TMain_Application_Window& window);
void resize_panel(TMain_Application_Window& window);
// Releases the panel's drawing contexts.
void release_panel(TMain_Application_Window& window);
