#pragma once
// Histology slices for the tests of the "Histology" page: small 24-bit BMP files, slices
// made in memory, and the main window with a map carrying a stack of 8 x 4 slices.

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "mainform/state_window.h"
#include "support/byte_builder.h"
#include "support/test_maps.h"

using Rgb = std::array<int, 3>;
using Pixel_Colour = std::function<Rgb(int column, int row_from_top)>;

// A colour of its own for every pixel of an 8 x 4 fixture slice k (no channel is 0 or 255,
// so none is white, black or a mark colour).
inline Rgb fixture_colour(int k, int column, int row) { return {20 + 20 * column, 40 + 30 * row, 60 + 60 * k}; }
inline Pixel_Colour fixture_slice(int k) {
    return [k](int column, int row) { return fixture_colour(k, column, row); };
}

// A w x h 24-bit BMP: blue, green, red per pixel, rows from the bottom up, each padded to
// 4 bytes.
inline std::string bmp_24(int w, int h, const Pixel_Colour& colour) {
    const int stride = (3 * w + 3) / 4 * 4;
    ByteBuilder b;
    b.bytes("BM").u32(static_cast<std::uint32_t>(54 + stride * h)).u32(0).u32(54);
    b.u32(40).i32(w).i32(h).u8(1).u8(0).u8(24).u8(0).u32(0).u32(static_cast<std::uint32_t>(stride * h));
    b.i32(2835).i32(2835).u32(0).u32(0);
    for (int row = h - 1; row >= 0; --row) {
        for (int column = 0; column < w; ++column) {
            const Rgb c = colour(column, row);
            b.u8(static_cast<std::uint8_t>(c[2])).u8(static_cast<std::uint8_t>(c[1])).u8(static_cast<std::uint8_t>(c[0]));
        }
        b.repeat(0, static_cast<std::size_t>(stride - 3 * w));
    }
    return b.data();
}

// A w x h slice in memory as the importer leaves it (pixel rows bottom-up), showing the
// whole picture.
inline Image_2D_Class slice_in_memory(int w, int h, const Pixel_Colour& colour) {
    Image_2D_Class slice;
    slice.Width = w;
    slice.Height = h;
    for (int row = h - 1; row >= 0; --row)
        for (int column = 0; column < w; ++column)
            for (int channel : colour(column, row)) slice.Pixels.push_back(static_cast<std::uint8_t>(channel));
    slice.Display_Width = w;
    slice.Display_Height = h;
    return slice;
}

inline Rgb rgb_at(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return {c.red(), c.green(), c.blue()};
}

// A mouse event on a widget as Qt delivers it (moves carry the held button).
inline void send_mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The main window with the flat grid map (without labels) current, carrying `slices` 8 x 4 fixture slices
// 10 mm thick (three stack at -15, -5, 5), 1 mm per pixel, slice 1 current (when
// there is one); the right page is 400 x 600, so a slice's picture is 392 x 196.
class Slice_Window : public State_Window {
public:
    explicit Slice_Window(int slices = 3) {
        STUDY_Class& study = *window->STUDY;
        study.Surfaces.push_back(small_test_map());
        study.Current_Surface = 0;
        map().Labels.clear();
        Images_List_Class& images = map().Images;
        for (int k = 0; k < slices; ++k) {
            images.Images.push_back(slice_in_memory(8, 4, fixture_slice(k)));
            images.Images.back().Thickness = 10.0;
        }
        images.Pixel_Size = 1.0;
        images.Current_Image = slices > 1 ? 1 : 0;
        images.update_data_set();
        window->Right_PageControl->resize(400, 600);
        window->update_controls_state();
        window->draw_fluoro_image_2D();
    }
    Surface_Class& map() const { return window->STUDY->Surfaces[0]; }
    Image_2D_Class& slice(int k) const { return map().Images.Images[static_cast<std::size_t>(k)]; }
    QWidget* picture() const { return window->Fluoro_Image_Paint_Box; }
    void trigger(const char* object_name) const { window->action(object_name)->trigger(); }
};
