#pragma once
// Small studies and checks for the tests of the workspace, import and load commands.

#include <QApplication>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mainform/main_window_fixture.h"
#include "mainform/state_fixtures.h"
#include "support/grid_surface.h"
#include "support/progress_log.h"

// A 4 x 4 grid map named `name` with one set of `points` points (roving signals of
// `samples` samples) lying on the grid, and the value kind "LAT".
inline Surface_Class small_map(const std::string& name, int points = 3, std::size_t samples = 500) {
    Surface_Class map = grid_surface(4, 4, 2.0);
    map.Surface_Name = name;
    Value_Description_Class lat;
    lat.Name = "LAT";
    map.Values_List.add_value(lat);
    Data_Point_Set_Class set;
    set.Name = name + " set";
    for (int i = 0; i < points; ++i) {
        Data_Point p = state_point(i + 1, samples);
        p.Position = {2.0 * i, 2.0, 0.0};
        p.Original_Position = p.Position;
        p.Values = {static_cast<double>(10 * i)};
        set.Data_Points.push_back(p);
    }
    map.Data_Point_Set.push_back(set);
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Data_Point_Ptr = 0;
    return map;
}

// Two maps "A" and "B", map 0 current.
inline void two_map_study(STUDY_Class& study) {
    study.Surfaces = {small_map("A"), small_map("B", 2, 700)};
    study.Current_Surface = 0;
}

// The study as its workspace bytes: equal bytes mean an unchanged study.
inline std::string study_bytes(const STUDY_Class& study) {
    Scripted_User_Interaction quiet;
    std::ostringstream out;
    study.save_study_to_stream(out, "state.zentrel", quiet);
    return out.str() + "#current " + std::to_string(study.Current_Surface);
}

// No wait cursor is left on.
inline bool cursor_restored() { return QApplication::overrideCursor() == nullptr; }

// Every node link and every point's nearest node of the map's first set in range.
inline void expect_links_in_range(const Surface_Class& map) {
    const auto points = map.Data_Point_Set.empty() ? 0 : map.Data_Point_Set[0].Data_Points.size();
    const auto nodes = map.Surface_Node_Set.size();
    for (const Geometry_Vertex& v : map.Surface_Node_Set) {
        EXPECT_LT(v.Closest_Data_Point, static_cast<int>(points));
        EXPECT_LT(v.Nearest_Data_Point, static_cast<int>(points));
        for (int p : v.Linked_Data_Points) EXPECT_LT(p, static_cast<int>(points));
    }
    if (points) {
        for (const Data_Point& p : map.Data_Point_Set[0].Data_Points) EXPECT_LT(p.Closest_Node, static_cast<int>(nodes));
    }
}
