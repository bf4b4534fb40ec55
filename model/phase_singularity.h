#pragma once
// One occurrence of an AcQMap pattern: the cells (node, sample) of one connected region
// of set pattern flags, its first and last sample and its central node.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class Record_Input;
class Record_Output;

class Phase_Singularity_Class {
public:
    std::string Name;                  // set by the pattern commands only; never stored
    std::int32_t Reserved_Index = 0;   // copied with the record; never stored
    std::int32_t Start_Ptr = 0;        // smallest sample index of the cells
    std::int32_t Stop_Ptr = 0;         // largest sample index of the cells
    bool Deleted = false;              // excluded by a cutoff
    std::vector<std::int32_t> Node_Ptrs;            // node of every cell, in joining order
    std::vector<std::int32_t> Secondary_Node_Ptrs;  // copied with the record; never stored
    std::vector<std::int32_t> Sample_Ptrs;          // sample of every cell, parallel to Node_Ptrs
    std::int32_t Central_Node_Ptr = 0;  // node nearest to the centroid of the cells; -1 none
    std::array<std::uint8_t, 8> Extra_Value{};      // 8 bytes kept as they are

    // Version-3 record (53 bytes for three cells). Returns 1; -1 (nothing written, the
    // stream's failbit set) when Node_Ptrs and Sample_Ptrs differ in length or the cell
    // count does not fit the count field.
    int save_object_to_stream(std::ostream* out) const;
    int save_object_to_stream(Record_Output& out) const;
    // Reads a record of version 1, 2 or 3; members the version lacks keep their values.
    // Another version: 4 bytes read, the occurrence unchanged, damage marked. A negative
    // cell count empties both cell lists and marks damage.
    void load_object_from_stream(std::istream* in);
    void load_object_from_stream(Record_Input& in);

    static constexpr std::int32_t Record_Version = 3;
    static constexpr std::int64_t Min_Record_Size = 16;
};
