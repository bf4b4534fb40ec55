#pragma once
// The identifiers of points in their order, for comparing a set's points with a list.

#include <vector>

#include "model/data_point.h"

inline std::vector<int> ids_of(const std::vector<Data_Point>& points) {
    std::vector<int> ids;
    ids.reserve(points.size());
    for (const Data_Point& p : points) ids.push_back(p.Identifier);
    return ids;
}
