// The two composite picture batches from the menu, offscreen: the 3D view's renderings
// come from a fake that paints a solid colour per (current value, view) and records what
// was asked, the band from the signal analysis window itself; the written JPEGs are
// decoded back. (The batches' loops, cases and failures are checked without a window in
// tests/workflows/test_composite_pictures.cpp.)

#include <gtest/gtest.h>

#include <QTabWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "main_window_fixture.h"
#include "support/qt/colour_near.h"
#include "support/qt/decoded_jpeg.h"
#include "support/vurad_study_builder.h"
#include "ui/forms/nl_analysis_form.h"

namespace fs = std::filesystem;

namespace {

const std::string DROP_CAPTION = "Relative percentage drop defining cutoff threhsold?";
const std::string ZOOM_QUESTION = "Extra large zoom out?";
const std::string DRAVO_CAPTION = "Select folder with Dravo studies";
const std::string WORKSPACE_CAPTION = "Select folder with workspace files";
const std::string RADIUS_CAPTION = "Radius around 30% cutoff zone to include in disc? [mm]";
const std::string TIME_SHIFT_PICTURES = "Createtimeshiftspictures1";
const std::string LAT_MAP_PICTURES = "MassanalysiscreateLATmapspics1";
const std::vector<std::string> VALUES = {"Inter-chamber coherence", "Mean AFCL", "AcQmap LIA",
                                         "AcQmap LRA", "AcQmap Focal", "'movie map' LAT"};
constexpr int W = 400;
constexpr int H = 300;

// A distinct dark colour of each value and view.
QColor view_colour(const std::string& value, bool ap) {
    const auto v = static_cast<int>(std::find(VALUES.begin(), VALUES.end(), value) - VALUES.begin());
    return QColor::fromHsv((v * 60 + (ap ? 0 : 30)) % 360, 255, 160);
}

// Some pixel of the w x h box at (x, y) is dark.
bool dark_inside(const Decoded& picture, int x, int y, int w, int h) {
    for (int j = y; j < y + h && j < picture.height; ++j)
        for (int i = x; i < x + w && i < picture.width; ++i)
            if (picture.at(i, j).lightness() < 80) return true;
    return false;
}

// One rendering asked of the 3D view, as the window stood then.
struct Rendering {
    std::string Value;  // map 0's current value
    bool AP = false;
    bool Contours = false;
    bool Segment_Names = false;
    bool operator==(const Rendering&) const = default;
};

class CompositePictures : public Started_Program_Test {
protected:
    void SetUp() override {
        window.Panel_1->resize(W, H);
        OpenGL_Panel_Base front;
        front.set_NavX_AP_view();
        window.Grab_View_Picture = [this, front_rotation = front.ThisRot] {
            const Values_List_Class& values = window.STUDY->Surfaces[0].Values_List;
            Rendering r;
            r.Value = values.Current_Value_Name;
            r.AP = std::memcmp(window.OpenGL_Panel_1->ThisRot.m, front_rotation.m, sizeof front_rotation.m) == 0;
            r.Contours = values.get_current_value_contours_display_flag();
            r.Segment_Names = window.OpenGL_Panel_1->Display_Parameters.Display_Segment_Names;
            requests.push_back(r);
            zooms.push_back(window.OpenGL_Panel_1->Display_Parameters.Zoom_Z);
            QImage picture(window.Panel_1->size(), QImage::Format_RGB888);
            picture.fill(view_colour(r.Value, r.AP));
            return picture;
        };
    }
    // The ten requests of one file: each value AP, then PA.
    static std::vector<Rendering> pairs_of(const std::vector<std::string>& values, bool lat_first) {
        std::vector<Rendering> out;
        for (std::size_t v = 0; v < values.size(); ++v)
            for (bool ap : {true, false}) out.push_back({values[v], ap, lat_first && v == 0, lat_first && v == 0});
        return out;
    }
    // The cell centres of each value's pair hold the fake's colours.
    static void expect_cells(const Decoded& picture, const std::vector<std::string>& values,
                             const std::vector<QPoint>& cells) {
        for (std::size_t v = 0; v < values.size(); ++v)
            for (bool ap : {true, false}) {
                const int x = cells[v].x() + (ap ? 0 : W) + W / 2, y = cells[v].y() + H / 2;
                EXPECT_TRUE(colour_near(picture.at(x, y), view_colour(values[v], ap), 16)) << values[v] << " " << ap;
            }
    }
    std::vector<Rendering> requests;
    std::vector<double> zooms;  // the camera distance at each rendering
};

const std::vector<std::string> TIME_SHIFT_VALUES(VALUES.begin(), VALUES.begin() + 5);

//---- Time-shift pictures -------------------------------------------------------------------

// A two-map study's 2000 x 1440 picture: the renderings in their cells, the analysis
// window's own band below them, the labels and the title; the display is left as the batch
// set it, and Yes to the zoom question only moves the camera back.
TEST_F(CompositePictures, TimeShiftPicturesFromTheMenu) {
    const fs::path folder = tmp / "dravo";
    fs::create_directories(folder);
    save_vurad_study(folder / "a.zentrel", vurad_maps());

    ui.expect_text(DROP_CAPTION, "30", Modal_Result::Cancel);  // read whichever button
    ui.expect_question(ZOOM_QUESTION, User_Interaction::Answer::No);
    ui.expect_choose_folder(DRAVO_CAPTION, folder.string());
    ui.expect_message("Done\n1 cases succeeded, 0 skipped, 0 failed");
    window.action(TIME_SHIFT_PICTURES)->trigger();
    ui.verify();
    EXPECT_EQ(ui.messages().size(), 1u);

    EXPECT_EQ(requests, pairs_of(TIME_SHIFT_VALUES, false));
    const Decoded picture = decode(folder / "a.zentrel.jpg");
    ASSERT_EQ(picture.width, 2000);
    ASSERT_EQ(picture.height, 1440);
    EXPECT_EQ(picture.components, 3);
    EXPECT_FALSE(picture.progressive);
    expect_cells(picture, TIME_SHIFT_VALUES,
                 {{0, 30}, {0, H + 30}, {3 * W, 30}, {3 * W, H + 30}, {3 * W, 2 * H + 30}});
    EXPECT_TRUE(colour_near(picture.at(1400, 780), view_colour("AcQmap Focal", true), 16));  // over the band
    // The band is the analysis window's page control as it shows the last file's run.
    QTabWidget& pages = *window.Windows->NL_Analysis_Form().PageControl1;
    const QImage band = pages.grab(QRect(0, 20, pages.width() - 70, pages.height() - 70)).toImage();
    ASSERT_GT(band.height(), 100);
    ASSERT_GT(band.width(), 300);
    const int top = 2 * H + 30;
    for (const QPoint& at : {QPoint(300, top + band.height() / 2), QPoint(5, top + 5),
                             QPoint(std::min(band.width(), 3 * W) / 2, top + band.height() - 5)}) {
        EXPECT_TRUE(colour_near(picture.at(at.x(), at.y()), band.pixelColor(at.x(), at.y() - top), 24))
            << at.x() << "," << at.y();
    }
    EXPECT_TRUE(colour_near(picture.at(1000, 300), Qt::white, 16));
    for (const QPoint& label : {QPoint(300, 0), QPoint(300, H + 30), QPoint(1500, 0), QPoint(1500, H + 30),
                                QPoint(1500, 2 * H + 30)})
        EXPECT_TRUE(dark_inside(picture, label.x(), label.y(), 100, 40)) << label.x() << "," << label.y();
    EXPECT_TRUE(dark_inside(picture, 2 * W, 2, 100, 100));  // the title "a"

    const OpenGL_Panel_Display_Parameters_class& view = window.OpenGL_Panel_1->Display_Parameters;
    EXPECT_EQ(zooms, std::vector<double>(10, -140.0));
    EXPECT_EQ(view.Pan_X, -3);
    EXPECT_EQ(view.Pan_Y, 11);
    EXPECT_EQ(view.Font_ID, 5);
    EXPECT_FALSE(view.Draw_Data_Points);
    EXPECT_FALSE(view.Display_Segment_Names);
    EXPECT_FALSE(window.Windows->NL_Analysis_Form().isVisible());
    EXPECT_TRUE(window.Show_Messages_Flag);
    for (const Surface_Class& map : window.STUDY->Surfaces) EXPECT_EQ(map.Values_List.Current_Value_Name, "AcQmap Focal");

    zooms.clear();
    ui.expect_text(DROP_CAPTION, "30");
    ui.expect_question(ZOOM_QUESTION, User_Interaction::Answer::Yes);
    ui.expect_choose_folder(DRAVO_CAPTION, folder.string());
    ui.expect_question(SAVE_QUESTION, User_Interaction::Answer::No);
    ui.expect_message("Done\n1 cases succeeded, 1 skipped, 0 failed");  // the picture too
    window.action(TIME_SHIFT_PICTURES)->trigger();
    ui.verify();
    EXPECT_EQ(zooms, std::vector<double>(10, -185.0));
    EXPECT_EQ(decode(folder / "a.zentrel.jpg").width, 5 * W);
}

// Cancelling the folder still ends with "Done"; a panel of 40 rows or fewer ends the
// command with its message before anything loads.
TEST_F(CompositePictures, TimeShiftPicturesCancelledOrPanelTooSmall) {
    ui.expect_text(DROP_CAPTION, "30");
    ui.expect_question(ZOOM_QUESTION, User_Interaction::Answer::No);
    ui.expect_choose_folder(DRAVO_CAPTION, std::nullopt);
    ui.expect_message("Done");
    window.action(TIME_SHIFT_PICTURES)->trigger();
    ui.verify();

    const fs::path folder = tmp / "dravo";
    fs::create_directories(folder);
    save_vurad_study(folder / "a.zentrel", vurad_maps());
    window.Panel_1->resize(W, 40);
    ui.expect_text(DROP_CAPTION, "30");
    ui.expect_question(ZOOM_QUESTION, User_Interaction::Answer::No);
    ui.expect_choose_folder(DRAVO_CAPTION, folder.string());
    ui.expect_message("The 3D panel is too small for pictures.");
    window.action(TIME_SHIFT_PICTURES)->trigger();
    ui.verify();
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(fs::exists(folder / "a.zentrel.jpg"));
    EXPECT_TRUE(window.Show_Messages_Flag);
}

//---- LAT and pattern map pictures of CHI workspaces ---------------------------------------

const std::vector<std::string> LAT_VALUES = {"'movie map' LAT", "AcQmap LIA", "AcQmap LRA", "AcQmap Focal"};

// A workspace's 1600 x 630 picture named after the whole entry and titled without
// "__AllDDAItems" and ".zentrel"; the display is left as the batch set it.
TEST_F(CompositePictures, LatMapPicturesFromTheMenu) {
    const fs::path folder = tmp / "chi";
    fs::create_directories(folder);
    save_vurad_study(folder / "x__AllDDAItems.zentrel", {chi_map(false)});

    ui.expect_choose_folder(WORKSPACE_CAPTION, folder.string());
    ui.expect_text(RADIUS_CAPTION, "15", Modal_Result::Cancel);  // read whichever button
    ui.expect_message("Done\n1 cases succeeded, 0 skipped, 0 failed");
    window.action(LAT_MAP_PICTURES)->trigger();
    ui.verify();
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(requests, pairs_of(LAT_VALUES, true));

    const Decoded picture = decode(folder / "x__AllDDAItems.zentrel.jpg");
    ASSERT_EQ(picture.width, 1600);
    ASSERT_EQ(picture.height, 630);
    EXPECT_EQ(picture.components, 3);
    EXPECT_FALSE(picture.progressive);
    expect_cells(picture, LAT_VALUES, {{0, 30}, {2 * W, 30}, {0, H + 30}, {2 * W, H + 30}});
    for (const QPoint& label : {QPoint(300, 30), QPoint(1100, 30), QPoint(300, H + 30), QPoint(1100, H + 30)})
        EXPECT_TRUE(dark_inside(picture, label.x(), label.y(), 100, 40)) << label.x() << "," << label.y();
    EXPECT_TRUE(dark_inside(picture, 480, 2, 100, 28));  // the title
    EXPECT_TRUE(colour_near(picture.at(1590, 10), Qt::white, 16));

    Surface_Class& map = window.STUDY->Surfaces[0];
    EXPECT_EQ(map.Values_List.Current_Value_Name, "AcQmap Focal");
    EXPECT_FALSE(map.Values_List.Values_Table[static_cast<std::size_t>(map.Values_List.get_value_ptr("'movie map' LAT"))]
                     .Contours_Display_Flag);
    const OpenGL_Panel_Display_Parameters_class& view = window.OpenGL_Panel_1->Display_Parameters;
    EXPECT_EQ(view.Zoom_Z, -190.0);
    EXPECT_EQ(zooms, std::vector<double>(8, -190.0));
    EXPECT_EQ(view.Font_ID, 5);
    EXPECT_FALSE(view.Draw_Data_Points);
    EXPECT_FALSE(view.Display_Segment_Names);
    EXPECT_TRUE(window.Show_Messages_Flag);
}

// Without a drawing 3D panel every workspace fails by name and nothing is written.
TEST_F(CompositePictures, LatMapPicturesWithoutThreeDViewFail) {
    const fs::path folder = tmp / "chi";
    fs::create_directories(folder);
    save_vurad_study(folder / "y.zentrel", {chi_map(false)});
    window.Grab_View_Picture = {};
    ui.expect_choose_folder(WORKSPACE_CAPTION, folder.string());
    ui.expect_text(RADIUS_CAPTION, "5");
    ui.expect_message(Regex("Done\n0 cases succeeded, 0 skipped, 1 failed\n[^\n]*y\\.zentrel: no 3D view to draw"));
    window.action(LAT_MAP_PICTURES)->trigger();
    ui.verify();
    EXPECT_FALSE(fs::exists(folder / "y.zentrel.jpg"));
    // The LAT cells' settings are undone even so.
    EXPECT_FALSE(window.OpenGL_Panel_1->Display_Parameters.Display_Segment_Names);
}

}  // namespace
