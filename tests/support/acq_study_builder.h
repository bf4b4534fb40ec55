#pragma once
// Small AcQMap maps for the pattern tests: a grid of nodes (grid_surface) of Acutus source
// with one data point per node in set 0, each point's roving signal holding `samples`
// samples (and as many phase samples) of the given period, zero flags of that length for
// every kind, and triangle segment ids 21, 22, ... (two triangles per id) that differ
// from their list positions. Flag cells, then finish_acq_map builds the occurrence lists
// and the three static maps.
//
//   Surface_Class m = acq_grid_map(3, 2, 100, 1.0);
//   flag_cells(m, "LIA", 1, 10, 19);
//   finish_acq_map(m);

#include <cstdint>
#include <string>
#include <vector>

#include "grid_surface.h"
#include "surface/pattern_cutoff.h"
#include "surface/study.h"
#include "surface/surface.h"

inline constexpr int ACQ_FIRST_SEGMENT_ID = 21;

inline Surface_Class acq_grid_map(int nx, int ny, int samples, double time_step) {
    Surface_Class m = grid_surface(nx, ny, 10.0);
    m.Surface_Name = "acq grid";
    m.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    for (std::size_t t = 0; t < m.Triangles_Set.size(); ++t)
        m.Triangles_Set[t].Segment_Id = ACQ_FIRST_SEGMENT_ID + static_cast<std::int32_t>(t / 2);
    m.calculate_areas_of_triangles();
    Data_Point_Set_Class set;
    set.Name = "Acutus data point set";
    for (std::size_t n = 0; n < m.Surface_Node_Set.size(); ++n) {
        Geometry_Vertex& node = m.Surface_Node_Set[n];
        node.Original_Position = node.Position;
        for (auto* f : {&node.LIA_Flags, &node.LRA_Flags, &node.Focal_Flags})
            f->assign(static_cast<std::size_t>(samples), 0);
        Data_Point p;
        p.Identifier = static_cast<std::int32_t>(n) + 1;
        p.Position = p.Original_Position = node.Position;
        p.Roving_Signal.Time_Step = time_step;
        p.Roving_Signal.Samples.assign(static_cast<std::size_t>(samples), 1.0);
        p.Roving_Signal.Phase_Samples.assign(static_cast<std::size_t>(samples), 0.5);
        set.Data_Points.push_back(p);
    }
    m.Data_Point_Set.push_back(set);
    m.Current_Data_Points_Set_Ptr = 0;
    m.Current_Data_Point_Ptr = 0;
    return m;
}

// A pattern occurrence from start to stop centred on node.
inline Phase_Singularity_Class acq_occurrence(int start, int stop, int node, bool deleted = false) {
    Phase_Singularity_Class o;
    o.Start_Ptr = start;
    o.Stop_Ptr = stop;
    o.Central_Node_Ptr = node;
    o.Deleted = deleted;
    return o;
}

inline std::vector<std::uint8_t>& flags_of_kind(Geometry_Vertex& node, const std::string& kind) {
    return kind == "LIA" ? node.LIA_Flags : kind == "LRA" ? node.LRA_Flags : node.Focal_Flags;
}

// Flags 1 on samples from..to (inclusive) of the kind at the node.
inline void flag_cells(Surface_Class& m, const std::string& kind, int node, int from, int to) {
    std::vector<std::uint8_t>& f = flags_of_kind(m.Surface_Node_Set[static_cast<std::size_t>(node)], kind);
    for (int s = from; s <= to; ++s) f[static_cast<std::size_t>(s)] = 1;
}

// Occurrence lists and the three static maps over the whole recording.
inline void finish_acq_map(Surface_Class& m) {
    m.perform_acutus_patterns_segmentation();
    for (const std::string& kind : PATTERN_KINDS) m.reconstruct_static_acqmap_from_dynamic_vec(kind, false, 0, 0);
}

// The cutoff fixture: a 6-node strip (3 x 2), 100 samples of 1 ms; LIA on node 1 at
// 10..19 and on node 4 at 40..49 and 70..79 (LIA present 30 % of the time).
inline Surface_Class cutoff_fixture_map() {
    Surface_Class m = acq_grid_map(3, 2, 100, 1.0);
    flag_cells(m, "LIA", 1, 10, 19);
    flag_cells(m, "LIA", 4, 40, 49);
    flag_cells(m, "LIA", 4, 70, 79);
    finish_acq_map(m);
    return m;
}

// A study of the given maps, map 0 current.
inline void fill_acq_study(STUDY_Class& study, std::vector<Surface_Class> maps) {
    study.Surfaces = std::move(maps);
    study.Current_Surface = 0;
}

// The value of "AcQmap <kind>" at node n (set 0) and at data point n of set 0.
inline std::pair<double, double> static_value(Surface_Class& m, const std::string& kind, int n) {
    const int index = m.Values_List.get_value_ptr("AcQmap " + kind);
    return {m.Surface_Node_Set[static_cast<std::size_t>(n)].get_value(0, index),
            m.Data_Point_Set[0].Data_Points[static_cast<std::size_t>(n)].get_value("AcQmap " + kind,
                                                                                  m.Values_List.Values_Table)};
}
