// Neighbour lists, triangle areas, normals and their smoothing, abnormal values and the
// display range of the current value.

#include "linking_test_support.h"
#include "surface_test_support.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

// Builds a map from bare positions and node triples; everything else keeps its default. The
// triples are not checked and no neighbour lists, areas or normals are computed, so a test can
// hand in an invalid triangle and has to call find_neig_nodes_and_neig_triangles itself where it
// needs the lists.
Surface_Class mesh(const std::vector<std::array<double, 3>>& positions,
                   const std::vector<std::array<std::int32_t, 3>>& triangles) {
    Surface_Class m;
    for (const auto& p : positions) {
        Geometry_Vertex v;
        v.Position = p;
        m.Surface_Node_Set.push_back(v);
    }
    for (const auto& t : triangles) {
        Geometry_Triangle g;
        g.Nodes = t;
        m.Triangles_Set.push_back(g);
    }
    return m;
}

// Printed by tests/reference/make_normals_reference.py (numpy, float32).
const std::vector<std::array<double, 3>> GOLDEN_NODES = {
    {0.3, -0.2, 10.1}, {9.7, 0.4, -0.3}, {-0.1, 8.2, 0.7}, {-9.6, -0.4, 1.1}, {0.5, -7.9, -0.6},
    {0.2, 0.3, -9.8},  {1.0, 1.0, 1.0},  {1.0, 1.0, 1.0},  {1.0, 1.0, 1.0}};
// Nodes 0 to 5 are the corners of a distorted octahedron, and the first eight triangles are its
// faces in outward node order. The ninth joins nodes 6 to 8, which all lie at one point, so it has
// no area and no direction.
const std::vector<std::array<std::int32_t, 3>> GOLDEN_TRIANGLES = {
    {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {5, 2, 1}, {5, 3, 2}, {5, 4, 3}, {5, 1, 4}, {6, 7, 8}};
// One unit normal for each entry of GOLDEN_TRIANGLES, in the same order. The triangle without area
// has a zero normal.
const float GOLDEN_TRIANGLE_NORMALS[][3] = {
    {0.557186544f, 0.630823493f, 0.540004551f},
    {-0.535490394f, 0.618288159f, 0.57529974f},
    {-0.453480244f, -0.727418542f, 0.514993131f},
    {0.577427447f, -0.65753299f, 0.483971f},
    {0.503043354f, 0.697462857f, -0.510385096f},
    {-0.594824374f, 0.634093225f, -0.494074672f},
    {-0.557918131f, -0.628481984f, -0.541975737f},
    {0.565393865f, -0.606496453f, -0.559009671f},
    {0.0f, 0.0f, 0.0f},
};
// Each is the plain mean of the unit normals of the triangles around the node, not scaled back to
// length 1. For node 0, x is (0.557187 - 0.535490 - 0.453480 + 0.577427) / 4 = 0.036411.
const float GOLDEN_NODE_NORMALS[][3] = {
    {0.0364108384f, -0.0339599699f, 0.528567076f},
    {0.550762773f, 0.0160642266f, -0.011354804f},
    {-0.0175212175f, 0.645166934f, 0.0277111307f},
    {-0.535428286f, -0.0258797854f, 0.0135606155f},
    {0.0328557342f, -0.654982507f, -0.0255053192f},
    {-0.0210763216f, 0.0241444111f, -0.526361287f},
    {0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f},
};

}  // namespace

// Pins the order of the lists as well as their content. Triangles are taken by index, and each
// adds its other two corners in corner order unless they are already listed: node 1 of {0, 1, 2}
// and {2, 1, 3} gets 0 and 2, then only 3.
TEST(MeshTopology, NeighbourListsTable) {
    struct Case {
        const char* what;
        std::vector<std::array<std::int32_t, 3>> triangles;
        int node;
        std::vector<std::int32_t> neighbours, triangles_of_node;
    };
    // In the degenerate triangle {0, 0, 1} node 0 fills two corners, so it becomes its own
    // neighbour and lists triangle 0 twice. Neighbour nodes are kept unique, neighbour triangles
    // are not.
    const Case cases[] = {
        {"single triangle, node 0", {{0, 1, 2}}, 0, {1, 2}, {0}},
        {"single triangle, node 1", {{0, 1, 2}}, 1, {0, 2}, {0}},
        {"single triangle, node 2", {{0, 1, 2}}, 2, {0, 1}, {0}},
        {"two triangles, node 1", {{0, 1, 2}, {2, 1, 3}}, 1, {0, 2, 3}, {0, 1}},
        {"two triangles, node 3", {{0, 1, 2}, {2, 1, 3}}, 3, {2, 1}, {1}},
        {"degenerate triangle repeats node 0", {{0, 0, 1}}, 0, {0, 1}, {0, 0}},
        {"degenerate triangle, node 1", {{0, 0, 1}}, 1, {0}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface_Class m = mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, c.triangles);
        m.Surface_Node_Set[static_cast<std::size_t>(c.node)].Neighbour_Nodes = {9, 9};  // stale lists are replaced
        ASSERT_EQ(m.find_neig_nodes_and_neig_triangles(), 1);
        EXPECT_EQ(m.Surface_Node_Set[static_cast<std::size_t>(c.node)].Neighbour_Nodes, c.neighbours);
        EXPECT_EQ(m.Surface_Node_Set[static_cast<std::size_t>(c.node)].Neighbour_Triangles, c.triangles_of_node);
    }
}

// The valid triangle comes first, yet no node may have changed after the refusal, so all indices
// have to be checked before the first list is written. With three nodes, 3 is the smallest index
// that is too large.
TEST(MeshTopology, InvalidTriangleIsRefusedWithoutChanges) {
    for (std::int32_t bad : {-1, 3, 1000}) {
        SCOPED_TRACE(bad);
        Surface_Class m = mesh({{0, 0, 0}, {10, 0, 0}, {0, 20, 0}}, {{0, 1, 2}, {0, bad, 2}});
        m.Surface_Node_Set[0].Neighbour_Nodes = {7};
        // Marker values that no calculation here would give, so that finding them again below
        // proves the invalid triangle was skipped and not recomputed.
        m.Triangles_Set[1].Area = 5.0;
        m.Triangles_Set[1].Normal = {1.0f, 2.0f, 3.0f};
        Recording_UI ui;
        EXPECT_EQ(m.find_neig_nodes_and_neig_triangles(&ui), -1);
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Critical error in parsing geometry section (find neigs)"});
        EXPECT_EQ(m.Surface_Node_Set[0].Neighbour_Nodes, std::vector<std::int32_t>{7});
        EXPECT_TRUE(m.Surface_Node_Set[1].Neighbour_Triangles.empty());
        // Areas and normals skip the invalid triangle and compute the others.
        m.calculate_areas_of_triangles();
        EXPECT_EQ(m.Triangles_Set[0].Area, 1.0);
        EXPECT_EQ(m.Triangles_Set[1].Area, 5.0);
        EXPECT_EQ(m.calculate_normals(), 1);
        EXPECT_EQ(m.Triangles_Set[1].Normal, (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
        // Squared, so that a normal along either +z or -z passes.
        EXPECT_EQ(m.Triangles_Set[0].Normal[2] * m.Triangles_Set[0].Normal[2], 1.0f);
        // No expectation follows these two calls: the point is that both get through a mesh that
        // still holds the invalid index.
        m.smooth_normals(100.0);
        reference_smooth_normals(m, 100.0);
    }
}

// Coordinates ten times finer than the area unit: legs of 10 and 20 give 10 * 20 / 2 = 100, stored
// as 100 / 100 = 1.0. The second triangle has the opposite node order and must still come out
// positive; the third has all its corners at the origin.
TEST(MeshTopology, RightTriangleAreaInSquareCentimetres) {
    Surface_Class m = mesh({{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {0, 0, 0}}, {{0, 1, 2}, {0, 2, 1}, {0, 3, 0}});
    m.Triangles_Set[1].Removed = 1;
    m.calculate_areas_of_triangles();
    EXPECT_EQ(m.Triangles_Set[0].Area, 1.0);
    EXPECT_EQ(m.Triangles_Set[1].Area, 1.0);  // removed triangles too
    EXPECT_EQ(m.Triangles_Set[2].Area, 0.0);
}

// Swapping two corners flips the cross product, yet both runs expect the same outward normals, so
// the direction cannot come from the node order alone. The comparison is exact, and the triangle
// without area must give zeros: a NaN from dividing by its zero length would compare unequal.
TEST(MeshTopology, NormalsMatchNumpyGoldenValues) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "inward node order" : "outward node order");
        auto triangles = GOLDEN_TRIANGLES;
        if (reversed)
            for (auto& t : triangles) std::swap(t[1], t[2]);
        Surface_Class m = mesh(GOLDEN_NODES, triangles);
        ASSERT_EQ(m.find_neig_nodes_and_neig_triangles(), 1);
        EXPECT_EQ(m.calculate_normals(), 1);
        for (std::size_t t = 0; t < triangles.size(); ++t)
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_EQ(m.Triangles_Set[t].Normal[c], GOLDEN_TRIANGLE_NORMALS[t][c]) << "triangle " << t << " " << c;
        for (std::size_t n = 0; n < GOLDEN_NODES.size(); ++n)
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_EQ(m.Surface_Node_Set[n].Normal[c], GOLDEN_NODE_NORMALS[n][c]) << "node " << n << " " << c;
    }
}

TEST(MeshTopology, NodesWithoutTrianglesKeepTheirNormalAndInversionNegates) {
    Surface_Class m = mesh({{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {5, 5, 5}}, {{0, 1, 2}});
    m.Surface_Node_Set[3].Normal = {0.5f, 0.25f, 0.125f};
    m.find_neig_nodes_and_neig_triangles();
    m.calculate_normals();
    EXPECT_EQ(m.Surface_Node_Set[3].Normal, (std::array<float, 3>{0.5f, 0.25f, 0.125f}));
    // Copies, not references: invert_normals changes the map in place, and the old values are
    // needed for the comparison.
    const auto node0 = m.Surface_Node_Set[0].Normal;
    const auto tri0 = m.Triangles_Set[0].Normal;
    m.invert_normals();
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(m.Surface_Node_Set[0].Normal[c], -node0[c]);
        EXPECT_EQ(m.Triangles_Set[0].Normal[c], -tri0[c]);
    }
    // Inversion also reaches the node that calculate_normals left alone because it belongs to no
    // triangle.
    EXPECT_EQ(m.Surface_Node_Set[3].Normal[0], -0.5f);
}

TEST(MeshTopology, SmoothingWithTinyBoxKeepsNodeNormals) {
    Surface_Class m = mesh(GOLDEN_NODES, GOLDEN_TRIANGLES);
    m.find_neig_nodes_and_neig_triangles();
    m.calculate_normals();
    const Surface_Class before = m;
    m.smooth_normals(1e-9);
    // Nodes 6 to 8 coincide, so they share a box; the others hold only themselves.
    for (std::size_t n = 0; n < 6; ++n) EXPECT_EQ(m.Surface_Node_Set[n].Normal, before.Surface_Node_Set[n].Normal);
    // Smoothing also rewrites the triangle normals, even where the node normals stay the same:
    // each becomes the mean of its three node normals, without scaling to length 1.
    for (std::size_t t = 0; t < m.Triangles_Set.size(); ++t)
        for (std::size_t c = 0; c < 3; ++c) {
            // Summed in double and rounded to float once at the end; summing in float could differ
            // in the last bit and break the exact comparison.
            double sum = 0.0;
            for (std::int32_t k : m.Triangles_Set[t].Nodes) sum += m.Surface_Node_Set[static_cast<std::size_t>(k)].Normal[c];
            EXPECT_EQ(m.Triangles_Set[t].Normal[c], static_cast<float>(sum / 3.0));
        }
}

// The grid search equals the pairwise comparison bit for bit, whatever the box size.
TEST(MeshTopology, GridSmoothingEqualsBruteForceOnRandomMeshes) {
    // A constant seed, so that a failing trial can be run again.
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> coordinate(-20.0, 20.0);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    for (int trial = 0; trial < 12; ++trial) {
        // From 50 nodes in the first trial to 490 in the last.
        const int nodes = 50 + 40 * trial;
        std::vector<std::array<double, 3>> positions;
        for (int i = 0; i < nodes; ++i) {
            // Every ninth node repeats an earlier one, and repeats can chain: node 9 copies node 4
            // and node 18 copies node 9, which puts three nodes at one point.
            if (i > 0 && i % 9 == 0) {
                positions.push_back(positions[static_cast<std::size_t>(i / 2)]);  // coinciding nodes
            } else {
                std::array<double, 3> p{coordinate(random), coordinate(random), coordinate(random)};
                if (trial % 3 == 0) p[2] = 0.0;  // a flat map
                positions.push_back(p);
            }
        }
        // Set after the copies were made, so only this one node has a coordinate that is not
        // finite; in trial 6, node 9 keeps the finite position of node 4.
        if (trial == 5) positions[3][0] = std::numeric_limits<double>::quiet_NaN();
        if (trial == 6) positions[4][1] = std::numeric_limits<double>::infinity();
        std::vector<std::array<std::int32_t, 3>> triangles;
        std::uniform_int_distribution<std::int32_t> index(0, nodes - 1);
        // Corners are drawn independently, so a triangle may name the same node twice.
        for (int t = 0; t < nodes * 2; ++t) triangles.push_back({index(random), index(random), index(random)});
        Surface_Class grid = mesh(positions, triangles);
        // Random normals stand in for calculated ones, and no neighbour lists are built: smoothing
        // has to work from positions, normals and triangles alone.
        for (auto& v : grid.Surface_Node_Set) v.Normal = {component(random), component(random), component(random)};
        // Covers zero and negative sizes, boxes from far smaller than the cloud up to its full
        // width of 40, and sizes that take in every finite node at once.
        for (double h : {0.0, -1.0, 0.3, 2.0, 7.5, 40.0, 1e9, std::numeric_limits<double>::infinity()}) {
            SCOPED_TRACE(testing::Message() << "trial " << trial << ", h " << h);
            // Both start from the untouched mesh for each size, so results of one size do not
            // carry over into the next.
            Surface_Class a = grid, b = grid;
            a.smooth_normals(h);
            reference_smooth_normals(b, h);
            for (std::size_t n = 0; n < a.Surface_Node_Set.size(); ++n)
                ASSERT_EQ(a.Surface_Node_Set[n].Normal, b.Surface_Node_Set[n].Normal) << "node " << n;
            for (std::size_t t = 0; t < a.Triangles_Set.size(); ++t)
                ASSERT_EQ(a.Triangles_Set[t].Normal, b.Triangles_Set[t].Normal) << "triangle " << t;
        }
    }
}

// The limit itself is kept: 1.0e7 stays, 2.0e7 becomes NO_VALUE, with either sign. NaN needs its
// own care, since every ordered comparison with it is false and a plain "larger than" test would
// let it through.
TEST(MeshTopology, AbnormalValuesTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value, expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{2.0e7, NO_VALUE}, {-2.0e7, NO_VALUE}, {1.0e7, 1.0e7}, {-1.0e7, -1.0e7},
                          {5.0, 5.0},        {nan, NO_VALUE},    {inf, NO_VALUE}, {-inf, NO_VALUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Surface_Class m = map_a();
        Data_Point p;
        m.Data_Point_Set[0].Data_Points = {p};
        // The same value goes in through a node and through a data point, because the check has to
        // clean both stores.
        m.Surface_Node_Set[1].set_value(0, 1, c.value);
        m.Data_Point_Set[0].Data_Points[0].set_value("LAT", c.value, m.Values_List.Values_Table);
        m.check_values_for_abnormal_values();
        EXPECT_EQ(m.Surface_Node_Set[1].get_value(0, 1), c.expected);
        EXPECT_EQ(m.Data_Point_Set[0].Data_Points[0].get_value("LAT", m.Values_List.Values_Table), c.expected);
    }
    Surface_Class m = map_a();
    m.check_values_for_abnormal_values();
    EXPECT_EQ(m.Surface_Node_Set[2].Values.size(), 0u);  // a node without values gains none
}

TEST(MeshTopology, DisplayRangeOfTheCurrentValueTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int type;
        int points;
        bool fixed;
        int set_ptr;
        double min, max;
    };
    // Type 0 takes its range from the data points, type 1 from the nodes. Where no range is found,
    // the minimum is 1e208 and the maximum -1e208, so minimum above maximum marks an empty range.
    // This also holds for node values when the current set pointer is 1 and only set 0 exists. The
    // fixed palette case sets no range of its own and expects the 0 to 1 it started with.
    const Case cases[] = {
        {"data point values over three points", 0, 3, false, 0, -4.0, 8.0},
        {"data point values over two points", 0, 2, false, 0, 1e208, -1e208},
        {"node values", 1, 0, false, 0, -2.0, 6.0},
        {"node values without a valid set", 1, 0, false, 1, 1e208, -1e208},
        {"another value type", 2, 3, false, 0, 1e208, -1e208},
        {"fixed palette keeps its range", 1, 3, true, 0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface_Class m = mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {});
        Value_Description_Class kind;
        kind.Name = "v";
        kind.Value_Type = c.type;
        kind.Fixed_Palette_Flag = c.fixed;
        m.Values_List.Values_Table = {kind};
        m.Values_List.Current_Value_Name = "v";
        Data_Point_Set_Class set;
        // Three entries, so a case may ask for at most three points. With two, only 8 and NO_VALUE
        // are present.
        const double point_values[] = {8.0, NO_VALUE, -4.0};
        for (int i = 0; i < c.points; ++i) {
            Data_Point p;
            p.set_value("v", point_values[i], m.Values_List.Values_Table);
            set.Data_Points.push_back(p);
        }
        m.Data_Point_Set = {set};
        m.Current_Data_Points_Set_Ptr = c.set_ptr;
        // NO_VALUE and NaN must both be passed over, which leaves -2 to 6.
        const double node_values[] = {6.0, NO_VALUE, nan, -2.0};
        for (std::size_t n = 0; n < 4; ++n) m.Surface_Node_Set[n].set_value(0, 0, node_values[n]);
        EXPECT_EQ(m.compute_min_max_values_on_surface(), 1);
        EXPECT_EQ(m.Values_List.Values_Table[0].Display_Min, c.min);
        EXPECT_EQ(m.Values_List.Values_Table[0].Display_Max, c.max);
    }
    // An empty map has no value table, set or node to look up, and the call still reports success.
    Surface_Class none;
    EXPECT_EQ(none.compute_min_max_values_on_surface(), 1);
}
