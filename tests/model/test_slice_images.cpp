// Slice images: stack geometry, picture decoding (BMP, JPEG) and the image records.

#include "model/image_2d.h"
#include "model/picture_decoding.h"
#include "map_records_support.h"
#include "record_fixtures.h"
#include "support/byte_builder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>
#include <tuple>

#include <jpeglib.h>

namespace {

std::string picture(const std::string& name) { return test_data("model/pictures/" + name).string(); }

// A 24-bit bottom-up bitmap of w x h pixels; colour(x, y) gives R, G, B with y from the top.
template <typename Colour>
std::string bmp_24(int w, int h, Colour colour) {
    // A bitmap row is padded to a multiple of 4 bytes. With w = 2 the 6 colour bytes give (6 + 3)
    // / 4 * 4 = 8, so two zero bytes follow each row; with w = 300 the 900 bytes need none.
    const int stride = (w * 3 + 3) / 4 * 4;
    ByteBuilder b;
    // The pixel data starts at byte 54, after the 14-byte file header and the 40-byte info header.
    // The header values must agree with the bytes appended below, because nothing is patched
    // afterwards.
    b.bytes("BM").u32(static_cast<std::uint32_t>(54 + stride * h)).u32(0).u32(54);
    b.u32(40).i32(w).i32(h).u8(1).u8(0).u8(24).u8(0).u32(0).u32(static_cast<std::uint32_t>(stride * h));
    b.i32s(2835, 2835, 0, 0);
    // A positive height in the header means that the bottom row comes first, so the rows are
    // written from h - 1 down to 0 while colour still receives y counted from the top.
    for (int row = h - 1; row >= 0; --row) {
        for (int x = 0; x < w; ++x) {
            const auto [r, g, bl] = colour(x, row);
            // Bitmaps store blue, green, red, the reverse of the order colour returns.
            b.u8(bl).u8(g).u8(r);
        }
        b.repeat(0, static_cast<std::size_t>(stride - w * 3));
    }
    return b.data();
}

// A solid-colour JPEG of w x h pixels, written with libjpeg.
void write_solid_jpeg(const std::filesystem::path& path, int w, int h, JSAMPLE r, JSAMPLE g, JSAMPLE b,
                      bool progressive = false) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    // A fatal assertion leaves only this helper, which is why it returns void; the calling test
    // goes on and fails later when it reads the file.
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. Quality and progression change
    // what the defaults filled in and must therefore come after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Every scanline is the same, so one row is filled once and handed to libjpeg h times.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[3 * static_cast<std::size_t>(x)] = r;
        row[3 * static_cast<std::size_t>(x) + 1] = g;
        row[3 * static_cast<std::size_t>(x) + 2] = b;
    }
    // jpeg_write_scanlines advances next_scanline itself; the loop has no counter of its own.
    while (info.next_scanline < info.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    // Finishing flushes the last buffered bytes to the file, so it has to happen before fclose.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// Builds a list of 100 x 60 images and lets update_data_set derive each Stack_Position from the
// thicknesses. The pixel tests below rely on the half sizes, 50 and 30, as the image centre.
Images_List_Class stack(std::initializer_list<double> thicknesses) {
    Images_List_Class list;
    for (double t : thicknesses) {
        Image_2D_Class im;
        im.Thickness = t;
        im.Width = 100;
        im.Height = 60;
        list.Images.push_back(im);
    }
    list.update_data_set();
    return list;
}

}  // namespace

//---- Stack geometry ------------------------------------------------------------------------

TEST(MapRecordsImages, StackPositionsFromThicknesses) {
    // The first position is minus half the total thickness, -8 / 2 = -4. Each next one adds half
    // of both neighbours' thicknesses: (2 + 2) / 2 = 2 leads to -2, and (2 + 4) / 2 = 3 leads to
    // 1.
    const Images_List_Class list = stack({2, 2, 4});
    EXPECT_EQ(list.Images[0].Stack_Position, -4.0);
    EXPECT_EQ(list.Images[1].Stack_Position, -2.0);
    EXPECT_EQ(list.Images[2].Stack_Position, 1.0);
    Images_List_Class empty;
    empty.update_data_set();
    EXPECT_TRUE(empty.Images.empty());
}

TEST(MapRecordsImages, PositionToPixel) {
    Images_List_Class list = stack({2, 2});  // positions -2 and 0
    list.Pixel_Size = 0.5;
    int i = 7, j = 7, k = 7;
    // y chooses the image, while x and z give column and row as half size minus coordinate /
    // Pixel_Size: 50 - 10 / 0.5 = 30 and 30 + 4 / 0.5 = 38. The distance from y = -1 to both
    // images is 1.
    list.xyz_to_ijk(10.0, -1.0, -4.0, i, j, k);  // y midway: the tie goes to the lower index
    EXPECT_EQ(k, 0);
    EXPECT_EQ(i, 30);  // trunc(50 - 20)
    EXPECT_EQ(j, 38);  // trunc(30 + 8)
    list.xyz_to_ijk(0.3, 0.1, 0.0, i, j, k);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(i, 49);  // trunc(49.4)
    // NaN reaches i, and 30 - 1e300 / 0.5 lies far below the 32-bit range and reaches j; both end
    // at the smallest int.
    list.xyz_to_ijk(std::nan(""), 0.0, 1e300, i, j, k);
    EXPECT_EQ(i, std::numeric_limits<std::int32_t>::min());  // saturating truncation
    EXPECT_EQ(j, std::numeric_limits<std::int32_t>::min());

    // A pixel size of zero cannot be divided by, so the call returns before it writes any output,
    // k included.
    i = j = k = 7;
    list.Pixel_Size = 0.0;
    list.xyz_to_ijk(1, 2, 3, i, j, k);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(j, 7);
    EXPECT_EQ(k, 7);

    list.Pixel_Size = 0.5;
    // Here k does change: it becomes -1 to report that no image was found, while i keeps its old
    // value. Callers therefore have to look at k before using i and j.
    list.xyz_to_ijk(1, 500000, 3, i, j, k);  // no image within 100000
    EXPECT_EQ(k, -1);
    EXPECT_EQ(i, 7);
    Images_List_Class none;
    none.xyz_to_ijk(1, 2, 3, i, j, k);
    EXPECT_EQ(k, -1);
}

TEST(MapRecordsImages, PixelToPosition) {
    Images_List_Class list = stack({2, 4});
    list.Pixel_Size = 0.5;
    // Index 1 is within the list but its image has no height, so it is treated like the indices -1
    // and 2, which lie outside.
    list.Images[1].Height = 0;
    double x = 9, y = 9, z = 9;
    for (int k : {-1, 1, 2}) {  // invalid index or an image without height
        list.ijk_to_xyz(1, 1, k, x, y, z);
        EXPECT_EQ(x, 9.0);
        EXPECT_EQ(y, 9.0);
        EXPECT_EQ(z, 9.0);
    }
    // The inverse of xyz_to_ijk for a pixel. y is the Stack_Position of image 0, minus half of 2 +
    // 4, and x falls as i grows.
    list.ijk_to_xyz(10, 40, 0, x, y, z);
    EXPECT_EQ(x, 20.0);   // (50 - 10) * 0.5
    EXPECT_EQ(y, -3.0);
    EXPECT_EQ(z, -5.0);   // (30 - 40) * 0.5
}

TEST(MapRecordsImages, ListQueries) {
    Images_List_Class list;
    EXPECT_FALSE(list.current_fluoro_image_valid());
    EXPECT_EQ(list.get_max_image_id(), 0);
    EXPECT_EQ(list.get_registration_point_image_id(0), -1);
    list.Images.resize(3);
    list.Images[0].Image_Id = -4;
    list.Images[1].Image_Id = 7;
    list.Images[2].Image_Id = 2;
    list.Images[1].Registration_Point_Set[2] = true;
    list.Images[2].Registration_Point_Set[2] = true;
    list.Images[2].Registration_Point_Set[0] = true;
    // The default Current_Image is valid as soon as the list has images; with three of them the
    // valid range is 0 to 2, so 3 and -1 both fail.
    EXPECT_TRUE(list.current_fluoro_image_valid());
    list.Current_Image = 3;
    EXPECT_FALSE(list.current_fluoro_image_valid());
    list.Current_Image = -1;
    EXPECT_FALSE(list.current_fluoro_image_valid());
    EXPECT_EQ(list.get_max_image_id(), 7);
    // Images 1 and 2 both have point 2 set and the first one wins. The result is the position in
    // the list, 1, not that image's Image_Id, which is 7.
    EXPECT_EQ(list.get_registration_point_image_id(2), 1);
    EXPECT_EQ(list.get_registration_point_image_id(0), 2);
    EXPECT_EQ(list.get_registration_point_image_id(1), -1);
    EXPECT_EQ(list.get_registration_point_image_id(9), -1);
    // The maximum never drops below 0, even when the only id is negative.
    list.Images = {Image_2D_Class()};
    list.Images[0].Image_Id = -3;
    EXPECT_EQ(list.get_max_image_id(), 0);
}

//---- Picture files ---------------------------------------------------------------------------

TEST(MapRecordsImages, BitmapFixtures) {
    // Expected pixels are tightly packed R, G, B without row padding, whatever the file's own
    // layout. The two column files differ in row direction yet must give the same bytes, and the
    // palette file must come out as full colours, 3 * 2 * 3 = 18 bytes.
    struct Case {
        std::string file;
        int w, h;
        std::vector<std::uint8_t> pixels;  // as stored: bottom row first
    } cases[] = {
        {"red_left_2x1.bmp", 2, 1, {255, 0, 0, 0, 0, 255}},
        {"column_1x2.bmp", 1, 2, {255, 255, 255, 0, 255, 0}},
        {"column_1x2_top_down.bmp", 1, 2, {255, 255, 255, 0, 255, 0}},
        {"palette_3x2.bmp", 3, 2, {10, 20, 30, 10, 20, 30, 255, 0, 0, 255, 0, 0, 10, 20, 30, 0, 0, 0}},
        {"bgra_2x1.bmp", 2, 1, {1, 2, 3, 250, 251, 252}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Image_2D_Class im;
        im.File_Name = picture(c.file);
        ASSERT_EQ(im.read_fluoro_image(), 1);
        EXPECT_EQ(im.Width, c.w);
        EXPECT_EQ(im.Height, c.h);
        EXPECT_EQ(im.Pixels, c.pixels);
        // The thumbnail has a fixed size and is scaled up for pictures as small as these.
        EXPECT_EQ(im.Thumbnail_Width, 150);
        EXPECT_EQ(im.Thumbnail_Height, 150);
        EXPECT_EQ(im.Thumbnail_Pixels.size(), 150u * 150u * 3u);
    }
}

TEST(MapRecordsImages, FileKindByExtension) {
    Temp_Folder folder;
    // The same bitmap bytes are written under two extensions, so a different result can only come
    // from the name. The upper-case variants check that case does not matter.
    const std::string bmp = read_file_bytes(picture("red_left_2x1.bmp"));
    write_file_bytes(folder / "upper.BMP", bmp);
    write_file_bytes(folder / "picture.png", bmp);
    write_solid_jpeg(folder / "solid.jpeg", 16, 8, 200, 40, 90);
    std::filesystem::copy_file(folder / "solid.jpeg", folder / "solid.JPG");

    Image_2D_Class im;
    im.File_Name = (folder / "upper.BMP").string();
    EXPECT_EQ(im.read_fluoro_image(), 1);
    EXPECT_EQ(im.Pixels[0], 255);

    for (const char* name : {"solid.jpeg", "solid.JPG"}) {
        Image_2D_Class jpeg;
        jpeg.File_Name = (folder / name).string();
        ASSERT_EQ(jpeg.read_fluoro_image(), 1) << name;
        EXPECT_EQ(jpeg.Width, 16);
        EXPECT_EQ(jpeg.Height, 8);
        ASSERT_EQ(jpeg.Pixels.size(), 16u * 8u * 3u);
        for (std::size_t p = 0; p < jpeg.Pixels.size(); p += 3) {
            // JPEG is lossy, so even a solid colour written at quality 100 is compared with a
            // tolerance.
            EXPECT_NEAR(jpeg.Pixels[p], 200, 3);
            EXPECT_NEAR(jpeg.Pixels[p + 1], 40, 3);
            EXPECT_NEAR(jpeg.Pixels[p + 2], 90, 3);
        }
    }

    // The content is a valid bitmap, but the extension is not accepted: the result is -1, distinct
    // from the -2 for a picture that cannot be read. Starting from a populated record makes an
    // accidental reset visible.
    Image_2D_Class png = populated_image();
    png.File_Name = (folder / "picture.png").string();
    const std::string before = record_bytes(png);
    EXPECT_EQ(png.read_fluoro_image(), -1);
    EXPECT_EQ(record_bytes(png), before);
}

namespace {

// A picture file the reader refuses (-2), leaving the record as it was.
void expect_refused(const std::filesystem::path& file) {
    SCOPED_TRACE(file.filename().string());
    Image_2D_Class im = populated_image();
    im.File_Name = file.string();
    // The snapshot is taken after File_Name is set, so only changes made by the read count. It
    // compares the stored fields; those left out of the record, such as Rotation_Angle, are not
    // covered.
    const std::string before = record_bytes(im);
    EXPECT_EQ(im.read_fluoro_image(), -2);
    EXPECT_EQ(record_bytes(im), before);
}

}  // namespace

TEST(MapRecordsImages, UndecodablePictureChangesNothing) {
    Temp_Folder folder;
    const std::string bmp = read_file_bytes(picture("palette_3x2.bmp"));
    // Three bytes short, so the header is complete but the pixel data is not.
    write_file_bytes(folder / "cut.bmp", bmp.substr(0, bmp.size() - 3));
    // Twenty bytes end in the middle of the width field, which occupies bytes 18 to 21.
    write_file_bytes(folder / "header_only.bmp", bmp.substr(0, 20));
    write_file_bytes(folder / "garbage.jpg", "not a picture at all");
    std::string huge = bmp;  // 100000 x 100000 pixels announced
    // Width is at byte 18 and height at byte 22. The announced picture would need 100000 * 100000
    // * 3 bytes, 30 GB, while the file holds only a few pixels.
    put_at(huge, 18, std::int32_t{100000});
    put_at(huge, 22, std::int32_t{100000});
    write_file_bytes(folder / "huge.bmp", huge);
    std::string rle = bmp;  // run-length compression is not read
    rle[30] = 1;
    write_file_bytes(folder / "rle.bmp", rle);
    // Sizes at the 32-bit limits, whose width * height * 3 overflows 64 bits.
    constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
    // A negative height marks a top-down bitmap, and this one has no positive counterpart in 32
    // bits, so negating it as an int would overflow too.
    constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
    for (const auto& [name, width, height] :
         {std::tuple{"int32_max.bmp", MAX, MAX}, std::tuple{"int32_min_height.bmp", MAX, MIN}}) {
        std::string limit = bmp;
        put_at(limit, 18, width);
        put_at(limit, 22, height);
        write_file_bytes(folder / name, limit);
    }
    // missing.bmp is never written: a file that cannot be opened gives the same -2 as a damaged
    // one.
    for (const char* name : {"cut.bmp", "header_only.bmp", "garbage.jpg", "huge.bmp", "rle.bmp", "missing.bmp",
                             "int32_max.bmp", "int32_min_height.bmp"})
        expect_refused(folder / name);
    // Every prefix of a bitmap is refused without reading past it.
    for (std::size_t n = 0; n < bmp.size(); ++n) {
        // The decoder is called directly on the bytes, from the empty string up to one byte short,
        // with a fresh result for each length.
        Decoded_Picture p;
        EXPECT_FALSE(decode_bmp_bytes(bmp.substr(0, n), p)) << n;
    }
}

TEST(MapRecordsImages, ThumbnailSampling) {
    Temp_Folder folder;
    // Checkerboard of 3-pixel cells: the thumbnail takes picture pixel (2x, 2y).
    auto board = [](int x, int y) {
        // Red carries the checkerboard, while green and blue carry column and row modulo 256, so a
        // sample taken one pixel off shows up even inside a cell.
        const std::uint8_t v = ((x / 3 + y / 3) % 2) ? 255 : 0;
        return std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>{v, static_cast<std::uint8_t>(x % 256),
                                                                    static_cast<std::uint8_t>(y % 256)};
    };
    write_file_bytes(folder / "board.bmp", bmp_24(300, 300, board));
    Image_2D_Class im;
    im.File_Name = (folder / "board.bmp").string();
    ASSERT_EQ(im.read_fluoro_image(), 1);
    ASSERT_EQ(im.Thumbnail_Pixels.size(), 150u * 150u * 3u);
    // Mismatches are counted and checked once; an expectation per pixel could print 22500
    // failures.
    int wrong = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x) {
            const auto [r, g, b] = board(2 * x, 2 * y);
            // Thumbnail rows run from the top, unlike Pixels, which starts with the bottom row.
            const std::size_t at = (static_cast<std::size_t>(y) * 150 + static_cast<std::size_t>(x)) * 3;
            wrong += im.Thumbnail_Pixels[at] != r || im.Thumbnail_Pixels[at + 1] != g || im.Thumbnail_Pixels[at + 2] != b;
        }
    EXPECT_EQ(wrong, 0);
    // The picture's top row is stored last.
    EXPECT_EQ(im.Pixels[(299u * 300u + 5u) * 3u + 1u], 5);
    EXPECT_EQ(im.Pixels[(299u * 300u) * 3u + 2u], 0);
    EXPECT_EQ(im.Pixels[2], 299 % 256);

    // A 2 x 1 picture: the left half of the thumbnail is the left pixel.
    Image_2D_Class small;
    small.File_Name = picture("red_left_2x1.bmp");
    ASSERT_EQ(small.read_fluoro_image(), 1);
    // Column 74 maps to 74 * 2 / 150 = 0, the red pixel, and column 75 to 75 * 2 / 150 = 1, the
    // blue one.
    EXPECT_EQ(small.Thumbnail_Pixels[74 * 3], 255);
    EXPECT_EQ(small.Thumbnail_Pixels[75 * 3 + 2], 255);
    EXPECT_EQ(small.Thumbnail_Pixels[(149 * 150 + 149) * 3 + 2], 255);
}

//---- Records ------------------------------------------------------------------------------------

TEST(MapRecordsImages, DefaultsAndRecordSizes) {
    Image_2D_Class im;
    EXPECT_EQ(im.Thickness, 1.0);
    EXPECT_EQ(im.Display_Value, 50.0);
    EXPECT_TRUE(im.Image_Flag);
    EXPECT_EQ(im.Scale_Point_1_X, -1);
    EXPECT_EQ(im.Scale_Point_2_Y, -1);
    EXPECT_EQ(im.Rotation_Angle, 0.0);
    // The size of a default record pins the stored layout: adding, dropping or widening a stored
    // field changes it.
    EXPECT_EQ(record_bytes(im).size(), 353u);
    Images_List_Class list;
    EXPECT_EQ(list.Pixel_Size, 0.1);
    EXPECT_EQ(list.List_Int_1, -1);
    EXPECT_EQ(list.Extents, (std::array<double, 4>{0, 200, 0, 200}));
    EXPECT_EQ(record_bytes(list).size(), 60u);
}

TEST(MapRecordsImages, GoldenBytesAndRoundTrip) {
    EXPECT_EQ(record_bytes(populated_image()), image_golden().data());
    Images_List_Class written = populated_images_list();
    // These fields get non-default values before writing, so the golden comparison fails if one of
    // them slips into the record.
    written.Images[0].Stack_Position = 3;   // not stored
    written.Images[0].Description = "d";    // not stored
    written.Images[0].Rotation_Angle = 30;  // not stored
    const std::string bytes = record_bytes(written);
    EXPECT_EQ(bytes, images_list_golden().data());
    Images_List_Class read;
    // Loading into a list that already has four images must replace them, not append to them; one
    // image is expected afterwards.
    read.Images.resize(4);
    std::istringstream in(bytes);
    read.load_object_from_stream(&in);
    EXPECT_FALSE(in.fail());
    ASSERT_EQ(read.Images.size(), 1u);
    const Image_2D_Class& im = read.Images[0];
    EXPECT_EQ(im.Pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(im.Registration_Lines[3].bz, 33.0);
    EXPECT_EQ(im.Registration_Points[2].y, 6.0);
    // Fields outside the record come back with their defaults rather than the 3, "d" and 30 set
    // above.
    EXPECT_EQ(im.Stack_Position, 0.0);
    EXPECT_EQ(im.Description, "");
    EXPECT_EQ(im.Rotation_Angle, 0.0);
    EXPECT_EQ(read.Extents, written.Extents);
    // Writing the loaded list again compares all stored fields at once, including those not
    // checked singly.
    EXPECT_EQ(record_bytes(read), bytes);
}

// JPEG files whose declared size or data cannot be trusted: sizes far beyond the limit
// (refused before libjpeg allocates for them), and data that ends early (libjpeg only
// warns and fills the rest).
TEST(PictureDecoding, JpegSizeAndTruncationAreDamage) {
    Temp_Folder folder;
    // Leaves the file in the folder as well as returning its bytes; the last loop of the test
    // reads p.jpg and b.jpg again.
    const auto bytes_of = [&](const char* name, int w, int h, bool progressive) {
        write_solid_jpeg(folder / name, w, h, 200, 40, 90, progressive);
        return read_file_bytes(folder / name);
    };
    // The frame header (SOF0 or SOF2): height at +5, width at +7, big-endian.
    const auto with_size = [](std::string jpeg, int w, int h) {
        std::size_t at = 0;
        const auto frame_at = [&](std::size_t i) {
            return jpeg[i] == '\xFF' && (jpeg[i + 1] == '\xC0' || jpeg[i + 1] == '\xC2');
        };
        while (at + 1 < jpeg.size() && !frame_at(at)) ++at;
        EXPECT_LT(at + 9, jpeg.size());
        // The high byte goes first: 65296 is 0xFF10 and is written as 0xFF, 0x10. Only the
        // declared size changes; the compressed data still belongs to the small picture.
        jpeg[at + 5] = static_cast<char>(h >> 8);
        jpeg[at + 6] = static_cast<char>(h & 0xFF);
        jpeg[at + 7] = static_cast<char>(w >> 8);
        jpeg[at + 8] = static_cast<char>(w & 0xFF);
        return jpeg;
    };
    const std::string progressive = bytes_of("p.jpg", 16, 16, true);
    const std::string baseline = bytes_of("b.jpg", 256, 256, false);
    // About 12.7 GB of pixels are announced. The progressive case matters separately because
    // libjpeg buffers coefficients for the whole picture there.
    write_file_bytes(folder / "huge_progressive.jpg", with_size(progressive, 65296, 64786));
    write_file_bytes(folder / "huge_baseline.jpg", with_size(baseline, 65000, 65000));
    // FF DA starts the scan. Marker and scan header take 14 bytes for three components, so keeping
    // 20 leaves all headers intact and just 6 bytes of compressed data.
    const std::size_t scan = baseline.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    write_file_bytes(folder / "cut.jpg", baseline.substr(0, scan + 20));

    for (const char* name : {"huge_progressive.jpg", "huge_baseline.jpg", "cut.jpg"}) expect_refused(folder / name);
    // The whole files still decode.
    for (const char* name : {"p.jpg", "b.jpg"}) {
        // Reading the unedited files shows that the refusals above come from the edits and not
        // from how the files were written.
        Image_2D_Class im;
        im.File_Name = (folder / name).string();
        EXPECT_EQ(im.read_fluoro_image(), 1) << name;
    }
}
