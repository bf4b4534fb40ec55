// Mesh decimation through the outside program "simplify_mesh": the mesh is handed over
// as a text file in a private temporary folder, the program runs there, and its result
// replaces the mesh only once it has been read whole and found usable.

#include "numerics/conversions.h"
#include "numerics/external_program.h"
#include "numerics/user_interaction.h"
#include "numerics/vf_mesh_text.h"
#include "surface/surface.h"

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
    std::vector<Geometry_Vertex> nodes(result.mesh.nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].Position = result.mesh.nodes[i];
        nodes[i].Original_Position = result.mesh.nodes[i];
    }
    std::vector<Geometry_Triangle> triangles(result.mesh.triangles.size());
    for (std::size_t t = 0; t < triangles.size(); ++t) triangles[t].Nodes = result.mesh.triangles[t];

    const std::size_t old_node_count = Surface_Node_Set.size();
    Surface_Node_Set = std::move(nodes);
    Triangles_Set = std::move(triangles);

    reset_node_indexed_members();

    progress_add(ui, "Geometry nodes number decreased from " + std::to_string(old_node_count) + " to " +
                          std::to_string(Surface_Node_Set.size()) + "...");
    find_neig_nodes_and_neig_triangles(ui);  // every triangle lies within the nodes read
    smooth_map_geometry();
    calculate_normals();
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
