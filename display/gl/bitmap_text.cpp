#include "display/gl/bitmap_text.h"

#include <QDebug>

#include <GL/freeglut.h>
#include <mutex>

// Xlib last: its macros (Status, Bool, ...) clash with Qt's names.
#include <X11/Xlib.h>

namespace {

bool initialise_freeglut() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        qWarning().noquote() << "3D view: no X display for the bitmap fonts; texts are not drawn";
        return false;
    }
    // freeglut ends the process on a display without GLX (the 3D view may still draw
    // through EGL there).
    int opcode = 0, event = 0, error = 0;
    const bool glx = XQueryExtension(display, "GLX", &opcode, &event, &error) != 0;
    XCloseDisplay(display);
    if (!glx) {
        qWarning().noquote() << "3D view: the X display has no GLX for the bitmap fonts; texts are not drawn";
        return false;
    }
    // One argument, a single space, as the program name.
    static char name[] = " ";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
    return true;
}

}  // namespace

bool bitmap_text_available() {
    static std::once_flag once;
    static bool available = false;
    std::call_once(once, [] { available = initialise_freeglut(); });
    return available;
}

void* bitmap_font(int font_id) {
    switch (font_id) {
        case 4: return GLUT_BITMAP_TIMES_ROMAN_10;
        case 5: return GLUT_BITMAP_TIMES_ROMAN_24;
        case 7: return GLUT_BITMAP_HELVETICA_12;
        default: return GLUT_BITMAP_HELVETICA_18;
    }
}
