#pragma once
// The segment brush of the 3D view without a window: the triangle under a ray (by a
// linear scan, or by a bounding-volume hierarchy built once per stroke), the painting of
// one brush dab, and the stroke that makes one undo level per painted map.
//
// The hierarchy returns exactly the triangle the linear scan returns: the same
// single-precision test on the same float corners, the nearest t, and on equal t the
// lower (map, triangle) in study order. The frontier growth gives exactly the ids the
// literal ring scans give; a map whose node and triangle lists do not mirror each other
// falls back to the literal scans.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numerics/vector_maths.h"

class STUDY_Class;
class Surface_Class;

// Moller-Trumbore on both faces, no epsilon: t and the barycentric (u, v) of the
// crossing; a hit only with near_plane <= t <= far_plane. A NaN anywhere is a miss.
bool ray_triangle_hit(const vec3& origin, const vec3& direction, const vec3& v0, const vec3& v1, const vec3& v2,
                      double near_plane, double far_plane, float* t, vec2* uv);

// A map takes part in a pick when it is shown with its surface drawn.
bool map_is_pickable(const Surface_Class& map);

// The triangle a ray hits first; -1, -1 when none.
struct Triangle_Pick {
    int map = -1;
    int triangle = -1;
    float t = 0.0f;
};

// Every triangle of every pickable map in study order (removed ones included); a
// triangle naming a node outside the map is skipped. Strictly nearer replaces.
Triangle_Pick pick_triangle_linear(const STUDY_Class& study, const vec3& origin, const vec3& direction,
                                   double near_plane, double far_plane);

// Bounding boxes over the pickable maps' triangles, for the picks of one brush stroke
// (the brush never moves nodes).
class Triangle_BVH {
public:
    // Replaces the hierarchy by one over the study as it is now.
    void build(const STUDY_Class& study);
    void clear();
    bool empty() const { return nodes_.empty(); }
    // Same result as pick_triangle_linear on the study the hierarchy was built on.
    Triangle_Pick pick(const vec3& origin, const vec3& direction, double near_plane, double far_plane) const;
    // Whether the study still has the maps, triangles and nodes counted at the build.
    bool matches(const STUDY_Class& study) const;
    // Bytes held by the hierarchy.
    std::size_t memory_bytes() const;

private:
    struct Box {
        float lo[3], hi[3];
    };
    struct Node {
        Box box;
        std::int32_t first;  // leaf: first primitive; inner: the right child (left is next)
        std::int32_t count;  // leaf: primitives (> 0); inner: 0
    };
    struct Primitive {
        vec3 v0, v1, v2;
        std::int32_t map, triangle;
    };
    struct Centre {
        float c[3];  // three times the centroid
        std::int32_t primitive;
    };
    std::int32_t build_node(std::size_t first, std::size_t count);

    std::vector<Node> nodes_;
    std::vector<Primitive> primitives_;
    std::vector<Centre> centres_;  // while building
    std::vector<std::size_t> signature_;  // per map: pickable, triangles, nodes
    float scene_extent_ = 0.0f;
    vec3 scene_centre_;
};

// For each of the triangle's three nodes, each triangle using that node (the triangle
// itself among them) gets id; with lock on and id above 0 only those still at -1.
// Nothing for a triangle outside the map.
void mark_segment(Surface_Class& map, int triangle, int id, bool lock);

// One dab of the brush on a triangle: mark_segment, then, for a size index above 0, the
// growth of that many rings from the triangle (skipped when id > 0, lock on and the
// triangle carries an id above 0 after the marking), every triangle reached taking id.
// A ring takes the triangles touching the dab through a node, with the lock only those
// without a segment (id below 1). The dab is marked beside the ids, so no id on the
// map, whatever its value, is taken for part of it. `literal` runs the ring scans over
// the whole map; otherwise only the triangles next to the last ring are visited (the
// caller makes sure the map's lists mirror each other).
void paint_brush_dab(Surface_Class& map, int triangle, int id, bool lock, int size_index, bool literal);

// Node and triangle lists that mirror each other: every triangle is in the list of
// each of its nodes, and every triangle in a node's list uses that node.
bool neighbour_lists_mirror(const Surface_Class& map);

// One brush stroke, from the press to the release.
class Brush_Stroke {
public:
    // At the press: the hierarchy over the study's shown maps.
    void begin(const STUDY_Class& study);
    bool active() const { return active_; }
    // The pick of a move: by the hierarchy while it matches the study, else linear.
    Triangle_Pick pick(const STUDY_Class& study, const vec3& origin, const vec3& direction, double near_plane,
                       double far_plane) const;
    // A move that hit (map, triangle): the first dab of the stroke on a map saves that
    // map's segmentation state first; then the dab is painted.
    void paint(STUDY_Class& study, int map, int triangle, int id, bool lock, int size_index);
    // The release: the maps the stroke painted, in the order first painted; the stroke
    // and its hierarchy are dropped.
    std::vector<int> end();
    const Triangle_BVH& hierarchy() const { return bvh_; }

private:
    struct Painted_Map {
        int map;
        bool literal;
    };
    Triangle_BVH bvh_;
    std::vector<Painted_Map> painted_;
    bool active_ = false;
};
