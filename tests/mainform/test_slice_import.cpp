// Importing slices into the current map, the slices table with its thickness commands,
// and the check boxes of the "Histology" page.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTableWidget>

#include "mainform/slice_fixtures.h"
#include "support/test_paths.h"

namespace {

constexpr const char* SPACING = "Inter-images spacing [mm] (can be modified later)";
constexpr const char* FILES_TITLE = "Select slices files (bitmap *.bmp format)";

// Two 8 x 4 slice files (colours of fixture slices 1 and 2) and a file that is no picture.
class Slice_Files {
public:
    Slice_Files() {
        write_file_bytes(folder / "s1.bmp", bmp_24(8, 4, fixture_slice(1)));
        write_file_bytes(folder / "s2.bmp", bmp_24(8, 4, fixture_slice(2)));
        write_file_bytes(folder / "broken.bmp", "BM no picture");
        write_file_bytes(folder / "S3.BMP", bmp_24(8, 4, fixture_slice(1)));
    }
    std::string operator()(const char* name) const { return (folder / name).string(); }
    Temp_Folder folder;
};

std::vector<double> thicknesses(const Surface_Class& map) {
    std::vector<double> t;
    for (const Image_2D_Class& s : map.Images.Images) t.push_back(s.Thickness);
    return t;
}
std::vector<double> stack_positions(const Surface_Class& map) {
    std::vector<double> p;
    for (const Image_2D_Class& s : map.Images.Images) p.push_back(s.Stack_Position);
    return p;
}

}  // namespace

//==== Import =================================================================================

// The new slices come after the earlier one, and every slice takes the new spacing and
// its place in the restacked list.
TEST(SliceImport, AddsSlicesAndRestacksAll) {
    Slice_Files files;
    Slice_Window w(1);
    const int painted = w.panel->Painted;
    w.ui.expect_text(SPACING, "4").expect_open_files(FILES_TITLE, std::vector{files("s1.bmp"), files("s2.bmp")});
    w.trigger("Importimagesofslicedhearttissue1");

    const Surface_Class& map = w.map();
    ASSERT_EQ(map.Images.Images.size(), 3u);
    EXPECT_EQ(map.Images.Images[1].File_Name, files("s1.bmp"));
    EXPECT_EQ(map.Images.Images[2].Pixels[1], fixture_colour(2, 0, 3)[1]);  // bottom row first
    EXPECT_EQ(thicknesses(map), (std::vector{4.0, 4.0, 4.0}));
    EXPECT_EQ(stack_positions(map), (std::vector{-6.0, -2.0, 2.0}));
    EXPECT_EQ(w.ui.progress_lines().back(), IMPORT_DONE_TEXT);
    EXPECT_TRUE(w.ui.progress_visible());
    EXPECT_EQ(w->Images_StringGrid->rowCount(), 3);
    EXPECT_GT(w.panel->Painted, painted);
}

// An unreadable picture is reported and skipped; the others are imported.
TEST(SliceImport, UnreadablePictureIsReported) {
    Slice_Files files;
    Slice_Window w(0);
    w.ui.expect_text(SPACING, "2.5")
        .expect_open_files(FILES_TITLE, std::vector{files("broken.bmp"), files("s1.bmp")})
        .expect_message("Image loading error -2");
    w.trigger("Importimagesofslicedhearttissue1");
    ASSERT_EQ(w.map().Images.Images.size(), 1u);
    EXPECT_EQ(w.map().Images.Images[0].File_Name, files("s1.bmp"));
    EXPECT_EQ(w.map().Images.Images[0].Thickness, 2.5);
}

// A bitmap named in capitals, as Windows exports often are, is imported; a file that is no
// bitmap is named, not passed over without a word.
TEST(SliceImport, CapitalBmpEndingIsABitmapAndOtherFilesAreNamed) {
    Slice_Files files;
    write_file_bytes(files.folder / "notes.txt", "no picture");
    Slice_Window w(0);
    w.ui.expect_text(SPACING, "3")
        .expect_open_files(FILES_TITLE, std::vector{files("S3.BMP"), files("notes.txt")})
        .expect_message("Not imported, not a bitmap (*.bmp): " + files("notes.txt"));
    w.trigger("Importimagesofslicedhearttissue1");
    ASSERT_EQ(w.map().Images.Images.size(), 1u);
    EXPECT_EQ(w.map().Images.Images[0].File_Name, files("S3.BMP"));
    EXPECT_EQ(w.map().Images.Images[0].Width, 8);
    EXPECT_EQ(w.map().Images.Images[0].Thickness, 3.0);
    EXPECT_EQ(w.ui.progress_lines().back(), IMPORT_DONE_TEXT);
}

// Without a map, with a bad spacing or on Cancel nothing is imported; a bad spacing ends
// the command before the file dialog.
TEST(SliceImport, StopsBeforeImporting) {
    {
        State_Window w;
        w.ui.expect_message("Current map is empty. First load EA map, then import images.");
        w->action("Importimagesofslicedhearttissue1")->trigger();
    }
    Slice_Files files;
    const std::function<void(Scripted_User_Interaction&)> scripts[] = {
        [](Scripted_User_Interaction& ui) {
            ui.expect_text(SPACING, "4,5").expect_message(
                "Not a valid number: '4,5' (Inter-images spacing [mm] (can be modified later))");
        },
        [](Scripted_User_Interaction& ui) { ui.expect_text(SPACING, "4", Modal_Result::Cancel); },
        [](Scripted_User_Interaction& ui) { ui.expect_text(SPACING, "4").expect_open_files(FILES_TITLE, std::nullopt); },
    };
    for (const auto& script : scripts) {
        Slice_Window w(1);
        script(w.ui);
        w.trigger("Importimagesofslicedhearttissue1");
        EXPECT_EQ(thicknesses(w.map()), std::vector{10.0});
        w.ui.verify();
    }
}

//==== Slices table ===========================================================================

// A click reads the selected row after the click moved it: no selected row is no slice;
// a press selects the row under it first.
TEST(SliceImport, TableClicksSelectTheSlice) {
    Slice_Window w;
    QTableWidget& grid = *w->Images_StringGrid;
    grid.selectRow(2);
    emit grid.clicked(grid.model()->index(2, 0));
    EXPECT_EQ(w.map().Images.Current_Image, 2);

    grid.setCurrentIndex(QModelIndex());
    emit grid.doubleClicked(QModelIndex());
    EXPECT_EQ(w.map().Images.Current_Image, -1);

    send_mouse(grid.viewport(), QEvent::MouseButtonPress, grid.visualRect(grid.model()->index(0, 1)).center());
    EXPECT_EQ(w.map().Images.Current_Image, 0);
}

// The limit level is the stack position of the slice below (bottom) or above (top) the
// current one, kept where there is none; with a box checked a table click sets it too.
TEST(SliceImport, LimitLevels) {
    const struct {
        bool top;
        int current;
        double level;
    } cases[] = {{false, 1, -15.0}, {false, 0, 99.0}, {true, 1, 5.0}, {true, 2, 99.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + " " + std::to_string(c.current));
        for (bool by_click : {false, true}) {
            Slice_Window w;
            QCheckBox* box = c.top ? w->Limit_Image_Display_Top_CheckBox : w->Limit_Image_Display_Bottom_CheckBox;
            OpenGL_Panel_Display_Parameters_class& display = w.panel->Display_Parameters;
            if (by_click) {
                box->setChecked(true);
                w->Images_StringGrid->selectRow(c.current);
                display.Image_Limit_Level = 99.0;
                emit w->Images_StringGrid->clicked(w->Images_StringGrid->currentIndex());
            } else {
                w.map().Images.Current_Image = c.current;
                display.Image_Limit_Level = 99.0;
                box->setChecked(true);
            }
            EXPECT_EQ(display.Image_Limit_Level, c.level) << by_click;
            EXPECT_TRUE(c.top ? display.Limit_Image_Display_Top : display.Limit_Image_Display_Bottom);
            box->setChecked(false);
            EXPECT_FALSE(c.top ? display.Limit_Image_Display_Top : display.Limit_Image_Display_Bottom);
        }
    }
}

TEST(SliceImport, ThicknessRestacksEverySlice) {
    Slice_Window w;
    w.ui.expect_text("Slice thickness [mm]: ", "4");
    w.trigger("Setslicethickness1");
    EXPECT_EQ(thicknesses(w.map()), (std::vector{10.0, 4.0, 10.0}));
    EXPECT_EQ(stack_positions(w.map()), (std::vector{-12.0, -5.0, 2.0}));
    EXPECT_EQ(w->Images_StringGrid->item(1, 4)->text(), "4");

    w.ui.expect_text("Slice thickness [mm]: ", "2");
    w.trigger("Setthicknessofallslices1");
    EXPECT_EQ(thicknesses(w.map()), (std::vector{2.0, 2.0, 2.0}));
    EXPECT_EQ(stack_positions(w.map()), (std::vector{-3.0, -1.0, 1.0}));

    // Without a current slice only the restack happens.
    w.map().Images.Current_Image = -1;
    w.map().Images.Images[0].Stack_Position = 50.0;
    w.ui.expect_text("Slice thickness [mm]: ", "7");
    w.trigger("Setslicethickness1");
    EXPECT_EQ(thicknesses(w.map()), (std::vector{2.0, 2.0, 2.0}));
    EXPECT_EQ(w.map().Images.Images[0].Stack_Position, -3.0);

    // A thickness that is no number, negative or beyond a metre changes nothing.
    const std::pair<const char*, std::string> refused[] = {
        {"nan", "Not a valid number: 'nan' (Slice thickness [mm])"},
        {"1e999", "Not a valid number: '1e999' (Slice thickness [mm])"},
        {"-1", "Slice thickness [mm] must be between 0 and 1000"},
        {"5000", "Slice thickness [mm] must be between 0 and 1000"}};
    for (const auto& [text, message] : refused) {
        w.ui.expect_text("Slice thickness [mm]: ", text).expect_message(message);
        w.trigger("Setthicknessofallslices1");
        w.ui.verify();
        EXPECT_EQ(thicknesses(w.map()), (std::vector{2.0, 2.0, 2.0}));
    }
}

//==== Check boxes ============================================================================

// Each box sets its display parameter and repaints; "Display surface" sets the map's flag
// and the drawing of data points.
TEST(SliceImport, CheckBoxesSetTheDisplay) {
    using Flag = std::function<bool(const Slice_Window&)>;
    const struct {
        const char* box;
        Flag flag;
    } cases[] = {
        {"Display_Images_In_3D_Panel_CheckBox", [](const Slice_Window& w) { return w.panel->Display_Parameters.Display_Images; }},
        {"Remove_blue_background_CheckBox", [](const Slice_Window& w) { return w.panel->Display_Parameters.Remove_Blue_Background; }},
        {"Remove_green_background_CheckBox", [](const Slice_Window& w) { return w.panel->Display_Parameters.Remove_Green_Background; }},
        {"Display_Surface_CheckBox", [](const Slice_Window& w) { return w.map().Display_Surface_Flag; }},
        {"Display_Surface_CheckBox", [](const Slice_Window& w) { return w.panel->Display_Parameters.Draw_Data_Points; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        Slice_Window w;
        auto* box = w->findChild<QCheckBox*>(c.box);
        for (int flip = 0; flip < 2; ++flip) {
            const int painted = w.panel->Painted;
            box->toggle();
            EXPECT_EQ(c.flag(w), box->isChecked());
            EXPECT_EQ(w.panel->Painted, painted + 1);
        }
    }
}
