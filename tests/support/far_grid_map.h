#pragma once
// A small flat map far from the origin holding one of everything a map places in space,
// for the tests that move maps between frames, and the check that all of it lies in one
// frame.
//
// The map as imported: a 5 x 5 grid of nodes 10 mm apart at x 1000..1040, y -600..-560,
// z 250, every triangle of segment 1; one set with two kept points at (1010, -590, 250)
// and (1030, -570, 250) and a removed one at (1020, -580, 253); a label at
// (1040, -560, 250), an ablation site at (1000, -600, 250) and markers A (1000, -560, 250),
// B (1040, -600, 250), C (1020, -580, 252). Every position is its Original_Position.
// The nodes alone, and the nodes with the kept points, have their mean at
// (1020, -580, 250): any centring moves the map by FAR_GRID_CENTRING = (-1020, 580, -250),
// which leaves coordinates the decimation's six-digit mesh text carries exactly.

#include "support/grid_surface.h"
#include "surface/surface.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

inline constexpr std::array<double, 3> FAR_GRID_IMPORT_FRAME{0.0, 0.0, 0.0};
inline constexpr std::array<double, 3> FAR_GRID_CENTRING{-1020.0, 580.0, -250.0};

inline Surface_Class far_grid_map() {
    Surface_Class map = grid_surface(5, 5, 10.0);
    for (Geometry_Vertex& v : map.Surface_Node_Set) {
        v.Position = {v.Position[0] + 1000.0, v.Position[1] - 600.0, 250.0};
        v.Original_Position = v.Position;
    }
    for (Geometry_Triangle& t : map.Triangles_Set) t.Segment_Id = 1;
    map.calculate_areas_of_triangles();
    map.calculate_normals();
    const auto point = [](double x, double y, double z) {
        Data_Point p;
        p.Position = {x, y, z};
        p.Original_Position = p.Position;
        return p;
    };
    Data_Point_Set_Class set;
    set.Name = "Far set";
    set.Data_Points = {point(1010.0, -590.0, 250.0), point(1030.0, -570.0, 250.0)};
    set.Removed_Data_Points = {point(1020.0, -580.0, 253.0)};
    map.Data_Point_Set.push_back(set);
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Data_Point_Ptr = 0;
    Label_Class label;
    label.Position = {1040.0, -560.0, 250.0};
    map.Labels.push_back(label);
    Ablation_Point_Class site;
    site.Position = {1000.0, -600.0, 250.0};
    map.Ablation_Points.push_back(site);
    map.ABC_Registration_Markers.Points = {Point_3D{1000.0, -560.0, 250.0}, Point_3D{1040.0, -600.0, 250.0},
                                           Point_3D{1020.0, -580.0, 252.0}};
    return map;
}

// Whether p, moved back by `frame`, is a node of the imported grid.
inline bool on_far_grid(const std::array<double, 3>& p, const std::array<double, 3>& frame) {
    const double i = (p[0] - frame[0] - 1000.0) / 10.0, j = (p[1] - frame[1] + 600.0) / 10.0;
    return i == std::floor(i) && j == std::floor(j) && i >= 0 && i <= 4 && j >= 0 && j <= 4 &&
           p[2] - frame[2] == 250.0;
}

// Everything of the far grid map lies in the frame moved by `frame` from the import: the
// points, the label, the site and the markers exactly at their imported positions moved by
// it, the offset equal to it. With nodes_on_grid every node is also exactly a node of the
// grid moved by it (nodes restored to their originals); otherwise the nodes (decimated and
// smoothed) lie within the grid's square moved by it.
inline void expect_far_grid_in_frame(const Surface_Class& map, const std::array<double, 3>& frame,
                                     bool nodes_on_grid) {
    using Position = std::array<double, 3>;
    const auto moved = [&](double x, double y, double z) { return Position{x + frame[0], y + frame[1], z + frame[2]}; };
    for (std::size_t n = 0; n < map.Surface_Node_Set.size(); ++n) {
        const Position& p = map.Surface_Node_Set[n].Position;
        if (nodes_on_grid) {
            EXPECT_TRUE(on_far_grid(p, frame)) << "node " << n << " at " << testing::PrintToString(p);
        } else {
            const Position low = moved(1000.0, -600.0, 250.0), high = moved(1040.0, -560.0, 250.0);
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_GE(p[k], low[k] - 1e-9) << "node " << n << " axis " << k;
                EXPECT_LE(p[k], high[k] + 1e-9) << "node " << n << " axis " << k;
            }
        }
    }
    ASSERT_EQ(map.Data_Point_Set.size(), 1u);
    const Data_Point_Set_Class& set = map.Data_Point_Set[0];
    ASSERT_EQ(set.Data_Points.size(), 2u);
    ASSERT_EQ(set.Removed_Data_Points.size(), 1u);
    EXPECT_EQ(set.Data_Points[0].Position, moved(1010.0, -590.0, 250.0));
    EXPECT_EQ(set.Data_Points[1].Position, moved(1030.0, -570.0, 250.0));
    EXPECT_EQ(set.Removed_Data_Points[0].Position, moved(1020.0, -580.0, 253.0));
    ASSERT_EQ(map.Labels.size(), 1u);
    EXPECT_EQ(map.Labels[0].Position, moved(1040.0, -560.0, 250.0));
    ASSERT_EQ(map.Ablation_Points.size(), 1u);
    EXPECT_EQ(map.Ablation_Points[0].Position, moved(1000.0, -600.0, 250.0));
    const auto& markers = map.ABC_Registration_Markers.Points;
    const Position expected_markers[3] = {moved(1000.0, -560.0, 250.0), moved(1040.0, -600.0, 250.0),
                                          moved(1020.0, -580.0, 252.0)};
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ((Position{markers[k].x, markers[k].y, markers[k].z}), expected_markers[k]) << "marker " << k;
    EXPECT_EQ((Position{map.Centering_Offset.x, map.Centering_Offset.y, map.Centering_Offset.z}), frame);
}
