#pragma once
// JPEG files written by the program read back with libjpeg, for checks on their pixels.
// libjpeg stays out of this header: its macros (LOCAL, GLOBAL, ...) would reach the
// tests compiled after it.

#include <gtest/gtest.h>

#include <QColor>

#include <filesystem>
#include <string>
#include <vector>

// A decoded JPEG: size, colour components, progressive flag and RGB pixels.
struct Decoded {
    int width = 0, height = 0, components = 0;
    bool progressive = true;
    std::vector<unsigned char> rgb;
    QColor at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return QColor(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
};

// The decoded file; a file libjpeg cannot decode fails the calling test and gives an
// empty picture.
Decoded decode(const std::filesystem::path& file);
