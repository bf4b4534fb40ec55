#include "display/gl/opengl_panel.h"

#include "display/gl/bitmap_text.h"
#include "display/gl/map_gl_widget.h"

#include <QDebug>
#include <QOpenGLContext>

#include <GL/gl.h>

#include <cmath>
#include <exception>

namespace {

// Runs a GL callback so that no exception leaves it: one log line, the frame ends.
template <class F>
void guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& x) {
        qWarning().noquote() << "3D view:" << what << "failed:" << x.what();
    } catch (...) {
        qWarning().noquote() << "3D view:" << what << "failed";
    }
}

// Lights fixed to the camera, colour-tracking materials, depth test and blending.
void set_fixed_gl_state() {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    const GLfloat diffuse[] = {0.8f, 0.8f, 0.8f, 1.0f};
    const GLfloat specular[] = {0.9f, 0.9f, 0.9f, 1.0f};
    const GLfloat position_0[] = {2000.0f, 2000.0f, 2000.0f, 1.0f};
    const GLfloat position_1[] = {-2000.0f, -2000.0f, -2000.0f, 1.0f};
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();  // positions given in eye space: the lights follow the camera
    for (GLenum light : {GL_LIGHT0, GL_LIGHT1}) {
        glLightfv(light, GL_DIFFUSE, diffuse);
        glLightfv(light, GL_SPECULAR, specular);
    }
    glLightfv(GL_LIGHT0, GL_POSITION, position_0);
    glLightfv(GL_LIGHT1, GL_POSITION, position_1);

    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat material_specular[] = {0.5f, 0.5f, 0.5f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material_specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);

    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

OpenGL_Panel_Class::OpenGL_Panel_Class() = default;

OpenGL_Panel_Class::~OpenGL_Panel_Class() { delete_contexts(); }

QSurfaceFormat OpenGL_Panel_Class::requested_format() {
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setAlphaBufferSize(8);
    f.setDepthBufferSize(24);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return f;
}

//---- Context -------------------------------------------------------------------------

void OpenGL_Panel_Class::initialize() {
    if (!Panel) return;
    Panel->setFormat(requested_format());
    Panel->bind(this);
    Device_Context = Panel;
}

void OpenGL_Panel_Class::delete_contexts() {
    QObject::disconnect(Context_Connection);
    if (Panel && Rendering_Context && Usable) {
        Panel->makeCurrent();
        Target.release_resources();
        Panel->doneCurrent();
    }
    if (Panel && Panel->bound_panel() == this) Panel->bind(nullptr);
    Rendering_Context = nullptr;
    Device_Context = nullptr;
    Usable = false;
}

void OpenGL_Panel_Class::widget_destroyed(Map_GL_Widget* widget) {
    if (widget != Panel) return;
    delete_contexts();
    Panel = nullptr;
}

void OpenGL_Panel_Class::context_about_to_go() {
    // A re-created context (the widget moved to another window) starts afresh.
    if (Panel && Usable) {
        Panel->makeCurrent();
        Target.release_resources();
        Panel->doneCurrent();
    }
    QObject::disconnect(Context_Connection);
    Rendering_Context = nullptr;
    Usable = false;
}

void OpenGL_Panel_Class::gl_initialize() {
    guarded("initialisation", [&] {
        Rendering_Context = Panel ? Panel->context() : nullptr;
        if (!Rendering_Context) return;
        Pixel_Format = Rendering_Context->format();
        QObject::disconnect(Context_Connection);
        Context_Connection = QObject::connect(Rendering_Context, &QOpenGLContext::aboutToBeDestroyed, Panel,
                                              [this] { context_about_to_go(); }, Qt::DirectConnection);
        Usable = SetPixelFormatDescriptor() == 1;
        if (!Usable) {
            // No GL call at all on such a context: the panel stays blank.
            qWarning().noquote() << "3D view: OpenGL" << Pixel_Format.majorVersion() << "."
                                 << Pixel_Format.minorVersion()
                                 << "context without the fixed-function pipeline; the map is not drawn";
            return;
        }
        set_fixed_gl_state();
        Target.create_resources(bitmap_text_available());
    });
}

int OpenGL_Panel_Class::SetPixelFormatDescriptor() const {
    if (!Rendering_Context) return 0;
    if (Rendering_Context->isOpenGLES()) return 0;
    const QSurfaceFormat& f = Pixel_Format;
    if (f.profile() == QSurfaceFormat::CoreProfile) return 0;
    if (f.majorVersion() < 2 || (f.majorVersion() == 2 && f.minorVersion() < 1)) return 0;
    // A 3.1 context without the compatibility extension has no fixed-function pipeline.
    if (f.majorVersion() == 3 && f.minorVersion() == 1 &&
        !Rendering_Context->hasExtension(QByteArrayLiteral("GL_ARB_compatibility")))
        return 0;
    return 1;
}

//---- Resize and frames ---------------------------------------------------------------

void OpenGL_Panel_Class::load_projection() {
    const double ratio = Panel ? Panel->devicePixelRatioF() : 1.0;
    glViewport(0, 0, static_cast<GLsizei>(std::lround(Viewport_Width * ratio)),
               static_cast<GLsizei>(std::lround(Viewport_Height * ratio)));
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(Projection_Matrix.m);
    glMatrixMode(GL_MODELVIEW);
}

void OpenGL_Panel_Class::gl_resize(int w, int h) {
    guarded("resize", [&] {
        if (w <= 0 || h <= 0) return;
        set_viewport(w, h);
        if (!Usable) return;
        load_projection();
        glLoadIdentity();
    });
}

void OpenGL_Panel_Class::opengl_panel_resized() {
    if (!Panel) return;
    const int w = Panel->width(), h = Panel->height();
    if (w <= 0 || h <= 0) return;
    set_viewport(w, h);
    with_context([&] {
        load_projection();
        glLoadIdentity();
    });
}

void OpenGL_Panel_Class::gl_paint() {
    if (!Usable) return;
    In_Paint = true;
    guarded("frame", [&] {
        // A widget grabbed before it was ever shown has had no resize yet.
        if (Panel && (Panel->width() != Viewport_Width || Panel->height() != Viewport_Height))
            set_viewport(Panel->width(), Panel->height());
        load_projection();
        Painter.paint_frame(Target);
    });
    In_Paint = false;
}

void OpenGL_Panel_Class::map_display_panels_paint() {
    if (Panel) Panel->update();
}

QImage OpenGL_Panel_Class::grab_picture() {
    if (!Panel) return {};
    return Panel->grabFramebuffer();
}

void OpenGL_Panel_Class::with_context(const std::function<void()>& draw) {
    if (!Panel || !Usable) return;
    if (In_Paint) {
        draw();
        return;
    }
    Panel->makeCurrent();
    guarded("drawing", draw);
    Panel->doneCurrent();
}

//---- Members of the frame ------------------------------------------------------------

void OpenGL_Panel_Class::renderBitmapString(float x, float y, float z, int font, const char* text) {
    if (!text) return;
    with_context([&] { Painter.renderBitmapString(Target, x, y, z, font, text); });
}

void OpenGL_Panel_Class::paint_sphere(double radius) {
    with_context([&] { Target.sphere(0.0, 0.0, 0.0, radius); });
}

void OpenGL_Panel_Class::get_current_3D_panel_dimensions(double* width, double* height) const {
    if (width) *width = Panel ? Panel->width() : 0;
    if (height) *height = Panel ? Panel->height() : 0;
}

void OpenGL_Panel_Class::opengl_panel_apply_transformations() {
    with_context([&] {
        Target.load_modelview(compute_frame_camera().m);
    });
}

void OpenGL_Panel_Class::draw_palette() {
    with_context([&] { Painter.draw_palette(Target); });
}

void OpenGL_Panel_Class::paint_3D_contents() {
    with_context([&] { Painter.paint_3D_contents(Target); });
}

void OpenGL_Panel_Class::paint_3D_points_cloud(int map) {
    with_context([&] { Painter.paint_3D_points_cloud(Target, map); });
}

void OpenGL_Panel_Class::paint_geometry_nodes(int map) {
    with_context([&] { Painter.paint_geometry_nodes(Target, map); });
}

void OpenGL_Panel_Class::paint_surface(int map, int unused, bool no_segment_names) {
    with_context([&] { Painter.paint_surface(Target, map, unused, no_segment_names); });
}

void OpenGL_Panel_Class::paint_data_points(int map, int unused) {
    with_context([&] { Painter.paint_data_points(Target, map, unused); });
}

void OpenGL_Panel_Class::paint_ablation_points(int map) {
    with_context([&] { Painter.paint_ablation_points(Target, map); });
}

void OpenGL_Panel_Class::paint_labels(int map) {
    with_context([&] { Painter.paint_labels(Target, map); });
}

void OpenGL_Panel_Class::paint_17_LV_segmentation_markers(int map) {
    with_context([&] { Painter.paint_17_LV_segmentation_markers(Target, map); });
}

void OpenGL_Panel_Class::draw_fluoro_images_3D(int map) {
    with_context([&] { Painter.draw_fluoro_images_3D(Target, map); });
}

void OpenGL_Panel_Class::draw_Arrow(double x1, double y1, double z1, double x2, double y2, double z2,
                                    double thickness) {
    with_context([&] { Painter.draw_Arrow(Target, x1, y1, z1, x2, y2, z2, thickness); });
}
