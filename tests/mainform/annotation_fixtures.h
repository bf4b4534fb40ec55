#pragma once
// A map for the electrogram annotation tests, shown in the started windows: the grid map
// of the point command tests with "LAT" and "Bipolar" kinds, and points whose signals
// are 1000 samples at 1 ms: the local signal a spike at 260 + 3 i, reference and ECG a
// 60-sample pulse at 200 + 7 i on a zero baseline; reference bars at 250, LATs at 0.

#include <QMouseEvent>
#include <QTest>
#include <cmath>

#include "main_window_fixture.h"
#include "point_command_fixtures.h"

// The pulse shape: a bump, steeper on its rising side, so that no shift matches itself.
inline double pulse_sample(int k) { return std::sin(M_PI * (k + 0.5) / 60.0) * (1.0 + k / 60.0); }

inline int pulse_offset(int i) { return 200 + 7 * i; }

inline std::vector<double> pulse_signal(int offset, std::size_t n = 1000) {
    std::vector<double> x(n, 0.0);
    for (int k = 0; k < 60; ++k)
        if (offset + k >= 0 && static_cast<std::size_t>(offset + k) < n) x[static_cast<std::size_t>(offset + k)] = pulse_sample(k);
    return x;
}

inline Surface_Class annotation_map(int n) {
    Surface_Class map = point_map(spread_points(n));
    map.Values_List.Values_Table.push_back(Value_Description_Class::defined("LAT", {.unit = "ms", .lat = true}));
    map.Values_List.Values_Table.push_back(Value_Description_Class::defined("Bipolar", {.unit = "mV", .voltage = true}));
    std::vector<Data_Point>& points = map.Data_Point_Set[0].Data_Points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Data_Point& p = points[i];
        p.Roving_Signal.Samples.assign(1000, 0.0);
        p.Roving_Signal.Samples[260 + 3 * i] = 1.0;
        p.Reference_Signal.Samples = pulse_signal(pulse_offset(static_cast<int>(i)));
        p.ECG_Signal.Samples = pulse_signal(pulse_offset(static_cast<int>(i)));
        p.Reference_Annotation = 250;
        p.LAT_Annotation = 0;
    }
    return map;
}

// The started windows with a recording 3D panel, showing annotation_map(n).
class Annotation_Test : public ::testing::Test {
protected:
    void show_map(int n) {
        window.STUDY->Surfaces.push_back(annotation_map(n));
        window.STUDY->Current_Surface = 0;
        window.update_controls_state();
    }
    Surface_Class& map() const { return window.STUDY->Surfaces[0]; }
    std::vector<Data_Point>& points() const { return map().Data_Point_Set[0].Data_Points; }
    void trigger(const std::string& object_name) const { window.action(object_name)->trigger(); }
    void TearDown() override { ui.verify(); }

    Program_Folder folder;
    Recording_Panel* panel = nullptr;
    Started_Program program{folder, {}, recording_panel(panel)};
    TMain_Application_Window& window = program.window();
    Scripted_User_Interaction& ui = program.ui;
};

inline void send_pane_mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}
