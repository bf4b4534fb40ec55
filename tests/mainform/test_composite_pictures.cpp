// The two composite picture batches offscreen: the 3D view's renderings come from a fake
// that paints a solid colour per (current value, view) and records what was asked, the
// analysis window's band from a fake of one colour; the written JPEGs are decoded back.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "main_window_fixture.h"
#include "support/qt/colour_near.h"
#include "support/qt/decoded_jpeg.h"
#include "support/vurad_study_builder.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/display_options_form.h"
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
const QColor BAND_COLOUR(40, 200, 60);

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

// One rendering asked of the 3D view.
struct View_Request {
    std::string Value;  // map 0's current value
    bool AP = false;
    bool Contours = false;
    bool Segment_Names = false;
    bool operator==(const View_Request&) const = default;
};

class CompositePictures : public Started_Program_Test {
protected:
    void SetUp() override {
        window.Panel_1->resize(W, H);
        OpenGL_Panel_Base front;
        front.set_NavX_AP_view();
        window.Grab_View_Picture = [this, front_rotation = front.ThisRot] {
            const Values_List_Class& values = window.STUDY->Surfaces[0].Values_List;
            View_Request r;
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
        window.Grab_Analysis_Band = [] {
            QImage band(1500, 700, QImage::Format_RGB888);
            band.fill(BAND_COLOUR);
            return band;
        };
    }
    TDisplay_Options_Form_1& options() { return window.Windows->Forms().Display_Options_Form_1(); }
    // The ten requests of one file: each value AP, then PA.
    static std::vector<View_Request> pairs_of(const std::vector<std::string>& values, bool lat_first) {
        std::vector<View_Request> out;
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
    std::vector<View_Request> requests;
    std::vector<double> zooms;  // the camera distance at each rendering
};

const std::vector<std::string> TIME_SHIFT_VALUES(VALUES.begin(), VALUES.begin() + 5);

//---- Time-shift pictures -------------------------------------------------------------------

// A two-map study gets its 2000 x 1440 picture; a one-map study fails by name and a text
// file is skipped, with no box but the closing one; the display is left as the batch set it.
TEST_F(CompositePictures, TimeShiftPicturesOfAFolder) {
    const fs::path folder = tmp / "dravo";
    fs::create_directories(folder);
    const std::vector<Surface_Class> maps = vurad_maps();
    save_vurad_study(folder / "a.zentrel", maps);
    save_vurad_study(folder / "one.zentrel", {maps[0]});
    write_file_bytes(folder / "notes.txt", "not a study\n");

    ui.expect_text(DROP_CAPTION, "30", Modal_Result::Cancel);  // read whichever button
    ui.expect_question(ZOOM_QUESTION, User_Interaction::Answer::No);
    ui.expect_choose_folder(DRAVO_CAPTION, folder.string());
    ui.expect_message(Regex("Done\n1 cases succeeded, 1 skipped, 1 failed\n[^\n]*one\\.zentrel: fewer than 2 maps"));
    window.action(TIME_SHIFT_PICTURES)->trigger();
    ui.verify();
    EXPECT_EQ(ui.messages().size(), 1u);

    EXPECT_EQ(requests, pairs_of(TIME_SHIFT_VALUES, false));
    EXPECT_FALSE(fs::exists(folder / "one.zentrel.jpg"));
    EXPECT_FALSE(fs::exists(folder / "notes.txt.jpg"));
    const Decoded picture = decode(folder / "a.zentrel.jpg");
    ASSERT_EQ(picture.width, 2000);
    ASSERT_EQ(picture.height, 1440);
    EXPECT_EQ(picture.components, 3);
    EXPECT_FALSE(picture.progressive);
    expect_cells(picture, TIME_SHIFT_VALUES,
                 {{0, 30}, {0, H + 30}, {3 * W, 30}, {3 * W, H + 30}, {3 * W, 2 * H + 30}});
    EXPECT_TRUE(colour_near(picture.at(1400, 780), view_colour("AcQmap Focal", true), 16));  // over the band
    EXPECT_TRUE(colour_near(picture.at(300, 1000), BAND_COLOUR, 16));
    EXPECT_TRUE(colour_near(picture.at(1000, 300), Qt::white, 16));
    EXPECT_TRUE(colour_near(picture.at(1900, 1400), Qt::white, 16));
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
    EXPECT_TRUE(window.Windows->TwoPlot_Form().Close_Button->isHidden());
    EXPECT_FALSE(window.Windows->NL_Analysis_Form().isVisible());
    EXPECT_TRUE(window.Show_Messages_Flag);
}

// A picture that cannot be written fails its file only, named, and leaves no file; Yes to
// the zoom question only moves the camera back.
TEST_F(CompositePictures, TimeShiftPicturesWriteFailureFailsItsFileOnly) {
    const fs::path folder = tmp / "dravo";
    fs::create_directories(folder / "a.zentrel.jpg");  // a folder where the picture goes
    save_vurad_study(folder / "a.zentrel", vurad_maps());
    save_vurad_study(folder / "b.zentrel", vurad_maps());

    ui.expect_text(DROP_CAPTION, "30");
    ui.expect_question(ZOOM_QUESTION, User_Interaction::Answer::Yes);
    ui.expect_choose_folder(DRAVO_CAPTION, folder.string());
    ui.expect_message(Regex("Done\n1 cases succeeded, 0 skipped, 1 failed\n[^\n]*a\\.zentrel: .+"));
    window.action(TIME_SHIFT_PICTURES)->trigger();
    ui.verify();
    EXPECT_EQ(zooms, std::vector<double>(20, -185.0));
    // b.zentrel, the last file, stays loaded with the last value current on both maps.
    ASSERT_EQ(window.STUDY->Surfaces.size(), 2u);
    for (const Surface_Class& map : window.STUDY->Surfaces) EXPECT_EQ(map.Values_List.Current_Value_Name, "AcQmap Focal");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.zentrel", "a.zentrel.jpg", "b.zentrel", "b.zentrel.jpg"}));
    EXPECT_TRUE(fs::is_empty(folder / "a.zentrel.jpg"));
    EXPECT_EQ(decode(folder / "b.zentrel.jpg").width, 5 * W);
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

// A one-map paced workspace: a 4 x 3 AcQMap grid (nodes 10 mm apart), LIA counted once
// at node 0, LRA at node 11, Focal at node 5, a uniform LAT; with `extra_point` set 0
// holds one point more than the nodes.
Surface_Class chi_map(bool extra_point) {
    Surface_Class m = acq_grid_map(4, 3, 50, 1.0);
    flag_cells(m, "LIA", 0, 10, 19);
    flag_cells(m, "LRA", 11, 10, 19);
    flag_cells(m, "Focal", 5, 20, 29);
    finish_acq_map(m);
    set_uniform_kind(m, "'movie map' LAT", 5.0);
    if (extra_point) m.Data_Point_Set[0].Data_Points.push_back(m.Data_Point_Set[0].Data_Points.back());
    return m;
}

// Every workspace of the folder gets its 1600 x 630 picture named after the whole entry
// and titled without "__AllDDAItems" and ".zentrel"; a point count that differs from the
// node count is logged and the file still pictured; the display is left as the batch set it.
TEST_F(CompositePictures, LatMapPicturesOfAFolder) {
    const fs::path folder = tmp / "chi";
    fs::create_directories(folder);
    save_vurad_study(folder / "x__AllDDAItems.zentrel", {chi_map(true)});
    save_vurad_study(folder / "y.zentrel", {chi_map(false)});

    ui.expect_choose_folder(WORKSPACE_CAPTION, folder.string());
    ui.expect_text(RADIUS_CAPTION, "15", Modal_Result::Cancel);  // read whichever button
    ui.expect_message("Done\n2 cases succeeded, 0 skipped, 0 failed");
    window.action(LAT_MAP_PICTURES)->trigger();
    ui.verify();
    EXPECT_EQ(ui.messages().size(), 1u);
    const std::vector<std::string>& log = ui.progress_lines();
    const auto lines_with = [&](const std::string& part) {
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_EQ(lines_with("Nodes and dPs number differ in x__AllDDAItems.zentrel"), 1);
    EXPECT_EQ(lines_with("differ in y.zentrel"), 0);

    const std::vector<View_Request> one_file = pairs_of(LAT_VALUES, true);
    std::vector<View_Request> expected = one_file;
    expected.insert(expected.end(), one_file.begin(), one_file.end());
    EXPECT_EQ(requests, expected);
    for (const char* name : {"x__AllDDAItems.zentrel.jpg", "y.zentrel.jpg"}) {
        SCOPED_TRACE(name);
        const Decoded picture = decode(folder / name);
        ASSERT_EQ(picture.width, 1600);
        ASSERT_EQ(picture.height, 630);
        EXPECT_EQ(picture.components, 3);
        EXPECT_FALSE(picture.progressive);
        expect_cells(picture, LAT_VALUES, {{0, 30}, {2 * W, 30}, {0, H + 30}, {2 * W, H + 30}});
        for (const QPoint& label : {QPoint(300, 30), QPoint(1100, 30), QPoint(300, H + 30), QPoint(1100, H + 30)})
            EXPECT_TRUE(dark_inside(picture, label.x(), label.y(), 100, 40)) << label.x() << "," << label.y();
        EXPECT_TRUE(dark_inside(picture, 480, 2, 100, 28));  // the title
        EXPECT_TRUE(colour_near(picture.at(1590, 10), Qt::white, 16));
    }

    // y.zentrel stays loaded: its pattern regions grown by one ring of 15 mm.
    Surface_Class& map = window.STUDY->Surfaces[0];
    const int lia = map.Values_List.get_value_ptr("AcQmap LIA");
    for (int n : {1, 4, 5}) EXPECT_EQ(map.Surface_Node_Set[static_cast<std::size_t>(n)].get_value(0, lia), 1.0) << n;
    EXPECT_EQ(map.Surface_Node_Set[2].get_value(0, lia), 0.0);
    EXPECT_EQ(map.Values_List.Current_Value_Name, "AcQmap Focal");
    EXPECT_FALSE(map.Values_List.Values_Table[static_cast<std::size_t>(map.Values_List.get_value_ptr("'movie map' LAT"))]
                     .Contours_Display_Flag);
    const OpenGL_Panel_Display_Parameters_class& view = window.OpenGL_Panel_1->Display_Parameters;
    EXPECT_EQ(view.Zoom_Z, -190.0);
    EXPECT_EQ(zooms, std::vector<double>(16, -190.0));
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
