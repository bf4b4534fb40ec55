#pragma once
// Shared helpers of the map record tests: a user interaction that records messages,
// and byte helpers around the record writers and readers.

#include "support/recording_user_interaction.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using Recording_UI = Recording_User_Interaction;

// The bytes a record writer produces.
template <typename Record>
std::string record_bytes(const Record& record) {
    std::ostringstream out(std::ios::binary);
    record.save_object_to_stream(&out);
    return out.str();
}

// Position reached by a reader, even after the stream failed.
inline std::streamoff consumed(std::istream& in) {
    in.clear();
    return static_cast<std::streamoff>(in.tellg());
}

inline std::string sentinel_bytes() { return std::string("\x78\x56\x34\x12", 4); }
inline constexpr std::int32_t Sentinel = 0x12345678;
