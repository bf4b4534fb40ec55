// Geometry editing: which operation moves what, the transformation order, the volume
// rescaling, restore and centring (one map and several), the marker fitting step, the
// smoothing pass and the erasing of data points lying off the surface.

#include "linking_test_support.h"
#include "surface_test_support.h"
#include "support/far_grid_map.h"
#include "support/sphere_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using Position = std::array<double, 3>;
constexpr double pi = std::numbers::pi;

// A closed octahedron of radius r around centre, triangles facing outward; triangle 0
// carries segment 3, the others segment 1. Neighbours, areas and normals are built.
Surface_Class make_octahedron(double r, Position centre = {0.0, 0.0, 0.0}) {
    Surface_Class map;
    const Position corners[6] = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
    for (const Position& c : corners) {
        Geometry_Vertex v;
        v.Position = {c[0] + centre[0], c[1] + centre[1], c[2] + centre[2]};
        v.Original_Position = v.Position;
        map.Surface_Node_Set.push_back(v);
    }
    const std::int32_t faces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                      {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    for (const auto& f : faces) {
        Geometry_Triangle t;
        t.Nodes = {f[0], f[1], f[2]};
        t.Segment_Id = map.Triangles_Set.empty() ? 3 : 1;
        map.Triangles_Set.push_back(t);
    }
    map.find_neig_nodes_and_neig_triangles();
    map.calculate_areas_of_triangles();
    map.calculate_normals();
    return map;
}

// An off-centre octahedron with everything the editing operations move: two sets of
// points (one with a removed point), an ablation point, a label, markers and a centring
// offset. Original
// positions differ from the current ones, as after an earlier edit.
Surface_Class make_scene() {
    Surface_Class map = make_octahedron(10.0, {10.0, -5.0, 3.0});
    for (Geometry_Vertex& v : map.Surface_Node_Set)
        v.Original_Position = {v.Position[0] + 0.5, v.Position[1] - 0.25, v.Position[2] + 1.0};
    map.Data_Point_Set.resize(2);
    map.Data_Point_Set[0].Data_Points = {make_point(12.0, -3.0, 4.0), make_point(7.0, 1.0, 8.0)};
    map.Data_Point_Set[1].Data_Points = {make_point(-7.5, 2.25, 6.0)};
    map.Data_Point_Set[1].Removed_Data_Points = {make_point(4.0, -6.0, 1.5)};
    for (Data_Point_Set_Class& set : map.Data_Point_Set)
        for (auto* list : {&set.Data_Points, &set.Removed_Data_Points})
            for (Data_Point& p : *list) p.Original_Position = {p.Position[0] - 1.0, p.Position[1], 2.0};
    Ablation_Point_Class ablation;
    ablation.Position = {3.0, 8.0, -2.0};
    map.Ablation_Points.push_back(ablation);
    Label_Class label;
    label.Position = {-4.0, -4.0, 9.0};
    map.Labels.push_back(label);
    map.ABC_Registration_Markers.Points = {Point_3D{10, 1, 2}, Point_3D{-1, 10, 3}, Point_3D{2, -3, 10}};
    map.Centering_Offset = {1.0, 2.0, 3.0};
    return map;
}

// Every position of a map, by kind (points: kept, then removed, set by set).
struct Positions {
    std::vector<Position> nodes, points, ablations, labels, markers;
    Position offset{};
};

Position as_position(const Point_3D& p) { return {p.x, p.y, p.z}; }

Positions positions_of(const Surface_Class& map) {
    Positions out;
    for (const Geometry_Vertex& v : map.Surface_Node_Set) out.nodes.push_back(v.Position);
    for (const Data_Point_Set_Class& set : map.Data_Point_Set)
        for (const auto* list : {&set.Data_Points, &set.Removed_Data_Points})
            for (const Data_Point& p : *list) out.points.push_back(p.Position);
    for (const Ablation_Point_Class& a : map.Ablation_Points) out.ablations.push_back(a.Position);
    for (const Label_Class& l : map.Labels) out.labels.push_back(l.Position);
    for (const Point_3D& m : map.ABC_Registration_Markers.Points) out.markers.push_back(as_position(m));
    out.offset = as_position(map.Centering_Offset);
    return out;
}

// "all" when every entry changed, "none" when none did, "some" otherwise.
std::string changed(const std::vector<Position>& before, const std::vector<Position>& after) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < before.size(); ++i) n += before[i] != after[i] ? 1 : 0;
    return n == 0 ? "none" : n == before.size() ? "all" : "some";
}

void expect_near(const Position& actual, const Position& expected, double tolerance, const std::string& what = "") {
    for (std::size_t a = 0; a < 3; ++a) EXPECT_NEAR(actual[a], expected[a], tolerance) << what << " axis " << a;
}

}  // namespace

//---- Which operation moves what ---------------------------------------------------------

TEST(GeometryEditing, EachOperationMovesWhatItShould) {
    struct Row {
        const char* name;
        std::function<void(Surface_Class&)> run;
        const char *nodes, *points, *ablations, *labels, *markers, *offset;
    };
    const auto in_study = [](Surface_Class& map) {
        STUDY_Class study;
        study.Surfaces.push_back(map);
        study.center_geometries(0, 0);
        map = study.Surfaces[0];
    };
    const std::vector<Row> rows = {
        {"translation and scaling",
         [](Surface_Class& m) { m.make_geometrical_transformation(1, 2, 3, 0, 0, 2, 2, 2, 0); },
         "all", "all", "all", "all", "all", "none"},
        // The two corners on the turning axis (through the centre, along y) stay.
        {"rotation", [](Surface_Class& m) { m.make_geometrical_transformation(0, 0, 0, 0.3, 0, 1, 1, 1, 0); },
         "some", "all", "all", "all", "all", "none"},
        {"rescale", [](Surface_Class& m) { m.rescale_geometry(1.5); }, "all", "none", "none", "none", "none",
         "none"},
        {"rescale to volume", [](Surface_Class& m) { m.rescale_geometry_to_reach_specified_volume(3.0); }, "all",
         "none", "none", "none", "none", "none"},
        {"smoothing", [](Surface_Class& m) { EXPECT_EQ(m.smooth_map_geometry(), 1); }, "all", "none", "none",
         "none", "none", "none"},
        {"centring one map", [](Surface_Class& m) { m.center_geometry_and_data_points(); }, "all", "all", "all",
         "all", "all", "all"},
        {"centring in the study", in_study, "all", "all", "all", "all", "all", "all"},
        {"fitting step",
         [](Surface_Class& m) {
             m.perform_one_step_of_triangles_ABC_fitting(Point_3D{9, 1, 0.5}, Point_3D{-1, 9.5, 1},
                                                         Point_3D{0.5, -0.5, 11});
         },
         "all", "all", "all", "all", "all", "none"},
        {"restore", [](Surface_Class& m) { m.restore_original_xyz_coordinates_from_import(); }, "all", "all",
         "all", "all", "all", "all"},
        {"restore of the geometry", [](Surface_Class& m) { m.restore_original_geometry(); }, "all", "all", "all",
         "all", "all", "all"},
    };
    for (const Row& row : rows) {
        Surface_Class map = make_scene();
        const Positions before = positions_of(map);
        row.run(map);
        const Positions after = positions_of(map);
        EXPECT_EQ(changed(before.nodes, after.nodes), row.nodes) << row.name;
        EXPECT_EQ(changed(before.points, after.points), row.points) << row.name;
        EXPECT_EQ(changed(before.ablations, after.ablations), row.ablations) << row.name;
        EXPECT_EQ(changed(before.labels, after.labels), row.labels) << row.name;
        EXPECT_EQ(changed(before.markers, after.markers), row.markers) << row.name;
        EXPECT_EQ(changed({before.offset}, {after.offset}), row.offset) << row.name;
        // Marker flags and normals never change.
        EXPECT_EQ(map.ABC_Registration_Markers.Set_Flags, make_scene().ABC_Registration_Markers.Set_Flags);
    }
}

//---- Transformation -----------------------------------------------------------------------

// Worked by hand: nodes (1, 0, 0) and (3, 0, 0) and a point (1, 0, 5), moved 1 along x
// and doubled in x, lie at x 4, 8 and 4 (z 5); the turn by pi / 2 about the nodes'
// centre (6, 0, 0) takes +x to -z and +z to +x.
TEST(GeometryEditing, TransformationTranslatesThenScalesThenTurnsAboutTheCentre) {
    Surface_Class map;
    map.Surface_Node_Set.resize(2);
    map.Surface_Node_Set[0].Position = {1.0, 0.0, 0.0};
    map.Surface_Node_Set[1].Position = {3.0, 0.0, 0.0};
    map.Data_Point_Set.resize(1);
    map.Data_Point_Set[0].Data_Points = {make_point(1.0, 0.0, 5.0)};
    map.make_geometrical_transformation(1.0, 0.0, 0.0, pi / 2, 123.0, 2.0, 1.0, 1.0, 0);
    expect_near(map.Surface_Node_Set[0].Position, {6.0, 0.0, 2.0}, 1e-12, "node 0");
    expect_near(map.Surface_Node_Set[1].Position, {6.0, 0.0, -2.0}, 1e-12, "node 1");
    expect_near(map.Data_Point_Set[0].Data_Points[0].Position, {11.0, 0.0, 2.0}, 1e-12, "data point");
}

TEST(GeometryEditing, TransformationOfOneSegmentMovesItsNodesAndEveryPoint) {
    Surface_Class map = make_scene();
    const Positions before = positions_of(map);
    map.make_geometrical_transformation(1.0, -2.0, 0.5, 0.0, 0.0, 1.0, 1.0, 1.0, 3);
    const Positions after = positions_of(map);
    // Triangle 0 (nodes 0, 2, 4) carries segment 3.
    for (std::size_t i = 0; i < after.nodes.size(); ++i) {
        const bool in_segment = i == 0 || i == 2 || i == 4;
        const Position expected = in_segment ? Position{before.nodes[i][0] + 1.0, before.nodes[i][1] - 2.0,
                                                        before.nodes[i][2] + 0.5}
                                             : before.nodes[i];
        EXPECT_EQ(after.nodes[i], expected) << "node " << i;
    }
    EXPECT_EQ(changed(before.points, after.points), "all");
    EXPECT_EQ(changed(before.ablations, after.ablations), "all");
    EXPECT_EQ(changed(before.markers, after.markers), "all");

    // A segment no triangle carries moves no node, but still every point.
    Surface_Class other = make_scene();
    other.make_geometrical_transformation(0.0, 0.0, 0.0, 0.5, 0.0, 1.0, 1.0, 1.0, 7);
    EXPECT_EQ(changed(before.nodes, positions_of(other).nodes), "none");
    EXPECT_EQ(changed(before.points, positions_of(other).points), "all");
}

TEST(GeometryEditing, TurnByZeroKeepsExactPositionsAndATurnCarriesLabelsAndMarkers) {
    Surface_Class map = make_scene();
    const Positions before = positions_of(map);
    map.make_geometrical_transformation(0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 0);
    const Positions after = positions_of(map);
    EXPECT_EQ(after.nodes, before.nodes);
    EXPECT_EQ(after.points, before.points);

    // A marker and a label turn with the map, their normals too; y is the axis.
    Surface_Class box;
    box.Surface_Node_Set.resize(2);
    box.Surface_Node_Set[1].Position = {0.0, 4.0, 0.0};  // centre (0, 2, 0)
    Label_Class label;
    label.Position = {0.0, 2.0, 3.0};
    label.Normal = {0.0, 0.0, 1.0};
    box.Labels.push_back(label);
    box.ABC_Registration_Markers.Points[0] = Point_3D{3.0, 7.0, 0.0};
    box.ABC_Registration_Markers.Normals[0] = Point_3D{1.0, 0.0, 0.0};
    box.make_geometrical_transformation(0.0, 0.0, 0.0, pi / 2, 0.0, 1.0, 1.0, 1.0, 0);
    expect_near(box.Surface_Node_Set[1].Position, {0.0, 4.0, 0.0}, 1e-12, "node on the axis");
    expect_near(box.Labels[0].Position, {3.0, 2.0, 0.0}, 1e-12, "label");
    expect_near(box.Labels[0].Normal, {1.0, 0.0, 0.0}, 1e-12, "label normal");
    expect_near(as_position(box.ABC_Registration_Markers.Points[0]), {0.0, 7.0, -3.0}, 1e-12, "marker");
    expect_near(as_position(box.ABC_Registration_Markers.Normals[0]), {0.0, 0.0, -1.0}, 1e-12, "marker normal");
}

//---- Rescaling ----------------------------------------------------------------------------

// The scaling is about the octahedron's centre (1, 2, -3), the mean of its corners.
TEST(GeometryEditing, RescaleToVolumeTakesTheScaleOnTheLineThroughTwoTrialVolumes) {
    const Position centre{1.0, 2.0, -3.0};
    const Surface_Class original = make_octahedron(10.0, centre);
    const auto scaled = [&](const Position& p, double s) {
        return Position{centre[0] + (p[0] - centre[0]) * s, centre[1] + (p[1] - centre[1]) * s,
                        centre[2] + (p[2] - centre[2]) * s};
    };
    const auto volume_scaled = [&](double s) {
        Surface_Class copy = original;
        for (Geometry_Vertex& v : copy.Surface_Node_Set) v.Position = scaled(v.Position, s);
        return copy.get_volume();
    };
    const double v1 = volume_scaled(0.95);
    const double v2 = volume_scaled(1.05);
    const double slope = (v2 - v1) / 0.1;
    for (double target : {2.0, 1.0, 0.5}) {
        const double s = (target - (v1 - 0.95 * slope)) / slope;
        Surface_Class map = original;
        map.rescale_geometry_to_reach_specified_volume(target);
        for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i)
            for (std::size_t a = 0; a < 3; ++a)
                EXPECT_NEAR(map.Surface_Node_Set[i].Position[a], scaled(original.Surface_Node_Set[i].Position, s)[a],
                            1e-12)
                    << "target " << target;
        // One linear step comes nearer to the target, without reaching it.
        EXPECT_LT(std::fabs(map.get_volume() - target), std::fabs(Surface_Class(original).get_volume() - target));
    }

    // A sheet encloses nothing: its volume does not follow the scale, and it stays.
    Surface_Class sheet = make_grid_map(3, 3);
    const Positions before = positions_of(sheet);
    sheet.rescale_geometry_to_reach_specified_volume(5.0);
    EXPECT_EQ(positions_of(sheet).nodes, before.nodes);
}

//---- Markers, restore, centring -----------------------------------------------------------

TEST(GeometryEditing, MarkerTranslationSubtractsAndScalingMultiplies) {
    Surface_Class map = make_scene();
    map.translate_ABC_spatial_registration_markers(1.0, 2.0, 3.0);
    expect_near(as_position(map.ABC_Registration_Markers.Points[0]), {9.0, -1.0, -1.0}, 0.0);
    map.scale_ABC_spatial_registration_markers(2.0, -1.0, 0.5);
    expect_near(as_position(map.ABC_Registration_Markers.Points[2]), {2.0, 5.0, 3.5}, 0.0);
    // The declared members with no effect.
    const Positions before = positions_of(map);
    map.remove_smaller_disjointed_surface_parts();
    EXPECT_EQ(map.compute_Oriented_Neig_Nodes_Ptrs_Pairs(), 1);
    EXPECT_EQ(map.update_data_points_quadruplets(7), 7);
    EXPECT_EQ(positions_of(map).nodes, before.nodes);
}

TEST(GeometryEditing, CentringOneMapCountsNodesAndPointsAlike) {
    Surface_Class map;
    map.Surface_Node_Set.resize(2);
    map.Surface_Node_Set[1].Position = {2.0, 0.0, 0.0};
    map.Data_Point_Set.resize(1);
    map.Data_Point_Set[0].Data_Points = {make_point(7.0, 0.0, 0.0)};
    Ablation_Point_Class ablation;
    ablation.Position = {1.0, 0.0, 0.0};
    map.Ablation_Points.push_back(ablation);
    Label_Class label;
    label.Position = {1.0, 0.0, 0.0};
    map.Labels.push_back(label);
    map.ABC_Registration_Markers.Points[1] = Point_3D{4.0, 0.0, 0.0};
    map.center_geometry_and_data_points();
    EXPECT_EQ(map.Surface_Node_Set[0].Position[0], -3.0);
    EXPECT_EQ(map.Surface_Node_Set[1].Position[0], -1.0);
    EXPECT_EQ(map.Data_Point_Set[0].Data_Points[0].Position[0], 4.0);
    EXPECT_EQ(map.Ablation_Points[0].Position[0], -2.0);
    EXPECT_EQ(map.Labels[0].Position[0], -2.0);
    EXPECT_EQ(map.ABC_Registration_Markers.Points[1].x, 1.0);
    EXPECT_EQ(map.Centering_Offset.x, -3.0);
    EXPECT_EQ(map.Segment_Present.size(), 500u);

    // Without nodes only the segment centres are rebuilt.
    Surface_Class empty;
    empty.Data_Point_Set.resize(1);
    empty.Data_Point_Set[0].Data_Points = {make_point(7.0, 0.0, 0.0)};
    empty.center_geometry_and_data_points();
    EXPECT_EQ(empty.Data_Point_Set[0].Data_Points[0].Position[0], 7.0);
    EXPECT_EQ(empty.Centering_Offset.x, 0.0);
    EXPECT_EQ(empty.Segment_Present.size(), 500u);
}

TEST(GeometryEditing, RestoreUndoesCentringAndTransformationOfNodesAndPointsOnly) {
    Surface_Class map = make_scene();
    for (Geometry_Vertex& v : map.Surface_Node_Set) v.Original_Position = v.Position;
    map.for_each_data_point([](Data_Point& p) { p.Original_Position = p.Position; });
    const Positions imported = positions_of(map);
    map.center_geometry_and_data_points();
    map.make_geometrical_transformation(1.0, 2.0, 3.0, 0.4, 0.0, 1.5, 1.5, 1.5, 0);
    const Positions moved = positions_of(map);
    map.restore_original_xyz_coordinates_from_import();
    const Positions restored = positions_of(map);
    EXPECT_EQ(restored.nodes, imported.nodes);
    EXPECT_EQ(restored.points, imported.points);
    EXPECT_EQ(restored.offset, (Position{0.0, 0.0, 0.0}));
    // Without an imported position, the others go back by the centring offset.
    const auto back = [&](const std::vector<Position>& v) {
        std::vector<Position> out;
        for (const Position& p : v) out.push_back({p[0] - moved.offset[0], p[1] - moved.offset[1], p[2] - moved.offset[2]});
        return out;
    };
    EXPECT_EQ(restored.ablations, back(moved.ablations));
    EXPECT_EQ(restored.labels, back(moved.labels));
    EXPECT_EQ(restored.markers, back(moved.markers));

    // A map without nodes keeps its points and offset.
    Surface_Class empty = make_scene();
    empty.Surface_Node_Set.clear();
    const Positions before = positions_of(empty);
    empty.restore_original_xyz_coordinates_from_import();
    EXPECT_EQ(positions_of(empty).points, before.points);
    EXPECT_EQ(positions_of(empty).offset, before.offset);
}

// A map far from the origin, centred, then decimated by the project's own program: the
// new nodes' originals are kept in the import frame, as every other original, so each way
// back to the import brings the nodes, the points (kept and removed), the label, the site
// and the markers there together; restoring the point locations keeps the map centred.
TEST(GeometryEditing, CentredThenDecimatedMapComesBackInOneFrame) {
    const std::filesystem::path program_folder = std::filesystem::path(SIMPLIFY_MESH_PROGRAM).parent_path();
    const auto undo_centring = [](Surface_Class& m) {
        const Point_3D offset = m.Centering_Offset;
        m.shift_by_centre(offset.x, offset.y, offset.z);
    };
    struct Row {
        const char* name;
        std::function<void(Surface_Class&)> run;
        Position frame;
        bool nodes_on_grid;
    };
    const Row rows[] = {
        {"restore from import", [](Surface_Class& m) { m.restore_original_xyz_coordinates_from_import(); },
         FAR_GRID_IMPORT_FRAME, true},
        {"restore of the geometry", [](Surface_Class& m) { m.restore_original_geometry(); }, FAR_GRID_IMPORT_FRAME,
         true},
        {"centring undone, then the geometry restored",
         [&](Surface_Class& m) {
             undo_centring(m);
             m.restore_original_geometry();
         },
         FAR_GRID_IMPORT_FRAME, true},
        {"saved and read back, then restored from import",
         [](Surface_Class& m) {
             Surface_Class loaded;
             ASSERT_EQ(load_surface_bytes(loaded, surface_to_bytes(m)), 1);
             loaded.restore_original_xyz_coordinates_from_import();
             m = loaded;
         },
         FAR_GRID_IMPORT_FRAME, true},
        {"point locations restored", [](Surface_Class& m) { m.restore_original_data_points_locations(0); },
         FAR_GRID_CENTRING, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Surface_Class map = far_grid_map();
        map.center_geometry_and_data_points();
        Recording_UI ui;
        ASSERT_EQ(map.downsample_mesh(program_folder, 0.5, &ui), 1) << testing::PrintToString(ui.messages());
        ASSERT_LT(map.Surface_Node_Set.size(), 25u);  // some nodes were collapsed
        expect_far_grid_in_frame(map, FAR_GRID_CENTRING, false);
        // The program keeps nodes where they were: each new node's original is a node of
        // the grid as imported.
        for (const Geometry_Vertex& v : map.Surface_Node_Set)
            EXPECT_TRUE(on_far_grid(v.Original_Position, FAR_GRID_IMPORT_FRAME))
                << testing::PrintToString(v.Original_Position);
        row.run(map);
        expect_far_grid_in_frame(map, row.frame, row.nodes_on_grid);
    }
}

TEST(GeometryEditing, CentringSeveralMapsRemovesTheirCommonNodeCentre) {
    STUDY_Class study;
    Surface_Class a = make_scene();
    Surface_Class b = make_octahedron(4.0, {30.0, 10.0, -6.0});  // 6 nodes each
    b.Ablation_Points = a.Ablation_Points;
    study.Surfaces = {a, b, make_scene()};
    Position centre{0.0, 0.0, 0.0};
    for (int m = 0; m < 2; ++m)
        for (const Geometry_Vertex& v : study.Surfaces[static_cast<std::size_t>(m)].Surface_Node_Set)
            for (std::size_t k = 0; k < 3; ++k) centre[k] += v.Position[k] / 12.0;

    const Positions a_before = positions_of(study.Surfaces[0]);
    const Positions b_before = positions_of(study.Surfaces[1]);
    study.center_geometries(0, 1);
    const Positions a_after = positions_of(study.Surfaces[0]);
    const Positions b_after = positions_of(study.Surfaces[1]);
    const auto shifted = [&](const Position& p) {
        return Position{p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
    };
    const auto expect_all_shifted = [&](const std::vector<Position>& after, const std::vector<Position>& before,
                                        const char* what) {
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) expect_near(after[i], shifted(before[i]), 1e-12, what);
    };
    expect_all_shifted(a_after.nodes, a_before.nodes, "nodes of map 0");
    expect_all_shifted(b_after.nodes, b_before.nodes, "nodes of map 1");
    expect_all_shifted(a_after.points, a_before.points, "points of map 0");
    expect_all_shifted(a_after.markers, a_before.markers, "markers of map 0");
    expect_all_shifted(b_after.markers, b_before.markers, "markers of map 1");
    expect_near(a_after.ablations[0], shifted(a_before.ablations[0]), 1e-12, "each ablation point once");
    expect_near(b_after.ablations[0], shifted(b_before.ablations[0]), 1e-12);
    expect_near(a_after.offset, shifted(a_before.offset), 1e-12);
    expect_near(b_after.offset, shifted(b_before.offset), 1e-12);
    expect_all_shifted(a_after.labels, a_before.labels, "labels of map 0");
    // The common centre of the nodes is now the origin.
    Position mean{0.0, 0.0, 0.0};
    for (const Positions* p : {&a_after, &b_after})
        for (const Position& n : p->nodes)
            for (std::size_t k = 0; k < 3; ++k) mean[k] += n[k] / 12.0;
    expect_near(mean, {0.0, 0.0, 0.0}, 1e-12);
    // Map 2 lies outside the range.
    EXPECT_EQ(positions_of(study.Surfaces[2]).nodes, positions_of(make_scene()).nodes);
    EXPECT_EQ(study.Surfaces[0].Segment_Present.size(), 500u);
    EXPECT_EQ(study.Surfaces[2].Segment_Present.size(), 0u);
}

TEST(GeometryEditing, CentringSeveralMapsIgnoresBadRangesAndMapsWithoutNodes) {
    STUDY_Class study;
    Surface_Class nodeless = make_scene();
    nodeless.Surface_Node_Set.clear();
    study.Surfaces = {nodeless, nodeless, make_scene()};
    const std::vector<std::pair<int, int>> ranges = {{0, 1}, {-1, 2}, {2, 1}, {0, 3}, {3, 3}};
    for (const auto& [first, last] : ranges) {
        STUDY_Class copy = study;
        copy.center_geometries(first, last);
        for (std::size_t m = 0; m < copy.Surfaces.size(); ++m) {
            const Positions before = positions_of(study.Surfaces[m]);
            const Positions after = positions_of(copy.Surfaces[m]);
            EXPECT_EQ(after.points, before.points) << first << ".." << last << " map " << m;
            EXPECT_EQ(after.ablations, before.ablations) << first << ".." << last << " map " << m;
            EXPECT_EQ(after.markers, before.markers) << first << ".." << last << " map " << m;
            EXPECT_EQ(after.offset, before.offset) << first << ".." << last << " map " << m;
            EXPECT_EQ(after.nodes, before.nodes) << first << ".." << last << " map " << m;
        }
    }
}

//---- Marker fitting -------------------------------------------------------------------------

namespace {

// A map holding one node, data point, ablation point and label at the probes of
// tests/reference/make_abc_fitting_reference.py, and its markers.
Surface_Class make_fitting_map() {
    Surface_Class map;
    map.Surface_Node_Set.resize(1);
    map.Surface_Node_Set[0].Position = {12.0, -3.0, 4.0};
    map.Data_Point_Set.resize(1);
    map.Data_Point_Set[0].Data_Points = {make_point(-7.5, 2.25, 6.0)};
    Ablation_Point_Class ablation;
    ablation.Position = {3.0, 8.0, -2.0};
    map.Ablation_Points.push_back(ablation);
    Label_Class label;
    label.Position = {-4.0, -4.0, 9.0};
    map.Labels.push_back(label);
    map.ABC_Registration_Markers.Points = {Point_3D{10, 0, 0}, Point_3D{0, 10, 0}, Point_3D{0, 0, 10}};
    return map;
}

std::vector<Position> fitting_positions(const Surface_Class& map) {
    const Positions p = positions_of(map);
    return {p.nodes[0], p.points[0], p.ablations[0], p.labels[0], p.markers[0], p.markers[1], p.markers[2]};
}

}  // namespace

TEST(GeometryEditing, FittingStepTurnsAndMovesEverythingAsTheReference) {
    Surface_Class map = make_fitting_map();
    map.perform_one_step_of_triangles_ABC_fitting(Point_3D{9.0, 1.0, 0.5}, Point_3D{-1.0, 9.5, 1.0},
                                                  Point_3D{0.5, -0.5, 11.0});
    // Printed by tests/reference/make_abc_fitting_reference.py (numpy, float64).
    const std::vector<Position> expected = {
        {11.964138236077183, -2.997444072969583, 4.0594999599386581},
        {-7.5367286360113344, 2.2474583232586429, 6.0644164397751332},
        {2.9600554587697472, 8.0009719043008616, -1.9372774521650982},
        {-4.0344997006794001, -4.001999649649953, 9.0629439999908037},
        {9.9624994405864253, 0.0025001234050270327, 0.060277916712675773},
        {-0.039999876491450224, 9.9999996257716095, 0.063611388865880816},
        {-0.035277638934900733, -0.0011108333103315715, 10.062499691358028},
    };
    const std::vector<Position> actual = fitting_positions(map);
    for (std::size_t i = 0; i < expected.size(); ++i) expect_near(actual[i], expected[i], 1e-12, std::to_string(i));
}

TEST(GeometryEditing, FittingStepWithAPureTranslationMovesEverythingByThreeFortiethsOfIt) {
    const Point_3D t{1.5, -2.0, 0.75};
    Surface_Class map = make_fitting_map();
    const std::vector<Position> before = fitting_positions(map);
    const auto& m = map.ABC_Registration_Markers.Points;
    map.perform_one_step_of_triangles_ABC_fitting(Point_3D{m[0].x + t.x, m[0].y + t.y, m[0].z + t.z},
                                                  Point_3D{m[1].x + t.x, m[1].y + t.y, m[1].z + t.z},
                                                  Point_3D{m[2].x + t.x, m[2].y + t.y, m[2].z + t.z});
    const std::vector<Position> after = fitting_positions(map);
    for (std::size_t i = 0; i < before.size(); ++i)
        expect_near(after[i], {before[i][0] + 0.075 * t.x, before[i][1] + 0.075 * t.y, before[i][2] + 0.075 * t.z},
                    1e-9, std::to_string(i));
}

TEST(GeometryEditing, FittingStepOnTargetsEqualToTheMarkersMovesNothing) {
    Surface_Class map = make_scene();
    const Positions before = positions_of(map);
    const auto m = map.ABC_Registration_Markers.Points;
    map.perform_one_step_of_triangles_ABC_fitting(m[0], m[1], m[2]);
    const Positions after = positions_of(map);
    EXPECT_EQ(after.nodes, before.nodes);
    EXPECT_EQ(after.points, before.points);
    EXPECT_EQ(after.ablations, before.ablations);
    EXPECT_EQ(after.labels, before.labels);
    EXPECT_EQ(after.markers, before.markers);
}

//---- Smoothing ------------------------------------------------------------------------------

TEST(GeometryEditing, SmoothingTakesTheMeanOfTheNeighboursInPlace) {
    Surface_Class map;
    map.Surface_Node_Set.resize(4);
    map.Surface_Node_Set[0].Position = {5.0, 5.0, 5.0};  // neighbours at (0, 0, 0) and (2, 0, 0)
    map.Surface_Node_Set[0].Neighbour_Nodes = {3, 1};
    map.Surface_Node_Set[1].Position = {2.0, 0.0, 0.0};
    map.Surface_Node_Set[1].Neighbour_Nodes = {0, 2};    // sees node 0 already moved
    map.Surface_Node_Set[2].Position = {7.0, 1.0, 0.0};  // no neighbours: stays
    map.Surface_Node_Set[3].Position = {0.0, 0.0, 0.0};
    map.Surface_Node_Set[3].Neighbour_Nodes = {1};
    EXPECT_EQ(map.smooth_map_geometry(), 1);
    EXPECT_EQ(map.Surface_Node_Set[0].Position, (Position{1.0, 0.0, 0.0}));
    EXPECT_EQ(map.Surface_Node_Set[1].Position, (Position{4.0, 0.5, 0.0}));
    EXPECT_EQ(map.Surface_Node_Set[2].Position, (Position{7.0, 1.0, 0.0}));
    EXPECT_EQ(map.Surface_Node_Set[3].Position, (Position{4.0, 0.5, 0.0}));
}

//---- Floating data points -------------------------------------------------------------------

namespace {

// The direct rule: some non-removed node inside the strict box of half-size r, and the
// nearest such node (squared distances from 1e8) nearer than r.
bool reference_keeps(const Surface_Class& map, const Position& p, double r) {
    double best = 1e8;
    bool found = false;
    for (const Geometry_Vertex& v : map.Surface_Node_Set) {
        if (v.Removed || !reference_in_box(p, v.Position, r)) continue;
        const double dx = p[0] - v.Position[0], dy = p[1] - v.Position[1], dz = p[2] - v.Position[2];
        const double d2 = dx * dx + dy * dy + dz * dz;
        if (d2 < best) {
            best = d2;
            found = true;
        }
    }
    return found && std::sqrt(best) < r;
}

}  // namespace

TEST(GeometryEditing, FloatingDeleteErasesPointsFarFromEveryNode) {
    Surface_Class map = make_grid_map(3, 3, 10.0);
    map.Surface_Node_Set[4].Removed = true;  // (10, 10, 0) does not count
    auto& points = map.Data_Point_Set[0].Data_Points;
    points = {make_point(0.0, 0.0, 4.0), make_point(10.0, 10.0, 1.0), make_point(20.0, 20.0, 6.0),
              make_point(10.0, 0.0, -4.0), make_point(0.0, 20.0, 5.0)};
    points[3].Identifier = 33;
    Recording_UI ui;
    EXPECT_EQ(map.delete_floating_data_points(0, 5.0, true, &ui), 3);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].Position, (Position{0.0, 0.0, 4.0}));
    EXPECT_EQ(points[1].Identifier, 33);
    EXPECT_TRUE(map.Data_Point_Set[0].Removed_Data_Points.empty());
    EXPECT_TRUE(ui.messages().empty());

    // Soft delete, an invalid set and a distance that is not a number erase nothing.
    EXPECT_EQ(map.delete_floating_data_points(0, 0.001, false, &ui), 0);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0], "Soft delete not implemented yet");
    EXPECT_EQ(map.delete_floating_data_points(1, 0.001, true, &ui), 0);
    EXPECT_EQ(map.delete_floating_data_points(-1, 0.001, true, &ui), 0);
    EXPECT_EQ(map.delete_floating_data_points(0, std::nan(""), true, &ui), 0);
    EXPECT_EQ(points.size(), 2u);
}

TEST(GeometryEditing, FloatingDeleteDecidesAsTheDirectRuleAndLeavesFreshLinks) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> coordinate(-3.0, 14.0);
    const std::vector<double> distances = {0.0, -1.0, 0.7, 1.5, 4.0, 20000.0, HUGE_VAL};
    for (double r : distances) {
        Surface_Class map = make_grid_map(12, 12, 1.0);
        for (std::size_t k = 0; k < map.Surface_Node_Set.size(); k += 7) map.Surface_Node_Set[k].Removed = true;
        map.Data_Points_Filling_Threshold_mm = 1.2;
        auto& points = map.Data_Point_Set[0].Data_Points;
        for (int j = 0; j < 200; ++j) {
            points.push_back(make_point(coordinate(rng), coordinate(rng), coordinate(rng) * 0.2));
            points.back().Identifier = j;
        }
        map.calculate_closest_nodes_and_data_points_ALL(0);

        // The expected survivors, in order, and the links of a fresh relink of them.
        Surface_Class expected = map;
        std::vector<Data_Point> kept;
        for (const Data_Point& p : points)
            if (reference_keeps(map, p.Position, r)) kept.push_back(p);
        expected.Data_Point_Set[0].Data_Points = kept;
        expected.calculate_closest_nodes_and_data_points_ALL(0);

        const int erased = map.delete_floating_data_points(0, r, true);
        EXPECT_EQ(erased, 200 - static_cast<int>(kept.size())) << "r " << r;
        ASSERT_EQ(points.size(), kept.size()) << "r " << r;
        for (std::size_t j = 0; j < kept.size(); ++j) {
            EXPECT_EQ(points[j].Identifier, kept[j].Identifier) << "r " << r;
            EXPECT_EQ(points[j].Closest_Node, expected.Data_Point_Set[0].Data_Points[j].Closest_Node) << "r " << r;
        }
        for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i) {
            const Node_Link a = node_link_of(map.Surface_Node_Set[i]);
            const Node_Link b = node_link_of(expected.Surface_Node_Set[i]);
            EXPECT_EQ(a.linked, b.linked) << "r " << r << " node " << i;
            EXPECT_EQ(a.nearest, b.nearest) << "r " << r << " node " << i;
            EXPECT_EQ(a.closest, b.closest) << "r " << r << " node " << i;
        }
    }
}

//---- Results that do not depend on where the map lies -------------------------------------

namespace {

// A closed, convex "D": the level-2 sphere of radius 20 around centre (162 nodes, facing
// outward) with its -x half flattened to a fifth. Its unit normals do not sum to zero
// (the flat side's all face -x), so a rule that measures the orientation from the origin
// turns them inward once the D lies some 60 mm away along +x. Neighbours and areas are
// built; normals are not.
Surface_Class make_d_shape(const Position& centre) {
    Surface_Class map;
    make_sphere(map, 20.0, 2);
    for (Geometry_Vertex& v : map.Surface_Node_Set) {
        if (v.Position[0] < 0.0) v.Position[0] *= 0.2;
        for (std::size_t a = 0; a < 3; ++a) v.Position[a] += centre[a];
        v.Original_Position = v.Position;
    }
    map.find_neig_nodes_and_neig_triangles();
    map.calculate_areas_of_triangles();
    return map;
}

// The D with a kept point on node 1, a removed point on node 2 (each point's Identifier
// names its node), an ablation point on node 3 and a label on node 5 (its normal along +x).
Surface_Class make_furnished_d(const Position& centre) {
    Surface_Class map = make_d_shape(centre);
    const auto at = [&](int node) { return map.Surface_Node_Set[static_cast<std::size_t>(node)].Position; };
    map.Data_Point_Set.resize(1);
    map.Data_Point_Set[0].Data_Points = {make_point(at(1)[0], at(1)[1], at(1)[2])};
    map.Data_Point_Set[0].Removed_Data_Points = {make_point(at(2)[0], at(2)[1], at(2)[2])};
    map.Data_Point_Set[0].Data_Points[0].Identifier = 1;  // the node each point sits on
    map.Data_Point_Set[0].Removed_Data_Points[0].Identifier = 2;
    Ablation_Point_Class ablation;
    ablation.Position = at(3);
    map.Ablation_Points.push_back(ablation);
    Label_Class label;
    label.Position = at(5);
    label.Normal = {1.0, 0.0, 0.0};
    map.Labels.push_back(label);
    return map;
}

Position minus(const Position& a, const Position& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Everything placed on the box relative to the node it was put on: zero while it stays on
// the map.
std::vector<Position> furnishing_offsets(const Surface_Class& map) {
    const auto node = [&](int k) { return map.Surface_Node_Set[static_cast<std::size_t>(k)].Position; };
    std::vector<Position> out;
    for (const Data_Point_Set_Class& set : map.Data_Point_Set)
        for (const auto* list : {&set.Data_Points, &set.Removed_Data_Points})
            for (const Data_Point& p : *list)
                out.push_back(minus(p.Position, node(p.Identifier)));
    out.push_back(minus(map.Ablation_Points[0].Position, node(3)));
    out.push_back(minus(map.Labels[0].Position, node(5)));
    return out;
}

}  // namespace

// Each geometry operation on the same D at the origin and shifted by 150 mm and 1,000 mm:
// with the shift undone, the results agree (the smoothing to the rounding of the volume's
// single-precision cross products).
TEST(GeometryEditing, ResultsDoNotDependOnWhereTheMapLies) {
    struct Row {
        const char* name;
        // The result, with the shift undone where it is a position.
        std::function<std::vector<double>(const Position& shift)> run;
        double tolerance;
    };
    const auto flat = [](const std::vector<Position>& positions, const Position& shift) {
        std::vector<double> out;
        for (const Position& p : positions)
            for (std::size_t a = 0; a < 3; ++a) out.push_back(p[a] - shift[a]);
        return out;
    };
    const auto node_positions = [](const Surface_Class& map) {
        std::vector<Position> out;
        for (const Geometry_Vertex& v : map.Surface_Node_Set) out.push_back(v.Position);
        return out;
    };
    const std::vector<Row> rows = {
        {"normals face outward",
         [&](const Position& shift) {
             for (bool reversed : {false, true}) {
                 Surface_Class map = make_d_shape(shift);
                 if (reversed)
                     for (Geometry_Triangle& t : map.Triangles_Set) std::swap(t.Nodes[1], t.Nodes[2]);
                 map.calculate_normals();
                 for (const Geometry_Triangle& t : map.Triangles_Set) {
                     const Position& a = map.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[0])].Position;
                     const Position out = minus(a, shift);
                     EXPECT_GT(out[0] * t.Normal[0] + out[1] * t.Normal[1] + out[2] * t.Normal[2], 0.0)
                         << "reversed " << reversed;
                 }
             }
             Surface_Class map = make_d_shape(shift);
             map.calculate_normals();
             std::vector<double> out;
             for (const Geometry_Vertex& v : map.Surface_Node_Set) out.insert(out.end(), v.Normal.begin(), v.Normal.end());
             return out;
         },
         1e-6},
        {"smoothing with the volume kept",
         [&](const Position& shift) {
             Surface_Class map = make_d_shape(shift);
             const double volume = map.get_volume();
             for (int step = 0; step < 3; ++step) {
                 map.smooth_map_geometry();
                 map.rescale_geometry_to_reach_specified_volume(volume);
             }
             return flat(node_positions(map), shift);
         },
         1e-6},
        {"rotation",
         [&](const Position& shift) {
             Surface_Class map = make_furnished_d(shift);
             const Surface_Class before = map;
             map.make_geometrical_transformation(0.0, 0.0, 0.0, 0.4, 0.0, 1.0, 1.0, 1.0, 0);
             // Rigid: every edge keeps its length, and all that sat on a node still does.
             for (const Geometry_Triangle& t : map.Triangles_Set)
                 for (int e = 0; e < 3; ++e) {
                     const auto length = [&](const Surface_Class& m) {
                         const Position d = minus(m.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[e])].Position,
                                                  m.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[(e + 1) % 3])].Position);
                         return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                     };
                     EXPECT_NEAR(length(map), length(before), 1e-9);
                 }
             for (const Position& d : furnishing_offsets(map)) expect_near(d, {0.0, 0.0, 0.0}, 1e-9, "furnishing");
             // The label's normal turns with it: +x towards -z.
             expect_near(map.Labels[0].Normal, {std::cos(0.4), 0.0, -std::sin(0.4)}, 1e-15, "label normal");
             return flat(node_positions(map), shift);
         },
         1e-9},
        {"centring, restoring points and undoing the centring",
         [&](const Position& shift) {
             Surface_Class map = make_furnished_d(shift);
             map.center_geometry_and_data_points();
             std::vector<Position> results = node_positions(map);  // centred: no shift left
             // The point removed before the centring comes back on its node.
             map.Data_Point_Set[0].undelete_data_point(0);
             for (const Position& d : furnishing_offsets(map)) expect_near(d, {0.0, 0.0, 0.0}, 1e-9, "after centring");
             // Points moved off the map are restored onto it, in the centred frame.
             for (Data_Point& p : map.Data_Point_Set[0].Data_Points) p.Position[2] += 3.0;
             map.restore_original_data_points_locations(0);
             for (const Position& d : furnishing_offsets(map)) expect_near(d, {0.0, 0.0, 0.0}, 1e-9, "restored points");
             // Back to the imported frame, everything with the map.
             map.restore_original_xyz_coordinates_from_import();
             for (const Position& d : furnishing_offsets(map)) expect_near(d, {0.0, 0.0, 0.0}, 1e-9, "imported frame");
             const std::vector<double> imported = flat(node_positions(map), shift);
             std::vector<double> out = flat(results, {0.0, 0.0, 0.0});
             out.insert(out.end(), imported.begin(), imported.end());
             return out;
         },
         1e-9},
        {"point in a 1 mm tetrahedron",
         [&](const Position& s) {
             Tamrel_Numerical_Library lib;
             const Position v[4] = {s, {s[0] + 1.0, s[1], s[2]}, {s[0], s[1] + 1.0, s[2]}, {s[0], s[1], s[2] + 1.0}};
             // The centroid, a point just inside the slanted face and one just beyond it.
             const Position probes[3] = {{s[0] + 0.25, s[1] + 0.25, s[2] + 0.25},
                                         {s[0] + 0.33, s[1] + 0.33, s[2] + 0.33},
                                         {s[0] + 0.34, s[1] + 0.34, s[2] + 0.34}};
             std::vector<double> out;
             for (const Position& p : probes)
                 out.push_back(lib.is_xyz_in_tetrahedron(p[0], p[1], p[2], v[0][0], v[0][1], v[0][2], v[1][0], v[1][1],
                                                         v[1][2], v[2][0], v[2][1], v[2][2], v[3][0], v[3][1], v[3][2]));
             EXPECT_EQ(out, (std::vector<double>{1.0, 1.0, 0.0}));
             return out;
         },
         0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<double> at_origin = row.run({0.0, 0.0, 0.0});
        for (double distance : {150.0, 1000.0}) {
            SCOPED_TRACE(distance);
            const std::vector<double> shifted = row.run({distance, 0.6 * distance, -0.3 * distance});
            ASSERT_EQ(shifted.size(), at_origin.size());
            for (std::size_t k = 0; k < at_origin.size(); ++k) EXPECT_NEAR(shifted[k], at_origin[k], row.tolerance) << k;
        }
    }
}

// A position that is not finite (a damaged import) is left out of the centre, so that it
// turns no other node, point or map into NaN; with no finite position nothing moves.
TEST(GeometryEditing, CentringLeavesOutPositionsThatAreNotFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Surface_Class map;
    map.Surface_Node_Set.resize(3);
    map.Surface_Node_Set[1].Position = {2.0, 0.0, 0.0};
    map.Surface_Node_Set[2].Position = {nan, 1.0, 1.0};
    map.Data_Point_Set.resize(1);
    map.Data_Point_Set[0].Data_Points = {make_point(7.0, 0.0, 0.0), make_point(inf, 0.0, 0.0)};
    map.center_geometry_and_data_points();  // centre (0 + 2 + 7) / 3 = 3
    EXPECT_EQ(map.Surface_Node_Set[0].Position, (Position{-3.0, 0.0, 0.0}));
    EXPECT_EQ(map.Surface_Node_Set[1].Position, (Position{-1.0, 0.0, 0.0}));
    EXPECT_EQ(map.Data_Point_Set[0].Data_Points[0].Position, (Position{4.0, 0.0, 0.0}));
    EXPECT_EQ(map.Centering_Offset.x, -3.0);

    // Several maps: map 1's NaN node does not count, and map 0 stays finite.
    STUDY_Class study;
    study.Surfaces.resize(2);
    study.Surfaces[0].Surface_Node_Set.resize(2);
    study.Surfaces[0].Surface_Node_Set[1].Position = {2.0, 2.0, 2.0};
    study.Surfaces[1].Surface_Node_Set.resize(2);
    study.Surfaces[1].Surface_Node_Set[0].Position = {nan, nan, nan};
    study.Surfaces[1].Surface_Node_Set[1].Position = {4.0, 4.0, 4.0};
    study.center_geometries(0, 1);  // centre (0 + 2 + 4) / 3 = 2 on each axis
    EXPECT_EQ(study.Surfaces[0].Surface_Node_Set[0].Position, (Position{-2.0, -2.0, -2.0}));
    EXPECT_EQ(study.Surfaces[0].Surface_Node_Set[1].Position, (Position{0.0, 0.0, 0.0}));
    EXPECT_EQ(study.Surfaces[1].Surface_Node_Set[1].Position, (Position{2.0, 2.0, 2.0}));
    EXPECT_EQ(study.Surfaces[1].Centering_Offset.x, -2.0);

    // Nothing finite: nothing moves.
    Surface_Class lost;
    lost.Surface_Node_Set.resize(1);
    lost.Surface_Node_Set[0].Position = {nan, 0.0, 0.0};
    lost.center_geometry_and_data_points();
    EXPECT_EQ(lost.Centering_Offset.x, 0.0);
    EXPECT_EQ(lost.Surface_Node_Set[0].Position[1], 0.0);
}
