// The JPEG decoder of slice pictures (libjpeg), read from its path.

#include "fuzz/fuzz_support.h"
#include "model/picture_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = write_fuzz_file("slice.jpg", data, size);
    Decoded_Picture picture;
    decode_jpeg_file(path.string(), picture);
    return 0;
}
