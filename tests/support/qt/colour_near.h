#pragma once
// Colour comparison with a tolerance per channel, for pictures that went through
// smoothing or JPEG.

#include <QColor>

#include <cstdlib>

// True when red, green and blue each differ by at most tolerance.
inline bool colour_near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}
