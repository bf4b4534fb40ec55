#pragma once
// Decoding of the picture files of slice images into 8-bit R, G, B pixels.

#include <cstdint>
#include <string>
#include <vector>

// A decoded picture: Width x Height pixels, R, G, B each, rows from the top. The pixels a
// window drew for a workflow (workflows/picture_descriptions.h) travel in it too.
struct Decoded_Picture {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint8_t> Rgb;
};

// Largest picture accepted, in bytes of R, G, B.
inline constexpr std::int64_t Max_Picture_Bytes = 2147483647;

// Windows bitmap (1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed or with bit fields;
// bottom-up or top-down rows). False when the file is missing, truncated, of another kind
// or larger than Max_Picture_Bytes; never reads beyond the file's bytes.
bool decode_bmp_file(const std::string& path, Decoded_Picture& picture);
bool decode_bmp_bytes(const std::string& bytes, Decoded_Picture& picture);

// JPEG through libjpeg. False when the file is missing or cannot be decoded, or is larger
// than Max_Picture_Bytes.
bool decode_jpeg_file(const std::string& path, Decoded_Picture& picture);
