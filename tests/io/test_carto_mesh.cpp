// CARTO geometry file: header, keyword searches, node and triangle rows, dropped rows,
// node indices and counts larger than the file.

#include "io/carto_import.h"
#include "test_carto_support.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Mesh texts are put together from string pieces, written to a temporary file and read back, and
// each test compares the returned status, the nodes and triangles kept, and what the user was
// told. HEAD comes first because the version line must open the text, then the vertex section,
// then the triangle section. Each piece ends in a line break, so pieces join without running two
// rows together. HEAD promises 4 vertices and 2 triangles, so a text with other numbers of rows
// exercises the handling of short or surplus sections.
const std::string HEAD = "#TriangulatedMeshVersion2.0\n[GeneralAttributes]\nNumVertex = 4\nNumTriangle = 2\n";
const std::string VERTEX_HEAD = "[VerticesSection]\n; X Y Z NormalX NormalY NormalZ GroupID\n";
const std::string TRIANGLE_HEAD = "[TrianglesSection]\n; Vertex0 Vertex1 Vertex2 NormalX NormalY NormalZ GroupID\n";

// The four corners of a unit square in the plane z = 0, numbered 0 to 3 around it. Only the last
// field of node 1 can be varied: "-1000000" there makes the reader drop that node, while the
// default "0" keeps all four.
std::string nodes(const std::string& group_of_node_1 = "0") {
    return VERTEX_HEAD + "0 = 0 0 0 0 0 1 0\n1 = 1 0 0 0 0 1 " + group_of_node_1 +
           "\n2 = 1 1 0 0 0 1 0\n3 = 0 1 0 0 0 1 0\n";
}

struct Mesh_Result {
    std::string status;
    Surface_Class map;
    std::vector<std::string> messages;
    std::vector<std::string> progress;
};

// Everything a test needs is copied into the result before the folder and the scripted user go out
// of scope. The fixed name m.mesh matters, since the expected lines begin with it. The map is
// returned after a refusal too, so tests can check what was left in it.
Mesh_Result read(const std::string& text, bool expect_message = false) {
    Temp_Folder tmp;
    write_file_bytes(tmp / "m.mesh", text);
    Scripted_User_Interaction ui;
    ui.allow_unexpected_messages(expect_message);
    Mesh_Result r;
    r.status = carto::read_mesh(tmp / "m.mesh", r.map, ui);
    r.messages = ui.messages();
    r.progress = ui.progress_lines();
    return r;
}

}  // namespace

TEST(CartoMesh, FixtureWithCommentsAndAttributeSections) {
    Surface_Class map;
    Scripted_User_Interaction ui;
    ASSERT_EQ(carto::read_mesh(test_data("carto/base/1-LA.mesh"), map, ui), "");
    ASSERT_EQ(map.Surface_Node_Set.size(), 4u);
    ASSERT_EQ(map.Triangles_Set.size(), 2u);
    const Geometry_Vertex& n3 = map.Surface_Node_Set[3];
    EXPECT_EQ(n3.Position, (std::array<double, 3>{1.0, 12.0, 3.5}));
    EXPECT_EQ(n3.Original_Position, n3.Position);
    EXPECT_FLOAT_EQ(n3.Normal[1], 0.6f);
    // With no node dropped, the index in the set and the number in the file agree;
    // DroppedNodeRenumbersTriangles covers the case where they part.
    EXPECT_EQ(n3.Source_Number, 3);
    EXPECT_EQ(map.Triangles_Set[1].Nodes, (std::array<std::int32_t, 3>{0, 2, 3}));
    EXPECT_TRUE(ui.transcript().empty()) << ui.transcript_text();
}

// A refusal for a bad node index leaves the 4 nodes but no triangle, even when another row was
// good. The status counts triangle rows from 1, so the row written as "0 =" is row 1, while node
// numbers stay as in the file, from 0. Without NumVertex and NumTriangle the counts are zero: no
// row is read and the status is still empty.
TEST(CartoMesh, RowsAndRefusals) {
    struct Case {
        const char* what;
        std::string text;
        std::string status;
        std::size_t nodes, triangles;
    };
    // The second triangle has group 5, which keeps it: a group other than 0 is no reason to drop a
    // row, unlike -1000000.
    const std::string tri2 = TRIANGLE_HEAD + "0 = 0 1 2 0 0 1 0\n1 = 0 2 3 0 0 1 5\n";
    const std::vector<Case> cases = {
        {"plain", HEAD + nodes() + tri2, "", 4, 2},
        {"dropped triangle", HEAD + nodes() + TRIANGLE_HEAD + "0 = 0 1 2 0 0 1 -1000000\n1 = 0 2 3 0 0 1 0\n", "", 4,
         1},
        {"version 1.0", "#TriangulatedMeshVersion1.0\n" + nodes() + tri2, "Unsupported version of the mesh file.", 0,
         0},
        {"empty file", "", "Unsupported version of the mesh file.", 0, 0},
        {"no counts", "#TriangulatedMeshVersion2.0\n" + nodes() + tri2, "", 0, 0},
        {"index 7", HEAD + nodes() + TRIANGLE_HEAD + "0 = 0 1 7 0 0 1 0\n1 = 0 2 3 0 0 1 0\n",
         "m.mesh: triangle row 1 names node 7 of 4", 4, 0},
        {"negative index", HEAD + nodes() + TRIANGLE_HEAD + "0 = 0 -1 2 0 0 1 0\n1 = 0 2 3 0 0 1 0\n",
         "m.mesh: triangle row 1 names node -1 of 4", 4, 0},
        // The last triangle names node 4 of 4: the first bad row is named, and no box is
        // shown here (the caller shows the status once).
        {"last row names the node count", HEAD + nodes() + TRIANGLE_HEAD + "0 = 0 1 2 0 0 1 0\n1 = 0 2 4 0 0 1 0\n",
         "m.mesh: triangle row 2 names node 4 of 4", 4, 0},
        {"non-number ends the rows", HEAD + nodes() + TRIANGLE_HEAD + "0 = 0 1 2 0 0 1 0\n1 = 0 x 3 0 0 1 0\n", "",
         4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mesh_Result r = read(c.text, true);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.map.Surface_Node_Set.size(), c.nodes);
        EXPECT_EQ(r.map.Triangles_Set.size(), c.triangles);
        // Only the unsupported version, which an empty file also gives, is shown to the user by
        // the reader itself. A bad node index comes back in the status alone.
        if (c.status == carto::MESH_VERSION_UNSUPPORTED) EXPECT_EQ(r.messages, std::vector<std::string>{c.status});
        else EXPECT_TRUE(r.messages.empty());
    }
}

TEST(CartoMesh, DroppedNodeRenumbersTriangles) {
    const Mesh_Result r =
        read(HEAD + nodes("-1000000") + TRIANGLE_HEAD + "0 = 0 2 3 0 0 1 0\n1 = 0 1 2 0 0 1 0\n");
    ASSERT_EQ(r.status, "");
    ASSERT_EQ(r.map.Surface_Node_Set.size(), 3u);
    EXPECT_EQ(r.map.Surface_Node_Set[1].Position[0], 1.0);  // file row 2
    // The Y value tells the nodes apart: file nodes 1 and 2 both have X = 1, but only node 2 has Y
    // = 1.
    EXPECT_EQ(r.map.Surface_Node_Set[1].Position[1], 1.0);
    ASSERT_EQ(r.map.Triangles_Set.size(), 1u);  // the triangle using the dropped node goes too
    // File nodes 0, 2 and 3 now stand at 0, 1 and 2, so the file's triangle 0 2 3 becomes 0 1 2.
    EXPECT_EQ(r.map.Triangles_Set[0].Nodes, (std::array<std::int32_t, 3>{0, 1, 2}));
}

TEST(CartoMesh, CountsLargerThanTheFile) {
    const Mesh_Result r = read("#TriangulatedMeshVersion2.0\nNumVertex = 999999999\nNumTriangle = 999999999\n" +
                               nodes() + TRIANGLE_HEAD + "0 = 0 1 2 0 0 1 0\n");
    EXPECT_EQ(r.status, "");
    EXPECT_EQ(r.map.Surface_Node_Set.size(), 4u);
    EXPECT_EQ(r.map.Triangles_Set.size(), 1u);
    // The counts in the header must not set the memory reserved: room for 999999999 nodes would be
    // asked for on the word of a file holding 4.
    EXPECT_LT(r.map.Surface_Node_Set.capacity(), 1000u);
    EXPECT_EQ(r.progress, (std::vector<std::string>{"Mesh file ended early: 4 of 999999999 vertex rows read",
                                                    "Mesh file ended early: 1 of 999999999 triangle rows read"}));
}

TEST(CartoMesh, RefusedMeshStopsTheImport) {
    Temp_Folder tmp;
    carto_fixture::build_base_folder(tmp.path());
    carto_fixture::replace_line(tmp / "1-LA.mesh", 0, "#TriangulatedMeshVersion1.0");
    Scripted_User_Interaction ui;
    ui.expect_message("Unsupported version of the mesh file.");
    STUDY_Class s;
    EXPECT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui), "Unsupported version of the mesh file.");
    // The study is left as it was: no map without a geometry.
    EXPECT_TRUE(s.Surfaces.empty());
    EXPECT_EQ(s.Current_Surface, -1);
}

// A section that is missing or cut short is named, and the reader says the geometry is
// incomplete while keeping the rows read.
TEST(CartoMesh, MissingOrShortSectionsAreTold) {
    const std::string tri2 = TRIANGLE_HEAD + "0 = 0 1 2 0 0 1 0\n1 = 0 2 3 0 0 1 0\n";
    // A row cut in the middle is not kept: "1 = 1 0 0 0" leaves 1 of 4 vertex rows. When the
    // vertex section is missing, the triangle section is reported missing too and gives no
    // triangles, although its text is there.
    const struct {
        const char* what;
        std::string text;
        std::string incomplete;
        std::size_t nodes, triangles;
    } cases[] = {
        {"whole", HEAD + nodes() + tri2, "", 4, 2},
        {"cut inside the vertex rows", HEAD + VERTEX_HEAD + "0 = 0 0 0 0 0 1 0\n1 = 1 0 0 0",
         "Mesh file ended early: 1 of 4 vertex rows read; Mesh file has no [TrianglesSection]", 1, 0},
        {"cut inside the triangle rows", HEAD + nodes() + TRIANGLE_HEAD + "0 = 0 1 2 0 0 1 0\n1 = 0 2",
         "Mesh file ended early: 1 of 2 triangle rows read", 4, 1},
        {"no vertex section", HEAD + tri2, "Mesh file has no [VerticesSection]; Mesh file has no [TrianglesSection]", 0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Folder tmp;
        write_file_bytes(tmp / "m.mesh", c.text);
        Scripted_User_Interaction ui;
        ui.allow_unexpected_messages(true);
        Surface_Class map;
        // Starting from a text the reader never gives proves that a whole mesh sets the result to
        // empty, rather than leaving it untouched.
        std::string incomplete = "not set";
        EXPECT_EQ(carto::read_mesh(tmp / "m.mesh", map, ui, &incomplete), "");
        EXPECT_EQ(incomplete, c.incomplete);
        EXPECT_EQ(map.Surface_Node_Set.size(), c.nodes);
        EXPECT_EQ(map.Triangles_Set.size(), c.triangles);
        std::string told;
        // Progress lines are joined by the same "; " as the returned text, so both must name the
        // same gaps in the same order.
        for (const std::string& line : ui.progress_lines()) told += (told.empty() ? "" : "; ") + line;
        EXPECT_EQ(told, c.incomplete);
    }
}

// Rows of a section past its count are not read and are told in one line naming the file
// and the counts; the section that follows is still found, also after a last row cut
// short right before its keyword (eight numbers to a row, a partial one counting). The attribute sections after the triangles of an
// export (rows beginning with numbers too) are no triangle rows: the fixtures say nothing.
TEST(CartoMesh, RowsPastTheCountsAreTold) {
    const std::string tri2 = TRIANGLE_HEAD + "0 = 0 1 2 0 0 1 0\n1 = 0 2 3 0 0 1 0\n";
    // These rows begin with a number and "=" like triangle rows, so counting surplus rows has to
    // stop at the section keyword.
    const std::string colours = "[VerticesColorsSection]\n; Unipolar Bipolar LAT\n0 = 0 0 0\n1 = 0 0 0\n";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
        std::size_t nodes, triangles;
    } cases[] = {
        {"a vertex row more", HEAD + nodes() + "4 = 50 50 50 0 0 1 0\n" + tri2 + colours,
         {"m.mesh: 1 vertex row past NumVertex 4 not read"}, 4, 2},
        {"a triangle row more", HEAD + nodes() + tri2 + "2 = 1 2 3 0 0 1 0\n" + colours,
         {"m.mesh: 1 triangle row past NumTriangle 2 not read"}, 4, 2},
        {"two vertex rows more, the last cut before the triangles",
         HEAD + nodes() + "4 = 50 50 50 0 0 1 0\n5 = 60 60\n" + tri2,
         {"m.mesh: 2 vertex rows past NumVertex 4 not read"}, 4, 2},
        {"a number alone before the triangles", HEAD + nodes() + "4\n" + tri2,
         {"m.mesh: 1 vertex row past NumVertex 4 not read"}, 4, 2},
        {"three triangle rows more up to the end",
         HEAD + nodes() + tri2 + "2 = 1 2 3 0 0 1 0\n3 = 1 2 3 0 0 1 0\n4 = 3 2 1 0 0 1 0\n",
         {"m.mesh: 3 triangle rows past NumTriangle 2 not read"}, 4, 2},
        {"both", HEAD + nodes() + "4 = 50 50 50 0 0 1 0\n" + tri2 + "2 = 1 2 3 0 0 1 0",
         {"m.mesh: 1 vertex row past NumVertex 4 not read", "m.mesh: 1 triangle row past NumTriangle 2 not read"}, 4,
         2},
        {"as the counts say", HEAD + nodes() + tri2 + colours, {}, 4, 2},
        {"fixture 1-LA", read_file_bytes(test_data("carto/base/1-LA.mesh")), {}, 4, 2},
        {"fixture 11-LA", read_file_bytes(test_data("carto/base/11-LA.mesh")), {}, 3, 1},
    };
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        for (const auto& c : cases) {
            // A lone CR has the terminating zero at eol[1], which tells it from CR LF.
            SCOPED_TRACE(std::string(c.what) + (eol[0] == '\n' ? ", LF" : eol[1] ? ", CR LF" : ", CR"));
            std::string text;
            for (char ch : c.text) text += ch == '\n' ? std::string(eol) : std::string(1, ch);
            const Mesh_Result r = read(text);
            EXPECT_EQ(r.status, "");
            EXPECT_EQ(r.progress, c.lines);
            // The sizes are asserted, not just expected, because the checks below index into both
            // sets.
            ASSERT_EQ(r.map.Surface_Node_Set.size(), c.nodes);
            ASSERT_EQ(r.map.Triangles_Set.size(), c.triangles);
            // The counted rows as read: the last node and triangle of the counts.
            if (c.text.rfind(HEAD, 0) == 0) {
                // Surplus rows hold other values (50 50 50, or nodes 1 2 3), so these checks show
                // that none replaced a counted row. They apply to texts starting with HEAD;
                // fixture 11-LA has 3 nodes and 1 triangle, where these indices would be out of
                // range.
                EXPECT_EQ(r.map.Surface_Node_Set[3].Position, (std::array<double, 3>{0, 1, 0}));
                EXPECT_EQ(r.map.Triangles_Set[1].Nodes, (std::array<std::int32_t, 3>{0, 2, 3}));
            }
        }
    }
}
