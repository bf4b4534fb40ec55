// simplify_mesh <input> <output> <ratio>
//
// Reduces a triangle mesh given as "v x y z" / "f a b c" text (1-based indices) to about
// ratio times its triangles and writes the result in the same text. Border edges (the
// openings of veins and valves) are kept in place. The output holds only the nodes the
// remaining triangles use, in their input order and with their input coordinates, and the
// triangles with their input winding.
//
// Exit codes: 0 success; 1 bad arguments; 2 unreadable or invalid input; 3 output not
// writable. Every failure writes one line to stderr and leaves no output file.

#include "numerics/conversions.h"
#include "numerics/file_utils.h"
#include "numerics/vf_mesh_text.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum Exit_Code { Exit_Success = 0, Exit_Bad_Arguments = 1, Exit_Bad_Input = 2, Exit_Bad_Output = 3 };

int fail(int code, const std::string& text) {
    std::fprintf(stderr, "simplify_mesh: %s\n", text.c_str());
    return code;
}

// The ratio argument: a finite number above 0, '.' as decimal separator.
std::optional<double> parse_ratio(const char* text) {
    const std::optional<double> ratio = parse_double(text);
    if (!ratio || !std::isfinite(*ratio) || *ratio <= 0) return std::nullopt;
    return ratio;
}

// Reads the input mesh. Returns an empty string, or why the input cannot be used.
std::string read_input(const std::string& file, VF_Mesh& mesh) {
    VF_Read_Result r = read_vf_mesh_file(file);
    if (!r.opened) return "cannot open " + file;
    if (!r.read_ok) return "cannot read " + file;
    if (r.triangles_out_of_range > 0)
        return "face index outside the nodes at line " + std::to_string(r.first_out_of_range_line) + " of " + file;
    if (r.non_finite_nodes > 0)
        return "coordinate that is not a finite number at line " + std::to_string(r.first_non_finite_line) +
               " of " + file;
    if (r.mesh.nodes.empty()) return "no nodes in " + file;
    mesh = std::move(r.mesh);
    return std::string();
}

// Single-precision positions for the simplifier, centred on the bounding box and scaled
// into [-1, 1], so that neither large offsets nor large coordinates lose the shape.
std::vector<float> simplifier_positions(const VF_Mesh& mesh) {
    std::array<double, 3> lo = mesh.nodes.front(), hi = mesh.nodes.front();
    for (const auto& p : mesh.nodes)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    double half = 0;
    for (int k = 0; k < 3; ++k) half = std::max(half, hi[k] / 2 - lo[k] / 2);
    if (!(half > 0)) half = 1;
    std::vector<float> positions;
    positions.reserve(mesh.nodes.size() * 3);
    for (const auto& p : mesh.nodes)
        for (int k = 0; k < 3; ++k) positions.push_back(static_cast<float>((p[k] - (lo[k] / 2 + hi[k] / 2)) / half));
    return positions;
}

// The nodes the triangles use, renumbered in ascending input order, with the triangles.
VF_Mesh keep_referenced_nodes(const VF_Mesh& mesh, const std::vector<unsigned int>& indices) {
    std::vector<int> new_index(mesh.nodes.size(), -1);
    for (unsigned int i : indices) new_index[i] = 0;
    VF_Mesh out;
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i) {
        if (new_index[i] < 0) continue;
        new_index[i] = static_cast<int>(out.nodes.size());
        out.nodes.push_back(mesh.nodes[i]);
    }
    out.triangles.reserve(indices.size() / 3);
    for (std::size_t k = 0; k + 2 < indices.size(); k += 3)
        out.triangles.push_back({new_index[indices[k]], new_index[indices[k + 1]], new_index[indices[k + 2]]});
    return out;
}

// Simplifies to 3 * round(ratio * T) indices with the border locked and a relative error
// bound of 1.0, so that only the mesh's topology can stop it short of the target. A ratio
// of 1 or more, or a mesh without triangles, comes back unchanged.
VF_Mesh simplify(const VF_Mesh& mesh, double ratio) {
    const std::size_t triangle_count = mesh.triangles.size();
    if (ratio >= 1 || triangle_count == 0) return mesh;

    std::vector<unsigned int> indices;
    indices.reserve(triangle_count * 3);
    for (const auto& t : mesh.triangles)
        for (int i : t) indices.push_back(static_cast<unsigned int>(i));
    const std::vector<float> positions = simplifier_positions(mesh);

    // Asked for fewer triangles than a closed surface can keep, the simplifier collapses it
    // to nothing: the target is then doubled until something is left. Should even the full
    // count leave nothing (triangles that are all degenerate), the mesh is kept as it is.
    std::vector<unsigned int> result(indices.size());
    std::size_t target = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::llround(ratio * static_cast<double>(triangle_count))));
    for (;;) {
        const std::size_t count =
            meshopt_simplify(result.data(), indices.data(), indices.size(), positions.data(), mesh.nodes.size(),
                             3 * sizeof(float), 3 * target, 1.0f, meshopt_SimplifyLockBorder, nullptr);
        if (count > 0) {
            result.resize(count);
            return keep_referenced_nodes(mesh, result);
        }
        if (target >= triangle_count) return mesh;
        target = std::min(2 * target, triangle_count);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail(Exit_Bad_Arguments, "usage: simplify_mesh <input> <output> <ratio>");
    const std::string input = argv[1];
    const std::string output = argv[2];
    const std::optional<double> ratio = parse_ratio(argv[3]);
    if (!ratio) return fail(Exit_Bad_Arguments, std::string("the ratio must be a number above 0: ") + argv[3]);

    VF_Mesh mesh;
    VF_Mesh simplified;
    try {
        const std::string error = read_input(input, mesh);
        if (!error.empty()) return fail(Exit_Bad_Input, error);
        simplified = simplify(mesh, *ratio);
    } catch (const std::exception& e) {
        return fail(Exit_Bad_Input, std::string("cannot process ") + input + ": " + e.what());
    }

    try {
        const std::string error = write_file_atomically(output, [&](std::ostream& out) {
            return write_vf_mesh(out, simplified, VF_Coordinates::Six_Digits_Or_Exact);
        });
        if (!error.empty()) return fail(Exit_Bad_Output, error);
    } catch (const std::exception& e) {
        return fail(Exit_Bad_Output, std::string("cannot write ") + output + ": " + e.what());
    }

    std::printf("nodes %zu -> %zu, triangles %zu -> %zu\n", mesh.nodes.size(), simplified.nodes.size(),
                mesh.triangles.size(), simplified.triangles.size());
    return Exit_Success;
}
