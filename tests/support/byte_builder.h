#pragma once
// Hand-built binary fixtures: appends little-endian fields one by one, as the record
// tables list them, so a test can state the exact bytes a record must have without
// calling any production writer.

#include <cstdint>
#include <cstring>
#include <string>

class ByteBuilder {
public:
    ByteBuilder& i32(std::int32_t v) { return raw(v); }
    ByteBuilder& u32(std::uint32_t v) { return raw(v); }
    ByteBuilder& f64(double v) { return raw(v); }
    ByteBuilder& f32(float v) { return raw(v); }
    ByteBuilder& u8(std::uint8_t v) { return raw(v); }
    ByteBuilder& boolean(bool v) { return u8(v ? 1 : 0); }
    // The string field: int32 count, then the bytes.
    ByteBuilder& str(const std::string& text) {
        i32(static_cast<std::int32_t>(text.size()));
        return bytes(text);
    }
    ByteBuilder& bytes(const std::string& b) {
        data_ += b;
        return *this;
    }
    ByteBuilder& repeat(std::uint8_t byte, std::size_t n) {
        data_.append(n, static_cast<char>(byte));
        return *this;
    }
    ByteBuilder& append(const ByteBuilder& other) { return bytes(other.data_); }
    // Several reals or ints in a row.
    template <typename... T>
    ByteBuilder& f64s(T... v) {
        (f64(static_cast<double>(v)), ...);
        return *this;
    }
    template <typename... T>
    ByteBuilder& i32s(T... v) {
        (i32(static_cast<std::int32_t>(v)), ...);
        return *this;
    }

    const std::string& data() const { return data_; }
    std::size_t size() const { return data_.size(); }

private:
    template <typename T>
    ByteBuilder& raw(T v) {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));  // the test hosts are little-endian, as the files
        data_.append(b, sizeof(T));
        return *this;
    }
    std::string data_;
};

// Overwrites the sizeof(T) bytes at `at` with the value's little-endian bytes (a patched
// count, version or signature in a fixture); `at` must leave room for them.
template <typename T>
void put_at(std::string& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof(T));  // the test hosts are little-endian, as the files
}
