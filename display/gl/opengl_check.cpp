#include "display/gl/opengl_check.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include "display/gl/opengl_panel.h"

bool opengl_available() {
    // These platforms draw widgets into images only: an OpenGL widget cannot be shown.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
    QOffscreenSurface surface;
    surface.setFormat(OpenGL_Panel_Class::requested_format());
    surface.create();
    if (!surface.isValid()) return false;
    QOpenGLContext context;
    context.setFormat(OpenGL_Panel_Class::requested_format());
    if (!context.create() || !context.makeCurrent(&surface)) return false;
    context.doneCurrent();
    return true;
}
