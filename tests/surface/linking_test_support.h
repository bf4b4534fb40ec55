#pragma once
// Shared pieces of the linking, projection, statistics and normals tests: small meshes
// built by hand, points, and the direct double loops (linking, normal smoothing) kept
// as the references the grid searches must equal member by member.

#include "support/grid_surface.h"
#include "surface/surface.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

// A flat nx x ny grid of nodes (node i + nx * j at (i s, j s, 0)), two triangles per
// cell, with neighbours, areas, normals (+z), Original_Position and one empty point set.
inline Surface_Class make_grid_map(int nx, int ny, double s = 1.0) {
    Surface_Class map = grid_surface(nx, ny, s);
    for (Geometry_Vertex& v : map.Surface_Node_Set) v.Original_Position = v.Position;
    map.calculate_areas_of_triangles();
    map.calculate_normals();
    map.Data_Point_Set.resize(1);
    map.Data_Point_Set[0].Name = "Base data points set";
    return map;
}

inline Data_Point make_point(double x, double y, double z, int type = DATA_POINT_NORMAL) {
    Data_Point p;
    p.Position = {x, y, z};
    p.Original_Position = p.Position;
    p.Point_Type = type;
    return p;
}

inline Value_Description_Class make_kind(const std::string& name, int value_type = 0, int interpolation = 1) {
    Value_Description_Class k;
    k.Name = name;
    k.Value_Type = value_type;
    k.Interpolation_Type = interpolation;
    return k;
}

//---- The reference: the direct double loops ------------------------------------------

inline bool reference_in_box(const std::array<double, 3>& a, const std::array<double, 3>& b, double r) {
    return std::fabs(a[0] - b[0]) < r && std::fabs(a[1] - b[1]) < r && std::fabs(a[2] - b[2]) < r;
}

// The link members of one node.
struct Node_Link {
    std::vector<std::int32_t> linked;
    std::vector<float> distances;
    int nearest = -1;
    int closest = -1;
    bool has_data = false;
    int type = -1;
};

inline Node_Link node_link_of(const Geometry_Vertex& v) {
    return {v.Linked_Data_Points, v.Linked_Data_Point_Distances, v.Nearest_Data_Point, v.Closest_Data_Point,
            v.Has_Data, v.Data_Point_Type};
}

// Node side of one node, every point of the set visited in index order.
inline Node_Link reference_node_link(const Surface_Class& map, std::size_t i, int set) {
    const Geometry_Vertex& node = map.Surface_Node_Set[i];
    const auto& points = map.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    const double r = map.Data_Points_Filling_Threshold_mm;
    Node_Link link;
    double best = 1e8;
    int best_point = -1;
    const bool usable = r > 0.0 && std::isfinite(r);
    for (std::size_t j = 0; usable && j < points.size(); ++j) {
        if (points[j].Point_Type != DATA_POINT_NORMAL) continue;
        const auto& p = points[j].Position;
        if (!reference_in_box(node.Position, p, r)) continue;
        const double d = std::sqrt((node.Position[0] - p[0]) * (node.Position[0] - p[0]) +
                                   (node.Position[1] - p[1]) * (node.Position[1] - p[1]) +
                                   (node.Position[2] - p[2]) * (node.Position[2] - p[2]));
        link.linked.push_back(static_cast<std::int32_t>(j));
        link.distances.push_back(static_cast<float>(d));
        if (d < best) {
            best = d;
            best_point = static_cast<int>(j);
        }
    }
    link.nearest = best_point;
    link.closest = best_point >= 0 && best < r ? best_point : -1;
    link.has_data = link.closest != -1;
    return link;
}

inline void reference_link_node(Surface_Class& map, std::size_t i, int set) {
    const Node_Link link = reference_node_link(map, i, set);
    Geometry_Vertex& node = map.Surface_Node_Set[i];
    node.Linked_Data_Points = link.linked;
    node.Linked_Data_Point_Distances = link.distances;
    node.Nearest_Data_Point = link.nearest;
    node.Closest_Data_Point = link.closest;
    node.Has_Data = link.has_data;
    node.Data_Point_Type = link.type;
}

// Every link member equal (distances bit for bit); Data_Point_Type too when with_type.
inline void expect_node_link(const Geometry_Vertex& a, const Node_Link& b, bool with_type, const std::string& context) {
    EXPECT_EQ(a.Linked_Data_Points, b.linked) << context;
    ASSERT_EQ(a.Linked_Data_Point_Distances.size(), b.distances.size()) << context;
    for (std::size_t k = 0; k < b.distances.size(); ++k)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.Linked_Data_Point_Distances[k]), std::bit_cast<std::uint32_t>(b.distances[k]))
            << context << " entry " << k;
    EXPECT_EQ(a.Nearest_Data_Point, b.nearest) << context;
    EXPECT_EQ(a.Closest_Data_Point, b.closest) << context;
    EXPECT_EQ(a.Has_Data, b.has_data) << context;
    if (with_type) {
        EXPECT_EQ(a.Data_Point_Type, b.type) << context;
    }
}

// The nearest non-removed node nearer than r to p, every node visited in index order.
inline int reference_closest_node(const Surface_Class& map, const std::array<double, 3>& p, double r) {
    double best = 1e8;
    int best_node = -1;
    for (std::size_t k = 0; k < map.Surface_Node_Set.size(); ++k) {
        const Geometry_Vertex& node = map.Surface_Node_Set[k];
        if (node.Removed) continue;
        if (!reference_in_box(p, node.Position, r)) continue;
        const double dx = p[0] - node.Position[0];
        const double dy = p[1] - node.Position[1];
        const double dz = p[2] - node.Position[2];
        const double d2 = dx * dx + dy * dy + dz * dz;
        if (d2 < best) {
            best = d2;
            best_node = static_cast<int>(k);
        }
    }
    return best_node >= 0 && std::sqrt(best) < r ? best_node : -1;
}

// Point side of one point.
inline void reference_link_point(Surface_Class& map, std::size_t j, int set) {
    Data_Point& p = map.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points[j];
    const double r = map.Data_Points_Filling_Threshold_mm;
    p.Closest_Node = r > 0.0 && std::isfinite(r) ? reference_closest_node(map, p.Position, r) : -1;
}

inline void reference_link_all(Surface_Class& map, int set) {
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i)
        if (!map.Surface_Node_Set[i].Removed) reference_link_node(map, i, set);
    for (std::size_t j = 0; j < map.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points.size(); ++j)
        reference_link_point(map, j, set);
}

// Every link member of the nodes and of the set's points equal.
inline void expect_same_links(const Surface_Class& got, const Surface_Class& want, int set, bool with_type = true,
                              const std::string& context = "") {
    ASSERT_EQ(got.Surface_Node_Set.size(), want.Surface_Node_Set.size()) << context;
    for (std::size_t i = 0; i < got.Surface_Node_Set.size(); ++i)
        expect_node_link(got.Surface_Node_Set[i], node_link_of(want.Surface_Node_Set[i]), with_type,
                         context + " node " + std::to_string(i));
    const auto& pa = got.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    const auto& pb = want.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    ASSERT_EQ(pa.size(), pb.size()) << context;
    for (std::size_t j = 0; j < pa.size(); ++j) EXPECT_EQ(pa[j].Closest_Node, pb[j].Closest_Node) << context << " point " << j;
}

// The quadratic pairwise form of Surface_Class::smooth_normals: each node normal becomes
// the mean of the normals of the nodes inside the box of half-size h around it (every
// node visited in index order), then each triangle normal the mean of its three nodes'
// new normals; triangles naming a node outside the range keep theirs.
inline void reference_smooth_normals(Surface_Class& map, double h) {
    auto& nodes = map.Surface_Node_Set;
    std::vector<std::array<float, 3>> smoothed(nodes.size());
    std::vector<bool> found(nodes.size(), false);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        double sx = 0.0, sy = 0.0, sz = 0.0;
        std::size_t count = 0;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            if (!reference_in_box(nodes[i].Position, nodes[k].Position, h)) continue;
            sx += nodes[k].Normal[0];
            sy += nodes[k].Normal[1];
            sz += nodes[k].Normal[2];
            ++count;
        }
        if (count == 0) continue;
        const double n = static_cast<double>(count);
        smoothed[i] = {static_cast<float>(sx / n), static_cast<float>(sy / n), static_cast<float>(sz / n)};
        found[i] = true;
    }
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (found[i]) nodes[i].Normal = smoothed[i];
    for (Geometry_Triangle& t : map.Triangles_Set) {
        if (!t.nodes_in_range(nodes.size())) continue;
        for (std::size_t c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (std::int32_t k : t.Nodes) sum += nodes[static_cast<std::size_t>(k)].Normal[c];
            t.Normal[c] = static_cast<float>(sum / 3.0);
        }
    }
}
