// Registration of one map onto another: the marker fitting step, the node partner
// search with its distance statistics, the whole-cloud refinement step, and the ray
// projection of one surface onto another.
//
// Both searches are quadratic when told literally (every node or triangle of one map
// against every one of the other). Here a Spatial_Grid (nodes) or a Ray_Tree (triangles
// near a line) hands each query its candidates in ascending index, and the literal rules
// run on those unchanged, so the results equal the literal forms (kept below for the
// tests and benchmarks).

#include "surface/study_registration.h"

#include "numerics/geometry_types.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/nearest_node.h"
#include "surface/parallel_tasks.h"
#include "surface/rigid_turn.h"
#include "surface/spatial_grid.h"
#include "surface/study.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

using Position = std::array<double, 3>;

//---- Rigid motion ----------------------------------------------------------------------

// p := R p - shift, R skipped when the step does not turn (positions then stay exact).
struct Rigid_Motion {
    bool turns = false;
    rigid_turn::Matrix r{};
    Point_3D shift{};

    void apply(double& x, double& y, double& z) const {
        if (turns) {
            const double nx = r[0][0] * x + r[0][1] * y + r[0][2] * z;
            const double ny = r[1][0] * x + r[1][1] * y + r[1][2] * z;
            const double nz = r[2][0] * x + r[2][1] * y + r[2][2] * z;
            x = nx;
            y = ny;
            z = nz;
        }
        x -= shift.x;
        y -= shift.y;
        z -= shift.z;
    }
    void apply(Position& p) const { apply(p[0], p[1], p[2]); }
};

Rigid_Motion motion_of(Tamrel_Numerical_Library& lib, const rigid_turn::Step_Turn& turn, const Point_3D& shift) {
    Rigid_Motion m;
    m.turns = turn.turns;
    if (m.turns) m.r = rigid_turn::matrix_of(lib, turn);
    m.shift = shift;
    return m;
}

// Which parts of a map a step moves.
struct Moved_Parts {
    bool removed_nodes = true;
    bool ablation_points = true;
};

// Calls visit(x, y, z) for the coordinates of every point of the map that a step moves,
// always in the same order: nodes, data points (kept, then removed) set by set, labels,
// ablation points, markers. Map is Surface_Class or const Surface_Class.
template <class Map, class Visit>
void for_each_moved_point(Map& map, Moved_Parts parts, const Visit& visit) {
    const auto at = [&](auto& p) { visit(p[0], p[1], p[2]); };
    for (auto& v : map.Surface_Node_Set)
        if (parts.removed_nodes || !v.Removed) at(v.Position);
    for (auto& set : map.Data_Point_Set) {
        for (auto& dp : set.Data_Points) at(dp.Position);
        for (auto& dp : set.Removed_Data_Points) at(dp.Position);
    }
    for (auto& label : map.Labels) at(label.Position);
    if (parts.ablation_points)
        for (auto& a : map.Ablation_Points) at(a.Position);
    for (auto& marker : map.ABC_Registration_Markers.Points) visit(marker.x, marker.y, marker.z);
}

void move_map(Surface_Class& map, const Rigid_Motion& motion, Moved_Parts parts) {
    for_each_moved_point(map, parts, [&](double& x, double& y, double& z) { motion.apply(x, y, z); });
}

// False when the motion would take a finite point of the map to a coordinate that is not
// (a point that was not finite before is no concern of the step's).
bool keeps_finite(const Surface_Class& map, const Rigid_Motion& motion, Moved_Parts parts) {
    bool finite = true;
    for_each_moved_point(map, parts, [&](double x, double y, double z) {
        if (!finite || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
        motion.apply(x, y, z);
        finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
    });
    return finite;
}

// The moving map with its parts, then each companion whose flag is set (never their
// ablation points). Moves nothing and returns false when a point of any of them would
// stop being finite.
bool move_maps(std::vector<Surface_Class>& maps, int moving, int companion1, bool move_companion1, int companion2,
               bool move_companion2, const Rigid_Motion& motion, bool removed_nodes) {
    std::vector<std::pair<Surface_Class*, Moved_Parts>> moved{
        {&maps[static_cast<std::size_t>(moving)], Moved_Parts{removed_nodes, true}}};
    for (const auto& [companion, flag] : {std::pair{companion1, move_companion1}, std::pair{companion2, move_companion2}})
        if (flag && valid_index(companion, maps.size()))
            moved.emplace_back(&maps[static_cast<std::size_t>(companion)], Moved_Parts{removed_nodes, false});
    for (const auto& [map, parts] : moved)
        if (!keeps_finite(*map, motion, parts)) return false;
    for (const auto& [map, parts] : moved) move_map(*map, motion, parts);
    return true;
}

bool finite_motion(const Rigid_Motion& m) {
    bool finite = std::isfinite(m.shift.x) && std::isfinite(m.shift.y) && std::isfinite(m.shift.z);
    for (const auto& row : m.r)
        for (double x : row) finite = finite && std::isfinite(x);
    return finite;
}

// The smallest eigenvalue of the symmetric 3 x 3 matrix with diagonal d and off-diagonal
// o = (a01, a02, a12): the closed form through the angle of the scaled deviatoric part.
double smallest_eigenvalue(const std::array<double, 3>& d, const std::array<double, 3>& o) {
    const double off = o[0] * o[0] + o[1] * o[1] + o[2] * o[2];
    if (off == 0.0) return std::min({d[0], d[1], d[2]});
    const double q = (d[0] + d[1] + d[2]) / 3.0;
    const double p = std::sqrt(((d[0] - q) * (d[0] - q) + (d[1] - q) * (d[1] - q) + (d[2] - q) * (d[2] - q) +
                                2.0 * off) / 6.0);
    // B = (A - q I) / p; det(B) / 2 is the cosine of three times the angle.
    const double b00 = (d[0] - q) / p, b11 = (d[1] - q) / p, b22 = (d[2] - q) / p;
    const double b01 = o[0] / p, b02 = o[1] / p, b12 = o[2] / p;
    const double det = b00 * (b11 * b22 - b12 * b12) - b01 * (b01 * b22 - b12 * b02) + b02 * (b01 * b12 - b11 * b02);
    const double phi = std::acos(std::clamp(det / 2.0, -1.0, 1.0)) / 3.0;
    return q + 2.0 * p * std::cos(phi + 2.0 * std::numbers::pi / 3.0);
}

//---- Partner search ----------------------------------------------------------------------

// The first candidate counts only below this squared distance: the search starts from it
// and takes strictly smaller ones.
constexpr double PARTNER_BEST_START = 100000.0;

// Threads for a search: all cores, one when the work is small.
std::size_t search_workers(std::size_t groups, std::size_t queries) {
    constexpr std::size_t MIN_QUERIES = 512;
    if (queries < MIN_QUERIES || groups < 2) return 1;
    return std::min(available_cores(), groups);
}

// Sorts the queries into the grid's cells and runs visit(state, found, groups, g) for
// every group g on the search's threads: found holds the ascending candidates of the
// group's cell, state is the worker's own State.
template <class State, class Visit>
void visit_query_groups(const Spatial_Grid& grid, const std::vector<Position>& query_positions,
                        const std::vector<std::int32_t>& query_ids, const Visit& visit) {
    Spatial_Grid::Query_Groups groups;
    grid.group_queries(query_positions, query_ids, groups);
    struct Worker {
        Spatial_Grid::Gather_Scratch gather;
        std::vector<std::int32_t> found;
        State state;
    };
    const std::size_t workers = search_workers(groups.size(), query_ids.size());
    std::vector<Worker> scratch(workers);
    run_tasks(groups.size(), workers, [&](std::size_t worker, std::size_t g) {
        Worker& w = scratch[worker];
        grid.gather_sorted(groups.cells[g], w.found, w.gather);
        visit(w.state, w.found, groups, g);
    });
}

// The partner of p among candidates (ascending) at positions xs; -1 when none.
std::int32_t partner_among(const Position& p, const std::vector<std::int32_t>& ids, const std::vector<Position>& at,
                           double d) {
    double best = PARTNER_BEST_START;
    std::int32_t best_id = -1;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        if (!nearest_node_search::in_box(p, at[k], d)) continue;
        const double dx = p[0] - at[k][0];
        const double dy = p[1] - at[k][1];
        const double dz = p[2] - at[k][2];
        const double s = dx * dx + dy * dy + dz * dz;
        if (s < best) {
            best = s;
            best_id = ids[k];
        }
    }
    return best_id >= 0 && d > std::sqrt(best) ? best_id : -1;
}

bool usable_distance(double d) { return d > 0.0 && std::isfinite(d); }

// The partner rule over candidates met in any order: the smallest squared distance below
// the start wins, the lower index among equal ones, as the literal pass in ascending
// index keeps.
struct Partner_Best {
    double s = PARTNER_BEST_START;
    std::int32_t id = -1;

    void offer(const Position& p, const Position& q, std::int32_t id_q, double d) {
        if (!nearest_node_search::in_box(p, q, d)) return;
        const double dx = p[0] - q[0];
        const double dy = p[1] - q[1];
        const double dz = p[2] - q[2];
        const double sq = dx * dx + dy * dy + dz * dz;
        if (sq < s || (sq == s && id >= 0 && id_q < id)) {
            s = sq;
            id = id_q;
        }
    }
    std::int32_t partner(double d) const { return id >= 0 && d > std::sqrt(s) ? id : -1; }
};

// The nodes of one map in cubes a few nodes wide, for the partner search: a query looks
// at the cubes in shells of growing distance around its own and stops once the next
// shell lies farther than its best so far or than d, whichever is nearer. The cubes are
// held densely (their count stays within a small multiple of the nodes'); build returns
// false when the nodes' extent is too wide for the cube arithmetic.
class Partner_Grid {
public:
    bool build(const std::vector<Position>& at, const std::vector<std::int32_t>& ids, double d) {
        std::size_t n = 0;
        for (std::size_t k = 0; k < at.size(); ++k) {
            if (!all_finite(at[k])) continue;
            for (std::size_t a = 0; a < 3; ++a) {
                low_[a] = n == 0 ? at[k][a] : std::min(low_[a], at[k][a]);
                high_[a] = n == 0 ? at[k][a] : std::max(high_[a], at[k][a]);
            }
            ++n;
        }
        if (n == 0) return true;
        double widest = 0.0, magnitude = 0.0;
        for (std::size_t a = 0; a < 3; ++a) {
            widest = std::max(widest, high_[a] - low_[a]);
            magnitude = std::max({magnitude, std::fabs(low_[a]), std::fabs(high_[a])});
        }
        if (!std::isfinite(widest)) return false;
        // About two nodes per cube of the box around them, never below d / 32.
        double volume = 1.0;
        for (std::size_t a = 0; a < 3; ++a) volume *= std::max(high_[a] - low_[a], widest * 1e-3);
        cell_ = std::max(std::cbrt(volume / (2.0 * static_cast<double>(n))), d / 32.0);
        if (!(cell_ > 0.0)) cell_ = 1.0;
        const double most = 4.0 * static_cast<double>(n) + 64.0;
        std::array<double, 3> dims{};
        for (;;) {
            for (std::size_t a = 0; a < 3; ++a) dims[a] = std::floor((high_[a] - low_[a]) / cell_) + 1.0;
            if (dims[0] * dims[1] * dims[2] <= most) break;
            cell_ *= 1.25;
        }
        for (std::size_t a = 0; a < 3; ++a) dims_[a] = static_cast<std::int64_t>(dims[a]);
        // Cube arithmetic rounds by far less than this, so a node never lies nearer to a
        // query than the shells between their cubes allow, less this.
        slack_ = 1e-9 * (magnitude + widest + cell_);
        std::vector<std::int64_t> key(at.size(), -1);
        starts_.assign(static_cast<std::size_t>(dims_[0] * dims_[1] * dims_[2]) + 1, 0);
        for (std::size_t k = 0; k < at.size(); ++k) {
            if (!all_finite(at[k])) continue;
            std::array<std::int64_t, 3> c{};
            cell_of(at[k], c);
            key[k] = key_of(c[0], c[1], c[2]);
            ++starts_[static_cast<std::size_t>(key[k]) + 1];
        }
        for (std::size_t k = 1; k < starts_.size(); ++k) starts_[k] += starts_[k - 1];
        ids_.resize(n);
        at_.resize(n);
        std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
        for (std::size_t k = 0; k < at.size(); ++k) {
            if (key[k] < 0) continue;
            const std::uint32_t slot = next[static_cast<std::size_t>(key[k])]++;
            ids_[slot] = ids[k];
            at_[slot] = at[k];
        }
        return true;
    }

    // The partner of p (-1 none).
    std::int32_t partner(const Position& p, double d) const {
        if (ids_.empty() || !all_finite(p)) return -1;
        std::array<std::int64_t, 3> q{};
        cell_of(p, q);
        Partner_Best best;
        for (std::int64_t k = 0;; ++k) {
            visit_shell(q, k, [&](std::uint32_t from, std::uint32_t to) {
                for (std::uint32_t j = from; j < to; ++j) best.offer(p, at_[j], ids_[j], d);
            });
            // Nodes not seen yet lie at least k cubes away.
            const double gap = static_cast<double>(k) * cell_ - slack_;
            if (gap > 0.0 && (gap * gap > best.s * (1.0 + 1e-9) || gap > d * (1.0 + 1e-9))) break;
            if (k > dims_[0] + 1 && k > dims_[1] + 1 && k > dims_[2] + 1) break;
        }
        return best.partner(d);
    }

private:
    // The cube of p, one beyond the occupied ones at most.
    void cell_of(const Position& p, std::array<std::int64_t, 3>& c) const {
        for (std::size_t a = 0; a < 3; ++a) {
            const double u = std::clamp(std::floor((p[a] - low_[a]) / cell_), -1.0, static_cast<double>(dims_[a]));
            c[a] = static_cast<std::int64_t>(u);
        }
    }

    std::int64_t key_of(std::int64_t x, std::int64_t y, std::int64_t z) const {
        return (x * dims_[1] + y) * dims_[2] + z;
    }

    // Calls visit(from, to) for the runs of nodes in the cubes exactly k cubes from q
    // (the largest of the three index distances).
    template <class Visit>
    void visit_shell(const std::array<std::int64_t, 3>& q, std::int64_t k, const Visit& visit) const {
        const auto run = [&](std::int64_t x, std::int64_t y, std::int64_t z0, std::int64_t z1) {
            z0 = std::max<std::int64_t>(z0, 0);
            z1 = std::min(z1, dims_[2] - 1);
            if (z0 > z1) return;
            visit(starts_[static_cast<std::size_t>(key_of(x, y, z0))],
                  starts_[static_cast<std::size_t>(key_of(x, y, z1)) + 1]);
        };
        for (std::int64_t x = std::max<std::int64_t>(q[0] - k, 0); x <= std::min(q[0] + k, dims_[0] - 1); ++x)
            for (std::int64_t y = std::max<std::int64_t>(q[1] - k, 0); y <= std::min(q[1] + k, dims_[1] - 1); ++y) {
                if (x == q[0] - k || x == q[0] + k || y == q[1] - k || y == q[1] + k) {
                    run(x, y, q[2] - k, q[2] + k);
                } else {
                    run(x, y, q[2] - k, q[2] - k);
                    if (k > 0) run(x, y, q[2] + k, q[2] + k);
                }
            }
    }

    Position low_{}, high_{};
    double cell_ = 1.0;
    double slack_ = 0.0;
    std::array<std::int64_t, 3> dims_{1, 1, 1};
    std::vector<std::uint32_t> starts_;  // nodes of cube key: ids_[starts_[key] .. starts_[key + 1])
    std::vector<std::int32_t> ids_;
    std::vector<Position> at_;
};

//---- Ray projection ----------------------------------------------------------------------

// A triangle's corners and centre (sum / 3), or nothing when it names a node outside its map.
struct Triangle_Frame {
    bool usable = false;
    Vector3d a, b, c;
    Position centre{};
};

Triangle_Frame frame_of(const Surface_Class& map, const Geometry_Triangle& t) {
    Triangle_Frame f;
    if (!t.nodes_in_range(map.Surface_Node_Set.size())) return f;
    const auto& n = map.Surface_Node_Set;
    const Position& p0 = n[static_cast<std::size_t>(t.Nodes[0])].Position;
    const Position& p1 = n[static_cast<std::size_t>(t.Nodes[1])].Position;
    const Position& p2 = n[static_cast<std::size_t>(t.Nodes[2])].Position;
    f.usable = true;
    f.a = {p0[0], p0[1], p0[2]};
    f.b = {p1[0], p1[1], p1[2]};
    f.c = {p2[0], p2[1], p2[2]};
    for (std::size_t k = 0; k < 3; ++k) f.centre[k] = (p0[k] + p1[k] + p2[k]) / 3.0;
    return f;
}

std::vector<Triangle_Frame> frames_of(const Surface_Class& map) {
    std::vector<Triangle_Frame> frames;
    frames.reserve(map.Triangles_Set.size());
    for (const Geometry_Triangle& t : map.Triangles_Set) frames.push_back(frame_of(map, t));
    return frames;
}

// One target triangle's ray: origin C and direction n (the stored normal).
struct Ray {
    Vector3d origin;
    Vector3d direction;
};

Ray ray_of(const Triangle_Frame& f, const Geometry_Triangle& t) {
    return {{f.centre[0], f.centre[1], f.centre[2]},
            {static_cast<double>(t.Normal[0]), static_cast<double>(t.Normal[1]), static_cast<double>(t.Normal[2])}};
}

// Whether the source triangle s (centre already in the box) matches the ray. With both
// directions: (C, -n) crosses below the tolerance, or else (C, +n) does. One direction:
// (C, +n) crosses below the tolerance (a crossing behind C always does). The literal rule.
bool ray_matches(Tamrel_Numerical_Library& lib, const Ray& ray, const Triangle_Frame& s, double tolerance,
                 bool both_directions) {
    double t = 0.0;
    if (both_directions) {
        const Vector3d back{-ray.direction.x, -ray.direction.y, -ray.direction.z};
        if (lib.intersectRayTriangle(ray.origin, back, s.a, s.b, s.c, Vector3d{}, &t) && t < tolerance) return true;
    }
    return lib.intersectRayTriangle(ray.origin, ray.direction, s.a, s.b, s.c, Vector3d{}, &t) && t < tolerance;
}

// The same rule with one ray test: the test accepts the same triangles for -n as for +n
// (every sign change in it is exact) and gives the crossing parameter negated, so with
// both directions a crossing at t matches when -t or t lies below the tolerance.
bool ray_matches_once(Tamrel_Numerical_Library& lib, const Ray& ray, const Triangle_Frame& s, double tolerance,
                      bool both_directions) {
    double t = 0.0;
    if (!lib.intersectRayTriangle(ray.origin, ray.direction, s.a, s.b, s.c, Vector3d{}, &t)) return false;
    return (both_directions && -t < tolerance) || t < tolerance;
}

// What the grid search keeps of a source triangle to pass over it quickly: a triangle
// whose circumscribing ball the line through C misses by a wide margin cannot be crossed,
// when the test's rounding is small against that margin, that is, when the triangle is
// not slender and the line not nearly parallel to it (else the full test decides).
struct Triangle_Bounds {
    Position normal{};      // e1 x e2
    double normal_length = 0.0;
    double radius = 0.0;    // farthest corner from the centre
    bool well_shaped = false;
};

Triangle_Bounds bounds_of(const Triangle_Frame& f) {
    Triangle_Bounds b;
    if (!f.usable) return b;
    const Position e1{f.b.x - f.a.x, f.b.y - f.a.y, f.b.z - f.a.z};
    const Position e2{f.c.x - f.a.x, f.c.y - f.a.y, f.c.z - f.a.z};
    const Position e3{f.c.x - f.b.x, f.c.y - f.b.y, f.c.z - f.b.z};
    b.normal = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    b.normal_length = std::sqrt(b.normal[0] * b.normal[0] + b.normal[1] * b.normal[1] + b.normal[2] * b.normal[2]);
    const auto length2 = [](const Position& e) { return e[0] * e[0] + e[1] * e[1] + e[2] * e[2]; };
    const double longest2 = std::max({length2(e1), length2(e2), length2(e3)});
    for (const Vector3d& corner : {f.a, f.b, f.c}) {
        const Position r{corner.x - f.centre[0], corner.y - f.centre[1], corner.z - f.centre[2]};
        b.radius = std::max(b.radius, std::sqrt(length2(r)));
    }
    constexpr double MIN_SHAPE = 1e-3;  // twice the area against the longest edge squared
    b.well_shaped = std::isfinite(b.normal_length) && std::isfinite(b.radius) && longest2 > 0.0 &&
                    b.normal_length >= MIN_SHAPE * longest2;
    return b;
}

// True only when the ray test cannot accept the triangle: it is well shaped, the line is
// at least 1e-3 (as a sine) away from parallel to it, and the line passes the triangle's
// centre farther than its radius plus a margin far above the test's rounding. NaN never
// passes over.
bool certainly_missed(const Ray& ray, const Triangle_Frame& s, const Triangle_Bounds& b) {
    if (!b.well_shaped) return false;
    const Vector3d& d = ray.direction;
    const Position w{s.centre[0] - ray.origin.x, s.centre[1] - ray.origin.y, s.centre[2] - ray.origin.z};
    const double d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    const Position wxd{w[1] * d.z - w[2] * d.y, w[2] * d.x - w[0] * d.z, w[0] * d.y - w[1] * d.x};
    const double far2 = wxd[0] * wxd[0] + wxd[1] * wxd[1] + wxd[2] * wxd[2];  // distance^2 x |d|^2
    const double w_length = std::fabs(w[0]) + std::fabs(w[1]) + std::fabs(w[2]);  // not below |w|
    const double scale = std::fabs(ray.origin.x) + std::fabs(ray.origin.y) + std::fabs(ray.origin.z) +
                         std::fabs(s.centre[0]) + std::fabs(s.centre[1]) + std::fabs(s.centre[2]);
    const double reach = b.radius + 1e-6 * (w_length + b.radius) + 1e-12 * scale;
    if (!(far2 > reach * reach * d2)) return false;
    const double along = std::fabs(d.x * b.normal[0] + d.y * b.normal[1] + d.z * b.normal[2]);
    constexpr double MIN_SINE = 1e-3;
    return along * along >= MIN_SINE * MIN_SINE * d2 * (b.normal_length * b.normal_length);
}

// Source triangles in a tree of nested boxes for the line queries of the ray projection,
// sized by the triangles, not by the tolerance. A node is passed over for a query when
// no triangle under it can pass the box test (its box of centres lies out of the query's
// box), or when certainly_missed holds for every one of them with twice its margins: all
// well shaped, the line farther from all centres than their radii plus the margins, and
// every normal at least 2e-3 (as a sine) away from square to the line. The leaves'
// triangles then go through the box test and certainly_missed one by one.
class Ray_Tree {
public:
    Ray_Tree(const std::vector<Triangle_Frame>& frames, const std::vector<Triangle_Bounds>& bounds)
        : frames_(frames), bounds_(bounds) {
        for (std::size_t s = 0; s < frames.size(); ++s)
            if (frames[s].usable && all_finite(frames[s].centre)) order_.push_back(static_cast<std::int32_t>(s));
        if (order_.empty()) return;
        nodes_.reserve(4 * (order_.size() / LEAF + 1));
        nodes_.emplace_back();
        build(0, 0, order_.size());
    }

    // Appends to out the triangles that pass the box test around the ray's origin (half-size
    // tolerance) and that certainly_missed does not pass over, in no particular order.
    void candidates(const Ray& ray, double tolerance, std::vector<std::int32_t>& out,
                    std::vector<std::uint32_t>& stack) const {
        if (nodes_.empty()) return;
        const Position o{ray.origin.x, ray.origin.y, ray.origin.z};
        const Vector3d& d = ray.direction;
        const double d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        const double o_length = std::fabs(o[0]) + std::fabs(o[1]) + std::fabs(o[2]);
        stack.clear();
        stack.push_back(0);
        while (!stack.empty()) {
            const Node& node = nodes_[stack.back()];
            stack.pop_back();
            if (out_of_box(node, o, tolerance) || passed_over(node, o, d, d2, o_length, tolerance)) continue;
            if (node.left == 0) {
                for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
                    const std::int32_t s = order_[k];
                    const auto u = static_cast<std::size_t>(s);
                    if (!nearest_node_search::in_box(o, frames_[u].centre, tolerance)) continue;
                    if (!certainly_missed(ray, frames_[u], bounds_[u])) out.push_back(s);
                }
            } else {
                stack.push_back(node.left);
                stack.push_back(node.left + 1);
            }
        }
    }

private:
    struct Node {
        Position low{}, high{};    // box of the centres
        Position middle{};         // centre of that box
        double spread = 0.0;       // farthest centre from the middle
        double max_radius = 0.0;   // largest triangle radius
        double max_length = 0.0;   // largest |centre| in the 1-norm
        Position axis{};           // the normals lie within the double cone of this axis ...
        double axis_cos = 0.0;     // ... |n . axis| >= axis_cos (unit n)
        bool well_shaped = false;  // every triangle
        std::uint32_t first = 0, count = 0;  // the triangles order_[first ..]
        std::uint32_t left = 0;    // children left and left + 1; 0 for a leaf
    };

    static constexpr std::uint32_t LEAF = 6;
    static constexpr double MIN_SINE = 2e-3;

    // Whether no centre under the node can pass the box test around o: the rounded
    // differences only grow as a centre lies farther out.
    static bool out_of_box(const Node& node, const Position& o, double tolerance) {
        for (std::size_t a = 0; a < 3; ++a)
            if (o[a] - node.high[a] >= tolerance || node.low[a] - o[a] >= tolerance) return true;
        return false;
    }

    static bool passed_over(const Node& node, const Position& o, const Vector3d& d, double d2, double o_length,
                            double tolerance) {
        if (!node.well_shaped) return false;
        // Every normal away from square to the line: the angle of d to the axis plus the
        // cone's half-angle stays below 90 degrees by a sine of MIN_SINE.
        const double along = std::fabs(d.x * node.axis[0] + d.y * node.axis[1] + d.z * node.axis[2]);
        const double ca = along / std::sqrt(d2);
        const double sa = std::sqrt(std::max(0.0, 1.0 - ca * ca));
        const double sc = std::sqrt(std::max(0.0, 1.0 - node.axis_cos * node.axis_cos));
        if (!(ca * node.axis_cos - sa * sc >= MIN_SINE)) return false;
        // The line farther from every centre than certainly_missed's reach, twice its
        // margins, plus the rounding of this distance.
        const Position w{node.middle[0] - o[0], node.middle[1] - o[1], node.middle[2] - o[2]};
        const Position wxd{w[1] * d.z - w[2] * d.y, w[2] * d.x - w[0] * d.z, w[0] * d.y - w[1] * d.x};
        const double far2 = wxd[0] * wxd[0] + wxd[1] * wxd[1] + wxd[2] * wxd[2];
        const double w_length = std::fabs(w[0]) + std::fabs(w[1]) + std::fabs(w[2]);
        const double reach = node.spread + node.max_radius + 2e-6 * (3.0 * tolerance + node.max_radius) +
                             2e-12 * (o_length + node.max_length) + 1e-9 * (w_length + node.spread);
        return far2 > reach * reach * d2;
    }

    // Makes nodes_[slot] over order_[first .. last), and its children after the nodes
    // made so far.
    void build(std::uint32_t slot, std::size_t first, std::size_t last) {
        Node node;
        node.first = static_cast<std::uint32_t>(first);
        node.count = static_cast<std::uint32_t>(last - first);
        describe(node);
        if (node.count > LEAF) {
            std::size_t axis = 0;
            for (std::size_t a = 1; a < 3; ++a)
                if (node.high[a] - node.low[a] > node.high[axis] - node.low[axis]) axis = a;
            const std::size_t mid = first + (last - first) / 2;
            const auto at = [&](std::int32_t s) { return frames_[static_cast<std::size_t>(s)].centre[axis]; };
            std::nth_element(order_.begin() + static_cast<std::ptrdiff_t>(first),
                             order_.begin() + static_cast<std::ptrdiff_t>(mid),
                             order_.begin() + static_cast<std::ptrdiff_t>(last),
                             [&](std::int32_t a, std::int32_t b) { return at(a) != at(b) ? at(a) < at(b) : a < b; });
            node.left = static_cast<std::uint32_t>(nodes_.size());
            nodes_.resize(nodes_.size() + 2);
            build(node.left, first, mid);
            build(node.left + 1, mid, last);
        }
        nodes_[slot] = node;
    }

    // The node's boxes, ball, radii and normal cone from its triangles.
    void describe(Node& node) const {
        node.well_shaped = true;
        bool first_one = true;
        Position sum{0.0, 0.0, 0.0};
        Position reference{};
        for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
            const auto s = static_cast<std::size_t>(order_[k]);
            const Position& c = frames_[s].centre;
            for (std::size_t a = 0; a < 3; ++a) {
                node.low[a] = first_one ? c[a] : std::min(node.low[a], c[a]);
                node.high[a] = first_one ? c[a] : std::max(node.high[a], c[a]);
            }
            node.max_length = std::max(node.max_length, std::fabs(c[0]) + std::fabs(c[1]) + std::fabs(c[2]));
            const Triangle_Bounds& b = bounds_[s];
            node.max_radius = std::max(node.max_radius, b.radius);
            if (!b.well_shaped) node.well_shaped = false;
            if (node.well_shaped) {
                const Position n{b.normal[0] / b.normal_length, b.normal[1] / b.normal_length,
                                 b.normal[2] / b.normal_length};
                if (first_one) reference = n;
                const double sign = n[0] * reference[0] + n[1] * reference[1] + n[2] * reference[2] < 0.0 ? -1.0 : 1.0;
                for (std::size_t a = 0; a < 3; ++a) sum[a] += sign * n[a];
            }
            first_one = false;
        }
        for (std::size_t a = 0; a < 3; ++a) node.middle[a] = 0.5 * (node.low[a] + node.high[a]);
        for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
            const Position& c = frames_[static_cast<std::size_t>(order_[k])].centre;
            const double dx = c[0] - node.middle[0], dy = c[1] - node.middle[1], dz = c[2] - node.middle[2];
            node.spread = std::max(node.spread, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
        node.spread *= 1.0 + 1e-9;
        if (!node.well_shaped) return;
        const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
        if (!(length > 0.0) || !std::isfinite(length)) {
            node.well_shaped = false;
            return;
        }
        node.axis = {sum[0] / length, sum[1] / length, sum[2] / length};
        node.axis_cos = 1.0;
        for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
            const Triangle_Bounds& b = bounds_[static_cast<std::size_t>(order_[k])];
            const double c = std::fabs(b.normal[0] * node.axis[0] + b.normal[1] * node.axis[1] +
                                       b.normal[2] * node.axis[2]) /
                             b.normal_length;
            node.axis_cos = std::min(node.axis_cos, c);
        }
        node.axis_cos = std::max(0.0, node.axis_cos - 1e-9);
    }

    const std::vector<Triangle_Frame>& frames_;
    const std::vector<Triangle_Bounds>& bounds_;
    std::vector<std::int32_t> order_;  // the triangles with finite centres, in the tree's order
    std::vector<Node> nodes_;          // nodes_[0] is the root
};

}  // namespace

//==== Searches ===============================================================================

std::vector<std::int32_t> registration::corresponding_nodes_literal(const Surface_Class& a, const Surface_Class& b,
                                                                    double d) {
    std::vector<std::int32_t> result(a.Surface_Node_Set.size(), -1);
    if (!usable_distance(d)) return result;
    std::vector<std::int32_t> ids;
    std::vector<Position> at;
    for (std::size_t m = 0; m < b.Surface_Node_Set.size(); ++m) {
        if (b.Surface_Node_Set[m].Removed) continue;
        ids.push_back(static_cast<std::int32_t>(m));
        at.push_back(b.Surface_Node_Set[m].Position);
    }
    for (std::size_t n = 0; n < a.Surface_Node_Set.size(); ++n)
        if (!a.Surface_Node_Set[n].Removed) result[n] = partner_among(a.Surface_Node_Set[n].Position, ids, at, d);
    return result;
}

std::vector<std::int32_t> registration::corresponding_nodes(const Surface_Class& a, const Surface_Class& b, double d) {
    std::vector<std::int32_t> result(a.Surface_Node_Set.size(), -1);
    if (!usable_distance(d)) return result;
    std::vector<Position> item_positions;
    std::vector<std::int32_t> item_ids;
    std::vector<Position> b_positions(b.Surface_Node_Set.size());
    for (std::size_t m = 0; m < b.Surface_Node_Set.size(); ++m) {
        b_positions[m] = b.Surface_Node_Set[m].Position;
        if (b.Surface_Node_Set[m].Removed) continue;
        item_positions.push_back(b_positions[m]);
        item_ids.push_back(static_cast<std::int32_t>(m));
    }
    if (item_ids.empty()) return result;

    Partner_Grid shells;
    if (shells.build(item_positions, item_ids, d)) {
        constexpr std::size_t BLOCK = 512;  // nodes of a per task
        const std::size_t count = a.Surface_Node_Set.size();
        const std::size_t tasks = (count + BLOCK - 1) / BLOCK;
        run_tasks(tasks, search_workers(tasks, count), [&](std::size_t, std::size_t task) {
            for (std::size_t n = task * BLOCK; n < std::min(count, (task + 1) * BLOCK); ++n)
                if (!a.Surface_Node_Set[n].Removed) result[n] = shells.partner(a.Surface_Node_Set[n].Position, d);
        });
        return result;
    }

    // Extents beyond the cube arithmetic: the box grid, which widens its cells.
    Spatial_Grid grid;
    if (!grid.build(item_positions, item_ids, d)) return result;
    std::vector<Position> query_positions;
    std::vector<std::int32_t> query_ids;
    for (std::size_t n = 0; n < a.Surface_Node_Set.size(); ++n) {
        if (a.Surface_Node_Set[n].Removed) continue;
        query_positions.push_back(a.Surface_Node_Set[n].Position);
        query_ids.push_back(static_cast<std::int32_t>(n));
    }
    visit_query_groups<std::vector<Position>>(
        grid, query_positions, query_ids,
        [&](std::vector<Position>& at, const std::vector<std::int32_t>& found, const Spatial_Grid::Query_Groups& groups,
            std::size_t g) {
            at.clear();
            for (std::int32_t m : found) at.push_back(b_positions[static_cast<std::size_t>(m)]);
            for (std::size_t q = groups.starts[g]; q < groups.starts[g + 1]; ++q)
                result[static_cast<std::size_t>(groups.ids[q])] = partner_among(groups.positions[q], found, at, d);
        });
    return result;
}

registration::Kept_Positions::Kept_Positions(const Surface_Class& map) {
    for_each_moved_point(map, Moved_Parts{}, [&](double x, double y, double z) { positions_.push_back({x, y, z}); });
}

bool registration::Kept_Positions::restore(Surface_Class& map) const {
    std::size_t count = 0;
    for_each_moved_point(map, Moved_Parts{}, [&](double, double, double) { ++count; });
    if (count != positions_.size()) return false;
    std::size_t k = 0;
    for_each_moved_point(map, Moved_Parts{}, [&](double& x, double& y, double& z) {
        x = positions_[k][0];
        y = positions_[k][1];
        z = positions_[k][2];
        ++k;
    });
    return true;
}

registration::Whole_Cloud_Gains registration::whole_cloud_gains(const Surface_Class& base,
                                                                const Surface_Class& moving, double spring_constant,
                                                                double dtF, double dtM) {
    Whole_Cloud_Gains gains;
    Point_3D g{};
    double live = 0.0;
    for (const Geometry_Vertex& m : moving.Surface_Node_Set) {
        if (m.Removed) continue;
        g = {g.x + m.Position[0], g.y + m.Position[1], g.z + m.Position[2]};
        live += 1.0;
    }
    if (base.Surface_Node_Set.empty() || live == 0.0) return gains;
    g = {g.x / live, g.y / live, g.z / live};
    // C = sum r r^T over the levers r = P_n - g of the base nodes with a partner.
    std::array<double, 3> diagonal{}, off{};
    for (const Geometry_Vertex& n : base.Surface_Node_Set) {
        if (n.Removed || !checked_at(moving.Surface_Node_Set, n.Corresponding_Node)) continue;
        const std::array<double, 3> r{n.Position[0] - g.x, n.Position[1] - g.y, n.Position[2] - g.z};
        for (std::size_t k = 0; k < 3; ++k) diagonal[k] += r[k] * r[k];
        off[0] += r[0] * r[1];
        off[1] += r[0] * r[2];
        off[2] += r[1] * r[2];
        ++gains.partners;
    }
    const auto n_base = static_cast<double>(base.Surface_Node_Set.size());
    gains.shift = dtF * spring_constant * static_cast<double>(gains.partners) / n_base;
    // The turn answers a small misturn phi with the torque (k / N) J phi, J = tr(C) I - C;
    // its largest eigenvalue is tr(C) less the smallest of C.
    const double largest = diagonal[0] + diagonal[1] + diagonal[2] - smallest_eigenvalue(diagonal, off);
    gains.turn = dtM * spring_constant * std::max(largest, 0.0) / n_base;
    return gains;
}

std::vector<std::int32_t> registration::ray_projection_matches_literal(const Surface_Class& source,
                                                                       const Surface_Class& target, double tolerance,
                                                                       bool both_directions) {
    Tamrel_Numerical_Library lib;
    const std::vector<Triangle_Frame> sources = frames_of(source);
    std::vector<std::int32_t> result(target.Triangles_Set.size(), -1);
    for (std::size_t t = 0; t < target.Triangles_Set.size(); ++t) {
        const Triangle_Frame f = frame_of(target, target.Triangles_Set[t]);
        if (!f.usable) continue;
        const Ray ray = ray_of(f, target.Triangles_Set[t]);
        for (std::size_t s = 0; s < sources.size(); ++s) {
            if (!sources[s].usable || !nearest_node_search::in_box(f.centre, sources[s].centre, tolerance)) continue;
            if (ray_matches(lib, ray, sources[s], tolerance, both_directions)) {
                result[t] = static_cast<std::int32_t>(s);
                break;
            }
        }
    }
    return result;
}

// The source triangles sit in a Ray_Tree; each target triangle's line gathers the few
// triangles near it whose centres pass the box test, and these are tried in ascending
// index, so the first that passes the ray rule is the literal first match. An infinite
// tolerance (every finite centre in the box) takes the literal road; a tolerance that is
// not positive lets no centre into the box.
std::vector<std::int32_t> registration::ray_projection_matches(const Surface_Class& source,
                                                               const Surface_Class& target, double tolerance,
                                                               bool both_directions) {
    if (tolerance == HUGE_VAL) return ray_projection_matches_literal(source, target, tolerance, both_directions);
    std::vector<std::int32_t> result(target.Triangles_Set.size(), -1);
    if (!(tolerance > 0.0)) return result;
    const std::vector<Triangle_Frame> sources = frames_of(source);
    std::vector<Triangle_Bounds> source_bounds;
    source_bounds.reserve(sources.size());
    for (const Triangle_Frame& f : sources) source_bounds.push_back(bounds_of(f));
    const Ray_Tree tree(sources, source_bounds);

    const std::vector<Triangle_Frame> targets = frames_of(target);
    constexpr std::size_t BLOCK = 256;  // target triangles per task
    const std::size_t tasks = (targets.size() + BLOCK - 1) / BLOCK;
    const std::size_t workers = search_workers(tasks, targets.size());
    struct Worker {
        Tamrel_Numerical_Library lib;
        std::vector<std::int32_t> found;
        std::vector<std::uint32_t> stack;
    };
    std::vector<Worker> scratch(workers);
    run_tasks(tasks, workers, [&](std::size_t worker, std::size_t task) {
        Worker& w = scratch[worker];
        for (std::size_t t = task * BLOCK; t < std::min(targets.size(), (task + 1) * BLOCK); ++t) {
            if (!targets[t].usable || !all_finite(targets[t].centre)) continue;
            const Ray ray = ray_of(targets[t], target.Triangles_Set[t]);
            w.found.clear();
            tree.candidates(ray, tolerance, w.found, w.stack);
            std::sort(w.found.begin(), w.found.end());
            for (std::int32_t s : w.found) {
                if (ray_matches_once(w.lib, ray, sources[static_cast<std::size_t>(s)], tolerance, both_directions)) {
                    result[t] = s;
                    break;
                }
            }
        }
    });
    return result;
}

//==== Study operations ========================================================================

void STUDY_Class::perform_one_step_of_triangles_fitting(int base, int moving, int companion1, bool move_companion1,
                                                        int companion2, bool move_companion2) {
    if (!valid_index(base, Surfaces.size()) || !valid_index(moving, Surfaces.size())) return;
    const rigid_turn::Rigid_Step step = rigid_turn::marker_fitting_step(
        Numerical_Library, Surfaces[static_cast<std::size_t>(base)].ABC_Registration_Markers.Points,
        Surfaces[static_cast<std::size_t>(moving)].ABC_Registration_Markers.Points);
    const Rigid_Motion motion = motion_of(Numerical_Library, step.turn, step.shift);
    move_maps(Surfaces, moving, companion1, move_companion1, companion2, move_companion2, motion, true);
}

void STUDY_Class::find_corresponding_nodes_in_2_geometries(int a, int b, double max_distance) {
    if (!valid_index(a, Surfaces.size()) || !valid_index(b, Surfaces.size())) return;
    Surface_Class& map_a = Surfaces[static_cast<std::size_t>(a)];
    if (map_a.Surface_Node_Set.empty()) return;
    const std::vector<std::int32_t> partners =
        registration::corresponding_nodes(map_a, Surfaces[static_cast<std::size_t>(b)], max_distance);
    for (std::size_t n = 0; n < partners.size(); ++n) map_a.Surface_Node_Set[n].Corresponding_Node = partners[n];
}

std::size_t STUDY_Class::get_mean_distance_between_geometries(int a, int b, double& mean, double& sd, double& median,
                                                              double max_distance) {
    if (!valid_index(a, Surfaces.size()) || !valid_index(b, Surfaces.size())) return 0;
    find_corresponding_nodes_in_2_geometries(a, b, max_distance);
    const Surface_Class& map_a = Surfaces[static_cast<std::size_t>(a)];
    const Surface_Class& map_b = Surfaces[static_cast<std::size_t>(b)];
    std::vector<double> distances;
    for (const Geometry_Vertex& n : map_a.Surface_Node_Set) {
        if (n.Removed) continue;
        const Geometry_Vertex* partner = checked_at(map_b.Surface_Node_Set, n.Corresponding_Node);
        if (!partner) continue;
        for (std::int32_t t : partner->Neighbour_Triangles) {
            const Geometry_Triangle* triangle = checked_at(map_b.Triangles_Set, t);
            if (!triangle || triangle->Removed != 0) continue;
            const Triangle_Frame f = frame_of(map_b, *triangle);
            if (!f.usable) continue;
            distances.push_back(Numerical_Library.get_distance_between_3D_point_and_triangle(
                n.Position[0], n.Position[1], n.Position[2], f.a.x, f.a.y, f.a.z, f.b.x, f.b.y, f.b.z, f.c.x, f.c.y,
                f.c.z));
        }
    }
    Numerical_Library.stdev_cor_vec_double(distances, &mean, &sd);
    median = Numerical_Library.get_median(distances);
    return distances.size();
}

bool STUDY_Class::one_step_of_whole_cloud_fitting(int base, int moving, int companion1, bool move_companion1,
                                                  int companion2, bool move_companion2, double spring_constant,
                                                  double dtF, double dtM) {
    if (!valid_index(base, Surfaces.size()) || !valid_index(moving, Surfaces.size())) return true;
    Surface_Class& base_map = Surfaces[static_cast<std::size_t>(base)];
    const std::vector<Geometry_Vertex>& moving_nodes = Surfaces[static_cast<std::size_t>(moving)].Surface_Node_Set;
    // With no node on either side the step's means have no value: nothing moves.
    if (base_map.Surface_Node_Set.empty() || moving_nodes.empty()) return true;
    const auto n_base = static_cast<double>(base_map.Surface_Node_Set.size());

    // Spring forces, kept as floats in the base nodes' normals; the sums read them back. A
    // force beyond the float's range would be kept as infinity.
    Point_3D force_sum{};
    for (Geometry_Vertex& n : base_map.Surface_Node_Set) {
        if (n.Removed) continue;
        const Geometry_Vertex* partner = checked_at(moving_nodes, n.Corresponding_Node);
        if (!partner) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const double f = -spring_constant * (n.Position[k] - partner->Position[k]);
            if (!(std::fabs(f) <= FLT_MAX)) return false;
            n.Normal[k] = static_cast<float>(f);
        }
        force_sum.x += static_cast<double>(n.Normal[0]);
        force_sum.y += static_cast<double>(n.Normal[1]);
        force_sum.z += static_cast<double>(n.Normal[2]);
    }
    // g, the centre of the moving map's live nodes: the levers are taken from it and the
    // map turns about it, so the step is the same wherever the two maps lie.
    Point_3D g{};
    double live = 0.0;
    for (const Geometry_Vertex& m : moving_nodes) {
        if (m.Removed) continue;
        g.x += m.Position[0];
        g.y += m.Position[1];
        g.z += m.Position[2];
        live += 1.0;
    }
    if (live == 0.0) return true;
    g = {g.x / live, g.y / live, g.z / live};
    Point_3D torque{};
    for (const Geometry_Vertex& n : base_map.Surface_Node_Set) {
        if (n.Removed || !checked_at(moving_nodes, n.Corresponding_Node)) continue;
        const Point_3D lever{n.Position[0] - g.x, n.Position[1] - g.y, n.Position[2] - g.z};
        const Point_3D f{static_cast<double>(n.Normal[0]), static_cast<double>(n.Normal[1]),
                         static_cast<double>(n.Normal[2])};
        const Point_3D c = cross(lever, f);
        torque.x += c.x;
        torque.y += c.y;
        torque.z += c.z;
    }
    torque = {torque.x / n_base, torque.y / n_base, torque.z / n_base};
    const Point_3D shift{dtF * force_sum.x / n_base, dtF * force_sum.y / n_base, dtF * force_sum.z / n_base};
    const double omega = dtM * std::sqrt(torque.x * torque.x + torque.y * torque.y + torque.z * torque.z);
    if (!std::isfinite(omega)) return false;
    const rigid_turn::Step_Turn turn = rigid_turn::turn_about(Numerical_Library, torque, omega);
    // p -> R (p - g) + g - shift, told as R p - (shift + R g - g).
    Rigid_Motion motion = motion_of(Numerical_Library, turn, shift);
    if (motion.turns) {
        const auto& r = motion.r;
        motion.shift.x += r[0][0] * g.x + r[0][1] * g.y + r[0][2] * g.z - g.x;
        motion.shift.y += r[1][0] * g.x + r[1][1] * g.y + r[1][2] * g.z - g.y;
        motion.shift.z += r[2][0] * g.x + r[2][1] * g.y + r[2][2] * g.z - g.z;
    }
    if (!finite_motion(motion)) return false;
    return move_maps(Surfaces, moving, companion1, move_companion1, companion2, move_companion2, motion, false);
}

std::string STUDY_Class::project_surface_onto_other_surface_ray_intersection_as_value(
    int source, int target, double tolerance, int point_set, const std::string& value_name, User_Interaction& ui,
    bool both_directions) {
    if (!valid_index(source, Surfaces.size()) || !valid_index(target, Surfaces.size())) return value_name;
    Surface_Class& map = Surfaces[static_cast<std::size_t>(target)];
    Value_Description_Class kind;
    kind.Name = value_name;
    kind.Value_Type = 1;
    kind.Interpolation_Type = 0;
    map.Values_List.add_value(kind);
    const int value = map.Values_List.get_value_ptr(value_name);
    if (value < 0) ui.message("Value empty studyclass project surf");
    if (map.Triangles_Set.empty()) {
        ui.progress_hide();
        return value_name;
    }

    const std::vector<std::int32_t> matches =
        registration::ray_projection_matches(Surfaces[static_cast<std::size_t>(source)], map, tolerance,
                                             both_directions);
    const auto count = static_cast<long long>(map.Triangles_Set.size());
    for (std::size_t t = 0; t < map.Triangles_Set.size(); ++t) {
        progress_counter(&ui, "Processing triangle: ", static_cast<long long>(t), count, 30);
        Geometry_Triangle& triangle = map.Triangles_Set[t];
        const std::int32_t m = matches[t];
        triangle.Projection_Result() = static_cast<double>(m);
        if (!triangle.nodes_in_range(map.Surface_Node_Set.size())) continue;
        for (std::int32_t k : triangle.Nodes) {
            Geometry_Vertex& node = map.Surface_Node_Set[static_cast<std::size_t>(k)];
            node.Projected_Triangle = m;
            if (point_set >= 0 && value >= 0) node.set_value(point_set, value, m >= 0 ? 1.0 : 0.0);
        }
    }
    ui.progress_hide();
    return value_name;
}
