// The map-to-map registration operations of the study: the marker fitting step and its
// turn, the partner search and its distance statistics, the whole-cloud step, and the ray
// projection with its grid search held equal to the literal one.

#include "support/not_a_number.h"
#include "support/recording_user_interaction.h"
#include "support/sphere_mesh.h"
#include "surface/rigid_turn.h"
#include "surface/study.h"
#include "surface/study_registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace {

using Position = std::array<double, 3>;

// Node i of the map is positions[i], so the tests can name partners by their place in the list.
// The map gets no triangles.
Surface_Class cloud(const std::vector<Position>& positions) {
    Surface_Class map;
    for (const Position& p : positions) {
        Geometry_Vertex v;
        v.Position = p;
        map.Surface_Node_Set.push_back(v);
    }
    return map;
}

void add_triangle(Surface_Class& map, const Position& a, const Position& b, const Position& c,
                  std::array<float, 3> normal = {0.0f, 0.0f, 1.0f}) {
    // The index is taken before the corners are appended. Each call adds three nodes of its own,
    // so triangles built here share no node, even where their corners coincide.
    const auto first = static_cast<std::int32_t>(map.Surface_Node_Set.size());
    for (const Position& p : {a, b, c}) {
        Geometry_Vertex v;
        v.Position = p;
        map.Surface_Node_Set.push_back(v);
    }
    Geometry_Triangle t;
    t.Nodes = {first, first + 1, first + 2};
    // The normal is stored as given and is not derived from the corners. Tests use this to aim the
    // ray freely, even inside the plane of the triangle.
    t.Normal = normal;
    map.Triangles_Set.push_back(t);
}

void set_markers(Surface_Class& map, const std::array<Point_3D, 3>& points) {
    map.ABC_Registration_Markers.Points = points;
    map.ABC_Registration_Markers.Set_Flags = {true, true, true};
}

const std::array<Point_3D, 3> BASE_MARKERS{Point_3D{10.0, 0.0, 0.0}, Point_3D{0.0, 12.0, 1.0}, Point_3D{-5.0, -4.0, 3.0}};

// A map with nodes (one removed), two sets of data points, ablation points, markers with
// normals, and a normal on every node.
Surface_Class rich_map(double shift) {
    Surface_Class map = cloud({{1.0, 2.0, 3.0}, {-4.0, 5.0, 6.0}, {7.0, -8.0, 9.0}});
    // Node 1 is the removed one in every rich map. WhatMoves uses it to tell the two kinds of step
    // apart.
    map.Surface_Node_Set[1].Removed = true;
    for (Geometry_Vertex& v : map.Surface_Node_Set) v.Normal = {0.0f, 0.6f, 0.8f};
    for (int s = 0; s < 2; ++s) {
        Data_Point_Set_Class set;
        Data_Point p;
        p.Position = {1.0 + s, -1.0, 2.0};
        set.Data_Points.push_back(p);
        map.Data_Point_Set.push_back(set);
    }
    Ablation_Point_Class a;
    a.Position = {3.0, 3.0, -3.0};
    map.Ablation_Points.push_back(a);
    std::array<Point_3D, 3> m = BASE_MARKERS;
    // Only the markers depend on the shift; the nodes, data points and ablation points are the
    // same for every value. A shift of 4 displaces each marker by (4, -2, 8).
    for (Point_3D& p : m) p = {p.x + shift, p.y - 0.5 * shift, p.z + 2.0 * shift};
    set_markers(map, m);
    map.ABC_Registration_Markers.Normals = {Point_3D{0, 0, 1}, Point_3D{0, 1, 0}, Point_3D{1, 0, 0}};
    return map;
}

// Every moved position of a map, in a fixed order: nodes, data points, ablation points, markers.
std::vector<Position> moved_positions(const Surface_Class& map) {
    std::vector<Position> out;
    // Removed nodes are listed too, so a comparison of two such lists also notices a step that
    // moves them.
    for (const Geometry_Vertex& v : map.Surface_Node_Set) out.push_back(v.Position);
    for (const Data_Point_Set_Class& set : map.Data_Point_Set)
        for (const Data_Point& p : set.Data_Points) out.push_back(p.Position);
    for (const Ablation_Point_Class& a : map.Ablation_Points) out.push_back(a.Position);
    for (const Point_3D& p : map.ABC_Registration_Markers.Points) out.push_back({p.x, p.y, p.z});
    return out;
}

}  // namespace

//==== Marker fitting ==========================================================================

TEST(MarkerFitting, CoincidingMarkersAndTheSameMapMoveNothing) {
    STUDY_Class study;
    study.Surfaces = {rich_map(0.0), rich_map(0.0), rich_map(7.0)};
    const std::vector<Position> before = moved_positions(study.Surfaces[1]);
    // The first two indices are the base map and the moving map, and each pair of -1 and false
    // leaves a companion out. The comparison below is exact, so even a turn by a tiny angle that
    // changes the last bit would fail.
    study.perform_one_step_of_triangles_fitting(0, 1, -1, false, -1, false);
    EXPECT_EQ(moved_positions(study.Surfaces[1]), before);  // bit for bit

    const std::vector<Position> third = moved_positions(study.Surfaces[2]);
    // Base and moving map are the same here, so the step has nothing to fit and must leave the map
    // as it is.
    study.perform_one_step_of_triangles_fitting(2, 2, -1, false, -1, false);
    EXPECT_EQ(moved_positions(study.Surfaces[2]), third);
}

TEST(MarkerFitting, APureOffsetMovesEveryPointBySevenAndAHalfPercentOfIt) {
    STUDY_Class study;
    study.Surfaces = {rich_map(0.0), rich_map(4.0)};
    const std::vector<Position> before = moved_positions(study.Surfaces[1]);
    study.perform_one_step_of_triangles_fitting(0, 1, -1, false, -1, false);
    const std::vector<Position> after = moved_positions(study.Surfaces[1]);
    // The step goes against the offset: 0.075 x (4, -2, 8) = (0.3, -0.15, 0.6) is subtracted from
    // every point. Nodes and data points follow although only the markers were displaced, and the
    // expected result holds no turn because all three markers are off by the same vector.
    const Position offset{4.0, -2.0, 8.0};  // moving markers minus base markers
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(after[i][k], before[i][k] - 0.075 * offset[k], 1e-12) << i;
}

TEST(MarkerFitting, TheTurnEqualsTheFiveElementaryRotations) {
    Tamrel_Numerical_Library lib;
    std::mt19937 rng(51);
    std::uniform_real_distribution<double> u(-3.0, 3.0);
    // The first torques have zero components on purpose. For those along z alone, the part in the
    // xy plane vanishes and an angle taken from it has no natural value. The random ones that
    // follow cover general directions.
    std::vector<Point_3D> torques = {{0.0, 2.0, 1.0}, {0.0, -2.0, 1.0}, {1.5, -0.5, 0.0}, {-1.0, 0.0, 0.0},
                                     {0.0, 0.0, -2.0}, {0.0, 0.0, 3.0}, {-1.0, -1.0, -1.0}};
    for (int i = 0; i < 40; ++i) torques.push_back({u(rng), u(rng), u(rng)});
    for (const Point_3D& torque : torques) {
        SCOPED_TRACE(testing::Message() << torque.x << " " << torque.y << " " << torque.z);
        // The angle lies between 0.05 and 3.05, so it is not zero and stays below half a turn.
        const double omega = 0.05 + std::fabs(u(rng));
        const rigid_turn::Step_Turn turn = rigid_turn::turn_about(lib, torque, omega);
        ASSERT_TRUE(turn.turns);
        const rigid_turn::Matrix r = rigid_turn::matrix_of(lib, turn);
        // Rodrigues' rotation by omega about the unit axis along -torque.
        const double len = std::sqrt(torque.x * torque.x + torque.y * torque.y + torque.z * torque.z);
        // The minus sign is part of what is tested: the step turns about the direction opposite to
        // the torque, and with +torque the expected points would be turned the wrong way.
        const Position k{-torque.x / len, -torque.y / len, -torque.z / len};
        for (int j = 0; j < 5; ++j) {
            Position p{u(rng), u(rng), u(rng)};
            Position literal = p;
            // The rotation changes its arguments in place, so it works on a copy and p stays
            // available for the other two calculations.
            rigid_turn::rotate(lib, turn, literal[0], literal[1], literal[2]);
            const double kp = k[0] * p[0] + k[1] * p[1] + k[2] * p[2];
            const Position kxp{k[1] * p[2] - k[2] * p[1], k[2] * p[0] - k[0] * p[2], k[0] * p[1] - k[1] * p[0]};
            for (std::size_t a = 0; a < 3; ++a) {
                const double by_matrix = r[a][0] * p[0] + r[a][1] * p[1] + r[a][2] * p[2];
                // This is p cos(omega) + (k x p) sin(omega) + k (k . p)(1 - cos(omega)). It shares
                // no code with the library, so it can show an error common to the matrix and the
                // elementary rotations.
                const double rodrigues =
                    p[a] * std::cos(omega) + kxp[a] * std::sin(omega) + k[a] * kp * (1.0 - std::cos(omega));
                EXPECT_NEAR(by_matrix, literal[a], 1e-12);
                EXPECT_NEAR(literal[a], rodrigues, 1e-12);
            }
        }
    }
    // A zero torque has no axis, and dividing by its length would give NaN. The result must say
    // that there is no turn.
    EXPECT_FALSE(rigid_turn::turn_about(lib, {0.0, 0.0, 0.0}, 0.0).turns);
}

// The study's step: the turn about the origin first, then the shift, as the literal rotations give.
TEST(MarkerFitting, TheStepTurnsAboutTheOriginBeforeItShifts) {
    STUDY_Class study;
    study.Surfaces = {rich_map(0.0), rich_map(0.0)};
    std::array<Point_3D, 3> m = BASE_MARKERS;
    // Marker 0 is displaced by (2, 3, -1) and marker 2 by (-2, 3, 2), while marker 1 stays. The
    // displacements differ, so no shift alone can undo them and the step has to turn as well.
    m[0] = {12.0, 3.0, -1.0};
    m[2] = {-7.0, -1.0, 5.0};
    set_markers(study.Surfaces[1], m);
    const std::vector<Position> before = moved_positions(study.Surfaces[1]);
    Tamrel_Numerical_Library lib;
    const rigid_turn::Rigid_Step step = rigid_turn::marker_fitting_step(lib, BASE_MARKERS, m);
    ASSERT_TRUE(step.turn.turns);
    study.perform_one_step_of_triangles_fitting(0, 1, -1, false, -1, false);
    const std::vector<Position> after = moved_positions(study.Surfaces[1]);
    for (std::size_t i = 0; i < before.size(); ++i) {
        Position p = before[i];
        // The order matters: the point is turned first and the shift is subtracted afterwards.
        // With the shift applied first, the shift itself would be turned and the points would land
        // elsewhere.
        rigid_turn::rotate(lib, step.turn, p[0], p[1], p[2]);
        EXPECT_NEAR(after[i][0], p[0] - step.shift.x, 1e-12);
        EXPECT_NEAR(after[i][1], p[1] - step.shift.y, 1e-12);
        EXPECT_NEAR(after[i][2], p[2] - step.shift.z, 1e-12);
    }
}

// What each step moves: the marker step moves removed nodes, the whole-cloud step does
// not; companions never move their ablation points; marker normals, flags and node
// normals of the moving map stay.
TEST(MarkerFitting, WhatMoves) {
    struct Case {
        const char* label;
        bool whole_cloud;
        int map;  // 1 moving, 2 companion
        bool removed_node_moves, points_move, ablation_moves;
    };
    const Case cases[] = {
        {"marker step, moving map", false, 1, true, true, true},
        {"marker step, companion", false, 2, true, true, false},
        {"whole cloud, moving map", true, 1, false, true, true},
        {"whole cloud, companion", true, 2, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        STUDY_Class study;
        study.Surfaces = {rich_map(0.0), rich_map(3.0), rich_map(5.0)};
        // The whole-cloud step takes its partners from the base nodes and does not search for
        // them, so they are set by hand. Base node 2 at (7, -8, 9) is paired with moving node 0 at
        // (1, 2, 3), which gives a force that is not zero.
        for (Geometry_Vertex& v : study.Surfaces[0].Surface_Node_Set) v.Corresponding_Node = 0;
        // This is a copy made before the step. A reference would show the moved map and every
        // comparison below would be of the map with itself.
        const Surface_Class before = study.Surfaces[static_cast<std::size_t>(c.map)];
        if (c.whole_cloud)
            study.one_step_of_whole_cloud_fitting(0, 1, 2, true, -1, false, 1.0, 0.01, 0.01);
        else
            study.perform_one_step_of_triangles_fitting(0, 1, 2, true, -1, false);
        const Surface_Class& after = study.Surfaces[static_cast<std::size_t>(c.map)];
        EXPECT_NE(after.Surface_Node_Set[0].Position, before.Surface_Node_Set[0].Position);
        // Comparing the inequality with a flag lets one line test both outcomes: the removed node
        // must move in the marker step and must stay in the whole-cloud step.
        EXPECT_EQ(after.Surface_Node_Set[1].Position != before.Surface_Node_Set[1].Position, c.removed_node_moves);
        for (std::size_t s = 0; s < 2; ++s)
            EXPECT_EQ(after.Data_Point_Set[s].Data_Points[0].Position != before.Data_Point_Set[s].Data_Points[0].Position,
                      c.points_move);
        EXPECT_EQ(after.Ablation_Points[0].Position != before.Ablation_Points[0].Position, c.ablation_moves);
        EXPECT_NE(after.ABC_Registration_Markers.Points[0].x, before.ABC_Registration_Markers.Points[0].x);
        EXPECT_EQ(after.ABC_Registration_Markers.Set_Flags, before.ABC_Registration_Markers.Set_Flags);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(after.ABC_Registration_Markers.Normals[k].x, before.ABC_Registration_Markers.Normals[k].x);
            EXPECT_EQ(after.Surface_Node_Set[k].Normal, before.Surface_Node_Set[k].Normal);
        }
    }
}

//==== Partner search ===========================================================================

TEST(CorrespondingNodes, TheLiteralRules) {
    struct Case {
        const char* label;
        std::vector<Position> b;
        double d;
        std::int32_t expected;
        bool removed_first = false;
    };
    // The sum is computed in doubles just as a squared distance would be, because 0.6 and 0.8 have
    // no exact binary form. The cases at the limit then compare equal values and do not depend on
    // rounding.
    const double s = 0.6 * 0.6 + 0.8 * 0.8;
    // A partner must pass two strict tests: each coordinate difference below d, then the distance
    // itself below d. The point (0.6, 0.6, 0.6) passes the first for d = 1 but is about 1.04 away.
    // The limit of 1e5 applies to the squared distance: 300 squared is 90000 and counts, 320
    // squared is 102400 and does not.
    const Case cases[] = {
        {"exactly d on one axis is outside the box", {{1.0, 0.0, 0.0}}, 1.0, -1},
        {"just inside the box", {{0.999, 0.0, 0.0}}, 1.0, 0},
        {"ties keep the lower index", {{5.0, 5.0, 5.0}, {0.5, 0.0, 0.0}, {-0.5, 0.0, 0.0}}, 1.0, 1},
        {"the nearest wins", {{0.5, 0.0, 0.0}, {0.0, 0.2, 0.0}}, 1.0, 1},
        {"in the box but not nearer than d", {{0.6, 0.6, 0.6}}, 1.0, -1},
        {"sqrt(s) equal to d is not kept", {{0.6, 0.8, 0.0}}, std::sqrt(s), -1},
        {"sqrt(s) just below d is kept", {{0.6, 0.8, 0.0}}, std::nextafter(std::sqrt(s), 2.0), 0},
        {"first candidate below 1e5", {{300.0, 0.0, 0.0}}, 400.0, 0},
        {"first candidate at 1e5 or more counts not", {{320.0, 0.0, 0.0}}, 400.0, -1},
        {"a removed node of b takes no part", {{0.1, 0.0, 0.0}, {0.3, 0.0, 0.0}}, 1.0, 1, true},
        {"d of 0", {{0.0, 0.0, 0.0}}, 0.0, -1},
        {"negative d", {{0.0, 0.0, 0.0}}, -1.0, -1},
        {"NaN d", {{0.0, 0.0, 0.0}}, NaN, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        STUDY_Class study;
        study.Surfaces = {cloud({{0.0, 0.0, 0.0}, {0.1, 0.0, 0.0}}), cloud(c.b)};
        study.Surfaces[0].Surface_Node_Set[1].Removed = true;  // a removed node of a gets -1
        // The stale partner 7 must be replaced by -1. Merely skipping removed nodes would leave it
        // in place for later steps to read.
        study.Surfaces[0].Surface_Node_Set[1].Corresponding_Node = 7;
        if (c.removed_first) study.Surfaces[1].Surface_Node_Set[0].Removed = true;
        study.find_corresponding_nodes_in_2_geometries(0, 1, c.d);
        EXPECT_EQ(study.Surfaces[0].Surface_Node_Set[0].Corresponding_Node, c.expected);
        EXPECT_EQ(study.Surfaces[0].Surface_Node_Set[1].Corresponding_Node, -1);
        // The literal search runs on the same maps and must give the same index, so the table
        // fixes the rules for both searches and not only for the fast one.
        EXPECT_EQ(registration::corresponding_nodes_literal(study.Surfaces[0], study.Surfaces[1], c.d)[0], c.expected);
    }
}

TEST(CorrespondingNodes, TheGridEqualsTheLiteralSearch) {
    std::mt19937 rng(5151);
    for (int round = 0; round < 6; ++round) {
        // The cubes grow from 60 to 360 units a side while the node counts stay the same, so the
        // rounds go from crowded clouds to sparse ones.
        std::uniform_real_distribution<double> u(-30.0 * (round + 1), 30.0 * (round + 1));
        const auto random_cloud = [&](std::size_t n) {
            std::vector<Position> p;
            for (std::size_t i = 0; i < n; ++i) p.push_back({u(rng), u(rng), u(rng)});
            // Exact copies in b give exact ties in distance. The grid may visit its cells in
            // another order than the literal loop, but it must still return the lower index.
            for (std::size_t i = 0; i + 5 < n; i += 7) p[i + 3] = p[i];              // duplicates
            // One coordinate is made NaN, on an axis that changes with i. Such a node has no place
            // in a grid, and the grid must treat it with the same outcome as the plain comparisons
            // do.
            for (std::size_t i = 2; i < n; i += 37) p[i][i % 3] = NaN;                // not a number
            for (std::size_t i = 5; i < n; i += 41) p[i][0] = std::round(p[i][0]);    // on a lattice
            return p;
        };
        Surface_Class a = cloud(random_cloud(900));
        Surface_Class b = cloud(random_cloud(700));
        for (std::size_t i = 0; i < b.Surface_Node_Set.size(); i += 11) b.Surface_Node_Set[i].Removed = true;
        for (std::size_t i = 0; i < a.Surface_Node_Set.size(); i += 13) a.Surface_Node_Set[i].Removed = true;
        // The distances run from far below the spacing of the nodes to larger than half the first
        // cloud. Zero and a negative value are there because no cell size can be derived from
        // them.
        for (double d : {0.1, 0.5, 1.0, 3.0, 7.5, 20.0, 50.0, 0.0, -2.0}) {
            SCOPED_TRACE(testing::Message() << "round " << round << " d " << d);
            EXPECT_EQ(registration::corresponding_nodes(a, b, d), registration::corresponding_nodes_literal(a, b, d));
        }
    }
}

// Surfaces, where the search stops after the first shells of cubes, and a map too wide
// for the cubes (it falls back to the box grid).
TEST(CorrespondingNodes, TheShellSearchEqualsTheLiteralSearchOnSpheres) {
    Surface_Class a, b;
    make_sphere(a, 25.0, 3);
    make_sphere(b, 26.0, 3);
    // This turns b by about 5 degrees about z, shifts it by 1 in x and rounds z to whole numbers,
    // which puts many nodes in common planes. The right side is completed before it is assigned,
    // so both products use the old coordinates.
    for (Geometry_Vertex& v : b.Surface_Node_Set)
        v.Position = {0.996 * v.Position[0] - 0.087 * v.Position[1] + 1.0, 0.087 * v.Position[0] + 0.996 * v.Position[1],
                      std::round(v.Position[2])};
    for (std::size_t i = 0; i < b.Surface_Node_Set.size(); i += 9) b.Surface_Node_Set[i].Removed = true;
    for (int wide = 0; wide < 2; ++wide) {
        if (wide == 1) {
            // The width becomes 1e308 + 1e308, which is beyond the largest double and so infinite.
            // Nodes 1 and 2 are used because the loop above removes only multiples of 9, and a
            // removed node might not count towards the width.
            b.Surface_Node_Set[1].Position = {1e308, 0.0, 0.0};
            b.Surface_Node_Set[2].Position = {-1e308, 0.0, 0.0};
        }
        for (double d : {0.5, 2.0, 10.0, 60.0}) {
            SCOPED_TRACE(testing::Message() << "wide " << wide << " d " << d);
            EXPECT_EQ(registration::corresponding_nodes(a, b, d), registration::corresponding_nodes_literal(a, b, d));
        }
    }
}

// b: two triangles of the square (0,0)-(10,10) at z = 0 and one removed triangle; a:
// nodes above and beside it. Golden values computed once from the exact distances with
// Python's statistics module and written here.
TEST(CorrespondingNodes, DistanceStatistics) {
    STUDY_Class study;
    // Node 4 belongs only to the removed triangle. The nodes are listed so that each partner and
    // its usable triangles can be worked out by hand.
    Surface_Class b = cloud({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, 0}});
    const std::array<std::array<std::int32_t, 3>, 3> triangles{{{0, 1, 2}, {0, 2, 3}, {0, 4, 1}}};
    for (const auto& nodes : triangles) {
        Geometry_Triangle t;
        t.Nodes = nodes;
        b.Triangles_Set.push_back(t);
    }
    b.Triangles_Set[2].Removed = 1;
    // The neighbour lists are filled in by hand and still name the removed triangle 2. The
    // statistics must skip it themselves, otherwise nodes 0 and 1 would each add one more
    // distance.
    b.Surface_Node_Set[0].Neighbour_Triangles = {0, 1, 2};
    b.Surface_Node_Set[1].Neighbour_Triangles = {0, 2};
    b.Surface_Node_Set[2].Neighbour_Triangles = {0, 1};
    b.Surface_Node_Set[3].Neighbour_Triangles = {1};
    b.Surface_Node_Set[4].Neighbour_Triangles = {2};
    // Partners: node 0 (2 usable triangles), node 1 (1), node 3 (1), node 2 (2).
    Surface_Class a = cloud({{1.0, 0.5, 2.0}, {12.0, -1.0, 1.0}, {-1.5, 11.0, -0.5}, {9.0, 8.0, 3.0}, {50, 50, 50}});
    study.Surfaces = {a, b};
    double mean = -1.0, sd = -1.0, median = -1.0;
    // The call finds the partners itself and takes one distance for each usable triangle at a
    // partner. Node (1, 0.5, 2) lies above triangle 0, distance 2, and beside triangle 1, distance
    // sqrt(4 + 0.125). The node at (50, 50, 50) has no partner and adds nothing.
    study.get_mean_distance_between_geometries(0, 1, mean, sd, median, 4.0);
    // Distances: 2, sqrt(4.125), sqrt(6), sqrt(3.5), 3, sqrt(9.5).
    EXPECT_NEAR(mean, 2.4055891731356045, 1e-12);
    // This is the sample deviation: the squared differences add up to about 1.404, and dividing by
    // 6 - 1 gives 0.281, whose root is 0.530. Dividing by 6 would give about 0.484.
    EXPECT_NEAR(sd, 0.5298762837788743, 1e-12);
    // With six distances the median is the mean of the two middle ones: (sqrt(4.125) + sqrt(6)) /
    // 2, about 2.240.
    EXPECT_NEAR(median, 2.240249671971084, 1e-12);

    // No partner within d: an empty list gives 0, 0, 0.
    study.get_mean_distance_between_geometries(0, 1, mean, sd, median, 0.01);
    // Zero is written here, replacing the earlier results, so an empty list neither divides by
    // zero nor leaves old numbers behind.
    EXPECT_EQ(mean, 0.0);
    EXPECT_EQ(sd, 0.0);
    EXPECT_EQ(median, 0.0);
    // An invalid map writes nothing.
    mean = 5.0;
    study.get_mean_distance_between_geometries(0, 2, mean, sd, median, 4.0);
    EXPECT_EQ(mean, 5.0);
}

//==== Whole-cloud step ===========================================================================

TEST(MarkerFitting, WholeCloudStepWithoutNodesOrPartnersMovesNothing) {
    STUDY_Class study;
    study.Surfaces = {Surface_Class{}, rich_map(1.0), rich_map(2.0)};
    // Map 1 is the moving map in both calls, so one copy serves for both. An average over no nodes
    // would be 0 / 0 and would turn the positions into NaN.
    const std::vector<Position> before = moved_positions(study.Surfaces[1]);
    study.one_step_of_whole_cloud_fitting(0, 1, -1, false, -1, false, 1.0, 0.1, 0.1);  // empty base
    EXPECT_EQ(moved_positions(study.Surfaces[1]), before);
    study.one_step_of_whole_cloud_fitting(2, 1, -1, false, -1, false, 1.0, 0.1, 0.1);  // no partners
    EXPECT_EQ(moved_positions(study.Surfaces[1]), before);
    for (const Position& p : moved_positions(study.Surfaces[1]))
        for (double x : p) EXPECT_TRUE(std::isfinite(x));
}

// A step whose forces, motion or moved points would not be finite moves nothing, on the
// moving map nor on its companion. Base node at the origin, its partner the moving map's
// node at (x, 0, 0); N = 1, so the force is x k, the shift dtF x k.
TEST(MarkerFitting, WholeCloudStepThatWouldLeaveFiniteNumbersMovesNothing) {
    struct Case {
        const char* label;
        double partner_x, spring, dt_f;
        bool moves;
    };
    // The largest float is about 3.4e38, so 1e33 x 1e6 is too large for it while 3e32 x 1e6 still
    // fits. The second case uses a dtF of 0: the step is accepted, yet its shift is 0. This keeps
    // the test of the force apart from the test of the motion.
    const Case cases[] = {
        {"a force of 1e39 passes the float it is kept in", 1e33, 1e6, 1e-4, false},
        {"a force of 3e38 is kept", 3e32, 1e6, 0.0, true},
        {"a shift of 1e6 x 1e303 is infinite", -1.0, 1e6, 1e303, false},
        // Every node stays finite: the data point at 1.7e308 would reach 1.7e308 + 1e308.
        {"a finite shift carries a data point past the doubles", -1.0, 1.0, 1e308, false},
        {"a finite shift keeps every point finite", -1.0, 1.0, 1e300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        STUDY_Class study;
        study.Surfaces = {cloud({{0.0, 0.0, 0.0}}), rich_map(0.0), rich_map(1.0)};
        study.Surfaces[0].Surface_Node_Set[0].Corresponding_Node = 0;
        study.Surfaces[1].Surface_Node_Set[0].Position = {c.partner_x, 0.0, 0.0};
        // Node 1 is already removed in a rich map, so node 0 is the only live one left and is its
        // own centre. The force then has no lever arm, and the outcome depends on the shift alone.
        study.Surfaces[1].Surface_Node_Set[2].Removed = true;  // the live centre is the partner: no lever, no turn
        Data_Point far;
        // This point is near the largest double, about 1.798e308. The shift is subtracted, so with
        // x = -1 and dtF = 1e308 it would reach 2.7e308 and overflow, while 1e300 changes it
        // without harm.
        far.Position = {1.7e308, 0.0, 0.0};
        study.Surfaces[1].Data_Point_Set[0].Data_Points.push_back(far);
        const std::vector<Position> moving = moved_positions(study.Surfaces[1]);
        const std::vector<Position> companion = moved_positions(study.Surfaces[2]);
        // The returned flag says whether the step was accepted, not whether anything changed
        // place. In the case with dtF = 0 it is true while both maps stay as they were, hence the
        // extra condition in the next two checks.
        EXPECT_EQ(study.one_step_of_whole_cloud_fitting(0, 1, 2, true, -1, false, c.spring, c.dt_f, 0.0), c.moves);
        EXPECT_EQ(moved_positions(study.Surfaces[1]) != moving, c.moves && c.dt_f != 0.0);
        EXPECT_EQ(moved_positions(study.Surfaces[2]) != companion, c.moves && c.dt_f != 0.0);
        for (const Position& p : moved_positions(study.Surfaces[1]))
            for (double x : p) EXPECT_TRUE(std::isfinite(x));
    }
}

// The gains of a step, by hand, for base maps whose partnered nodes lie in pairs +-r about
// the moving map's centre (the origin): C = sum r r^T = 2 sum over pairs of r r^T, and J =
// tr(C) I - C has the largest eigenvalue tr(C) - (smallest of C). Spring constant 2, dtF
// 0.5, dtM 0.25: shift = 0.5 x 2 x partners / N, turn = 0.25 x 2 x that eigenvalue / N.
TEST(MarkerFitting, WholeCloudGains) {
    struct Case {
        const char* label;
        std::vector<Position> pairs;  // one of each pair of partnered base nodes
        bool removed_and_unmatched;   // two more base nodes: one removed, one without a partner
        std::size_t partners;
        double shift, turn;
    };
    const Case cases[] = {
        // C = diag(18, 0, 0): J's largest 18.
        {"a line", {{3.0, 0.0, 0.0}}, false, 2, 1.0, 0.5 * 18.0 / 2.0},
        // C = diag(8, 8, 8): 24 - 8 = 16; N = 8, so the shift is 0.5 x 2 x 6 / 8.
        {"a star of six, N counts the others", {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, true, 6, 0.75, 0.5 * 16.0 / 8.0},
        // (1, 1, 0) / sqrt 2 of length 1 and (1, -1, 0) / sqrt 2 of length 2: the xy block
        // [[5, -3], [-3, 5]] with eigenvalues 2 and 8, and z 18: C's smallest 2, tr 28, 26.
        {"a tilted star",
         {{std::sqrt(0.5), std::sqrt(0.5), 0.0}, {std::sqrt(2.0), -std::sqrt(2.0), 0.0}, {0.0, 0.0, 3.0}},
         false,
         6,
         1.0,
         0.5 * 26.0 / 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<Position> nodes;
        for (const Position& r : c.pairs) {
            nodes.push_back(r);
            // Adding the opposite of each node puts the centre of the moving map at the origin.
            // The positions are then the lever arms themselves, and C can be written down from
            // them directly.
            nodes.push_back({-r[0], -r[1], -r[2]});
        }
        Surface_Class moving = cloud(nodes);
        Surface_Class base = cloud(nodes);
        // Each base node is paired with the moving node at the same place, so the gains come from
        // the layout and not from any distance between the maps.
        for (std::size_t n = 0; n < nodes.size(); ++n)
            base.Surface_Node_Set[n].Corresponding_Node = static_cast<std::int32_t>(n);
        if (c.removed_and_unmatched) {
            // The copy carries the partner 0 with it, so only its Removed flag keeps it out of the
            // partners. Both extra nodes still count in N, which is 6 + 2 = 8, and the shift gain
            // falls from 1 to 0.75.
            base.Surface_Node_Set.push_back(base.Surface_Node_Set[0]);  // removed, though it names a partner
            base.Surface_Node_Set.back().Removed = true;
            base.Surface_Node_Set.push_back(base.Surface_Node_Set[0]);
            base.Surface_Node_Set.back().Corresponding_Node = -1;
        }
        const registration::Whole_Cloud_Gains gains = registration::whole_cloud_gains(base, moving, 2.0, 0.5, 0.25);
        EXPECT_EQ(gains.partners, c.partners);
        EXPECT_NEAR(gains.shift, c.shift, 1e-12);
        EXPECT_NEAR(gains.turn, c.turn, 1e-12);
    }
    // An empty base map makes N zero. The gains must then be plain zeros, because 0 / 0 would pass
    // NaN on to the step.
    const registration::Whole_Cloud_Gains none =
        registration::whole_cloud_gains(cloud({}), cloud({{1.0, 2.0, 3.0}}), 2.0, 1.0, 1.0);
    EXPECT_EQ(none.partners, 0u);
    EXPECT_EQ(none.shift, 0.0);
    EXPECT_EQ(none.turn, 0.0);
}

//==== Ray projection ===============================================================================

namespace {

// Target: one triangle around the origin in z = 0, normal +z (and a second far away when asked).
Surface_Class target_square() {
    Surface_Class t;
    // The corners average to (0, 0, 0), so the line through the centre along the normal is the z
    // axis. A source triangle from add_source_at crosses it exactly at its height z.
    add_triangle(t, {-1, -1, 0}, {2, -1, 0}, {-1, 2, 0});
    return t;
}

// A source triangle at height z crossing the z axis.
void add_source_at(Surface_Class& s, double z) { add_triangle(s, {-1, -1, z}, {2, -1, z}, {-1, 2, z}); }

// A snapshot of what the projection wrote on the target. A hit gives the nodes the value 1 and a
// miss 0; the other two lists hold the index of the source triangle that was hit, or -1.
struct Projected {
    std::vector<double> values;       // node values of kind "P", set 0 (NAN when none)
    std::vector<std::int32_t> nodes;  // Projected_Triangle
    std::vector<double> triangles;    // Projection_Result
};

Projected project(STUDY_Class& study, double tolerance, bool both, int set = 0, Recording_User_Interaction* seen = nullptr) {
    Recording_User_Interaction local;
    Recording_User_Interaction& ui = seen ? *seen : local;
    // The source is map 1 and the target is map 0, so each test must put its target first in the
    // study.
    EXPECT_EQ(study.project_surface_onto_other_surface_ray_intersection_as_value(1, 0, tolerance, set, "P", ui, both),
              "P");
    Projected r;
    const Surface_Class& t = study.Surfaces[0];
    const int kind = t.Values_List.get_value_ptr("P");
    for (const Geometry_Vertex& v : t.Surface_Node_Set) {
        // The value is read from set 0 whatever set was written. NAN marks a node without values,
        // and since NAN is not equal to itself, a comparison of the lists fails if a value is
        // missing where one is expected.
        r.values.push_back(v.Values.empty() || kind < 0 ? NAN : v.get_value(0, kind));
        r.nodes.push_back(v.Projected_Triangle);
    }
    for (const Geometry_Triangle& g : t.Triangles_Set) r.triangles.push_back(g.Projection_Result());
    return r;
}

}  // namespace

TEST(RayProjection, EdgeCases) {
    {
        SCOPED_TRACE("no candidate in the box");
        STUDY_Class study;
        Surface_Class s;
        // The source lies 30 above the target while the tolerance is 10. A miss is written out in
        // full: the value 0 on the nodes and -1 in both records.
        add_source_at(s, 30.0);
        study.Surfaces = {target_square(), s};
        const Projected r = project(study, 10.0, true);
        EXPECT_EQ(r.values, (std::vector<double>{0.0, 0.0, 0.0}));
        EXPECT_EQ(r.nodes, (std::vector<std::int32_t>{-1, -1, -1}));
        EXPECT_EQ(r.triangles, std::vector<double>{-1.0});
    }
    {
        SCOPED_TRACE("two hits: the lower index, not the nearer one");
        STUDY_Class study;
        Surface_Class s;
        // This far triangle takes index 0, so the expected 1 is the index of a real hit and cannot
        // be confused with a record that was left at zero.
        add_triangle(s, {20, 20, 20}, {21, 20, 20}, {20, 21, 20});  // 0: far away
        add_source_at(s, 4.0);                                       // 1: farther hit
        add_source_at(s, 1.0);                                       // 2: nearer hit
        study.Surfaces = {target_square(), s};
        const Projected r = project(study, 10.0, true);
        EXPECT_EQ(r.values, (std::vector<double>{1.0, 1.0, 1.0}));
        EXPECT_EQ(r.nodes, (std::vector<std::int32_t>{1, 1, 1}));
        EXPECT_EQ(r.triangles, std::vector<double>{1.0});
    }
    {
        SCOPED_TRACE("behind the target with both directions");
        STUDY_Class study;
        Surface_Class s;
        // The normal points to +z and the source lies 3 below. Looking both ways, a crossing
        // behind the target counts like one ahead of it.
        add_source_at(s, -3.0);
        study.Surfaces = {target_square(), s};
        EXPECT_EQ(project(study, 5.0, true).triangles, std::vector<double>{0.0});
    }
    {
        SCOPED_TRACE("an existing kind keeps its settings and gets new values");
        STUDY_Class study;
        Surface_Class s;
        add_source_at(s, 2.0);
        study.Surfaces = {target_square(), s};
        Value_Description_Class kind;
        kind.Name = "P";
        kind.Unit = "mm";
        kind.Interpolation_Type = 1;
        study.Surfaces[0].Values_List.add_value(kind);
        // The old value 7 must be replaced by the result 1, while the unit and the interpolation
        // type of the existing kind stay.
        for (Geometry_Vertex& v : study.Surfaces[0].Surface_Node_Set) v.set_value(0, 0, 7.0);
        EXPECT_EQ(project(study, 5.0, true).values, (std::vector<double>{1.0, 1.0, 1.0}));
        ASSERT_EQ(study.Surfaces[0].Values_List.Values_Table.size(), 1u);
        EXPECT_EQ(study.Surfaces[0].Values_List.Values_Table[0].Unit, "mm");
        EXPECT_EQ(study.Surfaces[0].Values_List.Values_Table[0].Interpolation_Type, 1);
    }
    {
        SCOPED_TRACE("a target without triangles gets only the kind");
        STUDY_Class study;
        Surface_Class s;
        add_source_at(s, 2.0);
        // No triangle writes to this node, so its list of values stays empty and its projected
        // triangle keeps the starting value 0. That 0 does not mean a hit on source triangle 0.
        study.Surfaces = {cloud({{0, 0, 0}}), s};
        const Projected r = project(study, 5.0, true);
        ASSERT_EQ(study.Surfaces[0].Values_List.Values_Table.size(), 1u);
        const Value_Description_Class& kind = study.Surfaces[0].Values_List.Values_Table[0];
        EXPECT_EQ(kind.Name, "P");
        EXPECT_EQ(kind.Unit, "");
        EXPECT_EQ(kind.Value_Type, 1);
        EXPECT_EQ(kind.Interpolation_Type, 0);
        EXPECT_FALSE(kind.Defined_Flag);
        EXPECT_TRUE(study.Surfaces[0].Surface_Node_Set[0].Values.empty());
        EXPECT_EQ(r.nodes, std::vector<std::int32_t>{0});
    }
}

TEST(RayProjection, OneDirectionAndWhatIsWritten) {
    {
        SCOPED_TRACE("one direction: a crossing behind always matches");
        STUDY_Class study;
        Surface_Class s;
        add_source_at(s, -3.0);
        study.Surfaces = {target_square(), s};
        EXPECT_EQ(project(study, 5.0, false).triangles, std::vector<double>{0.0});
    }
    {
        SCOPED_TRACE("one direction: a crossing ahead must lie nearer than the tolerance in normal lengths");
        STUDY_Class study;
        Surface_Class s;
        add_source_at(s, 3.0);
        Surface_Class t = target_square();
        // The distance is counted in lengths of the normal: a height of 3 with a normal of length
        // 0.5 gives t = 6, which is above the tolerance 5. With both directions the same crossing
        // is accepted, so this limit on t applies only to the search in one direction.
        t.Triangles_Set[0].Normal = {0.0f, 0.0f, 0.5f};  // the crossing lies at t = 6
        study.Surfaces = {t, s};
        EXPECT_EQ(project(study, 5.0, false).triangles, std::vector<double>{-1.0});
        EXPECT_EQ(project(study, 5.0, true).triangles, std::vector<double>{0.0});
    }
    {
        SCOPED_TRACE("shared nodes keep the last triangle's writes; removed triangles take part");
        STUDY_Class study;
        Surface_Class s;
        add_source_at(s, 1.0);
        s.Triangles_Set[0].Removed = 1;
        Surface_Class t = target_square();  // nodes 0, 1, 2
        Geometry_Triangle far;               // shares nodes 1 and 2, centre far from the source
        add_triangle(t, {40, 40, 0}, {41, 40, 0}, {40, 41, 0});
        // This is target triangle 2, written after triangle 0. Triangle 0 is hit and marks nodes
        // 0, 1 and 2; then the miss of triangle 2 overwrites nodes 1 and 2 with -1 and 0. Only
        // node 0 keeps the hit, so the order in which triangles are written is part of the result.
        far.Nodes = {1, 2, 3};
        t.Triangles_Set.push_back(far);
        t.Triangles_Set[0].Removed = 1;
        study.Surfaces = {t, s};
        const Projected r = project(study, 5.0, true);
        EXPECT_EQ(r.triangles, (std::vector<double>{0.0, -1.0, -1.0}));
        EXPECT_EQ(r.nodes, (std::vector<std::int32_t>{0, -1, -1, -1, -1, -1}));
        EXPECT_EQ(r.values[0], 1.0);
        EXPECT_EQ(r.values[1], 0.0);
        EXPECT_EQ(r.values[2], 0.0);
    }
    {
        SCOPED_TRACE("a negative set writes the records and no value, without a message");
        STUDY_Class study;
        Surface_Class s;
        add_source_at(s, 1.0);
        study.Surfaces = {target_square(), s};
        Recording_User_Interaction ui;
        // The set index of -1 stops only the node values. The index of the source triangle is
        // still recorded on the nodes and on the triangle.
        const Projected r = project(study, 5.0, true, -1, &ui);
        EXPECT_EQ(r.triangles, std::vector<double>{0.0});
        EXPECT_EQ(r.nodes, (std::vector<std::int32_t>{0, 0, 0}));
        for (const Geometry_Vertex& v : study.Surfaces[0].Surface_Node_Set) EXPECT_TRUE(v.Values.empty());
        EXPECT_TRUE(ui.messages().empty());
    }
    {
        SCOPED_TRACE("an invalid map index writes nothing");
        STUDY_Class study;
        study.Surfaces = {target_square()};
        Recording_User_Interaction ui;
        // The study has no map 3, so nothing is projected and not even the kind is added. The name
        // comes back all the same and does not tell the caller that the call failed.
        EXPECT_EQ(study.project_surface_onto_other_surface_ray_intersection_as_value(3, 0, 5.0, 0, "P", ui, true), "P");
        EXPECT_TRUE(study.Surfaces[0].Values_List.Values_Table.empty());
    }
}

TEST(RayProjection, TheGridEqualsTheLiteralSearch) {
    std::mt19937 rng(115);
    const auto random_mesh = [&](std::size_t triangles, double extent) {
        std::uniform_real_distribution<double> u(-extent, extent);
        std::uniform_real_distribution<double> small(-2.0, 2.0);
        Surface_Class m;
        for (std::size_t i = 0; i < triangles; ++i) {
            // Dividing by 4 and rounding puts the centres on a few whole heights, so many source
            // triangles are crossed at the same distance and the rule of the lower index decides
            // often.
            const Position c{u(rng), u(rng), std::round(u(rng) / 4.0)};  // many coplanar at whole z
            Position a{c[0] + small(rng), c[1] + small(rng), c[2]};
            Position b{c[0] + small(rng), c[1] + small(rng), c[2] + (i % 3 == 0 ? small(rng) : 0.0)};
            Position d{c[0] + small(rng), c[1] + small(rng), c[2]};
            // A triangle with two equal corners has no area and no plane of its own. The next line
            // makes another kind without area, with the third corner midway between the other two.
            if (i % 17 == 0) d = a;                                                  // degenerate
            if (i % 19 == 0) d = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};  // collinear
            const std::array<float, 3> normal =
                i % 5 == 0 ? std::array<float, 3>{1.0f, 0.0f, 0.0f}                   // parallel to the planes
                           : std::array<float, 3>{static_cast<float>(small(rng) / 8.0), static_cast<float>(small(rng) / 8.0), 1.0f};
            add_triangle(m, a, b, d, normal);
        }
        return m;
    };
    // The extent grows from 10 to 40 while the number of triangles stays the same, so the hits
    // become rarer from round to round.
    for (int round = 0; round < 4; ++round) {
        const Surface_Class source = random_mesh(600, 10.0 + 10.0 * round);
        const Surface_Class target = random_mesh(500, 10.0 + 10.0 * round);
        for (double tolerance : {0.5, 2.0, 5.0, 15.0, 0.0})
            for (bool both : {true, false}) {
                SCOPED_TRACE(testing::Message() << "round " << round << " tolerance " << tolerance << " both " << both);
                // The two lists hold the chosen source triangle for each target triangle. Equality
                // therefore demands the same choice among several hits, not just the same hits and
                // misses.
                EXPECT_EQ(registration::ray_projection_matches(source, target, tolerance, both),
                          registration::ray_projection_matches_literal(source, target, tolerance, both));
            }
    }
}

// Curved surfaces, where the search passes over whole regions away from the line: two
// concentric spheres, the source turned a little, with outward, tangent and zero normals
// on the target, and flattened, degenerate and far-flung triangles in the source.
TEST(RayProjection, TheTreeEqualsTheLiteralSearchOnSpheres) {
    std::mt19937 rng(51);
    std::uniform_real_distribution<double> jitter(-0.05, 0.05);
    Surface_Class source, target;
    make_sphere(source, 25.0, 3);
    make_sphere(target, 26.0, 3);
    // The turn is about 0.04 radians around z. The small random changes in x and z keep the lines
    // from passing exactly through matching corners. All old coordinates are read before the new
    // position is assigned.
    for (Geometry_Vertex& v : source.Surface_Node_Set)
        v.Position = {v.Position[0] * 0.999 + 0.04 * v.Position[1] + jitter(rng), v.Position[1] - 0.04 * v.Position[0],
                      v.Position[2] + jitter(rng)};
    // Every 37th triangle is spoiled in one of three ways, by turns. A moved node stretches any
    // other triangle that uses it too, so the search also meets triangles whose bounds are far
    // larger than those of their neighbours.
    for (std::size_t k = 0; k < source.Triangles_Set.size(); k += 37) {
        Geometry_Triangle& t = source.Triangles_Set[k];
        const std::size_t m = k / 37;
        if (m % 3 == 0) t.Nodes[2] = t.Nodes[1];  // degenerate
        if (m % 3 == 1) source.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[2])].Position[2] += 9.0;
        // One corner 1e7 away gives the triangle a huge box that overlaps most regions. The search
        // must still consider it without losing the nearby triangles.
        if (m % 3 == 2) source.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[0])].Position = {1e7, 0.0, 0.0};
    }
    for (std::size_t k = 0; k < target.Triangles_Set.size(); ++k) {
        Geometry_Triangle& t = target.Triangles_Set[k];
        std::array<double, 3> c{0.0, 0.0, 0.0};
        for (std::int32_t n : t.Nodes)
            for (std::size_t a = 0; a < 3; ++a) c[a] += target.Surface_Node_Set[static_cast<std::size_t>(n)].Position[a];
        // The vector (-y, x, 0) is perpendicular to (x, y, z), so the line runs along the sphere
        // and not through it. Otherwise c is the sum of three corners, which gives normals of
        // length about 3 and not 1.
        if (k % 4 == 1) c = {-c[1], c[0], 0.0};  // tangent to the spheres
        // A zero normal gives a line without direction. This comes after the tangent case and
        // replaces it where both apply.
        if (k % 29 == 0) c = {0.0, 0.0, 0.0};
        for (std::size_t a = 0; a < 3; ++a) t.Normal[a] = static_cast<float>(c[a] / 26.0);
    }
    for (double tolerance : {1.0, 4.0, 12.0, 30.0})
        for (bool both : {true, false}) {
            SCOPED_TRACE(testing::Message() << "tolerance " << tolerance << " both " << both);
            const std::vector<std::int32_t> literal =
                registration::ray_projection_matches_literal(source, target, tolerance, both);
            EXPECT_EQ(registration::ray_projection_matches(source, target, tolerance, both), literal);
            // Without this check the test could pass with two lists that hold only -1. More than
            // 100 hits show that the comparison covers real choices.
            EXPECT_GT(std::count_if(literal.begin(), literal.end(), [](std::int32_t m) { return m >= 0; }), 100);
        }
}

// Lines lying in the plane x + y + z = 0 of the triangles they run through, where the
// ray test accepts far triangles by rounding: the search must try those too.
TEST(RayProjection, TheTreeEqualsTheLiteralSearchForLinesInThePlane) {
    std::mt19937 rng(112);
    std::uniform_real_distribution<double> u(-20.0, 20.0), small(-1.5, 1.5);
    // Choosing z as -x - y makes the coordinates add up to zero, up to rounding, so every corner
    // lies in the same plane.
    const auto in_plane = [](double x, double y) { return Position{x, y, -x - y}; };
    const auto random_mesh = [&](std::size_t triangles, bool rays) {
        Surface_Class m;
        for (std::size_t i = 0; i < triangles; ++i) {
            const double x = u(rng), y = u(rng);
            // The components of each direction add up to 0, so a line that starts in the plane x +
            // y + z = 0 stays in it. The source gets zero normals, since the lines follow the
            // normals of the target.
            const std::array<std::array<float, 3>, 3> directions{{{1, -1, 0}, {0, 1, -1}, {1, 0, -1}}};
            add_triangle(m, in_plane(x + small(rng), y + small(rng)), in_plane(x + small(rng), y + small(rng)),
                         in_plane(x + small(rng), y + small(rng)), rays ? directions[i % 3] : std::array<float, 3>{});
        }
        return m;
    };
    const Surface_Class source = random_mesh(800, false);
    const Surface_Class target = random_mesh(400, true);
    for (double tolerance : {5.0, 40.0})
        for (bool both : {true, false}) {
            SCOPED_TRACE(testing::Message() << "tolerance " << tolerance << " both " << both);
            EXPECT_EQ(registration::ray_projection_matches(source, target, tolerance, both),
                      registration::ray_projection_matches_literal(source, target, tolerance, both));
        }
}
