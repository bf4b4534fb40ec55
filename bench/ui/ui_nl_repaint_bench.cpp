// The signal analysis window's repaint on Qt's offscreen platform: two 120,000-sample
// signals at dt 0.5 ms with 300 peaks each, "disp 2nd" ticked. Goal: repaint_current_tab
// under 50 ms, and no raw line series handing Qt more than 4 x the plot width in points.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QXYSeries>

#include <algorithm>
#include <cmath>

#include "bench/offscreen_application.h"
#include "bench/silent_user_interaction.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/zentrel_chart.h"

namespace {

Electrogram long_signal(double phase) {
    Electrogram e;
    e.Time_Step = 0.5;
    e.Samples.resize(120000);
    for (std::size_t i = 0; i < e.Samples.size(); ++i)
        e.Samples[i] = std::sin(0.01 * static_cast<double>(i) + phase);
    e.Analysis->Filtered_Samples = e.Samples;
    for (int p = 0; p < 300; ++p) e.Analysis->Peak_Positions.push_back(200 + 400 * p);
    return e;
}

// The most points any line series of the chart hands Qt.
qsizetype most_line_points(const Zentrel_Chart& chart) {
    qsizetype most = 0;
    for (QAbstractSeries* s : chart.chart()->series())
        if (s->type() == QAbstractSeries::SeriesTypeLine) most = std::max<qsizetype>(most, static_cast<QXYSeries*>(s)->count());
    return most;
}

void BM_NLRepaint(benchmark::State& state) {
    offscreen_application();
    Silent_User_Interaction ui;
    TNL_Analysis_Form form;
    form.set_user_interaction(&ui);
    form.Model.add_signal(long_signal(0.0), {});
    form.Model.add_signal(long_signal(1.0), {});
    form.Model.Secondary_Signal_Index = 1;
    form.Disp_2nd_Signal_CheckBox->setChecked(true);
    form.resize(1400, 900);
    form.show();
    QApplication::processEvents();
    for (auto _ : state) {
        form.repaint_current_tab();
        QApplication::processEvents();
    }
    const double width = form.Raw_Signals_Chart->chart()->plotArea().width();
    state.counters["raw_line_points"] = static_cast<double>(most_line_points(*form.Raw_Signals_Chart));
    state.counters["limit_4x_width"] = 4.0 * width;
}
BENCHMARK(BM_NLRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
