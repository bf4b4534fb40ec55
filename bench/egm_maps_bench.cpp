// Electrogram-derived maps on an AcQMap-sized set: 3,000 points (one per node of a flat
// 60 x 50 grid, 2 mm apart) with 31,000 samples at 0.96 ms, AF-like deflections about
// every 190 ms (fixed seed). Two worker threads, as on the 2-core target machine.
// Targets: cycle-length map < 30 s, coherence at step 100 < 5 s, recurrence map
// (radius 20 mm) < 10 s, transfer-entropy sourcing < 2 min, inter-chamber coherence of
// two such maps (both directions) < 60 s; the literal inter-chamber form on 300 points
// is measured for the record.
//
// The cycle-length map runs first: the other maps read the phases and activations it
// writes.

#include "numerics/synthetic_te_trains.h"
#include "surface/distance_rings.h"
#include "surface/study.h"
#include "surface/surface.h"
#include "tests/support/inter_chamber_reference.h"
#include "tests/support/grid_surface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

namespace {

constexpr int GRID_NX = 60;
constexpr int GRID_NY = 50;
constexpr std::size_t SAMPLES = 31000;
constexpr double TIME_STEP = 0.96;
constexpr int THREADS = 2;

Surface_Class make_map() {
    Surface_Class m = grid_surface(GRID_NX, GRID_NY, 2.0);
    const std::int32_t n = GRID_NX * GRID_NY;
    m.Connectivity_Matrix.create_matrix(n, n);
    for (std::int32_t a = 0; a < n; ++a)
        for (std::int32_t b = 0; b < n; ++b) {
            const auto& p = m.Surface_Node_Set[static_cast<std::size_t>(a)].Position;
            const auto& q = m.Surface_Node_Set[static_cast<std::size_t>(b)].Position;
            m.Connectivity_Matrix.set_value(a, b, std::hypot(p[0] - q[0], p[1] - q[1]));
        }

    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> noise(-0.02, 0.02);
    std::uniform_real_distribution<double> jitter(-0.15, 0.15);
    Data_Point_Set_Class set;
    set.Data_Points.resize(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) {
        Data_Point& p = set.Data_Points[static_cast<std::size_t>(k)];
        p.Position = m.Surface_Node_Set[static_cast<std::size_t>(k)].Position;
        p.Closest_Node = k;
        p.Identifier = k;
        // A ring of nodes 3 steps away along the grid axes.
        const int x = k % GRID_NX, y = k / GRID_NX;
        for (const auto& [dx, dy] : {std::pair{3, 0}, {-3, 0}, {0, 3}, {0, -3}})
            if (x + dx >= 0 && x + dx < GRID_NX && y + dy >= 0 && y + dy < GRID_NY) p.Closest_Nodes.push_back((y + dy) * GRID_NX + x + dx);
        Electrogram& e = p.Roving_Signal;
        e.Time_Step = TIME_STEP;
        e.Samples.resize(SAMPLES);
        for (double& s : e.Samples) s = noise(rng);
        const double cycle = 190.0 / TIME_STEP;
        for (double at = 10.0 + (x + y) * 2.0; at + 12 < static_cast<double>(SAMPLES);
             at += cycle * (1.0 + jitter(rng))) {
            const std::size_t q = static_cast<std::size_t>(at);
            for (std::size_t j = 0; j < 6; ++j) {
                e.Samples[q + j] -= static_cast<double>(j + 1) / 6.0;
                e.Samples[q + 6 + j] += static_cast<double>(6 - j) / 6.0;
            }
        }
        m.Surface_Node_Set[static_cast<std::size_t>(k)].Closest_Data_Point = k;
        m.Surface_Node_Set[static_cast<std::size_t>(k)].Linked_Data_Points = {k};
    }
    m.Data_Point_Set.push_back(std::move(set));
    m.Current_Data_Points_Set_Ptr = 0;
    m.Egm_Maps_Threads = THREADS;
    return m;
}

Surface_Class& shared_map() {
    static Surface_Class map = make_map();
    return map;
}

// The phases and activations the other maps read.
Surface_Class& map_with_phases() {
    static bool done = false;
    Surface_Class& m = shared_map();
    if (!done) {
        m.calculate_AFCL_map(0, 180.0, nullptr);
        done = true;
    }
    return m;
}

void BM_CycleLengthMap(benchmark::State& state) {
    Surface_Class& m = shared_map();
    for (auto _ : state) benchmark::DoNotOptimize(m.calculate_AFCL_map(0, 180.0, nullptr));
    state.counters["points"] = static_cast<double>(m.Data_Point_Set[0].Data_Points.size());
}
BENCHMARK(BM_CycleLengthMap)->Unit(benchmark::kSecond)->Iterations(1);

void BM_CoherenceStep100(benchmark::State& state) {
    Surface_Class& m = map_with_phases();
    for (auto _ : state) m.calculate_intra_chamber_coherence_map(0, 180.0, nullptr, 100);
}
BENCHMARK(BM_CoherenceStep100)->Unit(benchmark::kSecond)->Iterations(1);

void BM_CoherenceStep50(benchmark::State& state) {
    Surface_Class& m = map_with_phases();
    for (auto _ : state) m.calculate_intra_chamber_coherence_map(0, 180.0, nullptr, 50);
}
BENCHMARK(BM_CoherenceStep50)->Unit(benchmark::kSecond)->Iterations(1);

void BM_RecurrenceMap(benchmark::State& state) {
    Surface_Class& m = map_with_phases();
    for (auto _ : state) benchmark::DoNotOptimize(m.calculate_recurrence_map(0, nullptr, 20.0));
}
BENCHMARK(BM_RecurrenceMap)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SourcingTE(benchmark::State& state) {
    Surface_Class& m = map_with_phases();
    for (auto _ : state) benchmark::DoNotOptimize(m.calculate_sourcing_TE_map(0, nullptr, 3, nullptr, true));
    state.counters["estimate_s"] = m.estimate_sourcing_TE_map_seconds(0, 3);
}
BENCHMARK(BM_SourcingTE)->Unit(benchmark::kSecond)->Iterations(1);

// Two chambers of 3,000 points with 31,000 samples of AF-like phase each: a wrapped
// random walk of about one turn per 190 ms (fixed seed). Only the phases are filled.
STUDY_Class& two_chamber_study() {
    static STUDY_Class study = [] {
        STUDY_Class s;
        std::mt19937 rng(20240612);
        std::normal_distribution<double> step(2.0 * M_PI * TIME_STEP / 190.0, 0.08);
        std::uniform_real_distribution<double> start(-M_PI, M_PI);
        for (int m = 0; m < 2; ++m) {
            Surface_Class map;
            Data_Point_Set_Class set;
            set.Data_Points.resize(static_cast<std::size_t>(GRID_NX * GRID_NY));
            for (Data_Point& p : set.Data_Points) {
                std::vector<double>& phase = p.Roving_Signal.Phase_Samples;
                phase.resize(SAMPLES);
                double u = start(rng);
                for (double& x : phase) {
                    u += step(rng);
                    x = std::remainder(u, 2.0 * M_PI);
                }
            }
            map.Data_Point_Set.push_back(std::move(set));
            map.Egm_Maps_Threads = THREADS;
            s.Surfaces.push_back(std::move(map));
        }
        return s;
    }();
    return study;
}

void BM_InterChamberCoherence(benchmark::State& state) {
    STUDY_Class& study = two_chamber_study();
    for (auto _ : state) {
        study.calculate_inter_chamber_coherence_map(0, 1, 0, 0, 180.0);
        study.calculate_inter_chamber_coherence_map(1, 0, 0, 0, 180.0);
    }
    state.counters["points"] = static_cast<double>(study.Surfaces[0].Data_Point_Set[0].Data_Points.size());
}
BENCHMARK(BM_InterChamberCoherence)->Unit(benchmark::kSecond)->Iterations(1);

// The literal form (one library call per pair), one direction, on the first 300 points.
void BM_InterChamberCoherenceLiteral300(benchmark::State& state) {
    STUDY_Class& study = two_chamber_study();
    for (auto _ : state) benchmark::DoNotOptimize(literal_inter_chamber_coherence(study, 0, 1, 300));
}
BENCHMARK(BM_InterChamberCoherenceLiteral300)->Unit(benchmark::kSecond)->Iterations(1);

// Ring TE map, target under 20 s: rings of radius 10 mm from the map's distance matrix
// (the shared rings of the other maps are put back afterwards).
void BM_RingTEMap(benchmark::State& state) {
    Surface_Class& m = map_with_phases();
    auto& points = m.Data_Point_Set[0].Data_Points;
    std::vector<std::vector<int>> kept;
    for (const Data_Point& p : points) kept.push_back(p.Closest_Nodes);
    compute_rings_of_set(m, 0, 10.0, 1.0);
    double ring_nodes = 0;
    for (const Data_Point& p : points) ring_nodes += static_cast<double>(p.Closest_Nodes.size());
    for (auto _ : state) benchmark::DoNotOptimize(m.calculate_TE_map(0, nullptr, 3));
    state.counters["mean_ring"] = ring_nodes / static_cast<double>(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) points[k].Closest_Nodes = std::move(kept[k]);
}
BENCHMARK(BM_RingTEMap)->Unit(benchmark::kSecond)->Iterations(1);

// The run-time estimate of the TE sourcing map: at 3,000 points within 2 s; at 300 points
// (the map's first 300) within a factor 2 of the measured run (counter ratio_300).
void BM_TESourcingEstimate(benchmark::State& state) {
    Surface_Class& m = map_with_phases();
    for (auto _ : state) benchmark::DoNotOptimize(m.estimate_sourcing_TE_map_seconds(0, 3));
    Surface_Class small;
    small.Egm_Maps_Threads = THREADS;
    small.Surface_Node_Set.assign(m.Surface_Node_Set.begin(), m.Surface_Node_Set.begin() + 300);
    small.Data_Point_Set.emplace_back();
    small.Data_Point_Set[0].Data_Points.assign(m.Data_Point_Set[0].Data_Points.begin(),
                                               m.Data_Point_Set[0].Data_Points.begin() + 300);
    small.Current_Data_Points_Set_Ptr = 0;
    const double estimate = small.estimate_sourcing_TE_map_seconds(0, 3);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(small.calculate_sourcing_TE_map(0, nullptr, 3, nullptr, true));
    const double measured = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["estimate_300_s"] = estimate;
    state.counters["measured_300_s"] = measured;
    state.counters["ratio_300"] = measured > 0.0 ? estimate / measured : 0.0;
}
BENCHMARK(BM_TESourcingEstimate)->Unit(benchmark::kSecond)->Iterations(1);

// The shared map's distances of every point from point 0.
std::vector<double> distances_from_point_0() {
    Surface_Class& m = shared_map();
    std::vector<double> distances(m.Data_Point_Set[0].Data_Points.size());
    for (std::size_t i = 0; i < distances.size(); ++i)
        distances[i] = m.Connectivity_Matrix.get_value(static_cast<std::int64_t>(i), 0);
    return distances;
}

Synthetic_TE_Settings synthetic_settings() {
    Synthetic_TE_Settings settings;
    settings.Time_Step = TIME_STEP;
    settings.Length = static_cast<std::int64_t>(SAMPLES);
    return settings;
}

// Synthetic coupled trains of 3,000 points x 31,000 samples written over recordings of that
// length, as the command does, target under 1 s.
void BM_SyntheticTrains(benchmark::State& state) {
    const std::vector<double> distances = distances_from_point_0();
    std::vector<std::vector<double>> recordings(distances.size(), std::vector<double>(SAMPLES, 1.0));
    for (auto _ : state)
        benchmark::DoNotOptimize(write_synthetic_te_trains(
            1, synthetic_settings(), 0, distances, [&](std::size_t i) -> std::vector<double>& { return recordings[i]; }));
}
BENCHMARK(BM_SyntheticTrains)->Unit(benchmark::kSecond)->Iterations(1);

// The same trains as new vectors: most of the time goes into the fresh memory of
// 3,000 x 31,000 doubles.
void BM_SyntheticTrainsNewVectors(benchmark::State& state) {
    const std::vector<double> distances = distances_from_point_0();
    for (auto _ : state) benchmark::DoNotOptimize(make_synthetic_te_trains(1, synthetic_settings(), 0, distances));
}
BENCHMARK(BM_SyntheticTrainsNewVectors)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
