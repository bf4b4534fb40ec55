// The quantitative tables on the level-5 sphere (radius 25 mm: 10,242 nodes, 20,480
// triangles), value = z plus 30 seeded Gaussian bumps.
// Targets: BM_IslandsRangeTable (101 thresholds, islands of at least 2 cm2) under 3 s, and
// less than 5 % above BM_IslandsStatisticsCalls (the same get_islands_statistics calls
// alone); BM_StatisticsTable (per segment, 20 segments x 10 kinds) under 200 ms;
// BM_BuildTable10000Rows (a table of 10,000 rows of 8 cells, numbers formatted) under 50 ms;
// BM_ResultWindow10000Rows: such a table copied into the result window (its cells).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "bench/offscreen_application.h"
#include "bench/silent_user_interaction.h"
#include "bench/mainform/silent_modal_runner.h"
#include "display/opengl_panel_base.h"
#include "io/map_quantitative_tables.h"
#include "numerics/conversions.h"
#include "surface/map_quantitative.h"
#include "tests/support/sphere_mesh.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

namespace {

// KINDS and SEGMENTS size both the generated data and the row count that BM_StatisticsTable
// checks, so changing either one keeps the two in step.
constexpr int KINDS = 10;
constexpr int SEGMENTS = 20;

// Kind k holds z + k plus the bumps at every node and at one point per node; triangles
// carry segments 1..20 by band of z.
STUDY_Class bench_study() {
    STUDY_Class study;
    Surface_Class map;
    map.Surface_Name = "Sphere";
    make_sphere(map, 25.0, 5);
    map.find_neig_nodes_and_neig_triangles();
    map.calculate_areas_of_triangles();
    // The fixed seed gives every call the same bumps, so the benchmark of the table and that of
    // the bare calls work on equal values and their times can be compared.
    std::mt19937 random(42);
    std::uniform_int_distribution<std::size_t> node(0, map.Surface_Node_Set.size() - 1);
    std::uniform_real_distribution<double> height(-8.0, 8.0);
    struct Bump {
        std::array<double, 3> at;
        double height;
    };
    std::vector<Bump> bumps;
    // Braced initialisers are evaluated left to right, so the node is always drawn before the
    // height; swapping the two members would change the surface for the same seed.
    for (int b = 0; b < 30; ++b) bumps.push_back({map.Surface_Node_Set[node(random)].Position, height(random)});
    for (int k = 0; k < KINDS; ++k) {
        Value_Description_Class kind;
        kind.Name = "Value " + std::to_string(k + 1);
        map.Values_List.add_value(kind);
    }
    map.Values_List.Current_Value_Name = "Value 1";
    Data_Point_Set_Class set;
    set.Name = "Points";
    for (std::size_t n = 0; n < map.Surface_Node_Set.size(); ++n) {
        Geometry_Vertex& v = map.Surface_Node_Set[n];
        double value = v.Position[2];
        for (const Bump& b : bumps) {
            const double dx = v.Position[0] - b.at[0], dy = v.Position[1] - b.at[1], dz = v.Position[2] - b.at[2];
            // Here 25.0 is the squared width of the Gaussian, not the sphere's radius: the width
            // is 5 mm, so a bump of height 8 adds about 4.9 at 5 mm from its centre (8 x exp(-25 /
            // 50)).
            value += b.height * std::exp(-(dx * dx + dy * dy + dz * dz) / (2.0 * 25.0));
        }
        Data_Point p;
        p.Position = v.Position;
        p.Closest_Node = static_cast<int>(n);
        for (int k = 0; k < KINDS; ++k) {
            // Node n and point n get the same number for kind k, so the two sets of values agree
            // index by index.
            v.set_value(0, k, value + k);
            p.Values.push_back(value + k);
        }
        set.Data_Points.push_back(p);
    }
    for (Geometry_Triangle& t : map.Triangles_Set) {
        const double z = map.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[0])].Position[2];
        // Bands are 2.5 mm high and follow the triangle's first node only: z = -25 gives 1, z = 0
        // gives 1 + 10 = 11. At z = 25 the quotient is 20, which the minimum cuts to 19, so the
        // pole stays in segment 20.
        t.Segment_Id = 1 + std::min(SEGMENTS - 1, static_cast<int>((z + 25.0) / 50.0 * SEGMENTS));
    }
    map.Data_Point_Set.push_back(set);
    // Index 0 is the set just added; the map must be complete here, because it is moved into the
    // study next.
    map.Current_Data_Points_Set_Ptr = 0;
    study.Surfaces.push_back(std::move(map));
    study.Current_Surface = 0;
    study.Study_File_Name = "/data/bench.zentrel";
    return study;
}

// From -25 to 25 in steps of 0.5 makes 50 / 0.5 + 1 = 101 thresholds. They span z on the bare
// sphere; bumps can push values beyond either end. The result is dereferenced unchecked, so the
// limits and step must be ones that yield a list.
std::vector<double> sweep() { return *island_sweep_thresholds(-25.0, 25.0, 0.5); }

void BM_IslandsRangeTable(benchmark::State& state) {
    STUDY_Class study = bench_study();
    const std::vector<double> thresholds = sweep();
    for (auto _ : state) {
        Csv_Table table = islands_sweep_table(study, thresholds, 1, nullptr);
        // One title row plus one per threshold, 102 in all; a table cut short would otherwise pass
        // as a fast run.
        if (table.row_count() != thresholds.size() + 1) state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_IslandsRangeTable)->Unit(benchmark::kMillisecond);

// The baseline for BM_IslandsRangeTable: one iteration is a whole sweep, as there, so the
// difference in time is the cost of building the table.
void BM_IslandsStatisticsCalls(benchmark::State& state) {
    STUDY_Class study = bench_study();
    Surface_Class& map = study.Surfaces[0];
    const std::vector<double> thresholds = sweep();
    for (auto _ : state) {
        for (double t : thresholds) {
            // The outputs are declared inside the loop so that each threshold starts from zeros.
            int count = 0;
            double fraction = 0.0, area = 0.0;
            map.get_islands_statistics(0, 0, t, 1, count, fraction, area, false, ISLANDS_SWEEP_MIN_AREA);
            benchmark::DoNotOptimize(count);
        }
    }
}
BENCHMARK(BM_IslandsStatisticsCalls)->Unit(benchmark::kMillisecond);

void BM_StatisticsTable(benchmark::State& state) {
    STUDY_Class study = bench_study();
    Segments_List_Class segments;
    // Ids run from 0 to 20, which makes 21 entries, but bench_study gives no triangle id 0.
    for (int s = 0; s <= SEGMENTS; ++s) {
        Segment entry;
        entry.Id = s;
        entry.Name = 'S' + std::to_string(s);
        segments.Segments.push_back(entry);
    }
    for (auto _ : state) {
        Csv_Table table = segment_statistics_table(study, segments);
        // 20 segments x 10 kinds plus the title row make 201 rows; the entry with id 0 is expected
        // to add none.
        if (table.row_count() != SEGMENTS * KINDS + 1) state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_StatisticsTable)->Unit(benchmark::kMillisecond);

void BM_BuildTable10000Rows(benchmark::State& state) {
    for (auto _ : state) {
        // The table is created inside the loop, so its growth and its destruction are timed along
        // with the formatting.
        Csv_Table table;
        table.new_row();
        for (const char* title : {"FileName", "Geometry", "DataPointsSetName", "Value", "Threshold",
                                  "Number_of_islands", "%_of_area_taken_by_islands", "Islands_surface_area_cm2"})
            table.cell(title);
        for (int r = 0; r < 10000; ++r) {
            table.new_row().cell("case.zentrel").cell("Sphere").cell("Points").cell("Value 1");
            // Each row mixes four texts, three formatted doubles and one integer, matching the
            // eight titles.
            table.cell(format_double(r * 0.01, 3)).cell(r % 7).cell(format_double(r * 0.37, 3));
            table.cell(format_double(r * 1.1, 3));
        }
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_BuildTable10000Rows)->Unit(benchmark::kMillisecond);

void BM_ResultWindow10000Rows(benchmark::State& state) {
    // Qt needs its application object before any widget exists, so this comes ahead of the
    // windows.
    offscreen_application();
    Silent_User_Interaction ui;
    Silent_Modal_Runner modal{Modal_Result::OK};
    Program_Windows windows(ui, modal, Program_Paths{}, [] { return std::make_unique<OpenGL_Panel_Base>(); });
    Csv_Table table;
    // The table is filled before timing starts, so only the copy into the window is measured. The
    // bound is inclusive: 10,001 rows, the first standing in place of titles.
    for (int r = 0; r <= 10000; ++r) {
        table.new_row().cell("case.zentrel").cell("Sphere").cell("Points").cell("Value 1");
        table.cell(std::to_string(r)).cell(std::to_string(r % 7)).cell("12.5").cell("0.5");
    }
    // The same window serves all iterations, so from the second one on it has already been given a
    // table.
    for (auto _ : state) windows.Main_Application_Window().show_result_table(table);
}
BENCHMARK(BM_ResultWindow10000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
