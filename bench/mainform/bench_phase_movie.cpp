// One frame of the phase movie on two Acutus-like maps of 3,000 nodes with one data
// point per node and 31,000 phase samples per point, phase movie mode on, with the 3D
// panel's base (which draws nothing). Counter "frame_heap_bytes": the largest heap growth
// within a frame, which must not grow with the number of samples.

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QLineEdit>

#include <memory>

#include "bench/heap_accounting.h"
#include "bench/offscreen_application.h"
#include "bench/silent_user_interaction.h"
#include "bench/mainform/silent_modal_runner.h"
#include "display/opengl_panel_base.h"
#include "surface/study.h"
#include "tests/support/grid_surface.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/main_window.h"

namespace {

// A 60 x 50 grid (3,000 nodes) with a point on every node, linked to it.
Surface_Class phase_map(const std::string& name, int samples) {
    Surface_Class map = grid_surface(60, 50, 1.0);
    map.Surface_Name = name;
    map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    Data_Point_Set_Class set;
    set.Name = "bench set";
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i) {
        Data_Point p;
        p.Identifier = static_cast<int>(i) + 1;
        p.Position = map.Surface_Node_Set[i].Position;
        p.Closest_Node = static_cast<int>(i);
        p.Roving_Signal.Phase_Samples.resize(static_cast<std::size_t>(samples));
        for (int k = 0; k < samples; ++k)
            p.Roving_Signal.Phase_Samples[static_cast<std::size_t>(k)] = ((k + static_cast<int>(i)) % 628) / 100.0 - 3.14;
        set.Data_Points.push_back(std::move(p));
        map.Surface_Node_Set[i].Closest_Data_Point = static_cast<std::int32_t>(i);
    }
    map.Data_Point_Set.push_back(std::move(set));
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Data_Point_Ptr = 0;
    return map;
}

// Argument: phase samples per point (31,000; a smaller count shows that the frame's
// heap use does not depend on it).
void BM_PhaseMovieStep(benchmark::State& state) {
    const int samples = static_cast<int>(state.range(0));
    offscreen_application();
    Silent_User_Interaction ui;
    Silent_Modal_Runner modal;
    auto window = std::make_unique<TMain_Application_Window>(ui, modal, Program_Paths{}, nullptr,
                                                             [] { return std::make_unique<OpenGL_Panel_Base>(); });
    window->STUDY->Surfaces.push_back(phase_map("map 1", samples));
    window->STUDY->Surfaces.push_back(phase_map("map 2", samples));
    window->STUDY->Current_Surface = 0;
    window->Phase_Movie_Mode_CheckBox->setChecked(true);  // adds and shows "Instantaneous phase"
    window->Movie_Speed_Edit->setText("10");
    window->Phase_Movie_Sample = 0;
    window->phase_movie_step();  // the value tables reach their size

    std::int64_t frame_heap = 0;
    for (auto _ : state) {
        if (window->Phase_Movie_Sample > samples - 100) window->Phase_Movie_Sample = 0;
        const std::int64_t before = heap_accounting::in_use.load();
        heap_accounting::reset_peak();
        window->phase_movie_step();
        frame_heap = std::max(frame_heap, heap_accounting::peak.load() - before);
    }
    state.counters["frame_heap_bytes"] = static_cast<double>(frame_heap);
    window.reset();
}
BENCHMARK(BM_PhaseMovieStep)->Arg(31000)->Arg(3100)->Unit(benchmark::kMillisecond);

}  // namespace
