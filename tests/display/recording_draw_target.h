/*
 * Keeps a log of drawing calls in memory: each override passes its numbers to add(), which stamps
 * them with the current colour, lighting and line width and appends the entry to Calls. The
 * setters of those three states change them before logging, so their own entry already carries the
 * new value. Calls with more than numbers to keep fill in the rest through the reference add()
 * returns. Tests read Calls in order, or pick entries with of() and texts(). reset() empties the
 * log but leaves the drawing state as it was.
 */
#pragma once
// A Draw_Target that records every call with the state it was made in (colour,
// lighting, line width), so tests can check what a frame draws without OpenGL.

#include "display/draw_target.h"

#include <array>
#include <string>
#include <vector>

enum class Call {
    Clear, Begin_Window, End_Window, Load_Modelview, Flush, Colour, Lighting, Line_Width, Point_Size, Normal,
    Draw, Sphere, Text, Cylinder, Disk, Slice, Push, Pop, Translate, Rotate
};

// One flat record serves every kind of call. Fields that a kind does not use keep their defaults,
// so Primitive, for example, means something only when Kind is Draw.
struct Recorded_Call {
    Call Kind = Call::Flush;
    std::vector<double> Args;  // the call's numbers in order
    std::string Text;
    int Font = 0;
    Draw_Primitive Primitive = Draw_Primitive::Triangles;
    // Three floats a vertex for positions and normals, four for colours. The last two stay empty
    // when the batch had none.
    std::vector<float> Positions, Normals, Colours;
    Slice_Picture Picture;
    // State when the call was made.
    std::array<float, 4> Colour{0, 0, 0, 0};
    bool Lit = true;
    float Line_Width = 1.0f;
};

class Recording_Draw_Target : public Draw_Target {
public:
    std::vector<Recorded_Call> Calls;

    // The entries are copies in call order, so they outlast a later reset().
    std::vector<Recorded_Call> of(Call kind) const {
        std::vector<Recorded_Call> out;
        for (const auto& c : Calls)
            if (c.Kind == kind) out.push_back(c);
        return out;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& c : Calls)
            if (c.Kind == Call::Text) out.push_back(c.Text);
        return out;
    }
    void reset() { Calls.clear(); }

    void clear(bool set_colour, float r, float g, float b) override { add(Call::Clear, {double(set_colour), r, g, b}); }
    void begin_window_coordinates(int w, int h) override { add(Call::Begin_Window, {double(w), double(h)}); }
    void end_window_coordinates() override { add(Call::End_Window, {}); }
    void load_modelview(const float m[16]) override { add(Call::Load_Modelview, std::vector<double>(m, m + 16)); }
    void flush() override { add(Call::Flush, {}); }

    void colour(float r, float g, float b, float a) override {
        Current = {r, g, b, a};
        add(Call::Colour, {r, g, b, a});
    }
    void lighting(bool on) override {
        Lit = on;
        add(Call::Lighting, {double(on)});
    }
    void line_width(float w) override {
        Width = w;
        add(Call::Line_Width, {w});
    }
    void point_size(float s) override { add(Call::Point_Size, {s}); }
    void normal(float x, float y, float z) override { add(Call::Normal, {x, y, z}); }

    // The vertex arrays are copied, so a test can inspect them after the caller's buffers are
    // gone. Positions must hold 3 * Count floats.
    void draw(const Vertex_Batch& b) override {
        Recorded_Call& c = add(Call::Draw, {double(b.Count)});
        c.Primitive = b.Primitive;
        c.Positions.assign(b.Positions, b.Positions + 3 * b.Count);
        if (b.Normals) c.Normals.assign(b.Normals, b.Normals + 3 * b.Count);
        if (b.Colours) {
            c.Colours.assign(b.Colours, b.Colours + 4 * b.Count);
            // A batch with its own colours leaves the last vertex's colour current for later
            // calls; with 3 vertices that is floats 8 to 11. This draw's own entry keeps the
            // earlier colour, because add() has already stamped it.
            const float* last = b.Colours + 4 * (b.Count - 1);
            Current = {last[0], last[1], last[2], last[3]};
        }
    }
    void sphere(double x, double y, double z, double r) override { add(Call::Sphere, {x, y, z, r}); }
    void text(float x, float y, float z, int font, const std::string& t) override {
        Recorded_Call& c = add(Call::Text, {x, y, z});
        c.Text = t;
        c.Font = font;
    }
    void cylinder(double base, double top, double height, int slices, int stacks) override {
        add(Call::Cylinder, {base, top, height, double(slices), double(stacks)});
    }
    void disk(double inner, double outer, int slices, int loops) override {
        add(Call::Disk, {inner, outer, double(slices), double(loops)});
    }
    void slice_picture(const Slice_Picture& p) override { add(Call::Slice, {}).Picture = p; }
    void push() override { add(Call::Push, {}); }
    void pop() override { add(Call::Pop, {}); }
    void translate(double x, double y, double z) override { add(Call::Translate, {x, y, z}); }
    void rotate(double deg, double x, double y, double z) override { add(Call::Rotate, {deg, x, y, z}); }

private:
    // The reference points into Calls, and the next push_back may move the entries, so use it
    // before another call is recorded.
    Recorded_Call& add(Call kind, std::vector<double> args) {
        Recorded_Call c;
        c.Kind = kind;
        c.Args = std::move(args);
        c.Colour = Current;
        c.Lit = Lit;
        c.Line_Width = Width;
        Calls.push_back(std::move(c));
        return Calls.back();
    }

    std::array<float, 4> Current{0, 0, 0, 0};
    bool Lit = true;
    float Width = 1.0f;
};
