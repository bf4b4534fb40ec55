/*
 * Decodes BMP and JPEG pictures into tightly packed R, G, B bytes, top row first. The BMP path
 * loads the whole file and checks header, palette and pixel extents before it touches the pixels.
 * The JPEG path drives libjpeg, whose errors leave by longjmp and come back as a false result.
 * Both bound the picture size before allocating pixels, and both replace the caller's picture only
 * on success.
 */
#include "model/picture_decoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>
#include <jerror.h>

//---- Windows bitmap -------------------------------------------------------------------

namespace {

std::uint32_t u16_at(const std::string& b, std::size_t at) {
    // The cast through unsigned char matters where char is signed: a byte of 0x80 or more would
    // otherwise sign-extend and set the upper bits.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::uint32_t u32_at(const std::string& b, std::size_t at) { return u16_at(b, at) | u16_at(b, at + 2) << 16; }

// Channel value of a bit-field mask scaled to 0..255.
std::uint8_t masked(std::uint32_t pixel, std::uint32_t mask) {
    // A zero mask has no set bit, so the search below would never find one.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const std::uint32_t m = mask >> shift;
    const std::uint32_t v = (pixel >> shift) & m;
    // Adding m / 2 rounds to nearest. With mask 0x7C00, shift is 10 and m is 31, so a field of 16
    // gives (4080 + 15) / 31 = 132.
    return static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) * 255u + m / 2) / m);
}

}  // namespace

bool decode_bmp_bytes(const std::string& b, Decoded_Picture& picture) {
    const std::size_t size = b.size();
    if (size < 14 + 12 || b[0] != 'B' || b[1] != 'M') return false;
    const std::uint32_t data_offset = u32_at(b, 10);
    const std::uint32_t header_size = u32_at(b, 14);
    // Added in 64 bits, since a header size near the 32-bit limit would wrap and pass.
    if (header_size < 12 || 14 + static_cast<std::uint64_t>(header_size) > size) return false;

    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0, colours_used = 0;
    std::uint32_t masks[3] = {0, 0, 0};
    if (header_size == 12) {  // OS/2 core header: 16-bit sizes, 3-byte palette entries
        width = u16_at(b, 18);
        height = static_cast<std::int16_t>(u16_at(b, 20));
        bits = u16_at(b, 24);
    } else {
        if (header_size < 40) return false;
        width = static_cast<std::int32_t>(u32_at(b, 18));
        height = static_cast<std::int32_t>(u32_at(b, 22));
        bits = u16_at(b, 28);
        compression = u32_at(b, 30);
        colours_used = u32_at(b, 46);
        if (compression == 3 || compression == 6) {  // bit fields: in the header or after it
            // Headers of 52 bytes or more contain the masks at offset 54, which is 14 + 40; with a
            // 40-byte header they follow it, at the same offset.
            const std::uint64_t at = header_size >= 52 ? 54 : 14 + static_cast<std::uint64_t>(header_size);
            if (at + 12 > size) return false;
            for (int c = 0; c < 3; ++c) masks[c] = u32_at(b, static_cast<std::size_t>(at) + 4 * c);
        } else if (compression != 0) {
            return false;  // run-length and embedded JPEG/PNG bitmaps are not read
        }
    }
    const bool top_down = height < 0;
    // Height is 64-bit here, so even the lowest 32-bit value can be negated.
    if (top_down) height = -height;
    if (width <= 0 || height <= 0) return false;
    // Each factor against the bound before multiplying: 32-bit sizes near their limits
    // would overflow width * height * 3.
    if (width > Max_Picture_Bytes / 3 / height) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (compression == 0 && bits == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (compression == 0 && bits == 32) masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;

    // Palette for 1, 4 and 8 bits: B, G, R(, reserved) entries after the header.
    std::vector<std::uint8_t> palette;  // R, G, B per entry
    if (bits <= 8) {
        const std::uint64_t entry = header_size == 12 ? 3 : 4;
        std::uint64_t count = colours_used != 0 ? colours_used : (1u << bits);
        // A stored count of 0 means the full palette, for example 16 entries at 4 bits. Smaller
        // counts are accepted, which is why each pixel's index is checked again later.
        if (count > 256) return false;
        const std::uint64_t at = 14 + static_cast<std::uint64_t>(header_size) + (compression == 3 ? 12 : 0);
        if (at + count * entry > size) return false;
        palette.resize(3 * static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t p = static_cast<std::size_t>(at + i * entry);
            palette[3 * i] = static_cast<std::uint8_t>(b[p + 2]);
            palette[3 * i + 1] = static_cast<std::uint8_t>(b[p + 1]);
            palette[3 * i + 2] = static_cast<std::uint8_t>(b[p]);
        }
    }

    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32
    // = 4 words, so 16 bytes for 15 used.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
    // The offset is compared first so that size - data_offset cannot wrap.
    if (data_offset > size || stride * static_cast<std::uint64_t>(height) > size - data_offset) return false;

    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    std::vector<std::uint8_t> rgb(w * h * 3);
    for (std::size_t row = 0; row < h; ++row) {
        // A positive height means the bottom row is stored first: with h = 3, output row 0 comes
        // from file row 2.
        const std::size_t file_row = top_down ? row : h - 1 - row;
        const std::size_t base = data_offset + static_cast<std::size_t>(stride) * file_row;
        std::uint8_t* out = rgb.data() + row * w * 3;
        for (std::size_t x = 0; x < w; ++x, out += 3) {
            if (bits <= 8) {
                const std::size_t bit = x * bits;
                const auto byte = static_cast<unsigned char>(b[base + bit / 8]);
                // The leftmost pixel sits in the high bits. At 4 bits, x = 0 shifts by 4 and takes
                // the high half of the byte, x = 1 shifts by 0 and takes the low half.
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (3 * index + 2 >= palette.size()) return false;
                std::memcpy(out, palette.data() + 3 * index, 3);
            } else if (bits == 24) {
                const std::size_t p = base + 3 * x;
                out[0] = static_cast<std::uint8_t>(b[p + 2]);
                out[1] = static_cast<std::uint8_t>(b[p + 1]);
                out[2] = static_cast<std::uint8_t>(b[p]);
            } else {
                const std::uint32_t pixel = bits == 16 ? u16_at(b, base + 2 * x) : u32_at(b, base + 4 * x);
                for (int c = 0; c < 3; ++c) out[c] = masked(pixel, masks[c]);
            }
        }
    }
    picture.Width = static_cast<std::int32_t>(width);
    picture.Height = static_cast<std::int32_t>(height);
    // Assigned only after every row has decoded, because a bad palette index can still return
    // false midway.
    picture.Rgb = std::move(rgb);
    return true;
}

bool decode_bmp_file(const std::string& path, Decoded_Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode_bmp_bytes(bytes, picture);
}

//---- JPEG ---------------------------------------------------------------------------------

namespace {

// The manager has to stay the first member: libjpeg passes back only its address, and jpeg_fail
// casts that to the whole struct to reach the jump buffer.
struct Jpeg_Error {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return to it, so control jumps to the setjmp in
// jpeg_decode.
[[noreturn]] void jpeg_fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Jpeg_Error*>(info->err)->jump, 1);
}

// Warnings are not shown, but data that ends early is damage: libjpeg would otherwise
// fill the rest of the picture and report success.
void jpeg_warning_or_trace(j_common_ptr info, int level) {
    // libjpeg passes level -1 for warnings and 0 or more for traces.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) jpeg_fail(info);
}

void jpeg_no_message(j_common_ptr) {}

// What libjpeg may allocate for one picture (a progressive picture holds all its
// coefficients, two bytes per sample): room for the largest picture accepted.
constexpr long MAX_DECODER_MEMORY = static_cast<long>(2 * Max_Picture_Bytes);

bool too_large(std::uint64_t width, std::uint64_t height) {
    // The product needs 64 bits: a 65535 x 65535 JPEG would take about 12.9e9 bytes.
    return width == 0 || height == 0 || width * height * 3 > static_cast<std::uint64_t>(Max_Picture_Bytes);
}

// The libjpeg part, with no C++ object that a jump could skip; fills rgb in place.
bool jpeg_decode(std::FILE* file, Decoded_Picture& picture) {
    jpeg_decompress_struct info;
    Jpeg_Error error;
    // jpeg_std_error fills in all the default handlers, so the replacements must be set after it.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_fail;
    error.manager.output_message = jpeg_no_message;
    error.manager.emit_message = jpeg_warning_or_trace;
    // Returns 0 when first called and 1 after a jump from jpeg_fail. It has to come before the
    // libjpeg calls that may fail, since the jump needs a filled buffer.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // The memory manager exists only once jpeg_create_decompress has run.
    info.mem->max_memory_to_use = MAX_DECODER_MEMORY;
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // The sizes the file declares, checked before libjpeg allocates for them.
    if (too_large(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Set between the two calls because reading the header chooses a default colour space and
    // starting the decompression acts on the choice.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::int64_t bytes = static_cast<std::int64_t>(info.output_width) * info.output_height * 3;
    if (info.output_components != 3 || too_large(info.output_width, info.output_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    picture.Width = static_cast<std::int32_t>(info.output_width);
    picture.Height = static_cast<std::int32_t>(info.output_height);
    picture.Rgb.resize(static_cast<std::size_t>(bytes));
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
    // row.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.Rgb.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Finishing reads on to the end marker, so a file cut off after its last row can still fail
    // here.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool decode_jpeg_file(const std::string& path, Decoded_Picture& picture) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // Decoding into a local keeps a half-filled picture from the caller. A jump lands inside
    // jpeg_decode, so the file is closed on failure too.
    Decoded_Picture decoded;
    const bool ok = jpeg_decode(file, decoded);
    std::fclose(file);
    if (ok) picture = std::move(decoded);
    return ok;
}
