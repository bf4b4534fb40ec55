#pragma once
// Text label placed at a position of a map.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

class Record_Input;
class Record_Output;

class Label_Class {
public:
    std::array<double, 3> Position{0.0, 0.0, 0.0};  // where the label points on the map
    std::array<double, 3> Normal{0.0, 0.0, 0.0};    // direction in which the label is offset
    std::string Text;

    // Version-1 record: version, Text, Position, Normal (56 bytes with an empty text).
    // Writer: 1, or -1 when the text is too long. Reader: 1; another version: -1 after the
    // version field, label unchanged, damage.
    int save_object_to_stream(std::ostream* out) const;
    int save_object_to_stream(Record_Output& out) const;
    int load_object_from_stream(std::istream* in);
    int load_object_from_stream(Record_Input& in);

    static constexpr std::int32_t Record_Version = 1;
    static constexpr std::int64_t Min_Record_Size = 56;
};
