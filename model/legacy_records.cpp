/*
 * Dropped fields are passed over by discarding bytes straight from the stream; a counted list
 * becomes one byte total handed to the plain skip.
 */
#include "model/legacy_records.h"

#include "model/record_stream.h"
#include "numerics/user_interaction.h"

bool skip_bytes(Record_Input& in, std::int64_t n) {
    if (in.damaged()) return false;
    const std::int64_t left = in.bytes_left();
    // A negative bytes_left means an unknown end; the gcount test below then catches a short
    // stream.
    if (n < 0 || (left >= 0 && n > left)) {
        in.mark_damage();
        return false;
    }
    if (n == 0) return true;
    in.stream().ignore(static_cast<std::streamsize>(n));
    if (in.stream().gcount() != static_cast<std::streamsize>(n)) {
        in.mark_damage();
        return false;
    }
    return true;
}

bool skip_counted_list(Record_Input& in, std::int64_t element_size) {
    std::int32_t n = 0;
    if (!in.read_count(n, element_size)) return false;
    return skip_bytes(in, static_cast<std::int64_t>(n) * element_size);
}

