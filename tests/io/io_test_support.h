#pragma once
// Small maps and file helpers shared by the importer and exporter tests.

#include "support/file_size_limit.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <sys/resource.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A node at (x, y, z), its original position the same.
inline Geometry_Vertex node_at(double x, double y, double z) {
    Geometry_Vertex v;
    v.Position = {x, y, z};
    v.Original_Position = v.Position;
    return v;
}

inline Geometry_Triangle triangle_of(std::int32_t a, std::int32_t b, std::int32_t c) {
    Geometry_Triangle t;
    t.Nodes = {a, b, c};
    return t;
}

// A strip of 2 x columns nodes one millimetre apart: bottom row nodes 0..columns-1 at
// y = 0, top row columns..2*columns-1 at y = 1; two triangles per column step, and
// neighbour lists built. Along the strip every wave distance is exact.
inline void make_strip(Surface_Class& map, int columns) {
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < columns; ++i) map.Surface_Node_Set.push_back(node_at(i, row, 0.0));
    for (int i = 0; i + 1 < columns; ++i) {
        const int b = i, b1 = i + 1, t = columns + i, t1 = columns + i + 1;
        map.Triangles_Set.push_back(triangle_of(b, b1, t));
        map.Triangles_Set.push_back(triangle_of(b1, t1, t));
    }
}


// Names of the entries of a folder (to see that nothing, not even a temporary, was left).
inline std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}
