#pragma once
// Coarse checks of a grabbed 3D panel, robust across renderer versions: how much of it
// the background covers, a colour histogram to tell two frames apart, and colours near
// an expected one.

#include <QColor>
#include <QImage>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

#include "display/opengl_panel_base.h"

namespace pictures {

// Share (0..1) of the pixels of the most frequent colour: the background.
inline double background_share(const QImage& image) {
    std::map<QRgb, long> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) & 0xffffff];
    long most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    const double all = static_cast<double>(image.width()) * image.height();
    return all > 0 ? static_cast<double>(most) / all : 1.0;
}

// Pixel counts of 4 levels per channel (64 bins), as shares of the picture.
inline std::array<double, 64> histogram(const QImage& image) {
    std::array<double, 64> bins{};
    const double all = static_cast<double>(image.width()) * image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            bins[static_cast<std::size_t>((qRed(c) / 64) * 16 + (qGreen(c) / 64) * 4 + qBlue(c) / 64)] += 1.0 / all;
        }
    return bins;
}

// Half the sum of the absolute differences: 0 for equal histograms, 1 for disjoint ones.
inline double histogram_distance(const std::array<double, 64>& a, const std::array<double, 64>& b) {
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
    return d / 2.0;
}

// True when every channel of the pixel is within tolerance (0..255) of rgb (0..1).
inline bool near(QRgb pixel, const std::array<float, 4>& rgb, int tolerance) {
    const auto off = [&](int got, float want) { return std::abs(got - static_cast<int>(std::lround(want * 255.0f))); };
    return off(qRed(pixel), rgb[0]) <= tolerance && off(qGreen(pixel), rgb[1]) <= tolerance &&
           off(qBlue(pixel), rgb[2]) <= tolerance;
}

// The pixel in the middle of quad k of the colour bar (window coordinates from the
// bottom left turned into the picture's, from the top left).
inline QRgb colour_bar_pixel(const QImage& frame, const Colour_Bar_Layout& bar, std::size_t k) {
    const Colour_Bar_Quad& q = bar.Quads[k];
    const double sx = frame.width() / bar.Width, sy = frame.height() / bar.Height;
    const int x = static_cast<int>((q.X_Left + q.X_Right) / 2.0 * sx);
    const int y = static_cast<int>((bar.Height - (q.Y_Top + q.Y_Bottom) / 2.0) * sy);
    return frame.pixel(x, y);
}

}  // namespace pictures
