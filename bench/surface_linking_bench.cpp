// Linking, projection, interpolation and the gradient histogram on a closed sphere of
// radius 25 mm (10,242 nodes, 20,480 triangles) with 5,000 points spread over it with a
// radial jitter of +-3 mm (90 % Normal, the rest LO and Scar) and 10 value kinds.
// Targets (for two cores): BM_LinkWholeSet under 50 ms at R = 10 and under 20 ms at
// R = 0.1 with one point per node; BM_DeleteRows under 5 s; BM_InterpolateAllValues
// under 300 ms; BM_InterpolationPass under 0.5 ms; BM_GradientHistogram under 100 ms.

#include "tests/support/sphere_mesh.h"
#include "surface/parallel_tasks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

namespace {

// Sets both the length of Values_Table and that of each point's Values, so index k means the same
// kind in both.
constexpr int KINDS = 10;

// BM_GradientHistogram looks its kind up by this name, so the table entry and the lookup must both
// be built here.
std::string kind_name(int k) { return "Value " + std::to_string(k); }

// Builds the map without linking it; linked_map does that once on the result.
Surface_Class make_map() {
    Surface_Class map;
    make_sphere(map, 25.0, 5);
    map.find_neig_nodes_and_neig_triangles();
    map.calculate_areas_of_triangles();
    map.calculate_normals();
    for (int k = 0; k < KINDS; ++k) {
        Value_Description_Class kind;
        kind.Name = kind_name(k);
        map.Values_List.Values_Table.push_back(kind);
    }
    map.Data_Point_Set.resize(1);
    map.Current_Data_Points_Set_Ptr = 0;
    // The fixed seed gives the same points in each run. The standard fixes the engine's sequence
    // but not that of the distributions, so another standard library may place the points
    // differently.
    std::mt19937 rng(12345);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::uniform_real_distribution<double> jitter(-3.0, 3.0);
    auto& points = map.Data_Point_Set[0].Data_Points;
    points.reserve(5000);
    for (int j = 0; j < 5000; ++j) {
        double x = gauss(rng), y = gauss(rng), z = gauss(rng);
        // Three independent Gaussians have no preferred direction, so dividing by their length
        // spreads the points evenly over the sphere. The radius then lies between 22 and 28 mm:
        // (3, 0, 4) has n = 5 and with r = 25 becomes (15, 0, 20).
        const double n = std::sqrt(x * x + y * y + z * z);
        const double r = 25.0 + jitter(rng);
        x = x / n * r;
        y = y / n * r;
        z = z / n * r;
        Data_Point p;
        p.Position = {x, y, z};
        p.Original_Position = p.Position;
        // Points 3, 13, 23 and so on are location only and 7, 17, 27 and so on are scar: 500 of
        // each, which leaves 4,000 Normal.
        p.Point_Type = j % 10 == 3 ? DATA_POINT_LOCATION_ONLY : j % 10 == 7 ? DATA_POINT_SCAR : DATA_POINT_NORMAL;
        p.Values.resize(KINDS);
        for (int k = 0; k < KINDS; ++k)
            p.Values[static_cast<std::size_t>(k)] =
                10.0 + 5.0 * std::sin(0.05 * (k + 1) * x) + 3.0 * std::cos(0.04 * y) + 0.1 * k * z;
        points.push_back(std::move(p));
    }
    return map;
}

// Built on the first call and shared after that. The benchmarks work on copies, because relinking
// and deleting change the map. They call this before their loop or while the clock is paused, so
// the build is not timed.
const Surface_Class& linked_map() {
    static const Surface_Class map = [] {
        Surface_Class m = make_map();
        m.calculate_closest_nodes_and_data_points_ALL(0);
        return m;
    }();
    return map;
}

// The sphere with one point on each node and R = 0.1.
const Surface_Class& node_points_map() {
    // This map is not linked here, so with Arg(1) the first pass of BM_LinkWholeSet links from
    // nothing, while with Arg(0) it already repeats a link.
    static const Surface_Class map = [] {
        Surface_Class m;
        make_sphere(m, 25.0, 5);
        m.Data_Points_Filling_Threshold_mm = 0.1;
        m.Data_Point_Set.resize(1);
        for (const Geometry_Vertex& v : m.Surface_Node_Set) {
            // The point lies exactly on its node. The sphere's 7,854 mm2 shared by 10,242 nodes is
            // about 0.77 mm2 each, so neighbouring nodes lie several times farther away than 0.1
            // mm.
            Data_Point p;
            p.Position = v.Position;
            m.Data_Point_Set[0].Data_Points.push_back(std::move(p));
        }
        return m;
    }();
    return map;
}

void BM_LinkWholeSet(benchmark::State& state) {
    Surface_Class map = state.range(0) == 0 ? linked_map() : node_points_map();
    for (auto _ : state) {
        map.calculate_closest_nodes_and_data_points_ALL(0);
        benchmark::DoNotOptimize(map.Surface_Node_Set.data());
    }
    // The relink shares its nodes among the cores: the label says how many there were.
    state.SetLabel(std::string(state.range(0) == 0 ? "R = 10, 5000 points" : "R = 0.1, one point per node") +
                   ", cores: " + std::to_string(available_cores()));
}
BENCHMARK(BM_LinkWholeSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The direct double loop, for the record.
void BM_LinkWholeSetBruteForce(benchmark::State& state) {
    // Tests every node against every point, then every point against every node: 10,242 x 5,000,
    // about 51 million pairs, in each half.
    Surface_Class map = linked_map();
    const double r = map.Data_Points_Filling_Threshold_mm;
    auto& points = map.Data_Point_Set[0].Data_Points;
    // An open cube of half-side r, not a ball. With r = 10 an offset of (9, 9, 9) passes although
    // its length is 15.6, so a node's list can hold points farther away than r.
    auto in_box = [r](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::fabs(a[0] - b[0]) < r && std::fabs(a[1] - b[1]) < r && std::fabs(a[2] - b[2]) < r;
    };
    for (auto _ : state) {
        for (Geometry_Vertex& node : map.Surface_Node_Set) {
            // Without clearing, each iteration would append to the lists of the one before. The
            // two lists run in parallel: entry i of the second is the distance to point i of the
            // first.
            node.Linked_Data_Points.clear();
            node.Linked_Data_Point_Distances.clear();
            // 1e8 is larger than any distance inside the box, so the first point accepted replaces
            // it; -1 remains when none is. The strict comparison below keeps the lowest index on a
            // tie.
            double best = 1e8;
            int best_point = -1;
            for (std::size_t j = 0; j < points.size(); ++j) {
                if (points[j].Point_Type != DATA_POINT_NORMAL || !in_box(node.Position, points[j].Position)) continue;
                const double dx = node.Position[0] - points[j].Position[0];
                const double dy = node.Position[1] - points[j].Position[1];
                const double dz = node.Position[2] - points[j].Position[2];
                const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
                node.Linked_Data_Points.push_back(static_cast<std::int32_t>(j));
                node.Linked_Data_Point_Distances.push_back(static_cast<float>(d));
                if (d < best) {
                    best = d;
                    best_point = static_cast<int>(j);
                }
            }
            node.Nearest_Data_Point = best_point;
        }
        // Unlike the node loop, this one takes points of every type, so location-only and scar
        // points get a closest node too.
        for (Data_Point& p : points) {
            double best = 1e8;
            int best_node = -1;
            for (std::size_t k = 0; k < map.Surface_Node_Set.size(); ++k) {
                const auto& q = map.Surface_Node_Set[k].Position;
                if (!in_box(p.Position, q)) continue;
                // Squared distances order the nodes just as distances do, so one square root after
                // the loop is enough.
                const double d2 = (p.Position[0] - q[0]) * (p.Position[0] - q[0]) +
                                  (p.Position[1] - q[1]) * (p.Position[1] - q[1]) +
                                  (p.Position[2] - q[2]) * (p.Position[2] - q[2]);
                if (d2 < best) {
                    best = d2;
                    best_node = static_cast<int>(k);
                }
            }
            // The box reaches beyond r at its corners, so the winner is tested against the ball:
            // offset (9, 9, 9) gives 243, root 15.6, and with r = 10 the result is -1. The ball
            // lies inside the box, so no nearer node is missed.
            p.Closest_Node = best_node >= 0 && std::sqrt(best) < r ? best_node : -1;
        }
        benchmark::DoNotOptimize(map.Surface_Node_Set.data());
    }
}
BENCHMARK(BM_LinkWholeSetBruteForce)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100 single-row deletes from the middle of the table, each followed by the refresh (a
// relink of the whole set).
void BM_DeleteRows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs a full table again, since the deletes take it from 5,000 points to
        // 4,900. Row 2500 therefore exists at every delete. The reported time is for all 100
        // deletes.
        Surface_Class map = linked_map();
        state.ResumeTiming();
        for (int k = 0; k < 100; ++k) {
            map.Data_Point_Set[0].delete_data_point(2500);
            map.update_closest_nodes_and_dps_after_dp_removal(0, 2500);
        }
        benchmark::DoNotOptimize(map.Surface_Node_Set.data());
    }
}
BENCHMARK(BM_DeleteRows)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_InterpolateAllValues(benchmark::State& state) {
    // The map is copied once, so each later iteration starts from the node values the previous one
    // left.
    Surface_Class map = linked_map();
    for (auto _ : state) {
        map.interpolate_all_values(0, 0);
        benchmark::DoNotOptimize(map.Surface_Node_Set.data());
    }
}
BENCHMARK(BM_InterpolateAllValues)->Unit(benchmark::kMillisecond);

void BM_InterpolationPass(benchmark::State& state) {
    Surface_Class map = linked_map();
    // Projection runs once, outside the timing. The loop then times single passes, each working on
    // the result of the one before.
    map.project_data_points(0);
    for (auto _ : state) {
        bool changed = false;
        map.interpolate_one_value_one_step(0, &changed, 0);
        benchmark::DoNotOptimize(changed);
    }
}
BENCHMARK(BM_InterpolationPass)->Unit(benchmark::kMicrosecond);

void BM_GradientHistogram(benchmark::State& state) {
    Surface_Class map = linked_map();
    for (auto _ : state) {
        // Both are outputs, passed by address. The vector of counts is local to the iteration, so
        // freeing it is part of the measured time.
        double low = 0.0, width = 0.0;
        const std::vector<int> counts =
            map.get_histogram_of_value_gradient(0, 0, 5.0, kind_name(0), &low, &width, false, 0);
        benchmark::DoNotOptimize(counts.data());
    }
}
BENCHMARK(BM_GradientHistogram)->Unit(benchmark::kMillisecond);

}  // namespace
