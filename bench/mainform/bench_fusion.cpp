// The whole three-file fusion command on Qt's offscreen platform: three workspaces of
// one Acutus map of 2,000 nodes (a flat grid) with one point per node, each holding
// 5,000 samples per roving signal and per pattern flag series, loaded, joined, halved,
// initialised, their static pattern maps rebuilt and saved as one file.
//
// Full size with ZENTREL_BENCH_FULL=1; by default 1/10 of the samples. The folder is
// ZENTREL_BENCH_DIR, else /dev/shm (tmpfs), else the temporary folder. Counters: the
// peak resident memory the command adds (peak_MiB), and its bound: the joined series
// before halving + one loaded file's series + 64 MiB (bound_MiB).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_environment.h"
#include "bench/offscreen_application.h"
#include "bench/silent_user_interaction.h"
#include "bench/mainform/silent_modal_runner.h"
#include "display/opengl_panel_base.h"
#include "surface/study.h"
#include "tests/support/grid_surface.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/main_window.h"

namespace fs = std::filesystem;

namespace {

constexpr int GRID_X = 40, GRID_Y = 50;  // 2,000 nodes
constexpr int FILES = 3;

std::size_t samples_per_file() { return bench_full_size() ? 5000 : 500; }

// The folder answered to the folder dialog; every other prompt as the silent one.
class Fusion_User_Interaction : public Silent_User_Interaction {
public:
    explicit Fusion_User_Interaction(std::string folder) : folder_(std::move(folder)) {}
    std::optional<std::string> choose_folder(const std::string&, const std::string&) override { return folder_; }
    void message(const std::string& text) override {
        if (text != "Fusion done" && text.rfind("Remember", 0) != 0) Silent_User_Interaction::message(text);
    }

private:
    std::string folder_;
};

// File f of the recording: samples f * n .. f * n + n - 1. The flags are travelling waves:
// node k is flagged on 3 samples in every 250, one sample later than node k - 1.
void write_recording(const fs::path& file, std::size_t first, std::size_t n) {
    STUDY_Class study;
    Surface_Class map = grid_surface(GRID_X, GRID_Y, 1.0);
    map.Surface_Name = "bench recording";
    map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    Data_Point_Set_Class set;
    set.Name = "Acutus data point set";
    set.Data_Points.resize(map.Surface_Node_Set.size());
    for (std::size_t k = 0; k < map.Surface_Node_Set.size(); ++k) {
        Geometry_Vertex& node = map.Surface_Node_Set[k];
        for (auto* flags : {&node.Focal_Flags, &node.LRA_Flags, &node.LIA_Flags}) {
            flags->resize(n);
            for (std::size_t j = 0; j < n; ++j) (*flags)[j] = (first + j + k) % 250 < 3;
        }
        Data_Point& point = set.Data_Points[k];
        point.Identifier = static_cast<int>(k) + 1;
        point.Position = point.Original_Position = node.Position;
        point.Roving_Signal.Time_Step = 0.96;
        point.Roving_Signal.Samples.resize(n);
        for (std::size_t j = 0; j < n; ++j) point.Roving_Signal.Samples[j] = 0.001 * static_cast<double>((first + j) % 977);
    }
    map.Data_Point_Set.push_back(std::move(set));
    map.Current_Data_Points_Set_Ptr = 0;
    study.Surfaces.push_back(std::move(map));
    Silent_User_Interaction ui;
    study.save_study(file.string(), ui);
}

void BM_FuseThreeRecordings(benchmark::State& state) {
    offscreen_application();
    const std::size_t n = samples_per_file();
    const fs::path folder = bench_folder() / "zentrel_fusion_bench";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (int f = 0; f < FILES; ++f)
        write_recording(folder / ("B 1." + std::to_string(f + 1) + " 10s.zentrel"), f * n, n);

    Fusion_User_Interaction ui(folder.string());
    Silent_Modal_Runner modal;
    auto window = std::make_unique<TMain_Application_Window>(
        ui, modal, Program_Paths{}, nullptr, [] { return std::make_unique<OpenGL_Panel_Base>(); });
    const fs::path output = folder / "B fused 30s.zentrel 500Hz.zentrel";

    double peak = 0.0, held = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        window->close_workspace();
        fs::remove(output);
        reset_resident_peak();
        const double before = status_mib("VmRSS");
        state.ResumeTiming();
        window->Fuse123filesintoonedownsampledfile1Click();
        state.PauseTiming();
        peak = std::max(peak, status_mib("VmHWM") - before);
        held = std::max(held, status_mib("VmRSS") - before);
        if (!fs::exists(output)) state.SkipWithError("no fused file written");
        state.ResumeTiming();
    }
    // The series of one file: per node three flag series of bytes, per point its samples.
    const double nodes = GRID_X * GRID_Y;
    const double file_mib = nodes * static_cast<double>(n) * (3.0 + sizeof(double)) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = peak;
    state.counters["held_MiB"] = held;
    state.counters["bound_MiB"] = FILES * file_mib + file_mib + 64.0;
    state.counters["samples_per_file"] = static_cast<double>(n);
    window.reset();
    fs::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_FuseThreeRecordings)->Unit(benchmark::kMillisecond)->Iterations(3);
