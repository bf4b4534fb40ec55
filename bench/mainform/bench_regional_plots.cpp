// The LA-RA regional plots of the main window on Qt's offscreen platform: two maps of
// 3,000 points each, 31,000 samples at 1 ms, activations every 180 samples on every point
// (about 10^9 interval tests per map for the literal loop), and 5,000 occurrences of each
// kind per map on a mesh whose triangles carry the ten region ids.
// Targets: BM_RegionalAfclFill under 1 s; BM_RegionalPatternsFill (the three kinds) under 1 s.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "bench/bench_environment.h"
#include "bench/mainform/bench_program.h"
#include "bench/silent_user_interaction.h"
#include "bench/mainform/silent_modal_runner.h"
#include "tests/support/grid_surface.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"
#include "workflows/regional_plot_pictures.h"
#include "workflows/window_refresh.h"

namespace {

constexpr int POINTS = 3000;
constexpr int SAMPLES = 31000;
constexpr int CYCLE = 180;
constexpr int OCCURRENCES = 5000;
constexpr int FIRST_ID = 41;
constexpr int REGIONS = 10;

// An 11 x 3 grid (20 triangles, ids 41..50), 3,000 points of those ids with activation
// trains (only point 0 holds the samples that give the recording's length), and random
// occurrences of each kind.
Surface_Class bench_map(std::mt19937& random) {
    Surface_Class m = grid_surface(11, 3, 10.0);
    for (std::size_t t = 0; t < m.Triangles_Set.size(); ++t)
        m.Triangles_Set[t].Segment_Id = FIRST_ID + static_cast<std::int32_t>(t / 2);
    std::uniform_int_distribution<int> phase(0, CYCLE - 1), start(0, SAMPLES - 1), length(0, 200);
    std::uniform_int_distribution<int> node(0, static_cast<int>(m.Surface_Node_Set.size()) - 1);
    Data_Point_Set_Class set;
    for (int i = 0; i < POINTS; ++i) {
        Data_Point p;
        p.Segment_Id = FIRST_ID + i % REGIONS;
        p.Roving_Signal.Time_Step = 1.0;
        for (int s = phase(random); s < SAMPLES; s += CYCLE) {
            Local_Activation_Class a;
            a.Sample_Index = s;
            p.Roving_Signal.Local_Activations.Activations.push_back(a);
        }
        set.Data_Points.push_back(std::move(p));
    }
    set.Data_Points[0].Roving_Signal.Samples.assign(SAMPLES, 0.0);
    m.Data_Point_Set.push_back(std::move(set));
    m.Current_Data_Points_Set_Ptr = 0;
    for (auto* list : {&m.LIA_Occurrences, &m.LRA_Occurrences, &m.Focal_Occurrences})
        for (int i = 0; i < OCCURRENCES; ++i) {
            Phase_Singularity_Class o;
            o.Start_Ptr = start(random);
            o.Stop_Ptr = o.Start_Ptr + length(random);
            o.Central_Node_Ptr = node(random);
            list->push_back(o);
        }
    return m;
}

struct Bench_Window {
    Silent_User_Interaction ui;
    Silent_Modal_Runner modal;
    std::unique_ptr<Program_Windows> windows;
    TMain_Application_Window* window = nullptr;

    Bench_Window() {
        windows = bench_program_windows(ui, modal);
        window = &windows->Main_Application_Window();
        window->Segments_List.Segments = vurad_region_segments(FIRST_ID, true).Segments;
        std::mt19937 random(56);
        window->STUDY->Surfaces.push_back(bench_map(random));
        window->STUDY->Surfaces.push_back(bench_map(random));
        window->STUDY->Current_Surface = 0;
    }
};

// The peak resident memory a fill adds over the study and the window (extra_MiB), beside
// what time points × (list entries + 1) doubles take (linear_MiB).
template <class Fill>
void record_extra_memory(benchmark::State& state, const Fill& fill) {
    reset_resident_peak();
    const double before = status_mib("VmRSS");
    fill();
    state.counters["extra_MiB"] = status_mib("VmHWM") - before;
    const double time_points = (SAMPLES + 4) / 5;
    state.counters["linear_MiB"] = time_points * (REGIONS + 1) * sizeof(double) / (1024.0 * 1024.0);
}

// A fill: the plot computed (workflows/regional_plot_pictures.h) and drawn into the
// two-chart window, as the command does before it shows the window.
void BM_RegionalAfclFill(benchmark::State& state) {
    Bench_Window w;
    const auto fill = [&] {
        const Workbench bench = w.window->workbench();
        const Made_Picture<Regional_Plot_Picture> plot =
            fill_regional_AFCL_plot_LARA_Acutus_study_case(bench, 1000.0, w.ui);
        if (plot.Picture) bench.Refresh.show_picture(*plot.Picture, false);
        return plot.Picture.has_value();
    };
    for (auto _ : state) benchmark::DoNotOptimize(fill());
    record_extra_memory(state, fill);
}
BENCHMARK(BM_RegionalAfclFill)->Unit(benchmark::kMillisecond);

void BM_RegionalPatternsFill(benchmark::State& state) {
    Bench_Window w;
    const auto fill = [&] {
        const Workbench bench = w.window->workbench();
        const std::vector<Regional_Plot_Picture> plots =
            fill_regional_patterns_plot_LARA_Acutus_study_case(bench, 1000.0);
        for (const Regional_Plot_Picture& plot : plots) bench.Refresh.show_picture(plot, false);
        return plots.size();
    };
    for (auto _ : state) benchmark::DoNotOptimize(fill());
    record_extra_memory(state, fill);
}
BENCHMARK(BM_RegionalPatternsFill)->Unit(benchmark::kMillisecond);

}  // namespace
