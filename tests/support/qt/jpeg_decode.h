/*
 * Turns JPEG bytes into a Decoded whose pixels tests can read by position. decode_jpeg_file reads
 * the file, decode_jpeg runs libjpeg on the bytes, and a libjpeg error comes back through a long
 * jump as false, which decode_jpeg_file reports as a failure of the running test.
 */
#pragma once
// JPEG files decoded with libjpeg for the picture tests: size, colour components, the
// progressive flag and the RGB pixels.

#include <QColor>
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "support/file_bytes.h"

struct Decoded {
    int width = 0, height = 0, components = 0;
    bool progressive = true;
    std::vector<unsigned char> rgb;
    QColor at(int x, int y) const {
        // Rows are packed without padding: in a picture 10 wide, pixel (2, 1) starts at byte (1 *
        // 10 + 2) * 3 = 36. x and y must lie inside the picture.
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return QColor(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
};

struct Decode_Error {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

inline void jpeg_decode_error_exit(j_common_ptr info) { std::longjmp(reinterpret_cast<Decode_Error*>(info->err)->jump, 1); }

// False when the bytes are no JPEG libjpeg can decode.
inline bool decode_jpeg(const std::string& bytes, Decoded& out) {
    Decode_Error error{};
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_decode_error_exit;
    // Gives 0 when called directly and 1 after the error exit's jump. It has to come before the
    // first libjpeg call that can fail.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    out.progressive = info.progressive_mode != 0;
    out.components = info.num_components;
    // Set between the header, which fills in the defaults, and the start, which fixes the output
    // format.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(info.output_scanline) * static_cast<std::size_t>(out.width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The file decoded; a failure is reported against the file.
inline Decoded decode_jpeg_file(const std::filesystem::path& file) {
    Decoded out;
    EXPECT_TRUE(decode_jpeg(read_file_bytes(file), out)) << file;
    return out;
}
