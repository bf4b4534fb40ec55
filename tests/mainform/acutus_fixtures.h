#pragma once
// Workspaces of successive recordings of one small Acutus map, for the append and fusion
// commands.

#include <filesystem>
#include <string>

#include "mainform/import_fixtures.h"

// A 3-node Acutus map (one triangle), one point per node at the node, holding samples
// start .. start + samples - 1 of one long recording: point k's sample j is 100 k + j and
// node k's Focal, LRA and LIA flags are 1 where (j + k) % 3 == 0, else 0.
inline Surface_Class recording_map(std::size_t start, std::size_t samples, double time_step = 0.5) {
    Surface_Class map;
    map.Surface_Name = "recording";
    map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    Data_Point_Set_Class set;
    set.Name = "Acutus data point set";
    for (int k = 0; k < 3; ++k) {
        Geometry_Vertex node;
        node.Position = {10.0 * (k == 1), 10.0 * (k == 2), 0.0};
        Data_Point point;
        point.Identifier = k + 1;
        point.Position = point.Original_Position = node.Position;
        point.Roving_Signal.Time_Step = time_step;
        for (std::size_t j = start; j < start + samples; ++j) {
            const std::uint8_t flag = (j + static_cast<std::size_t>(k)) % 3 == 0;
            node.Focal_Flags.push_back(flag);
            node.LRA_Flags.push_back(flag);
            node.LIA_Flags.push_back(flag);
            point.Roving_Signal.Samples.push_back(100.0 * k + static_cast<double>(j));
        }
        map.Surface_Node_Set.push_back(node);
        set.Data_Points.push_back(point);
    }
    Geometry_Triangle triangle;
    triangle.Nodes = {0, 1, 2};
    map.Triangles_Set.push_back(triangle);
    map.Data_Point_Set.push_back(set);
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Data_Point_Ptr = 0;
    return map;
}

// Saves a study of that one map as `file`.
inline void save_recording(const std::filesystem::path& file, Surface_Class map) {
    STUDY_Class study;
    study.Surfaces.push_back(std::move(map));
    study.Current_Surface = 0;
    Scripted_User_Interaction quiet;
    ASSERT_EQ(study.save_study(file.string(), quiet), 1);
}

// Whether every series of the map's nodes and set-0 points holds joined samples
// first, first + step, ... (count of them) as recording_map numbers them.
inline void expect_joined(const Surface_Class& map, std::size_t count, std::size_t step) {
    for (std::size_t k = 0; k < map.Surface_Node_Set.size(); ++k) {
        SCOPED_TRACE("node " + std::to_string(k));
        std::vector<std::uint8_t> flags;
        std::vector<double> samples;
        for (std::size_t i = 0; i < count; ++i) {
            flags.push_back((i * step + k) % 3 == 0);
            samples.push_back(100.0 * static_cast<double>(k) + static_cast<double>(i * step));
        }
        const Geometry_Vertex& node = map.Surface_Node_Set[k];
        EXPECT_EQ(node.Focal_Flags, flags);
        EXPECT_EQ(node.LRA_Flags, flags);
        EXPECT_EQ(node.LIA_Flags, flags);
        EXPECT_EQ(map.Data_Point_Set[0].Data_Points[k].Roving_Signal.Samples, samples);
    }
}
