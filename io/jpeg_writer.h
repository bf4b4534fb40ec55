#pragma once
// JPEG pictures written with libjpeg: baseline, colour, quality 90 by default. No Qt.

#include <filesystem>
#include <stdexcept>
#include <string>

// A picture or file that could not be written; what() names the path and the reason.
class File_Write_Error : public std::runtime_error {
public:
    File_Write_Error(const std::filesystem::path& path, const std::string& reason);
};

// Writes `height` rows of `width` RGB pixels (3 bytes each, rows `stride` bytes apart) as
// a baseline colour JPEG to `path`, replacing it atomically. Returns "" when written,
// otherwise the reason; the target is then untouched.
std::string write_jpeg(const std::filesystem::path& path, const unsigned char* rgb, int width, int height,
                       int stride, int quality = 90);
