// Synthetic geometries (the flat rectangular grid and the disc built from it), mesh
// refinement by splitting large triangles, and local bending of a mesh along its normals.

#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "surface/surface.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Builds flat meshes, then trims, refines or bends them in place on the shared node and triangle
// vectors. The disc is the square grid followed by a radius cut, which marks nodes and triangles
// removed instead of erasing them, so indices stay valid. Refinement appends nodes and replaces
// the triangle list, then rebuilds neighbours before normals, because node normals are averaged
// over neighbouring triangles. Bending moves nodes along the normals already stored, so these must
// be current before the call.
int Surface_Class::generate_square_sample(User_Interaction* ui, int nx, int ny, double spacing) {
    if (nx > SYNTHETIC_GRID_MAX_SIDE || ny > SYNTHETIC_GRID_MAX_SIDE) {
        if (ui) ui->message("Requested geometry is too large.");
        return -1;
    }
    progress_add(ui, "Generating geometry...");
    Surface_Name = "Rectangular Geometry";
    Triangles_Set.clear();
    Surface_Node_Set.clear();
    // A side of zero or less empties both, so no negative size reaches resize: nx = 5 with ny = 0
    // gives an empty mesh and still a return of 1.
    const int columns = nx > 0 && ny > 0 ? nx : 0;
    const int rows = columns > 0 ? ny : 0;

    // Row by row, so node (i, j) has the index j nx + i.
    Surface_Node_Set.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            Geometry_Vertex& v = Surface_Node_Set[static_cast<std::size_t>(j) * static_cast<std::size_t>(columns) +
                                                  static_cast<std::size_t>(i)];
            v.Position = {i * spacing + 1.0, 2.0, j * spacing + 1.0};
        }

    auto node = [columns](int i, int j) { return static_cast<std::int32_t>(j * columns + i); };
    if (columns > 1 && rows > 1)
        Triangles_Set.reserve(2 * static_cast<std::size_t>(columns - 1) * static_cast<std::size_t>(rows - 1));
    for (int i = 0; i + 1 < columns; ++i)
        for (int j = 0; j + 1 < rows; ++j) {
            Geometry_Triangle first;
            // Both triangles share the diagonal and run round the cell the same way, so their
            // normals agree. With 3 columns, cell (0, 0) gives 0, 1, 4 and 0, 4, 3.
            first.Nodes = {node(i, j), node(i + 1, j), node(i + 1, j + 1)};
            first.Spare_Real = -1.0;
            Triangles_Set.push_back(first);
            Geometry_Triangle second;
            second.Nodes = {node(i, j), node(i + 1, j + 1), node(i, j + 1)};
            second.Spare_Real = 1.0;
            Triangles_Set.push_back(second);
        }

    // Centred on the origin: the plane y = 2 becomes y = 0.
    if (!Surface_Node_Set.empty()) {
        std::array<double, 3> mean{0.0, 0.0, 0.0};
        for (const Geometry_Vertex& v : Surface_Node_Set)
            for (std::size_t a = 0; a < 3; ++a) mean[a] += v.Position[a];
        const double count = static_cast<double>(Surface_Node_Set.size());
        for (double& m : mean) m /= count;
        for (Geometry_Vertex& v : Surface_Node_Set) {
            for (std::size_t a = 0; a < 3; ++a) v.Position[a] -= mean[a];
            v.Original_Position = v.Position;
        }
    }

    Value_Description_Class segments;
    segments.Name = "Segmented areas";
    segments.Interpolation_Type = 0;
    segments.Defined_Flag = false;
    Values_List.add_value(segments);
    Values_List.set_current_value_according_to_name("Segmented areas");

    initialize_surface(ui);
    return 1;
}

// n is both half the grid side and the cutting radius. With n = 10 and spacing 1 the grid runs
// from -9.5 to 9.5, so a corner at distance 13.4 is cut off. A size of zero or less gives an empty
// mesh.
int Surface_Class::generate_wheel_sample(User_Interaction* ui, int n, double spacing) {
    // 2n is computed only for a size the grid can take, so a huge n cannot overflow.
    if (n > SYNTHETIC_GRID_MAX_SIDE / 2) {
        if (ui) ui->message("Requested geometry is too large.");
        return -1;
    }
    const int side = n > 0 ? 2 * n : 0;
    const int result = generate_square_sample(ui, side, side, spacing);
    Surface_Name = "Wheel Geometry";
    cut_geometry_to_confine_to_radius(static_cast<double>(n));
    return result;
}

// A node exactly at the radius stays, and one removed corner removes its triangle. Marks are set
// and not cleared here, so a later call with a larger radius brings nothing back.
void Surface_Class::cut_geometry_to_confine_to_radius(double radius) {
    for (Geometry_Vertex& v : Surface_Node_Set) {
        const auto& p = v.Position;
        if (std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) > radius) v.Removed = true;
    }
    const std::size_t node_count = Surface_Node_Set.size();
    for (Geometry_Triangle& t : Triangles_Set)
        for (std::int32_t k : t.Nodes)
            if (valid_index(k, node_count) && Surface_Node_Set[static_cast<std::size_t>(k)].Removed) {
                t.Removed = 1;
                break;
            }
}

// Splits each triangle above half the mean area into three around a new node at its centroid. No
// edge is divided, so unsplit neighbours still fit. With a mean of 6 the limit is 3, and a
// triangle of 6 becomes three of 2.
void Surface_Class::upsample_mesh() {
    calculate_areas_of_triangles();
    const double split_above = 0.5 * get_mean_triangle_area();
    const std::size_t node_count = Surface_Node_Set.size();

    std::vector<Geometry_Triangle> refined;
    refined.reserve(Triangles_Set.size() * 3);
    for (const Geometry_Triangle& t : Triangles_Set) {
        // Written as a negation so an area that is not a number keeps its triangle whole.
        if (!(t.Area > split_above) || !t.nodes_in_range(node_count)) {
            refined.push_back(t);
            continue;
        }
        const std::int32_t a = t.Nodes[0], b = t.Nodes[1], c = t.Nodes[2];
        // Copied out first: the push_back below may move the node vector.
        Geometry_Vertex middle = Surface_Node_Set[static_cast<std::size_t>(a)];
        const Geometry_Vertex& A = Surface_Node_Set[static_cast<std::size_t>(a)];
        const Geometry_Vertex& B = Surface_Node_Set[static_cast<std::size_t>(b)];
        const Geometry_Vertex& C = Surface_Node_Set[static_cast<std::size_t>(c)];
        // middle started as a copy of corner a, so members other than the two positions come from
        // that corner.
        for (std::size_t k = 0; k < 3; ++k) {
            middle.Position[k] = (A.Position[k] + B.Position[k] + C.Position[k]) / 3.0;
            middle.Original_Position[k] =
                (A.Original_Position[k] + B.Original_Position[k] + C.Original_Position[k]) / 3.0;
        }
        // A, B and C may dangle after this line and must not be used below it.
        Surface_Node_Set.push_back(std::move(middle));
        const auto n = static_cast<std::int32_t>(Surface_Node_Set.size() - 1);
        // Each piece is part of its parent: it keeps the parent's segment, removed mark and
        // other members; only its corners (and, below, its normal and area) are its own.
        for (const std::array<std::int32_t, 3>& nodes :
             {std::array<std::int32_t, 3>{a, b, n}, std::array<std::int32_t, 3>{b, c, n},
              std::array<std::int32_t, 3>{a, n, c}}) {
            Geometry_Triangle piece = t;
            // The corner orders a, b, n then b, c, n then a, n, c all turn the way a, b, c does,
            // so the pieces keep the parent's orientation.
            piece.Nodes = nodes;
            refined.push_back(std::move(piece));
        }
    }
    Triangles_Set = std::move(refined);
    find_neig_nodes_and_neig_triangles();
    calculate_normals();
    calculate_areas_of_triangles();
}

// Mode 1 moves nodes inside the sphere against their normals, mode 2 along them, by the full depth
// without fading towards the rim; another mode moves nothing but still recomputes normals.
void Surface_Class::create_deflection_in_surface(double cx, double cy, double cz, double radius, double depth,
                                                 int mode) {
    double sign = 0.0;
    if (mode == 1) sign = -1.0;
    else if (mode == 2) sign = 1.0;
    if (sign != 0.0) {
        for (Geometry_Vertex& v : Surface_Node_Set) {
            const double dx = v.Position[0] - cx, dy = v.Position[1] - cy, dz = v.Position[2] - cz;
            if (!(std::sqrt(dx * dx + dy * dy + dz * dz) <= radius)) continue;
            for (std::size_t k = 0; k < 3; ++k) v.Position[k] += sign * static_cast<double>(v.Normal[k]) * depth;
        }
    }
    calculate_normals();
}

// Raises nodes strictly past the threshold: with 0.5 and direction 1, a value of 0.5 stays. An
// unknown name, bad set or other direction changes nothing, and the normals are not recomputed.
void Surface_Class::create_value_based_elevation_in_surface(int set, const std::string& value_name, double threshold,
                                                            int direction, double height) {
    const int kind = Values_List.get_value_ptr(value_name);
    if (kind < 0 || !valid_index(set, Data_Point_Set.size())) return;
    if (direction != 1 && direction != -1) return;
    for (Geometry_Vertex& v : Surface_Node_Set) {
        if (v.Visit_Mark != 0) continue;
        const double value = v.get_value(set, kind);
        if (value == NO_VALUE) continue;
        const bool passes = direction == 1 ? value > threshold : value < threshold;
        if (!passes) continue;
        // The mark keeps a later call from raising the node again until it is cleared.
        v.Visit_Mark = 1;
        for (std::size_t k = 0; k < 3; ++k) v.Position[k] += static_cast<double>(v.Normal[k]) * height;
    }
}

// Compares exactly, without tolerance, from the last node down, so of several nodes at one place
// the highest index is returned; -1 means no match or no list.
int Surface_Class::node_xyz_present(const std::vector<Geometry_Vertex>* nodes, double x, double y, double z) {
    if (!nodes) return -1;
    for (std::size_t k = nodes->size(); k-- > 0;) {
        const auto& p = (*nodes)[k].Position;
        if (p[0] == x && p[1] == y && p[2] == z) return static_cast<int>(k);
    }
    return -1;
}
