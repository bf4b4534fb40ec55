#pragma once
// Raw little-endian fields of the program's binary files: 32-bit integers, 64-bit
// reals, 32-bit floats, written with no alignment or separators. A short read leaves
// the value as it was and sets the stream's failbit, so the enclosing reader can tell
// a damaged file from a good one.

#include <bit>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "the file formats are little-endian");

template <typename T>
inline void write_raw(std::ostream& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.write(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Reads sizeof(T) bytes into value; on a short read value is unchanged and failbit is set.
template <typename T>
inline bool read_raw(std::istream& in, T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    char bytes[sizeof(T)];
    in.read(bytes, sizeof(T));
    if (in.gcount() != static_cast<std::streamsize>(sizeof(T))) {
        in.setstate(std::ios::failbit);
        return false;
    }
    std::memcpy(&value, bytes, sizeof(T));
    return true;
}

// Bytes left in a seekable stream from the current position (-1 when unknown).
std::int64_t bytes_left(std::istream& in);
