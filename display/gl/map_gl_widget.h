#pragma once
// The widget the 3D view draws into: a QOpenGLWidget that hands its GL callbacks to the
// panel object bound to it, and its mouse events to the handlers the main window sets
// (with or without a GL context).

#include <QOpenGLWidget>

#include <functional>

class OpenGL_Panel_Class;

// A mouse event of the 3D view: logical pixels from the top left; Button 0 left,
// 1 right, 2 middle (-1 for a move).
struct Map_Mouse_Event {
    int Button = -1;
    int X = 0;
    int Y = 0;
    bool Shift = false;
    bool Control = false;
    bool Alt = false;
    bool Left_Held = false;
    bool Right_Held = false;
    bool Middle_Held = false;
};

class Map_GL_Widget : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit Map_GL_Widget(QWidget* parent = nullptr);
    ~Map_GL_Widget() override;

    // The panel whose GL callbacks run (none: the widget draws nothing).
    void bind(OpenGL_Panel_Class* panel) { Panel = panel; }
    OpenGL_Panel_Class* bound_panel() const { return Panel; }

    std::function<void(const Map_Mouse_Event&)> On_Mouse_Down;
    std::function<void(const Map_Mouse_Event&)> On_Mouse_Move;
    std::function<void(const Map_Mouse_Event&)> On_Mouse_Up;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void forward(const std::function<void(const Map_Mouse_Event&)>& handler, QMouseEvent* event, bool with_button);

    OpenGL_Panel_Class* Panel = nullptr;
};
