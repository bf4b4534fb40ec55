/*
 * Runs a whole JPEG held in memory through libjpeg and hands back a plain value. decode_jpeg_file
 * owns the result and the error record, and decode_into makes the libjpeg calls in the order the
 * library demands. A fatal error jumps back into decode_into, which frees the decoder and returns
 * false. Fields filled before the error stay filled, so ok is the one to check first.
 */
#pragma once
// A JPEG file decoded with libjpeg for picture checks: size, colour components, the
// progressive flag and the RGB pixels.
//
//   const Decoded_Jpeg picture = decode_jpeg_file(folder / "a.jpg");
//   EXPECT_FALSE(picture.progressive);
//   EXPECT_NEAR(picture.rgb_at(10, 20)[0], 255, 16);

#include <jpeglib.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"

struct Decoded_Jpeg {
    bool ok = false;
    int width = 0, height = 0, components = 0;
    bool progressive = true;
    std::vector<unsigned char> rgb;
    std::array<int, 3> rgb_at(int x, int y) const {
        // Rows lie top to bottom without padding, three bytes a pixel: at width 100, pixel (10,
        // 20) starts at (20 * 100 + 10) * 3 = 6030. x and y must lie inside the picture.
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

namespace jpeg_decode_detail {
// manager must stay the first member: error_exit gets only a pointer to it and casts that back to
// the whole Error.
struct Error {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
// libjpeg's own handler ends the process, and a replacement must not return to the library, hence
// the jump.
extern "C" inline void error_exit(j_common_ptr info) { std::longjmp(reinterpret_cast<Error*>(info->err)->jump, 1); }

inline bool decode_into(const std::string& bytes, Decoded_Jpeg& out, Error& error) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = error_exit;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    out.progressive = info.progressive_mode != 0;
    out.components = info.num_components;
    // Set between reading the header, which picks a default, and starting the decoder; grey files
    // then also give three bytes a pixel.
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
}  // namespace jpeg_decode_detail

// ok is false when the file is no JPEG that libjpeg can read.
inline Decoded_Jpeg decode_jpeg_file(const std::filesystem::path& file) {
    Decoded_Jpeg out;
    jpeg_decode_detail::Error error{};
    out.ok = jpeg_decode_detail::decode_into(read_file_bytes(file), out, error);
    return out;
}
