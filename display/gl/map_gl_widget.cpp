#include "display/gl/map_gl_widget.h"

#include "display/gl/opengl_panel.h"

#include <QDebug>
#include <QMouseEvent>

#include <exception>

Map_GL_Widget::Map_GL_Widget(QWidget* parent) : QOpenGLWidget(parent) {
    setMouseTracking(true);  // moves reach the view with no button held too
}

Map_GL_Widget::~Map_GL_Widget() {
    if (Panel) Panel->widget_destroyed(this);
}

void Map_GL_Widget::initializeGL() {
    if (Panel) Panel->gl_initialize();
}

void Map_GL_Widget::resizeGL(int w, int h) {
    if (Panel) Panel->gl_resize(w, h);
}

void Map_GL_Widget::paintGL() {
    if (Panel) Panel->gl_paint();
}

void Map_GL_Widget::mousePressEvent(QMouseEvent* event) { forward(On_Mouse_Down, event, true); }
void Map_GL_Widget::mouseMoveEvent(QMouseEvent* event) { forward(On_Mouse_Move, event, false); }
void Map_GL_Widget::mouseReleaseEvent(QMouseEvent* event) { forward(On_Mouse_Up, event, true); }

void Map_GL_Widget::forward(const std::function<void(const Map_Mouse_Event&)>& handler, QMouseEvent* event,
                            bool with_button) {
    event->accept();
    if (!handler) return;
    Map_Mouse_Event e;
    if (with_button) {
        switch (event->button()) {
            case Qt::LeftButton: e.Button = 0; break;
            case Qt::RightButton: e.Button = 1; break;
            case Qt::MiddleButton: e.Button = 2; break;
            default: return;  // other buttons are not the view's
        }
    }
    const QPointF p = event->position();
    e.X = static_cast<int>(p.x());
    e.Y = static_cast<int>(p.y());
    const Qt::KeyboardModifiers m = event->modifiers();
    e.Shift = m.testFlag(Qt::ShiftModifier);
    e.Control = m.testFlag(Qt::ControlModifier);
    e.Alt = m.testFlag(Qt::AltModifier);
    const Qt::MouseButtons b = event->buttons();
    e.Left_Held = b.testFlag(Qt::LeftButton);
    e.Right_Held = b.testFlag(Qt::RightButton);
    e.Middle_Held = b.testFlag(Qt::MiddleButton);
    // Exceptions never cross the event loop.
    try {
        handler(e);
    } catch (const std::exception& x) {
        qWarning().noquote() << "3D view: mouse handler failed:" << x.what();
    } catch (...) {
        qWarning().noquote() << "3D view: mouse handler failed";
    }
}
