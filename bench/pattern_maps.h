#pragma once
// The AcQMap map of the pattern benchmarks: 3,000 nodes (a 60 x 50 grid, 2 mm apart, two
// triangles per square), one data point per node and 31,000 samples per flag vector.

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "surface/surface.h"

inline constexpr int GRID_X = 60;
inline constexpr int GRID_Y = 50;
inline constexpr int NODES = GRID_X * GRID_Y;
inline constexpr int SAMPLES = 31000;

// The grid with neighbours and one data point per node; point 0 carries 31,000 roving
// samples of 0.96 ms, which turn the kappa's seconds into samples.
inline Surface_Class grid_map() {
    Surface_Class m;
    for (int y = 0; y < GRID_Y; ++y)
        for (int x = 0; x < GRID_X; ++x) {
            Geometry_Vertex v;
            v.Position = {2.0 * x, 2.0 * y, 0.0};
            v.Original_Position = v.Position;
            m.Surface_Node_Set.push_back(std::move(v));
        }
    for (int y = 0; y + 1 < GRID_Y; ++y)
        for (int x = 0; x + 1 < GRID_X; ++x) {
            const std::int32_t a = y * GRID_X + x;
            Geometry_Triangle t1, t2;
            t1.Nodes = {a, a + 1, a + GRID_X + 1};
            t2.Nodes = {a, a + GRID_X + 1, a + GRID_X};
            m.Triangles_Set.push_back(t1);
            m.Triangles_Set.push_back(t2);
        }
    m.find_neig_nodes_and_neig_triangles();
    m.Data_Point_Set.resize(1);
    m.Data_Point_Set[0].Data_Points.resize(NODES);
    Electrogram& e = m.Data_Point_Set[0].Data_Points[0].Roving_Signal;
    e.Time_Step = 0.96;
    e.Samples.assign(SAMPLES, 0.0);
    m.Current_Data_Points_Set_Ptr = 0;
    m.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    return m;
}

// Flags `share` of the cells of the flag vector `which` in blobs: discs of radius 1 to 4
// nodes lasting 5 to 60 samples, each cell of a blob flagged with probability 0.8.
inline void flag_blobs(Surface_Class& m, std::vector<std::uint8_t> Geometry_Vertex::*which, double share,
                std::uint32_t seed) {
    for (Geometry_Vertex& v : m.Surface_Node_Set) (v.*which).assign(SAMPLES, 0);
    std::mt19937 rng(seed);
    const auto target = static_cast<long long>(share * NODES * static_cast<double>(SAMPLES));
    long long flagged = 0;
    while (flagged < target) {
        const int cx = static_cast<int>(rng() % GRID_X), cy = static_cast<int>(rng() % GRID_Y);
        const int r = 1 + static_cast<int>(rng() % 4);
        const int t0 = static_cast<int>(rng() % SAMPLES), d = 5 + static_cast<int>(rng() % 56);
        for (int y = std::max(0, cy - r); y <= std::min(GRID_Y - 1, cy + r); ++y)
            for (int x = std::max(0, cx - r); x <= std::min(GRID_X - 1, cx + r); ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) continue;
                std::vector<std::uint8_t>& f = m.Surface_Node_Set[static_cast<std::size_t>(y * GRID_X + x)].*which;
                for (int t = t0; t < std::min(SAMPLES, t0 + d); ++t)
                    if (f[static_cast<std::size_t>(t)] == 0 && rng() % 5 != 0) {
                        f[static_cast<std::size_t>(t)] = 1;
                        ++flagged;
                    }
            }
    }
}

