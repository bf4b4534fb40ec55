/*
 * Measures the unread part of a stream by seeking to its end and back.
 */
#include "numerics/binary_stream.h"

std::int64_t bytes_left(std::istream& in) {
    if (!in) return -1;
    const auto here = in.tellg();
    if (here == std::streampos(-1)) return -1;
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    // Undoes the seek, so the caller's next read continues where it was.
    in.seekg(here);
    if (end == std::streampos(-1)) return -1;
    return static_cast<std::int64_t>(end - here);
}
