// The 3D view needs a working OpenGL context. Under CI that is Mesa's software
// renderer on a virtual X display (xvfb-run, LIBGL_ALWAYS_SOFTWARE=1).

#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QTest>
#include <gtest/gtest.h>

#include "gl_test_support.h"

#include <cstdlib>
#include <string>

namespace {

// Clears to a fixed colour and reads the colour back from the framebuffer.
class Clearing_Widget : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    std::string renderer, version;
    unsigned char pixel[4] = {0, 0, 0, 0};
    int paints = 0;

protected:
    void initializeGL() override {
        initializeOpenGLFunctions();
        renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    }
    void paintGL() override {
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glReadPixels(width() / 2, height() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        ++paints;
    }
};

}  // namespace

TEST(Gl, ContextSmoke) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "the GL tests run on a real X display";
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    ASSERT_TRUE(software && std::string(software) == "1");

    Clearing_Widget widget;
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    widget.setFormat(format);
    widget.resize(64, 48);
    widget.show();
    // A loaded machine (many tests at once, software rendering) can take a while to map
    // the window: wait up to a minute rather than the default five seconds.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, 60000));

    const QImage image = widget.grabFramebuffer();  // renders through paintGL
    keep_gl_driver_loaded();
    ASSERT_TRUE(widget.isValid());
    ASSERT_GE(widget.paints, 1);
    const bool mesa_software = widget.renderer.find("llvmpipe") != std::string::npos ||
                               widget.renderer.find("softpipe") != std::string::npos;
    EXPECT_TRUE(mesa_software) << widget.renderer;
    EXPECT_NE(widget.context()->format().profile(), QSurfaceFormat::CoreProfile);

    const int expected[3] = {51, 102, 153};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(widget.pixel[i], expected[i], 1) << "channel " << i;
    const QColor shown = image.pixelColor(32, 24);
    EXPECT_NEAR(shown.red(), 51, 1);
    EXPECT_NEAR(shown.green(), 102, 1);
    EXPECT_NEAR(shown.blue(), 153, 1);
}
