// Repaints of the electrogram panes over long recordings, and the JPEG picture of the
// two-plot window, on Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <random>

#include "bench/offscreen_application.h"
#include "surface/study.h"
#include "ui/forms/chart_windows.h"
#include "ui/mainform/main_window_painters.h"
#include "ui/mainform/signals_display_parameters.h"

namespace {

// A random walk of n samples.
Electrogram walk(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(-0.02, 0.02);
    Electrogram e;
    e.Name = "channel";
    double v = 0.0;
    for (std::size_t i = 0; i < n; ++i) e.Samples.push_back(v += step(random));
    return e;
}

// One map, one set of `points` points sharing one identifier, each with n-sample signals.
STUDY_Class long_study(std::size_t points, std::size_t n) {
    STUDY_Class study;
    study.add_empty_surface("map");
    Surface_Class& map = study.Surfaces[0];
    for (std::size_t k = 0; k < points; ++k) {
        Data_Point p;
        p.Identifier = 1;
        p.Roving_Signal = walk(n, static_cast<unsigned>(k));
        p.Reference_Signal = walk(n, 100 + static_cast<unsigned>(k));
        p.ECG_Signal = walk(n, 200 + static_cast<unsigned>(k));
        p.Reference_Annotation = static_cast<int>(n / 2);
        map.Data_Point_Set[0].Data_Points.push_back(std::move(p));
    }
    study.Current_Surface = 0;
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Data_Point_Ptr = 0;
    return study;
}

// Repaints of one pane of w x h showing a time window of 100,100 samples over `points`
// points of 100,000 samples.
template <typename Paint>
void repaint_loop(benchmark::State& state, std::size_t points, int w, int h, Paint paint) {
    offscreen_application();
    const STUDY_Class study = long_study(points, 100'000);
    Signals_Display_Parameters pane;
    pane.Time_Window = 100'100;
    QImage bitmap(w, h, QImage::Format_RGB32);
    Pane_Paint_Buffer buffer;
    for (auto _ : state) {
        paint(bitmap, study, pane, buffer);
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}

void BM_AnnotationPaint(benchmark::State& state) { repaint_loop(state, 1, 1600, 300, paint_annotation_pane); }
BENCHMARK(BM_AnnotationPaint)->Unit(benchmark::kMillisecond);

void BM_GroupedPaint(benchmark::State& state) { repaint_loop(state, 20, 1000, 600, paint_grouped_pane); }
BENCHMARK(BM_GroupedPaint)->Unit(benchmark::kMillisecond);

void BM_SaveWindowJpg(benchmark::State& state) {
    offscreen_application();
    TTwoPlot_Form window;
    for (Zentrel_Chart* chart : {window.First_Chart, window.Second_Chart}) {
        for (int s = 0; s < 11; ++s)
            for (int i = 0; i < 200; ++i) chart->add_xy(s, i, std::sin(0.05 * i + s));
    }
    window.show();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bench_two_plot.jpg";
    for (auto _ : state) window.save_window_to_jpg(file.string());
    std::filesystem::remove(file);
}
BENCHMARK(BM_SaveWindowJpg)->Unit(benchmark::kMillisecond);

}  // namespace
