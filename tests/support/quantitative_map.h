#pragma once
// The small map of the quantitative commands' tests: a flat 3 x 3-node grid, 10 mm apart
// (8 triangles of 0.5 cm2), segment 1 on the left column of cells and 2 on the right, the
// kinds "Segmented areas", "LAT" (node i holds i) and "Volt" (node i holds 0.1 (i + 1),
// node 8 NO_VALUE), one data point per node with the node's values; the segment list
// "Not_Segmented" (0), "A" (1), "B" (2), "C" (3, on no triangle).
//
//   Surface_Class map = quantitative_test_map();   // "LAT" current, set 0 current
//   Segments_List_Class segments = quantitative_segments();
//   Surface_Class grid = linear_lat_grid();       // the gradient histogram's 10 x 10 points

#include "model/segments_list.h"
#include "numerics/no_value.h"
#include "tests/support/grid_surface.h"

#include <string>
#include <vector>

inline constexpr int QUANTITATIVE_SEGMENTED = 0;
inline constexpr int QUANTITATIVE_LAT = 1;
inline constexpr int QUANTITATIVE_VOLT = 2;

inline double quantitative_volt(int node) { return node == 8 ? NO_VALUE : 0.1 * (node + 1); }

// with_segmented false leaves the "Segmented areas" kind out (the kinds are then LAT, Volt).
inline Surface_Class quantitative_test_map(bool with_segmented = true) {
    Surface_Class map = grid_surface(3, 3, 10.0);
    map.Surface_Name = "Grid";
    map.calculate_areas_of_triangles();
    // Triangles come two per cell, cells row by row: cell x = (t / 2) % 2.
    for (std::size_t t = 0; t < map.Triangles_Set.size(); ++t)
        map.Triangles_Set[t].Segment_Id = (t / 2) % 2 == 0 ? 1 : 2;
    std::vector<std::string> kinds = {"LAT", "Volt"};
    if (with_segmented) kinds.insert(kinds.begin(), "Segmented areas");
    for (const std::string& name : kinds) {
        Value_Description_Class kind;
        kind.Name = name;
        kind.Defined_Flag = true;
        map.Values_List.add_value(kind);
    }
    map.Values_List.Current_Value_Name = "LAT";
    Data_Point_Set_Class set;
    set.Name = "Base set";
    for (int i = 0; i < 9; ++i) {
        Geometry_Vertex& node = map.Surface_Node_Set[static_cast<std::size_t>(i)];
        const double segment = i % 3 == 2 ? 2.0 : 1.0;
        std::vector<double> values = {static_cast<double>(i), quantitative_volt(i)};
        if (with_segmented) values.insert(values.begin(), segment);
        for (std::size_t k = 0; k < values.size(); ++k) node.set_value(0, static_cast<int>(k), values[k]);
        Data_Point p;
        p.Identifier = i;
        p.Position = node.Position;
        p.Original_Position = p.Position;
        p.Closest_Node = i;
        p.Values = values;
        set.Data_Points.push_back(p);
    }
    map.Data_Point_Set.push_back(set);
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Data_Point_Ptr = 0;
    return map;
}

inline Segments_List_Class quantitative_segments() {
    Segments_List_Class list;
    int id = 0;
    for (const char* name : {"Not_Segmented", "A", "B", "C"}) {
        Segment s;
        s.Name = name;
        s.Id = id++;
        list.Segments.push_back(s);
    }
    return list;
}

// 10 x 10 nodes 1 mm apart with one point each, "LAT" = 10 x (current), set 0 current.
// Within 2.5 mm a point sees the columns x - 2 .. x + 2 (not the diagonal corners at
// 2.83 mm), so the local ranges are 20 (columns 0 and 9), 30 (columns 1 and 8) and 40
// (the 60 others): the gradient histogram has 20 bins of width SD / 8 = 1.005 from 20,
// holding 20, 20 and 60 in bins 0, 9 and 19.
inline Surface_Class linear_lat_grid() {
    Surface_Class map = grid_surface(10, 10, 1.0);
    map.Surface_Name = "Linear";
    map.calculate_areas_of_triangles();
    Value_Description_Class kind;
    kind.Name = "LAT";
    map.Values_List.add_value(kind);
    map.Values_List.Current_Value_Name = "LAT";
    Data_Point_Set_Class set;
    set.Name = "Points";
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i) {
        Data_Point p;
        p.Position = map.Surface_Node_Set[i].Position;
        p.Closest_Node = static_cast<int>(i);
        p.Values = {10.0 * p.Position[0]};
        set.Data_Points.push_back(p);
    }
    map.Data_Point_Set.push_back(set);
    map.Current_Data_Points_Set_Ptr = 0;
    return map;
}
