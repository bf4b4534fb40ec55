#pragma once
// Locale-independent number conversions. Numbers in files and in the GUI always use
// '.' as the decimal separator.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Thrown where a command reads a number it cannot do without; run_command turns it
// into "Not a valid number: '<text>' (<field>)".
class Conversion_Error : public std::runtime_error {
public:
    Conversion_Error(std::string field, std::string text);
    // A number that was read but lies outside what the field allows.
    Conversion_Error(std::string field, std::string text, std::string message);
    const std::string& field() const { return field_; }
    const std::string& text() const { return text_; }

private:
    std::string field_;
    std::string text_;
};

// The one reader of numbers from text (typed fields and files): the whole text, trimmed
// of characters <= 32, as a finite decimal number; nothing when it is not one. "nan",
// "inf", hex floats ("0x10") and numbers beyond the double range ("1e999") are refused,
// as the stream parser of the file formats refuses them; a number too small for a double
// reads as 0 (or the nearest subnormal).
std::optional<double> parse_double(std::string_view text);
// True when the text, trimmed, is a decimal number of the form parse_double reads whose
// magnitude lies beyond the double range ("1e999", "-1e400"): a value the writer could
// not hold, which a reader may treat as missing rather than as a word.
bool beyond_double_range(std::string_view text);
std::optional<int> parse_int(std::string_view text);
// Whole numbers of 64 bits, read as parse_int reads an int.
std::optional<std::int64_t> parse_int64(std::string_view text);
// A finite number (see parse_double) within float's range, the text rounded once to the
// nearest float; one too small for a float reads as 0 (or the nearest subnormal).
std::optional<float> parse_float(std::string_view text);

// As above, but throws Conversion_Error naming the field.
double to_double_or_throw(std::string_view text, std::string_view field);
int to_int_or_throw(std::string_view text, std::string_view field);

// A finite number (see parse_double) no smaller than low and no greater than high; the
// Conversion_Error of a value outside says "<field> must be between <low> and <high>".
double to_double_in_range_or_throw(std::string_view text, std::string_view field, double low, double high);

// x with the given number of significant digits, '.' as separator ("%.*g").
std::string format_double(double x, int digits = 15);
// The shortest text that parse_double reads back as exactly x ("5" for 5.0, "0.1" for
// 0.1, "0.30000000000000004" for 0.1 + 0.2), '.' as separator.
std::string shortest_double_text(double x);

// Truncation toward zero that saturates: NaN gives INT32_MIN, values beyond the
// int32 range give INT32_MAX or INT32_MIN by sign.
constexpr std::int32_t trunc_to_int32(double x) {
    if (x != x) return INT32_MIN;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(x);
}

// trunc_to_int32, except that x within a few units of rounding (relative 1e-9) of a whole
// number gives that number: a product or quotient of decimal inputs that is whole on
// paper (29 % of 100, 1 s at 1.2 kHz) may come out just below it in binary, and
// truncation would then lose one.
std::int32_t trunc_to_int32_near_whole(double x);

// C strtod in the "C" locale: the longest leading number, 0 when there is none. It takes
// "nan", "inf" and hex like strtod: readers of numbers from text use parse_double.
// Sets *consumed to the characters used when given.
double strtod_c(const char* text, const char** end = nullptr);
