#pragma once
// Draw_Target on the current OpenGL context: fixed-function GL 1.x, one GLU quadric for
// the cylinders and disks, client vertex arrays for the batches, freeglut bitmap text,
// and one RGBA texture per slice picture. Every call needs the context current;
// create_resources and release_resources bracket the context's life.
//
// Spheres are the vertices and normals gluSphere gives for 4 slices and 4 stacks, but
// consecutive spheres are gathered and drawn as one indexed batch (with each sphere's
// colour per vertex) when the next other call comes: thousands of data points would
// otherwise cost a draw call each.

#include "display/draw_target.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class Gl_Draw_Target : public Draw_Target {
public:
    Gl_Draw_Target() = default;
    Gl_Draw_Target(const Gl_Draw_Target&) = delete;
    Gl_Draw_Target& operator=(const Gl_Draw_Target&) = delete;

    // The quadric (context current). Texts are drawn only when text_available.
    void create_resources(bool text_available);
    // Quadric and slice textures freed (context current); nothing is drawn until the
    // next create_resources.
    void release_resources();
    bool ready() const { return Quadric != nullptr; }

    // Slice textures alive (one per slice drawn in the last frame).
    std::size_t slice_texture_count() const { return Textures.size(); }

    void clear(bool set_colour, float r, float g, float b) override;
    void begin_window_coordinates(int width, int height) override;
    void end_window_coordinates() override;
    void load_modelview(const float matrix[16]) override;
    // Also frees the textures of slices not drawn since the previous flush.
    void flush() override;

    void colour(float r, float g, float b, float a) override;
    void lighting(bool on) override;
    void line_width(float width) override;
    void point_size(float size) override;
    void normal(float x, float y, float z) override;

    void draw(const Vertex_Batch& batch) override;
    void sphere(double x, double y, double z, double radius) override;
    void text(float x, float y, float z, int font_id, const std::string& text) override;
    int text_width(int font_id, const std::string& text) const override;
    int text_line_height(int font_id) const override;
    void cylinder(double base, double top, double height, int slices, int stacks) override;
    void disk(double inner, double outer, int slices, int loops) override;
    void slice_picture(const Slice_Picture& picture) override;

    void push() override;
    void pop() override;
    void translate(double x, double y, double z) override;
    void rotate(double degrees, double x, double y, double z) override;

private:
    // Draws the gathered spheres.
    void flush_spheres();

    struct Slice_Texture {
        GLuint Id = 0;
        int Width = 0, Height = 0;
        std::uint64_t Hash = 0;
        bool Remove_Blue = false, Remove_Green = false;
        bool Drawn = false;  // since the last flush
    };

    GLUquadric* Quadric = nullptr;
    bool Text = false;
    std::map<std::pair<int, int>, Slice_Texture> Textures;  // by (map, slice)
    std::vector<std::uint8_t> Texels;
    float Current_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Gathered spheres, kept between frames (cleared, never shrunk).
    std::vector<float> Sphere_Positions, Sphere_Normals, Sphere_Colours;
    std::vector<GLuint> Sphere_Indices;
};
