// A CARTO export folder imported through the main window's menu command and shown: a
// 10,242-node sphere with 5,000 points, one electrogram file of 2,500 rows by 24
// channels (about 1.4 GB of text in all) and one point export file per point. Each run
// starts from an empty study and ends at the first frame the 3D panel draws; the
// counters split it into parsing (up to the importer's return), initialisation (the
// rest of the command) and the first frame (from the command's return to the frame on
// screen). Target: the first frame within 0.5 s of the import. The node limit is raised
// above the mesh so that no decimation runs. Needs an X display (xvfb-run).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_import_and_show

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "bench/silent_user_interaction.h"
#include "bench/mainform/silent_modal_runner.h"
#include "display/gl/map_gl_widget.h"
#include "tests/support/carto_sphere_folder.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/main_window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Chooses the folder and the first map, refuses the rest, and notes when the importer
// handed over to the initialisation.
class Import_UI : public Silent_User_Interaction {
public:
    std::string Folder;
    Clock::time_point Parsed;
    void message(const std::string&) override {}
    std::optional<std::string> choose_folder(const std::string&, const std::string&) override { return Folder; }
    int select_from_list(const std::string&, std::vector<std::string>&, const std::vector<std::string>&) override {
        return 0;
    }
    void progress_add(const std::string& line) override {
        if (line == "Initialization...") Parsed = Clock::now();
    }
};

struct Folder {
    fs::path path = fs::temp_directory_path() / "zentrel_import_and_show_bench";
    Folder() {
        fs::remove_all(path);
        carto_sphere::write_folder(path, {.maps = 1, .levels = 5, .points = 5000, .rows = 2500, .sites = 20});
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void BM_ImportAndShowCarto(benchmark::State& state) {
    static Folder folder;
    Import_UI ui;
    ui.Folder = folder.path.string();
    Silent_Modal_Runner modal{Modal_Result::OK};
    TMain_Application_Window window(ui, modal, Program_Paths{});
    window.Data_IO.Application_Settings.Max_Geometry_Nodes_Number = 20000;
    auto* widget = window.findChild<Map_GL_Widget*>("Map_GL_Widget");
    int frames = 0;
    QObject::connect(widget, &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });
    window.resize(1280, 960);
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    double parse = 0.0, init = 0.0, frame = 0.0;
    for (auto _ : state) {
        window.close_workspace();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        const int frames_before = frames;
        const Clock::time_point start = Clock::now();
        window.action("ImportCARTOexportfolder1")->trigger();
        const Clock::time_point imported = Clock::now();
        while (frames == frames_before && seconds(imported, Clock::now()) < 60.0)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        const Clock::time_point shown = Clock::now();
        state.SetIterationTime(seconds(start, shown));
        parse += seconds(start, ui.Parsed);
        init += seconds(ui.Parsed, imported);
        frame += seconds(imported, shown);
        if (window.STUDY->Surfaces.size() != 1 || window.STUDY->Surfaces[0].Data_Point_Set[0].Data_Points.size() != 5000)
            state.SkipWithError("the import did not give one map of 5,000 points");
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["parse_s"] = parse / runs;
    state.counters["init_s"] = init / runs;
    state.counters["first_frame_s"] = frame / runs;
    state.counters["nodes"] = static_cast<double>(window.STUDY->Surfaces[0].Surface_Node_Set.size());
    window.close_workspace();
}

BENCHMARK(BM_ImportAndShowCarto)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
