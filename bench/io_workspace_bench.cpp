// Saving and loading a large workspace against raw writes and reads of the same size.
//
// One map of 10,242 nodes (20,480 triangles), one set of data points with 20 electrograms
// of 2,500 samples each (the 16 fixed signals of a point and 4 channel signals), 10 value
// kinds. Full size (5,000 points, about 1.0 GB on disk) with ZENTREL_BENCH_FULL=1; by
// default 1/10 of the points. The folder is ZENTREL_BENCH_DIR, else /dev/shm (tmpfs),
// else the temporary folder. The *WithMatrix variants add a 10,242 x 10,242 connectivity
// matrix. Counters: MB/s (bytes_per_second), peak resident memory above the resident
// memory before the operation (extra_MiB), and for loads the resident memory the loaded
// study holds (study_MiB).

#include "bench/bench_environment.h"
#include "bench/silent_user_interaction.h"
#include "numerics/user_interaction.h"
#include "tests/support/sphere_mesh.h"
#include "surface/study.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Silent_UI = Silent_User_Interaction;

// Used for the kinds table, the node values and the point values alike, so each value list has one
// entry per kind.
constexpr int VALUE_KINDS = 10;
constexpr int SAMPLES = 2500;
constexpr int CHANNELS = 4;

int point_count() { return bench_full_size() ? 5000 : 500; }

// Builds a repeatable sawtooth: the remainder runs from 0 to 1999, so samples lie between -1.0 and
// 0.999. With seed 0, sample 300 gives 2100 % 2000 = 100, hence -0.9. The seed must not be
// negative, or the remainder could be too and the range would no longer hold.
void fill_signal(Electrogram& e, const std::string& name, int seed) {
    e.Name = name;
    e.Time_Step = 1.0;
    e.Samples.resize(SAMPLES);
    for (int i = 0; i < SAMPLES; ++i) e.Samples[static_cast<std::size_t>(i)] = 0.001 * ((i * 7 + seed) % 2000) - 1.0;
}

STUDY_Class make_study(bool with_matrix) {
    STUDY_Class study;
    Surface_Class map;
    make_sphere(map, 25.0, 5);
    map.Surface_Name = "Benchmark map";
    for (int k = 0; k < VALUE_KINDS; ++k) {
        Value_Description_Class kind;
        kind.Name = "Value " + std::to_string(k);
        kind.Value_Type = k % 2;
        map.Values_List.Values_Table.push_back(kind);
    }
    // Each node gets one inner list of ten equal values, half its index: node 3 holds 1.5 ten
    // times.
    for (std::size_t n = 0; n < map.Surface_Node_Set.size(); ++n)
        map.Surface_Node_Set[n].Values = {std::vector<double>(VALUE_KINDS, 0.5 * static_cast<double>(n))};
    map.find_neig_nodes_and_neig_triangles();
    Data_Point_Set_Class set;
    set.Name = "Base data points set";
    const int points = point_count();
    // Reserving up front avoids regrowing the list, which would briefly hold two arrays of these
    // large records.
    set.Data_Points.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        Data_Point p;
        p.Identifier = i + 1;
        // Points sit on successive nodes. The remainder wraps only if there are more points than
        // nodes, which neither 500 nor 5,000 points reach on 10,242 nodes.
        p.Position = map.Surface_Node_Set[static_cast<std::size_t>(i) % map.Surface_Node_Set.size()].Position;
        p.Values.assign(VALUE_KINDS, 1.0 * i);
        fill_signal(p.Roving_Signal, "ROV", i);
        fill_signal(p.Reference_Signal, "REF", i + 1);
        fill_signal(p.Reference_Signal_2, "REF2", i + 2);
        fill_signal(p.ECG_Signal, "ECG", i + 3);
        // Seeds restart at i here and for the channels, so lead 0 has the same samples as the
        // roving signal, under another name.
        for (int l = 0; l < ECG_LEADS_NUMBER; ++l) fill_signal(p.ECG_Leads[static_cast<std::size_t>(l)], Data_Point::LEAD_NAMES[l], i + l);
        p.Channel_Signals.resize(CHANNELS);
        for (int c = 0; c < CHANNELS; ++c) fill_signal(p.Channel_Signals[static_cast<std::size_t>(c)], "CH" + std::to_string(c), i + c);
        // Moving hands over the sample buffers; a copy would duplicate 20 signals of 2,500 samples
        // for each point.
        set.Data_Points.push_back(std::move(p));
    }
    map.Data_Point_Set.push_back(std::move(set));
    if (with_matrix) {
        const auto n = static_cast<std::int32_t>(map.Surface_Node_Set.size());
        // The matrix has to be sized first, because the fill loop takes its length from Data.
        // Entries cycle through 0 to 249.75 in steps of 0.25, so entry 1003 is 0.75.
        map.Connectivity_Matrix.create_matrix(n, n);
        for (std::size_t k = 0; k < map.Connectivity_Matrix.Data.size(); ++k)
            map.Connectivity_Matrix.Data[k] = static_cast<float>(k % 1000) * 0.25f;
    }
    study.Surfaces.push_back(std::move(map));
    return study;
}

// The one study held by the benchmarks; rebuilt when the other variant is asked for.
std::unique_ptr<STUDY_Class> held_study;
// Meaningful only while held_study is set; study_for checks the pointer first.
bool held_with_matrix = false;

// The returned reference stays valid until the other variant is requested or load_bench drops the
// held study.
STUDY_Class& study_for(bool with_matrix) {
    if (!held_study || held_with_matrix != with_matrix) {
        // The old study is released before the new one is built, so the two never occupy memory
        // together.
        held_study.reset();
        held_study = std::make_unique<STUDY_Class>(make_study(with_matrix));
        held_with_matrix = with_matrix;
    }
    return *held_study;
}

// Each variant has its own file, so a load can reuse what the matching save left behind.
std::string study_path(bool with_matrix) {
    return (bench_folder() / (with_matrix ? "zentrel_bench_matrix.zentrel" : "zentrel_bench.zentrel")).string();
}

void save_bench(benchmark::State& state, bool with_matrix) {
    STUDY_Class& study = study_for(with_matrix);
    Silent_UI ui;
    const std::string path = study_path(with_matrix);
    double extra = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        // VmHWM is a high-water mark of the whole process; without the reset, the peak from
        // building the study would be counted as the cost of saving.
        reset_resident_peak();
        const double before = status_mib("VmRSS");
        state.ResumeTiming();
        if (study.save_study(path, ui) != 1) state.SkipWithError("save failed");
        state.PauseTiming();
        // The study is already resident in the baseline, so this is what saving adds on top. The
        // largest of the iterations is kept.
        extra = std::max(extra, status_mib("VmHWM") - before);
        state.ResumeTiming();
    }
    const auto bytes = static_cast<std::int64_t>(fs::file_size(path));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["extra_MiB"] = extra;
}

// Loads into an empty study; only the loaded study is held meanwhile.
void load_bench(benchmark::State& state, bool with_matrix) {
    const std::string path = study_path(with_matrix);
    Silent_UI ui;
    // The study is built and saved only when the file is missing, so a load can also run alone
    // through a benchmark filter.
    if (!fs::exists(path) && study_for(with_matrix).save_study(path, ui) != 1) {
        state.SkipWithError("cannot write the study");
        return;
    }
    // Dropped before the baseline is read. A later save benchmark then rebuilds it through
    // study_for.
    held_study.reset();
    double extra = 0.0, held = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto study = std::make_unique<STUDY_Class>();
        reset_resident_peak();
        const double before = status_mib("VmRSS");
        state.ResumeTiming();
        if (study->load_study(path, ui) != 1) state.SkipWithError("load failed");
        state.PauseTiming();
        // Splits the growth into what stays and what was temporary. With 50 MiB before, 260 after
        // and a peak of 300, the study holds 210 and loading needed 40 more.
        const double after = status_mib("VmRSS") - before;
        extra = std::max(extra, status_mib("VmHWM") - before - after);
        held = after;
        // Freed while the timer is paused, and before the next iteration takes its baseline.
        study.reset();
        state.ResumeTiming();
    }
    const auto bytes = static_cast<std::int64_t>(fs::file_size(path));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["study_MiB"] = held;
    state.counters["extra_MiB"] = extra;
}

void BM_SaveStudy(benchmark::State& state) { save_bench(state, false); }
void BM_LoadStudy(benchmark::State& state) { load_bench(state, false); }
void BM_SaveStudyWithMatrix(benchmark::State& state) { save_bench(state, true); }
void BM_LoadStudyWithMatrix(benchmark::State& state) { load_bench(state, true); }
// Wall time is used because waiting for the disk does not show up in CPU time.
BENCHMARK(BM_SaveStudy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoadStudy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same byte count as the study file, written in 4 MiB blocks and synced.
void BM_RawWrite(benchmark::State& state) {
    const std::string path = study_path(false);
    // Without a study file to match, 100 MiB are written instead.
    const std::int64_t bytes = fs::exists(path) ? static_cast<std::int64_t>(fs::file_size(path)) : (std::int64_t{100} << 20);
    const std::string raw = (bench_folder() / "zentrel_bench_raw.bin").string();
    std::vector<char> block(std::size_t{4} << 20, 'x');
    for (auto _ : state) {
        const int fd = ::open(raw.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (std::int64_t done = 0; done < bytes;) {
            // The last block is cut to the remainder: 10 MiB go out as 4, 4 and 2.
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), bytes - done));
            // A short write and an error return both fail this comparison. The count advances
            // regardless, so the inner loop still ends.
            if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) state.SkipWithError("write failed");
            done += static_cast<std::int64_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RawRead(benchmark::State& state) {
    const std::string raw = (bench_folder() / "zentrel_bench_raw.bin").string();
    if (!fs::exists(raw)) {
        state.SkipWithError("run BM_RawWrite first");
        return;
    }
    const auto bytes = static_cast<std::int64_t>(fs::file_size(raw));
    std::vector<char> block(std::size_t{4} << 20);
    for (auto _ : state) {
        const int fd = ::open(raw.c_str(), O_RDONLY);
        std::int64_t done = 0;
        // Ends on 0 at the end of the file and on a negative error return alike.
        for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) done += n;
        ::close(fd);
        benchmark::DoNotOptimize(done);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    // Removed after the last iteration, so another run of this benchmark needs BM_RawWrite again.
    fs::remove(raw);
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// With the 10,242 x 10,242 connectivity matrix.
BENCHMARK(BM_SaveStudyWithMatrix)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_LoadStudyWithMatrix)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The files written here are removed at exit.
struct Cleanup {
    ~Cleanup() {
        // The error_code overloads keep a failed removal from throwing out of the destructor; a
        // file that was never written is not an error.
        std::error_code ec;
        fs::remove(study_path(false), ec);
        fs::remove(study_path(true), ec);
    }
} cleanup;

}  // namespace
