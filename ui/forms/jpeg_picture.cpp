/*
 * Converts an image to RGB888 and passes its real stride, since QImage pads rows to 32-bit
 * boundaries.
 */
#include "ui/forms/jpeg_picture.h"

std::string write_jpeg_picture(const std::filesystem::path& path, const QImage& picture) {
    if (picture.isNull()) return write_jpeg(path, nullptr, 0, 0, 0);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    return write_jpeg(path, rgb.constBits(), rgb.width(), rgb.height(), static_cast<int>(rgb.bytesPerLine()));
}
