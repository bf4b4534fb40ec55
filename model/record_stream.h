#pragma once
// Checked input and output of the binary records of the workspace and surface files.
//
// Every record reader goes through Record_Input. It knows how many bytes the stream
// still holds, so a count or a string length read from a damaged file is refused before
// anything is allocated for it. Any damage (a short read, a negative count, a count that
// cannot fit in the bytes left, a record of unknown version) sets the stream's failbit,
// which stays set until the loader that opened the stream ends; later reads then read
// nothing. Readers keep their ordinary results; an enclosing reader tests damaged()
// after each nested record and stops.
//
// Record_Output refuses to write a count that does not fit the int32 count field.

#include "numerics/binary_stream.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "numerics/no_value.h"

class Record_Input {
public:
    // Notes where the stream ends (once; the stream must stay unchanged from outside
    // while this object reads it).
    explicit Record_Input(std::istream& in);

    std::istream& stream() { return in_; }
    bool damaged() const { return in_.fail(); }
    void mark_damage() { in_.setstate(std::ios::failbit); }

    // Bytes between the read position and the end of the stream; 0 once damaged,
    // -1 when the stream cannot tell (then bulk reads grow step by step instead).
    std::int64_t bytes_left();

    // One raw little-endian field; false (and damage) on a short read, value unchanged.
    template <typename T>
    bool read(T& value) {
        return read_raw(in_, value);
    }
    // One byte: non-zero reads as true.
    bool read_bool(bool& value);

    // A record version field. Any value is returned; the caller decides whether it knows it.
    bool read_version(std::int32_t& version) { return read(version); }
    // For a version the reader does not know: marks damage (4 bytes consumed, nothing more).
    void reject_version() { mark_damage(); }

    // An element count followed by elements of at least min_element_size bytes each.
    // A negative count or one whose elements cannot fit in the bytes left gives false,
    // count 0 and damage.
    bool read_count(std::int32_t& count, std::int64_t min_element_size);

    // The string field (int32 count, bytes). A negative count or one beyond the bytes left
    // gives "" and damage; the count 0 gives "".
    std::string read_string();

    // n raw elements into data, in one read.
    template <typename T>
    bool read_array(T* data, std::size_t n) {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::streamsize bytes = static_cast<std::streamsize>(n * sizeof(T));
        if (bytes == 0) return !damaged();
        in_.read(reinterpret_cast<char*>(data), bytes);
        if (in_.gcount() != bytes) {
            in_.setstate(std::ios::failbit);
            return false;
        }
        return true;
    }

    // A counted vector of raw elements: int32 count, then the elements, moved in bulk.
    // On damage the vector is left empty.
    template <typename T>
    bool read_vector(std::vector<T>& out) {
        return read_vector_as<T>(out);
    }

    // A counted vector whose elements are stored as Stored and kept as T (float32 samples
    // kept as doubles, say): each element converted as by static_cast. On damage the
    // vector is left empty.
    template <typename Stored, typename T>
    bool read_vector_as(std::vector<T>& out) {
        out.clear();
        std::int32_t n = 0;
        if (!read_count(n, static_cast<std::int64_t>(sizeof(Stored)))) return false;
        return read_converted<Stored>(out, static_cast<std::size_t>(n));
    }

    // n raw elements appended to an empty vector. With a known end the count was checked
    // before, so one allocation; otherwise the capacity grows in steps of at most 1 MiB so
    // a wrong count never commits memory the stream does not hold.
    template <typename T>
    bool read_elements(std::vector<T>& out, std::size_t n) {
        return read_converted<T>(out, n);
    }

private:
    // Reads n elements stored as Stored into the empty vector out, through a small block
    // on the stack: the vector's storage is written once, by the append, and never
    // zero-filled first. On damage out is left empty.
    template <typename Stored, typename T>
    bool read_converted(std::vector<T>& out, std::size_t n) {
        static_assert(std::is_trivially_copyable_v<Stored>);
        out.clear();
        if (n == 0) return !damaged();
        constexpr std::size_t step = std::max<std::size_t>(1, (std::size_t{1} << 20) / sizeof(T));
        constexpr std::size_t block_elements = std::max<std::size_t>(1, BLOCK_BYTES / sizeof(Stored));
        out.reserve(end_ >= 0 ? n : std::min(n, step));
        Stored block[block_elements];
        while (out.size() < n) {
            const std::size_t k = std::min(block_elements, n - out.size());
            if (!read_array(block, k)) {
                out.clear();
                return false;
            }
            if (out.capacity() - out.size() < k) out.reserve(std::min(n, out.capacity() + step));
            out.insert(out.end(), block, block + k);
        }
        return true;
    }

    static constexpr std::size_t BLOCK_BYTES = 16384;

    std::istream& in_;
    std::int64_t end_ = -1;  // absolute end position, -1 when unknown
};

class Record_Output {
public:
    explicit Record_Output(std::ostream& out) : out_(out) {}

    std::ostream& stream() { return out_; }
    bool failed() const { return out_.fail(); }
    void mark_failure() { out_.setstate(std::ios::failbit); }

    // True when n can be written as an int32 count.
    static bool count_fits(std::size_t n) {
        return n <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    }

    template <typename T>
    void write(const T& value) {
        write_raw(out_, value);
    }
    void write_bool(bool value) { write(static_cast<std::uint8_t>(value ? 1 : 0)); }

    // The int32 count field; false (failbit, nothing written) when n exceeds INT32_MAX.
    bool write_count(std::size_t n);
    // The string field; false (failbit, nothing written) when the text is too long.
    bool write_string(const std::string& text);

    template <typename T>
    void write_array(const T* data, std::size_t n) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (n != 0) out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n * sizeof(T)));
    }
    // int32 count, then the raw elements in one write.
    template <typename T>
    bool write_vector(const std::vector<T>& v) {
        if (!write_count(v.size())) return false;
        write_array(v.data(), v.size());
        return true;
    }

private:
    std::ostream& out_;
};

// The point records also store the low 32 bits of a double as a word of their own; the
// reader puts that word back into the double's low bits.
inline std::uint32_t low_word(double z) {
    return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(z) & 0xFFFFFFFFull);
}
inline double with_low_word(double z, std::uint32_t word) {
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(z) & ~0xFFFFFFFFull) | word);
}
