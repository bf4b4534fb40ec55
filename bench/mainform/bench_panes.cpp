// Repaints of the electrogram panes over long recordings, and the JPEG picture of the
// two-plot window, on Qt's offscreen platform. Then the program's windows with a long
// recording loaded through "Load workspace": a step of the signal scroll bar (all four
// panes drawn and shown), and zooms, scrolls and undos by mouse drags of the plot window
// with the surface ECG and of a chart window of long lines, repainted after every move.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/mainform/bench_program.h"
#include "bench/offscreen_application.h"
#include "bench/silent_user_interaction.h"
#include "bench/mainform/silent_modal_runner.h"
#include "surface/study.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/main_window_painters.h"
#include "ui/mainform/program_windows.h"
#include "ui/mainform/signals_display_parameters.h"

namespace {

// A random walk of n samples, 1 ms apart.
Electrogram walk(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(-0.02, 0.02);
    Electrogram e;
    e.Name = "channel";
    e.Time_Step = 1.0;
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

//---- The program with a long recording loaded ---------------------------------------

constexpr std::size_t RECORDING_SAMPLES = 100'000;

// Answers the open dialog with one file; the rest as the silent interaction.
class Opening_User_Interaction : public Silent_User_Interaction {
public:
    std::string File;
    std::optional<std::string> open_file(const File_Request&) override { return File; }
    void message(const std::string&) override {}
};

// The program's windows, the main one at 1600 x 1000 on the grouped pane's page, with a
// workspace of four points of one identifier loaded, each with 100,000-sample signals,
// the first (current) also with its 12 ECG leads and four extra channels. Made once and
// never destroyed, like the application.
struct Loaded_Program {
    Opening_User_Interaction ui;
    Silent_Modal_Runner modal;
    std::unique_ptr<Program_Windows> windows;
    bool loaded = false;

    Loaded_Program() {
        offscreen_application();
        STUDY_Class study = long_study(4, RECORDING_SAMPLES);
        Data_Point& first = study.Surfaces[0].Data_Point_Set[0].Data_Points[0];
        for (std::size_t l = 0; l < first.ECG_Leads.size(); ++l)
            first.ECG_Leads[l] = walk(RECORDING_SAMPLES, 300 + static_cast<unsigned>(l));
        for (unsigned c = 0; c < 4; ++c) first.Channel_Signals.push_back(walk(RECORDING_SAMPLES, 400 + c));
        const std::filesystem::path file = std::filesystem::temp_directory_path() / "bench_panes_recording.zentrel";
        ui.File = file.string();
        if (study.save_study(ui.File, ui) != 1) return;

        windows = bench_program_windows(ui, modal);
        TMain_Application_Window& w = windows->Main_Application_Window();
        w.resize(1600, 1000);
        w.Right_PageControl->setCurrentWidget(w.GroupedEGMs);
        w.show();
        QCoreApplication::processEvents();
        w.action("Loadstudy1")->trigger();
        QCoreApplication::processEvents();
        std::filesystem::remove(file);
        loaded = w.STUDY->Surfaces.size() == 1 &&
                 w.STUDY->Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples.size() == RECORDING_SAMPLES;
    }
    TMain_Application_Window& window() const { return windows->Main_Application_Window(); }
};

// The loaded program, or null (the benchmark skipped) when its workspace did not load.
Loaded_Program* loaded_program(benchmark::State& state) {
    static Loaded_Program* program = new Loaded_Program;
    if (program->loaded) return program;
    state.SkipWithError("the workspace did not load");
    return nullptr;
}

// One step of the scroll bar over 50 positions: the four panes drawn into their
// bitmaps, then shown by the paint boxes.
void BM_ScrollSignals(benchmark::State& state) {
    const Loaded_Program* program = loaded_program(state);
    if (!program) return;
    TMain_Application_Window& w = program->window();
    QScrollBar& bar = *w.Signals_ScrollBar;
    constexpr int STEPS = 50;
    int step = 0;
    int moved = 0;
    for (auto _ : state) {
        step = (step + 1) % STEPS;
        const int before = w.Annotation_Window_Display_Parameters.First_Sample;
        bar.setValue(bar.maximum() * step / STEPS);
        QCoreApplication::processEvents();
        moved += w.Annotation_Window_Display_Parameters.First_Sample != before ? 1 : 0;
    }
    if (moved == 0) state.SkipWithError("the scroll bar moved no pane");
    state.counters["annotation_w"] = w.Annotation_Window_Bitmap.width();
    state.counters["grouped_w"] = w.All_EGMS_Bitmap.width();
    state.counters["grouped_h"] = w.All_EGMS_Bitmap.height();
}
BENCHMARK(BM_ScrollSignals)->Unit(benchmark::kMillisecond);

//---- Chart drags as a live window sees them --------------------------------------------

// Counts the paints of a widget.
class Paint_Counter : public QObject {
public:
    explicit Paint_Counter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Sends mouse events to a chart's viewport, handles the events that follow each of them
// as the event loop of a shown window does, and keeps count of the moves, the moves
// after which the viewport was not painted, and the time of each move.
class Chart_Mouse {
public:
    explicit Chart_Mouse(Zentrel_Chart& chart) : view_(chart.viewport()), counter_(view_) {}

    int moves = 0;
    int unpainted_moves = 0;
    double move_seconds = 0.0;
    double worst_move_seconds = 0.0;

    int width() const { return view_->width(); }
    int paints() const { return counter_.paints; }
    void press(Qt::MouseButton button, int x) {
        button_ = button;
        send(QEvent::MouseButtonPress, x, button, button);
    }
    // One move with the button held, then the events up to the repaint it causes.
    void move(int x) {
        const int painted = counter_.paints;
        const auto start = std::chrono::steady_clock::now();
        send(QEvent::MouseMove, x, Qt::NoButton, button_);
        // A paint may follow a pass later (Qt passes scene changes to the view through a
        // queued call); a move whose paint has not come after a few passes is counted.
        for (int pass = 0; pass < 4 && counter_.paints == painted; ++pass) QCoreApplication::processEvents();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++moves;
        unpainted_moves += counter_.paints == painted ? 1 : 0;
        move_seconds += seconds;
        worst_move_seconds = std::max(worst_move_seconds, seconds);
    }
    void release(int x) {
        send(QEvent::MouseButtonRelease, x, button_, Qt::NoButton);
        QCoreApplication::processEvents();
    }
    // A whole drag from x1 to x2 in `steps` equal moves; returns its time in seconds.
    double drag(Qt::MouseButton button, int x1, int x2, int steps) {
        const auto start = std::chrono::steady_clock::now();
        press(button, x1);
        for (int k = 1; k <= steps; ++k) move(x1 + (x2 - x1) * k / steps);
        release(x2);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    void send(QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF at(x, view_->height() / 2);
        QMouseEvent event(type, at, view_->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view_, &event);
    }
    QWidget* view_;
    Paint_Counter counter_;
    Qt::MouseButton button_ = Qt::NoButton;
};

constexpr int DRAG_MOVES = 10;  // mouse moves in each drag of the gestures

// Gestures on a shown chart, each a drag of DRAG_MOVES moves with the events handled
// after each move: a rubber-band zoom to the middle third, a right drag scrolling by a
// tenth of the width, and a leftward drag undoing the zoom. Counters: the time per
// gesture (per_operation, a third of an iteration) and of each kind, the time per move
// and the worst move, the moves and their repaints. A move not followed by a repaint
// fails the benchmark. Times are the wall clock's, what the person waits (the chart
// benchmarks all measure real time).
void zoom_scroll_undo(benchmark::State& state, Zentrel_Chart& chart) {
    Chart_Mouse mouse(chart);
    const int width = mouse.width();
    const double all_min = chart.bottom_min();
    const double all_max = chart.bottom_max();
    bool as_expected = true;
    double zoom = 0.0, scroll = 0.0, undo = 0.0;
    for (auto _ : state) {
        zoom += mouse.drag(Qt::LeftButton, width / 3, 2 * width / 3, DRAG_MOVES);
        const double zoomed_min = chart.bottom_min();
        as_expected &= zoomed_min > all_min && chart.bottom_max() < all_max;
        scroll += mouse.drag(Qt::RightButton, width / 2, width / 2 - width / 10, DRAG_MOVES);
        as_expected &= chart.bottom_min() > zoomed_min;
        undo += mouse.drag(Qt::LeftButton, 2 * width / 3, width / 3, DRAG_MOVES);
        as_expected &= chart.bottom_min() == all_min && chart.bottom_max() == all_max;
    }
    if (!as_expected) state.SkipWithError("the chart did not zoom, scroll and undo as dragged");
    if (mouse.unpainted_moves > 0) state.SkipWithError("a move was not repainted");
    const double gestures = static_cast<double>(state.iterations());
    state.counters["zoom_ms"] = 1e3 * zoom / gestures;
    state.counters["scroll_ms"] = 1e3 * scroll / gestures;
    state.counters["undo_ms"] = 1e3 * undo / gestures;
    state.counters["move_ms"] = 1e3 * mouse.move_seconds / mouse.moves;
    state.counters["worst_move_ms"] = 1e3 * mouse.worst_move_seconds;
    state.counters["moves"] = mouse.moves;
    state.counters["repainted_moves"] = mouse.moves - mouse.unpainted_moves;
    state.counters["paints"] = mouse.paints();
    state.counters["chart_w"] = width;
    state.counters["per_operation"] =
        benchmark::Counter(3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One move of a right drag that scrolls the chart, zoomed to its middle third, by 2 % of
// its width, back and forth, with the events handled after it: the iteration's time is
// the move's. A move not followed by a repaint fails the benchmark.
void scroll_moves(benchmark::State& state, Zentrel_Chart& chart) {
    Chart_Mouse mouse(chart);
    const int width = mouse.width();
    mouse.drag(Qt::LeftButton, width / 3, 2 * width / 3, 1);
    const double zoomed_min = chart.bottom_min();
    mouse.press(Qt::RightButton, width / 2);
    int k = 0;
    bool scrolled = false;  // by the first move, which leaves the press's place
    for (auto _ : state) {
        mouse.move(width / 2 + (++k % 2) * width / 50);
        if (k == 1) scrolled = chart.bottom_min() != zoomed_min;
    }
    mouse.release(width / 2);
    mouse.drag(Qt::LeftButton, 2 * width / 3, width / 3, 1);
    if (!scrolled) state.SkipWithError("the chart did not scroll");
    if (mouse.unpainted_moves > 0) state.SkipWithError("a move was not repainted");
    state.counters["worst_move_ms"] = 1e3 * mouse.worst_move_seconds;
    state.counters["repainted_moves"] = mouse.moves - mouse.unpainted_moves;
    state.counters["paints"] = mouse.paints();
    state.counters["chart_w"] = width;
}

// The loaded program with the study's 12 surface ECG leads of state.range(0) samples each.
const Loaded_Program* with_surface_ecg(benchmark::State& state) {
    const Loaded_Program* program = loaded_program(state);
    if (!program) return nullptr;
    auto& leads = program->window().STUDY->ECG_Signals;
    for (std::size_t l = 0; l < leads.size(); ++l)
        leads[l] = walk(static_cast<std::size_t>(state.range(0)), 500 + static_cast<unsigned>(l));
    return program;
}

// Runs `measure` on the chart of the plot window, shown, as the ECG plot command fills it
// with the 12 surface ECG leads of state.range(0) samples each; then hides the window.
// Skipped without the program.
void on_ecg_plot(benchmark::State& state, void (*measure)(benchmark::State&, Zentrel_Chart&)) {
    const Loaded_Program* program = with_surface_ecg(state);
    if (!program) return;
    program->window().plot_ECG_from_segment();
    TSingle_Plot_Form& plot = program->windows->Single_Plot_Form();
    plot.show();
    QCoreApplication::processEvents();
    measure(state, *plot.Chart1);
    plot.hide();
}

void BM_PlotZoomScrollUndo(benchmark::State& state) { on_ecg_plot(state, zoom_scroll_undo); }
BENCHMARK(BM_PlotZoomScrollUndo)->Arg(2'000)->Arg(10'000)->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlotDragMove(benchmark::State& state) { on_ecg_plot(state, scroll_moves); }
BENCHMARK(BM_PlotDragMove)->Arg(2'000)->Arg(10'000)->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A chart window of 1000 x 600 with `lines` lines of state.range(0) samples 0.4 ms apart,
// each a random walk, given as whole lines as the signal analysis window gives them, drawn
// with the chart's own pen or `pen_width` pixels wide.
std::unique_ptr<Zentrel_Chart> shown_chart_window(benchmark::State& state, std::optional<int> pen_width = {},
                                                  int lines = 12) {
    offscreen_application();
    auto chart = std::make_unique<Zentrel_Chart>("Chart", nullptr);
    chart->resize(1000, 600);
    const auto n = static_cast<std::size_t>(state.range(0));
    for (int l = 0; l < lines; ++l) {
        const int s = chart->add_series(Series_Kind::Line, QString("Lead%1").arg(l + 1));
        std::vector<double> x(n);
        for (std::size_t i = 0; i < n; ++i) x[i] = 0.0004 * static_cast<double>(i);
        chart->set_points(s, std::move(x), walk(n, 600 + static_cast<unsigned>(l)).Samples);
        if (pen_width) chart->set_pen_width(s, *pen_width);
    }
    chart->show();
    chart->repaint_chart();
    QCoreApplication::processEvents();
    return chart;
}

void BM_ChartZoomScrollUndo(benchmark::State& state) { zoom_scroll_undo(state, *shown_chart_window(state)); }
BENCHMARK(BM_ChartZoomScrollUndo)->Arg(10'000)->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ChartDragMove(benchmark::State& state) { scroll_moves(state, *shown_chart_window(state)); }
BENCHMARK(BM_ChartDragMove)->Arg(10'000)->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The signal analysis window's charts: their two long lines (the primary and the
// secondary signal) 5 px wide, the widest its "Line thickness" offers (the chart adds the
// turned squares of Qt's square caps near each column's extremes, which the 2 px of the
// plot window's leads leave out).
void BM_ChartWideZoomScrollUndo(benchmark::State& state) {
    zoom_scroll_undo(state, *shown_chart_window(state, 5, 2));
}
BENCHMARK(BM_ChartWideZoomScrollUndo)->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ChartWideDragMove(benchmark::State& state) { scroll_moves(state, *shown_chart_window(state, 5, 2)); }
BENCHMARK(BM_ChartWideDragMove)->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The ECG plot command filling the plot window with 12 leads of state.range(0) samples.
void BM_PlotECGFill(benchmark::State& state) {
    const Loaded_Program* program = with_surface_ecg(state);
    if (!program) return;
    TMain_Application_Window& w = program->window();
    for (auto _ : state) {
        w.plot_ECG_from_segment();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PlotECGFill)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
