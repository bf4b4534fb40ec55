/*
 * Decodes a JPEG held in memory with libjpeg and copies its size, component count, progressive
 * flag and RGB rows into a Decoded. decode reads the file and owns the error state; decode_into
 * makes the libjpeg calls in their required order. A libjpeg error jumps back into decode_into and
 * becomes false, which decode reports as a test failure.
 */
#include "support/qt/decoded_jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "support/file_bytes.h"

namespace {

struct Decode_Error {
    // Must stay the first member: the error exit casts libjpeg's pointer to it into the whole
    // Decode_Error.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's error exit: back to decode_into's setjmp.
void decode_error_exit(j_common_ptr info) { std::longjmp(reinterpret_cast<Decode_Error*>(info->err)->jump, 1); }

bool decode_into(const std::string& bytes, Decoded& out, Decode_Error& error) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = decode_error_exit;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    out.progressive = info.progressive_mode != 0;
    // The file's own count: a grey JPEG gives 1 although rgb gets three bytes per pixel.
    out.components = info.num_components;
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

}  // namespace

Decoded decode(const std::filesystem::path& file) {
    Decoded out;
    Decode_Error error{};
    EXPECT_TRUE(decode_into(read_file_bytes(file), out, error)) << file;
    return out;
}
