// The LAT map picture batch with the real OpenGL panel: its cells are the panel's own
// renderings, so a map drawn by the software renderer shows in them.

#include <QTest>
#include <gtest/gtest.h>

#include "gl/gl_test_support.h"
#include "gl/shown_gl_program.h"
#include "mainform/main_window_fixture.h"
#include "support/qt/decoded_jpeg.h"
#include "support/sphere_mesh.h"
#include "support/vurad_study_builder.h"

namespace fs = std::filesystem;

namespace {

// A sphere of radius 40 mm with one point per node and the four values of the pictures.
Surface_Class sphere_with_picture_values() {
    Surface_Class m;
    make_sphere(m, 40.0, 2);
    Data_Point_Set_Class set;
    for (const Geometry_Vertex& node : m.Surface_Node_Set) {
        Data_Point p;
        p.Position = p.Original_Position = node.Position;
        set.Data_Points.push_back(p);
    }
    m.Data_Point_Set.push_back(set);
    m.Current_Data_Points_Set_Ptr = 0;
    set_uniform_kind(m, "'movie map' LAT", 5.0);
    for (const std::string& kind : PATTERN_KINDS) set_uniform_kind(m, "AcQmap " + kind, 2.0);
    return m;
}

int colour_sum(const QColor& c) { return c.red() + c.green() + c.blue(); }

}  // namespace

TEST(CompositePictures, GlSnapshotShowsTheMapInItsCell) {
    Shown_Gl_Program program;
    ASSERT_TRUE(program.show(900, 700));
    TMain_Application_Window& window = program.window;
    Scripted_User_Interaction& ui = program.ui;

    Temp_Folder tmp;
    const fs::path chi = tmp / "chi";
    fs::create_directories(chi);
    save_vurad_study(chi / "s.zentrel", {sphere_with_picture_values()});
    ui.expect_choose_folder("Select folder with workspace files", chi.string());
    ui.expect_text("Radius around 30% cutoff zone to include in disc? [mm]", "5");
    ui.expect_message("Done\n1 cases succeeded, 0 skipped, 0 failed");
    window.action("MassanalysiscreateLATmapspics1")->trigger();
    ui.verify();
    keep_gl_driver_loaded();

    const int W = window.Panel_1->width(), H = window.Panel_1->height();
    const Decoded picture = decode(chi / "s.zentrel.jpg");
    ASSERT_EQ(picture.width, 4 * W);
    ASSERT_EQ(picture.height, 2 * H + 30);
    // Each AP cell's centre shows the sphere, not the background of its corner.
    for (const QPoint& cell : {QPoint(0, 30), QPoint(2 * W, 30), QPoint(0, H + 30), QPoint(2 * W, H + 30)}) {
        const QColor centre = picture.at(cell.x() + W / 2, cell.y() + H / 2);
        const QColor corner = picture.at(cell.x() + 4, cell.y() + H - 4);
        EXPECT_GT(std::abs(colour_sum(centre) - colour_sum(corner)), 60) << cell.x() << "," << cell.y();
    }
}
