// The TE images batch with the real OpenGL panel: one picture per two-map study, the four
// views in its quadrants and the study's name at the top.

#include <QTest>
#include <gtest/gtest.h>

#include "gl/gl_test_support.h"
#include "gl/shown_gl_program.h"
#include "mainform/main_window_fixture.h"
#include "support/sourcing_te_fixtures.h"
#include "support/af_study_fixtures.h"
#include "support/qt/decoded_jpeg.h"

namespace fs = std::filesystem;

namespace {

// The region holds more than one colour (beyond JPEG noise).
bool varied(const Decoded& picture, int x0, int y0, int x1, int y1) {
    int lo = 255 * 3, hi = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const QColor c = picture.at(x, y);
            const int sum = c.red() + c.green() + c.blue();
            lo = std::min(lo, sum);
            hi = std::max(hi, sum);
        }
    return hi - lo > 60;
}

}  // namespace

TEST(TransferEntropyBatches, GlImagesOfBothMaps) {
    Shown_Gl_Program program;
    ASSERT_TRUE(program.show(800, 600));
    TMain_Application_Window& window = program.window;
    Scripted_User_Interaction& ui = program.ui;

    Temp_Folder tmp;
    const fs::path studies = tmp / "studies";
    fs::create_directories(studies);
    std::vector<Surface_Class> maps = {te_grid_map_with_rings("LA"), te_grid_map_with_rings("RA")};
    ASSERT_TRUE(save_chamber_study(studies / "case one.zentrel", maps));
    ASSERT_TRUE(save_chamber_study(studies / "single.zentrel", {maps[0]}));

    ui.expect_choose_folder("Select folder with workspace files", studies.string());
    ui.expect_message(Regex("Done\n1 cases succeeded, 0 skipped, 1 failed\n[^\n]*single\\.zentrel: fewer than 2 maps"));
    window.action("MassanalysisprocessallzentrelfilesandgenerateTEimages1")->trigger();
    ui.verify();
    keep_gl_driver_loaded();
    EXPECT_TRUE(window.Show_Messages_Flag);
    EXPECT_FALSE(fs::exists(studies / "single.zentrel.jpg"));
    // The pictures' larger label font is left on the panel (the zoom follows each map).
    EXPECT_EQ(window.OpenGL_Panel_1->Display_Parameters.Font_ID, 5);

    const QImage view = window.current_view_picture();
    const int W = view.width(), H = view.height();
    const Decoded picture = decode(studies / "case one.zentrel.jpg");
    ASSERT_EQ(picture.width, 2 * W);
    ASSERT_EQ(picture.height, 2 * H);
    // Each quadrant shows a map; the name is written right of int(0.5 W) at the top.
    for (int q = 0; q < 4; ++q) {
        const int x0 = (q % 2) * W, y0 = (q / 2) * H;
        EXPECT_TRUE(varied(picture, x0, y0 + 40, x0 + W, y0 + H)) << q;
    }
    EXPECT_TRUE(varied(picture, W / 2, 2, W / 2 + 120, 34));
}
