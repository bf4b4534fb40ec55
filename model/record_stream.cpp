/*
 * Moves counts, flags and strings between a binary stream and memory, refusing sizes that cannot
 * be right. The constructor fixes the end position, bytes_left measures against it, and read_count
 * uses that before read_string allocates. Failures live in the stream's own failbit, so they
 * outlast the call that found them.
 */
#include "model/record_stream.h"

#include "numerics/utils_tools.h"

Record_Input::Record_Input(std::istream& in) : in_(in) {
    const std::int64_t left = ::bytes_left(in_);
    if (left >= 0) {
        const auto here = in_.tellg();
        end_ = here == std::streampos(-1) ? -1 : static_cast<std::int64_t>(here) + left;
    }
}

std::int64_t Record_Input::bytes_left() {
    // Tested first because tellg gives -1 on a failed stream, which would pass for an unknown
    // length.
    if (damaged()) return 0;
    if (end_ < 0) return -1;
    const auto here = in_.tellg();
    if (here == std::streampos(-1)) return -1;
    return std::max<std::int64_t>(0, end_ - static_cast<std::int64_t>(here));
}

bool Record_Input::read_bool(bool& value) {
    std::uint8_t byte = 0;
    if (!read(byte)) return false;
    value = byte != 0;
    return true;
}

bool Record_Input::read_count(std::int32_t& count, std::int64_t min_element_size) {
    count = 0;
    std::int32_t n = 0;
    if (!read(n)) return false;
    if (n < 0) {
        mark_damage();
        return false;
    }
    const std::int64_t left = bytes_left();
    // The product is taken in 64 bits so a large count cannot wrap: 1000 elements of 8 bytes need
    // 8000, so 7999 left is damage.
    if (left >= 0 && static_cast<std::int64_t>(n) * std::max<std::int64_t>(min_element_size, 0) > left) {
        mark_damage();
        return false;
    }
    count = n;
    return true;
}

std::string Record_Input::read_string() {
    std::int32_t n = 0;
    if (!read_count(n, 1) || n == 0) return std::string();
    // With a known end the count fits the bytes left; otherwise grow in 1 MiB steps.
    constexpr std::size_t step = std::size_t{1} << 20;
    const std::size_t total = static_cast<std::size_t>(n);
    std::string text;
    while (text.size() < total) {
        const std::size_t at = text.size();
        // With no known end, 2.5 MiB arrives as 1, 1 and 0.5 MiB.
        const std::size_t k = end_ >= 0 ? total : std::min(step, total - at);
        text.resize(at + k);
        if (!read_array(text.data() + at, k)) return std::string();
    }
    return text;
}

bool Record_Output::write_count(std::size_t n) {
    // 2147483648 would turn negative in the cast below, and read_count refuses negative counts.
    if (!count_fits(n)) {
        mark_failure();
        return false;
    }
    write(static_cast<std::int32_t>(n));
    return true;
}

bool Record_Output::write_string(const std::string& text) {
    if (!count_fits(text.size())) {
        mark_failure();
        return false;
    }
    Utils_Tools().save_String_to_File(&out_, text);
    return true;
}
