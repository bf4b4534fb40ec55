// The segment brush: triangle picks by a linear scan or a bounding-volume hierarchy,
// brush dabs with frontier growth, and the undo levels of a stroke.

#include "surface/brush_stroke.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/index_checks.h"
#include "surface/study.h"

namespace {

// Corner k (0..2) of a triangle whose node numbers are in range of nodes.
vec3 corner(const std::vector<Geometry_Vertex>& nodes, const Geometry_Triangle& triangle, std::size_t k) {
    // There is no range check here: callers test nodes_in_range first, or a bad node number would
    // read past the node list.
    return to_vec3(nodes[static_cast<std::size_t>(triangle.Nodes[k])].Position);
}

// Whether candidate (t, map, triangle) replaces the best so far: strictly nearer, or
// as near and earlier in study order (what the linear scan keeps).
bool better(const Triangle_Pick& best, float t, int map, int triangle) {
    // A negative triangle means no hit yet. The tie rule matters because the hierarchy visits
    // triangles out of study order: at equal t on one map, triangle 7 replaces triangle 9,
    // whichever was tested first.
    if (best.triangle < 0) return true;
    if (t < best.t) return true;
    return t == best.t && (map < best.map || (map == best.map && triangle < best.triangle));
}

// Largest range that build_node always turns into a leaf; 5 triangles with spread centroids split
// into leaves of 2 and 3.
constexpr int LEAF_SIZE = 4;

}  // namespace

// Möller-Trumbore test that accepts both facings. t counts in lengths of direction, and uv holds
// the weights of v1 and v2. Both outputs are also written when the hit lies outside the near and
// far planes, so read them only after a true result.
bool ray_triangle_hit(const vec3& origin, const vec3& direction, const vec3& v0, const vec3& v1, const vec3& v2,
                      double near_plane, double far_plane, float* t, vec2* uv) {
    // Every test is written as the condition of a hit, so that a NaN anywhere is a miss;
    // u is tested before v is computed, which turns most triangles away early.
    const vec3 e1 = v1 - v0;
    const vec3 e2 = v2 - v0;
    const vec3 p = cross(direction, e2);
    const float det = dot(e1, p);
    // A zero det means a ray parallel to the triangle's plane or a triangle without area, and
    // would be a division by zero below.
    if (!(det > 0.0f || det < 0.0f)) return false;
    const vec3 s = origin - v0;
    const float u = dot(s, p);
    // u and v stay multiplied by det until a hit is certain, which saves the division for misses.
    // A negative det flips the inequalities: det = -2 and u = -1 stand for a weight of 0.5 and
    // pass.
    if (det > 0.0f ? !(u >= 0.0f && u <= det) : !(u <= 0.0f && u >= det)) return false;
    const vec3 qv = cross(s, e1);
    const float v = dot(direction, qv);
    if (det > 0.0f ? !(v >= 0.0f && u + v <= det) : !(v <= 0.0f && u + v >= det)) return false;
    const float distance = dot(e2, qv) / det;
    *t = distance;
    *uv = vec2(u / det, v / det);
    return distance >= near_plane && distance <= far_plane;
}

bool map_is_pickable(const Surface_Class& map) { return map.Display_Geometry_Flag && map.Display_Surface_Flag; }

// Tests each usable triangle of the pickable maps in study order. The strict comparison keeps the
// earliest of equally near hits, the rule that better() reproduces for the hierarchy, so both ways
// of picking agree on ties.
Triangle_Pick pick_triangle_linear(const STUDY_Class& study, const vec3& origin, const vec3& direction,
                                   double near_plane, double far_plane) {
    Triangle_Pick best;
    for (std::size_t m = 0; m < study.Surfaces.size(); ++m) {
        const Surface_Class& map = study.Surfaces[m];
        if (!map_is_pickable(map)) continue;
        const auto& nodes = map.Surface_Node_Set;
        for (std::size_t i = 0; i < map.Triangles_Set.size(); ++i) {
            const Geometry_Triangle& triangle = map.Triangles_Set[i];
            if (!triangle.nodes_in_range(nodes.size())) continue;
            float t = 0.0f;
            vec2 uv;
            if (!ray_triangle_hit(origin, direction, corner(nodes, triangle, 0), corner(nodes, triangle, 1),
                                  corner(nodes, triangle, 2), near_plane, far_plane, &t, &uv))
                continue;
            if (best.triangle == -1 || t < best.t) best = {static_cast<int>(m), static_cast<int>(i), t};
        }
    }
    return best;
}

//---- Hierarchy ---------------------------------------------------------------------------

void Triangle_BVH::clear() {
    nodes_.clear();
    nodes_.shrink_to_fit();
    primitives_.clear();
    primitives_.shrink_to_fit();
    signature_.clear();
}

// Copies the corners of the usable triangles, sorts their centroids into a tree, then reorders the
// copies to suit the leaves. Picks therefore answer for the node positions at this moment, and
// moved nodes need a new build.
void Triangle_BVH::build(const STUDY_Class& study) {
    clear();
    for (std::size_t m = 0; m < study.Surfaces.size(); ++m) {
        const Surface_Class& map = study.Surfaces[m];
        const bool pickable = map_is_pickable(map);
        // Three entries per map, written for hidden maps too, because matches() finds map m at 3 *
        // m. Showing a hidden map later thus changes the signature.
        signature_.insert(signature_.end(), {pickable ? 1u : 0u, map.Triangles_Set.size(), map.Surface_Node_Set.size()});
        if (!pickable) continue;
        const auto& nodes = map.Surface_Node_Set;
        for (std::size_t i = 0; i < map.Triangles_Set.size(); ++i) {
            const Geometry_Triangle& triangle = map.Triangles_Set[i];
            if (!triangle.nodes_in_range(nodes.size())) continue;
            primitives_.push_back({corner(nodes, triangle, 0), corner(nodes, triangle, 1), corner(nodes, triangle, 2),
                                   static_cast<std::int32_t>(m), static_cast<std::int32_t>(i)});
        }
    }
    // With nothing to hit, nodes_ stays empty and pick() returns at once; the signature is already
    // filled, so matches() still recognises the study.
    if (primitives_.empty()) return;
    // Centroids with a NaN sort as +inf, so the split order stays strict.
    centres_.resize(primitives_.size());
    for (std::size_t i = 0; i < primitives_.size(); ++i) {
        const Primitive& p = primitives_[i];
        for (int a = 0; a < 3; ++a) {
            // The sum is three times the centroid coordinate, which sorts the same without a
            // division: corners at 0, 3 and 6 give 9 rather than 3.
            const float c = p.v0.v[a] + p.v1.v[a] + p.v2.v[a];
            centres_[i].c[a] = std::isnan(c) ? std::numeric_limits<float>::infinity() : c;
        }
        centres_[i].primitive = static_cast<std::int32_t>(i);
    }
    // An estimate, not a limit: 20 triangles with spread centroids end in 8 leaves and 15 nodes,
    // while 12 are reserved. Growth does no harm because build_node finds nodes by index again
    // after recursing.
    nodes_.reserve(2 * primitives_.size() / LEAF_SIZE + 2);
    build_node(0, primitives_.size());
    // The leaves index the primitives in the order the splits left them.
    std::vector<Primitive> ordered;
    ordered.reserve(primitives_.size());
    for (const Centre& c : centres_) ordered.push_back(primitives_[static_cast<std::size_t>(c.primitive)]);
    primitives_ = std::move(ordered);
    centres_.clear();
    centres_.shrink_to_fit();
    // The root box gives the scale for pick()'s margin. Sides or centres that are not finite are
    // left out or set to 0, so one infinite corner cannot make the margin infinite.
    const Box& all = nodes_[0].box;
    float extent = 0.0f;
    for (int a = 0; a < 3; ++a) {
        const float side = all.hi[a] - all.lo[a];
        if (std::isfinite(side)) extent = std::max(extent, side);
        scene_centre_.v[a] = std::isfinite(all.lo[a] + all.hi[a]) ? 0.5f * (all.lo[a] + all.hi[a]) : 0.0f;
    }
    scene_extent_ = extent;
}

// Builds the subtree over centres_[first, first + count) and returns its index. The node is
// appended before its children, so the root is node 0 and a left child always directly follows its
// parent, which pick() relies on.
std::int32_t Triangle_BVH::build_node(std::size_t first, std::size_t count) {
    const auto index = static_cast<std::int32_t>(nodes_.size());
    nodes_.push_back({});
    constexpr float inf = std::numeric_limits<float>::infinity();
    float lo[3] = {inf, inf, inf}, hi[3] = {-inf, -inf, -inf};
    for (std::size_t i = first; i < first + count; ++i)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], centres_[i].c[a]);
            hi[a] = std::max(hi[a], centres_[i].c[a]);
        }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (hi[a] - lo[a] > hi[axis] - lo[axis]) axis = a;
    // This reference holds only until the recursive calls below, whose push_back may move nodes_.
    Node& leaf = nodes_[static_cast<std::size_t>(index)];
    // A larger range also becomes a leaf when its centroids coincide on the widest axis, as a
    // split could not separate them. The negated test catches a NaN spread too, which arises from
    // infinity minus infinity.
    if (count <= LEAF_SIZE || !(hi[axis] - lo[axis] > 0.0f)) {
        leaf.first = static_cast<std::int32_t>(first);
        leaf.count = static_cast<std::int32_t>(count);
        leaf.box = {{inf, inf, inf}, {-inf, -inf, -inf}};
        for (std::size_t i = first; i < first + count; ++i) {
            const Primitive& p = primitives_[static_cast<std::size_t>(centres_[i].primitive)];
            for (int a = 0; a < 3; ++a) {
                // fmin/fmax skip NaN corners: a triangle with a NaN corner is never hit.
                leaf.box.lo[a] = std::fmin(leaf.box.lo[a], std::fmin(p.v0.v[a], std::fmin(p.v1.v[a], p.v2.v[a])));
                leaf.box.hi[a] = std::fmax(leaf.box.hi[a], std::fmax(p.v0.v[a], std::fmax(p.v1.v[a], p.v2.v[a])));
            }
        }
        return index;
    }
    // Splitting at the median count rather than in the middle of the space keeps the depth near
    // log2 of the count however unevenly the triangles lie: 9 become 4 and 5, and the 5 become 2
    // and 3.
    const std::size_t half = count / 2;
    const auto begin = centres_.begin() + static_cast<std::ptrdiff_t>(first);
    std::nth_element(begin, begin + static_cast<std::ptrdiff_t>(half), begin + static_cast<std::ptrdiff_t>(count),
                     [axis](const Centre& x, const Centre& y) { return x.c[axis] < y.c[axis]; });
    // The left half must be built first so that it lands at index + 1; only the right child's
    // index is stored.
    const std::int32_t left = build_node(first, half);
    const std::int32_t right = build_node(first + half, count - half);
    Node& inner = nodes_[static_cast<std::size_t>(index)];
    // A count of 0 marks an inner node, whose first is then the right child instead of a primitive
    // index. Leaves hold at least one primitive, so the two cannot be confused.
    inner.first = right;
    inner.count = 0;
    const Box& l = nodes_[static_cast<std::size_t>(left)].box;
    const Box& r = nodes_[static_cast<std::size_t>(right)].box;
    for (int a = 0; a < 3; ++a) {
        inner.box.lo[a] = std::fmin(l.lo[a], r.lo[a]);
        inner.box.hi[a] = std::fmax(l.hi[a], r.hi[a]);
    }
    return index;
}

// Compares pickable flags and list sizes per map, which is cheap enough to do before each pick.
// Positions and node numbers are not compared, so the geometry has to stay put between build() and
// pick(). Segment ids play no part, so painting keeps the tree valid.
bool Triangle_BVH::matches(const STUDY_Class& study) const {
    if (signature_.size() != 3 * study.Surfaces.size()) return false;
    for (std::size_t m = 0; m < study.Surfaces.size(); ++m) {
        const Surface_Class& map = study.Surfaces[m];
        if (signature_[3 * m] != (map_is_pickable(map) ? 1u : 0u) || signature_[3 * m + 1] != map.Triangles_Set.size() ||
            signature_[3 * m + 2] != map.Surface_Node_Set.size())
            return false;
    }
    return true;
}

// Counts capacities, since that is what is really held. centres_ is left out because build()
// releases it.
std::size_t Triangle_BVH::memory_bytes() const {
    return nodes_.capacity() * sizeof(Node) + primitives_.capacity() * sizeof(Primitive) +
           signature_.capacity() * sizeof(std::size_t);
}

// Walks the tree with an explicit stack, skips boxes the ray misses or enters behind the best hit,
// and tests the triangles of the remaining leaves. The visiting order does not affect the result,
// because better() settles ties by study order.
Triangle_Pick Triangle_BVH::pick(const vec3& origin, const vec3& direction, double near_plane,
                                 double far_plane) const {
    Triangle_Pick best;
    if (nodes_.empty()) return best;
    // The boxes are widened by a margin far above the float error of the triangle test,
    // so no triangle the test would hit is ever pruned; the test decides.
    const vec3 from_centre = origin - scene_centre_;
    // Rounding errors grow with the size of the coordinates, so the margin grows with the origin's
    // distance from the scene: an extent of 100 seen from 400 away gives 1e-4 * 500 + 1e-3 =
    // 0.051.
    const float reach = std::sqrt(dot(from_centre, from_centre));
    const float margin = 1e-4f * (scene_extent_ + (std::isfinite(reach) ? reach : 0.0f)) + 1e-3f;
    // Slab test: intersects the ray's t ranges between the box's three pairs of planes. The entry
    // value may be negative when the origin is inside the box.
    const auto enters = [&](const Box& box, float* t_enter) {
        float t0 = -std::numeric_limits<float>::infinity();
        float t1 = std::numeric_limits<float>::infinity();
        for (int a = 0; a < 3; ++a) {
            const float lo = box.lo[a] - margin, hi = box.hi[a] + margin;
            const float o = origin.v[a], d = direction.v[a];
            // A ray parallel to this pair of planes never crosses them, and dividing could give 0
            // / 0. It passes when its origin lies between them and then leaves the t range alone.
            if (d == 0.0f) {
                if (!(o >= lo && o <= hi)) return false;
                continue;
            }
            float ta = (lo - o) / d, tb = (hi - o) / d;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::fmax(t0, ta);
            t1 = std::fmin(t1, tb);
        }
        if (!(t0 <= t1)) return false;
        if (!(t1 >= static_cast<float>(near_plane) - margin)) return false;
        if (!(t0 <= static_cast<float>(far_plane) + margin)) return false;
        *t_enter = t0;
        return true;
    };
    // A direction with a NaN: the triangle test hits nothing either.
    for (float d : direction.v)
        if (std::isnan(d)) return best;

    std::int32_t stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[static_cast<std::size_t>(stack[--top])];
        float t_enter = 0.0f;
        if (!enters(node.box, &t_enter)) continue;
        // Tested on popping, not on pushing, since best may have come nearer in between. The
        // margin also keeps boxes at the same distance, which may hold an equally near triangle
        // that comes earlier in study order.
        if (best.triangle >= 0 && t_enter > best.t + margin) continue;
        if (node.count > 0) {
            for (std::int32_t i = node.first; i < node.first + node.count; ++i) {
                const Primitive& p = primitives_[static_cast<std::size_t>(i)];
                float t = 0.0f;
                vec2 uv;
                if (!ray_triangle_hit(origin, direction, p.v0, p.v1, p.v2, near_plane, far_plane, &t, &uv)) continue;
                if (better(best, t, p.map, p.triangle)) best = {p.map, p.triangle, t};
            }
            continue;
        }
        // Depth is about log2 of the primitives: 128 entries hold any study.
        const auto self = static_cast<std::int32_t>(&node - nodes_.data());
        // The right child is pushed first, so the left one, stored at self + 1, is visited next.
        stack[top++] = node.first;
        stack[top++] = self + 1;
    }
    return best;
}

//---- Painting ----------------------------------------------------------------------------

void mark_segment(Surface_Class& map, int triangle, int id, bool lock) {
    // Gives the id to the triangles listed at the three nodes of the picked one, so a single mark
    // covers its surroundings too. The picked triangle itself is reached through those lists, not
    // written separately.
    auto& triangles = map.Triangles_Set;
    if (!valid_index(triangle, triangles.size())) return;
    const auto nodes = triangles[static_cast<std::size_t>(triangle)].Nodes;
    for (std::int32_t node : nodes) {
        if (!valid_index(node, map.Surface_Node_Set.size())) continue;
        for (std::int32_t other : map.Surface_Node_Set[static_cast<std::size_t>(node)].Neighbour_Triangles) {
            if (!valid_index(other, triangles.size())) continue;
            Geometry_Triangle& t = triangles[static_cast<std::size_t>(other)];
            // An id of 0 or below, or no lock, overwrites whatever stands there. With the lock, a
            // positive id goes just to triangles at exactly -1: painting 3 turns -1 into 3 but
            // leaves 2 and 0 as they are.
            if (id <= 0 || !lock) t.Segment_Id = id;
            else if (t.Segment_Id == -1) t.Segment_Id = id;
        }
    }
}

// True when a node lists a triangle exactly if that triangle uses the node. Growing outward from
// the dab then finds the same triangles as asking each triangle whether it touches the dab, so
// paint() may take the faster way. Numbers out of range are ignored here because painting skips
// them too.
bool neighbour_lists_mirror(const Surface_Class& map) {
    const auto& nodes = map.Surface_Node_Set;
    const auto& triangles = map.Triangles_Set;
    const auto uses = [](const Geometry_Triangle& t, std::int32_t node) {
        return t.Nodes[0] == node || t.Nodes[1] == node || t.Nodes[2] == node;
    };
    for (std::size_t n = 0; n < nodes.size(); ++n)
        for (std::int32_t t : nodes[n].Neighbour_Triangles)
            if (valid_index(t, triangles.size()) && !uses(triangles[static_cast<std::size_t>(t)], static_cast<std::int32_t>(n)))
                return false;
    for (std::size_t t = 0; t < triangles.size(); ++t)
        for (std::int32_t n : triangles[t].Nodes) {
            if (!valid_index(n, nodes.size())) continue;
            const auto& list = nodes[static_cast<std::size_t>(n)].Neighbour_Triangles;
            if (std::find(list.begin(), list.end(), static_cast<std::int32_t>(t)) == list.end()) return false;
        }
    return true;
}

// Marks around the picked triangle, then grows size_index rings starting from that triangle alone.
// Without the lock and with mirrored lists, the first ring covers what mark_segment already
// painted, and a size of 2 reaches one ring further. Literal selects the full scan, needed where
// the neighbour lists do not mirror.
void paint_brush_dab(Surface_Class& map, int triangle, int id, bool lock, int size_index, bool literal) {
    auto& triangles = map.Triangles_Set;
    if (!valid_index(triangle, triangles.size())) return;
    mark_segment(map, triangle, id, lock);
    if (size_index <= 0) return;
    if (id > 0 && lock && triangles[static_cast<std::size_t>(triangle)].Segment_Id > 0) return;
    // The growing dab is marked beside the ids, never with an id: any id, imported ones
    // included, may stand on the map, and a mark that was an id would repaint them.
    std::vector<char> in_dab(triangles.size(), 0);
    // Doubles as the work queue: the entries from ring_start up to ring_end are the last ring, and
    // new triangles are appended behind them.
    std::vector<std::int32_t> marked{triangle};
    in_dab[static_cast<std::size_t>(triangle)] = 1;
    // A triangle joins the next ring when it touches the dab through a node and is a
    // candidate: any triangle without the lock, one without a segment (id below 1) with it.
    const auto candidate = [&](std::size_t t) {
        return !in_dab[t] && !(lock && triangles[t].Segment_Id > 0);
    };
    const auto touches_dab = [&](std::size_t t) {
        for (std::int32_t node : triangles[t].Nodes) {
            if (!valid_index(node, map.Surface_Node_Set.size())) continue;
            for (std::int32_t other : map.Surface_Node_Set[static_cast<std::size_t>(node)].Neighbour_Triangles)
                if (valid_index(other, triangles.size()) && in_dab[static_cast<std::size_t>(other)]) return true;
        }
        return false;
    };
    std::size_t ring_start = 0;
    for (int ring = 0; ring < size_index; ++ring) {
        const std::size_t ring_end = marked.size();
        if (literal) {
            // Every triangle of the map against the dab as the last ring left it.
            std::vector<std::int32_t> next;
            for (std::size_t t = 0; t < triangles.size(); ++t)
                if (candidate(t) && touches_dab(t)) next.push_back(static_cast<std::int32_t>(t));
            // Marked only after the whole scan. Otherwise, in a strip where 11 touches 10 and 12
            // touches just 11, a dab on 10 would take 11 and then 12 within one ring.
            for (std::int32_t t : next) in_dab[static_cast<std::size_t>(t)] = 1;
            marked.insert(marked.end(), next.begin(), next.end());
        } else {
            // From the last ring only: a triangle next to an older ring was taken with that
            // ring already (or is not a candidate, which it stays).
            for (std::size_t k = ring_start; k < ring_end; ++k) {
                const auto nodes = triangles[static_cast<std::size_t>(marked[k])].Nodes;
                for (std::int32_t node : nodes) {
                    if (!valid_index(node, map.Surface_Node_Set.size())) continue;
                    for (std::int32_t other : map.Surface_Node_Set[static_cast<std::size_t>(node)].Neighbour_Triangles) {
                        if (!valid_index(other, triangles.size()) || !candidate(static_cast<std::size_t>(other))) continue;
                        // Marked at once, so that a triangle reached through two shared nodes is
                        // queued a single time. The loop stops at ring_end, so it does not grow
                        // from triangles added in this ring.
                        in_dab[static_cast<std::size_t>(other)] = 1;
                        marked.push_back(other);
                    }
                }
            }
        }
        // An empty ring leaves nothing new to grow from, so further rings would be empty as well.
        if (marked.size() == ring_end) break;
        ring_start = ring_end;
    }
    // Ids are written after the growth has ended, so the lock test in candidate() sees the same
    // ids for each ring.
    for (std::int32_t t : marked) triangles[static_cast<std::size_t>(t)].Segment_Id = id;
}

//---- Stroke ------------------------------------------------------------------------------

void Brush_Stroke::begin(const STUDY_Class& study) {
    // Forgetting the painted maps makes the next paint() on each map save a new undo level. The
    // tree is built once here and serves the whole stroke.
    painted_.clear();
    bvh_.build(study);
    active_ = true;
}

Triangle_Pick Brush_Stroke::pick(const STUDY_Class& study, const vec3& origin, const vec3& direction,
                                 double near_plane, double far_plane) const {
    // Outside a stroke, or when maps were shown, hidden or resized since begin(), the linear scan
    // answers from the current study instead.
    if (active_ && bvh_.matches(study)) return bvh_.pick(origin, direction, near_plane, far_plane);
    return pick_triangle_linear(study, origin, direction, near_plane, far_plane);
}

void Brush_Stroke::paint(STUDY_Class& study, int map, int triangle, int id, bool lock, int size_index) {
    // Both indexes are checked before anything is saved, so a pick that hit nothing leaves no
    // empty undo level.
    if (!valid_index(map, study.Surfaces.size())) return;
    Surface_Class& surface = study.Surfaces[static_cast<std::size_t>(map)];
    if (!valid_index(triangle, surface.Triangles_Set.size())) return;
    auto it = std::find_if(painted_.begin(), painted_.end(), [map](const Painted_Map& p) { return p.map == map; });
    if (it == painted_.end()) {
        // The map as the press left it: one undo level for the whole stroke.
        surface.save_segmentation_state();
        // The neighbour lists are checked once per map and stroke, as the check walks the whole
        // map; the answer is kept as literal for later dabs. push_back may invalidate it, hence
        // the new iterator below.
        painted_.push_back({map, !neighbour_lists_mirror(surface)});
        it = painted_.end() - 1;
    }
    paint_brush_dab(surface, triangle, id, lock, size_index, it->literal);
}

// Returns the painted maps, each once and in the order first touched, and frees the tree. Later
// picks use the linear scan until the next begin().
std::vector<int> Brush_Stroke::end() {
    std::vector<int> maps;
    for (const Painted_Map& p : painted_) maps.push_back(p.map);
    painted_.clear();
    bvh_.clear();
    active_ = false;
    return maps;
}
