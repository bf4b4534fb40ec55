// Electrogram annotation over large sets, without widgets.
// Targets: BM_ReferenceBarAlignment: 3,000 points with 2,500-sample reference signals at
// 1 ms and a 100-sample template, the alignment loop of each similarity under 3 s;
// BM_ReferenceDragShared: one move of the reference bar shared by 5,000 points of 2,500
// samples (maximum deviation) under 10 ms; BM_UpdateLATAnnotation: re-annotating 5,000
// points under 50 ms.
// Measured (release, shared 6-core machine): alignment 0.92 s (correlation), 0.88 s
// (cross correlation), 1.05 s (p-similarity); shared drag 1.5 ms; re-annotation 2.5 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "bench/silent_user_interaction.h"
#include "model/computational_module.h"
#include "surface/electrogram_annotation.h"
#include "surface/study.h"
#include "tests/support/test_maps.h"
#include "ui/mainform/annotation_pane.h"

namespace {

// n samples of noise with a 60-sample bump every 700 samples, 1 ms apart.
std::vector<double> bumpy(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = noise(random) + ((i + seed) % 700 < 60 ? std::sin(M_PI * static_cast<double>((i + seed) % 700) / 60.0) : 0.0);
    return x;
}

// The sphere map with the LAT and voltage kinds and `points` points whose roving and
// reference signals are 2,500 samples.
STUDY_Class bench_study(int points) {
    STUDY_Class study;
    Surface_Class map = sphere_test_map(2, points);
    map.Values_List.Values_Table.push_back(Value_Description_Class::defined("LAT", {.unit = "ms", .lat = true}));
    map.Values_List.Values_Table.push_back(Value_Description_Class::defined("Bipolar", {.unit = "mV", .voltage = true}));
    unsigned seed = 1;
    for (Data_Point& p : map.Data_Point_Set[0].Data_Points) {
        p.Roving_Signal.Samples = bumpy(2500, seed++);
        p.Reference_Signal.Samples = bumpy(2500, seed++);
        p.Reference_Annotation = 1000;
    }
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Data_Point_Ptr = 0;
    study.Surfaces.push_back(std::move(map));
    study.Current_Surface = 0;
    return study;
}

void BM_ReferenceBarAlignment(benchmark::State& state) {
    STUDY_Class study = bench_study(3000);
    Data_Point_Set_Class& set = study.Surfaces[0].Data_Point_Set[0];
    const std::vector<double> templ = bumpy(100, 0);
    Tamrel_Numerical_Library library;
    Silent_User_Interaction ui;
    const auto similarity = static_cast<Template_Similarity>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(align_reference_bars(set, templ, 1, similarity, library, ui));
}
BENCHMARK(BM_ReferenceBarAlignment)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReferenceDragShared(benchmark::State& state) {
    STUDY_Class study = bench_study(5000);
    study.Computational_Module.Individual_Reference_Annotation = false;
    study.Computational_Module.Annotation_Algorithm = ANNOTATION_MAXIMUM_DEVIATION;
    Signals_Display_Parameters pane;
    pane.Time_Window = 2500;
    pane.press(0, 1000, 10);
    pane.Reference_Marker_Dragged = true;
    int x = 1000;
    for (auto _ : state) {
        x = x == 1000 ? 1100 : 1000;
        benchmark::DoNotOptimize(drag_annotation_markers(study, pane, 2500, x, 10));
    }
}
BENCHMARK(BM_ReferenceDragShared)->Unit(benchmark::kMillisecond);

void BM_UpdateLATAnnotation(benchmark::State& state) {
    STUDY_Class study = bench_study(5000);
    for (auto _ : state) update_LAT_annotation_of_set(study.Surfaces[0], study.Computational_Module);
}
BENCHMARK(BM_UpdateLATAnnotation)->Unit(benchmark::kMillisecond);

}  // namespace
