#pragma once
// VuRad workspaces for the LA-RA and master-file tests: an LA map (index 0) and an RA map
// (index 1), each an AcQMap grid of 6 x 4 nodes (acq_study_builder.h) whose 30 triangles
// carry the ten region ids 41..50 of the shipped segment names, three triangles each.
// Every point holds the same phase (a ramp of the cycle length) and a roving signal of
// biphasic deflections every cycle length with their activations, the RA's 20 samples
// after the LA's. "Mean AFCL", "Inter-chamber coherence" and "Intra-chamber coherence" are
// uniform on points and nodes. LIA covers the first two rows of nodes twice and LRA the
// last two once; there is no Focal.
//
//   STUDY_Class study;
//   fill_vurad_study(study);                   // LA mean AFCL 200, RA 215
//   write_vurad_folder(folder);                // the master-file folder

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "acq_study_builder.h"
#include "file_bytes.h"
#include "scripted_user_interaction.h"

inline constexpr int VURAD_SAMPLES = 2000;
inline constexpr int VURAD_CYCLE = 180;      // samples between deflections
inline constexpr int VURAD_LA_OFFSET = 10;   // sample of the LA's first deflection
inline constexpr int VURAD_RA_SHIFT = 20;    // the RA's deflections this much later
inline constexpr int VURAD_FIRST_REGION_ID = 41;

// The chamber's settings.
struct Vurad_Chamber {
    double Mean_AFCL = 200.0;
    double Inter_Coherence = 0.5;
    double Intra_Coherence = 0.25;
    int Offset = VURAD_LA_OFFSET;
    int Samples = VURAD_SAMPLES;
    double Time_Step = 1.0;
};

// Stores the kind's value v on every node (set 0) and every point of set 0.
inline void set_uniform_kind(Surface_Class& m, const std::string& name, double v) {
    m.Values_List.add_value(Value_Description_Class::defined(name));
    const int k = m.Values_List.get_value_ptr(name);
    for (Geometry_Vertex& node : m.Surface_Node_Set) node.set_value(0, k, v);
    for (Data_Point& p : m.Data_Point_Set[0].Data_Points) p.set_value(name, v, m.Values_List.Values_Table);
}

inline Surface_Class vurad_chamber_map(const Vurad_Chamber& c) {
    Surface_Class m = acq_grid_map(6, 4, c.Samples, c.Time_Step);
    for (std::size_t t = 0; t < m.Triangles_Set.size(); ++t)
        m.Triangles_Set[t].Segment_Id = VURAD_FIRST_REGION_ID + static_cast<std::int32_t>(t / 3);
    std::vector<double> phase(static_cast<std::size_t>(c.Samples));
    for (std::size_t s = 0; s < phase.size(); ++s)
        phase[s] = std::fmod(6.283185307179586 * static_cast<double>(s) / VURAD_CYCLE, 6.283185307179586) - 3.14159;
    const double wave[] = {0.3, 1.0, 0.0, -1.0, -0.3};
    for (Data_Point& p : m.Data_Point_Set[0].Data_Points) {
        Electrogram& e = p.Roving_Signal;
        e.Phase_Samples = phase;
        e.Samples.assign(static_cast<std::size_t>(c.Samples), 0.0);
        for (int s = c.Offset; s + 2 < c.Samples; s += VURAD_CYCLE) {
            for (int k = 0; k < 5; ++k)
                if (s + k - 2 >= 0) e.Samples[static_cast<std::size_t>(s + k - 2)] = wave[k];
            Local_Activation_Class a;
            a.Sample_Index = s;
            e.Local_Activations.Activations.push_back(a);
        }
    }
    set_uniform_kind(m, "Mean AFCL", c.Mean_AFCL);
    set_uniform_kind(m, "Inter-chamber coherence", c.Inter_Coherence);
    set_uniform_kind(m, "Intra-chamber coherence", c.Intra_Coherence);
    // Nodes 0..11 (rows 0 and 1) LIA twice, nodes 12..23 LRA once.
    for (int n = 0; n < 12; ++n) {
        flag_cells(m, "LIA", n, 100, 140);
        flag_cells(m, "LIA", n, 700, 740);
        flag_cells(m, "LRA", n + 12, 400, 430);
    }
    finish_acq_map(m);
    return m;
}

// The LA and RA maps: mean AFCL 200 and 215 ms, inter-chamber coherence 0.5 and 0.75,
// intra-chamber coherence 0.25 and 0.375. (Values whose triangle means (a + b + c) / 3 are
// exact: the whole-map mean of a uniform 0.7 is 0.6999999999999998.)
inline std::vector<Surface_Class> vurad_maps(double time_step = 1.0) {
    Vurad_Chamber la, ra;
    la.Time_Step = ra.Time_Step = time_step;
    ra.Mean_AFCL = 215.0;
    ra.Inter_Coherence = 0.75;
    ra.Intra_Coherence = 0.375;
    ra.Offset = VURAD_LA_OFFSET + VURAD_RA_SHIFT;
    return {vurad_chamber_map(la), vurad_chamber_map(ra)};
}

inline void fill_vurad_study(STUDY_Class& study, double time_step = 1.0) {
    fill_acq_study(study, vurad_maps(time_step));
}

inline void save_vurad_study(const std::filesystem::path& file, std::vector<Surface_Class> maps) {
    STUDY_Class study;
    fill_acq_study(study, std::move(maps));
    Scripted_User_Interaction quiet;
    quiet.allow_unexpected_messages();
    ASSERT_EQ(study.save_study(file.string(), quiet), 1);
}

// A 6 x 3 grid map whose 20 triangles carry the ten region ids 41..50 (two each, list
// positions 1..10), one point per node in set 0 linked to its node's segment.
inline Surface_Class region_map(int samples, double step) {
    Surface_Class m = acq_grid_map(6, 3, samples, step);
    for (std::size_t t = 0; t < m.Triangles_Set.size(); ++t)
        m.Triangles_Set[t].Segment_Id = VURAD_FIRST_REGION_ID + static_cast<std::int32_t>(t / 2);
    for (std::size_t n = 0; n < m.Surface_Node_Set.size(); ++n)
        m.Data_Point_Set[0].Data_Points[n].Segment_Id = m.first_triangle_segment(static_cast<std::int32_t>(n));
    return m;
}

// The regional pictures' folder: "two.zentrel" of two region maps, "one.zentrel" of one
// (200 samples of 1 ms) and "x.txt", not a study.
inline void write_regional_folder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    save_vurad_study(folder / "two.zentrel", {region_map(200, 1.0), region_map(200, 1.0)});
    save_vurad_study(folder / "one.zentrel", {region_map(200, 1.0)});
    write_file_bytes(folder / "x.txt", "no workspace\n");
}

// The regional patterns' study "/data/s.zentrel": LA and RA region maps of 12 samples of
// 0.5 ms. LIA three times at node 0 (Anterior_LA) over every window, at node 2 (second
// cell) on sample 3, and once more there deleted; Focal at node 12 (Inferior_LA) on
// samples 0..1; in the RA, LIA three times at nodes 14 (Anterior_RA) and 15 (Septal_RA)
// on sample 0.
inline void fill_regional_pattern_study(STUDY_Class& study) {
    Surface_Class la = region_map(12, 0.5);
    Surface_Class ra = region_map(12, 0.5);
    const int node_41 = 0, node_42 = 2, node_46 = 12;
    const int node_47 = 14, node_48 = 15;
    EXPECT_EQ(la.first_triangle_segment(node_41), 41);
    EXPECT_EQ(la.first_triangle_segment(node_42), 42);
    EXPECT_EQ(la.first_triangle_segment(node_46), 46);
    EXPECT_EQ(ra.first_triangle_segment(node_47), 47);
    EXPECT_EQ(ra.first_triangle_segment(node_48), 48);
    for (int i = 0; i < 3; ++i) {
        la.LIA_Occurrences.push_back(acq_occurrence(-5000, 5000, node_41));  // spans every window
        la.LIA_Occurrences.push_back(acq_occurrence(3, 3, node_42));
        ra.LIA_Occurrences.push_back(acq_occurrence(0, 0, node_47));
        ra.LIA_Occurrences.push_back(acq_occurrence(0, 0, node_48));
    }
    la.LIA_Occurrences.push_back(acq_occurrence(3, 3, node_42, true));
    la.Focal_Occurrences.push_back(acq_occurrence(0, 1, node_46));
    fill_acq_study(study, {la, ra});
    study.Study_File_Name = "/data/s.zentrel";
}

// A one-map paced workspace: a 4 x 3 AcQMap grid (nodes 10 mm apart), LIA counted once
// at node 0, LRA at node 11, Focal at node 5, a uniform LAT; with `extra_point` set 0
// holds one point more than the nodes.
inline Surface_Class chi_map(bool extra_point) {
    Surface_Class m = acq_grid_map(4, 3, 50, 1.0);
    flag_cells(m, "LIA", 0, 10, 19);
    flag_cells(m, "LRA", 11, 10, 19);
    flag_cells(m, "Focal", 5, 20, 29);
    finish_acq_map(m);
    set_uniform_kind(m, "'movie map' LAT", 5.0);
    if (extra_point) m.Data_Point_Set[0].Data_Points.push_back(m.Data_Point_Set[0].Data_Points.back());
    return m;
}

// The master-file folder: "P01 S1 prePVI.zentrel" and "P02.zentrel" (no tags) of both
// maps, "one.zentrel" of the LA map alone and "notes.txt"; with the S2 partner also
// "P01 S2 prePVI.zentrel".
inline void write_vurad_folder(const std::filesystem::path& folder, bool with_s2_partner = false) {
    std::filesystem::create_directories(folder);
    const std::vector<Surface_Class> maps = vurad_maps();
    save_vurad_study(folder / "P01 S1 prePVI.zentrel", maps);
    if (with_s2_partner) save_vurad_study(folder / "P01 S2 prePVI.zentrel", maps);
    save_vurad_study(folder / "P02.zentrel", maps);
    save_vurad_study(folder / "one.zentrel", {maps[0]});
    write_file_bytes(folder / "notes.txt", "not a study\n");
}

// VuRad regional and per-data-point master files: the parts of a text between the
// separators, the empty one after a last separator included (the cells of a row with ',',
// the lines of a master file with '\n').
inline std::vector<std::string> split_text(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    out.push_back(text.substr(start));
    return out;
}
