// The segment brush without a window: dab sizes, the lock, the stroke's undo levels, and
// the fast paths (hierarchy pick, frontier growth) against the plain ones.

#include "brush_reference.h"
#include "support/grid_surface.h"
#include "support/sphere_mesh.h"
#include "surface/brush_stroke.h"
#include "surface/study.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

// The 5 x 5 square sample (32 triangles), every triangle at -1.
Surface_Class square_sample() {
    Surface_Class map;
    map.generate_square_sample(nullptr, 5, 5, 1.0);
    for (auto& t : map.Triangles_Set) t.Segment_Id = -1;
    return map;
}

std::set<int> rings(const Surface_Class& map, int t, int k) { return triangle_rings(map, {t}, k); }

std::set<int> carrying(const Surface_Class& map, int id) {
    std::set<int> out;
    for (std::size_t c = 0; c < map.Triangles_Set.size(); ++c)
        if (map.Triangles_Set[c].Segment_Id == id) out.insert(static_cast<int>(c));
    return out;
}

constexpr int HIT = 13;  // a triangle in the middle of the square sample

}  // namespace

// Index 0 paints the triangles sharing a node with the hit one; index n paints what n
// rings of growth from the hit triangle reach (the first ring is the marking's own).
TEST(BrushStroke, DabSizesPaintRingsAroundTheHitTriangle) {
    for (int size : {0, 1, 2, 3}) {
        for (bool literal : {false, true}) {
            SCOPED_TRACE("size " + std::to_string(size) + (literal ? " literal" : " frontier"));
            Surface_Class map = square_sample();
            paint_brush_dab(map, HIT, 3, false, size, literal);
            EXPECT_EQ(carrying(map, 3), rings(map, HIT, std::max(1, size)));
        }
    }
}

// Any id may have come with a map, 10000 too: triangles outside the dab keep theirs, on
// both paths.
TEST(BrushStroke, IdsOutsideTheDabStay) {
    for (bool literal : {false, true}) {
        SCOPED_TRACE(literal ? "literal" : "frontier");
        Surface_Class map = square_sample();
        const std::set<int> near = rings(map, HIT, 2);
        int far = 0;
        while (near.count(far)) ++far;
        for (int id : {10000, INT32_MAX}) {
            map.Triangles_Set[static_cast<std::size_t>(far)].Segment_Id = id;
            paint_brush_dab(map, HIT, 3, false, 1, literal);
            EXPECT_EQ(carrying(map, 3), rings(map, HIT, 1));
            EXPECT_EQ(carrying(map, id), std::set<int>{far});
        }
    }
}

// The lock keeps triangles of other segments; growth is skipped when the hit triangle
// carries an id above 0 after the marking (also when the marking just gave it the id).
TEST(BrushStroke, LockTable) {
    struct Case {
        const char* label;
        int id;
        bool lock;
        int hit_before;         // id of the hit triangle before the dab
        int others_before;      // id of the triangles of the second ring
        std::set<int> painted;  // expected carriers of id, as rings of HIT
        int second_ring_after;  // expected id of the second ring's other triangles
    };
    const auto r1 = [] { return rings(square_sample(), HIT, 1); };
    const auto r2 = [] { return rings(square_sample(), HIT, 2); };
    // Under the lock the ring the marking painted is no candidate: growth stops there.
    const Case cases[] = {
        {"lock, hit -1: marked, growth skipped", 3, true, -1, -1, r1(), -1},
        {"lock, hit 0: the marked ring blocks the growth", 3, true, 0, 0, r1(), 0},
        {"lock, hit 5 kept, growth skipped", 3, true, 5, -1, {}, -1},
        {"lock, second ring 5 kept", 3, true, 0, 5, {}, 5},
        {"no lock takes everything", 3, false, 5, 5, r2(), 3},
        {"lock with id 0: marks over anything, grows over 0 only", 0, true, 5, 5, r1(), 5},
        {"empty segment list paints -1", -1, false, 2, 2, r2(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Surface_Class map = square_sample();
        const std::set<int> first = rings(map, HIT, 1), second = rings(map, HIT, 2);
        for (int t : second)
            if (!first.count(t)) map.Triangles_Set[static_cast<std::size_t>(t)].Segment_Id = c.others_before;
        map.Triangles_Set[HIT].Segment_Id = c.hit_before;
        Surface_Class literal = map;
        paint_brush_dab(map, HIT, c.id, c.lock, 2, false);
        reference_brush_dab(literal, HIT, c.id, c.lock, 2);
        EXPECT_EQ(segment_ids(map), segment_ids(literal));
        for (int t : c.painted) EXPECT_EQ(map.Triangles_Set[static_cast<std::size_t>(t)].Segment_Id, c.id) << t;
        for (int t : second) {
            if (first.count(t)) continue;
            EXPECT_EQ(map.Triangles_Set[static_cast<std::size_t>(t)].Segment_Id, c.second_ring_after) << t;
        }
    }
    // Hit 5 under the lock: the marking changes only the -1 triangles of the first ring.
    Surface_Class map = square_sample();
    map.Triangles_Set[HIT].Segment_Id = 5;
    paint_brush_dab(map, HIT, 3, true, 2, false);
    std::set<int> expected = rings(map, HIT, 1);
    expected.erase(HIT);
    EXPECT_EQ(carrying(map, 3), expected);
}

// One stroke saves each map it paints once, before its first dab; the release names the
// maps painted. A stroke that paints nothing saves nothing.
TEST(BrushStroke, OneUndoLevelPerPaintedMap) {
    STUDY_Class study;
    study.Surfaces = {square_sample(), square_sample(), square_sample()};
    Brush_Stroke stroke;
    stroke.begin(study);
    stroke.paint(study, 1, 4, 3, false, 0);
    stroke.paint(study, 1, 20, 3, false, 2);
    stroke.paint(study, 0, 7, 3, false, 0);
    EXPECT_EQ(stroke.end(), (std::vector<int>{1, 0}));
    EXPECT_FALSE(stroke.active());
    EXPECT_EQ(study.Surfaces[1].Triangles_Set[0].Segment_History.size(), 1u);
    EXPECT_EQ(study.Surfaces[0].Triangles_Set[0].Segment_History.size(), 1u);
    EXPECT_TRUE(study.Surfaces[2].Triangles_Set[0].Segment_History.empty());
    study.Surfaces[1].restore_previous_segmentation_state();
    EXPECT_EQ(segment_ids(study.Surfaces[1]), std::vector<int>(32, -1));

    stroke.begin(study);
    EXPECT_TRUE(stroke.end().empty());
    EXPECT_EQ(study.Surfaces[2].Triangles_Set[0].Segment_History.size(), 0u);
}

// Random meshes, earlier ids (10000 among them), ids, locks, sizes and dabs: the
// stroke's brush gives exactly the plain brush's ids, also on a map whose neighbour lists
// do not mirror its triangles.
TEST(BrushStroke, FastBrushEqualsLiteralBrush) {
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        STUDY_Class study;
        study.Surfaces.emplace_back();
        Surface_Class& map = study.Surfaces[0];
        if (trial % 2 == 0) {
            make_sphere(map, 10.0, 1 + trial % 3);
        } else {
            map.generate_square_sample(nullptr, 3 + trial % 7, 4 + trial % 5, 1.0);
        }
        const int n = static_cast<int>(map.Triangles_Set.size());
        const int earlier[] = {-1, -1, -1, 0, 1, 2, 5};
        for (auto& t : map.Triangles_Set) t.Segment_Id = earlier[random() % 7];
        if (trial % 10 == 3) map.Triangles_Set[static_cast<std::size_t>(random() % n)].Segment_Id = 10000;
        if (trial % 10 == 7) {
            auto& list = map.Surface_Node_Set[static_cast<std::size_t>(random() % map.Surface_Node_Set.size())].Neighbour_Triangles;
            if (!list.empty()) list.pop_back();
        }
        const int trial_ids[] = {-1, 0, 1, 3, 5, 10000};
        const int id = trial_ids[trial % 6];
        const bool lock = (trial / 2) % 2 == 0;
        Surface_Class literal = map;
        Brush_Stroke stroke;
        stroke.begin(study);
        for (int dab = 0; dab < 6; ++dab) {
            const int t = static_cast<int>(random() % static_cast<unsigned>(n));
            const int size = static_cast<int>(random() % 5);
            stroke.paint(study, 0, t, id, lock, size);
            reference_brush_dab(literal, t, id, lock, size);
            ASSERT_EQ(segment_ids(map), segment_ids(literal)) << "dab " << dab;
        }
        stroke.end();
    }
}

// The hierarchy's pick is the linear scan's: nearest t, ties to the earlier map and
// triangle, hidden maps and rays from inside included.
TEST(BrushStroke, HierarchyPickEqualsLinearPick) {
    STUDY_Class study;
    study.Surfaces.resize(4);
    make_sphere(study.Surfaces[0], 40.0, 3);
    make_sphere(study.Surfaces[1], 40.0, 3);  // the same triangles: every hit is a tie
    make_sphere(study.Surfaces[2], 20.0, 2);
    for (auto& node : study.Surfaces[2].Surface_Node_Set) node.Position[0] += 55.0;
    make_sphere(study.Surfaces[3], 60.0, 2);
    study.Surfaces[3].Display_Surface_Flag = false;  // never picked
    Triangle_BVH bvh;
    bvh.build(study);
    ASSERT_TRUE(bvh.matches(study));

    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-120.0f, 120.0f);
    int hits = 0;
    for (int ray = 0; ray < 3000; ++ray) {
        const vec3 origin = ray % 5 == 0 ? vec3(coordinate(random) / 10, coordinate(random) / 10, 0.0f)
                                         : vec3(coordinate(random), coordinate(random), coordinate(random));
        const vec3 target(coordinate(random) / 2, coordinate(random) / 2, coordinate(random) / 2);
        const vec3 direction = normalise(target - origin);
        const double near_plane = ray % 7 == 0 ? 90.0 : 0.1;
        const Triangle_Pick a = pick_triangle_linear(study, origin, direction, near_plane, 12200.0);
        const Triangle_Pick b = bvh.pick(origin, direction, near_plane, 12200.0);
        ASSERT_EQ(a.map, b.map) << ray;
        ASSERT_EQ(a.triangle, b.triangle) << ray;
        hits += a.triangle >= 0;
    }
    EXPECT_GT(hits, 1000);

    study.Surfaces[2].Triangles_Set.pop_back();
    EXPECT_FALSE(bvh.matches(study));
}
