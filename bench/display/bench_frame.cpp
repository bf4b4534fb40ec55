// Frames of the 3D view on the GL context of a shown widget: paint plus glFinish, the
// median of 30 frames after 3 warm-ups. Runs on an X display (xvfb-run); the renderer
// string is part of the report.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_frame

#include "display/gl/map_gl_widget.h"
#include "display/gl/opengl_panel.h"
#include "model/segments_list.h"
#include "surface/study.h"
#include "tests/support/test_maps.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <memory>
#include <string>

namespace {

// The test maps' level-5 sphere (10,242 nodes, 20,480 triangles, radius 30 mm) with
// 5,000 points and 10 labels, its value drawn with 20 contour levels, 10 ablation points.
void fill_study(STUDY_Class& study, int slices) {
    // Clearing first lets run_frames call this again on the same study: the new map replaces the
    // old one and stays at index 0.
    study.Surfaces.clear();
    study.Surfaces.push_back(sphere_test_map(1, 5000, 10));
    Surface_Class& m = study.Surfaces.back();
    m.Values_List.set_current_value_contours_display_flag(true);
    m.Values_List.set_current_value_contours_interval(3.0);  // 60 mm of range: 20 levels
    for (int i = 0; i < 10; ++i) {
        Ablation_Point_Class a;
        // The largest index is 9 * 997 = 8,973, inside the 10,242 nodes, so the points are spread
        // over the sphere without a range check.
        a.Position = m.Surface_Node_Set[static_cast<std::size_t>(i * 997)].Position;
        m.Ablation_Points.push_back(a);
    }
    for (int k = 0; k < slices; ++k) {
        Image_2D_Class image;
        image.Width = image.Height = 600;
        image.Thumbnail_Width = image.Thumbnail_Height = 150;
        image.Thumbnail_Pixels.resize(150 * 150 * 3);
        // The slice number shifts the pattern, so no two of the ten thumbnails are alike: byte 36
        // is 252 % 251 = 1 in slice 0 and 2 in slice 1.
        for (std::size_t b = 0; b < image.Thumbnail_Pixels.size(); ++b)
            image.Thumbnail_Pixels[b] = static_cast<std::uint8_t>((b * 7 + static_cast<std::size_t>(k)) % 251);
        image.Rotation_Angle = 18.0 * k;
        image.Thickness = 4.0;
        m.Images.Images.push_back(image);
    }
    m.Images.update_data_set();
    study.Current_Surface = 0;
    study.compute_min_max_values();
}

// The panel keeps the addresses of the study, the segments and the widget, so a View must not be
// moved once built.
struct View {
    STUDY_Class study;
    Segments_List_Class segments;
    OpenGL_Panel_Class panel;
    std::unique_ptr<Map_GL_Widget> widget = std::make_unique<Map_GL_Widget>();

    explicit View(int slices) {
        fill_study(study, slices);
        panel.Study = &study;
        panel.Segments_List = &segments;
        panel.Panel = widget.get();
        panel.initialize();
        panel.set_NavX_AP_view();
        panel.Display_Parameters.Palette_Type = PALETTE_WHITE_RED;
        panel.Display_Parameters.set_palette();
        panel.autoscale_data_point_size();
        panel.set_initial_zoom_in_3D_panel();
        panel.prepare_colors_for_display();
        widget->resize(800, 600);
        widget->show();
        QElapsedTimer waited;
        waited.start();
        // No event loop runs here, so the events are pumped by hand until the window is exposed.
        // The handle is null until the native window exists, and the wait gives up after 60 s.
        while (!(widget->windowHandle() && widget->windowHandle()->isExposed()) && waited.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        panel.grab_picture();
    }
    // One synchronous frame.
    void frame() {
        // Painting happens outside the widget's own paint event, so the context must be made
        // current by hand. glFinish blocks until the commands are carried out; without it the time
        // would cover little more than queueing them.
        widget->makeCurrent();
        panel.gl_paint();
        glFinish();
        widget->doneCurrent();
    }
    std::string renderer() {
        widget->makeCurrent();
        const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::string text = r ? r : "(none)";
        widget->doneCurrent();
        return text;
    }
};

View* the_view = nullptr;
// The slice count the study holds now; 0 matches the View(0) built in main.
int view_slices = 0;

// Each repetition enters here again, so the study is refilled and warmed up only when the slice
// count changes.
void run_frames(benchmark::State& state, int slices) {
    View& view = *the_view;
    if (view_slices != slices) {
        fill_study(view.study, slices);
        view.panel.prepare_colors_for_display();
        view_slices = slices;
        for (int i = 0; i < 3; ++i) view.frame();  // warm-up
    }
    for (auto _ : state) view.frame();
    state.counters["contour_lines"] = static_cast<double>(view.study.Surfaces[0].Contour_Lines.size());
}

void BM_Frame_10k(benchmark::State& state) { run_frames(state, 0); }
void BM_Frame_10k_Slices(benchmark::State& state) { run_frames(state, 10); }

// With one iteration per repetition, the median is taken over 30 single frames.
BENCHMARK(BM_Frame_10k)->Iterations(1)->Repetitions(30)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_10k_Slices)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Declared after the application object, so the widget is destroyed before it.
    View view(0);
    the_view = &view;
    for (int i = 0; i < 3; ++i) view.frame();  // warm-up
    benchmark::AddCustomContext("renderer", view.renderer());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
