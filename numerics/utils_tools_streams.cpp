#include "numerics/binary_stream.h"
#include "numerics/utils_tools.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace {

void write_field(std::ostream* out, const std::string& text) {
    const std::int32_t count = static_cast<std::int32_t>(text.size());
    write_raw(*out, count);
    if (count != 0) out->write(text.data(), count);
}

// Reads count bytes in chunks, so a corrupt count never commits more memory than the
// stream really holds. False (and failbit) when the stream ends first.
bool read_bytes(std::istream* in, std::int32_t count, std::string& text) {
    constexpr std::int32_t chunk = 1 << 20;
    text.clear();
    std::int32_t left = count;
    while (left > 0) {
        const std::int32_t n = std::min(left, chunk);
        const std::size_t at = text.size();
        text.resize(at + static_cast<std::size_t>(n));
        in->read(text.data() + at, n);
        if (in->gcount() != n) {
            text.resize(at + static_cast<std::size_t>(std::max<std::streamsize>(in->gcount(), 0)));
            in->setstate(std::ios::failbit);
            return false;
        }
        left -= n;
    }
    return true;
}

}  // namespace

void Utils_Tools::save_String_to_File(std::ostream* out, const std::string& text) const { write_field(out, text); }

void Utils_Tools::save_std_string_to_File(std::ostream* out, const std::string& text) const { write_field(out, text); }

std::string Utils_Tools::load_String_from_File(std::istream* in) const {
    std::int32_t count = 0;
    read_raw(*in, count);
    if (count <= 0) return std::string();
    std::string text;
    read_bytes(in, count, text);
    return text;
}

std::string Utils_Tools::load_std_string_from_File(std::istream* in) const {
    std::int32_t count = 0;
    read_raw(*in, count);
    if (count == 0) return std::string();
    if (count < 0) {
        in->setstate(std::ios::failbit);
        return std::string();
    }
    std::string text;
    if (!read_bytes(in, count, text)) return std::string();
    return text;
}
