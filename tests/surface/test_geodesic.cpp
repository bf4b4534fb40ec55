// The wave distance, the connectivity matrix (against a literal transcription and a
// golden matrix from an independent transcription) and the single ring.

#include "geodesic_reference.h"
#include "support/reference_data.h"
#include "surface_test_support.h"
#include "walk_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The 4 x 4 grid of tests/reference/make_geodesic_reference.py.
Surface_Class bent_grid() {
    // The positions must match the script that made the stored matrix. Node j * 4 + i is at row j,
    // column i: node 10 has i = j = 2 and lies at (4.5, 0.5, 4.4). The uneven coordinates give the
    // edges different lengths, so a wrong route shows up in the numbers.
    Surface_Class map;
    walk::add_grid(map, 4, 4);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            map.Surface_Node_Set[static_cast<std::size_t>(j * 4 + i)].Position = {2.0 * i + 0.25 * j,
                                                                                  0.5 * ((i * j) % 3),
                                                                                  2.0 * j + 0.1 * i * i};
    walk::build(map);
    return map;
}

// The connectivity matrix keeps its entries as float, hence a version for float vectors.
bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

void expect_same_node_state(const Surface_Class& a, const Surface_Class& b) {
    // Fatal on failure, so the loop never indexes past the shorter set.
    ASSERT_EQ(a.Surface_Node_Set.size(), b.Surface_Node_Set.size());
    for (std::size_t k = 0; k < a.Surface_Node_Set.size(); ++k) {
        EXPECT_EQ(a.Surface_Node_Set[k].Visit_Mark, b.Surface_Node_Set[k].Visit_Mark) << "node " << k;
        EXPECT_EQ(a.Surface_Node_Set[k].Wave_Distance, b.Surface_Node_Set[k].Wave_Distance) << "node " << k;
    }
}

}  // namespace

// The first ring from node 0 gives node 1 the distance 7.07 and node 2 the distance 0.5. The
// second ring holds nodes 3 and 4 together, so node 3 can build only on node 1: 7.07 + 7.07 =
// 14.14. The shorter way 0-2-4-3, about 0.5 + 9 + 1.12 = 10.62, is not used because node 4 belongs
// to the same ring.
TEST(Geodesic, WaveTakesTheRingValueNotTheShortestEdgePath) {
    Surface_Class map;
    const double p[5][3] = {{0, 0, 0}, {-5, 5, 0}, {0.5, 0, 0}, {0, 10, 0}, {0.5, 9, 0}};
    for (const auto& q : p) {
        Geometry_Vertex v;
        v.Position = {q[0], q[1], q[2]};
        map.Surface_Node_Set.push_back(v);
    }
    for (auto nodes : {std::array<std::int32_t, 3>{0, 1, 2}, {1, 3, 4}, {1, 4, 2}}) {
        Geometry_Triangle t;
        t.Nodes = nodes;
        map.Triangles_Set.push_back(t);
    }
    walk::build(map);
    // The search also writes its distances into the matrix, so the matrix needs its size
    // beforehand.
    map.Connectivity_Matrix.create_matrix(5, 5);
    EXPECT_NEAR(map.get_watershed_distance(0, 3), 10.0 * std::sqrt(2.0), 1e-12);
    // Every node met got its distance and its two matrix entries.
    EXPECT_EQ(map.Surface_Node_Set[4].Wave_Distance, 9.5);  // from node 2, marked a ring earlier
    EXPECT_EQ(walk::marks(map), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(static_cast<float>(map.Connectivity_Matrix.get_value(0, 3)), static_cast<float>(10 * std::sqrt(2.0)));
    EXPECT_EQ(map.Connectivity_Matrix.get_value(3, 0), map.Connectivity_Matrix.get_value(0, 3));
    EXPECT_EQ(map.get_watershed_distance(2, 2), 0.0);
}

TEST(Geodesic, InvalidNodesGiveNotReachedAndTouchNothing) {
    Surface_Class map = walk::grid_map(3, 3);
    // Marker values on a node in the middle; a search that started in spite of the bad index would
    // overwrite them.
    map.Surface_Node_Set[4].Visit_Mark = 7;
    map.Surface_Node_Set[4].Wave_Distance = 3.0;
    EXPECT_EQ(map.get_watershed_distance(-1, 2), 1e9);
    // Nine nodes have the indices 0 to 8, so 9 is the first invalid one. The result is 1e9, the
    // same value as for a node that cannot be reached.
    EXPECT_EQ(map.get_watershed_distance(0, 9), 1e9);
    EXPECT_EQ(map.Surface_Node_Set[4].Visit_Mark, 7);
    EXPECT_EQ(map.Surface_Node_Set[4].Wave_Distance, 3.0);
}

TEST(Geodesic, GridMatrixEqualsIndependentTranscription) {
    Surface_Class map = bent_grid();
    Recording_UI ui;
    map.compute_connectivity_matrix(&ui);
    const Reference_Case reference_case = load_reference_case("geodesic_grid_4x4");
    const std::vector<double>& golden = reference_case.block("matrix");
    ASSERT_EQ(golden.size(), 256u);
    ASSERT_EQ(map.Connectivity_Matrix.Rows, 16);
    ASSERT_EQ(map.Connectivity_Matrix.Cols, 16);
    // The stored matrix is read as double while the map keeps float, so both sides are rounded to
    // float before the exact comparison.
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            EXPECT_EQ(static_cast<float>(map.Connectivity_Matrix.get_value(i, j)),
                      static_cast<float>(golden[static_cast<std::size_t>(i * 16 + j)]))
                << i << ", " << j;
    ASSERT_FALSE(ui.lines.empty());
    // Rows are reported from 0, so the last of 16 reads 15/16, and the interface is pumped once
    // per row.
    EXPECT_EQ(ui.lines.back(), "Calculating connectivity matrix...15/16");
    EXPECT_EQ(ui.pump_count(), 16);
}

TEST(Geodesic, SeparateSheetsAreNotReachedEitherWay) {
    Surface_Class map;
    walk::add_grid(map, 3, 3);
    walk::add_grid(map, 3, 3, 1.0, 10.0, 0.0);
    walk::build(map);
    map.Connectivity_Matrix.create_matrix(18, 18);
    EXPECT_EQ(map.get_watershed_distance(0, 12), 1e9);
    // This search starts in the second sheet, whose nodes are 9 to 17. The loop below therefore
    // also proves that the marks of the first search, on nodes 0 to 8, were cleared.
    EXPECT_EQ(map.get_watershed_distance(12, 0), 1e9);
    // The search ended with its own sheet marked and the other untouched.
    for (int k = 0; k < 18; ++k) EXPECT_EQ(map.Surface_Node_Set[static_cast<std::size_t>(k)].Visit_Mark, k >= 9 ? 1 : 0);
    map.compute_connectivity_matrix(nullptr);
    // The matrix stores the unreached pairs as 1e9 too, a number that float holds exactly.
    EXPECT_EQ(map.Connectivity_Matrix.get_value(0, 12), 1e9);
    EXPECT_EQ(map.Connectivity_Matrix.get_value(12, 0), 1e9);
    EXPECT_EQ(map.Connectivity_Matrix.get_value(17, 9), map.Connectivity_Matrix.get_value(9, 17));
    EXPECT_GT(map.Connectivity_Matrix.get_value(17, 9), 0.0);
    EXPECT_LT(map.Connectivity_Matrix.get_value(17, 9), 5.0);
}

TEST(Geodesic, RowWaveMatrixEqualsLiteralTranscription) {
    std::vector<Surface_Class> maps;
    // The smallest inputs come first: no node at all, then one and two nodes.
    maps.push_back(Surface_Class());
    maps.push_back(walk::random_soup(1, 1));
    maps.push_back(walk::random_soup(2, 2));
    // The seeds 3, 4 and 5 give 40, 90 and 140 nodes.
    for (unsigned seed = 3; seed < 6; ++seed) maps.push_back(walk::random_soup(static_cast<int>(seed) * 50 - 110, seed));
    maps.push_back(walk::random_soup(300, 99));
    {
        Surface_Class two;  // two sheets, an isolated node between them, a shared node fan
        walk::add_grid(two, 5, 4);
        Geometry_Vertex lone;
        lone.Position = {50, 50, 50};
        // The lone node has index 20, between the 20 nodes of the first sheet and the 24 of the
        // second, so its row and column break up the matrix.
        two.Surface_Node_Set.push_back(lone);
        walk::add_grid(two, 4, 6, 0.7, 20.0, 3.0);
        walk::build(two);
        maps.push_back(two);
    }
    for (std::size_t m = 0; m < maps.size(); ++m) {
        // Both computations write the matrix and the node state, so each needs its own copy of the
        // map.
        Surface_Class fast = maps[m];
        Surface_Class literal = maps[m];
        fast.compute_connectivity_matrix(nullptr);
        reference::connectivity_matrix(literal);
        EXPECT_EQ(fast.Connectivity_Matrix.Rows, literal.Connectivity_Matrix.Rows) << "map " << m;
        EXPECT_TRUE(same_bits(fast.Connectivity_Matrix.Data, literal.Connectivity_Matrix.Data)) << "map " << m;
        // The marks and distances left on the nodes are part of the result: the fast version must
        // leave them just as the literal one does.
        expect_same_node_state(fast, literal);
    }
}

TEST(Geodesic, SaveAndLoadKeepTheMatrixBitForBit) {
    Surface_Class map = walk::random_soup(60, 5);
    map.compute_connectivity_matrix(nullptr);
    Surface_Class loaded;
    ASSERT_EQ(load_surface_bytes(loaded, surface_to_bytes(map)), 1);
    EXPECT_EQ(loaded.Connectivity_Matrix.Rows, 60);
    EXPECT_EQ(loaded.Connectivity_Matrix.Cols, 60);
    EXPECT_TRUE(same_bits(loaded.Connectivity_Matrix.Data, map.Connectivity_Matrix.Data));
}

TEST(Geodesic, SingleRingBordersTheDisc) {
    Surface_Class map = walk::grid_map(5, 5);
    map.Data_Point_Set.emplace_back();
    // Point k stands for node k, so 25 points cover the whole grid.
    map.Data_Point_Set[0].Data_Points.resize(25);
    map.compute_connectivity_matrix(nullptr);
    // The stale entry 99 must be gone afterwards: the ring replaces the contents of the vector.
    std::vector<std::int32_t> ring{99};
    map.compute_single_ring(12, 1.5, 0.0, ring);
    // Around node 12 the nodes 7, 11, 13 and 17 lie at 1 and, along the cell diagonals, 6 and 18
    // at 1.41. Nodes 8 and 16 are reached only over two edges, at 2, and stay outside. Node 12 has
    // no neighbour outside the disc, so it is not in the ring.
    EXPECT_EQ(ring, (std::vector<std::int32_t>{6, 7, 11, 13, 17, 18}));
    int inside = 0;
    for (const Data_Point& p : map.Data_Point_Set[0].Data_Points) inside += p.Filtered_Value == 1.0 ? 1 : 0;
    // Filtered_Value 1.0 marks the whole disc: the six ring nodes and the centre.
    EXPECT_EQ(inside, 7);

    map.compute_single_ring(12, 0.0, 0.0, ring);  // below every distance, the node's own 0 too
    EXPECT_TRUE(ring.empty());
    map.compute_single_ring(25, 1.5, 0.0, ring);  // no such node
    EXPECT_TRUE(ring.empty());

    // Fewer points than nodes: the nodes without a point neither join nor border.
    map.Data_Point_Set[0].Data_Points.resize(13);
    map.compute_single_ring(12, 1.5, 0.0, ring);
    // Nodes 13, 17 and 18 have no point now and drop out. Node 12 borders them but still does not
    // join, as a node without a point does not count as outside.
    EXPECT_EQ(ring, (std::vector<std::int32_t>{6, 7, 11}));
    map.Data_Point_Set.clear();
    map.compute_single_ring(12, 1.5, 0.0, ring);
    EXPECT_TRUE(ring.empty());
}
