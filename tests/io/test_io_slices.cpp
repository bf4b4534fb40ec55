// Slice pictures added to the current map.

#include "io/data_io.h"

#include "model/image_2d.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"
#include "surface/study.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Importing adds pictures to the study's current map, so the one empty map is also made current. A
// study without a map is turned away before anything is read, as NothingToImport checks.
STUDY_Class one_map_study() {
    STUDY_Class s;
    s.add_empty_surface("map");
    s.Current_Surface = 0;
    return s;
}

std::string fixture(const char* name) { return test_data(std::string("io/") + name).string(); }

// Only the id is set; the other fields keep their defaults, which is enough to stand for a picture
// already in the map when ids are handed out.
Image_2D_Class image_with_id(int id) {
    Image_2D_Class image;
    image.Image_Id = id;
    return image;
}

}  // namespace

TEST(SliceImages, OnlyBitmapsAreImportedWithACounterInTheLastProgressLine) {
    STUDY_Class s = one_map_study();
    Data_IO_Class io;
    Scripted_User_Interaction ui;
    ui.progress_add("Select files");
    const std::vector<std::string> files = {fixture("slice_4x3.bmp"), fixture("notes.jpg"), fixture("slice_2x1.bmp")};
    // The message is expected before the call because the import raises it while running.
    ui.expect_message("Not imported, not a bitmap (*.bmp): " + files[1]);
    EXPECT_EQ(io.import_images_files(files, s, ui, false), IMPORT_COMPLETED);
    const auto& images = s.Surfaces[0].Images.Images;
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].File_Name, files[0]);
    EXPECT_EQ(images[1].File_Name, files[2]);
    // The counter uses the position in the whole list, so the skipped second file leaves a gap
    // from 1/3 to 3/3. Its name is reported once, after the last picture.
    EXPECT_EQ(ui.transcript(), (std::vector<std::string>{
                                   "progress: Select files",
                                   "progress (replace last): Importing file 1/3",
                                   "progress shown",
                                   "progress (replace last): Importing file 3/3",
                                   "progress shown",
                                   "message: Not imported, not a bitmap (*.bmp): " + files[1],
                               }));
    // Each counter line replaces the one before, and the first replaces "Select files", so a
    // single line is left.
    EXPECT_EQ(ui.progress_lines(), (std::vector<std::string>{"Importing file 3/3"}));
    EXPECT_EQ(ui.pump_count(), 2);
}

TEST(SliceImages, FieldsAndBottomRowFirstPixels) {
    STUDY_Class s = one_map_study();
    Data_IO_Class io;
    Scripted_User_Interaction ui;
    // Import_Time counts days, with 25569 as the day on which std::time starts. Dividing the
    // seconds by 86400 gives the days since then: 129600 seconds would be 25570.5.
    const double before = 25569.0 + static_cast<double>(std::time(nullptr)) / 86400.0;
    ASSERT_EQ(io.import_images_files({fixture("slice_4x3.bmp")}, s, ui, true), IMPORT_COMPLETED);
    const Image_2D_Class& image = s.Surfaces[0].Images.Images.at(0);
    EXPECT_EQ(image.Image_Id, 1);
    EXPECT_EQ(image.File_Name, fixture("slice_4x3.bmp"));
    // Local date-time now: within a day of UTC whatever the time zone.
    EXPECT_NEAR(image.Import_Time, before, 1.0);
    EXPECT_EQ(image.Description, "");
    EXPECT_EQ(image.Display_Value, 0.0);
    EXPECT_EQ(image.Image_Int, 0);
    EXPECT_EQ(image.Width, 4);
    EXPECT_EQ(image.Height, 3);
    EXPECT_EQ(image.Pointer_X, 0);
    EXPECT_EQ(image.Pointer_Y, 0);
    EXPECT_EQ(image.Display_Width, 4);
    EXPECT_EQ(image.Display_Height, 3);
    // Compared with a fresh object, not a fixed number, so a changed default does not break this
    // test.
    EXPECT_EQ(image.Thickness, Image_2D_Class().Thickness);
    EXPECT_EQ(image.Thumbnail_Width, 150);
    // Picture pixel (x, y), y from the top: k = 4 y + x, colour (10 k + 5, 200 - 10 k, 3 k + 100);
    // stored rows run bottom-up.
    ASSERT_EQ(image.Pixels.size(), 4u * 3u * 3u);
    // Stored row 0 is the picture's bottom row, y = 2. Its first pixel has k = 8 and so the colour
    // (85, 120, 124). The largest k is 11, which keeps every channel within a byte.
    for (int stored_row = 0; stored_row < 3; ++stored_row) {
        const int y = 2 - stored_row;
        for (int x = 0; x < 4; ++x) {
            const int k = 4 * y + x;
            // Rows follow each other without fill bytes, 12 bytes apart. For stored row 1 and x =
            // 2 the offset is (4 + 2) * 3 = 18.
            const std::size_t at = static_cast<std::size_t>((stored_row * 4 + x) * 3);
            EXPECT_EQ(image.Pixels[at], 10 * k + 5) << x << "," << y;
            EXPECT_EQ(image.Pixels[at + 1], 200 - 10 * k) << x << "," << y;
            EXPECT_EQ(image.Pixels[at + 2], 3 * k + 100) << x << "," << y;
        }
    }
}

TEST(SliceImages, IdsFollowTheLargestId) {
    STUDY_Class s = one_map_study();
    // The gap between 1 and 4 tells the rules apart: counting the pictures would give 3 and
    // filling the gap 2, while the largest id plus one gives 5.
    s.Surfaces[0].Images.Images = {image_with_id(1), image_with_id(4)};
    Data_IO_Class io;
    Scripted_User_Interaction ui;
    ASSERT_EQ(io.import_images_files({fixture("slice_2x1.bmp"), fixture("slice_4x3.bmp")}, s, ui, false),
              IMPORT_COMPLETED);
    const auto& images = s.Surfaces[0].Images.Images;
    ASSERT_EQ(images.size(), 4u);
    EXPECT_EQ(images[2].Image_Id, 5);
    // The first new picture already counts when the second gets its id.
    EXPECT_EQ(images[3].Image_Id, 6);
    // Two pixels of three bytes each, with nothing added to fill up the row.
    EXPECT_EQ(images[2].Pixels, (std::vector<std::uint8_t>{255, 0, 0, 0, 0, 255}));
}

TEST(SliceImages, NothingToImport) {
    Data_IO_Class io;
    {
        STUDY_Class s = one_map_study();
        Scripted_User_Interaction ui;
        // An empty list counts as completed and shows no progress line or message.
        EXPECT_EQ(io.import_images_files({}, s, ui, false), IMPORT_COMPLETED);
        EXPECT_TRUE(s.Surfaces[0].Images.Images.empty());
        EXPECT_TRUE(ui.transcript().empty());
    }
    {
        STUDY_Class s;  // no current map
        Scripted_User_Interaction ui;
        // The missing map is reported through the returned status alone; the empty transcript
        // shows that no progress line came first.
        EXPECT_EQ(io.import_images_files({fixture("slice_2x1.bmp")}, s, ui, false), "Geo ptr not in range");
        EXPECT_TRUE(ui.transcript().empty());
    }
}

TEST(SliceImages, UnreadablePictureIsReportedAndTheImportGoesOn) {
    STUDY_Class s = one_map_study();
    s.Surfaces[0].Images.Images = {image_with_id(2)};
    Data_IO_Class io;
    Scripted_User_Interaction ui;
    // One message for each unreadable file, broken.bmp and missing.bmp, both with the same code.
    ui.expect_message("Image loading error -2").expect_message("Image loading error -2");
    const std::vector<std::string> files = {fixture("broken.bmp"), fixture("missing.bmp"), fixture("slice_2x1.bmp")};
    EXPECT_EQ(io.import_images_files(files, s, ui, false), IMPORT_COMPLETED);
    const auto& images = s.Surfaces[0].Images.Images;
    ASSERT_EQ(images.size(), 2u);
    // The two failed files use up no id, so the picture that loads gets 2 + 1 = 3.
    EXPECT_EQ(images[1].Image_Id, 3);
    EXPECT_EQ(images[1].File_Name, files[2]);
    ui.verify();
}

// The picture reader picks its decoder by the name's ending, so only names ending in
// ".bmp", in any case, are taken: "x.bmp.jpg" would go to the JPEG decoder. What is not
// taken is named.
TEST(SliceImages, BitmapsAreRecognisedByTheEndingInAnyCase) {
    Temp_Folder dir;
    // Every name gets the same valid bitmap bytes, so only the name can decide which files are
    // taken.
    const std::string bitmap = read_file_bytes(fixture("slice_2x1.bmp"));
    for (const char* name : {"x.bmp.jpg", "y.bmp", "Z.BMP", "w.Bmp", "v.bmpx"}) write_file_bytes(dir / name, bitmap);
    STUDY_Class s = one_map_study();
    Data_IO_Class io;
    Scripted_User_Interaction ui;
    std::vector<std::string> files;
    for (const char* name : {"x.bmp.jpg", "y.bmp", "Z.BMP", "w.Bmp", "v.bmpx"}) files.push_back((dir / name).string());
    // All the names left out share one message, in list order and joined by ", ".
    ui.expect_message("Not imported, not a bitmap (*.bmp): " + files[0] + ", " + files[4]);
    EXPECT_EQ(io.import_images_files(files, s, ui, false), IMPORT_COMPLETED);
    const auto& images = s.Surfaces[0].Images.Images;
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].File_Name, files[1]);
    EXPECT_EQ(images[1].File_Name, files[2]);
    EXPECT_EQ(images[2].File_Name, files[3]);
    EXPECT_EQ(images[1].Pixels, (std::vector<std::uint8_t>{255, 0, 0, 0, 0, 255}));
    ui.verify();
    // The last file taken is the fourth; v.bmpx after it is left out and does not move the counter
    // to 5/5.
    EXPECT_EQ(ui.progress_lines(), (std::vector<std::string>{"Importing file 4/5"}));
}
