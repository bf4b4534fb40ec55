// The display settings' defaults, the palettes and the palette file.
#include "display/display_parameters.h"

#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <locale>
#include <stdexcept>

namespace {

using Entry = std::array<double, 3>;

// Entry i of the fixtures palette_*.inc: (i, 255 - i, i / 2), the last blue 300 (unclamped).
Entry fixture_entry(int i) { return {double(i), 255.0 - i, i == 255 ? 300.0 : i * 0.5}; }

// A program folder holding `fixture` as the palette file.
void install_palette(const Temp_Folder& folder, const std::string& fixture) {
    // Called with no copy options, copy_file throws if the fixture is missing or the folder
    // already holds a palette file, so a folder takes one install and the tests use a fresh folder
    // for each.
    std::filesystem::copy_file(test_data("display/" + fixture), folder / PALETTE_FILE_NAME);
}

// The C and C++ locales of a German desktop for the life of the object, where installed.
class German_Locale {
public:
    // The old global locale is copied before anything changes, so the destructor can put it back
    // whether or not the switch succeeded.
    German_Locale() : old_(std::locale()) {
        try {
            // An unknown locale name throws before the global locale is touched, leaving
            // installed_ false. A named locale set here also sets the C locale, so both streams
            // and C functions such as strtod see the decimal comma.
            std::locale::global(std::locale("de_DE.UTF-8"));
            installed_ = true;
        } catch (const std::runtime_error&) {
        }
    }
    ~German_Locale() {
        std::locale::global(old_);
        // Restoring the C++ locale resets the C one only if old_ has a name, so it is set here
        // explicitly. It ends as "C" whatever it was before.
        std::setlocale(LC_ALL, "C");
    }
    bool installed() const { return installed_; }

private:
    std::locale old_;
    bool installed_ = false;
};

}  // namespace

TEST(DisplayParameters, Defaults) {
    const OpenGL_Panel_Display_Parameters_class p;
    // Compared exactly: this is 0.1 rounded to float and widened to double, so a default of plain
    // 0.1 would fail.
    EXPECT_EQ(p.Near_Plane, 0.10000000149011612);
    EXPECT_EQ(p.Far_Plane, 12200.0);
    EXPECT_EQ(p.Pan_X, 0);
    EXPECT_EQ(p.Pan_Y, 0);
    EXPECT_FALSE(p.Rotating);
    EXPECT_EQ(p.Zoom_Z, -130.0);
    EXPECT_EQ(p.Font_ID, 8);
    EXPECT_EQ(p.Text_Distance, 1.0);
    EXPECT_EQ(p.Data_Point_Size, 1.0);
    EXPECT_TRUE(p.Draw_Data_Points);
    EXPECT_FALSE(p.Display_Data_Point_Names);
    EXPECT_TRUE(p.Auto_Data_Point_Size);
    EXPECT_EQ(p.Data_Point_Size_Factor, 80);
    EXPECT_EQ(p.Background, 1.0);
    EXPECT_TRUE(p.Display_Pointing_Cross);
    EXPECT_TRUE(p.Display_Labels);
    EXPECT_EQ(p.Label_Sphere_Factor, 3.0);
    EXPECT_TRUE(p.Display_Images);
    EXPECT_FALSE(p.Limit_Image_Display_Bottom);
    EXPECT_FALSE(p.Limit_Image_Display_Top);
    EXPECT_FALSE(p.Remove_Blue_Background);
    EXPECT_FALSE(p.Remove_Green_Background);
    EXPECT_EQ(p.Image_Limit_Level, 0.0);
    EXPECT_TRUE(p.Display_17_LV_Markers);
    // The tables start all black even though the type is already thermal; colours appear only
    // after a read or set_palette().
    for (const auto* table : {&p.Palette, &p.Palette_As_Read, &p.Thermal_Palette})
        for (const Entry& e : *table) EXPECT_EQ(e, (Entry{0, 0, 0}));
    EXPECT_EQ(p.Palette_Type, PALETTE_THERMAL);
    EXPECT_EQ(p.Alpha, 1.0);
    EXPECT_FALSE(p.Display_Normals);
    EXPECT_FALSE(p.Display_Geometry_Nodes);
    EXPECT_FALSE(p.Display_Edges);
    EXPECT_EQ(p.Line_Thickness, 1);
    EXPECT_TRUE(p.Display_Paths);
    EXPECT_EQ(p.Ablation_Point_Size, 1.0);
    EXPECT_TRUE(p.Display_Ablation_Points);
    EXPECT_TRUE(p.Display_Registration_Points);
    EXPECT_TRUE(p.Display_Point_Cloud);
    EXPECT_FALSE(p.Display_Arrows);
    EXPECT_EQ(p.Arrow_Thickness, 0.15);
    EXPECT_EQ(p.Arrow_Scaling, 0.1);
    EXPECT_EQ(p.Perpendicular_Shift, 1.0);
}

TEST(Palette, FileForms) {
    struct Case {
        const char* fixture;
        int full_entries;  // entries read whole; later ones stay 0 but for `partial`
        Entry partial;     // the entry at full_entries
    };
    const Case cases[] = {
        {"palette_lines.inc", 256, {}},
        {"palette_one_line.inc", 256, {}},
        {"palette_crlf.inc", 256, {}},
        {"palette_100_numbers.inc", 33, {33, 0, 0}},  // number 100 is entry 33's red
        {"palette_word_at_10.inc", 3, {0, 0, 0}},     // number 10 is entry 3's red
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Temp_Folder program_folder;
        install_palette(program_folder, c.fixture);
        OpenGL_Panel_Display_Parameters_class p;
        // The 7s must be gone afterwards. In the short fixtures the entries never reached are
        // expected to be 0, which shows that a read clears what an earlier one left.
        p.Palette_As_Read.fill({7, 7, 7});  // a file read earlier
        p.Palette_Type = PALETTE_WHITE_RED;
        Scripted_User_Interaction ui;  // no message
        // A file that ends early or breaks off at a word still counts as read: the result is 1 and
        // the numbers before the break are kept.
        EXPECT_EQ(p.Read_Palette(program_folder.path(), ui), 1);
        for (int i = 0; i < PALETTE_ENTRIES; ++i) {
            // For palette_100_numbers.inc, entry 32 is {32, 223, 16}, entry 33 is the partial {33,
            // 0, 0} and entry 34 onwards is zero. With 256 full entries the partial one is never
            // reached.
            const Entry want = i < c.full_entries ? fixture_entry(i) : i == c.full_entries ? c.partial : Entry{};
            ASSERT_EQ(p.Palette_As_Read[static_cast<std::size_t>(i)], want) << "entry " << i;
        }
        EXPECT_EQ(p.Thermal_Palette, p.Palette_As_Read);
        EXPECT_EQ(p.Palette, p.Palette_As_Read);
        EXPECT_EQ(p.Palette_Type, PALETTE_THERMAL);
    }
}

TEST(Palette, NumbersUseThePointWhateverTheLocale) {
    // Must be in force before the read and outlive it. Its destructor also runs when the test is
    // skipped.
    German_Locale german;
    if (!german.installed()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    Temp_Folder program_folder;
    install_palette(program_folder, "palette_lines.inc");
    OpenGL_Panel_Display_Parameters_class p;
    Scripted_User_Interaction ui;
    EXPECT_EQ(p.Read_Palette(program_folder.path(), ui), 1);
    // Entry 1 is the first with a fraction, {1, 254, 0.5}; a reader expecting a decimal comma
    // would stop at its point.
    EXPECT_EQ(p.Palette[1], fixture_entry(1));  // 0.5 blue
    EXPECT_EQ(p.Palette[255], fixture_entry(255));
}

TEST(Palette, MissingFileIsReportedAndChangesNothing) {
    Temp_Folder program_folder;  // empty
    OpenGL_Panel_Display_Parameters_class p;
    p.Palette_Type = PALETTE_WHITE_RED;
    // Fills Palette with white to red, so an unwanted change by the failed read would show. The
    // other two tables get values of their own for the same reason.
    p.set_palette();
    p.Thermal_Palette.fill({1, 2, 3});
    p.Palette_As_Read.fill({4, 5, 6});
    const auto palette = p.Palette;
    Scripted_User_Interaction ui;
    ui.expect_message("\n Error : can't open 'Thermal_Palette.inc' file.");
    EXPECT_EQ(p.Read_Palette(program_folder.path(), ui), -1);
    EXPECT_EQ(p.Palette, palette);
    EXPECT_EQ(p.Thermal_Palette[9], (Entry{1, 2, 3}));
    EXPECT_EQ(p.Palette_As_Read[9], (Entry{4, 5, 6}));
    EXPECT_EQ(p.Palette_Type, PALETTE_WHITE_RED);

    // A folder by the palette's name is not a palette file either.
    std::filesystem::create_directory(program_folder / PALETTE_FILE_NAME);
    // On Linux a folder can be opened for reading and fail only at the first read, so a successful
    // open alone does not prove there is a palette file.
    ui.expect_message("\n Error : can't open 'Thermal_Palette.inc' file.");
    EXPECT_EQ(p.Read_Palette(program_folder.path(), ui), -1);
}

TEST(Palette, TypesSwitchWithoutReadingTheFileAgain) {
    Temp_Folder program_folder;
    install_palette(program_folder, "palette_lines.inc");
    OpenGL_Panel_Display_Parameters_class p;
    Scripted_User_Interaction ui;
    ASSERT_EQ(p.Read_Palette(program_folder.path(), ui), 1);
    const auto read = p.Palette;
    // With the file gone, the thermal colours at the end can come only from the table kept in
    // memory.
    std::filesystem::remove(program_folder / PALETTE_FILE_NAME);

    p.Palette_Type = PALETTE_WHITE_RED;
    p.set_palette();
    // Entry i is {255, 255 - i, 255 - i}, so entry 100 has green and blue 155.
    EXPECT_EQ(p.Palette[0], (Entry{255, 255, 255}));   // white at the maximum
    EXPECT_EQ(p.Palette[100], (Entry{255, 155, 155}));
    EXPECT_EQ(p.Palette[255], (Entry{255, 0, 0}));     // red at the minimum

    p.Palette_Type = 7;  // unknown: the palette stays
    p.set_palette();
    EXPECT_EQ(p.Palette[255], (Entry{255, 0, 0}));

    p.Palette_Type = PALETTE_THERMAL;
    p.set_palette();
    EXPECT_EQ(p.Palette, read);
}

TEST(Palette, WhiteRedColoursAMapWithoutAPaletteFile) {
    Temp_Folder program_folder;
    OpenGL_Panel_Display_Parameters_class p;
    Scripted_User_Interaction ui;
    ui.expect_message(Regex(".*Thermal_Palette.inc.*"));
    // The result is ignored because the failure is expected. The tables are still zero here, so
    // the colours checked below must be computed by set_palette() itself.
    p.Read_Palette(program_folder.path(), ui);
    p.Palette_Type = PALETTE_WHITE_RED;
    p.set_palette();
    EXPECT_EQ(p.Palette[128], (Entry{255, 127, 127}));
}

TEST(Palette, TheShippedFileLoadsWithItsAnchors) {
    // The program folder's files sit beside the test executable.
    const std::filesystem::path beside = std::filesystem::canonical("/proc/self/exe").parent_path();
    ASSERT_TRUE(std::filesystem::is_regular_file(beside / PALETTE_FILE_NAME));
    OpenGL_Panel_Display_Parameters_class p;
    Scripted_User_Interaction ui;
    ASSERT_EQ(p.Read_Palette(beside, ui), 1);
    // The main colours lie 51 entries apart, with straight lines between them. Entry 25 has red
    // 128 x 26 / 51 = 65.25, stored as 65; entry 230 has green 255 x 25 / 51 = 125.
    const std::pair<int, Entry> anchors[] = {{0, {128, 0, 255}},  {51, {0, 0, 255}},   {102, {0, 255, 255}},
                                             {153, {0, 255, 0}},  {204, {255, 255, 0}}, {255, {255, 0, 0}},
                                             {25, {65, 0, 255}},  {230, {255, 125, 0}}};
    for (const auto& [i, colour] : anchors) EXPECT_EQ(p.Palette[static_cast<std::size_t>(i)], colour) << "entry " << i;
    // The reader accepts fractions and values above 255, as the fixtures show, so the shipped
    // file's range and whole numbers are checked here.
    for (const Entry& e : p.Palette)
        for (double c : e) {
            EXPECT_GE(c, 0.0);
            EXPECT_LE(c, 255.0);
            EXPECT_EQ(c, std::floor(c));
        }
}
