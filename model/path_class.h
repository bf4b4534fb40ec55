#pragma once
// A path of the earlier product's data point sets: a code and eight reals. Held in
// memory only; filled by the earlier product's set record.

#include <cstdint>

struct Path_Class {
    std::int32_t Path_Code = 0;
    double Path_Values[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};
