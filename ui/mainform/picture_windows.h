#pragma once
// The window side of the picture descriptions (workflows/picture_descriptions.h): each
// drawn with Qt into its picture or chart window. The main window's Window_Refresh shows
// and writes them (main_window_workbench.cpp).

#include "workflows/picture_descriptions.h"

class Program_Windows;
class Result_Window;
class TMain_Application_Window;

// The description drawn into its window (the diagrams' windows shown, as their commands
// show them); the window drawn into, none for a composite picture (no window shows one).
// The diagrams take the 3D view's palette.
Result_Window* draw_picture_window(TMain_Application_Window& window, Program_Windows& windows,
                                   const Picture& picture);
