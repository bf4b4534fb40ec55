#pragma once
// The AqTrack export of tests/data/acutus (a 4-node square, 2 triangles) read in the
// order of the folder import: nodes, triangles, the "Acutus data point set" with one
// point per node, counts, the three static maps, the three dynamic files and the two
// movie maps. Its kept flags (6 per node) form known occurrences:
// - Focal: node 0 at samples 0 and 4, joined across the 4-sample gap;
// - LIA: node 3 at samples 0 and 5, split into two;
// - LRA: node 1 at sample 2 and its neighbour node 2 at sample 3, one occurrence whose
//   centroid (5, 5, 0) is as near to every node, so node 0 is its central node.

#include "support/test_paths.h"
#include "surface/surface.h"

#include <gtest/gtest.h>

#include <string>

inline std::filesystem::path acutus_file(const std::string& name) { return test_data("acutus/" + name); }

// The square's geometry from the given files and the "Acutus data point set" with one
// point per node (current set 0).
inline Surface_Class acutus_square_geometry(const std::string& verts = "verts.txt",
                                            const std::string& faces = "faces.txt", bool separated = false) {
    Surface_Class m;
    EXPECT_EQ(m.load_acutus_geometry(acutus_file(verts), 1, separated), 1);
    EXPECT_EQ(m.load_acutus_geometry(acutus_file(faces), 2, separated), 1);
    Data_Point_Set_Class set;
    set.Name = "Acutus data point set";
    for (const Geometry_Vertex& v : m.Surface_Node_Set) {
        Data_Point p;
        p.Position = v.Position;
        set.Data_Points.push_back(p);
    }
    m.Data_Point_Set = {set};
    m.Current_Data_Points_Set_Ptr = 0;
    return m;
}

// with_isochron_csv false leaves out DynamicIsoChronDipole.csv (one movie map kind only).
inline Surface_Class load_acutus_fixture_map(bool with_isochron_csv = true) {
    Surface_Class m = acutus_square_geometry();
    double samples = 0.0;
    m.load_acutus_counts_file_and_allocate_structures(acutus_file("counts.txt"), "1", true, 3.0, false, samples);
    m.load_acutus_aqtrack_static_file(acutus_file("staticFocalPercents.txt"), "focal", false);
    m.load_acutus_aqtrack_static_file(acutus_file("staticLIAPercents.txt"), "LIA", false);
    m.load_acutus_aqtrack_static_file(acutus_file("staticRot.txt"), "LRA", false);
    m.load_acutus_aqtrack_dynamic_file(acutus_file("dynamicFocal.txt"), "focal", true, 3.0, samples, false);
    m.load_acutus_aqtrack_dynamic_file(acutus_file("dynamicLIA.txt"), "LIA", true, 3.0, samples, false);
    m.load_acutus_aqtrack_dynamic_file(acutus_file("dynamicRot.txt"), "LRA", true, 3.0, samples, false);
    if (with_isochron_csv)
        m.load_acutus_aqtrack_movie_map_file(acutus_file("DynamicIsoChronDipole.csv"), true, 3.0, false, 1);
    m.load_acutus_aqtrack_movie_map_file(acutus_file("movie_map.txt"), true, 3.0, false, 3);
    return m;
}

// One occurrence as (node, sample) cells in joining order and its central node.
struct Occurrence_Cells {
    std::vector<std::pair<std::int32_t, std::int32_t>> cells;
    std::int32_t centre = -1;
    bool operator==(const Occurrence_Cells&) const = default;
};

inline std::vector<Occurrence_Cells> cells_of(const std::vector<Phase_Singularity_Class>& list) {
    std::vector<Occurrence_Cells> out;
    for (const Phase_Singularity_Class& o : list) {
        Occurrence_Cells c;
        for (std::size_t k = 0; k < o.Node_Ptrs.size() && k < o.Sample_Ptrs.size(); ++k)
            c.cells.emplace_back(o.Node_Ptrs[k], o.Sample_Ptrs[k]);
        c.centre = o.Central_Node_Ptr;
        out.push_back(c);
    }
    return out;
}

inline void PrintTo(const Occurrence_Cells& o, std::ostream* os) {
    *os << "{centre " << o.centre << ":";
    for (const auto& [n, t] : o.cells) *os << " (" << n << "," << t << ")";
    *os << "}";
}

// The occurrences the fixture's flags form, per kind.
inline const std::vector<Occurrence_Cells>& fixture_focal() {
    static const std::vector<Occurrence_Cells> v{{{{0, 0}, {0, 4}}, 0}};
    return v;
}
inline const std::vector<Occurrence_Cells>& fixture_lia() {
    static const std::vector<Occurrence_Cells> v{{{{3, 0}}, 3}, {{{3, 5}}, 3}};
    return v;
}
inline const std::vector<Occurrence_Cells>& fixture_lra() {
    static const std::vector<Occurrence_Cells> v{{{{1, 2}, {2, 3}}, 0}};
    return v;
}
