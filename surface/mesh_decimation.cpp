// Mesh decimation through the outside program "simplify_mesh": the mesh is handed over
// as a text file in a private temporary folder, the program runs there, and its result
// replaces the mesh only once it has been read whole and found usable.

#include "numerics/conversions.h"
#include "numerics/external_program.h"
#include "numerics/geometry_types.h"
#include "numerics/user_interaction.h"
#include "numerics/vf_mesh_text.h"
#include "surface/spatial_grid.h"
#include "surface/surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr const char* DECIMATION_PROGRAM = "simplify_mesh";
constexpr const char* INPUT_FILE = "simplify_mesh_tmp.txt";
constexpr const char* OUTPUT_FILE = "simplify_mesh_result_tmp.txt";
constexpr const char* ERROR_FILE = "simplify_mesh_errors.txt";

void show_message(User_Interaction* ui, const std::string& text) {
    if (ui) ui->message(text);
}

// Writes every node (removed ones too) in node order, then every triangle, one line each.
// False when any write fails.
bool write_input_mesh(const fs::path& file, const std::vector<Geometry_Vertex>& nodes,
                      const std::vector<Geometry_Triangle>& triangles) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // Lines are gathered into blocks so that the stream sees few large writes.
    constexpr std::size_t BLOCK = 1 << 20;
    std::string block;
    block.reserve(BLOCK + 256);
    auto flush_block = [&](bool force) {
        if (block.size() < BLOCK && !force) return;
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        block.clear();
    };
    for (const Geometry_Vertex& node : nodes) {
        block += vf_node_line(node.Position[0], node.Position[1], node.Position[2]);
        flush_block(false);
    }
    for (const Geometry_Triangle& t : triangles) {
        block += vf_triangle_line(t.Nodes[0], t.Nodes[1], t.Nodes[2]);
        flush_block(false);
    }
    flush_block(true);
    out.flush();
    if (!out) return false;
    out.close();
    return !out.fail();
}

using Position = std::array<double, 3>;

// For each query, the index of the item nearest to it by distance(query, item), ties to
// the lower index; -1 when no item is usable. Each item lies within `reach` of its anchor
// (distance >= |query - anchor| - reach); items whose anchor is not finite take no part.
// Candidates come from a grid of the anchors: the best of the box around a query is the
// nearest of all once it is no farther than the box's half-size minus the reach; a query
// whose box holds no such item is answered by a walk over every item.
template <class Distance>
std::vector<std::int32_t> nearest_items(const std::vector<Position>& anchors, double reach,
                                        const std::vector<Position>& queries, const Distance& distance) {
    std::vector<std::int32_t> nearest(queries.size(), -1);
    std::vector<std::int32_t> ids;
    Position low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        if (!all_finite(anchors[i])) continue;
        ids.push_back(static_cast<std::int32_t>(i));
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], anchors[i][k]);
            high[k] = std::max(high[k], anchors[i][k]);
        }
    }
    if (ids.empty()) return nearest;
    // Boxes a few item spacings wide (the spacing of the items spread evenly over the
    // bounding box's largest face), and at least twice the reach.
    const double extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    const double spacing = extent / std::sqrt(static_cast<double>(ids.size()));
    double h = std::max(4.0 * spacing, 2.0 * reach);
    if (!(h > 0.0) || !std::isfinite(h)) h = 1.0;
    std::vector<Position> placed;
    for (std::int32_t i : ids) placed.push_back(anchors[static_cast<std::size_t>(i)]);
    Spatial_Grid grid;
    grid.build(placed, ids, h);

    std::vector<std::int32_t> candidates;
    for (std::size_t q = 0; q < queries.size(); ++q) {
        double best = HUGE_VAL;
        std::int32_t best_item = -1;
        const auto consider = [&](std::int32_t i) {
            const double d = distance(queries[q], static_cast<std::size_t>(i));
            if (d < best) {
                best = d;
                best_item = i;
            }
        };
        candidates.clear();
        grid.candidates(queries[q], candidates);
        for (std::int32_t i : candidates) consider(i);
        if (!(best <= h - reach)) {
            best = HUGE_VAL;
            best_item = -1;
            for (std::int32_t i : ids) consider(i);
        }
        nearest[q] = best_item;
    }
    return nearest;
}

// What the decimated mesh takes over from the mesh it replaces, measured on the new
// positions as read (the program keeps the nodes it leaves where they were): each new
// triangle the segment and removed mark of the old triangle nearest to its centre, each
// new node the value table and removed mark of the nearest old node. Node values of the
// kinds that come from data points are projected again when the caller re-initialises
// the map.
void carry_over_from_old_mesh(const std::vector<Geometry_Vertex>& old_nodes,
                              const std::vector<Geometry_Triangle>& old_triangles,
                              std::vector<Geometry_Vertex>& nodes, std::vector<Geometry_Triangle>& triangles,
                              Tamrel_Numerical_Library& library) {
    std::vector<Position> old_positions;
    old_positions.reserve(old_nodes.size());
    for (const Geometry_Vertex& v : old_nodes) old_positions.push_back(v.Position);
    std::vector<Position> new_positions;
    new_positions.reserve(nodes.size());
    for (const Geometry_Vertex& v : nodes) new_positions.push_back(v.Position);
    const std::vector<std::int32_t> node_sources =
        nearest_items(old_positions, 0.0, new_positions, [&](const Position& q, std::size_t i) {
            return point_distance(q, old_positions[i]);
        });
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        if (node_sources[n] < 0) continue;
        const Geometry_Vertex& source = old_nodes[static_cast<std::size_t>(node_sources[n])];
        nodes[n].Values = source.Values;
        nodes[n].Removed = source.Removed;
    }

    // Old triangles anchored at their centres, each within its farthest corner.
    const auto centre_of = [](const std::vector<Geometry_Vertex>& from, const Geometry_Triangle& t) {
        Position c{0.0, 0.0, 0.0};
        for (std::int32_t k : t.Nodes)
            for (std::size_t a = 0; a < 3; ++a) c[a] += from[static_cast<std::size_t>(k)].Position[a] / 3.0;
        return c;
    };
    const Position nowhere{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    std::vector<Position> old_centres;
    double reach = 0.0;
    for (const Geometry_Triangle& t : old_triangles) {
        if (!t.nodes_in_range(old_nodes.size())) {
            old_centres.push_back(nowhere);
            continue;
        }
        old_centres.push_back(centre_of(old_nodes, t));
        for (std::int32_t k : t.Nodes)
            reach = std::max(reach, point_distance(old_centres.back(), old_positions[static_cast<std::size_t>(k)]));
    }
    std::vector<Position> new_centres;
    for (const Geometry_Triangle& t : triangles)
        new_centres.push_back(t.nodes_in_range(nodes.size()) ? centre_of(nodes, t) : nowhere);
    const std::vector<std::int32_t> triangle_sources =
        nearest_items(old_centres, reach, new_centres, [&](const Position& q, std::size_t i) {
            const auto& t = old_triangles[i].Nodes;
            const Position& a = old_positions[static_cast<std::size_t>(t[0])];
            const Position& b = old_positions[static_cast<std::size_t>(t[1])];
            const Position& c = old_positions[static_cast<std::size_t>(t[2])];
            return library.get_distance_between_3D_point_and_triangle(q[0], q[1], q[2], a[0], a[1], a[2], b[0], b[1],
                                                                      b[2], c[0], c[1], c[2]);
        });
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        if (triangle_sources[t] < 0) continue;
        const Geometry_Triangle& source = old_triangles[static_cast<std::size_t>(triangle_sources[t])];
        triangles[t].Segment_Id = source.Segment_Id;
        triangles[t].Removed = source.Removed;
    }
}

// Whether the program's result may replace the mesh: read to its end, at least one node,
// every coordinate finite, and a triangle within the nodes when the mesh had triangles.
bool usable_output(const VF_Read_Result& r, bool input_had_triangles) {
    if (!r.opened || !r.read_ok) return false;
    if (r.mesh.nodes.empty() || r.non_finite_nodes > 0) return false;
    if (input_had_triangles && r.mesh.triangles.empty()) return false;
    return true;
}

}  // namespace

int Surface_Class::downsample_mesh(const fs::path& program_folder, double ratio, User_Interaction* ui,
                                   std::chrono::milliseconds timeout) {
    progress_add(ui, "Max geo nodes number exceeded, simplifying mesh...");
    if (!std::isfinite(ratio) || ratio <= 0) {
        show_message(ui, "Mesh decimation ratio must be above 0.");
        return -1;
    }

    // A fresh folder for each run: no file of an earlier run can be read as this run's
    // result, and the folder goes away with everything in it whatever happens below.
    const Private_Temp_Folder folder("zentrel_decimation_");
    const fs::path input = folder.path() / INPUT_FILE;
    const fs::path output = folder.path() / OUTPUT_FILE;
    if (!folder.ok() || !write_input_mesh(input, Surface_Node_Set, Triangles_Set)) {
        show_message(ui, "cant create mesh geo file (surface)");
        return -1;
    }

    External_Program_Result run;
    if (program_folder.empty()) {
        run.reason = "no program folder";
    } else {
        External_Program_Request request;
        request.program = program_folder / DECIMATION_PROGRAM;
        request.arguments = {input.string(), output.string(), shortest_double_text(ratio)};
        request.working_folder = folder.path();
        request.stderr_file = folder.path() / ERROR_FILE;
        request.timeout = timeout;
        if (ui) request.pump = [ui] { ui->pump(); };
        run = run_external_program(request);
    }
    if (!run.succeeded()) {
        show_message(ui, "Mesh decimation failed (surface): " + run.failure_text());
        return -1;
    }

    std::error_code ec;
    if (!fs::is_regular_file(output, ec)) {
        show_message(ui, "Output file mesh decimation not found! (surface)");
        return -1;
    }
    VF_Read_Result result = read_vf_mesh_file(output);
    if (!usable_output(result, !Triangles_Set.empty())) {
        show_message(ui, "Mesh decimation output not usable (surface)");
        return -1;
    }

    // Built aside first, so that nothing of the map changes before the result is whole.
    // The mesh read lies where the map lies now; the new nodes' originals are kept where
    // every other original is, in the frame of the import (less the centring offset), so
    // that a restore brings the nodes back with the points, labels, sites and markers.
    const Point_3D& offset = Centering_Offset;
    std::vector<Geometry_Vertex> nodes(result.mesh.nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Position& read = result.mesh.nodes[i];
        nodes[i].Position = read;
        nodes[i].Original_Position = {read[0] - offset.x, read[1] - offset.y, read[2] - offset.z};
    }
    std::vector<Geometry_Triangle> triangles(result.mesh.triangles.size());
    for (std::size_t t = 0; t < triangles.size(); ++t) triangles[t].Nodes = result.mesh.triangles[t];
    carry_over_from_old_mesh(Surface_Node_Set, Triangles_Set, nodes, triangles, Numerical_Library);

    const std::size_t old_node_count = Surface_Node_Set.size();
    Surface_Node_Set = std::move(nodes);
    Triangles_Set = std::move(triangles);

    reset_node_indexed_members();

    progress_add(ui, "Geometry nodes number decreased from " + std::to_string(old_node_count) + " to " +
                          std::to_string(Surface_Node_Set.size()) + "...");
    find_neig_nodes_and_neig_triangles(ui);  // every triangle lies within the nodes read
    smooth_map_geometry();
    calculate_normals();
    calculate_areas_of_triangles();
    return 1;
}

void Surface_Class::reset_node_indexed_members() {
    Current_Triangle_Ptr = -1;
    Path_Nodes.clear();
    Path_Start_Node_Ptr = -1;
    Path_Intermediate_Node_Ptr = -1;
    Path_End_Node_Ptr = -1;
    LV_Landmark_Node_Ptrs.fill(-1);
    for (auto& path : LV_Segmentation_Paths) path.clear();
    Propagation_Front.clear();
    Connectivity_Matrix = Float_Matrix_2D();
    LIA_Occurrences.clear();
    LRA_Occurrences.clear();
    Focal_Occurrences.clear();
}
