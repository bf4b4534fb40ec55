/*
 * Paints a composite picture description into a QImage and converts RGB pixels between QImage and
 * Decoded_Picture. The painter starts on a white canvas and hands each part to the paint overload
 * for its type, so later parts cover earlier ones. Pixel parts pass through rgb_image first;
 * rgb_pixels is the opposite conversion.
 */
#include "ui/forms/composite_pictures.h"

#include <QFont>
#include <QPainter>
#include <cstring>

namespace {

void paint(QPainter& painter, const Composite_Picture::Pixels_Part& part) {
    const QImage image = rgb_image(part.Pixels);
    if (image.isNull()) return;
    // Width 0 draws the whole picture at its own size. Otherwise only the top Rows rows are scaled
    // into Width x Height: 100 rows with a Height of 50 are halved.
    if (part.Width == 0)
        painter.drawImage(QPoint(part.X, part.Y), image);
    else
        painter.drawImage(QRect(part.X, part.Y, part.Width, part.Height), image, QRect(0, 0, image.width(), part.Rows));
}

void paint(QPainter& painter, const Composite_Picture::Text_Part& part) {
    QFont font = painter.font();
    font.setPixelSize(part.Pixel_Size);
    font.setBold(part.Bold);
    painter.setFont(font);
    const QString shown = QString::fromStdString(part.Text);
    if (part.Box_Width > 0) {
        painter.drawText(QRect(part.X, part.Y, part.Box_Width, part.Box_Height), Qt::AlignLeft | Qt::AlignTop, shown);
        return;
    }
    // Without a box width the text is measured in an oversized rectangle, so the white patch fits
    // the text itself.
    const QRect box =
        painter.fontMetrics().boundingRect(QRect(part.X, part.Y, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, shown);
    painter.fillRect(box, Qt::white);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, shown);
}

}  // namespace

QImage paint_composite_picture(const Composite_Picture& picture) {
    if (picture.Width <= 0 || picture.Height <= 0) return {};
    QImage image(picture.Width, picture.Height, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setPen(Qt::black);
    for (const auto& part : picture.Parts) std::visit([&](const auto& p) { paint(painter, p); }, part);
    return image;
}

Decoded_Picture rgb_pixels(const QImage& image) {
    Decoded_Picture pixels;
    if (image.isNull()) return pixels;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    pixels.Width = rgb.width();
    pixels.Height = rgb.height();
    // QImage pads scan lines to 4 bytes and Rgb does not: at width 5 a row takes 15 bytes here and
    // 16 there, so rows are copied one by one.
    const std::size_t row = static_cast<std::size_t>(pixels.Width) * 3;
    pixels.Rgb.resize(row * static_cast<std::size_t>(pixels.Height));
    for (int y = 0; y < pixels.Height; ++y) std::memcpy(pixels.Rgb.data() + row * static_cast<std::size_t>(y), rgb.constScanLine(y), row);
    return pixels;
}

QImage rgb_image(const Decoded_Picture& pixels) {
    const std::size_t row = static_cast<std::size_t>(std::max(pixels.Width, 0)) * 3;
    // Checked before any copy, so a short buffer gives a null picture: 5 x 2 pixels need 30 bytes.
    if (pixels.Width <= 0 || pixels.Height <= 0 || pixels.Rgb.size() < row * static_cast<std::size_t>(pixels.Height))
        return {};
    QImage image(pixels.Width, pixels.Height, QImage::Format_RGB888);
    for (int y = 0; y < pixels.Height; ++y) std::memcpy(image.scanLine(y), pixels.Rgb.data() + row * static_cast<std::size_t>(y), row);
    return image;
}
