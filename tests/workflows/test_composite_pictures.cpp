// The two composite picture batches without a window: the renderings come from the
// recording Window_Refresh (a solid colour per current value and view, from the study as
// the window's request left it), the analysis band from a fixed picture; the pictures
// are the descriptions handed to write_picture. (The handlers' questions and the pixels
// of the written JPEGs are checked in tests/mainform/test_composite_pictures.cpp.)

#include <algorithm>
#include <filesystem>

#include "support/acq_study_builder.h"
#include "support/file_bytes.h"
#include "support/vurad_study_builder.h"
#include "workflows/composite_pictures.h"
#include "workflows/view_pictures.h"
#include "workflows/workflow_fixture.h"

namespace fs = std::filesystem;

namespace {

const std::string DRAVO_CAPTION = "Select folder with Dravo studies";
const std::string WORKSPACE_CAPTION = "Select folder with workspace files";
const std::vector<std::string> VALUES = {"Inter-chamber coherence", "Mean AFCL", "AcQmap LIA",
                                         "AcQmap LRA", "AcQmap Focal", "'movie map' LAT"};
const std::vector<std::string> TIME_SHIFT_VALUES(VALUES.begin(), VALUES.begin() + 5);
const std::vector<std::string> LAT_VALUES = {"'movie map' LAT", "AcQmap LIA", "AcQmap LRA", "AcQmap Focal"};
constexpr int W = 400;
constexpr int H = 300;

// A solid picture of w x h pixels.
Decoded_Picture solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Decoded_Picture p;
    p.Width = w;
    p.Height = h;
    for (int i = 0; i < w * h; ++i) p.Rgb.insert(p.Rgb.end(), {r, g, b});
    return p;
}

// The colour of a value's rendering: red its place in VALUES, green the view.
std::uint8_t value_red(const std::string& value) {
    return static_cast<std::uint8_t>(10 + 30 * (std::find(VALUES.begin(), VALUES.end(), value) - VALUES.begin()));
}
std::uint8_t view_green(bool ap) { return ap ? 200 : 100; }

// One rendering the window was asked for, as the study stood then.
struct Rendering {
    std::string Value;  // map 0's current value
    bool AP = false;
    bool Contours = false;  // map 0's current value showed contours
    bool operator==(const Rendering&) const = default;
};

// The pixel parts and text parts of a composite.
std::vector<Composite_Picture::Pixels_Part> pixel_parts(const Composite_Picture& p) {
    std::vector<Composite_Picture::Pixels_Part> out;
    for (const auto& part : p.Parts)
        if (const auto* pixels = std::get_if<Composite_Picture::Pixels_Part>(&part)) out.push_back(*pixels);
    return out;
}
std::vector<Composite_Picture::Text_Part> text_parts(const Composite_Picture& p) {
    std::vector<Composite_Picture::Text_Part> out;
    for (const auto& part : p.Parts)
        if (const auto* text = std::get_if<Composite_Picture::Text_Part>(&part)) out.push_back(*text);
    return out;
}

class CompositePictureBatch : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder);
        w.refresh.view_width = W;
        w.refresh.view_height = H;
        w.refresh.view_picture = [this](const View_Request&, bool ap) {
            const Values_List_Class& values = w.study.Surfaces[0].Values_List;
            renderings.push_back({values.Current_Value_Name, ap, values.get_current_value_contours_display_flag()});
            return solid(W, H, value_red(values.Current_Value_Name), view_green(ap), 7);
        };
        w.refresh.band = solid(1500, 700, 40, 200, 60);
    }
    // The renderings of one file: each value AP, then PA.
    static std::vector<Rendering> pairs_of(const std::vector<std::string>& values, bool lat_first) {
        std::vector<Rendering> out;
        for (std::size_t v = 0; v < values.size(); ++v)
            for (bool ap : {true, false}) out.push_back({values[v], ap, lat_first && v == 0});
        return out;
    }
    // Each value's pair: the AP rendering stretched into the W x H cell at its place, the
    // PA one right of it, each from its top H - 40 rows.
    static void expect_cells(const Composite_Picture& picture, const std::vector<std::string>& values,
                             const std::vector<std::pair<int, int>>& places) {
        const std::vector<Composite_Picture::Pixels_Part> parts = pixel_parts(picture);
        for (std::size_t v = 0; v < values.size(); ++v)
            for (bool ap : {true, false}) {
                SCOPED_TRACE(values[v] + (ap ? " AP" : " PA"));
                const int x = places[v].first + (ap ? 0 : W), y = places[v].second;
                const auto cell = std::find_if(parts.begin(), parts.end(), [&](const auto& p) {
                    return p.X == x && p.Y == y && p.Width == W;
                });
                ASSERT_NE(cell, parts.end());
                EXPECT_EQ(cell->Height, H);
                EXPECT_EQ(cell->Rows, H - 40);
                EXPECT_EQ(cell->Pixels.Rgb, solid(W, H, value_red(values[v]), view_green(ap), 7).Rgb);
            }
    }
    std::string run(const std::function<void(const Workbench&)>& batch) {
        w.ui.clear_messages();
        batch(w.bench());
        w.ui.verify();
        return w.ui.messages().empty() ? "" : w.ui.messages().back();
    }

    Workflow_Bench w;
    fs::path folder = w.folder / "studies";
    std::vector<Rendering> renderings;
};

Time_Shift_Pictures_Parameters time_shift_parameters(double zoom = -140.0, int view_height = H) {
    Time_Shift_Pictures_Parameters p;
    p.Drop_Percent = 30.0;
    p.Zoom = zoom;
    p.View_Height = view_height;
    return p;
}

}  // namespace

//---- Time-shift pictures -------------------------------------------------------------------

// A two-map study gets its 5W x trunc(4.8 H) picture; a one-map study fails by name and a
// text file is skipped, with no box but the closing one.
TEST_F(CompositePictureBatch, TimeShiftPicturesOfAFolder) {
    const std::vector<Surface_Class> maps = vurad_maps();
    save_vurad_study(folder / "a.zentrel", maps);
    save_vurad_study(folder / "one.zentrel", {maps[0]});
    write_file_bytes(folder / "notes.txt", "not a study\n");

    w.ui.expect_choose_folder(DRAVO_CAPTION, folder.string());
    w.ui.expect_message(Regex("Done\n1 cases succeeded, 1 skipped, 1 failed\n[^\n]*one\\.zentrel: fewer than 2 maps"));
    run([](const Workbench& b) { run_time_shift_pictures_batch(b, time_shift_parameters()); });
    EXPECT_EQ(w.ui.messages().size(), 1u);
    EXPECT_TRUE(w.show_messages);

    EXPECT_EQ(renderings, pairs_of(TIME_SHIFT_VALUES, false));
    ASSERT_EQ(w.refresh.view_requests.size(), 5u);
    for (std::size_t v = 0; v < 5; ++v) {
        const View_Request& r = w.refresh.view_requests[v];
        EXPECT_EQ(r.Maps, (std::vector<int>{0, 1}));
        EXPECT_EQ(r.Value, TIME_SHIFT_VALUES[v]);
        EXPECT_EQ(r.Pan_X, -3);
        EXPECT_EQ(r.Pan_Y, 11);
        EXPECT_EQ(r.Zoom, -140.0);
        EXPECT_EQ(r.Font_ID, 5);
        EXPECT_FALSE(r.Data_Points || r.Segment_Names || r.Maps_Alone || r.Contours || r.Arrows);
    }
    // The time shifts ran once, before the renderings, and the band shows them.
    ASSERT_EQ(w.refresh.band_summaries.size(), 1u);
    ASSERT_EQ(w.refresh.band_summaries[0].size(), 5u);
    EXPECT_EQ(w.refresh.band_summaries[0][0].rfind("Global mean AFCL of LA [ms] = ", 0), 0u);
    const auto band_call = std::find(w.refresh.calls.begin(), w.refresh.calls.end(), "analysis_band");
    ASSERT_NE(band_call, w.refresh.calls.end());
    EXPECT_EQ(std::find(w.refresh.calls.begin(), band_call, "render_view_pair Inter-chamber coherence"), band_call);
    EXPECT_EQ(w.analysis.Signals_List.size(), 4u);

    EXPECT_EQ(w.refresh.written_names(folder), std::vector<std::string>{"a.zentrel.jpg"});
    const std::vector<Composite_Picture> pictures = w.refresh.written_of<Composite_Picture>();
    ASSERT_EQ(pictures.size(), 1u);
    const Composite_Picture& picture = pictures[0];
    EXPECT_EQ(picture.Width, 2000);
    EXPECT_EQ(picture.Height, 1440);
    // The band first, unscaled at (0, 2H + 30); the Focal pair is drawn over it.
    const auto& band = std::get<Composite_Picture::Pixels_Part>(picture.Parts.front());
    EXPECT_EQ(std::make_pair(band.X, band.Y), std::make_pair(0, 2 * H + 30));
    EXPECT_EQ(band.Width, 0);
    EXPECT_EQ(band.Pixels.Rgb, w.refresh.band.Rgb);
    expect_cells(picture, TIME_SHIFT_VALUES, {{0, 30}, {0, H + 30}, {3 * W, 30}, {3 * W, H + 30}, {3 * W, 2 * H + 30}});
    // Labels 40 pt (53 pixels) at the second quarter of each pair; the title 70 pt (93 pixels).
    const std::vector<Composite_Picture::Text_Part> texts = text_parts(picture);
    ASSERT_EQ(texts.size(), 6u);
    const std::pair<int, int> labels[] = {{300, 0}, {300, H + 30}, {1500, 0}, {1500, H + 30}, {1500, 2 * H + 30}};
    for (std::size_t v = 0; v < 5; ++v) {
        EXPECT_EQ(texts[v].Text, TIME_SHIFT_VALUES[v]);
        EXPECT_EQ(std::make_pair(texts[v].X, texts[v].Y), labels[v]);
        EXPECT_EQ(texts[v].Pixel_Size, 53);
        EXPECT_FALSE(texts[v].Bold);
        EXPECT_EQ(texts[v].Box_Width, 0);
    }
    EXPECT_EQ(texts[5].Text, "a");
    EXPECT_EQ(std::make_pair(texts[5].X, texts[5].Y), std::make_pair(2 * W, 2));
    EXPECT_EQ(texts[5].Pixel_Size, 93);
    EXPECT_TRUE(texts[5].Bold);
}

// A picture that cannot be written fails its file only, named; the zoom asked for reaches
// every rendering.
TEST_F(CompositePictureBatch, TimeShiftPicturesWriteFailureFailsItsFileOnly) {
    save_vurad_study(folder / "a.zentrel", vurad_maps());
    save_vurad_study(folder / "b.zentrel", vurad_maps());
    w.refresh.write_failures["a.zentrel.jpg"] = "cannot write here";

    w.ui.expect_choose_folder(DRAVO_CAPTION, folder.string());
    w.ui.expect_message(Regex("Done\n1 cases succeeded, 0 skipped, 1 failed\n[^\n]*a\\.zentrel: cannot write here"));
    run([](const Workbench& b) { run_time_shift_pictures_batch(b, time_shift_parameters(-185.0)); });
    ASSERT_EQ(w.refresh.view_requests.size(), 10u);
    for (const View_Request& r : w.refresh.view_requests) EXPECT_EQ(r.Zoom, -185.0);
    // b.zentrel, the last file, stays loaded with the last value current on both maps.
    ASSERT_EQ(w.study.Surfaces.size(), 2u);
    for (const Surface_Class& map : w.study.Surfaces) EXPECT_EQ(map.Values_List.Current_Value_Name, "AcQmap Focal");
    EXPECT_EQ(w.refresh.written_names(folder), (std::vector<std::string>{"a.zentrel.jpg", "b.zentrel.jpg"}));
    EXPECT_EQ(w.refresh.written_of<Composite_Picture>()[1].Width, 5 * W);
}

// Cancelling the folder still ends with "Done"; a panel of 40 rows or fewer ends the
// batch with its message before anything loads.
TEST_F(CompositePictureBatch, TimeShiftPicturesCancelledOrPanelTooSmall) {
    save_vurad_study(folder / "a.zentrel", vurad_maps());
    w.ui.expect_choose_folder(DRAVO_CAPTION, std::nullopt);
    w.ui.expect_message("Done");
    run([](const Workbench& b) { run_time_shift_pictures_batch(b, time_shift_parameters()); });

    w.ui.expect_choose_folder(DRAVO_CAPTION, folder.string());
    w.ui.expect_message(PANEL_TOO_SMALL);
    run([](const Workbench& b) { run_time_shift_pictures_batch(b, time_shift_parameters(-140.0, 40)); });
    EXPECT_TRUE(w.refresh.view_requests.empty());
    EXPECT_TRUE(w.refresh.written.empty());
    EXPECT_TRUE(w.study.Surfaces.empty());
    EXPECT_TRUE(w.show_messages);
}

//---- LAT and pattern map pictures of CHI workspaces ---------------------------------------

// Every workspace of the folder gets its 4W x (2H + 30) picture named after the whole
// entry and titled without "__AllDDAItems" and ".zentrel"; a point count that differs
// from the node count is logged and the file still pictured.
TEST_F(CompositePictureBatch, LatMapPicturesOfAFolder) {
    save_vurad_study(folder / "x__AllDDAItems.zentrel", {chi_map(true)});
    save_vurad_study(folder / "y.zentrel", {chi_map(false)});

    w.ui.expect_choose_folder(WORKSPACE_CAPTION, folder.string());
    w.ui.expect_text(RADIUS_CAPTION, "15", Modal_Result::Cancel);  // read whichever button
    w.ui.expect_message("Done\n2 cases succeeded, 0 skipped, 0 failed");
    run([](const Workbench& b) { run_lat_map_pictures_batch(b, H); });
    EXPECT_EQ(w.ui.messages().size(), 1u);
    EXPECT_TRUE(logged(w.ui, "Nodes and dPs number differ in x__AllDDAItems.zentrel"));
    EXPECT_FALSE(logged(w.ui, "differ in y.zentrel"));

    const std::vector<Rendering> one_file = pairs_of(LAT_VALUES, true);
    std::vector<Rendering> expected = one_file;
    expected.insert(expected.end(), one_file.begin(), one_file.end());
    EXPECT_EQ(renderings, expected);
    ASSERT_EQ(w.refresh.view_requests.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const View_Request& r = w.refresh.view_requests[i];
        EXPECT_EQ(r.Maps, std::vector<int>{0});
        EXPECT_EQ(r.Zoom, -190.0);
        EXPECT_EQ(r.Font_ID, 5);
        EXPECT_FALSE(r.Data_Points);
        // The LAT cells with contours every 3.0 and the segments' names.
        EXPECT_EQ(r.Contours, i % 4 == 0 ? std::optional<double>(3.0) : std::nullopt);
        EXPECT_EQ(r.Segment_Names, i % 4 == 0);
    }

    EXPECT_EQ(w.refresh.written_names(folder), (std::vector<std::string>{"x__AllDDAItems.zentrel.jpg", "y.zentrel.jpg"}));
    const std::vector<Composite_Picture> pictures = w.refresh.written_of<Composite_Picture>();
    ASSERT_EQ(pictures.size(), 2u);
    for (std::size_t f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        const Composite_Picture& picture = pictures[f];
        EXPECT_EQ(picture.Width, 1600);
        EXPECT_EQ(picture.Height, 630);
        expect_cells(picture, LAT_VALUES, {{0, 30}, {2 * W, 30}, {0, H + 30}, {2 * W, H + 30}});
        // Labels and title 30 pt (40 pixels).
        const std::vector<Composite_Picture::Text_Part> texts = text_parts(picture);
        ASSERT_EQ(texts.size(), 5u);
        const std::pair<int, int> labels[] = {{300, 30}, {1100, 30}, {300, H + 30}, {1100, H + 30}};
        for (std::size_t v = 0; v < 4; ++v) {
            EXPECT_EQ(texts[v].Text, LAT_VALUES[v]);
            EXPECT_EQ(std::make_pair(texts[v].X, texts[v].Y), labels[v]);
            EXPECT_EQ(texts[v].Pixel_Size, 40);
        }
        EXPECT_EQ(texts[4].Text, f == 0 ? "x" : "y");
        EXPECT_EQ(std::make_pair(texts[4].X, texts[4].Y), std::make_pair(480, 2));
        EXPECT_EQ(texts[4].Pixel_Size, 40);
        EXPECT_TRUE(texts[4].Bold);
    }

    // y.zentrel stays loaded: its pattern regions grown by one ring of 15 mm, the LAT's
    // contours off again.
    Surface_Class& map = w.study.Surfaces[0];
    const int lia = map.Values_List.get_value_ptr("AcQmap LIA");
    for (int n : {1, 4, 5}) EXPECT_EQ(map.Surface_Node_Set[static_cast<std::size_t>(n)].get_value(0, lia), 1.0) << n;
    EXPECT_EQ(map.Surface_Node_Set[2].get_value(0, lia), 0.0);
    EXPECT_EQ(map.Values_List.Current_Value_Name, "AcQmap Focal");
    EXPECT_FALSE(map.Values_List.Values_Table[static_cast<std::size_t>(map.Values_List.get_value_ptr("'movie map' LAT"))]
                     .Contours_Display_Flag);
    EXPECT_TRUE(w.show_messages);
}

// Without a drawing 3D view every workspace fails by name and nothing is written; the
// LAT's contours are switched off even so.
TEST_F(CompositePictureBatch, LatMapPicturesWithoutThreeDViewFail) {
    save_vurad_study(folder / "y.zentrel", {chi_map(false)});
    w.refresh.view_picture = {};
    w.ui.expect_choose_folder(WORKSPACE_CAPTION, folder.string());
    w.ui.expect_text(RADIUS_CAPTION, "5");
    w.ui.expect_message(Regex("Done\n0 cases succeeded, 0 skipped, 1 failed\n[^\n]*y\\.zentrel: no 3D view to draw"));
    run([](const Workbench& b) { run_lat_map_pictures_batch(b, H); });
    EXPECT_TRUE(w.refresh.written.empty());
    EXPECT_EQ(w.refresh.view_requests.size(), 1u);
    const Surface_Class& map = w.study.Surfaces[0];
    EXPECT_FALSE(map.Values_List.Values_Table[static_cast<std::size_t>(map.Values_List.get_value_ptr("'movie map' LAT"))]
                     .Contours_Display_Flag);
}

// A radius that is no number ends the batch after the folder, before anything loads.
TEST_F(CompositePictureBatch, LatMapPicturesRefuseARadiusThatIsNoNumber) {
    save_vurad_study(folder / "y.zentrel", {chi_map(false)});
    w.ui.expect_choose_folder(WORKSPACE_CAPTION, folder.string());
    w.ui.expect_text(RADIUS_CAPTION, "abc");
    EXPECT_THROW(run([](const Workbench& b) { run_lat_map_pictures_batch(b, H); }), std::exception);
    EXPECT_TRUE(w.study.Surfaces.empty());
    EXPECT_TRUE(w.refresh.view_requests.empty());
}
