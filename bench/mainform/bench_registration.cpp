// The refinement command ("5. Refine fusion ...") on Qt's offscreen platform: concentric
// level-5 spheres of radius 25 and 26 mm (10,242 nodes each), the second turned a little,
// 60 cycles of the partner search and 10 steps each, with the panel's base (which draws
// nothing) as the 3D panel. The literal variant runs the same steps in the core with the
// quadratic partner search, for the record. Target: BM_RefineFusion under 3 s.

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

#include "bench/offscreen_application.h"
#include "bench/silent_user_interaction.h"
#include "bench/mainform/silent_modal_runner.h"
#include "display/opengl_panel_base.h"
#include "surface/study.h"
#include "surface/study_registration.h"
#include "tests/support/sphere_mesh.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/main_window.h"

namespace {

// The five answers of the refinement's prompts, in order.
class Refine_User_Interaction : public Silent_User_Interaction {
public:
    Text_Answer ask_text(const std::string&, const std::string&) override {
        std::string text = answers.empty() ? "" : answers.front();
        if (!answers.empty()) answers.pop_front();
        return {Modal_Result::OK, text};
    }
    void message(const std::string&) override {}
    std::deque<std::string> answers;
};

std::vector<Surface_Class> two_spheres() {
    std::vector<Surface_Class> maps(2);
    make_sphere(maps[0], 25.0, 5);
    make_sphere(maps[1], 26.0, 5);
    for (Geometry_Vertex& v : maps[1].Surface_Node_Set) {
        const double x = v.Position[0], y = v.Position[1];
        v.Position[0] = 0.9962 * x - 0.0872 * y + 1.0;
        v.Position[1] = 0.0872 * x + 0.9962 * y;
    }
    for (Surface_Class& map : maps) map.initialize_surface();
    return maps;
}

void BM_RefineFusion(benchmark::State& state) {
    offscreen_application();
    const std::vector<Surface_Class> start = two_spheres();
    Refine_User_Interaction ui;
    Silent_Modal_Runner modal;
    auto window = std::make_unique<TMain_Application_Window>(
        ui, modal, Program_Paths{}, nullptr, [] { return std::make_unique<OpenGL_Panel_Base>(); });
    for (auto _ : state) {
        state.PauseTiming();
        window->STUDY->Surfaces = start;
        window->STUDY->Current_Surface = 0;
        ui.answers = {"1", "2", "1", "0.0001", "0.0001"};
        state.ResumeTiming();
        window->N5Refinefusiontryingtominimizedistancebetweengeometries1Click();
    }
    window.reset();
}
BENCHMARK(BM_RefineFusion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RefineFusionLiteral(benchmark::State& state) {
    const std::vector<Surface_Class> start = two_spheres();
    STUDY_Class study;
    for (auto _ : state) {
        state.PauseTiming();
        study.Surfaces = start;
        state.ResumeTiming();
        for (int cycle = 0; cycle < 60; ++cycle) {
            const std::vector<std::int32_t> partners =
                registration::corresponding_nodes_literal(study.Surfaces[0], study.Surfaces[1], 10.0);
            for (std::size_t n = 0; n < partners.size(); ++n)
                study.Surfaces[0].Surface_Node_Set[n].Corresponding_Node = partners[n];
            for (int step = 0; step < 10; ++step) {
                study.one_step_of_whole_cloud_fitting(0, 1, -1, false, -1, false, 1.0, 0.0001, 0.0001);
                study.Surfaces[0].calculate_normals();
            }
        }
    }
}
BENCHMARK(BM_RefineFusionLiteral)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
