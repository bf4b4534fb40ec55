#pragma once
// The two searches of the map-to-map registration, each in an accelerated form (what the
// study's operations use: shells of cubes around each node, a tree of triangles walked
// along each line) and in the literal quadratic form they are held equal to (for tests
// and benchmarks).

#include "surface/surface.h"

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

}  // namespace registration
