// One study of each comparison batch, without the loads and the table writes.
// Targets on the 2-core machine:
// - BM_PointByPointStudy (map1 a 3,000-node AcQMap map with 31,000 samples of
//   occurrences, map2 10,300 nodes, 10 kinds each, the 18 cutoffs): under 1 s;
// - BM_LaRaOverlapStudy (two such AcQMap maps, two NavX maps of 5,000 points on
//   10,300 nodes, no downsampling): under 10 s;
// - BM_ProjectionBatchStudy (four maps of 20,480 triangles, 10 kinds, 200 ablation
//   points on map 0, both tables): under 2 s.

#include <benchmark/benchmark.h>

#include "bench/pattern_maps.h"
#include "bench/silent_user_interaction.h"
#include "model/segments_list.h"
#include "surface/comparison_batches.h"
#include "surface/study.h"
#include "tests/support/test_maps.h"

namespace {

// Counts the cells instead of keeping them.
class Counting_Sink : public Table_Row_Sink {
public:
    void new_row() override { ++rows; }
    void text(std::string_view) override { ++cells; }
    void real(double) override { ++cells; }
    void integer(std::int64_t) override { ++cells; }
    long rows = 0;
    long cells = 0;
};

// The pattern benchmarks' AcQMap map (60 x 50 nodes 2 mm apart) with its occurrences and
// the three static maps, plus kinds "Value 1" ... up to 10 kinds in all.
Surface_Class acq_map(int seed) {
    Surface_Class g = grid_map();
    flag_blobs(g, &Geometry_Vertex::Focal_Flags, 0.05, seed);
    flag_blobs(g, &Geometry_Vertex::LIA_Flags, 0.05, seed + 1);
    flag_blobs(g, &Geometry_Vertex::LRA_Flags, 0.05, seed + 2);
    g.perform_acutus_patterns_segmentation();
    for (const char* kind : {"LIA", "LRA", "Focal"}) g.reconstruct_static_acqmap_from_dynamic_vec(kind, false, 0, 0);
    add_test_value_kinds(g, 7);
    set_test_node_values(g, 7);
    return g;
}

// A grid of 103 x 100 nodes 1.2 mm apart over the AcQMap grid, 10 kinds, the first
// renamed "rov LAT", and `points` data points.
Surface_Class navx_map(int points) {
    Surface_Class m = grid_surface(103, 100, 1.2);
    add_test_value_kinds(m, 10);
    set_test_node_values(m, 10);
    add_test_point_set(m, points, 10);
    m.Values_List.change_value_name("Value 1", "rov LAT");
    finish_test_map(m);
    return m;
}

void BM_PointByPointStudy(benchmark::State& state) {
    STUDY_Class study;
    study.Surfaces = {acq_map(1), navx_map(0)};
    Segments_List_Class segments;
    Counting_Sink sink;
    for (auto _ : state) {
        perform_point_by_point_maps_comparison(study, sink, 0, 1, "P01", "prePVI", "S1", 10.0, true, segments);
        benchmark::DoNotOptimize(sink.cells);
    }
    state.counters["rows per study"] = static_cast<double>(sink.rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PointByPointStudy)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LaRaOverlapStudy(benchmark::State& state) {
    STUDY_Class study;
    study.Surfaces = {acq_map(1), acq_map(4), navx_map(5000), navx_map(5000)};
    Segments_List_Class segments;
    Silent_User_Interaction ui;
    LARA_Overlap_Options options;
    Counting_Sink sink;
    for (auto _ : state) {
        prepare_LARA_overlap_study(study, options, ui);
        perform_LARA_NavXAqtrack_overlap_analysis(study, sink, "P01", "prePVI", "LA", "S1", 0, 2, segments);
        perform_LARA_NavXAqtrack_overlap_analysis(study, sink, "P01", "prePVI", "RA", "S1", 1, 3, segments);
    }
    state.counters["rows per study"] = static_cast<double>(sink.rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LaRaOverlapStudy)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProjectionBatchStudy(benchmark::State& state) {
    STUDY_Class study;
    for (int m = 0; m < 4; ++m) study.Surfaces.push_back(sphere_test_map(10, 0, 0, 30.0 + m));
    Surface_Class& first = study.Surfaces[0];
    for (int a = 0; a < 200; ++a) {
        Ablation_Point_Class point;
        point.Position = first.Surface_Node_Set[static_cast<std::size_t>(a * 37)].Position;
        first.Ablation_Points.push_back(point);
    }
    Segments_List_Class segments;
    Silent_User_Interaction ui;
    Counting_Sink geometry, ablation;
    for (auto _ : state) {
        project_all_maps_onto_first(study, 10.0, false, false, {}, ui);
        projection_geometry_rows(study, geometry, "S.zentrel", segments);
        projection_ablation_rows(study, ablation, "S.zentrel", 15.0, segments);
    }
    state.counters["ablation rows"] = static_cast<double>(ablation.rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ProjectionBatchStudy)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
