// Loaders of the Acutus export files, on the 4-node square of tests/data/acutus.

#include "acutus_fixture.h"
#include "support/test_paths.h"
#include "surface_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <fstream>

namespace {

std::vector<std::array<double, 3>> positions(const Surface_Class& m) {
    std::vector<std::array<double, 3>> out;
    for (const Geometry_Vertex& v : m.Surface_Node_Set) out.push_back(v.Position);
    return out;
}

std::vector<std::array<std::int32_t, 3>> triangles(const Surface_Class& m) {
    std::vector<std::array<std::int32_t, 3>> out;
    for (const Geometry_Triangle& t : m.Triangles_Set) out.push_back({t.Nodes[0], t.Nodes[1], t.Nodes[2]});
    return out;
}

// The whole AqTrack import in its order, with the tab-separated movie map only.
Surface_Class acutus_map() { return load_acutus_fixture_map(false); }

}  // namespace

TEST(AcutusLoaders, GeometryFilesLfCrlfAndSeparated) {
    const std::vector<std::array<double, 3>> square{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}};
    const std::vector<std::array<std::int32_t, 3>> faces{{0, 1, 2}, {1, 3, 2}};
    struct Case {
        const char* verts;
        const char* faces;
        bool separated;
        std::size_t nodes;
        std::size_t triangles;
    };
    for (const Case& c : std::vector<Case>{
             {"verts.txt", "faces.txt", false, 4, 2},
             {"verts_crlf.txt", "faces_crlf.txt", false, 4, 2},
             {"temp_heartverts.txt", "temp_heartpolys.txt", true, 4, 2},
             {"temp_heartverts_crlf.txt", "temp_heartpolys_crlf.txt", true, 4, 2},
             // The last line counts without a line break after it.
             {"verts_no_final_lf.txt", "faces_no_final_lf.txt", false, 4, 2},
             {"temp_heartverts_no_final_lf.txt", "temp_heartpolys_no_final_lf.txt", true, 4, 2},
         }) {
        SCOPED_TRACE(c.verts);
        Surface_Class m;
        ASSERT_EQ(m.load_acutus_geometry(acutus_file(c.verts), 1, c.separated), 1);
        ASSERT_EQ(m.Surface_Node_Set.size(), c.nodes);
        const std::vector<std::array<double, 3>> want_nodes(square.begin(), square.begin() + static_cast<long>(c.nodes));
        EXPECT_EQ(positions(m), want_nodes);
        ASSERT_EQ(m.load_acutus_geometry(acutus_file(c.faces), 2, c.separated), 1);
        const std::vector<std::array<std::int32_t, 3>> want_faces(faces.begin(), faces.begin() + static_cast<long>(c.triangles));
        EXPECT_EQ(triangles(m), want_faces);
        for (const Geometry_Triangle& t : m.Triangles_Set) {
            EXPECT_EQ(t.Segment_Id, 0);
            EXPECT_DOUBLE_EQ(t.Area, 0.5);
        }
        EXPECT_FALSE(m.Surface_Node_Set[1].Neighbour_Nodes.empty());
        EXPECT_EQ(m.Surface_Node_Set[1].Original_Position, m.Surface_Node_Set[1].Position);
    }
    Surface_Class m;
    EXPECT_EQ(m.load_acutus_geometry(acutus_file("missing.txt"), 1, false), -1);
    EXPECT_EQ(m.load_acutus_geometry(acutus_file("verts.txt"), 3, false), 1);
    EXPECT_TRUE(m.Surface_Node_Set.empty());
}

TEST(AcutusLoaders, BadFaceIndexAndLetterInGeometry) {
    Surface_Class m = acutus_square_geometry();
    const std::string before = surface_to_bytes(m);
    Recording_UI ui;
    EXPECT_EQ(m.load_acutus_geometry(acutus_file("faces_bad_index.txt"), 2, false, &ui), -2);
    EXPECT_EQ(surface_to_bytes(m), before);
    // A folder in place of the file is not opened: nothing is replaced.
    EXPECT_EQ(m.load_acutus_geometry(acutus_file(""), 1, false, &ui), -1);
    EXPECT_EQ(surface_to_bytes(m), before);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Critical error in parsing geometry section (find neigs)"});

    // A word that is no finite number, or a file cut inside an entry, refuses the file
    // whole, naming the file and line; the map keeps its geometry.
    Temp_Folder dir;
    const struct {
        const char* text;
        int type;
        std::string reason;  // after the path
    } refused[] = {
        {"0 0 0\n1 0 0\n0 x 0\n0 1 0\n", 1, ", line 3: 'x'"},
        {"0 0 0\n1 0 nan\n", 1, ", line 2: 'nan'"},
        {"0 0 0\n1e999 0 0\n", 1, ", line 2: '1e999'"},
        {"0 0 0\r\n0 0 inf\r\n", 1, ", line 2: 'inf'"},
        {"0 1 2\n1 3 2.5x\n", 2, ", line 2: 'x'"},
        {"0 0 0\n1 0", 1, " ends inside the entry of line 2"},
        {"0 1 2\n1 3\n", 2, " ends inside the entry of line 3"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        write_file_bytes(dir / "g.txt", c.text);
        Surface_Class g = acutus_square_geometry();
        const std::string kept = surface_to_bytes(g);
        Recording_UI shown;
        EXPECT_EQ(g.load_acutus_geometry(dir / "g.txt", c.type, false, &shown), -3);
        const std::string file = (dir / "g.txt").string();
        const std::string what = c.type == 1 ? "nodes" : "triangles";
        const std::string reason = c.reason.starts_with(",") ? "Not a number in Acutus " + what + " file " + file + c.reason
                                                             : "Acutus " + what + " file " + file + c.reason;
        EXPECT_EQ(shown.messages(), std::vector<std::string>{reason});
        EXPECT_EQ(surface_to_bytes(g), kept);
        std::string refusal;
        Recording_UI silent;
        EXPECT_EQ(g.load_acutus_geometry(dir / "g.txt", c.type, false, &silent, &refusal), -3);
        EXPECT_EQ(refusal, reason);
        EXPECT_TRUE(silent.messages().empty());
    }
}

TEST(AcutusLoaders, FileRulesTable) {
    Surface_Class m = acutus_map();
    // Counts "5 7 18": S = 6, count 18, every third flag kept.
    double samples = 0.0;
    m.load_acutus_counts_file_and_allocate_structures(acutus_file("counts.txt"), "1", true, 3.0, true, samples);
    EXPECT_EQ(samples, 6.0);
    EXPECT_EQ(m.Surface_Node_Set[0].Focal_Flags, (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(m.Surface_Node_Set[3].LIA_Flags, (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(m.Surface_Node_Set[1].LRA_Flags, (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0}));
    double untouched = 5.0;
    m.load_acutus_counts_file_and_allocate_structures(acutus_file("counts.txt"), "2", true, 3.0, false, untouched);
    EXPECT_EQ(untouched, 5.0);
    EXPECT_EQ(m.Surface_Node_Set[0].Focal_Flags.size(), 6u);

    // Static maps on nodes and points; each kind added once.
    const int focal = m.Values_List.get_value_ptr("AcQmap Focal");
    const int lia = m.Values_List.get_value_ptr("AcQmap LIA");
    const int lra = m.Values_List.get_value_ptr("AcQmap LRA");
    ASSERT_GE(focal, 0);
    EXPECT_EQ(m.Values_List.get_values_number(), 4);
    EXPECT_EQ(m.Surface_Node_Set[0].get_value(0, focal), 10.5);
    EXPECT_EQ(m.Surface_Node_Set[3].get_value(0, lia), 4.0);
    EXPECT_EQ(m.Surface_Node_Set[2].get_value(0, lra), 0.75);
    EXPECT_EQ(m.Data_Point_Set[0].Data_Points[3].get_value("AcQmap Focal", m.Values_List.Values_Table), 80.0);
    m.load_acutus_aqtrack_static_file(acutus_file("staticLIAPercents.txt"), "LIA", true);
    EXPECT_EQ(m.Surface_Node_Set[3].get_value(0, lia), 8.0);

    // Movie map columns 5 9 9 2 -> 0.3125 ms and 9 5 2 2 -> NO_VALUE, tab and comma.
    const int movie = m.Values_List.get_value_ptr("'movie map' LAT");
    ASSERT_GE(movie, 0);
    EXPECT_EQ(m.Values_List.Values_Table[static_cast<std::size_t>(movie)].Unit, "ms");
    EXPECT_EQ(m.Surface_Node_Set[0].Movie_Map_Samples, (std::vector<double>{5, 9, 9, 2}));
    EXPECT_EQ(m.Surface_Node_Set[1].Movie_Map_Samples, (std::vector<double>{9, 5, 2, 2}));
    EXPECT_EQ(m.Surface_Node_Set[0].get_value(0, movie), 0.3125);
    EXPECT_EQ(m.Surface_Node_Set[1].get_value(0, movie), NO_VALUE);
    Surface_Class csv = acutus_square_geometry();
    csv.load_acutus_aqtrack_movie_map_file(acutus_file("DynamicIsoChronDipole.csv"), true, 3.0, false, 1);
    EXPECT_EQ(csv.Surface_Node_Set[0].get_value(0, 0), 0.3125);
    EXPECT_EQ(csv.Data_Point_Set[0].Data_Points[1].Values[0], NO_VALUE);

    // Signals: 0.5 -> 5e7; node 0's -100, 100 and 150 (rows 0 to 2) hold its first
    // value, 0.5 of row 3; rows 0, 3, 6 kept, 0.96 ms.
    Surface_Class d = acutus_square_geometry("temp_heartverts.txt", "temp_heartpolys.txt", true);
    d.load_acutus_data_file(acutus_file("Dipoles.csv"), false, 3.0, true);
    ASSERT_EQ(d.Data_Point_Set.size(), 1u);
    EXPECT_EQ(d.Data_Point_Set[0].Name, "Acutus data point set");
    // The new points start at their nodes, and so does their restore position.
    EXPECT_EQ(d.Data_Point_Set[0].Data_Points[2].Original_Position, d.Surface_Node_Set[2].Position);
    EXPECT_EQ(d.Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples,
              (std::vector<double>{5e7, 5e7, 5e7, 5e7, 1e8, 2e8, 3e8}));
    EXPECT_EQ(d.Data_Point_Set[0].Data_Points[1].Roving_Signal.Samples.size(), 7u);
    d.load_acutus_data_file(acutus_file("Dipoles.csv"), true, 3.0, true);
    EXPECT_EQ(d.Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples, (std::vector<double>{5e7, 5e7, 3e8}));
    EXPECT_EQ(d.Data_Point_Set[0].Data_Points[1].Roving_Signal.Samples, (std::vector<double>{5e7, 1e8, 4e8}));
    EXPECT_DOUBLE_EQ(d.Data_Point_Set[0].Data_Points[1].Roving_Signal.Time_Step, 0.96);
    Surface_Class e = acutus_square_geometry();
    EXPECT_EQ(e.load_acutus_data_file(acutus_file("Dipoles.csv").string()), 1);
    EXPECT_EQ(e.Data_Point_Set[0].Data_Points[1].Roving_Signal.Samples[0], 1.6e8);
    EXPECT_EQ(e.Data_Point_Set[0].Data_Points[1].Original_Position, e.Surface_Node_Set[1].Position);
    EXPECT_EQ(e.load_acutus_data_file(acutus_file("none.csv").string()), -1);
}

TEST(AcutusLoaders, DamagedFilesStopOrRefuse) {
    Temp_Folder dir;
    Recording_UI ui;
    // Counts: an unreadable S gives NaN and empties nothing; the dynamic loader refuses.
    for (const char* counts : {"5 7 nan\n", "5 7 -6\n", "5 7 1e12\n", "5 x 18\n"}) {
        SCOPED_TRACE(counts);
        Surface_Class m = acutus_map();
        write_file_bytes(dir / "c.txt", counts);
        double s = 0.0;
        m.load_acutus_counts_file_and_allocate_structures(dir / "c.txt", "1", true, 3.0, false, s);
        const std::size_t kept = std::isnan(s) ? 6u : 0u;
        EXPECT_EQ(m.Surface_Node_Set[0].Focal_Flags.size(), kept);
        ui.clear_messages();
        m.load_acutus_aqtrack_dynamic_file(acutus_file("dynamicFocal.txt"), "focal", true, 3.0, s, false, &ui);
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Invalid sample count in counts file."});
        EXPECT_EQ(m.Surface_Node_Set[0].Focal_Flags.size(), kept);
    }
    // A word that is no whole number refuses the dynamic file with its place: no node's
    // flags change. (Files of another count: PatternFilesOfAnotherCountAreRefused.)
    {
        Surface_Class k = acutus_map();
        const auto flags = k.Surface_Node_Set[1].LIA_Flags;
        write_file_bytes(dir / "d.txt", "1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n1 0 0 1 0 nan");
        ui.clear_messages();
        k.load_acutus_aqtrack_dynamic_file(dir / "d.txt", "LIA", true, 3.0, 6.0, false, &ui);
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Not a number in " + (dir / "d.txt").string() + ", line 2: 'nan'"});
        EXPECT_EQ(k.Surface_Node_Set[1].LIA_Flags, flags);
        EXPECT_EQ(k.Surface_Node_Set[0].LIA_Flags.size(), 6u);
    }
    // A letter in a signal row refuses the file: a message names the line and cell, and
    // the map keeps its set.
    {
        Surface_Class m = acutus_square_geometry();
        const std::string before = surface_to_bytes(m);
        write_file_bytes(dir / "s.csv", "1,2,3,4\n5,6,7,8\n9,x,1,1\n");
        Recording_UI shown;
        EXPECT_EQ(m.load_acutus_data_file(dir / "s.csv", false, 1.0, true, &shown), -4);
        EXPECT_EQ(surface_to_bytes(m), before);
        EXPECT_TRUE(shown.lines.empty());
        EXPECT_EQ(shown.messages(), std::vector<std::string>{"Not a number in " + (dir / "s.csv").string() +
                                                             ", line 3, cell 2: 'x': the file is not read"});
    }
    // A set smaller than the nodes without new_set: refused, nothing changed.
    {
        Surface_Class m = acutus_square_geometry();
        m.Data_Point_Set[0].Data_Points.pop_back();
        const std::string before = surface_to_bytes(m);
        ui.clear_messages();
        m.load_acutus_data_file(acutus_file("Dipoles.csv"), false, 1.0, false, &ui);
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Data points number and nodes number differs. surface"});
        EXPECT_EQ(surface_to_bytes(m), before);
    }
    // A letter in a static file: refused, a message names the place, and the map is as it
    // was (no value stored, no value kind added).
    {
        Surface_Class m = acutus_square_geometry();
        const std::string before = surface_to_bytes(m);
        write_file_bytes(dir / "st.txt", "1\n2\nx\n4\n");
        ui.clear_messages();
        EXPECT_EQ(m.load_acutus_aqtrack_static_file(dir / "st.txt", "LIA", false, &ui), -3);
        EXPECT_EQ(surface_to_bytes(m), before);
        EXPECT_EQ(m.Values_List.get_values_number(), 0);
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Not a number in " + (dir / "st.txt").string() + ", line 3: 'x'"});
        // Accumulate with a missing kind: one message, nothing read.
        Surface_Class fresh = acutus_square_geometry();
        ui.clear_messages();
        EXPECT_EQ(fresh.load_acutus_aqtrack_static_file(dir / "st.txt", "LIA", true, &ui), -2);
        EXPECT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(fresh.Values_List.get_values_number(), 0);
    }
    // A letter in the movie map: a message naming the cell, samples and values unchanged.
    {
        Surface_Class m = acutus_map();
        write_file_bytes(dir / "mm.txt", "1\t2\t3\t4\n5\tq\t7\t8\n");
        ui.clear_messages();
        m.load_acutus_aqtrack_movie_map_file(dir / "mm.txt", true, 3.0, false, 3, &ui);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_NE(ui.messages()[0].find("line 2, cell 2"), std::string::npos);
        EXPECT_EQ(m.Surface_Node_Set[0].Movie_Map_Samples, (std::vector<double>{5, 9, 9, 2}));
    }
}

// The static file holds one value per node, the dynamic file `count` integers per node
// (6: factor 3 x 2 samples, unless a row says otherwise), both read in node order
// whatever the line layout. A file of another count is refused with one line naming it
// and both counts, the map as it was: read by position, a value lost or added anywhere
// would move every later node's values along (with "10 20 30 40" for 4 nodes and 30
// lost, node 2 would take 40).
TEST(AcutusLoaders, PatternFilesOfAnotherCountAreRefused) {
    // Dynamic texts: node n's j-th integer is 10 n + j.
    const std::string one_line = "0 1 2 3 4 5 10 11 12 13 14 15 20 21 22 23 24 25 30 31 32 33 34 35";
    const std::string per_node = "0 1 2 3 4 5\n10 11 12 13 14 15\n20 21 22 23 24 25\n30 31 32 33 34 35\n";
    const std::string middle_lost = "0 1 2 3 4 5\n10 11 13 14 15\n20 21 22 23 24 25\n30 31 32 33 34 35\n";
    const std::string one_more = "0 1 2 3 4 5\n10 11 12 13 14 15\n20 21 22 23 24 25 26\n30 31 32 33 34 35\n";
    // Node n keeps 10 n and 10 n + 3 with downsampling (every third), all six without.
    const std::array<std::vector<double>, 4> every_third{{{0, 3}, {10, 13}, {20, 23}, {30, 33}}};
    const std::array<std::vector<double>, 4> all_six{
        {{0, 1, 2, 3, 4, 5}, {10, 11, 12, 13, 14, 15}, {20, 21, 22, 23, 24, 25}, {30, 31, 32, 33, 34, 35}}};
    const std::array<std::vector<double>, 4> tens{{{10}, {20}, {30}, {40}}};
    const std::string short_static = "% holds 3 values for 4 nodes: the file is not read";
    const std::string short_dynamic = "% holds 23 values for 4 nodes x 6 samples = 24: the file is not read";
    enum class File { Static, Dynamic };
    const struct {
        const char* what;
        File file;
        std::string text;
        bool downsample;  // dynamic only
        bool add;         // accumulate (static) or append (dynamic)
        std::string message;  // % stands for the file's path; empty when read
        std::array<std::vector<double>, 4> want;  // per node: its focal value, or its new LIA flags
        double samples = 2.0;                     // dynamic: count = trunc(3 x samples)
    } cases[] = {
        {"static, one line", File::Static, "10 20 30 40", false, false, "", tens},
        {"static, one line per node, CR LF", File::Static, "10\r\n20\r\n30\r\n40\r\n", false, false, "", tens},
        {"static, any layout", File::Static, "\n 10 20\n\n30\t40", false, false, "", tens},
        {"static, 30 lost in the middle", File::Static, "10 20 40\n", false, false, short_static, {}},
        {"static, a value more", File::Static, "10\n20\n30\n40\n50\n", false, false,
         "% holds 5 values for 4 nodes: the file is not read", {}},
        {"static, empty", File::Static, "", false, false, "% holds 0 values for 4 nodes: the file is not read", {}},
        {"static, a word after the last value", File::Static, "10 20 30 40\nx\n", false, false,
         "Not a number in %, line 2: 'x'", {}},
        // The fixture's focal values 10.5, 0, 3, 80 plus 1, 2, 3, 4.
        {"static, accumulate", File::Static, "1 2 3 4", false, true, "", {{{11.5}, {2}, {6}, {84}}}},
        {"static, accumulate, a value lost", File::Static, "1 2 4", false, true, short_static, {}},
        {"dynamic, one line, downsampled", File::Dynamic, one_line, true, false, "", every_third},
        {"dynamic, one line per node, not downsampled", File::Dynamic, per_node, false, false, "", all_six},
        {"dynamic, any layout, CR LF", File::Dynamic,
         "0 1 2\r\n3 4 5 10\r\n\r\n11 12 13 14 15 20 21 22 23 24 25 30 31\r\n32\t33 34 35", true, false, "",
         every_third},
        // Read as one stream node 1 would keep 10 and 14, node 2 21 and 24, node 3 31 and 34.
        {"dynamic, 12 lost, downsampled", File::Dynamic, middle_lost, true, false, short_dynamic, {}},
        {"dynamic, 12 lost, not downsampled", File::Dynamic, middle_lost, false, false, short_dynamic, {}},
        {"dynamic, the last value lost", File::Dynamic, one_line.substr(0, one_line.size() - 3), true, false,
         short_dynamic, {}},
        // count trunc(3 x 1.5) = 4, not a multiple of the step: each node keeps its 1st and 4th.
        {"dynamic, 4 per node, downsampled", File::Dynamic, "0 1 2 3 10 11 12 13 20 21 22 23 30 31 32 33", true,
         false, "", every_third, 1.5},
        {"dynamic, 4 per node, one short", File::Dynamic, "0 1 2 3 10 11 12 13 20 21 22 23 30 31 32", true, false,
         "% holds 15 values for 4 nodes x 4 samples = 16: the file is not read", {}, 1.5},
        {"dynamic, a value more", File::Dynamic, one_more, true, false,
         "% holds 25 values for 4 nodes x 6 samples = 24: the file is not read", {}},
        {"dynamic, a word after the last value", File::Dynamic, per_node + "x\n", true, false,
         "Not a number in %, line 5: 'x'", {}},
        {"dynamic, append", File::Dynamic, one_line, true, true, "", every_third},
        {"dynamic, append, 12 lost", File::Dynamic, middle_lost, true, true, short_dynamic, {}},
    };
    Temp_Folder dir;
    const std::string file = (dir / "p.txt").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(dir / "p.txt", c.text);
        Surface_Class m = acutus_map();
        const Surface_Class before = m;
        const std::string before_bytes = surface_to_bytes(m);
        Recording_UI ui;
        const int status =
            c.file == File::Static
                ? m.load_acutus_aqtrack_static_file(dir / "p.txt", "focal", c.add, &ui)
                : m.load_acutus_aqtrack_dynamic_file(dir / "p.txt", "LIA", c.downsample, 3.0, c.samples, c.add, &ui);
        EXPECT_TRUE(ui.lines.empty());
        if (!c.message.empty()) {
            std::string message = c.message;
            message.replace(message.find('%'), 1, file);
            EXPECT_EQ(status, -3);
            EXPECT_EQ(ui.messages(), std::vector<std::string>{message});
            EXPECT_EQ(surface_to_bytes(m), before_bytes);
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(ui.messages().empty());
        const int focal = m.Values_List.get_value_ptr("AcQmap Focal");
        for (std::size_t n = 0; n < 4; ++n) {
            SCOPED_TRACE("node " + std::to_string(n));
            if (c.file == File::Static) {
                EXPECT_EQ(m.Surface_Node_Set[n].get_value(0, focal), c.want[n].at(0));
                EXPECT_EQ(m.Data_Point_Set[0].Data_Points[n].get_value("AcQmap Focal", m.Values_List.Values_Table),
                          c.want[n].at(0));
                continue;
            }
            std::vector<std::uint8_t> flags;
            if (c.add) flags = before.Surface_Node_Set[n].LIA_Flags;
            for (const double f : c.want[n]) flags.push_back(static_cast<std::uint8_t>(f));
            EXPECT_EQ(m.Surface_Node_Set[n].LIA_Flags, flags);
            EXPECT_EQ(m.Surface_Node_Set[n].Focal_Flags, before.Surface_Node_Set[n].Focal_Flags);
        }
    }
}

// Cell k of a movie map row is node k's sample of that row. A row with a cell more or
// less than the others, or with no value for a node, is not read by position: the file
// is refused with one message naming it, the row and both counts, and the map keeps
// its samples and values (those of tests/data/acutus/movie_map.txt).
TEST(AcutusLoaders, MovieMapRowsOfAnotherWidthAreRefused) {
    Temp_Folder dir;
    const std::string file = (dir / "mm.csv").string();
    const std::string refused = ": the file is not read";
    const struct {
        const char* what;
        const char* text;
        int separator;
        std::string message;   // after the file's path; empty when the file is read
        std::string progress;  // the file's own progress line, after its path
    } cases[] = {
        // By position node 3 would have no row-2 sample, its row-3 sample standing second; ...
        {"one row a value narrower", "1,2,3,4\n5,6,7\n9,9,9,9\n", 1, ", line 2 holds 3 values for 4 nodes" + refused,
         ""},
        {"the last node's cell left empty", "1,2,3,4\n5,6,7,\n", 1, ", line 2 holds 3 values for 4 nodes" + refused, ""},
        // ... and node 1 would take its row-3 sample as its second one.
        {"an empty cell", "1,2,3,4\n5,,7,8\n9,9,9,9\n", 1, ", line 2 holds 3 values for 4 nodes" + refused, ""},
        {"two blanks between blank-separated cells", "1 2 3 4\n5  7 8\n", 2,
         ", line 2 holds 3 values for 4 nodes" + refused, ""},
        {"one row a value wider", "1,2,3,4\n5,6,7,8,9\n", 1, ", line 2 holds 5 values where line 1 holds 4" + refused,
         ""},
        {"the first row a value wider", "1,2,3,4,0\n5,6,7,8\n", 1,
         ", line 2 holds 4 values where line 1 holds 5" + refused, ""},
        // Read as before: node k gets 1 + k, then 5 + k.
        {"rows ended by their separator", "1,2,3,4,\n5,6,7,8,\n", 1, "", ""},
        {"one row ended by its separator", "1,2,3,4\n5,6,7,8,\n", 1, "", ""},
        {"tab rows ended by a tab, CR LF", "1\t2\t3\t4\t\r\n5\t6\t7\t8\t\r\n", 3, "", ""},
        {"blank lines around the rows", "\n1,2,3,4\n\n5,6,7,8\n\n", 1, "", ""},
        {"every row wider than the nodes", "1,2,3,4,0\n5,6,7,8,0\n", 1, "",
         ": rows hold 5 values for 4 nodes; the values past the last node are not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(dir / "mm.csv", c.text);
        Surface_Class m = acutus_map();
        const std::vector<Geometry_Vertex> nodes = m.Surface_Node_Set;
        const std::string before = surface_to_bytes(m);
        Recording_UI ui;
        m.load_acutus_aqtrack_movie_map_file(dir / "mm.csv", true, 3.0, false, c.separator, &ui);
        const std::vector<std::string> progress =
            c.progress.empty() ? std::vector<std::string>{} : std::vector<std::string>{file + c.progress};
        EXPECT_EQ(ui.lines, progress);
        if (!c.message.empty()) {
            EXPECT_EQ(ui.messages(), std::vector<std::string>{file + c.message});
            EXPECT_EQ(surface_to_bytes(m), before);
            for (std::size_t k = 0; k < 4; ++k)
                EXPECT_EQ(m.Surface_Node_Set[k].Movie_Map_Samples, nodes[k].Movie_Map_Samples) << "node " << k;
            continue;
        }
        EXPECT_TRUE(ui.messages().empty());
        const int movie = m.Values_List.get_value_ptr("'movie map' LAT");
        for (std::size_t k = 0; k < 4; ++k) {
            const double first = 1.0 + static_cast<double>(k);
            const std::vector<double> samples{first, first + 4.0};
            EXPECT_EQ(m.Surface_Node_Set[k].Movie_Map_Samples, samples) << "node " << k;
            EXPECT_EQ(m.Surface_Node_Set[k].get_value(0, movie), 0.3125) << "node " << k;  // maximum at 1: 1 / 3.2 ms
        }
    }
}

// The dipole signals are one value per node in each row. A row with a value more or less
// than the node count is not read by position: read as one stream it would move every
// later value to another node and row. The file is refused with one message naming it,
// the line and both counts, and the map is left as it was. A comma after a row's last
// value, blank lines and blank-separated cells read as before; an empty cell holds its
// node's previous sample, and a word that is no number refuses the file.
TEST(AcutusLoaders, DipoleRowsOfAnotherWidthAreRefused) {
    Temp_Folder dir;
    const std::string file = (dir / "d.csv").string();
    const std::string refused = ": the file is not read";
    using Rows = std::vector<std::array<double, 4>>;
    const struct {
        const char* what;
        const char* text;
        int status;
        std::string message;   // a refusal, after the file's path
        Rows rows;             // read: node j gets rows[r][j] x scale
        std::string progress;  // read: the line after "Signal rows read", after the file's path
    } cases[] = {
        // As one stream, row 3 would begin with 9 under node 0 and 13 be lost.
        {"one row a value wider", "1,2,3,4\n5,6,7,8,9\n10,11,12,13\n", -3,
         ", line 2 holds 5 values for 4 nodes" + refused, {}, ""},
        // As one stream, row 2 would take row 3's 8 under node 3, and row 3 be lost.
        {"one row a value narrower", "1,2,3,4\n5,6,7\n8,9,10,11\n", -3, ", line 2 holds 3 values for 4 nodes" + refused,
         {}, ""},
        {"the last row cut", "1,2,3,4\n5,6", -3, ", line 2 holds 2 values for 4 nodes" + refused, {}, ""},
        {"two commas ending a row", "1,2,3,4,,\n", -3, ", line 1 holds 5 values for 4 nodes" + refused, {}, ""},
        {"rows ended by a comma", "1,2,3,4,\n5,6,7,8,\r\n", 1, "", {{1, 2, 3, 4}, {5, 6, 7, 8}}, ""},
        {"blank lines", "\n1,2,3,4\n \n5,6,7,8\n\n", 1, "", {{1, 2, 3, 4}, {5, 6, 7, 8}}, ""},
        {"cells separated by blanks or a comma and blanks", "1 2\t3 4\n5, 6 ,7,  8\n", 1, "",
         {{1, 2, 3, 4}, {5, 6, 7, 8}}, ""},
        // Before, the empty cell ended the reading with row 1 alone.
        {"an empty cell holds its node's previous sample", "1,2,3,4\n5,,7,8\n9,9,9,9\n", 1, "",
         {{1, 2, 3, 4}, {5, 2, 7, 8}, {9, 9, 9, 9}},
         ": 1 value missing or outside (-100, 100) holds its node's previous sample, at line 2, node 2"},
        {"a word refuses the file", "1,2,3,4\n5,6,7,8\n9,x,1,1\n", -4,
         ", line 3, cell 2: 'x'" + refused, {}, ""},
        {"cells separated by semicolons", "1;2;3;4\n", -4, ", line 1, cell 1: '1;2;3;4'" + refused, {}, ""},
    };
    // The three ways in: a new set, the current set (holding a sample already), and the
    // variant of the 8-bit path (scale 3.2e8, truncated; the values here are whole).
    enum class Way { New_Set, Current_Set, Plain };
    for (const auto& c : cases) {
        for (const Way way : {Way::New_Set, Way::Current_Set, Way::Plain}) {
            SCOPED_TRACE(std::string(c.what) + (way == Way::New_Set       ? ", new set"
                                                : way == Way::Current_Set ? ", current set"
                                                                          : ", 8-bit path"));
            write_file_bytes(dir / "d.csv", c.text);
            Surface_Class m = acutus_square_geometry();
            for (Data_Point& p : m.Data_Point_Set[0].Data_Points) p.Roving_Signal.Samples = {-7.0};
            const std::string before = surface_to_bytes(m);
            Recording_UI ui;
            const int result = way == Way::Plain
                                   ? m.load_acutus_data_file(file, &ui)
                                   : m.load_acutus_data_file(dir / "d.csv", false, 1.0, way == Way::New_Set, &ui);
            EXPECT_EQ(result, c.status);
            if (c.status != 1) {
                const std::string message = c.status == -4 ? "Not a number in " + file + c.message : file + c.message;
                EXPECT_EQ(ui.messages(), std::vector<std::string>{message});
                EXPECT_EQ(surface_to_bytes(m), before);
                EXPECT_TRUE(ui.lines.empty());
                continue;
            }
            EXPECT_TRUE(ui.messages().empty());
            std::vector<std::string> lines{"Signal rows read: " + std::to_string(c.rows.size())};
            if (!c.progress.empty()) lines.push_back(file + c.progress);
            EXPECT_EQ(ui.lines, lines);
            const double scale = way == Way::Plain ? 3.2e8 : 1e8;
            ASSERT_EQ(m.Data_Point_Set.size(), 1u);
            for (std::size_t j = 0; j < 4; ++j) {
                std::vector<double> want;
                if (way == Way::Current_Set) want.push_back(-7.0);
                for (const auto& row : c.rows) want.push_back(row[j] * scale);
                EXPECT_EQ(m.Data_Point_Set[0].Data_Points[j].Roving_Signal.Samples, want) << "node " << j;
            }
        }
    }
}

// Seven rows on the square: row r (line r + 1) gives node j the value 10 r + j. One cell
// of node 1 (column 2) is replaced in turn, in the first, a middle and the last row, and
// in row 2, which downsampling by 3 skips. Every node keeps one sample per kept row: a
// value outside (-100, 100) or marked missing holds node 1's previous sample (its first
// one before it has one), with one line giving the place; a word refuses the file and
// the map stays as it was, even in a skipped row. Each file is read with LF, CR LF and
// CR alone line ends: the samples and line numbers are the same.
TEST(AcutusLoaders, DipoleValuesMarkedMissingHoldTheirPlace) {
    enum class Outcome { Held, Value, Word };
    const struct {
        const char* text;
        Outcome outcome;
    } cells[] = {
        {"-100", Outcome::Held}, {"100", Outcome::Held}, {"150", Outcome::Held},
        {"1e30", Outcome::Held}, {"99.9", Outcome::Value}, {"nan", Outcome::Held},
        {"-Inf", Outcome::Held}, {"", Outcome::Held},      {"volts", Outcome::Word},
    };
    // Node 1's values by row are 1, 11, ..., 61. Its series with `row` held, worked by
    // hand: every row kept, and rows 0, 3 and 6 kept (row 2 then holds nothing).
    const struct {
        int row;
        std::vector<double> every_row;
        std::vector<double> every_third;
    } places[] = {
        {0, {11, 11, 21, 31, 41, 51, 61}, {31, 31, 61}},
        {2, {1, 11, 11, 31, 41, 51, 61}, {1, 31, 61}},
        {3, {1, 11, 21, 21, 41, 51, 61}, {1, 1, 61}},
        {6, {1, 11, 21, 31, 41, 51, 51}, {1, 31, 31}},
    };
    const struct {
        const char* name;
        const char* text;
    } ends[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}, {"CR CR LF", "\r\r\n"}};
    // Every row into a new set; every third row (factor 3.0) into a new set; the 8-bit path.
    enum class Way { Every_Row, Every_Third, Plain };
    const char* const way_names[] = {"every row", "every third row", "8-bit path"};
    Temp_Folder dir;
    const std::string file = (dir / "d.csv").string();
    const auto check = [&](const auto& cell, const auto& place, const auto& end, Way way) {
        SCOPED_TRACE(std::string("'") + cell.text + "' in row " + std::to_string(place.row) + ", " + end.name + ", " +
                     way_names[static_cast<int>(way)]);
        std::string text;
        for (int r = 0; r < 7; ++r) {
            for (int j = 0; j < 4; ++j) {
                if (j) text += ",";
                text += r == place.row && j == 1 ? std::string(cell.text) : std::to_string(10 * r + j);
            }
            text += end.text;
        }
        write_file_bytes(dir / "d.csv", text);
        Surface_Class m = acutus_square_geometry();
        const std::string before = surface_to_bytes(m);
        Recording_UI ui;
        const bool third = way == Way::Every_Third;
        const int result = way == Way::Plain ? m.load_acutus_data_file(file, &ui)
                                             : m.load_acutus_data_file(dir / "d.csv", third, 3.0, true, &ui);
        const std::string line = std::to_string(place.row + 1);
        if (cell.outcome == Outcome::Word) {
            EXPECT_EQ(result, -4);
            EXPECT_EQ(ui.messages(), std::vector<std::string>{"Not a number in " + file + ", line " + line +
                                                              ", cell 2: 'volts': the file is not read"});
            EXPECT_TRUE(ui.lines.empty());
            EXPECT_EQ(surface_to_bytes(m), before);
            return;
        }
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(ui.messages().empty());
        std::vector<std::string> lines{"Signal rows read: 7"};
        if (cell.outcome == Outcome::Held && (!third || place.row % 3 == 0))
            lines.push_back(file + ": 1 value missing or outside (-100, 100) holds its node's previous sample, " +
                            "at line " + line + ", node 2");
        EXPECT_EQ(ui.lines, lines);
        ASSERT_EQ(m.Data_Point_Set.size(), 1u);
        const double scale = way == Way::Plain ? 3.2e8 : 1e8;
        for (std::size_t j = 0; j < 4; ++j) {
            std::vector<double> want;
            for (int r = 0, k = 0; r < 7; r += third ? 3 : 1, ++k) {
                double v = 10.0 * r + static_cast<double>(j);
                if (j == 1 && cell.outcome == Outcome::Held)
                    v = (third ? place.every_third : place.every_row)[static_cast<std::size_t>(k)];
                if (j == 1 && cell.outcome == Outcome::Value && r == place.row) v = 99.9;
                want.push_back(way == Way::Plain ? std::trunc(v * scale) : v * scale);
            }
            const Electrogram& signal = m.Data_Point_Set[0].Data_Points[j].Roving_Signal;
            EXPECT_EQ(signal.Samples, want) << "node " << j;
            EXPECT_DOUBLE_EQ(signal.Time_Step, way == Way::Plain ? 1.0 : third ? 0.96 : 0.32);
        }
    };
    for (const auto& cell : cells)
        for (const auto& place : places)
            for (const auto& end : ends)
                for (const Way way : {Way::Every_Row, Way::Every_Third, Way::Plain}) check(cell, place, end, way);
}

// A node whose kept rows hold no value in range keeps no samples (holding would give it a
// flat signal that the analyses measure) and the line counts it. A UTF-8 byte order mark
// opening the file is skipped; one elsewhere, a heading and quoted cells are words.
TEST(AcutusLoaders, DipoleDeadNodesAndWords) {
    Temp_Folder dir;
    const std::string file = (dir / "d.csv").string();
    using Samples = std::array<std::vector<double>, 4>;  // per node, before scaling by 1e8
    const struct {
        const char* what;
        const char* text;
        bool every_third;
        std::string message;   // a refusal (-4), after "Not a number in <path>"
        int rows;              // read: the rows read
        Samples samples;
        std::string progress;  // read: the line after "Signal rows read", after the path
    } cases[] = {
        {"nodes 0 and 1 held, node 2 dead", "nan,2,nan,4\n5,-Inf,150,8\n9,10,,12\n", false, "", 3,
         {{{5, 5, 9}, {2, 2, 10}, {}, {4, 8, 12}}},
         ": 2 values missing or outside (-100, 100) hold their node's previous sample, the first at line 1, node 1; "
         "1 node has no value in range and keeps no samples"},
        {"two dead nodes", "nan,2,INFINITY,4\n", false, "", 1, {{{}, {2}, {}, {4}}},
         ": 2 nodes have no value in range and keep no samples"},
        // Row 1 is skipped: its 7 counts for nothing.
        {"node 2 in range only in a skipped row", "1,2,nan,4\n5,6,7,8\n", true, "", 2, {{{1}, {2}, {}, {4}}},
         ": 1 node has no value in range and keeps no samples"},
        {"a byte order mark first", "\xEF\xBB\xBF" "1,2,3,4\n5,6,7,8\n", false, "", 2,
         {{{1, 5}, {2, 6}, {3, 7}, {4, 8}}}, ""},
        {"a byte order mark on line 2", "1,2,3,4\n\xEF\xBB\xBF" "5,6,7,8\n", false,
         ", line 2, cell 1: '\xEF\xBB\xBF" "5'", 0, {}, ""},
        {"a heading row", "node 1,node 2,node 3,node 4\n1,2,3,4\n", false, ", line 1, cell 1: 'node'", 0, {}, ""},
        {"quoted cells", "1,2,3,4\n\"5\",\"6\",\"7\",\"8\"\n", false, ", line 2, cell 1: '\"5\"'", 0, {}, ""},
        {"a cell of two numbers", "1,2,3,4\n5,6,7.5.1,8\n", false, ", line 2, cell 3: '7.5.1'", 0, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(dir / "d.csv", c.text);
        Surface_Class m = acutus_square_geometry();
        const std::string before = surface_to_bytes(m);
        Recording_UI ui;
        const int result = m.load_acutus_data_file(dir / "d.csv", c.every_third, 3.0, true, &ui);
        if (!c.message.empty()) {
            EXPECT_EQ(result, -4);
            EXPECT_EQ(ui.messages(),
                      std::vector<std::string>{"Not a number in " + file + c.message + ": the file is not read"});
            EXPECT_EQ(surface_to_bytes(m), before);
            continue;
        }
        EXPECT_EQ(result, 1);
        std::vector<std::string> lines{"Signal rows read: " + std::to_string(c.rows)};
        if (!c.progress.empty()) lines.push_back(file + c.progress);
        EXPECT_EQ(ui.lines, lines);
        for (std::size_t j = 0; j < 4; ++j) {
            std::vector<double> want;
            for (const double v : c.samples[j]) want.push_back(v * 1e8);
            EXPECT_EQ(m.Data_Point_Set[0].Data_Points[j].Roving_Signal.Samples, want) << "node " << j;
        }
    }
}

// A file of more rows than the 1,000,000 read says so in a line; blank lines after the
// last row are no rows.
TEST(AcutusLoaders, DipoleFileCutAtTheRowCap) {
    Temp_Folder dir;
    Surface_Class m;
    m.Surface_Node_Set.push_back(node_at(0, 0, 0));
    std::string rows;
    for (int r = 0; r < 1000000; ++r) rows += "0.5\n";
    const struct {
        const char* what;
        std::string after;
        std::vector<std::string> cut;  // the line after "Signal rows read: 1000000", after the path
    } cases[] = {
        {"one row more", "0.25\n",
         {": only the first 1000000 rows are read; line 1000001 and the rows after it are not"}},
        {"blank lines after the last row", "\n \r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(dir / "d.csv", rows + c.after);
        Recording_UI ui;
        EXPECT_EQ(m.load_acutus_data_file(dir / "d.csv", false, 1.0, true, &ui), 1);
        std::vector<std::string> lines{"Signal rows read: 1000000"};
        for (const std::string& line : c.cut) lines.push_back((dir / "d.csv").string() + line);
        EXPECT_EQ(ui.lines, lines);
        const std::vector<double>& samples = m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples;
        EXPECT_EQ(samples.size(), 1000000u);
        EXPECT_EQ(std::count(samples.begin(), samples.end(), 5e7), 1000000);
    }
}

// A line end split by the next fill of the 1 MiB read buffer is one line end: a CR LF
// whose LF comes with the next fill, and a CR CR LF split after either CR. The rows
// after it keep their line numbers, in the dipole file and in the movie map.
TEST(AcutusLoaders, LineEndsAcrossTheReadBuffer) {
    constexpr std::size_t BUFFER = std::size_t{1} << 20;
    const struct {
        const char* what;
        const char* eol;
        std::size_t first_cr;  // the byte of the first CR of the split end
    } ends[] = {{"CR LF", "\r\n", BUFFER - 1}, {"CR CR LF, split after one CR", "\r\r\n", BUFFER - 1},
                {"CR CR LF, split after both CRs", "\r\r\n", BUFFER - 2}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.what);
        const std::string row = std::string("0.125,0.25,0.5,0.75") + end.eol;  // its first CR at 19
        // The first row's first cell is widened so that the end starts at first_cr.
        const std::size_t pad = (end.first_cr - 19) % row.size();
        std::string text = "0.125" + std::string(pad, '0') + row.substr(5);
        while (text.size() < BUFFER + 10 * row.size()) text += row;
        ASSERT_EQ(text.substr(end.first_cr, row.size() - 19), end.eol);
        const std::size_t rows = text.size() / row.size();  // the padded row is less than two rows long
        text += std::string("0.125,nan,0.5,0.75") + end.eol;
        const std::string line = std::to_string(rows + 1);
        Temp_Folder dir;
        write_file_bytes(dir / "d.csv", text);
        const std::string file = (dir / "d.csv").string();

        Surface_Class m = acutus_square_geometry();
        Recording_UI ui;
        EXPECT_EQ(m.load_acutus_data_file(dir / "d.csv", false, 1.0, true, &ui), 1);
        EXPECT_EQ(ui.lines, (std::vector<std::string>{"Signal rows read: " + line,
                                                      file + ": 1 value missing or outside (-100, 100) holds its "
                                                             "node's previous sample, at line " + line + ", node 2"}));
        const double node_values[4] = {0.125, 0.25, 0.5, 0.75};
        for (std::size_t j = 0; j < 4; ++j) {
            const std::vector<double>& samples = m.Data_Point_Set[0].Data_Points[j].Roving_Signal.Samples;
            EXPECT_EQ(samples, std::vector<double>(rows + 1, node_values[j] * 1e8)) << "node " << j;
        }

        Recording_UI shown;
        m.load_acutus_aqtrack_movie_map_file(dir / "d.csv", true, 3.0, false, 1, &shown);
        EXPECT_EQ(shown.messages(),
                  std::vector<std::string>{"Not a number in " + file + ", line " + line + ", cell 2: nan"});
    }
}

// The movie map keeps 100,000 rows; blank lines hold none. Under every line end a file
// reads every sample as its LF form does, a file of more lines than the cap but fewer
// rows keeps every row, and a file of more rows says where its reading stopped. Row r
// holds r + k under node k, so every node's maximum is its last sample.
TEST(AcutusLoaders, MovieMapRowsUpToTheCapUnderEveryLineEnd) {
    constexpr int CAP = 100000;
    const auto movie_map = [](int rows, const std::string& eol, bool blank_lines) {
        std::string text;
        char cell[16];
        for (int r = 0; r < rows; ++r) {
            for (int k = 0; k < 4; ++k) {
                const auto written = std::to_chars(cell, cell + sizeof cell, r + k);
                if (k) text += '\t';
                text.append(cell, written.ptr);
            }
            text += eol;
            if (blank_lines) text += eol;
        }
        return text;
    };
    const struct {
        const char* what;
        int rows;
        const char* eol;
        bool blank_lines;
        int kept;
        long long first_line_not_read;  // 0: no line
    } cases[] = {
        {"60,000 rows, CR CR LF", 60000, "\r\r\n", false, 60000, 0},
        {"60,000 rows, CR LF", 60000, "\r\n", false, 60000, 0},
        {"60,000 rows, CR alone", 60000, "\r", false, 60000, 0},
        {"60,000 rows and a blank line after each, CR CR LF", 60000, "\r\r\n", true, 60000, 0},
        {"the cap, LF", CAP, "\n", false, CAP, 0},
        {"one row past the cap, LF", CAP + 1, "\n", false, CAP, CAP + 1},
        {"one row past the cap, CR CR LF", CAP + 1, "\r\r\n", false, CAP, CAP + 1},
        {"one row past the cap, a blank line after each, CR", CAP + 1, "\r", true, CAP, 2 * CAP + 1},
    };
    Temp_Folder dir;
    const std::string file = (dir / "mm.txt").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(dir / "mm.txt", movie_map(c.rows, c.eol, c.blank_lines));
        Surface_Class m = acutus_map();
        Recording_UI ui;
        m.load_acutus_aqtrack_movie_map_file(dir / "mm.txt", true, 3.0, false, 3, &ui);
        EXPECT_TRUE(ui.messages().empty());
        const std::vector<std::string> lines =
            c.first_line_not_read == 0
                ? std::vector<std::string>{}
                : std::vector<std::string>{file + ": only the first 100000 rows are read; line " +
                                           std::to_string(c.first_line_not_read) + " and the rows after it are not"};
        EXPECT_EQ(ui.lines, lines);
        const int movie = m.Values_List.get_value_ptr("'movie map' LAT");
        for (std::size_t k = 0; k < 4; ++k) {
            const std::vector<double>& samples = m.Surface_Node_Set[k].Movie_Map_Samples;
            ASSERT_EQ(samples.size(), static_cast<std::size_t>(c.kept)) << "node " << k;
            bool in_order = true;
            for (int r = 0; r < c.kept; ++r) in_order = in_order && samples[static_cast<std::size_t>(r)] == r + k;
            EXPECT_TRUE(in_order) << "node " << k;
            EXPECT_DOUBLE_EQ(m.Surface_Node_Set[k].get_value(0, movie), (c.kept - 1) / 3.2) << "node " << k;
        }
    }
}

TEST(AcutusLoaders, CommaDecimalLocaleParsesTheSame) {
    const Surface_Class c = acutus_map();
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    const Surface_Class l = acutus_map();
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched) GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(surface_to_bytes(l), surface_to_bytes(c));
}

TEST(AcutusLoaders, NumbersAcrossTheReadBufferAndLargeCounts) {
    // More than 1 MiB of signal rows, so that numbers straddle the reader's buffer; a
    // leading '+' and a subnormal value read as stream extraction reads them.
    Temp_Folder dir;
    std::string text;
    std::vector<std::vector<double>> want(4);
    char cell[40];
    for (int r = 0; text.size() < (std::size_t{1} << 20) + 4096; ++r) {
        const double v[4] = {r * 1.0e-5 + 1.0 / 3.0, -0.5 - r * 1.0e-7, r % 1000 == 7 ? 1e-320 : 12.25, 0.03};
        for (int j = 0; j < 4; ++j) {
            std::string token = j == 3 ? "+3e-2" : std::string(cell, std::to_chars(cell, cell + sizeof cell, v[j]).ptr);
            text += token;
            text += j < 3 ? "," : "\n";
            want[static_cast<std::size_t>(j)].push_back(v[j] * 1e8);
        }
    }
    write_file_bytes(dir / "big.csv", text);
    Surface_Class m = acutus_square_geometry();
    m.load_acutus_data_file(dir / "big.csv", false, 1.0, true);
    for (std::size_t j = 0; j < 4; ++j) EXPECT_EQ(m.Data_Point_Set[0].Data_Points[j].Roving_Signal.Samples, want[j]);

    // A count of 2e9 flags per node (the counts file "5 7 2e9") with a file of 10: refused
    // after reading the 10, with nothing sized from the count, and no flag is set.
    write_file_bytes(dir / "c.txt", "5 7 2e9\n");
    write_file_bytes(dir / "d.txt", "1 0 0 1 0 0 1 0 0 1\n");
    double s = 0.0;
    m.load_acutus_counts_file_and_allocate_structures(dir / "c.txt", "1", true, 3.0, false, s);
    Recording_UI ui;
    EXPECT_EQ(m.load_acutus_aqtrack_dynamic_file(dir / "d.txt", "LRA", true, 3.0, s, false, &ui), -3);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{(dir / "d.txt").string() +
                                                      " holds 10 values for 4 nodes x 2000000000 samples = "
                                                      "8000000000: the file is not read"});
    for (const Geometry_Vertex& v : m.Surface_Node_Set) EXPECT_TRUE(v.LRA_Flags.empty());
}
