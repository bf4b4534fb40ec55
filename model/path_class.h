#pragma once
// A path of the earlier product's data point sets: a code and eight reals. Held in
// memory only; filled by the earlier product's set record.

#include <cstdint>

struct Path_Class {
    std::int32_t Path_Code = 0;
    double Path_Values[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int load_object_from_stream(class Record_Input& in);  // version 1; another version: -1, damage
    int save_object_to_stream(class Record_Output& out) const;  // version 1, returns 1
};
