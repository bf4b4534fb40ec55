// The 3D view's work on the CPU for a map of the level-5 sphere (10,242 nodes, 20,480
// triangles, radius 30 mm) with 5,000 data points and 10 value kinds:
// - BM_PrepareColours_10k: the colour preparation of the one displayed map, contour flag
//   clear (/0, target under 5 ms) and set at 20 levels (/1, target under 20 ms);
// - BM_Pick_10k: a press through the map's centre with 100 labels, 800 x 600 panel
//   (target under 1 ms); BM_PickTriangles_10k: the same in brush mode (under 1 ms).
// The counter heap_peak is the most heap memory a call held beyond what was in use before
// it: the contour lines and the statistics' triangle means, and nothing for a pick.

#include "display/opengl_panel_base.h"
#include "bench/heap_accounting.h"
#include "surface/study.h"
#include "tests/support/test_maps.h"

#include <benchmark/benchmark.h>

namespace {

// A study of the test sphere, range recomputed, a panel over it with the camera of a
// drawn frame.
struct Scene {
    STUDY_Class study;
    OpenGL_Panel_Base panel;
    explicit Scene(int labels) {
        study.Surfaces.push_back(sphere_test_map(10, 5000, labels));
        study.Current_Surface = 0;
        study.compute_min_max_values();
        panel.Study = &study;
        for (auto& entry : panel.Display_Parameters.Palette) entry = {255.0, 128.0, 0.0};
        panel.Transform = identity_mat4();
        panel.set_viewport(800, 600);
        panel.compute_frame_camera();
    }
};

void BM_PrepareColours_10k(benchmark::State& state) {
    Scene scene(0);
    Values_List_Class& values = scene.study.Surfaces[0].Values_List;
    if (state.range(0) == 1) {
        values.set_current_value_contours_display_flag(true);
        values.set_current_value_contours_interval((scene.study.Max_Value - scene.study.Min_Value) / 20.0);
    }
    scene.panel.prepare_colors_for_display();  // warm-up: the point value lists are padded
    std::int64_t peak = 0;
    for (auto _ : state) {
        heap_accounting::reset_peak();
        const std::int64_t before = heap_accounting::in_use.load();
        scene.panel.prepare_colors_for_display();
        peak = std::max(peak, heap_accounting::peak.load() - before);
    }
    state.counters["heap_peak"] = static_cast<double>(peak);
    state.counters["contour_lines"] = static_cast<double>(scene.study.Surfaces[0].Contour_Lines.size());
}
BENCHMARK(BM_PrepareColours_10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void pick(benchmark::State& state, bool triangles_only) {
    Scene scene(100);
    std::int64_t peak = 0;
    for (auto _ : state) {
        heap_accounting::reset_peak();
        const std::int64_t before = heap_accounting::in_use.load();
        scene.panel.MouseFeedBack(400, 300, triangles_only);
        peak = std::max(peak, heap_accounting::peak.load() - before);
    }
    if (scene.panel.Picked_Triangle_Ptr < 0) state.SkipWithError("the centre ray picked no triangle");
    state.counters["heap_peak"] = static_cast<double>(peak);
}

void BM_Pick_10k(benchmark::State& state) { pick(state, false); }
BENCHMARK(BM_Pick_10k)->Unit(benchmark::kMicrosecond);

void BM_PickTriangles_10k(benchmark::State& state) { pick(state, true); }
BENCHMARK(BM_PickTriangles_10k)->Unit(benchmark::kMicrosecond);

}  // namespace
