// The Windows bitmap decoder of slice pictures.

#include "fuzz/fuzz_support.h"
#include "model/picture_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Decoded_Picture picture;
    decode_bmp_bytes(std::string(reinterpret_cast<const char*>(data), size), picture);
    return 0;
}
