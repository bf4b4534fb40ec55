#pragma once
// A 3D panel without OpenGL for offscreen tests and benchmarks: the panel base with its
// real maths (views, colours, zoom), counting the frames the window asks it to draw and
// the other calls of the window on its panel.

#include "display/opengl_panel_base.h"

class Recording_Panel : public OpenGL_Panel_Base {
public:
    int Painted = 0;
    int Initialized = 0;
    int Resized = 0;
    int Contexts_Deleted = 0;
    void map_display_panels_paint() override { ++Painted; }
    void initialize() override { ++Initialized; }
    void opengl_panel_resized() override { ++Resized; }
    void delete_contexts() override { ++Contexts_Deleted; }
};
