// The segment brush on the level-5 sphere (10,242 nodes, 20,480 triangles, radius 25 mm),
// brush "5", segment 3, 100 moves along a great circle seen from 130 mm:
//   BM_BrushStroke_Build (the hierarchy of a press) under 20 ms, its memory under 4 MB
//   (counter bvh_bytes);
//   BM_BrushStroke_Move (one move: pick by the hierarchy, dab with frontier growth) under 1 ms;
//   BM_BrushStroke (press, 100 moves, release) for the whole;
//   BM_BrushStroke_Literal (linear pick and whole-map ring scans) for comparison.
// The setup checks that the fast stroke paints exactly what the literal one paints.

#include "tests/support/sphere_mesh.h"
#include "tests/surface/brush_reference.h"
#include "surface/brush_stroke.h"
#include "surface/study.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int MOVES = 100;
constexpr int BRUSH_SIZE_INDEX = 4;  // "5"
constexpr int SEGMENT = 3;
constexpr double NEAR_PLANE = 0.1, FAR_PLANE = 12200.0;

const STUDY_Class& pristine_study() {
    static const STUDY_Class study = [] {
        STUDY_Class s;
        s.Surfaces.emplace_back();
        make_sphere(s.Surfaces[0], 25.0, 5);
        s.Surfaces[0].find_neig_nodes_and_neig_triangles();
        s.Current_Surface = 0;
        return s;
    }();
    return study;
}

// Rays from the eye at (0, 0, 130) through points of the great circle x = 0 facing it.
struct Ray {
    vec3 origin, direction;
};
const std::vector<Ray>& stroke_rays() {
    static const std::vector<Ray> rays = [] {
        std::vector<Ray> out;
        const vec3 eye(0.0f, 0.0f, 130.0f);
        for (int i = 0; i < MOVES; ++i) {
            const double a = -1.0 + 2.0 * i / (MOVES - 1);  // about -57 to +57 degrees
            const vec3 target(0.0f, static_cast<float>(25.0 * std::sin(a)), static_cast<float>(25.0 * std::cos(a)));
            out.push_back({eye, normalise(target - eye)});
        }
        return out;
    }();
    return rays;
}

void fast_stroke(STUDY_Class& study) {
    Brush_Stroke stroke;
    stroke.begin(study);
    for (const Ray& ray : stroke_rays()) {
        const Triangle_Pick hit = stroke.pick(study, ray.origin, ray.direction, NEAR_PLANE, FAR_PLANE);
        if (hit.triangle >= 0) stroke.paint(study, hit.map, hit.triangle, SEGMENT, false, BRUSH_SIZE_INDEX);
    }
    stroke.end();
}

void literal_stroke(STUDY_Class& study) {
    Surface_Class& map = study.Surfaces[0];
    map.save_segmentation_state();
    for (const Ray& ray : stroke_rays()) {
        const Triangle_Pick hit = pick_triangle_linear(study, ray.origin, ray.direction, NEAR_PLANE, FAR_PLANE);
        if (hit.triangle >= 0) reference_brush_dab(map, hit.triangle, SEGMENT, false, BRUSH_SIZE_INDEX);
    }
}

bool fast_equals_literal() {
    STUDY_Class fast = pristine_study(), literal = pristine_study();
    fast_stroke(fast);
    literal_stroke(literal);
    const auto& a = fast.Surfaces[0].Triangles_Set;
    const auto& b = literal.Surfaces[0].Triangles_Set;
    int painted = 0;
    for (std::size_t t = 0; t < a.size(); ++t) {
        if (a[t].Segment_Id != b[t].Segment_Id) return false;
        painted += a[t].Segment_Id == SEGMENT;
    }
    return painted > 0;
}

void BM_BrushStroke_Build(benchmark::State& state) {
    const STUDY_Class& study = pristine_study();
    Triangle_BVH bvh;
    for (auto _ : state) {
        bvh.build(study);
        benchmark::DoNotOptimize(bvh);
    }
    state.counters["bvh_bytes"] = static_cast<double>(bvh.memory_bytes());
}
BENCHMARK(BM_BrushStroke_Build)->Unit(benchmark::kMillisecond);

void BM_BrushStroke_Move(benchmark::State& state) {
    if (!fast_equals_literal()) state.SkipWithError("the fast brush differs from the literal brush");
    STUDY_Class study = pristine_study();
    Brush_Stroke stroke;
    stroke.begin(study);
    std::size_t i = 0;
    for (auto _ : state) {
        const Ray& ray = stroke_rays()[i++ % MOVES];
        const Triangle_Pick hit = stroke.pick(study, ray.origin, ray.direction, NEAR_PLANE, FAR_PLANE);
        if (hit.triangle >= 0) stroke.paint(study, hit.map, hit.triangle, SEGMENT, false, BRUSH_SIZE_INDEX);
        benchmark::DoNotOptimize(hit);
    }
    stroke.end();
}
BENCHMARK(BM_BrushStroke_Move)->Unit(benchmark::kMicrosecond);

void BM_BrushStroke(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        STUDY_Class study = pristine_study();
        state.ResumeTiming();
        fast_stroke(study);
        benchmark::DoNotOptimize(study.Surfaces[0].Triangles_Set.data());
    }
}
BENCHMARK(BM_BrushStroke)->Unit(benchmark::kMillisecond);

void BM_BrushStroke_Literal(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        STUDY_Class study = pristine_study();
        state.ResumeTiming();
        literal_stroke(study);
        benchmark::DoNotOptimize(study.Surfaces[0].Triangles_Set.data());
    }
}
BENCHMARK(BM_BrushStroke_Literal)->Unit(benchmark::kMillisecond);

}  // namespace
