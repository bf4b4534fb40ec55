#pragma once
// Line building for the text exporters: reals in the general format with 6 significant
// digits ('.' whatever the locale), integers in decimal, lines ending in CR LF. Text
// gathers in one buffer that is handed to the stream in large pieces.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

// x in the general format with 6 significant digits, exactly as
// std::to_chars(first, last, x, std::chars_format::general, 6) writes it: 12.3456789 ->
// 12.3457, 1234567.891 -> 1.23457e+06, 100.0 -> 100, 0.0001 -> 0.0001. Values of
// magnitude 1e-4 up to 999999 (the usual ones) are rounded here directly; the rest, and
// any value within rounding error of a tie, go to to_chars. out needs room for 32
// characters, of which only the number's are meaningful.
inline char* format_real_general6(char* out, double x) {
    const double a = std::fabs(x);
    if (a >= 1e-4 && a < 999999.0) {  // false for NaN
        // e: the decimal exponent of a, so that a * 10^(5 - e) lies in [1e5, 1e6).
        int e;
        if (a >= 1.0) e = a >= 1e5 ? 5 : a >= 1e4 ? 4 : a >= 1e3 ? 3 : a >= 1e2 ? 2 : a >= 1e1 ? 1 : 0;
        else e = a >= 1e-1 ? -1 : a >= 1e-2 ? -2 : a >= 1e-3 ? -3 : -4;
        static constexpr double scale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
        // y differs from the exact a * 10^(5 - e) by at most half an ulp (< 1.2e-10 below 2^20),
        // so rounding y to an integer rounds the exact product alike unless y is near a tie.
        const double y = a * scale[5 - e];
        const auto whole = static_cast<std::uint32_t>(y);  // y > 0: truncation is floor
        const double part = y - whole;                      // exact
        if (y >= 100000.0 && y < 999999.5 && std::fabs(part - 0.5) > 1e-9) {
            const std::uint32_t m = whole + (part > 0.5 ? 1u : 0u);  // 6 digits
            static constexpr char pairs[] =
                "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                "8081828384858687888990919293949596979899";
            char digits[12] = {};  // 6 digits, room for the fixed-size copy below
            std::memcpy(digits, pairs + 2 * (m / 10000), 2);
            std::memcpy(digits + 2, pairs + 2 * (m / 100 % 100), 2);
            std::memcpy(digits + 4, pairs + 2 * (m % 100), 2);
            int significant = 6;
            while (digits[significant - 1] == '0') --significant;  // digits[0] is never '0'
            if (x < 0) *out++ = '-';
            // Written whole, then the pointer moved past what the number needs (out has room).
            if (e >= 0) {
                std::memcpy(out, digits, 6);
                std::memcpy(out + e + 2, digits + e + 1, 5);
                out[e + 1] = '.';
                return out + (significant > e + 1 ? significant + 1 : e + 1);
            }
            std::memcpy(out, "0.000", 5);
            std::memcpy(out + 1 - e, digits, 6);
            return out + 1 - e + significant;
        }
    }
    return std::to_chars(out, out + 32, x, std::chars_format::general, 6).ptr;
}

class Text_Output {
public:
    explicit Text_Output(std::ostream& out) : out_(out), buffer_(new char[BUFFER_BYTES]), next_(buffer_.get()) {}
    ~Text_Output() { flush(); }
    Text_Output(const Text_Output&) = delete;
    Text_Output& operator=(const Text_Output&) = delete;

    Text_Output& text(std::string_view s) {
        if (s.size() > room()) {
            flush();
            if (s.size() > room()) {
                out_.write(s.data(), static_cast<std::streamsize>(s.size()));
                return *this;
            }
        }
        std::memcpy(next_, s.data(), s.size());
        next_ += s.size();
        return *this;
    }
    Text_Output& character(char c) {
        if (room() == 0) flush();
        *next_++ = c;
        return *this;
    }
    // x in the general format with 6 significant digits (format_real_general6).
    Text_Output& real(double x) {
        if (room() < NUMBER_BYTES) flush();
        next_ = format_real_general6(next_, x);
        return *this;
    }
    Text_Output& integer(std::int64_t v) {
        if (room() < NUMBER_BYTES) flush();
        next_ = std::to_chars(next_, next_ + NUMBER_BYTES, v).ptr;
        return *this;
    }
    Text_Output& unsigned_integer(std::uint64_t v) {
        if (room() < NUMBER_BYTES) flush();
        next_ = std::to_chars(next_, next_ + NUMBER_BYTES, v).ptr;
        return *this;
    }
    // Ends the line with CR LF.
    Text_Output& end_line() { return text("\r\n"); }
    void flush() {
        if (next_ != buffer_.get()) out_.write(buffer_.get(), next_ - buffer_.get());
        next_ = buffer_.get();
    }

private:
    // Pieces of about 2 MB: larger than the usual stream buffers, so the stream passes them on
    // without copying them again.
    static constexpr std::size_t BUFFER_BYTES = std::size_t{2} << 20;
    static constexpr std::size_t NUMBER_BYTES = 32;
    std::size_t room() const { return static_cast<std::size_t>(buffer_.get() + BUFFER_BYTES - next_); }

    std::ostream& out_;
    std::unique_ptr<char[]> buffer_;
    char* next_;
};
