#pragma once
// A picture of the windows written as a JPEG: the QImage handed to the JPEG writer of io/
// as rows of RGB pixels.

#include <QImage>

#include <filesystem>
#include <string>

#include "io/jpeg_writer.h"

// Writes picture as a baseline colour JPEG to path, replacing it atomically. "" when
// written, otherwise the reason (an empty picture is one); the target is then untouched.
std::string write_jpeg_picture(const std::filesystem::path& path, const QImage& picture);
