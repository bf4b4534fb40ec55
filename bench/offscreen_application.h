#pragma once
// The application of the window benchmarks, on Qt's offscreen platform, made once on
// first use.

#include <QApplication>

#include <cstdlib>

// Never destroyed: at exit Qt's own globals may already be gone, and destroying the
// application after a window was shown would touch them.
inline QApplication& offscreen_application() {
    static int argc = 1;
    static char name[] = "zentrel_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}
