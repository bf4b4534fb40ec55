#pragma once
// A small map for the tests of the data point, set and value kind commands, shown in the
// main window: a flat 6 x 5 grid of nodes 1 mm apart (node y * 6 + x at (x, y, 0)), two
// value kinds, one set of points on chosen nodes, linked with a radius of 1.5 mm.

#include <QItemSelectionModel>
#include <QTableView>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numerics/no_value.h"
#include "state_window.h"
#include "support/grid_surface.h"
#include "support/point_identifiers.h"

// A point on node `node` whose "Value 1" is v ("Value 2" is v + 100), identifier `id`.
struct Point_Spec {
    int node;
    double value;
    int id;
};

// "Value 1" (current) and "Value 2"; node values of set 0: x + 10 y, and + 100 for "Value 2".
inline Surface_Class point_map(const std::vector<Point_Spec>& points) {
    Surface_Class map = grid_surface(6, 5, 1.0);
    map.Surface_Name = "Grid";
    map.Data_Points_Filling_Threshold_mm = 1.5;
    for (const char* name : {"Value 1", "Value 2"}) {
        Value_Description_Class kind;
        kind.Name = name;
        map.Values_List.Values_Table.push_back(kind);
    }
    map.Values_List.Current_Value_Name = "Value 1";
    for (Geometry_Vertex& node : map.Surface_Node_Set) {
        node.Original_Position = node.Position;
        node.set_value(0, 0, node.Position[0] + 10 * node.Position[1]);
        node.set_value(0, 1, node.Position[0] + 10 * node.Position[1] + 100);
    }
    Data_Point_Set_Class set;
    set.Name = "Base data points set";
    for (const Point_Spec& s : points) {
        Data_Point p;
        p.Identifier = s.id;
        p.Position = map.Surface_Node_Set[static_cast<std::size_t>(s.node)].Position;
        p.Original_Position = p.Position;
        p.Values = {s.value, s.value == NO_VALUE ? NO_VALUE : s.value + 100};
        set.Data_Points.push_back(p);
    }
    map.Data_Point_Set.push_back(set);
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Data_Point_Ptr = points.empty() ? -1 : 0;
    map.calculate_normals();
    map.calculate_areas_of_triangles();
    map.calculate_closest_nodes_and_data_points_ALL(0);
    return map;
}

// Points 0..n-1 with identifiers 0..n-1 on nodes 0, 7, 14, ... (mod 30), values 1..n.
inline std::vector<Point_Spec> spread_points(int n) {
    std::vector<Point_Spec> points;
    for (int i = 0; i < n; ++i) points.push_back({(i * 7) % 30, static_cast<double>(i + 1), i});
    return points;
}

// The window showing `map` as its only map.
class Point_Window : public State_Window {
public:
    explicit Point_Window(Surface_Class map) {
        window->STUDY->Surfaces.push_back(std::move(map));
        window->STUDY->Current_Surface = 0;
        window->update_controls_state();
    }
    Surface_Class& map(int m = 0) const { return window->STUDY->Surfaces[static_cast<std::size_t>(m)]; }
    Data_Point_Set_Class& set(int s = 0) const { return map().Data_Point_Set[static_cast<std::size_t>(s)]; }
    // Runs the command of the menu or popup item with this objectName, as a click would.
    void trigger(const std::string& object_name) const { window->action(object_name)->trigger(); }
};

// Grid rows top..bottom selected, top the current row, as a drag over the rows leaves them.
inline void select_grid_rows(QTableView& grid, int top, int bottom) {
    const QAbstractItemModel& model = *grid.model();
    grid.selectionModel()->setCurrentIndex(model.index(top - 1, 0), QItemSelectionModel::NoUpdate);
    grid.selectionModel()->select(QItemSelection(model.index(top - 1, 0), model.index(bottom - 1, 0)),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Every node and point link of the current set equals what a fresh whole-set relink
// gives, and no node names a point outside the set.
inline void expect_fresh_links(const Surface_Class& map) {
    const int set = map.Current_Data_Points_Set_Ptr;
    Surface_Class fresh = map;
    fresh.calculate_closest_nodes_and_data_points_ALL(set);
    const auto& points = map.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    for (std::size_t n = 0; n < map.Surface_Node_Set.size(); ++n) {
        const Geometry_Vertex& node = map.Surface_Node_Set[n];
        EXPECT_EQ(node.Linked_Data_Points, fresh.Surface_Node_Set[n].Linked_Data_Points) << "node " << n;
        EXPECT_EQ(node.Closest_Data_Point, fresh.Surface_Node_Set[n].Closest_Data_Point) << "node " << n;
        EXPECT_EQ(node.Nearest_Data_Point, fresh.Surface_Node_Set[n].Nearest_Data_Point) << "node " << n;
        EXPECT_LT(node.Closest_Data_Point, static_cast<int>(points.size())) << "node " << n;
    }
    const auto& fresh_points = fresh.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    for (std::size_t p = 0; p < points.size(); ++p)
        EXPECT_EQ(points[p].Closest_Node, fresh_points[p].Closest_Node) << "point " << p;
}
