// The FFT tab's charts on Qt's offscreen platform, 1,000 px wide: paint_FFT_spectrum
// with a window of 65,536 samples (524,288-point full and resampled charts, a
// 262,144-point spectrum). Goal: under 50 ms, and no line handing Qt more than 4 points
// per pixel column.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QTabWidget>
#include <QXYSeries>

#include <algorithm>
#include <cmath>

#include "bench/offscreen_application.h"
#include "bench/silent_user_interaction.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/zentrel_chart.h"

namespace {

qsizetype most_line_points(const Zentrel_Chart& chart) {
    qsizetype most = 0;
    for (QAbstractSeries* s : chart.chart()->series())
        if (s->type() == QAbstractSeries::SeriesTypeLine) most = std::max<qsizetype>(most, static_cast<QXYSeries*>(s)->count());
    return most;
}

void BM_NLFFTPaint(benchmark::State& state) {
    offscreen_application();
    Silent_User_Interaction ui;
    TNL_Analysis_Form form;
    form.set_user_interaction(&ui);
    std::vector<double> data(65538);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::sin(0.0157 * static_cast<double>(i));
    calculate_FFT_spectrum(form.Model.FFT, data, 0, 65536, 65538, 0.5, 3.0, 9.0);
    form.resize(1600, 1000);
    form.show();
    form.PageControl1->setCurrentWidget(form.FFT_TabSheet);
    for (Zentrel_Chart* chart : {form.FFT_Spectrum_Chart, form.FullFFT_Chart, form.Resampled_Chart})
        chart->resize(1000, 300);
    QApplication::processEvents();
    for (auto _ : state) {
        form.paint_FFT_spectrum();
        QApplication::processEvents();
    }
    qsizetype most = 0;
    for (Zentrel_Chart* chart : {form.FFT_Spectrum_Chart, form.FullFFT_Chart, form.Resampled_Chart})
        most = std::max(most, most_line_points(*chart));
    state.counters["N"] = form.Model.FFT.FFT_Length;
    state.counters["most_line_points"] = static_cast<double>(most);
    state.counters["limit_4x_width"] = 4.0 * form.FullFFT_Chart->chart()->plotArea().width();
}
BENCHMARK(BM_NLFFTPaint)->Unit(benchmark::kMillisecond);

}  // namespace
