#pragma once
// The two searches of the map-to-map registration, each in an accelerated form (what the
// study's operations use: shells of cubes around each node, a tree of triangles walked
// along each line) and in the literal quadratic form they are held equal to (for tests
// and benchmarks).

#include "surface/surface.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace registration {

// Partner of every node of map a in map b within the strict box of half-size d (both
// sides' removed nodes excluded): the lowest-index node of smallest squared distance s,
// the first one counting only when s < 100000, kept when sqrt(s) < d; -1 otherwise. All
// -1 when d is not a positive finite number. One entry per node of a.
std::vector<std::int32_t> corresponding_nodes(const Surface_Class& a, const Surface_Class& b, double d);
std::vector<std::int32_t> corresponding_nodes_literal(const Surface_Class& a, const Surface_Class& b, double d);

// Matched source triangle of every target triangle (-1 none): the lowest-index source
// triangle whose centre lies in the strict box of half-size `tolerance` around the
// target triangle's centre C and that the line through C along the triangle's normal
// crosses (the library's two-sided ray test); in one-direction mode a crossing ahead of
// C must also lie nearer than `tolerance`. Removed triangles take part. Triangles naming
// a node outside their map take no part. One entry per target triangle.
std::vector<std::int32_t> ray_projection_matches(const Surface_Class& source, const Surface_Class& target,
                                                 double tolerance, bool both_directions);
std::vector<std::int32_t> ray_projection_matches_literal(const Surface_Class& source, const Surface_Class& target,
                                                         double tolerance, bool both_directions);

// The positions a fitting step moves on a map (every node, the data points kept and
// removed of every set, labels, ablation points, markers), kept to be put back exactly.
class Kept_Positions {
public:
    explicit Kept_Positions(const Surface_Class& map);
    // Puts them back; false, and nothing written, when the map holds other points now.
    bool restore(Surface_Class& map) const;

private:
    std::vector<std::array<double, 3>> positions_;
};

// How one whole-cloud step answers the springs of the last partner search of base (its
// Corresponding_Node fields) on moving, per step, N the base map's node count with the
// removed ones. shift: dtF k partners / N, the factor by which a step shortens the mean
// spring (it becomes 1 - shift times itself). turn: dtM k lambda / N, lambda the largest
// eigenvalue of sum (|r|^2 I - r r^T) over the levers r from the moving map's centre to
// the partnered base nodes, the same factor for a small misturn. A gain of 2 or more
// overshoots: the misfit no longer shrinks but grows from step to step.
struct Whole_Cloud_Gains {
    std::size_t partners = 0;
    double shift = 0.0;
    double turn = 0.0;
};
Whole_Cloud_Gains whole_cloud_gains(const Surface_Class& base, const Surface_Class& moving, double spring_constant,
                                    double dtF, double dtM);

}  // namespace registration
