/*
 * Checks the text form of triangle meshes in both directions, with one node (v x y z) or one
 * triangle (f a b c) per line. Lines made by vf_node_line, vf_triangle_line and write_vf_mesh are
 * compared with fixed text or read back, and the reader is fed strings and fixture files. Node
 * numbers count from 1 in the text and from 0 in VF_Mesh. The reader goes on after a line it
 * cannot use, so the tests compare the counters of VF_Read_Result as well as the mesh.
 */
#include "numerics/vf_mesh_text.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <sstream>

namespace {

// Sends the text through the stream reader, so a grammar case needs no file on disk.
VF_Read_Result read_text(const std::string& text) {
    std::istringstream in(text);
    return read_vf_mesh(in);
}

TEST(VfMeshText, WritesTheDecimationFileFormat) {
    // Six significant digits: 1.234567891 becomes 1.23457 and 123456789 becomes 1.23457e+08. Each
    // field is followed by a blank, the last one too.
    EXPECT_EQ(vf_node_line(1.234567891, 0, -2), "v 1.23457 0 -2 \n");
    EXPECT_EQ(vf_triangle_line(0, 1, 2), "f 1 2 3 \n");
    EXPECT_EQ(vf_node_line(-1e-7, 123456789, 0.5), "v -1e-07 1.23457e+08 0.5 \n");

    // The exact variant keeps six-digit text whenever it reads back unchanged.
    EXPECT_EQ(vf_node_line(1.23457, -0.5, 100, VF_Coordinates::Six_Digits_Or_Exact), "v 1.23457 -0.5 100 \n");
    // 1.23457 would not read back as 1.234567891, so more digits are needed here. The test fixes
    // the value read back, not the number of digits.
    const std::string exact = vf_node_line(1.234567891, 0, 0, VF_Coordinates::Six_Digits_Or_Exact);
    const VF_Read_Result back = read_text(exact);
    // ASSERT, because the next line indexes the first node.
    ASSERT_EQ(back.mesh.nodes.size(), 1u);
    EXPECT_EQ(back.mesh.nodes[0][0], 1.234567891);

    const VF_Read_Result triangle = read_text("v 0 0 0 \nv 1 0 0 \nv 0 1 0 \nf 1 2 3 \n");
    ASSERT_EQ(triangle.mesh.triangles.size(), 1u);
    EXPECT_EQ(triangle.mesh.triangles[0], (std::array<int, 3>{0, 1, 2}));
}

TEST(VfMeshText, WrittenMeshReadsBackUnchanged) {
    VF_Mesh mesh;
    // Mixes values that six digits hold (0.1, -2.5) with values they do not: 1234567.125 would
    // come back as 1234570, and the thirds need about 16 digits.
    mesh.nodes = {{0.1, -2.5, 1e-12}, {1234567.125, 3, -0.0}, {1.0 / 3.0, 2.0 / 3.0, 7}};
    // The same three nodes in opposite orders, so a change of the node order within a triangle
    // shows up.
    mesh.triangles = {{0, 1, 2}, {2, 1, 0}};
    std::ostringstream out;
    ASSERT_TRUE(write_vf_mesh(out, mesh, VF_Coordinates::Six_Digits_Or_Exact));
    const VF_Read_Result r = read_text(out.str());
    EXPECT_EQ(r.mesh.nodes, mesh.nodes);
    EXPECT_EQ(r.mesh.triangles, mesh.triangles);
    EXPECT_EQ(r.lines_other, 0u);
}

// Outputs a decimation program might give back.
TEST(VfMeshText, ReadsFixtureFiles) {
    struct Case {
        const char* file;
        // Lines are counted from 1, and 0 in first_bad_line means there is none. A non-finite node
        // is still stored and counted in nodes; an out-of-range triangle is dropped. The icosphere
        // sizes fit three subdivisions of an icosahedron: 20 * 4^3 = 1280 triangles and 1280 / 2 +
        // 2 = 642 nodes.
        std::size_t nodes, triangles, too_long, non_finite, out_of_range, first_bad_line;
    };
    const Case cases[] = {
        {"meshes/icosphere3.txt", 642, 1280, 0, 0, 0, 0},
        {"meshes/degenerate.txt", 26, 36, 0, 0, 0, 0},
        {"meshes/out_crlf.txt", 4, 4, 0, 0, 0, 0},
        {"meshes/out_long_line.txt", 4, 4, 1, 0, 0, 0},  // the long line held a node: skipped whole
        {"meshes/out_nan.txt", 4, 4, 0, 1, 0, 1},
        {"meshes/out_index_zero.txt", 4, 3, 0, 0, 1, 5},
        {"meshes/out_index_beyond.txt", 4, 3, 0, 0, 1, 8},
        {"meshes/out_nodes_only.txt", 4, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const VF_Read_Result r = read_vf_mesh_file(test_data(c.file));
        EXPECT_TRUE(r.opened);
        EXPECT_TRUE(r.read_ok);
        EXPECT_EQ(r.mesh.nodes.size(), c.nodes);
        EXPECT_EQ(r.mesh.triangles.size(), c.triangles);
        EXPECT_EQ(r.lines_too_long, c.too_long);
        EXPECT_EQ(r.non_finite_nodes, c.non_finite);
        EXPECT_EQ(r.triangles_out_of_range, c.out_of_range);
        // No row has both kinds of bad line, so one expected column serves both fields.
        EXPECT_EQ(c.non_finite ? r.first_non_finite_line : r.first_out_of_range_line, c.first_bad_line);
        // Triangles that were kept can index the nodes directly, even in the files that contain
        // bad indices.
        for (const auto& t : r.mesh.triangles)
            for (int i : t) EXPECT_TRUE(i >= 0 && static_cast<std::size_t>(i) < r.mesh.nodes.size());
    }
    // The carriage return must not become part of the last field, which is the one compared here
    // as 1.
    const VF_Read_Result crlf = read_vf_mesh_file(test_data("meshes/out_crlf.txt"));
    EXPECT_EQ(crlf.mesh.nodes[3], (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(crlf.mesh.triangles[0], (std::array<int, 3>{0, 2, 1}));

    // A file that cannot be opened is reported through the two flags, not by an exception.
    const VF_Read_Result missing = read_vf_mesh_file(test_data("meshes/no_such_file.txt"));
    EXPECT_FALSE(missing.opened);
    EXPECT_FALSE(missing.read_ok);
}

TEST(VfMeshText, LineGrammar) {
    struct Case {
        std::string text;
        // A field that is not a whole number puts a face line in other; a whole number without a
        // matching node puts it in out_of_range, even 99999999999, which does not fit a 32-bit
        // int. non_finite is counted on top of nodes.
        std::size_t nodes, triangles, other, non_finite, out_of_range;
    };
    const std::string three_nodes = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const Case cases[] = {
        {"v 1 2 3", 1, 0, 0, 0, 0},                 // last line without a line feed
        {"v\t1\t2\t3\r\n", 1, 0, 0, 0, 0},
        {"v +1 -2 .5e1\n", 1, 0, 0, 0, 0},
        {"v 1 2\n", 0, 0, 1, 0, 0},
        {"v 1 2 3x\n", 0, 0, 1, 0, 0},
        {" v 1 2 3\n", 0, 0, 1, 0, 0},              // the keyword starts the line
        {"vn 1 2 3\nvt 0 0\n", 0, 0, 2, 0, 0},
        {"v inf 0 0\nv 1e999 0 0\n", 2, 0, 0, 2, 0},
        {"# comment\n\n", 0, 0, 2, 0, 0},
        {three_nodes + "f 1 2 3 4\n", 3, 1, 0, 0, 0},  // fields after the third are ignored
        {three_nodes + "f 1/1 2/2 3/3\n", 3, 0, 1, 0, 0},
        {three_nodes + "f 1.0 2 3\n", 3, 0, 1, 0, 0},
        {three_nodes + "f3 1 2\n", 3, 0, 1, 0, 0},
        {three_nodes + "f -1 1 2\nf 99999999999 1 2\nf 4 1 2\n", 3, 0, 0, 0, 3},
        {"f 1 2 3\n" + three_nodes, 3, 1, 0, 0, 0},  // indices are checked against every node
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const VF_Read_Result r = read_text(c.text);
        EXPECT_EQ(r.mesh.nodes.size(), c.nodes);
        EXPECT_EQ(r.mesh.triangles.size(), c.triangles);
        EXPECT_EQ(r.lines_other, c.other);
        EXPECT_EQ(r.non_finite_nodes, c.non_finite);
        EXPECT_EQ(r.triangles_out_of_range, c.out_of_range);
    }
    const VF_Read_Result signs = read_text("v +1 -2 .5e1\n");
    EXPECT_EQ(signs.mesh.nodes[0], (std::array<double, 3>{1, -2, 5}));
    // Numbers too large for a double become infinities that keep their sign, instead of making the
    // line unreadable.
    const VF_Read_Result inf = read_text("v 1e999 -1e999 0\n");
    EXPECT_TRUE(std::isinf(inf.mesh.nodes[0][0]) && inf.mesh.nodes[0][0] > 0);
    EXPECT_TRUE(std::isinf(inf.mesh.nodes[0][1]) && inf.mesh.nodes[0][1] < 0);
}

TEST(VfMeshText, LongLinesAreSkippedWhole) {
    // A node line padded to n characters before the line end.
    auto padded = [](std::size_t n) {
        // These are 7 characters, so n must be at least 7; a smaller n would wrap the unsigned
        // subtraction below.
        std::string s = "v 1 2 3";
        s.append(n - s.size(), ' ');
        return s;
    };
    // The limit counts the characters before the line end: a line of exactly this length passes
    // with a line feed, with a carriage return and line feed, or with neither.
    const std::size_t limit = VF_Max_Line_Length;
    struct Case {
        std::string text;
        std::size_t nodes, too_long;
    };
    const Case cases[] = {
        {padded(limit) + "\n", 1, 0},
        {padded(limit) + "\r\n", 1, 0},
        {padded(limit), 1, 0},
        {padded(limit + 1) + "\n", 0, 1},
        {padded(limit + 1) + "\r\n", 0, 1},
        {padded(limit) + "x\n", 0, 1},
        {padded(100000) + "\nv 4 5 6\n", 1, 1},  // the line after a long one is read normally
        {padded(limit + 1), 0, 1},
    };
    for (const Case& c : cases) {
        // Traces the length, since a text can hold more than 100000 characters.
        SCOPED_TRACE(c.text.size());
        const VF_Read_Result r = read_text(c.text);
        EXPECT_EQ(r.mesh.nodes.size(), c.nodes);
        EXPECT_EQ(r.lines_too_long, c.too_long);
        // A line that is too long is counted once, in lines_too_long, and not again as an unknown
        // line.
        EXPECT_EQ(r.lines_other, 0u);
    }
}

}  // namespace
