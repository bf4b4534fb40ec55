#pragma once
// Small maps for the 3D view's tests and benchmarks, ready to colour, pick and draw:
// value kinds with node and data point values, one data point set, labels.
//
//   Surface_Class map = small_test_map();           // flat 4 x 3 grid, 4 points, 1 label
//   Surface_Class big = sphere_test_map(10, 5000);  // level-5 sphere: 10,242 nodes

#include "tests/support/grid_surface.h"
#include "tests/support/sphere_mesh.h"

#include <cmath>
#include <string>

// Value kinds "Value 1" to "Value <kinds>" (unit "mV"), the first one current.
inline void add_test_value_kinds(Surface_Class& map, int kinds) {
    for (int k = 0; k < kinds; ++k) {
        Value_Description_Class kind;
        kind.Name = "Value ";
        kind.Name += std::to_string(k + 1);
        kind.Unit = "mV";
        kind.Defined_Flag = true;
        map.Values_List.add_value(kind);
    }
    map.Values_List.Current_Value_Name = kinds > 0 ? "Value 1" : "";
}

// The value of kind k at a position: the x coordinate plus k (a ramp along x).
inline double test_value_at(const std::array<double, 3>& position, int k) { return position[0] + k; }

// Set 0 of every node: test_value_at for each kind.
inline void set_test_node_values(Surface_Class& map, int kinds) {
    for (Geometry_Vertex& node : map.Surface_Node_Set)
        for (int k = 0; k < kinds; ++k) node.set_value(0, k, test_value_at(node.Position, k));
}

// One set "Base data points set" of `points` Normal points, point i on node
// (i x 7919) mod nodes (spread over the mesh), linked to it, with test_value_at values.
// The set and its first point become current.
inline void add_test_point_set(Surface_Class& map, int points, int kinds) {
    Data_Point_Set_Class set;
    set.Name = "Base data points set";
    const auto nodes = static_cast<long long>(map.Surface_Node_Set.size());
    for (int i = 0; i < points && nodes > 0; ++i) {
        const auto node = static_cast<int>((i * 7919LL) % nodes);
        Data_Point p;
        p.Identifier = i + 1;
        p.Position = map.Surface_Node_Set[static_cast<std::size_t>(node)].Position;
        p.Original_Position = p.Position;
        p.Closest_Node = node;
        for (int k = 0; k < kinds; ++k) p.Values.push_back(test_value_at(p.Position, k));
        set.Data_Points.push_back(std::move(p));
    }
    map.Data_Point_Set.push_back(std::move(set));
    map.Current_Data_Points_Set_Ptr = static_cast<int>(map.Data_Point_Set.size()) - 1;
    map.Current_Data_Point_Ptr = points > 0 ? 0 : -1;
}

// `labels` labels "L1", "L2", ... on nodes spread over the mesh, normals from the nodes.
inline void add_test_labels(Surface_Class& map, int labels) {
    const auto nodes = static_cast<long long>(map.Surface_Node_Set.size());
    for (int i = 0; i < labels && nodes > 0; ++i) {
        const auto& node = map.Surface_Node_Set[static_cast<std::size_t>((i * 104729LL) % nodes)];
        Label_Class label;
        label.Position = node.Position;
        label.Normal = {node.Normal[0], node.Normal[1], node.Normal[2]};
        label.Text = "L";
        label.Text += std::to_string(i + 1);  // appended: GCC 12 misreads "L" + string at -O3
        map.Labels.push_back(label);
    }
}

// Normals, triangle areas and the value range of the current kind.
inline void finish_test_map(Surface_Class& map) {
    map.calculate_normals();
    map.calculate_areas_of_triangles();
    map.compute_min_max_values_on_surface();
}

// A flat 4 x 3 grid, 1 mm apart (nodes at x 0..3, y 0..2), named "Grid": one kind "Value 1"
// (= x), 4 points on nodes 0, 3, 8 and 11 (the corners), one label at node 5.
inline Surface_Class small_test_map() {
    Surface_Class map = grid_surface(4, 3, 1.0);
    map.Surface_Name = "Grid";
    add_test_value_kinds(map, 1);
    set_test_node_values(map, 1);
    Data_Point_Set_Class set;
    set.Name = "Base data points set";
    for (int node : {0, 3, 8, 11}) {
        Data_Point p;
        p.Identifier = node;
        p.Position = map.Surface_Node_Set[static_cast<std::size_t>(node)].Position;
        p.Original_Position = p.Position;
        p.Closest_Node = node;
        p.Values = {test_value_at(p.Position, 0)};
        set.Data_Points.push_back(p);
    }
    map.Data_Point_Set.push_back(set);
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Data_Point_Ptr = 0;
    finish_test_map(map);
    Label_Class label;
    label.Position = map.Surface_Node_Set[5].Position;
    label.Normal = {0.0, 0.0, 1.0};
    label.Text = "L1";
    map.Labels.push_back(label);
    return map;
}

// The level-5 sphere (10,242 nodes, 20,480 triangles) of the given radius around the
// origin, named "Sphere", with `kinds` value kinds, `points` data points and `labels` labels.
inline Surface_Class sphere_test_map(int kinds = 10, int points = 5000, int labels = 0, double radius = 30.0) {
    Surface_Class map;
    map.Surface_Name = "Sphere";
    make_sphere(map, radius, 5);
    map.find_neig_nodes_and_neig_triangles();
    add_test_value_kinds(map, kinds);
    set_test_node_values(map, kinds);
    add_test_point_set(map, points, kinds);
    finish_test_map(map);
    add_test_labels(map, labels);
    return map;
}
