// Mesh decimation through the outside program: what it is handed, how it is started, what
// is read back, and that every failure leaves the map as it was and no file behind.
// Stand-in programs are shell scripts written into a program folder whose path holds a
// blank, quotes and "$(x)", so that any shell or quoting on the way would show.

#include "numerics/vf_mesh_text.h"
#include "surface/surface.h"

#include "support/fake_program.h"
#include "support/file_size_limit.h"
#include "support/recording_user_interaction.h"
#include "support/sphere_mesh.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The surface record of the map: equal bytes mean an unchanged map.
std::string record_of(const Surface_Class& map) {
    std::ostringstream out;
    map.save_object_to_stream(&out, nullptr);
    return out.str();
}

// Nodes 0-3 form three faces of a tetrahedron; node 4 stands alone. Everything that indexes nodes is set.
Surface_Class small_map() {
    Surface_Class map;
    const std::array<double, 3> positions[] = {
        {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0.5}, {1.234567891, 0, -2}};
    for (const auto& p : positions) {
        Geometry_Vertex v;
        v.Position = p;
        v.Original_Position = {9, 9, 9};
        v.Normal = {0, 0, 1};
        v.Values = {{1.5}};
        map.Surface_Node_Set.push_back(v);
    }
    map.Surface_Node_Set[2].Removed = true;  // handed over all the same
    for (const std::array<std::int32_t, 3>& t : {std::array<std::int32_t, 3>{0, 1, 2}, {1, 3, 2}, {0, 3, 1}}) {
        Geometry_Triangle g;
        g.Nodes = t;
        g.Segment_Id = 5;
        map.Triangles_Set.push_back(g);
    }
    map.find_neig_nodes_and_neig_triangles();

    Value_Description_Class kind;
    kind.Name = "LAT";
    map.Values_List.add_value(kind);
    Data_Point_Set_Class set;
    set.Data_Points.resize(2);
    map.Data_Point_Set.push_back(set);

    map.Current_Triangle_Ptr = 1;
    map.Path_Nodes = {0, 1};
    map.Path_Start_Node_Ptr = 0;
    map.Path_Intermediate_Node_Ptr = 1;
    map.Path_End_Node_Ptr = 3;
    map.LV_Landmark_Node_Ptrs[0] = 3;
    map.LV_Landmark_Node_Ptrs[9] = 1;
    map.LV_Segmentation_Paths[0] = {0, 1};
    map.LV_Segmentation_Paths[5] = {3};
    map.Propagation_Front = {2};
    map.Connectivity_Matrix.create_matrix(5, 5);
    map.Connectivity_Matrix.Data.assign(25, 1.0f);
    for (auto* list : {&map.LIA_Occurrences, &map.LRA_Occurrences, &map.Focal_Occurrences}) list->resize(1);
    return map;
}

constexpr const char* SMALL_MAP_INPUT =
    "v 0 0 0 \nv 2 0 0 \nv 0 2 0 \nv 2 2 0.5 \nv 1.23457 0 -2 \nf 1 2 3 \nf 2 4 3 \nf 1 4 2 \n";

// Copies the input to the output and records its arguments and the input it was given.
constexpr const char* COPYING_PROGRAM =
    "printf '%s\\n' \"$#\" \"$1\" \"$2\" \"$3\" > \"$d/argv.txt\"\n"
    "cp \"$1\" \"$d/input.txt\"\n"
    "cp \"$1\" \"$2\"\n";

const std::string PROGRESS_START = "Max geo nodes number exceeded, simplifying mesh...";

TEST(MeshDecimation, CopyingProgramGetsTheMeshAndItsResultReplacesTheMap) {
    Fake_Program program;
    program.install(COPYING_PROGRAM);
    Surface_Class map = small_map();
    map.Triangles_Set[1].Segment_Id = 6;
    map.Triangles_Set[2].Removed = 1;
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i)
        map.Surface_Node_Set[i].Values = {{1.5 + static_cast<double>(i)}};
    Recording_User_Interaction ui;

    ASSERT_EQ(map.downsample_mesh(program.folder(), 0.5, &ui), 1);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{});
    EXPECT_EQ(ui.lines, (std::vector<std::string>{PROGRESS_START, "Geometry nodes number decreased from 5 to 5..."}));

    // The input: every node (the removed one too) with six significant digits, then the
    // triangles counted from 1; each line ends in a blank and a line feed.
    EXPECT_EQ(read_file_bytes(program.file("input.txt")), SMALL_MAP_INPUT);

    // Three arguments: input and output in the private working folder, the ratio.
    std::istringstream argv(read_file_bytes(program.file("argv.txt")));
    std::string count, input, output, ratio;
    std::getline(argv, count);
    std::getline(argv, input);
    std::getline(argv, output);
    std::getline(argv, ratio);
    EXPECT_EQ(count, "3");
    EXPECT_EQ(ratio, "0.5");
    EXPECT_EQ(fs::path(input).parent_path(), fs::path(output).parent_path());
    EXPECT_NE(input, output);
    EXPECT_EQ(program.working_folder(), fs::weakly_canonical(fs::path(input).parent_path()).string());
    EXPECT_EQ(program.working_folder_mode(), "700");
    EXPECT_FALSE(fs::exists(fs::path(input).parent_path())) << "the working folder is left behind";

    // The mesh read back: triangle "f 1 2 3" is nodes 0, 1, 2. Each triangle and node
    // takes the segment, removed mark and values of the old one where it lies.
    ASSERT_EQ(map.Surface_Node_Set.size(), 5u);
    ASSERT_EQ(map.Triangles_Set.size(), 3u);
    EXPECT_EQ(map.Triangles_Set[0].Nodes, (std::array<std::int32_t, 3>{0, 1, 2}));
    EXPECT_EQ(map.Triangles_Set[1].Nodes, (std::array<std::int32_t, 3>{1, 3, 2}));
    EXPECT_EQ(map.Triangles_Set[2].Nodes, (std::array<std::int32_t, 3>{0, 3, 1}));
    const std::int32_t segments[] = {5, 6, 5};
    const std::int32_t removed[] = {0, 0, 1};
    for (std::size_t t = 0; t < 3; ++t) {
        EXPECT_EQ(map.Triangles_Set[t].Segment_Id, segments[t]) << t;
        EXPECT_EQ(map.Triangles_Set[t].Removed, removed[t]) << t;
        EXPECT_GT(map.Triangles_Set[t].Area, 0.0) << t;
    }

    // Original_Position is the position read (the map has no centring offset); then one
    // in-place pass in node order moves each node to the mean of its neighbours, later
    // nodes seeing the earlier ones moved.
    const std::array<double, 3> read[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0.5}, {1.23457, 0, -2}};
    const std::array<double, 3> smoothed[] = {{4.0 / 3, 4.0 / 3, 1.0 / 6},
                                              {10.0 / 9, 16.0 / 9, 2.0 / 9},
                                              {40.0 / 27, 46.0 / 27, 8.0 / 27},
                                              {106.0 / 81, 130.0 / 81, 37.0 / 162},
                                              {1.23457, 0, -2}};  // no neighbour: stays where read
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Geometry_Vertex& v = map.Surface_Node_Set[i];
        EXPECT_EQ(v.Original_Position, read[i]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(v.Position[k], smoothed[i][k], 1e-12);
        EXPECT_EQ(v.Removed, i == 2);
        EXPECT_EQ(v.Values, (std::vector<Values_Vector>{{1.5 + static_cast<double>(i)}}));
    }
    EXPECT_EQ(map.Surface_Node_Set[4].Position, read[4]);
    EXPECT_EQ(map.Surface_Node_Set[0].Neighbour_Nodes, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_TRUE(map.Surface_Node_Set[4].Neighbour_Nodes.empty());

    // Normals of the smoothed positions: unit, along the cross product of the edges.
    for (const auto& t : map.Triangles_Set) {
        const auto& a = map.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[0])].Position;
        const auto& b = map.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[1])].Position;
        const auto& c = map.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[2])].Position;
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const double along = (t.Normal[0] * n[0] + t.Normal[1] * n[1] + t.Normal[2] * n[2]) / len;
        EXPECT_NEAR(std::fabs(along), 1.0, 1e-5);
    }
    EXPECT_NE(map.Surface_Node_Set[1].Normal, (std::array<float, 3>{0, 0, 1}));

    // Nothing indexes the old nodes any more; data points and value kinds stay.
    EXPECT_EQ(map.Current_Triangle_Ptr, -1);
    EXPECT_TRUE(map.Path_Nodes.empty());
    EXPECT_EQ(map.Path_Start_Node_Ptr, -1);
    EXPECT_EQ(map.Path_Intermediate_Node_Ptr, -1);
    EXPECT_EQ(map.Path_End_Node_Ptr, -1);
    for (std::int32_t p : map.LV_Landmark_Node_Ptrs) EXPECT_EQ(p, -1);
    for (const auto& path : map.LV_Segmentation_Paths) EXPECT_TRUE(path.empty());
    EXPECT_TRUE(map.Propagation_Front.empty());
    EXPECT_EQ(map.Connectivity_Matrix.Rows, 2);
    EXPECT_EQ(map.Connectivity_Matrix.Cols, 2);
    EXPECT_EQ(map.Connectivity_Matrix.Data, std::vector<float>(4, 0.0f));
    EXPECT_TRUE(map.LIA_Occurrences.empty());
    EXPECT_TRUE(map.LRA_Occurrences.empty());
    EXPECT_TRUE(map.Focal_Occurrences.empty());
    ASSERT_EQ(map.Data_Point_Set.size(), 1u);
    EXPECT_EQ(map.Data_Point_Set[0].Data_Points.size(), 2u);
    EXPECT_EQ(map.Values_List.get_value_ptr("LAT"), 0);
}

TEST(MeshDecimation, MeshWithoutTrianglesComesBackAsNodesOnly) {
    Fake_Program program;
    program.install(COPYING_PROGRAM);
    Surface_Class map;
    for (double x : {1.0, 2.0, 3.0}) {
        Geometry_Vertex v;
        v.Position = {x, 0, 0};
        map.Surface_Node_Set.push_back(v);
    }
    Recording_User_Interaction ui;
    {
        // Under a decimal-comma locale the numbers keep their '.'.
        const std::string old_locale = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        EXPECT_EQ(map.downsample_mesh(program.folder(), 0.25, &ui), 1);
        std::setlocale(LC_ALL, old_locale.c_str());
    }
    EXPECT_EQ(ui.messages(), std::vector<std::string>{});
    EXPECT_EQ(read_file_bytes(program.file("input.txt")), "v 1 0 0 \nv 2 0 0 \nv 3 0 0 \n");
    const std::string argv = read_file_bytes(program.file("argv.txt"));
    EXPECT_EQ(argv.substr(argv.rfind('\n', argv.size() - 2)), "\n0.25\n") << argv;
    ASSERT_EQ(map.Surface_Node_Set.size(), 3u);
    EXPECT_TRUE(map.Triangles_Set.empty());
    EXPECT_EQ(map.Surface_Node_Set[2].Position, (std::array<double, 3>{3, 0, 0}));
}

// Outputs that are read: Windows line ends, an over-long line skipped whole, triangles
// with an index outside the nodes skipped while valid ones remain.
TEST(MeshDecimation, OutputLinesAreReadOrSkipped) {
    struct Case {
        const char* fixture;
        std::vector<std::array<std::int32_t, 3>> triangles;
    };
    const Case cases[] = {
        {"meshes/out_crlf.txt", {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}}},
        {"meshes/out_long_line.txt", {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}}},
        {"meshes/out_index_zero.txt", {{0, 1, 3}, {1, 2, 3}, {0, 3, 2}}},
        {"meshes/out_index_beyond.txt", {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Fake_Program program;
        program.install_writing(read_file_bytes(test_data(c.fixture)));
        Surface_Class map = small_map();
        Recording_User_Interaction ui;
        ASSERT_EQ(map.downsample_mesh(program.folder(), 0.5, &ui), 1);
        EXPECT_EQ(ui.messages(), std::vector<std::string>{});
        ASSERT_EQ(map.Surface_Node_Set.size(), 4u);
        EXPECT_EQ(map.Surface_Node_Set[3].Original_Position, (std::array<double, 3>{0, 0, 1}));
        std::vector<std::array<std::int32_t, 3>> triangles;
        for (const auto& t : map.Triangles_Set) triangles.push_back(t.Nodes);
        EXPECT_EQ(triangles, c.triangles);
        EXPECT_FALSE(fs::exists(program.working_folder()));
    }
}

// Every way the program can fail leaves the map as it was, says why, and leaves no file.
TEST(MeshDecimation, FailuresLeaveTheMapUnchanged) {
    const std::string failed = "Mesh decimation failed (surface): ";
    const std::string unusable = "Mesh decimation output not usable (surface)";
    struct Case {
        const char* name;
        std::string body;     // the stand-in's script; empty: no program at all
        std::string message;  // exact, or the start of it when prefix is set
        bool prefix = false;
    };
    const Case cases[] = {
        {"error exit", "echo 'simplify_mesh: cannot read the mesh' >&2\necho more >&2\nexit 1\n",
         failed + "exit code 1: simplify_mesh: cannot read the mesh"},
        {"abort", "ulimit -c 0\nkill -ABRT $$\n", failed + "ended by signal 6", true},
        {"success without output", "exit 0\n", "Output file mesh decimation not found! (surface)"},
        {"output is a folder", "mkdir \"$2\"\n", "Output file mesh decimation not found! (surface)"},
        {"nodes only", "cp \"$d/nodes_only.txt\" \"$2\"\n", unusable},
        {"no triangle within the nodes", "printf 'v 0 0 0 \\nv 1 0 0 \\nv 0 1 0 \\nf 1 2 4 \\nf 0 1 2 \\n' > \"$2\"\n",
         unusable},
        {"not a number", "cp \"$d/nan.txt\" \"$2\"\n", unusable},
        {"infinite", "printf 'v 1e999 0 0 \\nv 1 0 0 \\nv 0 1 0 \\nf 1 2 3 \\n' > \"$2\"\n", unusable},
        {"empty output", ": > \"$2\"\n", unusable},
        {"timeout", "exec sleep 10\n", failed + "no result within 300 ms, the program was stopped"},
        {"missing program", "", failed + "program not found: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fake_Program program;
        if (!c.body.empty()) program.install(c.body);
        write_file_bytes(program.file("nodes_only.txt"), read_file_bytes(test_data("meshes/out_nodes_only.txt")));
        write_file_bytes(program.file("nan.txt"), read_file_bytes(test_data("meshes/out_nan.txt")));
        Surface_Class map = small_map();
        const std::string before = record_of(map);
        Recording_User_Interaction ui;

        const auto start = std::chrono::steady_clock::now();
        const bool timeout_case = std::string(c.name) == "timeout";
        EXPECT_EQ(map.downsample_mesh(program.folder(), 0.5, &ui, timeout_case ? 300ms : 60s), -1);
        if (timeout_case) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        }

        EXPECT_EQ(record_of(map), before);
        EXPECT_EQ(map.Path_Nodes, (std::vector<std::int32_t>{0, 1}));
        EXPECT_EQ(map.Current_Triangle_Ptr, 1);
        ASSERT_EQ(ui.messages().size(), 1u);
        if (c.prefix) {
            EXPECT_EQ(ui.messages()[0].substr(0, c.message.size()), c.message) << ui.messages()[0];
        } else {
            EXPECT_EQ(ui.messages()[0], c.message);
        }
        EXPECT_EQ(ui.lines, std::vector<std::string>{PROGRESS_START});
        if (!c.body.empty()) {
            ASSERT_TRUE(program.ran());
            EXPECT_FALSE(fs::exists(program.working_folder())) << "the working folder is left behind";
        }
        if (timeout_case) {
            EXPECT_GE(ui.pump_count(), 3);  // the window kept repainting while waiting
        }
    }
}

TEST(MeshDecimation, RefusedRatiosAndUnwritableInputStartNothing) {
    Fake_Program program;
    program.install(COPYING_PROGRAM);
    const double inf = std::numeric_limits<double>::infinity();
    for (double ratio : {0.0, -0.5, std::nan(""), inf, -inf}) {
        SCOPED_TRACE(ratio);
        Surface_Class map = small_map();
        const std::string before = record_of(map);
        Recording_User_Interaction ui;
        EXPECT_EQ(map.downsample_mesh(program.folder(), ratio, &ui), -1);
        EXPECT_EQ(record_of(map), before);
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Mesh decimation ratio must be above 0."});
    }
    EXPECT_FALSE(program.ran());

    // A full disk while the input is written, and no temporary folder to be had.
    Surface_Class map = small_map();
    for (int i = 0; i < 200; ++i) map.Surface_Node_Set.push_back(map.Surface_Node_Set[4]);
    const std::string before = record_of(map);
    {
        Recording_User_Interaction ui;
        {
            File_Size_Limit limit(100);
            EXPECT_EQ(map.downsample_mesh(program.folder(), 0.5, &ui), -1);
        }
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"cant create mesh geo file (surface)"});
    }
    {
        Temp_Folder base;
        const char* old = std::getenv("TMPDIR");
        const std::string saved = old ? old : "";
        setenv("TMPDIR", (base / "missing").c_str(), 1);
        Recording_User_Interaction ui;
        EXPECT_EQ(map.downsample_mesh(program.folder(), 0.5, &ui), -1);
        if (old) setenv("TMPDIR", saved.c_str(), 1);
        else unsetenv("TMPDIR");
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"cant create mesh geo file (surface)"});
    }
    EXPECT_EQ(record_of(map), before);
    EXPECT_FALSE(program.ran());
}

// The project's own program halving a 20,480-triangle sphere far from the origin, with
// four segments and a removed cap: every new triangle keeps the segment of where it lies,
// the cap stays removed, and each part keeps its area (the decimation and its smoothing
// pass move the surface by a fraction of a triangle).
TEST(MeshDecimation, RealProgramKeepsSegmentsAndRemovedParts) {
    const std::array<double, 3> centre{60.0, -40.0, 130.0};
    constexpr double R = 30.0;
    Surface_Class map;
    make_sphere(map, R, 5);
    for (Geometry_Vertex& v : map.Surface_Node_Set)
        for (std::size_t k = 0; k < 3; ++k) v.Position[k] += centre[k];
    const auto relative_centre = [&](const Surface_Class& m, const Geometry_Triangle& t) {
        std::array<double, 3> c{};
        for (std::int32_t n : t.Nodes)
            for (std::size_t k = 0; k < 3; ++k)
                c[k] += (m.Surface_Node_Set[static_cast<std::size_t>(n)].Position[k] - centre[k]) / 3.0;
        return c;
    };
    const auto segment_at = [](const std::array<double, 3>& d) { return d[0] >= 0 ? (d[1] >= 0 ? 41 : 42) : 43; };
    constexpr double CAP = 0.8 * R;  // triangles above it are removed
    for (Geometry_Triangle& t : map.Triangles_Set) {
        const std::array<double, 3> d = relative_centre(map, t);
        t.Segment_Id = segment_at(d);
        t.Removed = d[2] > CAP ? 1 : 0;
    }
    map.find_neig_nodes_and_neig_triangles();
    map.calculate_areas_of_triangles();
    // Area per segment (live triangles) and of the removed cap.
    const auto areas = [](const Surface_Class& m) {
        std::map<int, double> a;
        for (const Geometry_Triangle& t : m.Triangles_Set) a[t.Removed ? -1 : t.Segment_Id] += t.Area;
        return a;
    };
    const std::map<int, double> before = areas(map);
    ASSERT_EQ(before.size(), 4u);

    Recording_User_Interaction ui;
    ASSERT_EQ(map.downsample_mesh(fs::path(SIMPLIFY_MESH_PROGRAM).parent_path(), 0.5, &ui), 1);
    ASSERT_LT(map.Triangles_Set.size(), 11000u);
    int misplaced = 0;
    for (const Geometry_Triangle& t : map.Triangles_Set) {
        const std::array<double, 3> d = relative_centre(map, t);
        // Away from the borders (a triangle's width), where the triangle lies decides.
        if (std::fabs(d[0]) > 3.0 && std::fabs(d[1]) > 3.0) misplaced += t.Segment_Id != segment_at(d);
        if (std::fabs(d[2] - CAP) > 3.0) misplaced += t.Removed != (d[2] > CAP ? 1 : 0);
    }
    EXPECT_EQ(misplaced, 0);
    const std::map<int, double> after = areas(map);
    ASSERT_EQ(after.size(), 4u);
    for (const auto& [part, area] : before) EXPECT_NEAR(after.at(part), area, (part == -1 ? 0.1 : 0.02) * area) << part;
}

// The project's own decimation program, as the application runs it.
TEST(MeshDecimation, RealProgramHalvesTheIcosphere) {
    const VF_Read_Result sphere = read_vf_mesh_file(test_data("meshes/icosphere3.txt"));
    ASSERT_EQ(sphere.mesh.nodes.size(), 642u);
    Surface_Class map;
    for (const auto& p : sphere.mesh.nodes) {
        Geometry_Vertex v;
        v.Position = p;
        map.Surface_Node_Set.push_back(v);
    }
    for (const auto& t : sphere.mesh.triangles) {
        Geometry_Triangle g;
        g.Nodes = t;
        map.Triangles_Set.push_back(g);
    }
    Recording_User_Interaction ui;
    ASSERT_EQ(map.downsample_mesh(fs::path(SIMPLIFY_MESH_PROGRAM).parent_path(), 0.5, &ui), 1)
        << testing::PrintToString(ui.messages());
    EXPECT_EQ(ui.messages(), std::vector<std::string>{});
    const std::size_t triangles = map.Triangles_Set.size();
    EXPECT_GE(triangles, 608u);
    EXPECT_LE(triangles, 672u);
    EXPECT_EQ(map.Surface_Node_Set.size(), triangles / 2 + 2);  // still a closed sphere
    ASSERT_EQ(ui.lines.size(), 2u);
    EXPECT_EQ(ui.lines[1], "Geometry nodes number decreased from 642 to " +
                               std::to_string(map.Surface_Node_Set.size()) + "...");

    // A triangle naming a node the map does not have is refused by the program.
    Surface_Class broken = small_map();
    broken.Triangles_Set[1].Nodes[1] = 7;
    const std::string before = record_of(broken);
    Recording_User_Interaction broken_ui;
    EXPECT_EQ(broken.downsample_mesh(fs::path(SIMPLIFY_MESH_PROGRAM).parent_path(), 0.5, &broken_ui), -1);
    EXPECT_EQ(record_of(broken), before);
    ASSERT_EQ(broken_ui.messages().size(), 1u);
    EXPECT_EQ(broken_ui.messages()[0].rfind("Mesh decimation failed (surface): exit code 2: simplify_mesh: face index "
                                          "outside the nodes at line 7 of ", 0), 0u)
        << broken_ui.messages()[0];
    // Every node has neighbours and a normal pointing outwards after the rebuild.
    for (const Geometry_Vertex& v : map.Surface_Node_Set) {
        EXPECT_GE(v.Neighbour_Nodes.size(), 3u);
        const double r = std::sqrt(v.Position[0] * v.Position[0] + v.Position[1] * v.Position[1] +
                                   v.Position[2] * v.Position[2]);
        const double n = std::sqrt(v.Normal[0] * v.Normal[0] + v.Normal[1] * v.Normal[1] +
                                   v.Normal[2] * v.Normal[2]);
        const double outward = (v.Normal[0] * v.Position[0] + v.Normal[1] * v.Position[1] +
                                v.Normal[2] * v.Position[2]) / (r * n);
        EXPECT_GT(outward, 0.7);
    }
}

}  // namespace
