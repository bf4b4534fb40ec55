#pragma once
// Maps for the electrogram-derived map tests: a flat grid of nodes 1 mm apart with one
// data point on each node (point k at node k, linked both ways), and synthetic signals.

#include "model/computational_module.h"
#include "support/grid_surface.h"
#include "support/scripted_user_interaction.h"
#include "surface/surface.h"
#include "numerics/no_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>


// nx x ny nodes at (x, y, 0) mm, two triangles per cell, one data point per node in set 0
// (current set 0), neighbour lists built and the links set point k <-> node k.
inline Surface_Class grid_map(int nx, int ny) {
    Surface_Class m = grid_surface(nx, ny, 1.0);
    Data_Point_Set_Class set;
    set.Name = "Base";
    for (std::size_t k = 0; k < m.Surface_Node_Set.size(); ++k) {
        Data_Point p;
        p.Position = m.Surface_Node_Set[k].Position;
        p.Identifier = static_cast<int>(k);
        p.Closest_Node = static_cast<int>(k);
        p.Roving_Signal.Time_Step = 1.0;
        set.Data_Points.push_back(p);
        m.Surface_Node_Set[k].Closest_Data_Point = static_cast<std::int32_t>(k);
        m.Surface_Node_Set[k].Linked_Data_Points = {static_cast<std::int32_t>(k)};
        m.Surface_Node_Set[k].Linked_Data_Point_Distances = {0.0f};
    }
    m.Data_Point_Set.push_back(set);
    m.Current_Data_Points_Set_Ptr = 0;
    return m;
}

// An AF-like roving signal: a sharp biphasic deflection every `cycle` samples (plus a
// point-dependent offset and jitter), small noise in between.
inline std::vector<double> af_signal(std::size_t samples, double cycle, double offset, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-0.02, 0.02);
    std::uniform_real_distribution<double> jitter(-0.1, 0.1);
    std::vector<double> x(samples);
    for (std::size_t i = 0; i < samples; ++i) x[i] = noise(rng);
    for (double at = offset; at + 12 < static_cast<double>(samples); at += cycle * (1.0 + jitter(rng))) {
        const std::size_t p = static_cast<std::size_t>(at);
        for (int k = 0; k < 6; ++k) {
            x[p + static_cast<std::size_t>(k)] += -1.0 * (k + 1) / 6.0;
            x[p + 6 + static_cast<std::size_t>(k)] += 1.0 * (6 - k) / 6.0;
        }
    }
    return x;
}

// Fills every point's roving signal of set 0 with af_signal.
inline void fill_af_signals(Surface_Class& m, std::size_t samples, double cycle, unsigned seed) {
    auto& points = m.Data_Point_Set[0].Data_Points;
    for (std::size_t k = 0; k < points.size(); ++k)
        points[k].Roving_Signal.Samples =
            af_signal(samples, cycle, 20.0 + static_cast<double>(k % 7) * 9.0, seed + static_cast<unsigned>(k));
}

// Values of kind `name` on every point of set.
inline std::vector<double> point_values(Surface_Class& m, int set, const std::string& name) {
    std::vector<double> v;
    for (Data_Point& p : m.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points)
        v.push_back(p.get_value(name, m.Values_List.Values_Table));
    return v;
}

// Bitwise equality of two vectors of doubles (NaN equal to NaN of the same bits).
inline bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

inline int kinds_named(const Surface_Class& m, const std::string& name) {
    int c = 0;
    for (const auto& k : m.Values_List.Values_Table)
        if (k.Name == name) ++c;
    return c;
}
