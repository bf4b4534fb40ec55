// VTK export and import of a closed torus of 100,000 nodes and 200,000 triangles.
// Target: each direction under 0.3 s. The import counters give the heap it allocated
// (alloc_MiB, allocations) beside the bytes its final node and triangle lists hold
// (lists_MiB: the vectors and each node's own heap text), so that anything beyond the
// lists and the one read buffer shows.

#include "bench/bench_environment.h"
#include "io/data_io.h"
#include "io_bench_support.h"
#include "surface/study.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace fs = std::filesystem;

namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocated_bytes{0};
std::atomic<std::size_t> allocations{0};

}  // namespace

// Counting replacements of the global allocation functions: new takes from malloc, so
// delete gives back with free (the pairing the compiler cannot see).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) {
        allocated_bytes += n;
        ++allocations;
    }
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int RINGS = 250;    // around the tube
constexpr int AROUND = 400;   // along the tube

void make_torus(Surface_Class& map) {
    const double big = 40.0, small = 12.5, pi = std::acos(-1.0);
    for (int j = 0; j < AROUND; ++j) {
        for (int i = 0; i < RINGS; ++i) {
            const double u = 2 * pi * j / AROUND, v = 2 * pi * i / RINGS;
            Geometry_Vertex node;
            node.Position = {(big + small * std::cos(v)) * std::cos(u), (big + small * std::cos(v)) * std::sin(u),
                             small * std::sin(v)};
            node.Original_Position = node.Position;
            map.Surface_Node_Set.push_back(std::move(node));
        }
    }
    auto index = [](int j, int i) { return ((j + AROUND) % AROUND) * RINGS + (i + RINGS) % RINGS; };
    for (int j = 0; j < AROUND; ++j) {
        for (int i = 0; i < RINGS; ++i) {
            Geometry_Triangle a, b;
            a.Nodes = {index(j, i), index(j + 1, i), index(j, i + 1)};
            b.Nodes = {index(j + 1, i), index(j + 1, i + 1), index(j, i + 1)};
            map.Triangles_Set.push_back(a);
            map.Triangles_Set.push_back(b);
        }
    }
}

fs::path bench_file() { return bench_folder() / "zentrel_io_vtk_bench.vtk"; }

void BM_VtkExport(benchmark::State& state) {
    Surface_Class map;
    make_torus(map);
    const Data_IO_Class io;
    const fs::path file = bench_file();
    for (auto _ : state) {
        if (!io.export_geo_as_vtk_file(file.string(), map, false)) state.SkipWithError("export failed");
    }
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
    fs::remove(file);
}
BENCHMARK(BM_VtkExport)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_VtkImport(benchmark::State& state) {
    Surface_Class source;
    make_torus(source);
    Data_IO_Class io;
    Silent_IO_UI ui;
    const fs::path file = bench_file();
    if (!io.export_geo_as_vtk_file(file.string(), source, false)) state.SkipWithError("export failed");
    std::size_t bytes = 0, count = 0, lists = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto study = std::make_unique<STUDY_Class>();
        allocated_bytes = 0;
        allocations = 0;
        counting = true;
        state.ResumeTiming();
        const std::string status = io.import_vtk_file(file.string(), *study, ui, false);
        state.PauseTiming();
        counting = false;
        bytes = allocated_bytes;
        count = allocations;
        if (status != IMPORT_COMPLETED) state.SkipWithError(status.c_str());
        const Surface_Class& map = study->Surfaces[0];
        lists = map.Surface_Node_Set.capacity() * sizeof(Geometry_Vertex) +
                map.Triangles_Set.capacity() * sizeof(Geometry_Triangle);
        for (const auto& node : map.Surface_Node_Set)
            if (node.Class_Label.capacity() > 15) lists += node.Class_Label.capacity() + 1;
        study.reset();  // freed outside the timing
        state.ResumeTiming();
    }
    state.counters["alloc_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["lists_MiB"] = static_cast<double>(lists) / (1024.0 * 1024.0);
    state.counters["allocations"] = static_cast<double>(count);
    fs::remove(file);
}
BENCHMARK(BM_VtkImport)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
