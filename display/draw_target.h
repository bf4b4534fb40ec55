#pragma once
// What the 3D view draws with. The map drawing (display/map_painter.h) speaks only to
// this interface: the OpenGL panel implements it with fixed-function GL, GLU quadrics
// and freeglut bitmap text (display/gl/), and the tests record the calls instead.
//
// Conventions: colours are RGBA in 0..1; positions are map coordinates (mm) under the
// current modelview; angles are degrees; the matrix stack is the modelview's.

#include <cstdint>
#include <string>

class Image_2D_Class;

enum class Draw_Primitive { Triangles, Lines, Points, Quads };

// A batch of vertices: 3 floats a position, 3 a normal (optional), 4 a colour
// (optional; without one every vertex takes the current colour). The arrays stay the
// caller's; a target copies what it needs before returning.
struct Vertex_Batch {
    Draw_Primitive Primitive = Draw_Primitive::Triangles;
    const float* Positions = nullptr;
    const float* Normals = nullptr;
    const float* Colours = nullptr;
    int Count = 0;  // vertices
};

// One slice picture placed in 3D: its thumbnail spans the quad whose corners are the
// map positions of thumbnail pixels (0, 0), (width, 0), (0, height), (width, height);
// thumbnail row 0 (the top row) lies along the first edge. Lighting is off, alpha 1;
// a texel whose alpha (slice_texels) is 0 is not drawn.
struct Slice_Picture {
    int Map = -1;    // which map and slice: a target may cache per (map, slice)
    int Slice = -1;
    const Image_2D_Class* Image = nullptr;
    bool Remove_Blue = false;
    bool Remove_Green = false;
    float Corners[4][3] = {};  // P(0,0), P(Bw,0), P(0,Bh), P(Bw,Bh)
};

class Draw_Target {
public:
    virtual ~Draw_Target() = default;

    //---- Frame ----------------------------------------------------------------------
    // Clears colour and depth; the clear colour changes only when set_colour is true.
    virtual void clear(bool set_colour, float r, float g, float b) = 0;
    // Window coordinates: projection pushed and replaced by 0..width x 0..height
    // (origin bottom left, logical pixels), modelview identity.
    virtual void begin_window_coordinates(int width, int height) = 0;
    // Projection popped; modelview identity.
    virtual void end_window_coordinates() = 0;
    // Replaces the modelview by the column-major matrix.
    virtual void load_modelview(const float matrix[16]) = 0;
    // End of the frame's drawing.
    virtual void flush() = 0;

    //---- State ----------------------------------------------------------------------
    virtual void colour(float r, float g, float b, float a) = 0;
    virtual void lighting(bool on) = 0;
    virtual void line_width(float width) = 0;
    virtual void point_size(float size) = 0;
    virtual void normal(float x, float y, float z) = 0;

    //---- Geometry -------------------------------------------------------------------
    virtual void draw(const Vertex_Batch& batch) = 0;
    // Sphere of 4 slices and 4 stacks, smooth normals, centred at (x, y, z).
    virtual void sphere(double x, double y, double z, double radius) = 0;
    // Bitmap text with its raster position at (x, y, z), in the current colour.
    virtual void text(float x, float y, float z, int font_id, const std::string& text) = 0;
    // The width of a bitmap text and the line height of its font, in pixels. A target
    // that cannot measure its fonts gives these sizes, at least as large as the fonts'.
    virtual int text_width(int font_id, const std::string& text) const {
        return static_cast<int>(text.size()) * (font_id == 5 ? 15 : font_id == 4 ? 7 : font_id == 7 ? 9 : 13);
    }
    virtual int text_line_height(int font_id) const {
        return font_id == 5 ? 29 : font_id == 4 ? 14 : font_id == 7 ? 16 : 23;
    }
    // Cylinder along +z from the origin (GLU: base radius at z = 0, top at height).
    virtual void cylinder(double base, double top, double height, int slices, int stacks) = 0;
    // Disk in the z = 0 plane.
    virtual void disk(double inner, double outer, int slices, int loops) = 0;
    virtual void slice_picture(const Slice_Picture& picture) = 0;

    //---- Modelview stack ------------------------------------------------------------
    virtual void push() = 0;
    virtual void pop() = 0;
    virtual void translate(double x, double y, double z) = 0;
    virtual void rotate(double degrees, double x, double y, double z) = 0;
};
