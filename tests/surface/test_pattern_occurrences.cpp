// Segmentation of the AcQMap pattern flags into occurrences, and central nodes.

#include "surface_test_support.h"

#include <gtest/gtest.h>

namespace {

// A strip of `nodes` nodes 10 mm apart on the x axis, each a neighbour of the next,
// one data point per node, every flag series `samples` long and 0.
Surface_Class strip(int nodes, int samples) {
    Surface_Class m;
    Data_Point_Set_Class set;
    for (int i = 0; i < nodes; ++i) {
        Geometry_Vertex v;
        v.Position = {10.0 * i, 0.0, 0.0};
        v.Focal_Flags.assign(static_cast<std::size_t>(samples), 0);
        v.LIA_Flags = v.Focal_Flags;
        v.LRA_Flags = v.Focal_Flags;
        if (i > 0) v.Neighbour_Nodes.push_back(i - 1);
        if (i + 1 < nodes) v.Neighbour_Nodes.push_back(i + 1);
        m.Surface_Node_Set.push_back(v);
        set.Data_Points.emplace_back();
    }
    m.Data_Point_Set = {set};
    m.Current_Data_Points_Set_Ptr = 0;
    return m;
}

struct Cell {
    int node;
    int sample;
};

// Occurrences of the Focal flags set at the cells: (first sample, cell count) each.
std::vector<std::pair<int, std::size_t>> focal_occurrences(Surface_Class& m, const std::vector<Cell>& cells) {
    for (const Cell& c : cells) m.Surface_Node_Set[static_cast<std::size_t>(c.node)].Focal_Flags[static_cast<std::size_t>(c.sample)] = 1;
    m.perform_acutus_patterns_segmentation();
    std::vector<std::pair<int, std::size_t>> out;
    for (const Phase_Singularity_Class& o : m.Focal_Occurrences) out.emplace_back(o.Start_Ptr, o.Node_Ptrs.size());
    return out;
}

using Occurrences = std::vector<std::pair<int, std::size_t>>;

}  // namespace

TEST(PatternOccurrences, JoiningRulesInSpaceAndTime) {
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        Occurrences expected;
    };
    const std::vector<Case> cases = {
        {"single cell", {{2, 7}}, {{7, 1}}},
        {"same node 4 apart", {{0, 10}, {0, 14}}, {{10, 2}}},
        {"same node 5 apart", {{0, 10}, {0, 15}}, {{10, 1}, {15, 1}}},
        {"neighbours 4 apart", {{1, 10}, {2, 14}}, {{10, 2}}},
        {"non-neighbours", {{1, 10}, {3, 10}}, {{10, 1}, {10, 1}}},
        {"joined by a chain", {{1, 10}, {2, 13}, {3, 10}}, {{10, 3}}},
        {"near the end", {{4, 19}, {4, 16}}, {{16, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface_Class m = strip(5, 20);
        EXPECT_EQ(focal_occurrences(m, c.cells), c.expected);
        for (const Geometry_Vertex& v : m.Surface_Node_Set)
            for (std::uint8_t f : v.Focal_Flags) EXPECT_LE(f, 1);
    }
}

TEST(PatternOccurrences, ListOrderedBySeedAndCellsRecorded) {
    Surface_Class m = strip(5, 30);
    // Seeds: (node 4, 2), (node 0, 2), (node 3, 20); the first two are separate.
    focal_occurrences(m, {{3, 20}, {4, 2}, {0, 2}, {0, 5}});
    ASSERT_EQ(m.Focal_Occurrences.size(), 3u);
    EXPECT_EQ(m.Focal_Occurrences[0].Node_Ptrs, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(m.Focal_Occurrences[0].Sample_Ptrs, (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(m.Focal_Occurrences[0].Stop_Ptr, 5);
    EXPECT_EQ(m.Focal_Occurrences[1].Node_Ptrs, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(m.Focal_Occurrences[2].Start_Ptr, 20);
    EXPECT_EQ(m.Focal_Occurrences[2].Central_Node_Ptr, 3);
    for (const auto& o : m.Focal_Occurrences) EXPECT_FALSE(o.Deleted);
    EXPECT_TRUE(m.LIA_Occurrences.empty());
}

TEST(PatternOccurrences, OldListKeptWhenCountsDiffer) {
    Surface_Class m = strip(3, 10);
    m.Surface_Node_Set[0].Focal_Flags[1] = 1;
    m.Data_Point_Set[0].Data_Points.pop_back();
    m.Focal_Occurrences.resize(4);
    m.perform_acutus_patterns_segmentation();
    EXPECT_EQ(m.Focal_Occurrences.size(), 4u);
    m.Current_Data_Points_Set_Ptr = 3;
    m.Data_Point_Set[0].Data_Points.emplace_back();
    m.perform_acutus_patterns_segmentation();
    EXPECT_EQ(m.Focal_Occurrences.size(), 4u);
}

TEST(PatternOccurrences, CentralNodeTiesAndRemovedNodes) {
    Surface_Class m = strip(4, 1);
    // Nodes 1 and 2 are equally near the centroid (15, 0, 0): the lower index wins.
    std::vector<std::int32_t> nodes{1, 2};
    EXPECT_EQ(m.get_central_node(&nodes), 1);
    m.Surface_Node_Set[1].Removed = true;
    EXPECT_EQ(m.get_central_node(&nodes), 2);
    // A node listed twice counts twice: centroid (6.67, 0, 0).
    std::vector<std::int32_t> weighted{0, 1, 1};
    EXPECT_EQ(m.get_central_node(&weighted), 0);
    m.Surface_Node_Set[1].Removed = false;
    EXPECT_EQ(m.get_central_node(&weighted), 1);
    // Empty list: centroid at the origin; far nodes only: none.
    std::vector<std::int32_t> none;
    EXPECT_EQ(m.get_central_node(&none), 0);
    for (Geometry_Vertex& v : m.Surface_Node_Set) v.Position[1] = 2000.0;
    EXPECT_EQ(m.get_central_node(&none), -1);
    Surface_Class empty;
    EXPECT_EQ(empty.get_central_node(&none), -1);
}
