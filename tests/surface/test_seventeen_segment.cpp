// The 17-segment polar layout of a left-ventricle map: the wheel's sectors, the layout of
// a synthetic ventricle (checked node by node against the map's own walk, distance and
// nearest-node operations), the degenerate apex, missing segment names, and the segment
// queries at a node.

#include "model/segments_list.h"
#include "numerics/program_paths.h"
#include "support/hemisphere_ventricle.h"
#include "support/recording_user_interaction.h"
#include "support/test_paths.h"
#include "surface/study.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double PI = std::numbers::pi;
const std::string DEGENERATE = "Apex_Dist+dp_to_base == 0 in 17segments marking.";

std::string shipped_segment_names() {
    return read_file_bytes(std::filesystem::path(ZENTREL_SOURCE_DIR) / "data" / "Segments_Codes.txt");
}

// The segment names as the program has them: the shipped file in a program folder, the
// per-user copy in a user folder, both temporary.
struct Segment_Names {
    Temp_Folder folder;
    Program_Paths paths;
    Segments_List_Class list;
    Recording_User_Interaction ui;

    explicit Segment_Names(const std::string& shipped = shipped_segment_names()) {
        paths.Program_Folder = folder / "program";
        paths.User_Folder = folder / "user";
        std::filesystem::create_directories(paths.Program_Folder);
        write_file_bytes(paths.Program_Folder / Segments_List_Class::File_Name, shipped);
        list.UI = &ui;
        EXPECT_EQ(list.open_user_list(paths), 1);
    }
    int id(const std::string& name) const {
        const int k = list.get_segment_ptr_from_name(name);
        return k < 0 ? -1 : list.Segments[static_cast<std::size_t>(k)].Id;
    }
};

// A left ventricle as a hemisphere of radius 40 mm: the apex (node 0) at the bottom,
// `rings` rings of `per_ring` nodes up to the open base. Junctions on the base ring:
// septal-anterior at 0 degrees, anterior-lateral at 120, septal-lateral at 240; the walls
// painted by region fills seeded half-way up at 60, 180 and 300 degrees.
Surface_Class left_ventricle(const Segment_Names& names, int rings, int per_ring) {
    Surface_Class map = hemisphere_ventricle(rings, per_ring);
    map.Surface_Name = "LV";
    auto node = [per_ring](int ring, int j) { return hemisphere_ventricle_node(per_ring, ring, j); };
    for (const char* kind : {"Voltage", "Segmented areas"}) {
        Value_Description_Class v;
        v.Name = kind;
        map.Values_List.add_value(v);
    }
    EXPECT_EQ(map.initialize_surface(), 1);
    map.propagate_region(names.id("LV_Anterior"), node(rings / 2, per_ring / 6));
    map.propagate_region(names.id("LV_Lateral"), node(rings / 2, per_ring / 2));
    map.propagate_region(names.id("LV_Septal"), node(rings / 2, 5 * per_ring / 6));
    return map;
}

int first_triangle_segment(const Surface_Class& map, int node) {
    const auto& around = map.Surface_Node_Set[static_cast<std::size_t>(node)].Neighbour_Triangles;
    return around.empty() ? -1 : map.Triangles_Set[static_cast<std::size_t>(around[0])].Segment_Id;
}

// The polar segment of every node, computed the slow way with the map's own operations
// (greedy walk, distance to a path, nearest node over the whole wheel) from the painted
// map as it was before the run.
std::vector<int> reference_layout(Surface_Class map, Segment_Names& names) {
    Surface_Class wheel;
    wheel.generate_wheel_sample(nullptr, 50, 1.0);
    for (std::size_t t = 0; t < wheel.Triangles_Set.size(); ++t) {
        double x = 0, y = 0, z = 0;
        wheel.get_xyz_centre_of_triangle(static_cast<int>(t), x, y, z);
        const int k = STUDY_Class::polar_segment_number(x, z);
        wheel.Triangles_Set[t].Segment_Id = k > 0 ? names.id("S" + std::to_string(k)) : -1;
    }
    struct Wall {
        const char* name;
        int j1, j2, side1, side2, base;
        double offset;
    };
    const Wall walls[] = {{"LV_Anterior", 1, 3, 0, 2, 4, 0.0},
                          {"LV_Lateral", 3, 2, 2, 1, 5, 2 * PI / 3},
                          {"LV_Septal", 2, 1, 1, 0, 3, 4 * PI / 3}};
    std::vector<int> layout(map.Surface_Node_Set.size(), -1);
    double previous = 0.0;
    bool have_previous = false;
    const int apex = map.LV_Landmark_Node_Ptrs[0];
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const int node = static_cast<int>(i);
        const int segment = first_triangle_segment(map, node);
        for (const Wall& w : walls) {
            if (segment != names.id(w.name)) continue;
            const double L = map.get_path_length(node, apex);
            const double base = map.get_distance_to_path(node, map.LV_Segmentation_Paths[static_cast<std::size_t>(w.base)]);
            double rho = L / (L + base);
            if (L + base == 0.0) {
                const double sum = map.get_path_length(map.LV_Landmark_Node_Ptrs[static_cast<std::size_t>(w.j1)], apex) +
                                   map.get_path_length(map.LV_Landmark_Node_Ptrs[static_cast<std::size_t>(w.j2)], apex);
                rho = sum == 0.0 ? 0.0 : 2 * L / sum;
            }
            const double d1 = map.get_distance_to_path(node, map.LV_Segmentation_Paths[static_cast<std::size_t>(w.side1)]);
            const double d2 = map.get_distance_to_path(node, map.LV_Segmentation_Paths[static_cast<std::size_t>(w.side2)]);
            double phi = d1 + d2 == 0.0 ? (have_previous ? previous : w.offset + PI / 3)
                                        : d1 * (2 * PI / 3) / (d1 + d2) + w.offset;
            previous = phi;
            have_previous = true;
            const int spot = wheel.get_closest_node_to_xyz(50 * rho * std::cos(phi), 0.0, 50 * rho * std::sin(phi), 1000.0);
            layout[i] = spot < 0 ? -1 : first_triangle_segment(wheel, spot);
            break;
        }
    }
    return layout;
}

}  // namespace

TEST(SeventeenSegment, WheelSectors) {
    struct Case {
        double r, theta;
        int segment;
    };
    const Case cases[] = {
        {5.0, 1.0, 17},  {30.0, 0.0, 8},     {45.0, PI / 2, 1}, {20.0, PI, 16},   {30.0, PI / 2, 7},
        {45.0, -PI / 2, 4}, {20.0, -PI / 2, 15}, {30.0, PI, 11}, {45.0, 3.0, 5},   {45.0, 2.9, 6},
        {20.0, 0.0, 14}, {20.0, PI / 2, 13}, {30.0, -0.5, 9}, {30.0, -1.5, 10}, {30.0, 2.5, 12},
        {45.0, -0.5, 3}, {45.0, 0.5, 2},
        // Exactly on a ring boundary: no segment.
        {10.0, 0.0, -1}, {25.0, 0.0, -1}, {37.5, 0.0, -1}};
    std::set<int> seen;
    for (const Case& c : cases) {
        const int k = STUDY_Class::polar_segment_number(c.r * std::cos(c.theta), c.r * std::sin(c.theta));
        EXPECT_EQ(k, c.segment) << "r " << c.r << " theta " << c.theta;
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 18u);  // all 17 and "none"
    EXPECT_EQ(STUDY_Class::polar_segment_number(25.0, 0.0), -1);
    EXPECT_EQ(STUDY_Class::polar_segment_number(0.0, -25.0), -1);
}

TEST(SeventeenSegment, LaysTheVentricleOntoTheWheel) {
    Segment_Names names;
    STUDY_Class study;
    study.add_empty_surface("Other");
    study.Surfaces[0].Triangles_Set.resize(2);
    study.Surfaces[0].Triangles_Set[1].Segment_Id = names.id("LV_Septal");
    study.Surfaces.push_back(left_ventricle(names, 30, 48));
    const std::vector<int> expected = reference_layout(study.Surfaces[1], names);
    const std::vector<std::int32_t> apex_to_l1 = study.Surfaces[1].LV_Segmentation_Paths[0];
    const std::vector<int> painted = [&] {
        std::vector<int> s;
        for (std::size_t i = 0; i < study.Surfaces[1].Surface_Node_Set.size(); ++i)
            s.push_back(first_triangle_segment(study.Surfaces[1], static_cast<int>(i)));
        return s;
    }();

    Recording_User_Interaction ui;
    study.perform_17_nuclear_segmentation(&ui, 1, names.list);
    const Surface_Class& lv = study.Surfaces[1];

    // The fast walks and nearest search give what the map's own operations give.
    ASSERT_EQ(lv.Surface_Node_Set.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(lv.Surface_Node_Set[i].Polar_Segment_Id, expected[i]) << "node " << i;

    // The study keeps its maps; the other map is untouched.
    ASSERT_EQ(study.Surfaces.size(), 2u);
    EXPECT_EQ(study.Surfaces[0].Surface_Name, "Other");
    EXPECT_EQ(study.Surfaces[0].Triangles_Set[1].Segment_Id, names.id("LV_Septal"));

    std::set<int> polar_ids;
    for (int k = 1; k <= 17; ++k) polar_ids.insert(names.id("S" + std::to_string(k)));
    std::set<int> used;
    for (const Geometry_Triangle& t : lv.Triangles_Set) {
        EXPECT_TRUE(t.Segment_Id == -1 || polar_ids.count(t.Segment_Id) == 1) << t.Segment_Id;
        used.insert(t.Segment_Id);
    }
    for (int id : polar_ids) {
        EXPECT_EQ(used.count(id), 1u) << "segment id " << id << " covers no triangle";
        ASSERT_LT(static_cast<std::size_t>(id), lv.Segment_Present.size());
        EXPECT_TRUE(lv.Segment_Present[static_cast<std::size_t>(id)]) << id;
    }
    EXPECT_EQ(lv.Values_List.Current_Value_Name, "Segmented areas");

    // Wall nodes on the apex to septal-anterior path (d1 = 0) sit at angle 0.
    const std::set<int> angle_zero = {names.id("S17"), names.id("S14"), names.id("S8"), names.id("S2")};
    int on_path = 0;
    for (std::int32_t n : apex_to_l1)
        if (painted[static_cast<std::size_t>(n)] == names.id("LV_Anterior")) {
            ++on_path;
            EXPECT_EQ(angle_zero.count(lv.Surface_Node_Set[static_cast<std::size_t>(n)].Polar_Segment_Id), 1u) << n;
        }
    EXPECT_GT(on_path, 0);
    // Nodes of no wall keep -1 (the base of a wall path may be unpainted).
    for (std::size_t i = 0; i < painted.size(); ++i)
        if (painted[i] <= 0) {
            EXPECT_EQ(lv.Surface_Node_Set[i].Polar_Segment_Id, -1) << i;
        }

    // Progress: the steps, one per line, and the wheel's initialisation between them.
    for (const char* line : {"Transforms currently selected value to polar plot using three segments: anterior,lateral and septal",
                             "Marking 17 segments on auxiliary...", "Smoothing segmentation..."})
        EXPECT_NE(std::find(ui.lines.begin(), ui.lines.end(), line), ui.lines.end()) << line;
    EXPECT_GT(ui.pump_count(), 0);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_TRUE(names.ui.messages().empty());  // every name was in the list
}

TEST(SeventeenSegment, ApexOnTheBasePathIsReported) {
    Segment_Names names;
    // Septal-anterior junction at the apex: the anterior base path starts there. A second
    // variant puts the anterior-lateral junction there too, so both junction walks are
    // empty and the fallback radius is 0 rather than 0 / 0.
    for (bool both : {false, true}) {
        STUDY_Class study;
        study.Surfaces.push_back(left_ventricle(names, 12, 24));
        Surface_Class& lv = study.Surfaces[0];
        lv.LV_Landmark_Node_Ptrs[1] = 0;
        if (both) lv.LV_Landmark_Node_Ptrs[3] = 0;
        lv.compute_paths_for_4_point_LV_segmentation();
        for (Geometry_Triangle& t : lv.Triangles_Set) t.Segment_Id = names.id("LV_Anterior");
        const std::vector<int> expected = reference_layout(lv, names);

        Recording_User_Interaction ui;
        study.perform_17_nuclear_segmentation(&ui, 0, names.list);
        EXPECT_EQ(ui.messages(), std::vector<std::string>{DEGENERATE}) << both;
        EXPECT_EQ(study.Surfaces[0].Surface_Node_Set[0].Polar_Segment_Id, names.id("S17")) << both;
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(study.Surfaces[0].Surface_Node_Set[i].Polar_Segment_Id, expected[i]) << both << " node " << i;
    }
}

// Without the apex or a base junction nothing is laid out: the walls would fall into S17
// or wrong sectors. The message names what is missing; the map keeps its segments.
TEST(SeventeenSegment, MissingLandmarksAreNamedAndNothingIsMarked) {
    Segment_Names names;
    struct Case {
        const char* what;
        std::vector<int> unset;
        std::string missing;
    };
    const Case cases[] = {
        {"none set", {0, 1, 2, 3},
         "Apex, Septal-Anterior junction (base), Septal-Lateral junction (base), Anterior-Lateral junction (base)"},
        {"only L3 forgotten", {3}, "Anterior-Lateral junction (base)"},
        {"apex beyond the nodes", {}, "Apex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        STUDY_Class study;
        study.Surfaces.push_back(left_ventricle(names, 12, 24));
        Surface_Class& lv = study.Surfaces[0];
        for (int k : c.unset) lv.LV_Landmark_Node_Ptrs[static_cast<std::size_t>(k)] = -1;
        if (c.unset.empty()) lv.LV_Landmark_Node_Ptrs[0] = static_cast<std::int32_t>(lv.Surface_Node_Set.size());
        const Surface_Class before = lv;
        Recording_User_Interaction ui;
        EXPECT_FALSE(study.perform_17_nuclear_segmentation(&ui, 0, names.list));
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"17 segments need the LV landmarks; not set: " + c.missing +
                                                          ". Nothing was marked."});
        for (std::size_t t = 0; t < before.Triangles_Set.size(); ++t)
            ASSERT_EQ(lv.Triangles_Set[t].Segment_Id, before.Triangles_Set[t].Segment_Id) << t;
        for (std::size_t i = 0; i < before.Surface_Node_Set.size(); ++i)
            ASSERT_EQ(lv.Surface_Node_Set[i].Polar_Segment_Id, before.Surface_Node_Set[i].Polar_Segment_Id) << i;
        EXPECT_EQ(lv.Values_List.Current_Value_Name, before.Values_List.Current_Value_Name);
    }
}

TEST(SeventeenSegment, MissingNamesGoToTheUserFile) {
    std::string shipped = shipped_segment_names();
    const std::string s17 = "77 S17 191 29 104 \n";
    const std::size_t at = shipped.find(s17);
    ASSERT_NE(at, std::string::npos);
    shipped.erase(at, s17.size());
    Segment_Names names(shipped);

    STUDY_Class study;
    study.Surfaces.push_back(left_ventricle(names, 12, 24));
    study.perform_17_nuclear_segmentation(nullptr, 0, names.list);

    EXPECT_EQ(names.ui.messages(), std::vector<std::string>{"Segment not found get_segment_id() "});
    const int s17_id = names.id("S17");
    EXPECT_GT(s17_id, 0);
    const std::string user_file = read_file_bytes(names.paths.User_Folder / Segments_List_Class::File_Name);
    EXPECT_NE(user_file.find(" S17 "), std::string::npos);
    EXPECT_EQ(read_file_bytes(names.paths.Program_Folder / Segments_List_Class::File_Name), shipped);
    const auto& triangles = study.Surfaces[0].Triangles_Set;
    EXPECT_TRUE(std::any_of(triangles.begin(), triangles.end(),
                            [s17_id](const Geometry_Triangle& t) { return t.Segment_Id == s17_id; }));
}

TEST(SeventeenSegment, InvalidMapIndexDoesNothing) {
    Segment_Names names;
    STUDY_Class study;
    study.Surfaces.push_back(left_ventricle(names, 8, 12));
    const std::vector<Geometry_Triangle> before = study.Surfaces[0].Triangles_Set;
    for (int map : {-1, 1, 1000}) {
        Recording_User_Interaction ui;
        study.perform_17_nuclear_segmentation(&ui, map, names.list);
        EXPECT_TRUE(ui.lines.empty());
        ASSERT_EQ(study.Surfaces.size(), 1u);
        for (std::size_t t = 0; t < before.size(); ++t)
            EXPECT_EQ(study.Surfaces[0].Triangles_Set[t].Segment_Id, before[t].Segment_Id);
    }
}

TEST(SeventeenSegment, SegmentAtANode) {
    Segment_Names names;
    STUDY_Class study;
    study.add_empty_surface("Grid");
    Surface_Class& grid = study.Surfaces[0];
    grid.generate_square_sample(nullptr, 3, 2, 1.0);
    Geometry_Vertex lonely;  // a node without a triangle
    grid.Surface_Node_Set.push_back(lonely);
    grid.find_neig_nodes_and_neig_triangles();
    for (Geometry_Triangle& t : grid.Triangles_Set) t.Segment_Id = 999;  // not in the list
    grid.Triangles_Set[0].Segment_Id = names.id("S1");                  // first triangle of node 0

    struct Case {
        int current, node;
        std::string name;
        int id;
    };
    const Case cases[] = {{0, 0, "S1", names.id("S1")}, {0, 5, "Not_Recognized", 999}, {0, 6, "", -1},
                          {0, -1, "", -1},                {0, 7, "", -1},                {-1, 0, "", -1},
                          {1, 0, "", -1}};
    for (const Case& c : cases) {
        study.Current_Surface = c.current;
        EXPECT_EQ(study.get_segment_name_at_given_node(7, c.node, names.list), c.name) << c.current << "/" << c.node;
        EXPECT_EQ(study.get_segment_id_at_given_node(7, c.node), c.id) << c.current << "/" << c.node;
    }
    STUDY_Class empty;
    EXPECT_EQ(empty.get_segment_name_at_given_node(0, 0, names.list), "");
    EXPECT_EQ(empty.get_segment_id_at_given_node(0, 0), -1);
}
