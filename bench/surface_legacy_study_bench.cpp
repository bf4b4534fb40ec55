// Reading an earlier product's (Dravo) study from memory.
//   BM_LegacyStudyRead: one version-10 map with 2,000 nodes (four 5,000-byte flag lists
//     each), 4,000 triangles, one set of 2,000 points with four 2,500-sample electrograms,
//     a 2,000 x 2,000 connectivity matrix: about 140 MB. Target: 300 MB/s or more
//     (bytes_per_second); peak memory during a load (peak_during_load_mb) below the
//     resident size before it, which holds the file bytes (rss_before_load_mb), plus the
//     loaded study (loaded_study_mb). first_load_mb_per_s is the first load of the run,
//     which also pays for the first touch of fresh memory.

#include "bench/bench_environment.h"
#include "bench/silent_user_interaction.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "tests/support/legacy_builder.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <string>
#include <istream>
#include <streambuf>

namespace {

// A read-only, seekable stream buffer over bytes held elsewhere (no copy).
class Memory_Buffer : public std::streambuf {
public:
    explicit Memory_Buffer(const std::string& bytes) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
        char* base = dir == std::ios_base::beg ? eback() : dir == std::ios_base::cur ? gptr() : egptr();
        char* target = base + off;
        if (target < eback() || target > egptr()) return pos_type(off_type(-1));
        setg(eback(), target, egptr());
        return pos_type(target - eback());
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode mode) override {
        return seekoff(off_type(pos), std::ios_base::beg, mode);
    }
};

using Silent_UI = Silent_User_Interaction;

std::string make_study() {
    constexpr int nodes = 2000, triangles = 4000, points = 2000, samples = 2500, flag_bytes = 5000;
    legacy::Study s;
    legacy::Map& m = s.maps.at(0);
    legacy::Node node;
    for (auto& flags : node.flags) flags.assign(flag_bytes, 1);
    m.nodes.assign(nodes, node);
    m.triangles.assign(triangles, legacy::Triangle{});
    legacy::Data_Point point;
    for (auto& e : point.electrograms) {
        e.samples.resize(samples);
        for (int i = 0; i < samples; ++i) e.samples[static_cast<std::size_t>(i)] = (i * 37) % 20001 - 10000;
    }
    m.sets.at(0).points.assign(points, point);
    m.connectivity.rows = m.connectivity.cols = nodes;
    m.connectivity.row_by_row.assign(static_cast<std::size_t>(nodes) * nodes, 1.5f);
    return LegacyBuilder().study(s).data();
}

double peak_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_LegacyStudyRead(benchmark::State& state) {
    const std::string bytes = make_study();
    Silent_UI ui;
    // The first load also pays for the first touch of the memory the study takes from
    // the system; it is reported apart (first_load_mb_per_s), the loop measures the reader.
    // Memory: the resident size held before the load (the file bytes and the program),
    // the growth while the loaded study is alive, and the peak during the load.
    {
        reset_resident_peak();  // also gives back what building the fixture freed
        const double before = status_mib("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        Memory_Buffer buffer(bytes);
        std::istream in(&buffer);
        STUDY_Class study;
        if (study.load_dravo_study_from_stream(in, ui) != 1) state.SkipWithError("the study did not load");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["first_load_mb_per_s"] = static_cast<double>(bytes.size()) / 1e6 / seconds;
        state.counters["rss_before_load_mb"] = before;
        state.counters["loaded_study_mb"] = status_mib("VmRSS") - before;
        state.counters["peak_during_load_mb"] = status_mib("VmHWM");
    }
    for (auto _ : state) {
        Memory_Buffer buffer(bytes);
        std::istream in(&buffer);
        STUDY_Class study;
        const int result = study.load_dravo_study_from_stream(in, ui);
        if (result != 1) state.SkipWithError("the study did not load");
        benchmark::DoNotOptimize(study.Surfaces.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    state.counters["file_mb"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["peak_rss_mb"] = peak_rss_mb();
}

}  // namespace

BENCHMARK(BM_LegacyStudyRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
