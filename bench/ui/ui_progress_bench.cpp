// The progress window's log on Qt's offscreen platform: appending many lines, and
// rewriting the last line in place with a pump after each call, as long operations do.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <memory>
#include <string>

#include "bench/offscreen_application.h"
#include "ui/forms/progress_form.h"

namespace {

// The pump of a long operation: pending events at most once per 50 ms.
class Throttled_Pump {
public:
    void operator()() {
        if (timer_.isValid() && timer_.elapsed() < 50) return;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        timer_.start();
    }

private:
    QElapsedTimer timer_;
};

// 100,000 lines into a shown window.
void BM_Progress_AddText(benchmark::State& state) {
    offscreen_application();
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TProgress_Form form;
        form.show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (int i = 0; i < lines; ++i) form.add_text("Processing data point " + std::to_string(i) + " of the map");
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.line_count());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_Progress_AddText)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 in-place counter updates, each followed by the pump.
void BM_Progress_ReplaceLast(benchmark::State& state) {
    offscreen_application();
    const int calls = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TProgress_Form form;
        form.show();
        for (int i = 0; i < 200; ++i) form.add_text("earlier line " + std::to_string(i));
        QCoreApplication::processEvents();
        Throttled_Pump pump;
        state.ResumeTiming();
        for (int i = 0; i < calls; ++i) {
            form.replace_last_line_with_text("Processing point: " + std::to_string(i));
            pump();
        }
        benchmark::DoNotOptimize(form.line_count());
    }
    state.SetItemsProcessed(state.iterations() * calls);
}
BENCHMARK(BM_Progress_ReplaceLast)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
