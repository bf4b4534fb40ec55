#pragma once
// Chamber maps for the AF map commands: a flat 6 x 5 grid of nodes 1 mm apart (30 nodes),
// one data point per node whose roving signal is 10 s at 1 ms per sample holding a train
// of sinusoidal deflections, and two value kinds, "LAT" (current; node value 10 x ms, a
// wave along x at 0.1 m/s) and "Volt".

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/grid_surface.h"
#include "support/scripted_user_interaction.h"
#include "surface/study.h"

inline constexpr std::size_t AF_TRAIN_SAMPLES = 10000;

// One period of a 12 ms sine every `cycle` samples from `first` on, the last one at least
// 200 samples before the end (the phase is not defined near the ends); 0 in between.
inline std::vector<double> deflection_train(std::size_t samples, int cycle, int first) {
    std::vector<double> x(samples, 0.0);
    for (std::size_t p = static_cast<std::size_t>(first); p + 200 < samples; p += static_cast<std::size_t>(cycle))
        for (std::size_t k = 0; k < 12; ++k) x[p + k] = -std::sin(2.0 * M_PI * static_cast<double>(k) / 12.0);
    return x;
}

// The chamber map; point k's train starts at shift + k % 5 ms.
inline Surface_Class chamber_map(const std::string& name, int cycle, int shift) {
    Surface_Class map = grid_surface(6, 5, 1.0);
    map.Surface_Name = name;
    for (const char* kind_name : {"LAT", "Volt"}) {
        Value_Description_Class kind;
        kind.Name = kind_name;
        map.Values_List.Values_Table.push_back(kind);
    }
    map.Values_List.Current_Value_Name = "LAT";
    Data_Point_Set_Class set;
    set.Name = "Base data points set";
    for (std::size_t k = 0; k < map.Surface_Node_Set.size(); ++k) {
        Geometry_Vertex& node = map.Surface_Node_Set[k];
        node.set_value(0, 0, 10.0 * node.Position[0]);
        node.set_value(0, 1, 1.0);
        Data_Point p;
        p.Identifier = static_cast<int>(k);
        p.Position = node.Position;
        p.Values = {10.0 * node.Position[0], 1.0};
        p.Roving_Signal.Time_Step = 1.0;
        p.Roving_Signal.Samples = deflection_train(AF_TRAIN_SAMPLES, cycle, shift + static_cast<int>(k % 5));
        set.Data_Points.push_back(p);
    }
    map.Data_Point_Set.push_back(set);
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Data_Point_Ptr = 0;
    map.calculate_normals();
    map.calculate_areas_of_triangles();
    map.calculate_closest_nodes_and_data_points_ALL(0);
    return map;
}

// Saves a study of these maps as `file`; true when written.
inline bool save_chamber_study(const std::filesystem::path& file, std::vector<Surface_Class> maps) {
    STUDY_Class study;
    study.Surfaces = std::move(maps);
    study.Current_Surface = 0;
    Scripted_User_Interaction ui;
    ui.allow_unexpected_messages();
    return study.save_study(file.string(), ui) == 1;
}
