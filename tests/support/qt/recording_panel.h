#pragma once
// A 3D panel without OpenGL for offscreen tests and benchmarks: the panel base with its
// real maths (views, colours, zoom), counting the frames the window asks it to draw.

#include "display/opengl_panel_base.h"

class Recording_Panel : public OpenGL_Panel_Base {
public:
    int Paints = 0;
    void map_display_panels_paint() override { ++Paints; }
};
