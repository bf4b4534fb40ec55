// Speed of the geometry operations that work on a whole map at once.
//   BM_SeventeenSegment: the 17-segment polar layout of a left ventricle of 10,001 nodes
//     (a hemisphere of 100 rings of 100 nodes and its apex) with its three walls painted:
//     nearly every node a wall node, each with a walk to the apex, three path distances and a
//     nearest search over the 10,000 wheel nodes (target: under 2 s).
//   BM_DownsampleMesh: mesh decimation end to end (the mesh written, the decimation program
//     run, its result read back and the map rebuilt: neighbours, smoothing, normals) from a
//     level-7 icosphere (163,842 nodes, 327,680 triangles) to about 10,000 nodes, as the
//     import does with a map above the node limit (target: under 3 s).

#include "bench/silent_user_interaction.h"
#include "tests/support/sphere_mesh.h"
#include "model/segments_list.h"
#include "surface/study.h"
#include "tests/support/hemisphere_ventricle.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>

namespace {

//---- 17-segment layout -----------------------------------------------------------------

// Segment names with the shipped ids, held in memory only (all needed names present, so
// nothing is ever written).
Segments_List_Class lv_segment_names() {
    Segments_List_Class list;
    list.File_Writer = [](const std::filesystem::path&, const std::function<bool(std::ostream&)>&) {
        return std::string("not written");
    };
    auto add = [&list](const std::string& name, int id) {
        Segment s;
        s.Name = name;
        s.Id = id;
        list.Segments.push_back(s);
    };
    add("LV_Anterior", 51);
    add("LV_Lateral", 52);
    add("LV_Septal", 53);
    for (int k = 1; k <= 17; ++k) {
        std::string name = "S";  // built in place: "S" + a temporary warns wrongly in release
        name += std::to_string(k);
        add(name, 60 + k);
    }
    return list;
}

// A hemisphere of radius 40 mm, apex (node 0) at the bottom, `rings` rings of
// `per_ring` nodes up to the open base; junctions on the base at 0, 120 and 240
// degrees, the three walls filled from seeds half-way up.
STUDY_Class left_ventricle_study(int rings, int per_ring) {
    Surface_Class map = hemisphere_ventricle(rings, per_ring);
    auto node = [per_ring](int ring, int j) { return hemisphere_ventricle_node(per_ring, ring, j); };
    Value_Description_Class segments;
    segments.Name = "Segmented areas";
    map.Values_List.add_value(segments);
    map.initialize_surface();
    map.propagate_region(51, node(rings / 2, per_ring / 6));
    map.propagate_region(52, node(rings / 2, per_ring / 2));
    map.propagate_region(53, node(rings / 2, 5 * per_ring / 6));
    STUDY_Class study;
    study.Surfaces.push_back(std::move(map));
    return study;
}

void BM_SeventeenSegment(benchmark::State& state) {
    const STUDY_Class painted = left_ventricle_study(100, 100);
    Segments_List_Class names = lv_segment_names();
    Silent_User_Interaction ui;
    for (auto _ : state) {
        state.PauseTiming();
        STUDY_Class study = painted;
        state.ResumeTiming();
        study.perform_17_nuclear_segmentation(&ui, 0, names);
        benchmark::DoNotOptimize(study.Surfaces[0].Triangles_Set.data());
    }
}
BENCHMARK(BM_SeventeenSegment)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DownsampleMesh(benchmark::State& state) {
    Surface_Class sphere;
    make_sphere(sphere, 30.0, 7);
    const double ratio = 10000.0 / static_cast<double>(sphere.Surface_Node_Set.size());
    const std::filesystem::path program_folder = std::filesystem::path(SIMPLIFY_MESH_PROGRAM).parent_path();
    Silent_User_Interaction ui;
    std::size_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Surface_Class map = sphere;
        state.ResumeTiming();
        if (map.downsample_mesh(program_folder, ratio, &ui) != 1) {
            state.SkipWithError("decimation failed");
            break;
        }
        nodes = map.Surface_Node_Set.size();
        state.PauseTiming();
        map = Surface_Class();  // freed outside the timing
        state.ResumeTiming();
    }
    state.counters["nodes_after"] = static_cast<double>(nodes);
}
BENCHMARK(BM_DownsampleMesh)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
