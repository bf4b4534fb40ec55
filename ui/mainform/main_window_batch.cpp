// The one picture of the 3D view the folder batches share (their frame is
// workflows/folder_batch.h; the window's wrappers are in main_window_workbench.cpp).

#include "ui/forms/jpeg_picture.h"
#include "ui/mainform/main_window.h"

namespace fs = std::filesystem;

QImage TMain_Application_Window::current_view_picture() {
    return Grab_View_Picture ? Grab_View_Picture() : QImage();
}

std::string TMain_Application_Window::write_current_view_jpeg(const fs::path& path) {
    const QImage picture = current_view_picture();
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return "no 3D view to draw";
    return write_jpeg_picture(path, picture);
}
