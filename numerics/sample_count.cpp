/*
 * Divides times by a sample step and truncates to int32, with nothing for unusable results.
 */
#include "numerics/sample_count.h"

#include "numerics/conversions.h"

#include <cmath>

std::optional<std::int32_t> checked_trunc_to_int32(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    const double t = std::trunc(x);
    // Truncated first, so 2147483647.9 still passes as 2147483647.
    if (t > 2147483647.0 || t < -2147483648.0) return std::nullopt;
    return trunc_to_int32(t);
}

std::optional<std::int32_t> samples_from_ms(double ms, double ts) {
    if (ts == 0.0) return std::nullopt;
    return checked_trunc_to_int32(ms / ts);
}
