// Geodesic distances by ring-wise wave expansion over the node neighbours: the wave
// between two nodes, the node-by-node connectivity matrix and the ring of a node.
//
// The wave is an approximation: a node gets its distance when first met, from the
// neighbours marked so far (its own ring included), never revised afterwards.

#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/surface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr double NOT_REACHED = 1e9;
constexpr double NO_MARKED_NEIGHBOUR = 1e12;
constexpr float NOT_COMPUTED = -1.0f;

// Edge length from node n to its neighbour m, the one expression every wave uses.
double edge_length(const std::array<double, 3>& n, const std::array<double, 3>& m) {
    const double dx = n[0] - m[0], dy = n[1] - m[1], dz = n[2] - m[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Stores value at (i, j) when that cell lies inside the matrix's rows and columns.
void store(Float_Matrix_2D& m, std::int64_t i, std::int64_t j, double value) {
    if (i < m.Rows && j < m.Cols) m.set_value(i, j, value);
}

// The neighbour lists in one flat array with the edge lengths beside them; neighbours
// outside the nodes are left out.
struct Flat_Neighbours {
    std::vector<std::size_t> First;  // node k's neighbours are Node[First[k] .. First[k + 1])
    std::vector<std::int32_t> Node;
    std::vector<double> Length;

    explicit Flat_Neighbours(const std::vector<Geometry_Vertex>& nodes) {
        First.reserve(nodes.size() + 1);
        First.push_back(0);
        for (const Geometry_Vertex& v : nodes) {
            for (std::int32_t m : v.Neighbour_Nodes) {
                if (!valid_index(m, nodes.size())) continue;
                Node.push_back(m);
                Length.push_back(edge_length(v.Position, nodes[static_cast<std::size_t>(m)].Position));
            }
            First.push_back(Node.size());
        }
    }
};

}  // namespace

double Surface_Class::get_watershed_distance(int a, int b) {
    const std::size_t node_count = Surface_Node_Set.size();
    if (!valid_index(a, node_count) || !valid_index(b, node_count)) return NOT_REACHED;
    for (Geometry_Vertex& v : Surface_Node_Set) {
        v.Visit_Mark = 0;
        v.Wave_Distance = NOT_REACHED;
    }
    std::vector<Geometry_Vertex>& nodes = Surface_Node_Set;
    nodes[static_cast<std::size_t>(a)].Visit_Mark = 1;
    nodes[static_cast<std::size_t>(a)].Wave_Distance = 0.0;
    std::vector<std::int32_t> front{a}, next;
    while (nodes[static_cast<std::size_t>(b)].Visit_Mark == 0) {
        next.clear();
        for (std::int32_t m : front) {
            for (std::int32_t n : nodes[static_cast<std::size_t>(m)].Neighbour_Nodes) {
                if (!valid_index(n, node_count)) continue;
                Geometry_Vertex& v = nodes[static_cast<std::size_t>(n)];
                if (v.Visit_Mark != 0) continue;
                double d = NO_MARKED_NEIGHBOUR;
                for (std::int32_t k : v.Neighbour_Nodes) {
                    if (!valid_index(k, node_count)) continue;
                    const Geometry_Vertex& w = nodes[static_cast<std::size_t>(k)];
                    if (w.Visit_Mark == 0) continue;
                    const double candidate = w.Wave_Distance + edge_length(v.Position, w.Position);
                    if (candidate < d) d = candidate;
                }
                v.Wave_Distance = d;
                v.Visit_Mark = 1;
                next.push_back(n);
                store(Connectivity_Matrix, a, n, d);
                store(Connectivity_Matrix, n, a, d);
            }
        }
        if (next.empty()) break;  // b lies in another part of the mesh
        front.swap(next);
    }
    return nodes[static_cast<std::size_t>(b)].Wave_Distance;
}

void Surface_Class::compute_connectivity_matrix(User_Interaction* ui) {
    static const std::string caption = "Calculating connectivity matrix...";
    if (ui) ui->progress_add(caption);
    const std::size_t node_count = Surface_Node_Set.size();
    if (node_count > static_cast<std::size_t>(INT32_MAX)) throw std::bad_alloc();
    const auto n32 = static_cast<std::int32_t>(node_count);
    if (!Connectivity_Matrix.create_matrix(n32, n32)) throw std::bad_alloc();
    float* matrix = Connectivity_Matrix.get_data_vector_pointer()->data();
    const std::size_t n = node_count;
    std::fill(matrix, matrix + n * n, NOT_COMPUTED);
    for (std::size_t i = 0; i < n; ++i) matrix[i + i * n] = 0.0f;

    // Each row runs one wave from its node, continued ring by ring until every entry of
    // the row still -1 at the row's start is reached; further rings would overwrite
    // entries that earlier rows wrote. The wave of row i writes (i, x) and (x, i) for
    // every node x it meets. Column i is contiguous; row i is cached in `rows`, a block
    // of consecutive rows kept row by row and written back when the block is done, so
    // that neither the rows' reads nor their writes stride across the whole matrix.
    const Flat_Neighbours graph(Surface_Node_Set);
    std::vector<std::uint32_t> mark(n, 0);     // the wave's stamp on the nodes it has met
    std::vector<std::uint32_t> counted(n, 0);  // row + 1 on the entries the row must reach
    std::vector<double> dist(n, NOT_REACHED);
    std::vector<std::int32_t> front, next;
    std::uint32_t stamp = 0;
    const std::size_t block = std::clamp<std::size_t>((std::size_t{8} << 20) / (sizeof(float) * std::max<std::size_t>(n, 1)),
                                                      1, 64);
    std::vector<float> rows(std::min(block, n) * n);

    for (std::size_t i0 = 0; i0 < n; i0 += block) {
        const std::size_t i1 = std::min(n, i0 + block);
        for (std::size_t x = 0; x < n; ++x)
            for (std::size_t r = i0; r < i1; ++r) rows[(r - i0) * n + x] = matrix[r + x * n];
        // Cell (x, c) of the matrix, through the block when row x lies in it.
        auto cell = [&](std::size_t x, std::size_t c) -> float& {
            return (x >= i0 && x < i1) ? rows[(x - i0) * n + c] : matrix[x + c * n];
        };

        for (std::size_t i = i0; i < i1; ++i) {
            progress_counter(ui, caption, i, n);
            float* row = &rows[(i - i0) * n];
            const auto row_tag = static_cast<std::uint32_t>(i + 1);
            std::size_t remaining = 0;
            for (std::size_t j = 0; j < n; ++j)
                if (j != i && row[j] == NOT_COMPUTED) {
                    counted[j] = row_tag;
                    ++remaining;
                }
            if (remaining == 0) continue;

            ++stamp;
            mark[i] = stamp;
            dist[i] = 0.0;
            front.assign(1, static_cast<std::int32_t>(i));
            for (;;) {
                next.clear();
                for (std::int32_t m : front) {
                    for (std::size_t e = graph.First[static_cast<std::size_t>(m)];
                         e < graph.First[static_cast<std::size_t>(m) + 1]; ++e) {
                        const auto x = static_cast<std::size_t>(graph.Node[e]);
                        if (mark[x] == stamp) continue;
                        double d = NO_MARKED_NEIGHBOUR;
                        for (std::size_t f = graph.First[x]; f < graph.First[x + 1]; ++f) {
                            const auto k = static_cast<std::size_t>(graph.Node[f]);
                            if (mark[k] != stamp) continue;
                            const double candidate = dist[k] + graph.Length[f];
                            if (candidate < d) d = candidate;
                        }
                        mark[x] = stamp;
                        dist[x] = d;
                        next.push_back(static_cast<std::int32_t>(x));
                        row[x] = static_cast<float>(d);
                        cell(x, i) = static_cast<float>(d);
                        if (counted[x] == row_tag) --remaining;
                    }
                }
                if (next.empty()) break;
                front.swap(next);
                if (remaining == 0) break;
            }
            // Entries the wave could not reach (another part of the mesh).
            if (remaining != 0)
                for (std::size_t j = 0; j < n; ++j)
                    if (counted[j] == row_tag && mark[j] != stamp) row[j] = static_cast<float>(NOT_REACHED);
        }

        for (std::size_t x = 0; x < n; ++x)
            for (std::size_t r = i0; r < i1; ++r) matrix[r + x * n] = rows[(r - i0) * n + x];
    }

    // The nodes keep the state of the last wave, as the waves themselves leave it.
    if (stamp != 0)
        for (std::size_t k = 0; k < n; ++k) {
            Geometry_Vertex& v = Surface_Node_Set[k];
            v.Visit_Mark = mark[k] == stamp ? 1 : 0;
            v.Wave_Distance = mark[k] == stamp ? dist[k] : NOT_REACHED;
        }
}

void Surface_Class::compute_single_ring(int node, double radius, double /*unused*/, std::vector<std::int32_t>& out) {
    out.clear();
    if (Data_Point_Set.empty()) return;
    std::vector<Data_Point>& points = Data_Point_Set[0].Data_Points;
    const std::size_t count = std::min(points.size(), Surface_Node_Set.size());
    const Float_Matrix_2D& m = Connectivity_Matrix;
    const bool column_valid = node >= 0 && node < m.Cols;
    for (std::size_t i = 0; i < count; ++i) {
        const bool inside = column_valid && static_cast<std::int64_t>(i) < m.Rows &&
                            m.get_value(static_cast<std::int64_t>(i), node) < radius;
        points[i].Filtered_Value = inside ? 1.0 : 0.0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (points[i].Filtered_Value != 1.0) continue;
        for (std::int32_t j : Surface_Node_Set[i].Neighbour_Nodes) {
            if (!valid_index(j, count)) continue;
            if (points[static_cast<std::size_t>(j)].Filtered_Value == 0.0) {
                out.push_back(static_cast<std::int32_t>(i));
                break;
            }
        }
    }
}
