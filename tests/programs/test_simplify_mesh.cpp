// The decimation program, run as the application runs it: its own process, argument
// vector, private working folder.

#include "numerics/external_program.h"
#include "numerics/vf_mesh_text.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace fs = std::filesystem;

namespace {

// Keeps the printed text itself, because the file it was captured in is deleted before the run is
// returned.
struct Program_Run {
    External_Program_Result result;
    std::string out;  // what it printed
};

Program_Run simplify_mesh(const fs::path& work, const std::vector<std::string>& args) {
    External_Program_Request request;
    request.program = SIMPLIFY_MESH_PROGRAM;
    request.arguments = args;
    request.working_folder = work;
    request.stdout_file = work / "stdout.txt";
    request.stderr_file = work / "stderr.txt";
    // The order matters: the program has to run before its output is read. Braces guarantee
    // evaluation from left to right, which parentheses around constructor arguments would not.
    Program_Run run{run_external_program(request), read_file_bytes(work / "stdout.txt")};
    // Removes the two capture files, so that a later listing of the folder shows what the program
    // itself left there.
    fs::remove(work / "stdout.txt");
    fs::remove(work / "stderr.txt");
    return run;
}

// Reads a mesh that is expected to be flawless. It uses EXPECT because ASSERT returns without a
// value and does not compile in a function that returns one; after a failure the caller still gets
// whatever was read.
VF_Mesh read_mesh(const fs::path& file) {
    VF_Read_Result r = read_vf_mesh_file(file);
    EXPECT_TRUE(r.opened && r.read_ok) << file;
    // The counters are unsigned, so their sum is 0 only if each of them is 0.
    EXPECT_EQ(r.lines_other + r.lines_too_long + r.triangles_out_of_range + r.non_finite_nodes, 0u) << file;
    // A member of a local object is not moved automatically on return; without std::move the whole
    // mesh would be copied.
    return std::move(r.mesh);
}

using Vec = std::array<double, 3>;
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
// Perpendicular to both vectors, and twice as long as the area of the triangle they span. Swapping
// the arguments reverses the direction, which is what the winding checks rely on.
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Six times the signed volume enclosed (for a closed mesh): positive when wound outwards.
double signed_volume6(const VF_Mesh& m) {
    double v = 0;
    // Each triangle and the origin span a tetrahedron, and this product is six times its signed
    // volume: the corners (1,0,0), (0,1,0), (0,0,1) give 1 for a volume of 1/6. The factor can
    // stay, since the tests look only at signs and ratios.
    for (const auto& t : m.triangles) v += dot(m.nodes[t[0]], cross(m.nodes[t[1]], m.nodes[t[2]]));
    return v;
}

// Triangles facing clearly towards the origin (the centre of the sphere fixtures): their
// normal makes more than 120 degrees with the direction to their centroid.
std::size_t inward_triangles(const VF_Mesh& m) {
    std::size_t n = 0;
    for (const auto& t : m.triangles) {
        const Vec& a = m.nodes[t[0]];
        const Vec normal = cross(sub(m.nodes[t[1]], a), sub(m.nodes[t[2]], a));
        // The braces set the sums to 0; without them the array would start with indeterminate
        // values.
        Vec centroid{};
        for (int i : t)
            for (int k = 0; k < 3; ++k) centroid[k] += m.nodes[i][k] / 3;
        // The cosine of 120 degrees is -0.5, and the root is the product of the two lengths, so no
        // division is needed. A triangle without area gives 0 on both sides and is not counted.
        if (dot(normal, centroid) < -0.5 * std::sqrt(dot(normal, normal) * dot(centroid, centroid))) ++n;
    }
    return n;
}

// Checks that the output's nodes are input nodes with identical coordinates, in ascending
// input order, each used by a triangle. Returns the input index of every output node.
std::vector<std::size_t> check_nodes_come_from_input(const VF_Mesh& in, const VF_Mesh& out) {
    std::map<Vec, std::vector<std::size_t>> index;  // coinciding nodes share a position
    // Indices are added in ascending order, so each list is sorted; the search below and the use
    // of back() depend on that.
    for (std::size_t i = 0; i < in.nodes.size(); ++i) index[in.nodes[i]].push_back(i);
    std::vector<std::size_t> origin;
    for (const Vec& p : out.nodes) {
        const auto it = index.find(p);
        EXPECT_NE(it, index.end()) << p[0] << " " << p[1] << " " << p[2];
        // Stops here because the iterator must not be dereferenced; the caller gets the origins
        // found so far.
        if (it == index.end()) return origin;
        // The first input node at this position after the previous output node's.
        std::size_t i = it->second.back();
        // Say input nodes 4 and 9 coincide. After an output node from 2 this picks 4, and after
        // one from 4 it picks 9. If the previous origin is already 9, no candidate is left, i
        // stays at 9, and the check for ascending order fails.
        for (std::size_t candidate : it->second)
            if (origin.empty() || candidate > origin.back()) {
                i = candidate;
                break;
            }
        if (!origin.empty()) {
            EXPECT_GT(i, origin.back());
        }
        origin.push_back(i);
    }
    // Indexing by triangle entries stays in range, because the reader drops triangles that point
    // outside the nodes.
    std::vector<bool> used(out.nodes.size(), false);
    for (const auto& t : out.triangles)
        for (int i : t) used[i] = true;
    for (std::size_t i = 0; i < used.size(); ++i) EXPECT_TRUE(used[i]) << "unreferenced output node " << i;
    return origin;
}

TEST(SimplifyMesh, IcosphereAtHalfKeepsHalfTheTriangles) {
    Temp_Folder work;
    const fs::path input = test_data("meshes/icosphere3.txt");
    const Program_Run run = simplify_mesh(work.path(), {input.string(), "out.txt", "0.5"});
    ASSERT_TRUE(run.result.succeeded()) << run.result.failure_text();

    const VF_Mesh in = read_mesh(input);
    const VF_Mesh out = read_mesh(work / "out.txt");
    // Half of 1280 is 640, and the result may differ from it by 32, which is 5 percent.
    EXPECT_GE(out.triangles.size(), 608u);
    EXPECT_LE(out.triangles.size(), 672u);
    // For a closed surface like a sphere V - E + F = 2, and each edge belongs to two triangles, so
    // E = 3F / 2 and V = F / 2 + 2. With 640 triangles that makes 322 nodes.
    EXPECT_EQ(out.nodes.size(), out.triangles.size() / 2 + 2);  // still a closed sphere
    EXPECT_EQ(run.out, "nodes 642 -> " + std::to_string(out.nodes.size()) + ", triangles 1280 -> " +
                           std::to_string(out.triangles.size()) + "\n");
    check_nodes_come_from_input(in, out);
    // The input must be wound outwards first, or the lower bound in the next check would be
    // negative and mean nothing.
    ASSERT_GT(signed_volume6(in), 0);
    EXPECT_GT(signed_volume6(out), 0.9 * signed_volume6(in));
    EXPECT_EQ(inward_triangles(out), 0u);
}

TEST(SimplifyMesh, HemisphereKeepsEveryBorderNode) {
    Temp_Folder work;
    const fs::path input = test_data("meshes/hemisphere.txt");
    // The output path is absolute here, where the icosphere test passes a name relative to the
    // working folder.
    const Program_Run run = simplify_mesh(work.path(), {input.string(), (work / "out.txt").string(), "0.25"});
    ASSERT_TRUE(run.result.succeeded()) << run.result.failure_text();

    const VF_Mesh in = read_mesh(input);
    const VF_Mesh out = read_mesh(work / "out.txt");
    EXPECT_LT(out.triangles.size(), in.triangles.size() / 2);
    const std::vector<std::size_t> origin = check_nodes_come_from_input(in, out);
    std::size_t border_in = 0, border_out = 0;
    // Border nodes are those with z exactly 0; each comparison adds 0 or 1.
    for (const Vec& p : in.nodes) border_in += p[2] == 0;
    for (std::size_t i : origin) border_out += in.nodes[i][2] == 0;
    // Without this fixed number, a fixture with no border nodes would pass the next check as 0 ==
    // 0.
    EXPECT_EQ(border_in, 32u);
    // The origins ascend strictly, so no input node is counted twice, and equal counts mean that
    // the whole border survived.
    EXPECT_EQ(border_out, border_in);
    // Open, but wound outwards: the cones from the centre of its base add up positive.
    ASSERT_GT(signed_volume6(in), 0);
    EXPECT_GT(signed_volume6(out), 0.5 * signed_volume6(in));
    EXPECT_EQ(inward_triangles(out), 0u);
}

TEST(SimplifyMesh, RatioOfOneOrMoreCopiesTheMesh) {
    Temp_Folder work;
    const std::pair<const char*, const char*> cases[] = {
        {"meshes/icosphere3.txt", "1"}, {"meshes/degenerate.txt", "2.5"}, {"meshes/out_nodes_only.txt", "1"}};
    for (const auto& [file, ratio] : cases) {
        SCOPED_TRACE(std::string(file) + " " + ratio);
        const Program_Run run = simplify_mesh(work.path(), {test_data(file).string(), "copy.txt", ratio});
        ASSERT_TRUE(run.result.succeeded()) << run.result.failure_text();
        // Compares bytes rather than meshes, so number format, blanks and line order have to match
        // the fixture too.
        EXPECT_EQ(read_file_bytes(work / "copy.txt"), read_file_bytes(test_data(file)));
    }
    // Windows line ends are read; the copy is written with line feeds only.
    const Program_Run crlf = simplify_mesh(work.path(), {test_data("meshes/out_crlf.txt").string(), "copy.txt", "1"});
    ASSERT_TRUE(crlf.result.succeeded()) << crlf.result.failure_text();
    const VF_Mesh copy = read_mesh(work / "copy.txt");
    EXPECT_EQ(copy.nodes.size(), 4u);
    EXPECT_EQ(copy.triangles.size(), 4u);
    EXPECT_EQ(read_file_bytes(work / "copy.txt").find('\r'), std::string::npos);
}

TEST(SimplifyMesh, BadArgumentsOrInputLeaveNoOutput) {
    Temp_Folder work;
    const std::string good = test_data("meshes/icosphere3.txt").string();
    // Created before the first run, because every case expects it to be the one file in the
    // folder.
    write_file_bytes(work / "empty.txt", "");
    struct Case {
        std::vector<std::string> args;
        // The table fixes the meaning of the codes: 1 for unusable arguments, 2 for an input that
        // is missing, empty or invalid, 3 for an output that cannot be created.
        int exit_code;
        std::string first_error_line;  // empty: only the exit code is checked
    };
    // The row with out_index_zero.txt uses a ratio of 1, so a bad index is refused even where the
    // mesh would merely be copied.
    const Case cases[] = {
        {{good, "out.txt"}, 1, "simplify_mesh: usage: simplify_mesh <input> <output> <ratio>"},
        {{}, 1, "simplify_mesh: usage: simplify_mesh <input> <output> <ratio>"},
        {{good, "out.txt", "0"}, 1, "simplify_mesh: the ratio must be a number above 0: 0"},
        {{good, "out.txt", "-0.5"}, 1, ""},
        {{good, "out.txt", "0,5"}, 1, ""},
        {{good, "out.txt", "nan"}, 1, ""},
        {{(work / "missing.txt").string(), "out.txt", "0.5"}, 2, ""},
        {{(work / "empty.txt").string(), "out.txt", "0.5"}, 2, ""},
        {{test_data("meshes/out_index_beyond.txt").string(), "out.txt", "0.5"}, 2, ""},
        {{test_data("meshes/out_index_zero.txt").string(), "out.txt", "1"}, 2, ""},
        {{test_data("meshes/out_nan.txt").string(), "out.txt", "0.5"}, 2, ""},
        {{good, (work / "no folder" / "out.txt").string(), "0.5"}, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Program_Run run = simplify_mesh(work.path(), c.args);
        EXPECT_TRUE(run.result.exited);
        EXPECT_EQ(run.result.exit_code, c.exit_code);
        EXPECT_FALSE(run.result.first_stderr_line.empty());
        if (!c.first_error_line.empty()) {
            EXPECT_EQ(run.result.first_stderr_line, c.first_error_line);
        }
        EXPECT_EQ(run.out, "");
        // Nothing but the prepared input is left in the folder: no output, no temporary file.
        std::vector<std::string> left;
        // All cases share this folder, so a file left by one run also shows up in the cases after
        // it.
        for (const auto& e : fs::directory_iterator(work.path())) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"empty.txt"});
    }
    const Program_Run beyond = simplify_mesh(work.path(), {test_data("meshes/out_index_beyond.txt").string(), "o.txt", "0.5"});
    EXPECT_NE(beyond.result.first_stderr_line.find("face index outside the nodes at line 8"), std::string::npos)
        << beyond.result.first_stderr_line;
}

TEST(SimplifyMesh, DegenerateTrianglesAndTinyRatios) {
    Temp_Folder work;
    struct Case {
        const char* file;
        const char* ratio;
    };
    const Case cases[] = {
        {"meshes/degenerate.txt", "0.5"},  {"meshes/degenerate.txt", "0.01"},
        {"meshes/icosphere3.txt", "1e-9"}, {"meshes/hemisphere.txt", "0.001"},
        {"meshes/out_nodes_only.txt", "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.ratio);
        const Program_Run run = simplify_mesh(work.path(), {test_data(c.file).string(), "out.txt", c.ratio});
        // Each case writes to the same out.txt, so the test must stop on a failed run; otherwise
        // the output of the case before could be read instead.
        ASSERT_TRUE(run.result.succeeded()) << run.result.failure_text();
        const VF_Mesh in = read_mesh(test_data(c.file));
        const VF_Mesh out = read_mesh(work / "out.txt");
        // An upper bound only, since such ratios ask for less than one triangle: 1280 * 1e-9 is
        // about 0.000001.
        EXPECT_LE(out.triangles.size(), in.triangles.size());
        EXPECT_FALSE(out.nodes.empty());
        // The check wants every output node to be used by a triangle, which a mesh of nodes alone
        // cannot satisfy.
        if (!in.triangles.empty()) check_nodes_come_from_input(in, out);
    }
}

}  // namespace
