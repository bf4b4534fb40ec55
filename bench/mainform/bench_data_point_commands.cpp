// The data point, set and value kind commands of the main window on Qt's offscreen
// platform with the 3D panel's base (which draws nothing), on the level-5 sphere: 10,242
// nodes, 5,000 points with 2,500-sample roving signals.
// Targets: BM_DeleteSelectedRows (1,000 contiguous rows) move and relink under 60 ms, the
// whole command with the interpolation of 10 kinds under 0.5 s, no sample buffer copied;
// BM_AverageFilterCommand (10 mm, with the interpolation of the kind) under 100 ms;
// BM_CloneValueAndSet (3 sets, 20 kinds: clone the value, then the set) under 30 ms
// for points without signals; a set's copy copies its points' signals too.
// BM_CloneValue: the value clone alone.

#include <benchmark/benchmark.h>

#include <QTableView>

#include <iterator>
#include <memory>
#include <string>

#include "bench/offscreen_application.h"
#include "bench/silent_user_interaction.h"
#include "bench/mainform/silent_modal_runner.h"
#include "display/opengl_panel_base.h"
#include "model/list_reshaping.h"
#include "tests/support/test_maps.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/data_points_table_model.h"
#include "ui/mainform/main_window.h"

namespace {

constexpr int FIRST_ROW = 2001;  // grid rows 2001..3000: points 2000..2999
constexpr int ROWS = 1000;

// Answers every one-value question with Answer and OK.
class Answering_User_Interaction : public Silent_User_Interaction {
public:
    std::string Answer = "10";
    Text_Answer ask_text(const std::string&, const std::string&) override { return {Modal_Result::OK, Answer}; }
};

// The sphere with `kinds` kinds and `sets` copies of its set of 5,000 points with
// 2,500-sample roving signals (or none), linked to set 0.
Surface_Class bench_map(int kinds, int sets, bool with_signals = true) {
    Surface_Class map = sphere_test_map(kinds, 5000);
    if (with_signals)
        for (Data_Point& p : map.Data_Point_Set[0].Data_Points) p.Roving_Signal.Samples.assign(2500, 0.25);
    for (int s = 1; s < sets; ++s) map.Data_Point_Set.push_back(map.Data_Point_Set[0]);
    map.calculate_closest_nodes_and_data_points_ALL(0);
    return map;
}

struct Bench_Window {
    Answering_User_Interaction ui;
    Silent_Modal_Runner modal;
    std::unique_ptr<TMain_Application_Window> window;

    explicit Bench_Window(Surface_Class map) {
        offscreen_application();
        window = std::make_unique<TMain_Application_Window>(ui, modal, Program_Paths{}, nullptr,
                                                            [] { return std::make_unique<OpenGL_Panel_Base>(); });
        window->STUDY->Surfaces.push_back(std::move(map));
        window->STUDY->Current_Surface = 0;
        window->resize(1600, 1000);
        window->show();
        QCoreApplication::processEvents();
        window->update_controls_state();
    }
    Surface_Class& map() const { return window->STUDY->Surfaces[0]; }
};

// Puts the last `n` removed points back at index `first` (buffers moved, not copied).
void put_back(Data_Point_Set_Class& set, int first, int n) {
    auto& removed = set.Removed_Data_Points;
    const auto from = removed.end() - n;
    set.Data_Points.insert(set.Data_Points.begin() + first, std::make_move_iterator(from),
                           std::make_move_iterator(removed.end()));
    removed.erase(from, removed.end());
}

// Whether every point keeps the sample buffer it had.
bool same_buffers(const Data_Point_Set_Class& set, const std::vector<const double*>& buffers) {
    for (std::size_t i = 0; i < buffers.size(); ++i)
        if (set.Data_Points[i].Roving_Signal.Samples.data() != buffers[i]) return false;
    return true;
}

// arg 0: the move and the relink of the set; arg 1: the whole command (rows selected in
// the grid, interpolation of the 10 kinds, refresh).
void BM_DeleteSelectedRows(benchmark::State& state) {
    const bool whole_command = state.range(0) == 1;
    Bench_Window w(bench_map(10, 1));
    Data_Point_Set_Class& set = w.map().Data_Point_Set[0];
    std::vector<const double*> buffers;
    for (const Data_Point& p : set.Data_Points) buffers.push_back(p.Roving_Signal.Samples.data());
    for (auto _ : state) {
        if (whole_command) {
            state.PauseTiming();
            w.map().Current_Data_Point_Ptr = FIRST_ROW - 1;
            w.window->update_controls_state();
            QTableView& grid = *w.window->Data_Points_List_StringGrid;
            const QAbstractItemModel& model = *grid.model();
            grid.selectionModel()->setCurrentIndex(model.index(FIRST_ROW - 1, 0), QItemSelectionModel::NoUpdate);
            grid.selectionModel()->select(
                QItemSelection(model.index(FIRST_ROW - 1, 0), model.index(FIRST_ROW + ROWS - 2, 0)),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            state.ResumeTiming();
            w.window->Deletedatapoint1Click();
        } else {
            move_data_points_to_end(set.Data_Points, set.Removed_Data_Points, FIRST_ROW - 1, ROWS);
            w.map().calculate_closest_nodes_and_data_points_ALL(0);
        }
        state.PauseTiming();
        if (set.Removed_Data_Points.size() != static_cast<std::size_t>(ROWS)) state.SkipWithError("rows not removed");
        put_back(set, FIRST_ROW - 1, ROWS);
        if (!same_buffers(set, buffers)) state.SkipWithError("a sample buffer was copied");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteSelectedRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AverageFilterCommand(benchmark::State& state) {
    Bench_Window w(bench_map(10, 1));
    w.ui.Answer = "10";
    for (auto _ : state) {
        w.window->Averagefilter1Click();
        benchmark::DoNotOptimize(w.map().Surface_Node_Set.data());
    }
}
BENCHMARK(BM_AverageFilterCommand)->Unit(benchmark::kMillisecond);

// arg 0: points without signals; arg 1: with their 2,500-sample signals, which the set's
// copy copies (100 MB).
void BM_CloneValueAndSet(benchmark::State& state) {
    Bench_Window w(bench_map(20, 3, state.range(0) == 1));
    const Surface_Class pristine = w.map();
    for (auto _ : state) {
        w.window->MenuItem17Click();
        w.window->Clonecurrentdatapointset1Click();
        state.PauseTiming();
        if (w.map().Data_Point_Set.size() != 4 || w.map().Values_List.get_values_number() != 21)
            state.SkipWithError("nothing cloned");
        w.map() = pristine;
        w.window->update_controls_state();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloneValueAndSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The value clone alone: the node columns and the points' values shifted in place.
void BM_CloneValue(benchmark::State& state) {
    Bench_Window w(bench_map(20, 3, false));
    const Surface_Class pristine = w.map();
    for (auto _ : state) {
        w.window->MenuItem17Click();
        state.PauseTiming();
        w.map() = pristine;
        w.window->update_controls_state();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloneValue)->Unit(benchmark::kMillisecond);

}  // namespace
