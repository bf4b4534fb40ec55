#include "ui/mainform/slice_picture.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numerics/conversions.h"
#include "surface/surface.h"

namespace {

const QColor POINT_COLOURS[4] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255), QColor(255, 150, 0)};
const char* const POINT_NAMES[4] = {"Registration Point A", "Registration Point B", "Registration Point C",
                                    "Roving point"};
const QColor SCALING_CROSS_COLOUR(255, 255, 0);
const QColor LABEL_COLOUR(255, 255, 255);

// Marks far outside the picture are held at this distance, so that the shapes around
// them stay within int range.
constexpr int FAR_OFF = 1'000'000;

// Picture position of image point (px, py) under the view window and scale.
QPoint to_picture(double px, double py, const Image_2D_Class& slice, const Slice_View_Scale& scale) {
    const auto place = [](double v) { return std::clamp(trunc_to_int32(v), -FAR_OFF, FAR_OFF); };
    return {place((px - slice.Pointer_X) / scale.X), place((py - slice.Pointer_Y) / scale.Y)};
}

// A filled circle of radius 5 at p with text 7 pixels right and below it (the text's top
// left corner), both in colour, the text on a transparent background.
void draw_mark(QPainter& painter, QPoint p, const QColor& colour, const QString& text) {
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawEllipse(QRect(p.x() - 5, p.y() - 5, 10, 10));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(QPoint(p.x() + 7, p.y() + 7 + painter.fontMetrics().ascent()), text);
}

// The slice's pixels into the picture: picture column i shows source column
// trunc(x0 + i sx), picture row j source row trunc(j sy + y0); the source rows are
// stored bottom-up. A source outside the slice (or past its bytes) gives black.
void draw_pixels(QImage& picture, const Image_2D_Class& slice, const Slice_View_Scale& scale) {
    const std::int64_t w = slice.Width;
    const std::int64_t h = slice.Height;
    const std::vector<std::uint8_t>& bytes = slice.Pixels;
    const std::int64_t byte_count = static_cast<std::int64_t>(bytes.size());

    // Source column of each picture column, -1 outside the slice.
    std::vector<std::int64_t> columns(static_cast<std::size_t>(picture.width()));
    for (int i = 0; i < picture.width(); ++i) {
        const double c = std::trunc(slice.Pointer_X + i * scale.X);
        columns[static_cast<std::size_t>(i)] = c >= 0.0 && c < static_cast<double>(w) ? static_cast<std::int64_t>(c) : -1;
    }
    const QRgb black = qRgb(0, 0, 0);
    for (int j = 0; j < picture.height(); ++j) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(j));
        const double r = std::trunc(j * scale.Y + slice.Pointer_Y);
        if (!(r >= 0.0 && r < static_cast<double>(h))) {
            std::fill(line, line + picture.width(), black);
            continue;
        }
        const std::int64_t row_start = w * (h - 1 - static_cast<std::int64_t>(r));
        for (int i = 0; i < picture.width(); ++i) {
            const std::int64_t c = columns[static_cast<std::size_t>(i)];
            const std::int64_t at = 3 * (row_start + c);
            if (c < 0 || at + 2 >= byte_count) {
                line[i] = black;
                continue;
            }
            const std::uint8_t* p = bytes.data() + at;
            line[i] = qRgb(p[0], p[1], p[2]);
        }
    }
}

void draw_marks(QImage& picture, const Surface_Class& map, int k, const Slice_View_Scale& scale) {
    const Image_2D_Class& slice = map.Images.Images[static_cast<std::size_t>(k)];
    QPainter painter(&picture);
    for (std::size_t n = 0; n < 4; ++n) {
        if (!slice.Registration_Point_Set[n]) continue;
        const Point_2D& point = slice.Registration_Points[n];
        draw_mark(painter, to_picture(point.x, point.y, slice, scale), POINT_COLOURS[n],
                  QString::fromLatin1(POINT_NAMES[n]));
    }

    // The crosses show also where the points were never marked.
    painter.setPen(SCALING_CROSS_COLOUR);
    painter.setBrush(SCALING_CROSS_COLOUR);
    const QPoint crosses[2] = {to_picture(slice.Scale_Point_1_X, slice.Scale_Point_1_Y, slice, scale),
                               to_picture(slice.Scale_Point_2_X, slice.Scale_Point_2_Y, slice, scale)};
    for (const QPoint& p : crosses) {
        painter.drawLine(p.x(), p.y() - 7, p.x(), p.y() + 7);
        painter.drawLine(p.x() - 7, p.y(), p.x() + 7, p.y());
    }

    for (const Label_Class& label : map.Labels) {
        int i = 0, j = 0, slice_of_label = -1;
        map.Images.xyz_to_ijk(label.Position[0], label.Position[1], label.Position[2], i, j, slice_of_label);
        if (slice_of_label != k) continue;
        draw_mark(painter, to_picture(i, j, slice, scale), LABEL_COLOUR, QString::fromStdString(label.Text));
    }
}

QImage white_picture(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

}  // namespace

Slice_Picture_Size slice_picture_size(int w, int h, int page_width, int page_height) {
    if (w <= 0 || h <= 0) return {};
    if (w > h) {
        const int width = page_width - 8;
        return {width, trunc_to_int32(static_cast<double>(h) / w * width)};
    }
    const double a = page_height * 0.5 - 15;
    return {trunc_to_int32(static_cast<double>(w) / h * a), trunc_to_int32(a)};
}

Slice_View_Scale slice_view_scale(const Image_2D_Class& slice, int picture_width, int picture_height) {
    if (picture_width <= 0 || picture_height <= 0) return {};
    const double sx = (static_cast<double>(slice.Display_Width) - slice.Pointer_X) / picture_width;
    const double sy = (static_cast<double>(slice.Display_Height) - slice.Pointer_Y) / picture_height;
    if (sx == 0.0 || sy == 0.0) return {};
    return {sx, sy};
}

QImage slice_picture(const Surface_Class* map, int page_width, int page_height, int box_width, int box_height) {
    if (!map || !map->Images.current_fluoro_image_valid()) return white_picture(box_width, box_height);
    const int k = map->Images.Current_Image;
    const Image_2D_Class& slice = map->Images.Images[static_cast<std::size_t>(k)];
    const Slice_Picture_Size size = slice_picture_size(slice.Width, slice.Height, page_width, page_height);
    if (!size.drawable()) return white_picture(box_width, box_height);

    QImage picture(size.Width, size.Height, QImage::Format_RGB32);
    const Slice_View_Scale scale = slice_view_scale(slice, size.Width, size.Height);
    draw_pixels(picture, slice, scale);
    draw_marks(picture, *map, k, scale);
    return picture;
}
