#include "display/gl/gl_draw_target.h"

#include "display/gl/bitmap_text.h"
#include "display/map_painter.h"
#include "model/image_2d.h"

#include <GL/freeglut.h>

#include <array>
#include <cmath>

namespace {

// The unit sphere of gluSphere(4 slices, 4 stacks): the poles on z, vertex (slice i,
// stack j) at (sin(2 pi i / 4) sin(pi j / 4), cos(2 pi i / 4) sin(pi j / 4), cos(pi j / 4));
// the normals equal the positions. Triangles: the fans at both poles and two per slice
// between neighbouring inner stacks (faces are not culled, so winding does not matter).
struct Unit_Sphere {
    static constexpr int Slices = 4, Stacks = 4;
    std::vector<std::array<float, 3>> Vertices;
    std::vector<GLuint> Indices;

    Unit_Sphere() {
        const double pi = 3.14159265358979323846;
        Vertices.push_back({0.0f, 0.0f, 1.0f});  // 0: top pole
        for (int j = 1; j < Stacks; ++j)
            for (int i = 0; i < Slices; ++i) {
                const double a = 2.0 * pi * i / Slices, b = pi * j / Stacks;
                Vertices.push_back({static_cast<float>(std::sin(a) * std::sin(b)),
                                    static_cast<float>(std::cos(a) * std::sin(b)), static_cast<float>(std::cos(b))});
            }
        Vertices.push_back({0.0f, 0.0f, -1.0f});  // bottom pole
        const auto ring = [](int j, int i) { return static_cast<GLuint>(1 + (j - 1) * Slices + (i % Slices)); };
        const GLuint bottom = static_cast<GLuint>(Vertices.size() - 1);
        for (int i = 0; i < Slices; ++i) {
            Indices.insert(Indices.end(), {0, ring(1, i + 1), ring(1, i)});
            for (int j = 1; j + 1 < Stacks; ++j) {
                Indices.insert(Indices.end(), {ring(j, i), ring(j, i + 1), ring(j + 1, i)});
                Indices.insert(Indices.end(), {ring(j, i + 1), ring(j + 1, i + 1), ring(j + 1, i)});
            }
            Indices.insert(Indices.end(), {bottom, ring(Stacks - 1, i), ring(Stacks - 1, i + 1)});
        }
    }
};

const Unit_Sphere& unit_sphere() {
    static const Unit_Sphere sphere;
    return sphere;
}

}  // namespace

void Gl_Draw_Target::create_resources(bool text_available) {
    if (!Quadric) {
        Quadric = gluNewQuadric();
        if (Quadric) {
            gluQuadricNormals(Quadric, GLU_SMOOTH);
            gluQuadricDrawStyle(Quadric, GLU_FILL);
        }
    }
    Text = text_available;
}

void Gl_Draw_Target::release_resources() {
    Sphere_Positions.clear();
    Sphere_Normals.clear();
    Sphere_Colours.clear();
    Sphere_Indices.clear();
    for (auto& [key, texture] : Textures) glDeleteTextures(1, &texture.Id);
    Textures.clear();
    if (Quadric) gluDeleteQuadric(Quadric);
    Quadric = nullptr;
}

//---- Frame ---------------------------------------------------------------------------

void Gl_Draw_Target::clear(bool set_colour, float r, float g, float b) {
    flush_spheres();
    if (set_colour) glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Gl_Draw_Target::begin_window_coordinates(int width, int height) {
    flush_spheres();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, width, 0.0, height);
    glMatrixMode(GL_MODELVIEW);
    // The previous frame's camera must not carry over into window coordinates.
    glLoadIdentity();
}

void Gl_Draw_Target::end_window_coordinates() {
    flush_spheres();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Gl_Draw_Target::load_modelview(const float matrix[16]) {
    flush_spheres();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(matrix);
}

void Gl_Draw_Target::flush() {
    flush_spheres();
    glFlush();
    for (auto it = Textures.begin(); it != Textures.end();) {
        if (!it->second.Drawn) {
            glDeleteTextures(1, &it->second.Id);
            it = Textures.erase(it);
        } else {
            it->second.Drawn = false;
            ++it;
        }
    }
}

//---- State ---------------------------------------------------------------------------

void Gl_Draw_Target::colour(float r, float g, float b, float a) {
    // Gathered spheres carry their colours with them: no flush needed.
    Current_Colour[0] = r;
    Current_Colour[1] = g;
    Current_Colour[2] = b;
    Current_Colour[3] = a;
    glColor4f(r, g, b, a);
}

void Gl_Draw_Target::lighting(bool on) {
    flush_spheres();
    if (on) glEnable(GL_LIGHTING);
    else glDisable(GL_LIGHTING);
}

void Gl_Draw_Target::line_width(float width) {
    flush_spheres();
    glLineWidth(width);
}

void Gl_Draw_Target::point_size(float size) {
    flush_spheres();
    glPointSize(size);
}

void Gl_Draw_Target::normal(float x, float y, float z) {
    flush_spheres();
    glNormal3f(x, y, z);
}

//---- Geometry ------------------------------------------------------------------------

void Gl_Draw_Target::draw(const Vertex_Batch& batch) {
    flush_spheres();
    if (batch.Count <= 0 || !batch.Positions) return;
    static constexpr GLenum modes[] = {GL_TRIANGLES, GL_LINES, GL_POINTS, GL_QUADS};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, batch.Positions);
    if (batch.Normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, batch.Normals);
    }
    if (batch.Colours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, batch.Colours);
    }
    glDrawArrays(modes[static_cast<int>(batch.Primitive)], 0, batch.Count);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    // The current colour and normal are those of the last vertex, as they would be
    // after the same vertices given one by one (GL leaves them undefined after arrays).
    const std::size_t last = static_cast<std::size_t>(batch.Count - 1);
    if (batch.Colours) {
        for (std::size_t k = 0; k < 4; ++k) Current_Colour[k] = batch.Colours[last * 4 + k];
        glColor4fv(Current_Colour);
    }
    if (batch.Normals) glNormal3fv(batch.Normals + last * 3);
}

void Gl_Draw_Target::sphere(double x, double y, double z, double radius) {
    // The centre is taken as floats, as a translation of the modelview would take it.
    const float c[3] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    const float r = static_cast<float>(radius);
    const Unit_Sphere& unit = unit_sphere();
    const GLuint first = static_cast<GLuint>(Sphere_Positions.size() / 3);
    for (const auto& v : unit.Vertices) {
        for (int k = 0; k < 3; ++k) {
            Sphere_Positions.push_back(c[k] + r * v[static_cast<std::size_t>(k)]);
            // A negative radius turns the sphere inside out, as GLU's does.
            Sphere_Normals.push_back(r < 0.0f ? -v[static_cast<std::size_t>(k)] : v[static_cast<std::size_t>(k)]);
        }
        Sphere_Colours.insert(Sphere_Colours.end(), Current_Colour, Current_Colour + 4);
    }
    for (GLuint i : unit.Indices) Sphere_Indices.push_back(first + i);
}

void Gl_Draw_Target::flush_spheres() {
    if (Sphere_Indices.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, Sphere_Positions.data());
    glNormalPointer(GL_FLOAT, 0, Sphere_Normals.data());
    glColorPointer(4, GL_FLOAT, 0, Sphere_Colours.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(Sphere_Indices.size()), GL_UNSIGNED_INT, Sphere_Indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    // The arrays leave the current colour undefined: back to the caller's.
    glColor4fv(Current_Colour);
    Sphere_Positions.clear();
    Sphere_Normals.clear();
    Sphere_Colours.clear();
    Sphere_Indices.clear();
}

void Gl_Draw_Target::text(float x, float y, float z, int font_id, const std::string& text) {
    flush_spheres();
    if (!Text) return;
    glRasterPos3f(x, y, z);
    void* font = bitmap_font(font_id);
    for (char c : text) glutBitmapCharacter(font, static_cast<unsigned char>(c));
}

int Gl_Draw_Target::text_width(int font_id, const std::string& text) const {
    if (!Text) return Draw_Target::text_width(font_id, text);
    return glutBitmapLength(bitmap_font(font_id), reinterpret_cast<const unsigned char*>(text.c_str()));
}

int Gl_Draw_Target::text_line_height(int font_id) const {
    if (!Text) return Draw_Target::text_line_height(font_id);
    return glutBitmapHeight(bitmap_font(font_id));
}

void Gl_Draw_Target::cylinder(double base, double top, double height, int slices, int stacks) {
    flush_spheres();
    if (Quadric) gluCylinder(Quadric, base, top, height, slices, stacks);
}

void Gl_Draw_Target::disk(double inner, double outer, int slices, int loops) {
    flush_spheres();
    if (Quadric) gluDisk(Quadric, inner, outer, slices, loops);
}

void Gl_Draw_Target::slice_picture(const Slice_Picture& picture) {
    flush_spheres();
    if (!picture.Image || !Quadric) return;
    const Image_2D_Class& image = *picture.Image;
    const int w = image.Thumbnail_Width, h = image.Thumbnail_Height;
    if (w <= 0 || h <= 0) return;
    const std::uint64_t hash = slice_pixels_hash(image);
    Slice_Texture& t = Textures[{picture.Map, picture.Slice}];
    const bool fresh = t.Id == 0;
    if (fresh) glGenTextures(1, &t.Id);
    glBindTexture(GL_TEXTURE_2D, t.Id);
    if (fresh || t.Width != w || t.Height != h || t.Hash != hash || t.Remove_Blue != picture.Remove_Blue ||
        t.Remove_Green != picture.Remove_Green) {
        slice_texels(image, picture.Remove_Blue, picture.Remove_Green, Texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, Texels.data());
        t.Width = w;
        t.Height = h;
        t.Hash = hash;
        t.Remove_Blue = picture.Remove_Blue;
        t.Remove_Green = picture.Remove_Green;
    }
    t.Drawn = true;
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    const auto& c = picture.Corners;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3fv(c[0]);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3fv(c[1]);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3fv(c[3]);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3fv(c[2]);
    glEnd();
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

//---- Modelview stack -----------------------------------------------------------------

void Gl_Draw_Target::push() {
    flush_spheres();
    glPushMatrix();
}

void Gl_Draw_Target::pop() {
    flush_spheres();
    glPopMatrix();
}

void Gl_Draw_Target::translate(double x, double y, double z) {
    flush_spheres();
    glTranslatef(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void Gl_Draw_Target::rotate(double degrees, double x, double y, double z) {
    flush_spheres();
    glRotatef(static_cast<float>(degrees), static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
