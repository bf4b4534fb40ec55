#pragma once
// Line building for the text exporters: reals in the general format with 6 significant
// digits ('.' whatever the locale), integers in decimal, lines ending in CR LF. Lines
// gather in one string that is handed to the stream in large pieces.

#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

class Text_Output {
public:
    explicit Text_Output(std::ostream& out) : out_(out) { text_.reserve(FLUSH_BYTES + 256); }
    ~Text_Output() { flush(); }
    Text_Output(const Text_Output&) = delete;
    Text_Output& operator=(const Text_Output&) = delete;

    Text_Output& text(std::string_view s) {
        text_.append(s);
        return *this;
    }
    // x in the general format with 6 significant digits: 12.3456789 -> 12.3457,
    // 1234567.891 -> 1.23457e+06, 100.0 -> 100.
    Text_Output& real(double x) {
        char buf[40];
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 6);
        text_.append(buf, r.ptr);
        return *this;
    }
    Text_Output& integer(std::int64_t v) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        text_.append(buf, r.ptr);
        return *this;
    }
    Text_Output& unsigned_integer(std::uint64_t v) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        text_.append(buf, r.ptr);
        return *this;
    }
    // Ends the line with CR LF.
    Text_Output& end_line() {
        text_.append("\r\n");
        if (text_.size() >= FLUSH_BYTES) flush();
        return *this;
    }
    void flush() {
        if (!text_.empty()) out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

private:
    static constexpr std::size_t FLUSH_BYTES = std::size_t{1} << 16;
    std::ostream& out_;
    std::string text_;
};
