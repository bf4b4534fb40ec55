#pragma once
// Shared pieces of the readers of the earlier product's (Dravo) records: the segment id
// translation, the smallest size of each record (so that a count read from a damaged
// file is refused before anything is allocated for it), skipping dropped fields without
// allocating, and the progress lines the readers write.

#include <array>
#include <cstdint>
#include <string>

class Record_Input;
class User_Interaction;

// Earlier segment id -> program segment id. Ids not listed stay as they are; 4 and 27
// both become 8.
struct Legacy_Segment_Id_Pair {
    std::int32_t Earlier_Id;
    std::int32_t Program_Id;
};
inline constexpr std::array<Legacy_Segment_Id_Pair, 19> LEGACY_SEGMENT_ID_MAP{{
    {4, 8},   {5, 2},   {6, 3},   {7, 4},   {8, 5},   {9, 6},   {10, 7},  {13, 31}, {14, 32}, {15, 33},
    {16, 34}, {17, 35}, {23, 15}, {24, 16}, {25, 17}, {26, 18}, {27, 8},  {28, 20}, {29, 21},
}};

// The program's id of an earlier segment id.
constexpr std::int32_t translate_legacy_segment_id(std::int32_t id) {
    for (const Legacy_Segment_Id_Pair& pair : LEGACY_SEGMENT_ID_MAP)
        if (pair.Earlier_Id == id) return pair.Program_Id;
    return id;
}

// Smallest well-formed earlier records, in bytes (every list empty, every name empty).
namespace legacy_record_size {
// version, 2 x 3 real64, int32, 3 real32, 2 counts, 3 int32, rows and columns, count,
// 4 flag counts, 2 int32, byte.
inline constexpr std::int64_t Node = 4 + 48 + 4 + 12 + 8 + 12 + 8 + 4 + 16 + 8 + 1;  // 125
inline constexpr std::int64_t Triangle = 4 + 12 + 12 + 8 + 4;                          // 40, version 1
// version, int32, name count, 2 real64, samples count, int32, real64, 2 real64, 8 int32,
// 5 counts, one count, the activations record (version and count), int32, count.
inline constexpr std::int64_t Electrogram = 4 + 4 + 4 + 16 + 4 + 4 + 8 + 16 + 32 + 16 + 4 + 4 + 8 + 4 + 4;  // 132
// Version 4: version, 4 int32, 2 x 3 real64, values count, four electrograms, 2 int32,
// Spare_Reals count, 3 int32, neighbour count (the other versions are longer).
inline constexpr std::int64_t Data_Point = 4 + 16 + 48 + 4 + 4 * Electrogram + 8 + 4 + 12 + 4;  // 628
inline constexpr std::int64_t Path = 4 + 4 + 64;                                          // 72
// Version 1: version, name count, point count, 2 int32 and a real64, path count.
inline constexpr std::int64_t Data_Point_Set = 4 + 4 + 4 + 16 + 4;  // 32
inline constexpr std::int64_t Ablation_Point = 4 + 24 + 24 + 8;     // 60, version 1
inline constexpr std::int64_t Ablation_Lesion = 4 + 4;               // 8
}  // namespace legacy_record_size

// A counted list of elements of element_size bytes that is read and dropped: the count
// is checked against the bytes left and the elements skipped without being stored.
// False (and damage) on a negative or impossible count or a short stream.
bool skip_counted_list(Record_Input& in, std::int64_t element_size);
// n bytes read and dropped; false (and damage) when the stream holds fewer.
bool skip_bytes(Record_Input& in, std::int64_t n);

