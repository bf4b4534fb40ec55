// Synthetic geometries: the rectangular grid and the disc built from it, refusal of
// sizes the program cannot hold, refinement of large triangles (areas, restore of the
// imported positions), bending along the normals and the exact position lookup.

#include "numerics/no_value.h"
#include "support/recording_user_interaction.h"
#include "surface/surface.h"
#include "surface_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

Geometry_Triangle triangle(std::int32_t a, std::int32_t b, std::int32_t c) {
    Geometry_Triangle t;
    t.Nodes = {a, b, c};
    return t;
}

// A map holding one node and one triangle, to see that a refused request leaves it be.
Surface_Class occupied_map() {
    Surface_Class map;
    map.Surface_Name = "Kept";
    map.Surface_Node_Set = {node_at(0, 0, 0), node_at(1, 0, 0), node_at(0, 1, 0)};
    map.Triangles_Set = {triangle(0, 1, 2)};
    return map;
}

// Two triangles in the plane z = 0: (0,1,2) of 100 mm2 = 1 cm2, (1,3,2) of 300 mm2.
Surface_Class two_triangles() {
    Surface_Class map;
    map.Surface_Node_Set = {node_at(0, 0, 0), node_at(20, 0, 0), node_at(0, 10, 0), node_at(20, 30, 0)};
    map.Triangles_Set = {triangle(0, 1, 2), triangle(1, 3, 2)};
    map.find_neig_nodes_and_neig_triangles();
    map.calculate_normals();
    return map;
}

double total_area(const Surface_Class& map) {
    double sum = 0.0;
    for (const Geometry_Triangle& t : map.Triangles_Set) sum += t.Area;
    return sum;
}

}  // namespace

TEST(SyntheticGeometry, SmallGridIsCentredInTheYPlane) {
    Recording_User_Interaction ui;
    Surface_Class map;
    ASSERT_EQ(map.generate_square_sample(&ui, 3, 2, 1.0), 1);
    EXPECT_EQ(map.Surface_Name, "Rectangular Geometry");
    ASSERT_EQ(map.Surface_Node_Set.size(), 6u);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            const Geometry_Vertex& v = map.Surface_Node_Set[static_cast<std::size_t>(j * 3 + i)];
            EXPECT_DOUBLE_EQ(v.Position[0], i - 1.0);
            EXPECT_DOUBLE_EQ(v.Position[1], 0.0);
            EXPECT_DOUBLE_EQ(v.Position[2], j - 0.5);
            EXPECT_EQ(v.Original_Position, v.Position);
        }
    ASSERT_EQ(map.Triangles_Set.size(), 4u);
    // Cell by cell (column first), the two triangles of each cell.
    const std::vector<std::array<std::int32_t, 3>> nodes = {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}};
    for (std::size_t t = 0; t < 4; ++t) {
        EXPECT_EQ(map.Triangles_Set[t].Nodes, nodes[t]);
        EXPECT_EQ(map.Triangles_Set[t].Spare_Real, t % 2 == 0 ? -1.0 : 1.0);
        EXPECT_DOUBLE_EQ(map.Triangles_Set[t].Area, 0.005);  // 0.5 mm2 in cm2
        EXPECT_FLOAT_EQ(std::fabs(map.Triangles_Set[t].Normal[1]), 1.0f);
    }
    // Initialised: neighbours, a data point set, "Segmented areas" current.
    EXPECT_EQ(map.Surface_Node_Set[4].Neighbour_Triangles.size(), 3u);
    EXPECT_EQ(map.Data_Point_Set.size(), 1u);
    EXPECT_EQ(map.Values_List.Current_Value_Name, "Segmented areas");
    const Value_Description_Class& kind = map.Values_List.Values_Table.at(0);
    EXPECT_EQ(kind.Interpolation_Type, 0);
    EXPECT_FALSE(kind.Defined_Flag);
    EXPECT_EQ(ui.transcript().front(), "progress: Generating geometry...");
}

TEST(SyntheticGeometry, LargeGridIndexesRowByRow) {
    Surface_Class map;
    ASSERT_EQ(map.generate_square_sample(nullptr, 250, 240, 2.0), 1);
    ASSERT_EQ(map.Surface_Node_Set.size(), 250u * 240u);
    ASSERT_EQ(map.Triangles_Set.size(), 2u * 249u * 239u);
    for (int j = 0; j < 240; ++j)
        for (int i = 0; i < 250; ++i) {
            const auto& p = map.Surface_Node_Set[static_cast<std::size_t>(j * 250 + i)].Position;
            ASSERT_DOUBLE_EQ(p[0], 2.0 * i - 249.0) << i << "," << j;
            ASSERT_DOUBLE_EQ(p[2], 2.0 * j - 239.0) << i << "," << j;
        }
    // The last cell: its second triangle joins (248, 238), (249, 238), (249, 239).
    EXPECT_EQ(map.Triangles_Set.back().Nodes, (std::array<std::int32_t, 3>{238 * 250 + 248, 239 * 250 + 249,
                                                                            239 * 250 + 248}));
    for (const Geometry_Triangle& t : map.Triangles_Set) ASSERT_DOUBLE_EQ(t.Area, 0.02);
}

TEST(SyntheticGeometry, TooLargeRequestsAreRefused) {
    struct Case {
        int nx, ny;
        bool wheel;
    };
    for (const Case& c : {Case{1001, 10, false}, Case{10, 1001, false}, Case{501, 0, true},
                          Case{2000000000, 0, true}}) {
        Recording_User_Interaction ui;
        Surface_Class map = occupied_map();
        const int result = c.wheel ? map.generate_wheel_sample(&ui, c.nx, 1.0)
                                   : map.generate_square_sample(&ui, c.nx, c.ny, 1.0);
        EXPECT_EQ(result, -1) << c.nx;
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Requested geometry is too large."}) << c.nx;
        EXPECT_EQ(map.Surface_Name, "Kept");
        EXPECT_EQ(map.Surface_Node_Set.size(), 3u);
        EXPECT_EQ(map.Triangles_Set.size(), 1u);
        EXPECT_TRUE(map.Values_List.Values_Table.empty());
    }
    // The largest side is accepted (a thin strip keeps it quick).
    Surface_Class strip;
    EXPECT_EQ(strip.generate_square_sample(nullptr, 1000, 2, 1.0), 1);
    EXPECT_EQ(strip.Surface_Node_Set.size(), 2000u);
}

TEST(SyntheticGeometry, EmptyAndDegenerateSizes) {
    struct Case {
        int nx, ny;
        std::size_t nodes, triangles;
    };
    for (const Case& c : {Case{0, 5, 0, 0}, Case{5, 0, 0, 0}, Case{-3, -4, 0, 0}, Case{-3, 4, 0, 0},
                          Case{1, 1, 1, 0}, Case{4, 1, 4, 0}}) {
        Surface_Class map = occupied_map();
        EXPECT_EQ(map.generate_square_sample(nullptr, c.nx, c.ny, 1.0), 1);
        EXPECT_EQ(map.Surface_Node_Set.size(), c.nodes) << c.nx << "x" << c.ny;
        EXPECT_EQ(map.Triangles_Set.size(), c.triangles) << c.nx << "x" << c.ny;
        for (const Geometry_Vertex& v : map.Surface_Node_Set)
            for (double x : v.Position) EXPECT_TRUE(std::isfinite(x));
    }
    Surface_Class wheel;
    EXPECT_EQ(wheel.generate_wheel_sample(nullptr, 0, 1.0), 1);
    EXPECT_TRUE(wheel.Surface_Node_Set.empty());
    EXPECT_EQ(wheel.Surface_Name, "Wheel Geometry");
}

TEST(SyntheticGeometry, WheelIsTheGridCutToItsRadius) {
    for (double spacing : {1.0, 0.8}) {
        Surface_Class wheel;
        ASSERT_EQ(wheel.generate_wheel_sample(nullptr, 50, spacing), 1);
        EXPECT_EQ(wheel.Surface_Name, "Wheel Geometry");
        ASSERT_EQ(wheel.Surface_Node_Set.size(), 100u * 100u);
        ASSERT_EQ(wheel.Triangles_Set.size(), 2u * 99u * 99u);
        std::size_t kept = 0;
        for (const Geometry_Vertex& v : wheel.Surface_Node_Set) {
            const double r = std::hypot(v.Position[0], v.Position[2]);
            EXPECT_EQ(v.Removed, r > 50.0);
            kept += v.Removed ? 0 : 1;
        }
        // The radius is 50 mm whatever the spacing: about pi 50^2 nodes at spacing 1, and
        // at spacing 0.8 only the corners of the 79.2 mm square are cut.
        EXPECT_EQ(kept, spacing == 1.0 ? 7860u : 9720u);
        for (const Geometry_Triangle& t : wheel.Triangles_Set) {
            bool touches = false;
            for (std::int32_t n : t.Nodes) touches = touches || wheel.Surface_Node_Set[static_cast<std::size_t>(n)].Removed;
            EXPECT_EQ(t.Removed, touches ? 1 : 0);
        }
    }
}

TEST(SyntheticGeometry, RefinementSplitsOnlyLargeTriangles) {
    Surface_Class map = two_triangles();
    map.Surface_Node_Set[1].Values = {{3.5, NO_VALUE}};
    map.Triangles_Set[1].Segment_Id = 7;
    const float normal_z = map.Triangles_Set[1].Normal[2];
    map.upsample_mesh();  // areas 1 and 3 cm2, mean 2: only the second is split (3 > 1)

    ASSERT_EQ(map.Surface_Node_Set.size(), 5u);
    ASSERT_EQ(map.Triangles_Set.size(), 4u);
    const Geometry_Vertex& middle = map.Surface_Node_Set[4];
    EXPECT_DOUBLE_EQ(middle.Position[0], 40.0 / 3.0);
    EXPECT_DOUBLE_EQ(middle.Position[1], 40.0 / 3.0);
    EXPECT_EQ(middle.Original_Position, middle.Position);
    EXPECT_EQ(middle.Values, map.Surface_Node_Set[1].Values);  // a copy of the first corner
    EXPECT_EQ(map.Triangles_Set[0].Nodes, (std::array<std::int32_t, 3>{0, 1, 2}));
    EXPECT_EQ(map.Triangles_Set[1].Nodes, (std::array<std::int32_t, 3>{1, 3, 4}));
    EXPECT_EQ(map.Triangles_Set[2].Nodes, (std::array<std::int32_t, 3>{3, 2, 4}));
    EXPECT_EQ(map.Triangles_Set[3].Nodes, (std::array<std::int32_t, 3>{1, 4, 2}));
    for (std::size_t t = 1; t < 4; ++t) {
        EXPECT_EQ(map.Triangles_Set[t].Segment_Id, 7);  // the pieces keep their parent's segment
        EXPECT_EQ(map.Triangles_Set[t].Removed, 0);
        EXPECT_EQ(map.Triangles_Set[t].Normal[2], normal_z);  // same orientation
        EXPECT_NEAR(map.Triangles_Set[t].Area, 1.0, 1e-12);   // a third of 3 cm2 each
    }
    // Areas are current: totals and statistics need no further computation.
    EXPECT_NEAR(total_area(map), 4.0, 1e-12);
    EXPECT_NEAR(map.get_total_area(), 4.0, 1e-12);
    EXPECT_EQ(map.Surface_Node_Set[4].Neighbour_Triangles.size(), 3u);
    EXPECT_EQ(map.Surface_Node_Set[4].Neighbour_Nodes.size(), 3u);

    // Again: every triangle has area 1 against a mean of 1, so all four are split.
    map.upsample_mesh();
    EXPECT_EQ(map.Triangles_Set.size(), 12u);
    EXPECT_EQ(map.Surface_Node_Set.size(), 9u);
    EXPECT_NEAR(total_area(map), 4.0, 1e-12);

    // A removed triangle stays removed in its pieces, and so out of the map's area.
    Surface_Class removed = two_triangles();
    removed.Triangles_Set[1].Removed = 1;
    removed.Triangles_Set[1].Segment_Id = 7;
    removed.upsample_mesh();
    ASSERT_EQ(removed.Triangles_Set.size(), 4u);
    EXPECT_EQ(removed.Triangles_Set[0].Removed, 0);
    for (std::size_t t = 1; t < 4; ++t) {
        EXPECT_EQ(removed.Triangles_Set[t].Removed, 1);
        EXPECT_EQ(removed.Triangles_Set[t].Segment_Id, 7);
    }
    EXPECT_NEAR(removed.get_total_area(), 1.0, 1e-12);
}

TEST(SyntheticGeometry, RefinedNodesRestoreToTheOriginalTriangle) {
    Surface_Class map = two_triangles();
    // The map was moved after import: positions are the originals shifted.
    for (Geometry_Vertex& v : map.Surface_Node_Set) v.Position[2] += 5.0;
    map.Surface_Node_Set[3].Original_Position = {20.0, 30.0, 9.0};  // and one corner reshaped
    map.upsample_mesh();
    ASSERT_EQ(map.Surface_Node_Set.size(), 5u);
    for (Geometry_Vertex& v : map.Surface_Node_Set) v.Position = v.Original_Position;
    const auto& restored = map.Surface_Node_Set[4].Position;
    EXPECT_DOUBLE_EQ(restored[0], 40.0 / 3.0);
    EXPECT_DOUBLE_EQ(restored[1], 40.0 / 3.0);
    EXPECT_DOUBLE_EQ(restored[2], 3.0);  // mean of 0, 9, 0: not the first corner's 0
}

TEST(SyntheticGeometry, RefinementOfOddMeshes) {
    Surface_Class empty;
    empty.upsample_mesh();
    EXPECT_TRUE(empty.Triangles_Set.empty());

    // A triangle naming a missing node is kept as it is, never split (it counts with
    // area 0 in the mean, so the two others, 1 and 3 cm2 against 4 / 3, are both split).
    Surface_Class broken = two_triangles();
    broken.Triangles_Set.push_back(triangle(0, 1, 9));
    broken.upsample_mesh();
    EXPECT_EQ(broken.Surface_Node_Set.size(), 6u);
    EXPECT_EQ(broken.Triangles_Set.size(), 7u);
    EXPECT_EQ(broken.Triangles_Set.back().Nodes, (std::array<std::int32_t, 3>{0, 1, 9}));
}

TEST(SyntheticGeometry, DeflectionAlongNormals) {
    struct Case {
        int mode;
        double radius;
        double expected_z0;  // node 0 at the centre
        double expected_z1;  // node 1, 1 mm away
    };
    for (const Case& c : {Case{1, 0.0, -2.0, 0.0}, Case{2, 0.0, 2.0, 0.0}, Case{2, 1.0, 2.0, 2.0},
                          Case{1, 1.5, -2.0, -2.0}, Case{3, 5.0, 0.0, 0.0}}) {
        Surface_Class map;
        map.Surface_Node_Set = {node_at(0, 0, 0), node_at(1, 0, 0), node_at(0, 5, 0)};
        map.Triangles_Set = {triangle(0, 1, 2)};
        for (Geometry_Vertex& v : map.Surface_Node_Set) v.Normal = {0.0f, 0.0f, 1.0f};
        map.create_deflection_in_surface(0.0, 0.0, 0.0, c.radius, 2.0, c.mode);
        EXPECT_DOUBLE_EQ(map.Surface_Node_Set[0].Position[2], c.expected_z0) << c.mode << " " << c.radius;
        EXPECT_DOUBLE_EQ(map.Surface_Node_Set[1].Position[2], c.expected_z1) << c.mode << " " << c.radius;
        EXPECT_DOUBLE_EQ(map.Surface_Node_Set[2].Position[2], 0.0);
        EXPECT_GT(std::fabs(map.Triangles_Set[0].Normal[2]), 0.0f);  // recomputed from the mesh
    }
}

TEST(SyntheticGeometry, ValueBasedElevationRaisesEachNodeOnce) {
    Surface_Class map;
    map.Data_Point_Set.emplace_back();
    Value_Description_Class kind;
    kind.Name = "Voltage";
    map.Values_List.add_value(kind);
    const std::vector<double> values = {5.0, 1.0, NO_VALUE, 3.0};
    for (double value : values) {
        Geometry_Vertex v = node_at(0, 0, 0);
        v.Normal = {0.0f, 1.0f, 0.0f};
        v.set_value(0, 0, value);
        map.Surface_Node_Set.push_back(v);
    }
    auto heights = [&map] {
        std::vector<double> y;
        for (const Geometry_Vertex& v : map.Surface_Node_Set) y.push_back(v.Position[1]);
        return y;
    };
    map.create_value_based_elevation_in_surface(0, "Voltage", 2.0, 1, 4.0);
    map.create_value_based_elevation_in_surface(0, "Voltage", 2.0, 1, 4.0);
    EXPECT_EQ(heights(), (std::vector<double>{4.0, 0.0, 0.0, 4.0}));
    map.create_value_based_elevation_in_surface(0, "Voltage", 2.0, -1, -1.0);
    EXPECT_EQ(heights(), (std::vector<double>{4.0, -1.0, 0.0, 4.0}));
    EXPECT_EQ(map.Surface_Node_Set[2].Visit_Mark, 0);

    // An unknown kind, a set outside the sets or another direction moves nothing.
    for (Geometry_Vertex& v : map.Surface_Node_Set) v.Visit_Mark = 0;
    map.create_value_based_elevation_in_surface(0, "Unknown", -100.0, 1, 1.0);
    map.create_value_based_elevation_in_surface(1, "Voltage", -100.0, 1, 1.0);
    map.create_value_based_elevation_in_surface(0, "Voltage", -100.0, 0, 1.0);
    EXPECT_EQ(heights(), (std::vector<double>{4.0, -1.0, 0.0, 4.0}));
}

TEST(SyntheticGeometry, ExactPositionLookup) {
    const std::vector<Geometry_Vertex> nodes = {node_at(1, 2, 3), node_at(4, 5, 6), node_at(1, 2, 3)};
    EXPECT_EQ(Surface_Class::node_xyz_present(&nodes, 1, 2, 3), 2);
    EXPECT_EQ(Surface_Class::node_xyz_present(&nodes, 4, 5, 6), 1);
    EXPECT_EQ(Surface_Class::node_xyz_present(&nodes, 4, 5, 6.000001), -1);
    EXPECT_EQ(Surface_Class::node_xyz_present(nullptr, 1, 2, 3), -1);
}
