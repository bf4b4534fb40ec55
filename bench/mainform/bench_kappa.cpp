// The per-file steps of the kappa batches on Qt's offscreen platform: one file of two maps
// (LA, RA) of 3,000 nodes and 31,000 samples of 0.96 ms (about 30 s), each kind holding
// 300 occurrences of about 50 nodes over 200 samples; the S1/S2 pair holds two such
// studies at once (about 1.1 GB of flags). Each step reads its maps in place.
// Targets: BM_KappaEvery1sFile (174 kappa calls, 696 static-map rebuilds) under 5 s;
// BM_Kappa5sFile under 1 s; BM_S1S2Pair (its per-vertex file written to bench_folder())
// under 1 s.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "bench/bench_environment.h"
#include "bench/mainform/bench_program.h"
#include "bench/pattern_maps.h"
#include "bench/silent_user_interaction.h"
#include "bench/mainform/silent_modal_runner.h"
#include "io/csv_row_sink.h"
#include "io/csv_table.h"
#include "surface/kappa_rows.h"
#include "surface/pattern_cutoff.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

namespace {

constexpr int OCCURRENCES = 300;
constexpr int DURATION = 200;
constexpr int RADIUS = 4;  // a disc of about 50 nodes

// One map: 300 discs of each kind over 200 samples at random places and times, segmented
// into occurrences, with the static maps of the whole recording.
Surface_Class kappa_bench_map(std::uint32_t seed) {
    Surface_Class m = grid_map();
    std::mt19937 random(seed);
    for (auto which : {&Geometry_Vertex::LIA_Flags, &Geometry_Vertex::LRA_Flags, &Geometry_Vertex::Focal_Flags}) {
        for (Geometry_Vertex& v : m.Surface_Node_Set) (v.*which).assign(SAMPLES, 0);
        for (int o = 0; o < OCCURRENCES; ++o) {
            const int cx = static_cast<int>(random() % GRID_X), cy = static_cast<int>(random() % GRID_Y);
            const int t0 = 1 + static_cast<int>(random() % (SAMPLES - DURATION - 1));
            for (int y = std::max(0, cy - RADIUS); y <= std::min(GRID_Y - 1, cy + RADIUS); ++y)
                for (int x = std::max(0, cx - RADIUS); x <= std::min(GRID_X - 1, cx + RADIUS); ++x) {
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > RADIUS * RADIUS) continue;
                    std::vector<std::uint8_t>& f = m.Surface_Node_Set[static_cast<std::size_t>(y * GRID_X + x)].*which;
                    std::fill(f.begin() + t0, f.begin() + t0 + DURATION, std::uint8_t{1});
                }
        }
    }
    m.perform_acutus_patterns_segmentation();
    for (const std::string& kind : PATTERN_KINDS) m.reconstruct_static_acqmap_from_dynamic_vec(kind, false, 0, 0);
    return m;
}

struct Bench_Window {
    Silent_User_Interaction ui;
    Silent_Modal_Runner modal;
    std::unique_ptr<Program_Windows> windows;
    TMain_Application_Window* window = nullptr;

    explicit Bench_Window(bool with_partner) {
        windows = bench_program_windows(ui, modal);
        window = &windows->Main_Application_Window();
        window->STUDY->Surfaces.push_back(kappa_bench_map(1));
        window->STUDY->Surfaces.push_back(kappa_bench_map(2));
        window->STUDY->Current_Surface = 0;
        if (with_partner) {
            window->Second_Study.Surfaces.push_back(kappa_bench_map(3));
            window->Second_Study.Surfaces.push_back(kappa_bench_map(4));
        }
    }
};

void kappa_windows_file(benchmark::State& state, bool every_second) {
    Bench_Window w(false);
    std::size_t rows = 0;
    for (auto _ : state) {
        Csv_Table master(kappa_windows_header(every_second));
        Csv_Row_Sink sink(master);
        kappa_windows_rows(*w.window->STUDY, "P1 S1 prePVI.zentrel", 30.0, every_second, sink, w.ui);
        rows = master.row_count();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_KappaEvery1sFile(benchmark::State& state) { kappa_windows_file(state, true); }
BENCHMARK(BM_KappaEvery1sFile)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Kappa5sFile(benchmark::State& state) { kappa_windows_file(state, false); }
BENCHMARK(BM_Kappa5sFile)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_S1S2Pair(benchmark::State& state) {
    Bench_Window w(true);
    const std::filesystem::path file = bench_folder() / "bench_kappa PER VERTEX OCCURRENCES.csv";
    for (auto _ : state) {
        Csv_Table rows(S1S2_KAPPA_HEADER), vertices(S1S2_PER_VERTEX_HEADER);
        Csv_Row_Sink row_sink(rows), vertex_sink(vertices);
        s1s2_pair_rows(*w.window->STUDY, w.window->Second_Study, "P1 S1 prePVI.zentrel", "P1 prePVI", 30.0, row_sink,
                       vertex_sink, w.ui);
        if (!vertices.write(file, Csv_Layout::Rows_Begin_With_Line_End).empty()) state.SkipWithError("write failed");
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_S1S2Pair)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
