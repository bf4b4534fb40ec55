// NavX readers and the parsed-data export on export-sized files:
//   - a DxL file of 256 columns, R = 2034.5 Hz, E = 8 s (S = 16,276), all five blocks,
//     about 81,500 rows / 150 MB (136 MB with the 3-decimal samples written here): target
//     200 MB/s, heap beyond the samples kept <= 32 MB;
//   - an ECG_FILTERED file of 1,000,000 rows (5 above the samples) x 40 cells (about 300 MB;
//     261 MB here): target 200 MB/s, heap beyond the 12 leads <= 32 MB;
//   - the CARTO parsed export of 2,000 points x 19 signals x 2,500 samples: 120 MB/s.
// The counters report MB/s (of the bytes actually read or written) and the peak heap
// beyond the samples stored.
//
// Memory: a running workbench reuses the heap it freed after earlier work, so the main
// figures keep freed memory in the process (malloc neither trims nor maps large blocks
// separately) and run one untimed read first. First touches of fresh pages are very
// slow on some virtual machines (several microseconds per 4 KiB page, about 1 s for the
// 200 MB of DxL samples); the "FreshMemory" runs hand the heap back to the system before
// every iteration and show that cost too.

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
#include <limits>
#include <memory>
#include <new>
#include <string>

namespace fs = std::filesystem;

namespace {

// Freed memory stays with the process (see the header comment).
const bool heap_kept = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    return true;
}();

std::string sample_text(unsigned& seed) {
    seed = seed * 1103515245u + 12345u;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<int>((seed >> 8) % 20000u) / 1000.0 - 10.0);
    return buf;
}

// The DxL file of the header comment (written once).
fs::path dxl_file() {
    const fs::path file = fs::temp_directory_path() / "zentrel_navx_bench_DxL_1.csv";
    if (fs::exists(file)) return file;
    constexpr int n = 256;
    std::ofstream out(file, std::ios::binary);
    unsigned seed = 7;
    auto row = [&](const std::string& label, const std::string& cell) {
        out << label;
        for (int c = 0; c < n; ++c) out << ',' << cell;
        out << "\r\n";
    };
    auto samples_row = [&]() {
        for (int c = 0; c < n; ++c) out << ',' << sample_text(seed);
        out << "\r\n";
    };
    out << "Export version:,Rev 5.0\r\n";
    for (int k = 1; k <= 12; ++k) out << "Info:,x\r\n";
    out << "Map name:,Bench\r\n";
    out << "Total number of data points (columns):," << n << "\r\nSample rate:,2034.5\r\nExported seconds:,8\r\n";
    row("pt number:", "1");
    row("rov trace:", "rov");
    row("ref trace:", "ref");
    row("S 1 trace:", "s1");
    row("S 2 trace:", "s2");
    row("S 3 trace:", "s3");
    for (const char* label : {"ref LAT:", "rov LAT:", "peak2peak:", "peak neg:", "CFE mean:", "CFE stddev:",
                              "surfPt x:", "surfPt y:", "surfPt z:"})
        row(label, "0.5");
    row("displayed:", "1");
    row("utilized:", "1");
    for (int r = 34; r < 80; ++r) out << "Filler:,0\r\n";
    auto block = [&](const char* label, int count, int trailing) {
        row(label, "chan");
        for (int i = 0; i < count; ++i) {
            out << "";
            samples_row();
        }
        for (int t = 0; t < trailing; ++t) out << ",\r\n";
    };
    block("rov trace:", 16274, 1);
    block("ref trace:", 16276, 2);
    block("spare1 trace:", 16276, 2);
    block("spare2 trace:", 16276, 2);
    block("spare3 trace:", 16276, 1);
    out << "FFT spectrum is available for FFT maps only\r\n";
    return file;
}

fs::path ecg_file() {
    const fs::path file = fs::temp_directory_path() / "zentrel_navx_bench_ECG_FILTERED.csv";
    if (fs::exists(file)) return file;
    std::ofstream out(file, std::ios::binary);
    unsigned seed = 3;
    out << "ECG\r\nx\r\ny\r\nNumber of samples (rows):,999995\r\nheading\r\n";
    for (int r = 0; r < 999995; ++r) {
        out << r;
        for (int c = 1; c < 40; ++c) out << ',' << sample_text(seed);
        out << "\r\n";
    }
    return file;
}

std::int64_t stored_samples_bytes(const Data_Point_Set_Class& set) {
    std::int64_t bytes = 0;
    for (const Data_Point& p : set.Data_Points) {
        bytes += static_cast<std::int64_t>(p.Roving_Signal.Samples.capacity() + p.Reference_Signal.Samples.capacity() +
                                           p.ECG_Signal.Samples.capacity()) * 8;
        for (const Electrogram& e : p.Channel_Signals) bytes += static_cast<std::int64_t>(e.Samples.capacity()) * 8;
    }
    return bytes;
}

// One DxL read into a fresh set; status "Ok" expected. The heap beyond the samples stored
// is noted in beyond.
void read_dxl(const fs::path& file, std::int64_t& beyond, benchmark::State* state) {
    auto study = std::make_unique<STUDY_Class>();
    study->add_empty_surface("LA");
    study->Current_Surface = 0;
    auto set = std::make_unique<Data_Point_Set_Class>();
    if (state) state->ResumeTiming();
    const std::int64_t before = heap_accounting::in_use.load();
    heap_accounting::reset_peak();
    const std::string status = Data_IO_Class().read_navx_velocity_data_file(file.string(), *set, *study);
    if (state) state->PauseTiming();  // the points are freed outside the timing
    if (status != "Ok" && state) state->SkipWithError(status.c_str());
    beyond = heap_accounting::peak.load() - before - stored_samples_bytes(*set);
}

// fresh_memory: the heap goes back to the system before each iteration.
void dxl_benchmark(benchmark::State& state, bool fresh_memory) {
    const fs::path file = dxl_file();
    const double mb = static_cast<double>(fs::file_size(file)) / 1e6;
    std::int64_t beyond = 0;
    if (!fresh_memory) read_dxl(file, beyond, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh_memory) malloc_trim(0);
        read_dxl(file, beyond, &state);
        state.ResumeTiming();
    }
    state.counters["MB/s"] = benchmark::Counter(mb * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["heap_beyond_samples_MB"] = static_cast<double>(beyond) / 1e6;
}
void BM_DxlFile(benchmark::State& state) { dxl_benchmark(state, false); }
void BM_DxlFile_FreshMemory(benchmark::State& state) { dxl_benchmark(state, true); }
BENCHMARK(BM_DxlFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_DxlFile_FreshMemory)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void ecg_benchmark(benchmark::State& state, bool fresh_memory) {
    const fs::path file = ecg_file();
    const double mb = static_cast<double>(fs::file_size(file)) / 1e6;
    Data_IO_Class io;
    Silent_IO_UI ui;
    std::int64_t beyond = 0;
    auto study = std::make_unique<STUDY_Class>();
    if (!fresh_memory) io.import_NavX_ECG_FILTERED_csv_file(file.string(), *study, ui);
    for (auto _ : state) {
        state.PauseTiming();
        study = std::make_unique<STUDY_Class>();
        if (fresh_memory) malloc_trim(0);
        state.ResumeTiming();
        const std::int64_t before = heap_accounting::in_use.load();
        heap_accounting::reset_peak();
        const std::string status = io.import_NavX_ECG_FILTERED_csv_file(file.string(), *study, ui);
        if (status != IMPORT_COMPLETED) state.SkipWithError(status.c_str());
        std::int64_t leads = 0;
        for (const Electrogram& e : study->ECG_Signals) leads += static_cast<std::int64_t>(e.Samples.capacity()) * 8;
        beyond = heap_accounting::peak.load() - before - leads;
    }
    state.counters["MB/s"] = benchmark::Counter(mb * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["heap_beyond_leads_MB"] = static_cast<double>(beyond) / 1e6;
}
void BM_EcgFiltered(benchmark::State& state) { ecg_benchmark(state, false); }
void BM_EcgFiltered_FreshMemory(benchmark::State& state) { ecg_benchmark(state, true); }
BENCHMARK(BM_EcgFiltered)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_EcgFiltered_FreshMemory)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_CartoParsedExport(benchmark::State& state) {
    STUDY_Class study;
    study.add_empty_surface("LA");
    study.Current_Surface = 0;
    Surface_Class& map = study.Surfaces[0];
    map.Data_Point_Set.emplace_back();
    map.Current_Data_Points_Set_Ptr = 0;
    unsigned seed = 5;
    std::vector<double> samples(2500);
    for (double& s : samples) {
        seed = seed * 1103515245u + 12345u;
        s = static_cast<int>((seed >> 8) % 20000u) / 1000.0 - 10.0;
    }
    for (int i = 0; i < 2000; ++i) {
        Data_Point p;
        p.Roving_Signal.Samples = samples;
        p.Reference_Signal.Samples = samples;
        for (Electrogram& lead : p.ECG_Leads) lead.Samples = samples;
        p.Channel_Signals.assign(5, p.Roving_Signal);
        map.Data_Point_Set[0].Data_Points.push_back(std::move(p));
    }
    const fs::path base = fs::temp_directory_path() / "zentrel_navx_bench_export";
    Data_IO_Class io;
    Silent_IO_UI ui;
    double mb = 0.0;
    for (auto _ : state) {
        if (!io.export_master_CARTO_files_Brenit_v1(study, ui, base.string())) state.SkipWithError("export failed");
        state.PauseTiming();
        mb += static_cast<double>(fs::file_size(base / "PARSED FILES CARTO LA" / "DataPoints_With_EGMS.csv")) / 1e6;
        state.ResumeTiming();
    }
    state.counters["MB/s"] = benchmark::Counter(mb, benchmark::Counter::kIsRate);
    fs::remove_all(base);
}
BENCHMARK(BM_CartoParsedExport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
