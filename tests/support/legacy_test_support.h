#pragma once
// Reading hand-built earlier-product records in the tests: the bytes followed by a
// sentinel int32, read through the checked record input.

#include "model/record_stream.h"
#include "support/legacy_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

inline constexpr std::int32_t SENTINEL = 0x5E47146E;

// A stream over bytes + sentinel and the checked input on it.
struct Legacy_Input {
    explicit Legacy_Input(const std::string& bytes, bool with_sentinel = true)
        : stream(with_sentinel ? bytes + ByteBuilder().i32(SENTINEL).data() : bytes), in(stream) {}

    // The next int32 is the sentinel and nothing follows it.
    bool at_sentinel() {
        std::int32_t next = 0;
        if (in.damaged() || !in.read(next) || next != SENTINEL) return false;
        return in.bytes_left() == 0;
    }
    // Bytes consumed so far (also after damage, which fails tellg).
    std::int64_t position() { return static_cast<std::int64_t>(stream.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in)); }

    std::istringstream stream;
    Record_Input in;
};

// Every proper prefix of bytes, read by read(in), marks damage (and ends, without a crash
// or an outsized allocation under the sanitizers).
template <typename Read>
void expect_every_prefix_damaged(const std::string& bytes, Read read) {
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Legacy_Input input(bytes.substr(0, cut), false);
        read(input.in);
        EXPECT_TRUE(input.in.damaged()) << "prefix of " << cut << " of " << bytes.size() << " bytes";
    }
}
