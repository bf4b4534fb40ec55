// The VuRad global master file of the main window on Qt's offscreen platform, for one
// workspace of two AcQMap maps (LA, RA) of 3,000 nodes (bench/pattern_maps.h) with one
// point per node, 31,000 samples of pattern flags per node and kind (5 % of the cells of
// each kind flagged in blobs), and per point a roving signal of deflections every 180
// samples with its activations and its phase. The run loads the file, measures the time
// shifts once, both chambers' recurrence diagrams, three cutoff passes per chamber with
// their islands and twelve word fills each, and writes the two rows.
//
// Target: BM_VuradGlobalFile under 15 s on the 2-core machine at full size
// (ZENTREL_BENCH_FULL=1: every point's signal and phase 31,000 samples long, a 2 GB file);
// by default the signals and phases hold 3,100 samples (the flags keep 31,000). The
// folder is ZENTREL_BENCH_DIR, else /dev/shm, else the temporary folder.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bench/bench_environment.h"
#include "bench/mainform/bench_program.h"
#include "bench/pattern_maps.h"
#include "bench/silent_user_interaction.h"
#include "bench/mainform/silent_modal_runner.h"
#include "surface/study.h"
#include "surface/vurad_master.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"
#include "workflows/study_steps.h"

namespace fs = std::filesystem;

namespace {

constexpr int CYCLE = 180;
constexpr int FIRST_ID = 41;
constexpr int REGIONS = 10;

int signal_samples() { return bench_full_size() ? SAMPLES : SAMPLES / 10; }

class Folder_User_Interaction : public Silent_User_Interaction {
public:
    explicit Folder_User_Interaction(std::string folder) : folder_(std::move(folder)) {}
    std::optional<std::string> choose_folder(const std::string&, const std::string&) override { return folder_; }
    void message(const std::string& text) override { last_message = text; }
    std::string last_message;

private:
    std::string folder_;
};

void set_kind(Surface_Class& m, const std::string& name, double base, std::mt19937& rng) {
    m.Values_List.add_value(Value_Description_Class::defined(name));
    const int k = m.Values_List.get_value_ptr(name);
    std::uniform_real_distribution<double> jitter(-0.05, 0.05);
    for (std::size_t n = 0; n < m.Surface_Node_Set.size(); ++n) {
        const double v = base * (1.0 + jitter(rng));
        m.Surface_Node_Set[n].set_value(0, k, v);
        m.Data_Point_Set[0].Data_Points[n].set_value(name, v, m.Values_List.Values_Table);
    }
}

// One chamber: deflections from `offset` every CYCLE samples on every point.
Surface_Class chamber(int offset, double afcl, double coherence, std::uint32_t seed) {
    Surface_Class m = grid_map();
    for (std::size_t t = 0; t < m.Triangles_Set.size(); ++t)
        m.Triangles_Set[t].Segment_Id = FIRST_ID + static_cast<std::int32_t>(t * REGIONS / m.Triangles_Set.size());
    flag_blobs(m, &Geometry_Vertex::Focal_Flags, 0.05, seed);
    flag_blobs(m, &Geometry_Vertex::LIA_Flags, 0.05, seed + 1);
    flag_blobs(m, &Geometry_Vertex::LRA_Flags, 0.05, seed + 2);
    const int n = signal_samples();
    std::vector<double> phase(static_cast<std::size_t>(n)), samples(static_cast<std::size_t>(n), 0.0);
    for (int s = 0; s < n; ++s) phase[static_cast<std::size_t>(s)] = std::fmod(6.2831853 * s / CYCLE, 6.2831853) - 3.14159;
    std::vector<Local_Activation_Class> activations;
    for (int s = offset; s + 2 < n; s += CYCLE) {
        samples[static_cast<std::size_t>(s - 1)] = 1.0;
        samples[static_cast<std::size_t>(s + 1)] = -1.0;
        Local_Activation_Class a;
        a.Sample_Index = s;
        activations.push_back(a);
    }
    for (std::size_t k = 0; k < m.Surface_Node_Set.size(); ++k) {
        Data_Point& p = m.Data_Point_Set[0].Data_Points[k];
        p.Identifier = static_cast<int>(k) + 1;
        p.Position = p.Original_Position = m.Surface_Node_Set[k].Position;
        p.Roving_Signal.Time_Step = 1.0;
        p.Roving_Signal.Samples = samples;
        p.Roving_Signal.Phase_Samples = phase;
        p.Roving_Signal.Local_Activations.Activations = activations;
    }
    std::mt19937 rng(seed);
    set_kind(m, "Mean AFCL", afcl, rng);
    set_kind(m, "Inter-chamber coherence", coherence, rng);
    set_kind(m, "Intra-chamber coherence", coherence, rng);
    return m;
}

// The bench folder with the one VuRad file and a window over it, whose segment list holds
// the ten regions.
struct Vurad_Bench {
    fs::path folder = bench_folder() / "zentrel_vurad_bench";
    std::unique_ptr<Folder_User_Interaction> ui;
    Silent_Modal_Runner modal;
    std::unique_ptr<Program_Windows> windows;
    bool written = false;

    Vurad_Bench() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        {
            STUDY_Class study;
            study.Surfaces.push_back(chamber(10, 200.0, 0.5, 11));
            study.Surfaces.push_back(chamber(30, 215.0, 0.7, 21));
            study.Current_Surface = 0;
            Silent_User_Interaction quiet;
            written = study.save_study(file().string(), quiet) == 1;
        }
        ui = std::make_unique<Folder_User_Interaction>(folder.string());
        windows = bench_program_windows(*ui, modal);
        window().Segments_List.Segments = vurad_region_segments(FIRST_ID, true).Segments;
    }
    ~Vurad_Bench() {
        windows.reset();
        fs::remove_all(folder);
    }
    fs::path file() const { return folder / "P01 S1 prePVI.zentrel"; }
    TMain_Application_Window& window() { return windows->Main_Application_Window(); }
};

// The whole batch on the folder of one file: load, post-load, time shifts, both rows,
// the master file.
void BM_VuradGlobalFile(benchmark::State& state) {
    Vurad_Bench bench;
    if (!bench.written) {
        state.SkipWithError("the workspace was not written");
        return;
    }
    const fs::path output = bench.folder / vurad_global_file_name();
    for (auto _ : state) {
        state.PauseTiming();
        bench.window().close_workspace();
        fs::remove(output);
        state.ResumeTiming();
        bench.window().Bimapfilesanalysisandoutputgeneration1Click();
        state.PauseTiming();
        if (bench.ui->last_message.find("1 cases succeeded") == std::string::npos)
            state.SkipWithError(bench.ui->last_message.c_str());
        state.ResumeTiming();
    }
    state.counters["signal_samples"] = signal_samples();
}
BENCHMARK(BM_VuradGlobalFile)->Unit(benchmark::kMillisecond)->Iterations(1);

// The part of it that every folder batch pays: the file loaded and post-processed.
void BM_VuradFileLoad(benchmark::State& state) {
    Vurad_Bench bench;
    Silent_User_Interaction quiet;
    for (auto _ : state) {
        state.PauseTiming();
        bench.window().close_workspace();
        state.ResumeTiming();
        if (!load_batch_case(bench.window().workbench(), bench.file(), quiet).empty()) state.SkipWithError("not loaded");
    }
}
BENCHMARK(BM_VuradFileLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// VuRad regional and per-data-point master files: the ten region rows of one such study
// after its completion step (the distance matrix and the local recurrence map have their
// own benchmarks; their values are set here): two chamber and ten region diagrams, twenty
// region word fills and the cutoff passes. Arg 0: three passes per chamber (the command);
// arg 1: three per region. Target: arg 0 under 10 s in release on the 2-core machine.
#include "io/csv_row_sink.h"
#include "surface/vurad_regional.h"

namespace {

void BM_VuradRegionalFile(benchmark::State& state) {
    STUDY_Class study;
    study.Surfaces.push_back(chamber(10, 200.0, 0.5, 11));
    study.Surfaces.push_back(chamber(30, 215.0, 0.7, 21));
    study.Current_Surface = 0;
    std::mt19937 rng(5);
    for (Surface_Class& m : study.Surfaces) {
        set_kind(m, "Recurrence Diagram-Mean", 0.8, rng);
        set_kind(m, "Recurrence Diagram-SD", 0.1, rng);
    }
    Silent_User_Interaction quiet;
    study.post_study_load_processing(&quiet);
    Segments_List_Class segments = vurad_region_segments(FIRST_ID, true);
    Vurad_Regional_Options options;
    options.Passes_Per_Region = state.range(0) != 0;
    Recurrence_Diagram_Class diagram;
    Symbolic_Dynamics_Class words;
    for (auto _ : state) {
        Csv_Table table(vurad_regional_header());
        Csv_Row_Sink sink(table);
        write_vurad_regional_rows(study, "P01 S1 prePVI.zentrel", segments, diagram, words, {}, sink, quiet, options);
        if (table.row_count() != 10) state.SkipWithError("not ten rows");
        benchmark::DoNotOptimize(table);
    }
    state.counters["signal_samples"] = signal_samples();
}
BENCHMARK(BM_VuradRegionalFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
