// AcQMap pattern occurrences at the size of a real map: 3,000 nodes (a 60 x 50 grid,
// 2 mm apart, two triangles per square) and 31,000 kept samples per node.
// Targets on the 2-core machine:
// - BM_Segmentation (all three kinds, 5 % of the cells flagged in blobs): under 3 s;
// - BM_CutoffSearch (10^6 occurrence cells): under 50 ms;
// - BM_KappaOverlap (10^6 occurrence cells): under 1 s;
// - BM_LoadDynamicFile and BM_LoadSignalFile (generated 3,000-node files): at least
//   100 MB of text per second.

#include "bench/pattern_maps.h"
#include "bench/silent_user_interaction.h"
#include "surface/surface.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// Static values 0 to 200 for the three kinds on every node (set 0).
void random_static_values(Surface_Class& m, std::uint32_t seed) {
    std::mt19937 rng(seed);
    for (const char* name : {"AcQmap Focal", "AcQmap LRA", "AcQmap LIA"}) {
        m.Values_List.add_value(Value_Description_Class::defined(name));
    }
    for (Geometry_Vertex& v : m.Surface_Node_Set)
        for (int k = 0; k < 3; ++k) v.set_value(0, k, static_cast<double>(rng() % 201));
}

long long occurrence_cells(const std::vector<Phase_Singularity_Class>& list) {
    long long n = 0;
    for (const auto& o : list) n += static_cast<long long>(o.Sample_Ptrs.size());
    return n;
}

// The grid with the LIA flags of about 10^6 cells, segmented, with static values.
Surface_Class& lia_map() {
    static Surface_Class m = [] {
        Surface_Class g = grid_map();
        flag_blobs(g, &Geometry_Vertex::LIA_Flags, 1.0e6 / (NODES * static_cast<double>(SAMPLES)), 7);
        for (Geometry_Vertex& v : g.Surface_Node_Set) v.Focal_Flags.assign(SAMPLES, 0);
        g.perform_acutus_patterns_segmentation();
        random_static_values(g, 11);
        return g;
    }();
    return m;
}

void BM_Segmentation(benchmark::State& state) {
    Surface_Class m = grid_map();
    flag_blobs(m, &Geometry_Vertex::Focal_Flags, 0.05, 1);
    flag_blobs(m, &Geometry_Vertex::LIA_Flags, 0.05, 2);
    flag_blobs(m, &Geometry_Vertex::LRA_Flags, 0.05, 3);
    for (auto _ : state) {
        m.perform_acutus_patterns_segmentation();
        benchmark::DoNotOptimize(m.Focal_Occurrences.data());
    }
    state.counters["occurrences"] = static_cast<double>(m.Focal_Occurrences.size() + m.LIA_Occurrences.size() +
                                                        m.LRA_Occurrences.size());
    state.counters["cells"] = static_cast<double>(occurrence_cells(m.Focal_Occurrences) +
                                                  occurrence_cells(m.LIA_Occurrences) +
                                                  occurrence_cells(m.LRA_Occurrences));
}
BENCHMARK(BM_Segmentation)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CutoffSearch(benchmark::State& state) {
    Surface_Class& m = lia_map();
    Silent_User_Interaction ui;
    int cutoff = 0;
    for (auto _ : state) {
        cutoff = m.get_cutoff_value_based_on_target_timepresent_percentage("LIA", 30.0, false, 0, 0, &ui);
        benchmark::DoNotOptimize(cutoff);
    }
    state.counters["cutoff"] = cutoff;
    state.counters["cells"] = static_cast<double>(occurrence_cells(m.LIA_Occurrences));
}
BENCHMARK(BM_CutoffSearch)->Unit(benchmark::kMillisecond);

void BM_KappaOverlap(benchmark::State& state) {
    Surface_Class& m = lia_map();
    Silent_User_Interaction ui;
    const double seconds = SAMPLES * 0.96 / 1000.0;
    double kappa = 0.0, low = 0.0, high = 0.0;
    for (auto _ : state) {
        kappa = m.get_kappa_overlap("LIA", 30.0, 0.0, seconds / 2, seconds / 2, seconds, low, high, &ui);
        benchmark::DoNotOptimize(kappa);
    }
    state.counters["kappa"] = kappa;
}
BENCHMARK(BM_KappaOverlap)->Unit(benchmark::kMillisecond);

// A file in the temporary folder, removed at the end of the benchmark.
struct Temp_File {
    std::filesystem::path path;
    explicit Temp_File(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {}
    ~Temp_File() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

// A dynamic file of 3,000 nodes with `count` flags each (mostly 0, some 1).
std::size_t write_dynamic_file(const std::filesystem::path& path, int count) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937 rng(5);
    std::string line;
    std::size_t bytes = 0;
    for (int n = 0; n < NODES; ++n) {
        line.clear();
        for (int j = 0; j < count; ++j) {
            line.push_back(rng() % 20 == 0 ? '1' : '0');
            line.push_back(j + 1 < count ? ' ' : '\n');
        }
        out << line;
        bytes += line.size();
    }
    return bytes;
}

// A signal file of `rows` rows of 3,000 comma-separated values such as "-0.0123456".
std::size_t write_signal_file(const std::filesystem::path& path, int rows) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937 rng(6);
    std::string line;
    std::size_t bytes = 0;
    char cell[32];
    for (int r = 0; r < rows; ++r) {
        line.clear();
        for (int n = 0; n < NODES; ++n) {
            const int v = static_cast<int>(rng() % 2000000) - 1000000;
            const int len = std::snprintf(cell, sizeof cell, "%s0.%07d", v < 0 ? "-" : "", v < 0 ? -v : v);
            line.append(cell, static_cast<std::size_t>(len));
            line.push_back(n + 1 < NODES ? ',' : '\n');
        }
        out << line;
        bytes += line.size();
    }
    return bytes;
}

void BM_LoadDynamicFile(benchmark::State& state) {
    Temp_File file("pattern_bench_dynamic.txt");
    const int count = 3 * 3100;  // 3,100 kept flags per node
    const std::size_t bytes = write_dynamic_file(file.path, count);
    Surface_Class m = grid_map();
    for (auto _ : state) {
        m.load_acutus_aqtrack_dynamic_file(file.path, "LIA", true, 3.0, count / 3.0, false);
        benchmark::DoNotOptimize(m.Surface_Node_Set.back().LIA_Flags.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["kept"] = static_cast<double>(m.Surface_Node_Set.back().LIA_Flags.size());
}
BENCHMARK(BM_LoadDynamicFile)->Unit(benchmark::kMillisecond);

// Arg 1: a new "Acutus data point set" per read (3,000 points of 9 KB each, which cost
// about 0.2 s of fresh memory on the 2-core machine); arg 0: the samples are appended
// to the points of the current set, emptied before each read.
void BM_LoadSignalFile(benchmark::State& state) {
    Temp_File file("pattern_bench_dipoles.csv");
    const std::size_t bytes = write_signal_file(file.path, 3000);
    const bool new_set = state.range(0) != 0;
    Surface_Class m = grid_map();
    for (auto _ : state) {
        if (!new_set) {
            state.PauseTiming();
            for (Data_Point& p : m.Data_Point_Set[0].Data_Points) std::vector<double>().swap(p.Roving_Signal.Samples);
            state.ResumeTiming();
        }
        m.load_acutus_data_file(file.path, true, 3.0, new_set);
        benchmark::DoNotOptimize(m.Data_Point_Set[0].Data_Points.back().Roving_Signal.Samples.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["kept"] = static_cast<double>(m.Data_Point_Set[0].Data_Points.back().Roving_Signal.Samples.size());
}
BENCHMARK(BM_LoadSignalFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
