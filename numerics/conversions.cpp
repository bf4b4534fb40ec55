#include "numerics/conversions.h"

#include <cerrno>
#include <cmath>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

std::string_view trim_view(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
}

// strtod_l with a "C" locale object, so the program's locale never changes the result.
locale_t c_locale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

}  // namespace

Conversion_Error::Conversion_Error(std::string field, std::string text)
    : std::runtime_error("Not a valid number: '" + text + "' (" + field + ")"),
      field_(std::move(field)), text_(std::move(text)) {}

Conversion_Error::Conversion_Error(std::string field, std::string text, std::string message)
    : std::runtime_error(std::move(message)), field_(std::move(field)), text_(std::move(text)) {}

double strtod_c(const char* text, const char** end) {
    char* e = nullptr;
    const double v = strtod_l(text, &e, c_locale());
    if (end) *end = e;
    return v;
}

namespace {

// The whole text as a decimal number read by strtod in the "C" locale, an infinity for
// one beyond the double range; nothing for any other text. strtod also reads hex
// floats, "nan(...)" and "infinity": a decimal number has none of the letters they need
// (only 'e' or 'E' for its exponent).
std::optional<double> decimal_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::string s(text);
    for (const char c : s)
        if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && c != 'e' && c != 'E') return std::nullopt;
    const char* end = nullptr;
    const double v = strtod_c(s.c_str(), &end);
    if (end != s.c_str() + s.size() || std::isnan(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<double> parse_double(std::string_view text) {
    const std::string_view trimmed = trim_view(text);
    if (trimmed.empty()) return std::nullopt;
    // Fast path for the files' millions of numbers: from_chars reads what strtod reads
    // and rounds the same way; what it refuses or reads as non-finite (a leading '+',
    // an underflow, "nan", "inf") takes the full path below.
    {
        std::string_view digits = trimmed;
        if (digits.size() > 1 && digits[0] == '+' && digits[1] != '+' && digits[1] != '-') digits.remove_prefix(1);
        double v = 0.0;
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (ec == std::errc() && ptr == digits.data() + digits.size() && std::isfinite(v)) return v;
    }
    const std::optional<double> v = decimal_number(trimmed);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

bool beyond_double_range(std::string_view text) {
    const std::optional<double> v = decimal_number(trim_view(text));
    return v && std::isinf(*v);
}

namespace {

// The whole text, trimmed, as a decimal integer of type T (a leading '+' taken).
template <typename T>
std::optional<T> parse_integer(std::string_view text) {
    const std::string_view s = trim_view(text);
    if (s.empty()) return std::nullopt;
    const char* first = s.data();
    if (*first == '+' && s.size() > 1 && s[1] != '-') ++first;
    T v = 0;
    const auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<int> parse_int(std::string_view text) { return parse_integer<int>(text); }

std::optional<std::int64_t> parse_int64(std::string_view text) { return parse_integer<std::int64_t>(text); }

std::optional<float> parse_float(std::string_view text) {
    const std::optional<double> v = parse_double(text);
    if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    // The text rounded once to float; rounding the double again could differ in the last
    // bit. from_chars refuses what parse_double read on its full path (an underflow, say):
    // there the double's rounding is taken.
    std::string_view digits = trim_view(text);
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '+' && digits[1] != '-') digits.remove_prefix(1);
    float f = 0.0f;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), f);
    if (ec == std::errc() && ptr == digits.data() + digits.size() && std::isfinite(f)) return f;
    return static_cast<float>(*v);
}

double to_double_or_throw(std::string_view text, std::string_view field) {
    if (auto v = parse_double(text)) return *v;
    throw Conversion_Error(std::string(field), std::string(text));
}

double to_double_in_range_or_throw(std::string_view text, std::string_view field, double low, double high) {
    const double v = to_double_or_throw(text, field);
    if (v < low || v > high)
        throw Conversion_Error(std::string(field), std::string(text),
                               std::string(field) + " must be between " + format_double(low) + " and " +
                                   format_double(high));
    return v;
}

int to_int_or_throw(std::string_view text, std::string_view field) {
    if (auto v = parse_int(text)) return *v;
    throw Conversion_Error(std::string(field), std::string(text));
}

std::string shortest_double_text(double x) {
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, x);
    if (ec != std::errc()) return std::string();
    return std::string(buf, ptr);
}

std::int32_t trunc_to_int32_near_whole(double x) {
    constexpr double RELATIVE_TOLERANCE = 1e-9;
    const double whole = std::round(x);
    if (std::isfinite(x) && std::fabs(x - whole) <= RELATIVE_TOLERANCE * std::fmax(1.0, std::fabs(x)))
        return trunc_to_int32(whole);
    return trunc_to_int32(x);
}

std::string format_double(double x, int digits) {
    char buf[64];
    // snprintf follows LC_NUMERIC, which the application keeps at "C"; to_chars does not
    // depend on the locale at all.
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, digits);
    if (ec != std::errc()) return std::string();
    return std::string(buf, ptr);
}
