#pragma once
// The window side of the picture descriptions (workflows/picture_descriptions.h): each
// drawn with Qt into its chart or picture window, and the composite pictures of the 3D
// view rendered by the main window's panel. The main window's Window_Refresh shows and
// writes them (main_window_workbench.cpp).

#include <QImage>
#include <string>

#include "workflows/picture_descriptions.h"

class Program_Windows;
class Result_Window;
class TMain_Application_Window;

// The description drawn into its window (the diagrams' windows shown, as their commands
// show them); the window drawn into. The diagrams take the 3D view's palette.
Result_Window& draw_picture_window(TMain_Application_Window& window, Program_Windows& windows,
                                   const Picture& picture);

// The composite picture: the band shown in the signal analysis window and taken, then per
// panel its view settings, its Prepare, the colours, and the front and back views of the
// 3D panel, laid out (ui/forms/composite_pictures.h). "" with the picture in `out`, else
// why not ("The 3D panel is too small for pictures.", "no 3D view to draw").
std::string compose_view_picture(TMain_Application_Window& window, Program_Windows& windows,
                                 const Composite_Picture& picture, QImage& out);

// The settings given set on the 3D view's parameters and the "Display segments names"
// box; the display options window then shows the parameters.
void set_view_settings(TMain_Application_Window& window, Program_Windows& windows, const View_Settings& settings);

// The 3D panel's composite picture check (Window_Refresh::composite_view_problem).
std::string composite_view_problem(const TMain_Application_Window& window);
