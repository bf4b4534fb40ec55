// Rhythmia version-8 intermediate file of export size: 10,000 nodes, 20,000 triangles,
// 5,000 points x 3 signal blocks x 2,000 samples (30 million numbers, about 300 MB).
// Target: 150 MB/s on one core, heap beyond the samples kept <= 32 MB.
// The counters report MB/s, the peak heap beyond the samples stored, and what of that
// peak the point records and the geometry themselves take (the reader's own share is
// what remains: its one read buffer and the words it quotes).
// Storing 240 MB of samples touches about 60,000 fresh pages per import; on machines
// whose page faults are slow (virtual machines) that dominates. The warm-heap run keeps
// freed memory mapped between imports (and imports once before timing), so it shows the
// reading and conversion alone. A heap backed by transparent huge pages
// (GLIBC_TUNABLES=glibc.malloc.hugetlb=1) cuts the fault count of the cold run about
// 500-fold.

#include "bench/heap_accounting.h"
#include "io/data_io.h"
#include "io_bench_support.h"
#include "model/data_point_set.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int NODES = 10000;
constexpr int TRIANGLES = 20000;
constexpr int POINTS = 5000;
constexpr int SAMPLES = 2000;

// The file of the header comment (written once). Samples are reals of 6 decimals in
// [-10, 10), drawn from a table of texts so that writing stays quick.
fs::path rhythmia_file() {
    const fs::path file = fs::temp_directory_path() / "zentrel_rhythmia_bench_v8.txt";
    if (fs::exists(file)) return file;
    std::vector<std::string> texts(4096);
    unsigned seed = 11;
    for (auto& t : texts) {
        seed = seed * 1103515245u + 12345u;
        char buf[24];
        std::snprintf(buf, sizeof buf, "%.6f", static_cast<int>((seed >> 8) % 20000000u) / 1000000.0 - 10.0);
        t = buf;
    }
    std::ofstream out(file, std::ios::binary);
    std::string text;
    text += "# vtk DataFile Version 3.0\nRhythmia geometry\nASCII\nDATASET POLYDATA\n";
    text += "POINTS " + std::to_string(NODES) + " float\n";
    for (int i = 0; i < NODES; ++i) text += texts[i % 4096] + " " + texts[(i * 7) % 4096] + " " + texts[(i * 13) % 4096] + "\n";
    text += "POLYGONS " + std::to_string(TRIANGLES) + " " + std::to_string(4 * TRIANGLES) + "\n";
    for (int t = 0; t < TRIANGLES; ++t)
        text += "3 " + std::to_string(t % NODES) + " " + std::to_string((t + 1) % NODES) + " " +
                std::to_string((t + 2) % NODES) + "\n";
    text += "Rhythmia_Electrograms_Matlab_Export_file_v_8\nLA_bench 2000 x " + std::to_string(POINTS) + "\n";
    out << text;
    for (int p = 0; p < POINTS; ++p) {
        text.clear();
        text += texts[p % 4096] + " " + texts[(p + 1) % 4096] + " " + texts[(p + 2) % 4096] + " " +
                std::to_string(p) + " 1.25 0.5 NaN 12.5\n";
        for (const char* block : {"roving 1 ROV ", "reference 1 REF ", "third 1 CS "}) {
            text += block;
            text += std::to_string(SAMPLES);
            for (int s = 0; s < SAMPLES; ++s) {
                seed = seed * 1103515245u + 12345u;
                text += ' ';
                text += texts[(seed >> 12) % 4096];
            }
            text += '\n';
        }
        text += "1000.5\n";
        out << text;
    }
    return file;
}

std::int64_t stored_samples_bytes(const Data_Point_Set_Class& set) {
    std::int64_t bytes = 0;
    for (const Data_Point& p : set.Data_Points)
        bytes += static_cast<std::int64_t>(p.Roving_Signal.Samples.capacity() + p.Reference_Signal.Samples.capacity() +
                                           p.Reference_Signal_2.Samples.capacity()) *
                 8;
    return bytes;
}

void run_import(benchmark::State& state) {
    const fs::path file = rhythmia_file();
    const double mb = static_cast<double>(fs::file_size(file)) / 1e6;
    Data_IO_Class io;
    Silent_IO_UI ui;
    std::int64_t beyond = 0, records = 0;
    for (auto _ : state) {
        state.PauseTiming();  // the previous iteration's map is freed outside the timing
        auto study = std::make_unique<STUDY_Class>();
        state.ResumeTiming();
        const std::int64_t before = heap_accounting::in_use.load();
        heap_accounting::reset_peak();
        const std::string status =
            io.import_rhythmia_file(file.parent_path().string(), file.filename().string(), *study, ui, false);
        if (status != IMPORT_COMPLETED) state.SkipWithError(status.c_str());
        state.PauseTiming();
        const Surface_Class& map = study->Surfaces.at(0);
        const Data_Point_Set_Class& set = map.Data_Point_Set.at(0);
        if (set.Data_Points.size() != POINTS) state.SkipWithError("points missing");
        beyond = heap_accounting::peak.load() - before - stored_samples_bytes(set);
        records = static_cast<std::int64_t>(set.Data_Points.capacity() * sizeof(Data_Point) +
                                            map.Surface_Node_Set.capacity() * sizeof(Geometry_Vertex) +
                                            map.Triangles_Set.capacity() * sizeof(Geometry_Triangle));
        study.reset();
        state.ResumeTiming();
    }
    state.counters["MB/s"] = benchmark::Counter(mb * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["heap_beyond_samples_MB"] = static_cast<double>(beyond) / 1e6;
    state.counters["point_and_mesh_records_MB"] = static_cast<double>(records) / 1e6;
    state.counters["reader_own_MB"] = static_cast<double>(beyond - records) / 1e6;
}
void BM_RhythmiaV8File(benchmark::State& state) { run_import(state); }
BENCHMARK(BM_RhythmiaV8File)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RhythmiaV8File_WarmHeap(benchmark::State& state) {
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 2000 * 1024 * 1024);
    {
        const fs::path file = rhythmia_file();
        Data_IO_Class io;
        Silent_IO_UI ui;
        STUDY_Class warm_up;
        io.import_rhythmia_file(file.parent_path().string(), file.filename().string(), warm_up, ui, false);
    }
    run_import(state);
}
BENCHMARK(BM_RhythmiaV8File_WarmHeap)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
