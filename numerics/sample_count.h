#pragma once
// Sample counts and sample positions from times in ms: "trunc(ms / ts)" with the result
// checked, so that a time step of 0, a non-finite time or a count beyond the int32 range
// is reported to the caller instead of being converted.

#include <cstdint>
#include <optional>

// trunc(x) as an int32 when x is finite and its truncation fits int32; nothing otherwise.
// Uses trunc_to_int32 for the conversion itself.
std::optional<std::int32_t> checked_trunc_to_int32(double x);

// trunc(ms / ts): the number of samples of ms milliseconds at ts ms per sample; nothing
// when the quotient is not finite (ts = 0, NaN or infinite operands) or does not fit int32.
std::optional<std::int32_t> samples_from_ms(double ms, double ts);
