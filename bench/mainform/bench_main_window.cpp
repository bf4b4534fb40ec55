// The main window's refresh on Qt's offscreen platform, on a map of 10,000 points with
// ten value kinds: filling both data point tables (and formatting the 60 rows a view
// shows), and the whole control refresh with the 3D panel's base, which draws nothing.

#include <benchmark/benchmark.h>

#include <QTableView>

#include <memory>
#include <string>

#include "bench/offscreen_application.h"
#include "bench/silent_user_interaction.h"
#include "bench/mainform/silent_modal_runner.h"
#include "display/opengl_panel_base.h"
#include "surface/study.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/data_points_table_model.h"
#include "ui/mainform/main_window.h"

namespace {

// One map with `kinds` value kinds ("Segmented areas" third), one set of `points` points
// (the first with a 2,000-sample roving signal) and a tenth as many removed points.
Surface_Class big_map(int points, int kinds) {
    Surface_Class map;
    map.Surface_Name = "bench map";
    for (int k = 0; k < kinds; ++k) {
        Value_Description_Class kind;
        kind.Name = k == 2 ? "Segmented areas" : "Value " + std::to_string(k);
        map.Values_List.Values_Table.push_back(kind);
    }
    Data_Point_Set_Class set;
    set.Name = "bench set";
    for (int p = 0; p < points + points / 10; ++p) {
        Data_Point point;
        point.Identifier = p + 1;
        for (int k = 0; k < kinds; ++k) point.Values.push_back(k == 2 ? p % 50 : (p * 0.37 + k) / 7.0);
        point.Roving_Signal.Samples.assign(p == 0 ? 2000 : 0, 0.0);
        (p < points ? set.Data_Points : set.Removed_Data_Points).push_back(std::move(point));
    }
    map.Data_Point_Set.push_back(std::move(set));
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Data_Point_Ptr = 4000;
    return map;
}

struct Bench_Window {
    Silent_User_Interaction ui;
    Silent_Modal_Runner modal;
    std::unique_ptr<TMain_Application_Window> window;

    Bench_Window() {
        offscreen_application();
        window = std::make_unique<TMain_Application_Window>(ui, modal, Program_Paths{}, nullptr,
                                                            [] { return std::make_unique<OpenGL_Panel_Base>(); });
        window->STUDY->Surfaces.push_back(big_map(10000, 10));
        window->STUDY->Current_Surface = 0;
        window->resize(1600, 1000);
        window->show();
        QCoreApplication::processEvents();
        window->update_controls_state();
    }
};

// Formats every cell of the rows a view of 60 rows shows from its current row on.
std::size_t format_visible_rows(const QTableView& grid) {
    const QAbstractItemModel& model = *grid.model();
    std::size_t bytes = 0;
    const int first = std::max(grid_row(grid) - 1, 0);
    for (int r = first; r < std::min(first + 60, model.rowCount()); ++r)
        for (int c = 0; c < model.columnCount(); ++c) bytes += model.data(model.index(r, c)).toString().size();
    return bytes;
}

// The grids show the whole set and the removed points.
bool tables_filled(const Bench_Window& b) {
    return b.window->Data_Points_List_StringGrid->model()->rowCount() == 10000 &&
           b.window->Deleted_Data_Points_List_StringGrid->model()->rowCount() == 1000 &&
           b.window->Data_Points_List_StringGrid->model()->columnCount() == 10;
}

void BM_DataPointsTable(benchmark::State& state) {
    Bench_Window b;
    if (!tables_filled(b)) state.SkipWithError("the tables are not filled");
    for (auto _ : state) {
        b.window->fill_data_points_table(1);
        b.window->fill_data_points_table(2);
        benchmark::DoNotOptimize(format_visible_rows(*b.window->Data_Points_List_StringGrid));
        benchmark::DoNotOptimize(format_visible_rows(*b.window->Deleted_Data_Points_List_StringGrid));
    }
}
BENCHMARK(BM_DataPointsTable)->Unit(benchmark::kMillisecond);

void BM_UpdateControlsState(benchmark::State& state) {
    Bench_Window b;
    if (!tables_filled(b)) state.SkipWithError("the tables are not filled");
    for (auto _ : state) b.window->update_controls_state();
}
BENCHMARK(BM_UpdateControlsState)->Unit(benchmark::kMillisecond);

}  // namespace
