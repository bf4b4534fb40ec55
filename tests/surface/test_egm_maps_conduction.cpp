// Conduction velocity per triangle, node and data point, and the triangle validity test.

#include "test_egm_maps_support.h"

namespace {

// One triangle (0,0,0) (1,0,0) (0,1,0) with activation times t on set 0 under "LAT".
Surface_Class one_triangle(double t1, double t2, double t3) {
    Surface_Class m;
    const double p[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const double t[3] = {t1, t2, t3};
    Value_Description_Class lat;
    lat.Name = "LAT";
    m.Values_List.add_value(lat);
    m.Values_List.Current_Value_Name = "LAT";
    for (int k = 0; k < 3; ++k) {
        Geometry_Vertex v;
        v.Position = {p[k][0], p[k][1], p[k][2]};
        v.set_value(0, 0, t[k]);
        m.Surface_Node_Set.push_back(v);
    }
    Geometry_Triangle g;
    g.Nodes = {0, 1, 2};
    m.Triangles_Set.push_back(g);
    m.find_neig_nodes_and_neig_triangles();
    m.Data_Point_Set.resize(1);
    m.Current_Data_Points_Set_Ptr = 0;
    return m;
}

}  // namespace

TEST(ConductionVelocity, TriangleCases) {
    struct Case {
        const char* what;
        double t1, t2, t3;
        double velocity;  // -1000: none
    };
    const Case cases[] = {
        {"front along the diagonal", 0, 1, 1, 1.0 / std::sqrt(2.0)},
        {"tie: the last minimum is the origin", 0, 1, 0, 1.0},
        {"all equal", 3, 3, 3, -1000.0},
        {"10 m/s is discarded", 0, 0.1, 0.1, -1000.0},
        {"a corner without value", 0, 1, NO_VALUE, -1000.0},
        {"a corner whose time is not a number", 0, 1, std::nan(""), -1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface_Class m = one_triangle(c.t1, c.t2, c.t3);
        m.Surface_Node_Set[0].Visit_Mark = 3;
        EXPECT_EQ(m.calculate_conduction_velocity(0), "Velocity_based_on_LAT");
        EXPECT_NEAR(m.Triangles_Set[0].Conduction_Velocity, c.velocity, 1e-12);
        const int kind = m.Values_List.get_value_ptr("Velocity_based_on_LAT");
        for (const Geometry_Vertex& v : m.Surface_Node_Set) {
            EXPECT_NEAR(v.get_value(0, kind), c.velocity == -1000.0 ? NO_VALUE : c.velocity, 1e-12);
            EXPECT_EQ(v.Projection_Weight, c.velocity == -1000.0 ? 0.0 : 1.0);
            EXPECT_EQ(v.Visit_Mark, 0);
        }
        const Value_Description_Class& k = m.Values_List.Values_Table[static_cast<std::size_t>(kind)];
        EXPECT_EQ(k.Unit, "m/s");
        EXPECT_EQ(k.Value_Type, 1);
        EXPECT_EQ(k.Interpolation_Type, 0);
    }
    // Removed triangles, a missing current set and a triangle index outside the mesh.
    Surface_Class m = one_triangle(0, 1, 1);
    EXPECT_TRUE(m.triangle_values_valid(0));
    EXPECT_FALSE(m.triangle_values_valid(1));
    EXPECT_FALSE(m.triangle_values_valid(-1));
    m.Triangles_Set[0].Removed = 1;
    EXPECT_FALSE(m.triangle_values_valid(0));
    m.calculate_conduction_velocity(0);
    EXPECT_EQ(m.Triangles_Set[0].Conduction_Velocity, -1000.0);
    m.Triangles_Set[0].Removed = 0;
    m.Current_Data_Points_Set_Ptr = 1;
    EXPECT_FALSE(m.triangle_values_valid(0));
    m.calculate_conduction_velocity(0);
    EXPECT_EQ(m.Triangles_Set[0].Conduction_Velocity, -1000.0);
}

TEST(ConductionVelocity, NodesPointsAndTheOtherKind) {
    Surface_Class m = grid_map(3, 3);
    Value_Description_Class lat, other;
    lat.Name = "LAT";
    other.Name = "Other";
    m.Values_List.add_value(lat);
    m.Values_List.add_value(other);
    m.Values_List.Current_Value_Name = "LAT";
    for (Geometry_Vertex& v : m.Surface_Node_Set) {
        v.set_value(0, 0, 2.0 * v.Position[0]);  // 0.5 m/s along x
        v.set_value(0, 1, 4.0 * v.Position[0]);  // 0.25 m/s along x
    }
    auto& points = m.Data_Point_Set[0].Data_Points;
    points[0].Closest_Node = 5;
    points[1].Closest_Node = 99;  // not a node: kept
    points[2].Closest_Node = -1;
    points[1].set_value("Velocity_based_on_LAT", 7.0, m.Values_List.Values_Table);
    m.calculate_conduction_velocity(0);
    const int kind = m.Values_List.get_value_ptr("Velocity_based_on_LAT");
    EXPECT_NEAR(m.Surface_Node_Set[5].get_value(0, kind), 0.5, 1e-12);
    EXPECT_EQ(points[0].get_value("Velocity_based_on_LAT", m.Values_List.Values_Table),
              m.Surface_Node_Set[5].get_value(0, kind));
    EXPECT_EQ(points[1].get_value("Velocity_based_on_LAT", m.Values_List.Values_Table), 7.0);

    // The argument's kind gives the times, so it decides which triangles count, whatever
    // kind is current: a gap in the current kind does not matter, one in the argument's does.
    m.Surface_Node_Set[8].set_value(0, 0, NO_VALUE);
    m.calculate_conduction_velocity(1);
    const int other_kind = m.Values_List.get_value_ptr("Velocity_based_on_Other");
    EXPECT_NEAR(m.Surface_Node_Set[8].get_value(0, other_kind), 0.25, 1e-12);
    EXPECT_EQ(m.Surface_Node_Set[8].Projection_Weight, 1.0);
    EXPECT_NEAR(m.Surface_Node_Set[0].get_value(0, other_kind), 0.25, 1e-12);
    m.Surface_Node_Set[8].set_value(0, 1, NO_VALUE);
    m.calculate_conduction_velocity(1);
    EXPECT_EQ(m.Surface_Node_Set[8].get_value(0, other_kind), NO_VALUE);
    EXPECT_EQ(m.Surface_Node_Set[8].Projection_Weight, 0.0);
    m.calculate_conduction_velocity(1);
    EXPECT_EQ(kinds_named(m, "Velocity_based_on_Other"), 1);
}

// Three collinear corners whose cosine rounds to just above 1 beside a good triangle:
// the flat triangle takes the edge speed |OB| / dB, and neither it nor the shared nodes
// turn NaN. Times come from a plane front moving along x at 0.8 m/s.
TEST(ConductionVelocity, CollinearCornersBesideAGoodTriangle) {
    constexpr double speed = 0.8;
    const double p[4][3] = {{0, 0, 0}, {0.3, 0.7, 0}, {0.3 * 4, 0.7 * 4, 0}, {1, -1, 0}};
    Surface_Class m;
    Value_Description_Class lat;
    lat.Name = "LAT";
    m.Values_List.add_value(lat);
    m.Values_List.Current_Value_Name = "LAT";
    for (const auto& q : p) {
        Geometry_Vertex v;
        v.Position = {q[0], q[1], q[2]};
        v.set_value(0, 0, q[0] / speed);
        m.Surface_Node_Set.push_back(v);
    }
    Geometry_Triangle flat, good;
    flat.Nodes = {0, 1, 2};
    good.Nodes = {0, 3, 1};
    m.Triangles_Set = {flat, good};
    m.find_neig_nodes_and_neig_triangles();
    m.Data_Point_Set.resize(1);
    m.Current_Data_Points_Set_Ptr = 0;
    m.calculate_conduction_velocity(0);

    const double along_line = std::hypot(p[2][0], p[2][1]) / (p[2][0] / speed);  // sine 0: |OB| / dB
    EXPECT_NEAR(m.Triangles_Set[0].Conduction_Velocity, along_line, 1e-12);
    EXPECT_NEAR(m.Triangles_Set[1].Conduction_Velocity, speed, 1e-12);
    const int kind = m.Values_List.get_value_ptr("Velocity_based_on_LAT");
    const double expected[4] = {(along_line + speed) / 2, (along_line + speed) / 2, along_line, speed};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(m.Surface_Node_Set[i].get_value(0, kind), expected[i], 1e-12);
    }
}
