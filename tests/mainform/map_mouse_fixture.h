#pragma once
// The program's windows with a recording 3D panel whose camera the test fixes (picks use
// the CPU camera of the last frame), flat square samples facing the camera, and mouse
// events sent to Panel_1 as the person's mouse would send them.

#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <algorithm>
#include <set>

#include "main_window_fixture.h"
#include "support/grid_surface.h"
#include "surface/brush_reference.h"
#include "ui/forms/form_widgets.h"

// A square sample of n x n nodes `spacing` mm apart in the plane z = 0, centred on
// (dx, 0, 0), every triangle at -1.
inline Surface_Class facing_square(int n, double dx, double spacing = 1.0) {
    Surface_Class map;
    map.generate_square_sample(nullptr, n, n, spacing);
    for (Geometry_Vertex& v : map.Surface_Node_Set) {
        v.Position = {v.Position[0] + dx, v.Position[2], 0.0};
        v.Original_Position = v.Position;
    }
    map.calculate_normals();
    for (Geometry_Triangle& t : map.Triangles_Set) t.Segment_Id = -1;
    return map;
}

// The first triangle whose first node is `node`; -1 when none.
inline int triangle_starting_at(const Surface_Class& map, int node) {
    for (std::size_t t = 0; t < map.Triangles_Set.size(); ++t)
        if (map.Triangles_Set[t].Nodes[0] == node) return static_cast<int>(t);
    return -1;
}

class Mouse_Program {
public:
    Mouse_Program() : program(folder, {}, recording_panel(panel)) {
        // A plain camera 14 mm in front of the origin, looking down -z.
        panel->ThisRot = panel->LastRot = identity_mat3();
        panel->Transform = identity_mat4();
        panel->Display_Parameters.Zoom_Z = -14.0;
        panel->set_viewport(400, 400);
        panel->compute_frame_camera();
    }
    TMain_Application_Window& window() const { return program.window(); }
    STUDY_Class& study() const { return *program.window().STUDY; }

    // Maps into the study, the first current.
    void add_map(Surface_Class map) {
        study().Surfaces.push_back(std::move(map));
        study().Current_Surface = 0;
    }

    // Picks the first triangle of map 0 whose first node is `node` and runs the popup
    // item on it.
    void run_on_node(const char* item, int node) {
        Surface_Class& map = study().Surfaces[0];
        map.Current_Triangle_Ptr = triangle_starting_at(map, node);
        ASSERT_GE(map.Current_Triangle_Ptr, 0) << node;
        window().action(item)->trigger();
    }

    // The pixel where the camera of the last frame shows p.
    QPoint pixel_of(const std::array<double, 3>& p) const {
        const vec4 clip = panel->Projection_Matrix *
                          (panel->Frame_Modelview_Matrix *
                           vec4(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), 1.0f));
        const double x = (clip.v[0] / clip.v[3] + 1.0) / 2.0 * panel->Viewport_Width;
        const double y = (1.0 - clip.v[1] / clip.v[3]) / 2.0 * panel->Viewport_Height;
        return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    }
    QPoint centroid_pixel(int map, int triangle) const {
        const Surface_Class& m = study().Surfaces[static_cast<std::size_t>(map)];
        std::array<double, 3> c{0, 0, 0};
        for (int n : m.Triangles_Set[static_cast<std::size_t>(triangle)].Nodes)
            for (std::size_t a = 0; a < 3; ++a) c[a] += m.Surface_Node_Set[static_cast<std::size_t>(n)].Position[a] / 3.0;
        return pixel_of(c);
    }

    void press(Qt::MouseButton button, QPoint at) { send(QEvent::MouseButtonPress, at, button, button); }
    void move(Qt::MouseButtons held, QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, held); }
    void release(Qt::MouseButton button, QPoint at) { send(QEvent::MouseButtonRelease, at, button, Qt::NoButton); }
    // Press, a move to each point, release at the last one.
    void drag(Qt::MouseButton button, QPoint from, const std::vector<QPoint>& through) {
        press(button, from);
        for (const QPoint& p : through) move(button, p);
        release(button, through.empty() ? from : through.back());
    }

    // Segment_No_ComboBox on the last entry carrying the id (an entry "S<id>" is added to
    // the list and the box when there is none).
    void choose_segment(int id) {
        auto& segments = window().Segments_List.Segments;
        if (std::none_of(segments.begin(), segments.end(), [id](const Segment& s) { return s.Id == id; })) {
            Segment s;
            s.Name = "S" + std::to_string(id);
            s.Id = id;
            segments.push_back(s);
            window().Segment_No_ComboBox->addItem(QString::fromStdString(s.Name));
        }
        for (std::size_t i = 0; i < segments.size(); ++i)
            if (segments[i].Id == id) window().Segment_No_ComboBox->setCurrentIndex(static_cast<int>(i));
    }
    // Painting on with this brush size index and segment id, lock off.
    void paint_with(int size_index, int id) {
        window().Paint_Segments_CheckBox->setChecked(true);
        window().Segmentation_Brush_Size_RadioGroup->set_item_index(size_index);
        choose_segment(id);
    }

    Program_Folder folder;
    Recording_Panel* panel = nullptr;
    Started_Program program;

private:
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(window().Panel_1->mapToGlobal(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(window().Panel_1, &event);
    }
};
