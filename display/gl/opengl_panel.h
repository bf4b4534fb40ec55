#pragma once
// The 3D map view on a Qt OpenGL widget: the context (desktop OpenGL, compatibility
// profile, at least 2.1, RGBA 8, depth 24, double-buffered), the projection of each
// resize, and the frames, drawn by the Map_Painter on the GL draw target. The view
// maths, colours and picking are OpenGL_Panel_Base's.
//
// Frames are drawn by the widget's paintGL: map_display_panels_paint only asks for one
// (repaints coalesce), and grab_picture draws one synchronously into an image. GL work
// outside paintGL makes the widget's context current and releases it afterwards. No
// exception leaves a GL callback: it is logged and the frame ends.

#include "display/gl/gl_draw_target.h"
#include "display/map_painter.h"
#include "display/opengl_panel_base.h"

#include <QImage>
#include <QMetaObject>
#include <QSurfaceFormat>

#include <functional>
#include <string>

class Map_GL_Widget;
class QOpenGLContext;

class OpenGL_Panel_Class : public OpenGL_Panel_Base {
public:
    OpenGL_Panel_Class();
    ~OpenGL_Panel_Class() override;
    OpenGL_Panel_Class(const OpenGL_Panel_Class&) = delete;
    OpenGL_Panel_Class& operator=(const OpenGL_Panel_Class&) = delete;

    //---- The platform handles ---------------------------------------------------------
    Map_GL_Widget* Panel = nullptr;             // the widget drawn into (set before initialize)
    Map_GL_Widget* Device_Context = nullptr;    // the same widget, once bound
    QOpenGLContext* Rendering_Context = nullptr;  // the widget's context, once created
    QSurfaceFormat Pixel_Format;                // the format the context obtained

    // The surface format asked for.
    static QSurfaceFormat requested_format();

    //---- Context and frames -----------------------------------------------------------
    // Sets the requested format on Panel (before its first show) and binds the widget;
    // the GL state is set when the widget creates its context.
    void initialize() override;
    // Frees the GL resources and unbinds the widget.
    void delete_contexts() override;
    // Viewport, projection and arcball bounds for Panel's size (ignored when 0).
    void opengl_panel_resized() override;
    // Asks the widget for a frame.
    void map_display_panels_paint() override;
    // A frame drawn now, as an image of the panel's size (null without a panel).
    QImage grab_picture();

    //---- Members of the frame (each runs with the context current) --------------------
    void renderBitmapString(float x, float y, float z, int font, const char* text);
    void paint_sphere(double radius);
    void get_current_3D_panel_dimensions(double* width, double* height) const;
    // 1 when the context obtained meets the requested format, else 0.
    int SetPixelFormatDescriptor() const;
    void opengl_panel_apply_transformations();
    void draw_palette();
    void paint_3D_contents();
    void paint_3D_points_cloud(int map);
    void paint_geometry_nodes(int map);
    void paint_surface(int map, int unused, bool no_segment_names);
    void paint_data_points(int map, int unused);
    void paint_ablation_points(int map);
    void paint_labels(int map);
    void paint_17_LV_segmentation_markers(int map);
    void draw_fluoro_images_3D(int map);
    void draw_Arrow(double x1, double y1, double z1, double x2, double y2, double z2, double thickness);

    // The frames' painter (tests read where the last frame put the marker names).
    const Map_Painter& painter() const { return Painter; }
    // Slice textures alive (tests).
    std::size_t slice_texture_count() const { return Target.slice_texture_count(); }
    // The context can be drawn with (a desktop, non-core OpenGL of at least 2.1).
    bool gl_usable() const { return Usable; }

    //---- Called by Map_GL_Widget --------------------------------------------------------
    void gl_initialize();
    void gl_resize(int w, int h);
    void gl_paint();
    void widget_destroyed(Map_GL_Widget* widget);

private:
    // Runs draw with the context current: directly inside paintGL, else between
    // makeCurrent and doneCurrent; nothing without a usable context.
    void with_context(const std::function<void()>& draw);
    void context_about_to_go();
    void load_projection();

    QMetaObject::Connection Context_Connection;
    Map_Painter Painter{*this};
    Gl_Draw_Target Target;
    bool Usable = false;
    bool In_Paint = false;
};
