// The CHI batch's work on one paced-map workspace: a 3,000-node map (60 x 50 nodes 2 mm
// apart, one point per node, LAT a gradient with a ripple), the six LA regions in bands,
// and one pattern island per kind. One file is 13 gradient histograms over a 5 mm
// neighbourhood, 3 expansions by 5 mm and 3 island searches.
// Target: BM_ChiFile under 2 s.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/mainform/bench_program.h"
#include "bench/silent_user_interaction.h"
#include "model/segments_list.h"
#include "surface/chi_analysis.h"
#include "surface/pattern_cutoff.h"
#include "surface/study.h"
#include "surface/table_row_sink.h"
#include "tests/support/grid_surface.h"

namespace {

constexpr int NX = 60, NY = 50;
constexpr int FIRST_ID = 41;

class Counting_Sink : public Table_Row_Sink {
public:
    void new_row() override {}
    void text(std::string_view) override { ++cells; }
    void real(double) override { ++cells; }
    void integer(std::int64_t) override { ++cells; }
    int cells = 0;
};

void set_value(Surface_Class& m, const std::string& name, std::size_t n, double v) {
    m.Values_List.add_value(Value_Description_Class::defined(name));
    m.Surface_Node_Set[n].set_value(0, m.Values_List.get_value_ptr(name), v);
    m.Data_Point_Set[0].Data_Points[n].set_value(name, v, m.Values_List.Values_Table);
}

// The map as a loaded workspace gives it: initialised, points linked to their nodes.
Surface_Class bench_map() {
    Surface_Class m = grid_surface(NX, NY, 2.0);
    m.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    for (std::size_t t = 0; t < m.Triangles_Set.size(); ++t)
        m.Triangles_Set[t].Segment_Id = FIRST_ID + static_cast<int>((t / 2) % (NX - 1)) * 6 / (NX - 1);
    Data_Point_Set_Class set;
    for (const Geometry_Vertex& v : m.Surface_Node_Set) {
        Data_Point p;
        p.Position = p.Original_Position = v.Position;
        set.Data_Points.push_back(p);
    }
    m.Data_Point_Set.push_back(set);
    m.Current_Data_Points_Set_Ptr = 0;
    m.Data_Points_Filling_Threshold_mm = 0.1;
    for (std::size_t n = 0; n < m.Surface_Node_Set.size(); ++n) {
        const auto& p = m.Surface_Node_Set[n].Position;
        set_value(m, CHI_LAT_VALUE, n, 1.5 * p[0] + 0.5 * p[1] + 4.0 * std::sin(p[0] * 0.3) * std::cos(p[1] * 0.2));
        const double lia = p[0] > 20 && p[0] < 50 && p[1] > 20 && p[1] < 60 ? 5.0 : 0.0;
        const double lra = p[0] > 70 && p[0] < 90 && p[1] > 10 && p[1] < 30 ? 3.0 : 0.0;
        const double focal = std::hypot(p[0] - 100, p[1] - 80) < 8 ? 2.0 : 0.0;
        set_value(m, "AcQmap LIA", n, lia);
        set_value(m, "AcQmap LRA", n, lra);
        set_value(m, "AcQmap Focal", n, focal);
    }
    m.initialize_surface();
    return m;
}

void BM_ChiFile(benchmark::State& state) {
    const Surface_Class prepared = bench_map();
    Segments_List_Class segments = vurad_region_segments(FIRST_ID, false);
    Silent_User_Interaction ui;
    Chi_Parameters p;
    for (auto _ : state) {
        state.PauseTiming();
        Surface_Class map = prepared;
        Counting_Sink sink;
        state.ResumeTiming();
        chi_row(map, "bench.zentrel", "LA", p, segments, sink, ui);
        benchmark::DoNotOptimize(sink.cells);
    }
}
BENCHMARK(BM_ChiFile)->Unit(benchmark::kMillisecond);

}  // namespace
