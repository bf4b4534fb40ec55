/*
 * Compresses an RGB picture to JPEG in memory, then hands the finished bytes to the atomic file
 * writer, so an encoding failure never reaches the target path. libjpeg reports fatal errors
 * through a callback that must not return; here it formats the message and jumps back into the
 * encoder, which turns it into an ordinary reason string. An empty reason means success at both
 * stages.
 */
#include "io/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include <jpeglib.h>

#include "numerics/file_utils.h"

File_Write_Error::File_Write_Error(const std::filesystem::path& path, const std::string& reason)
    : std::runtime_error("Cannot write " + path.string() + ": " + reason) {}

namespace {

// libjpeg's default error exit ends the program; this one jumps back to the encoder.
struct Jpeg_Error {
    // Must stay the first member: the error callback gets only a pointer to this manager and casts
    // it back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void jpeg_error_exit(j_common_ptr info) {
    auto* error = reinterpret_cast<Jpeg_Error*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Encodes into a buffer libjpeg allocates (*out, *size; free() it). "" or the reason.
// Nothing with a destructor lives in this function, since an error jumps out of it.
const char* encode(const unsigned char* rgb, int width, int height, int stride, int quality, unsigned char** out,
                   unsigned long* size, Jpeg_Error& error) {
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&error.manager);
    // Set after jpeg_std_error, which fills in the whole manager, including its own error_exit.
    error.manager.error_exit = jpeg_error_exit;
    // Armed before the first libjpeg call that can fail; a later error lands here with a nonzero
    // result.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return error.message;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Picks its defaults from in_color_space, so the colour space has to be set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Widening before the multiplication keeps the offset of a large picture from overflowing
        // int.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return "";
}

}  // namespace

std::string write_jpeg(const std::filesystem::path& path, const unsigned char* rgb, int width, int height,
                       int stride, int quality) {
    if (!rgb || width <= 0 || height <= 0 || stride < 3 * width) return "no picture to write";
    // A null pointer with size 0 makes jpeg_mem_dest allocate the buffer itself.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Jpeg_Error error{};
    std::string reason = encode(rgb, width, height, stride, quality, &buffer, &size, error);
    if (reason.empty()) {
        reason = write_file_atomically(path, [&](std::ostream& out) {
            out.write(reinterpret_cast<const char*>(buffer), static_cast<std::streamsize>(size));
            return static_cast<bool>(out);
        });
    }
    std::free(buffer);
    return reason;
}
