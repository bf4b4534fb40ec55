// The slice picture of the "Histology" page: its size, the slice's pixels under the view
// window, the marks drawn over them, the white picture when there is nothing to show, and
// the painter of the window.

#include <gtest/gtest.h>

#include <cstdlib>

#include "mainform/slice_fixtures.h"
#include "support/test_paths.h"
#include "ui/mainform/slice_picture.h"

namespace {

const Rgb WHITE{255, 255, 255};
const Rgb BLACK_RGB{0, 0, 0};

// The picture of the current slice of a Slice_Window's map on its 400 x 600 page.
QImage picture_of(const Slice_Window& w) { return slice_picture(&w.map(), 400, 600, 50, 40); }

// Pixels of that colour within the rectangle; with a tolerance, also those whose every
// channel is that near (the edges of smoothed text).
int count_colour(const QImage& image, const Rgb& colour, const QRect& within, int tolerance = 0) {
    int n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            if (!image.rect().contains(x, y)) continue;
            const Rgb c = rgb_at(image, x, y);
            bool near = true;
            for (int i = 0; i < 3; ++i) near = near && std::abs(c[i] - colour[i]) <= tolerance;
            if (near) ++n;
        }
    return n;
}

}  // namespace

TEST(SlicePicture, SizeFollowsTheSliceAndThePage) {
    const struct {
        int w, h, page_w, page_h, width, height;
    } cases[] = {
        {800, 400, 400, 600, 392, 196},  // wide: the page's width less 8
        {400, 800, 400, 630, 150, 300},  // tall: half the page's height less 15
        {300, 300, 400, 630, 300, 300},  // square counts as tall
        {8, 4, 8, 600, 0, 0},            // a page 8 wide leaves no room
    };
    for (const auto& c : cases) {
        const Slice_Picture_Size size = slice_picture_size(c.w, c.h, c.page_w, c.page_h);
        EXPECT_EQ(size.Width, c.width) << c.w << " x " << c.h;
        EXPECT_EQ(size.Height, c.height) << c.w << " x " << c.h;
    }
}

// The fixture read from its file: every corner of the picture shows the colour of that
// corner of the picture file, so the bottom-up rows come out the right way up.
TEST(SlicePicture, CornersOfAFileSlice) {
    Temp_Folder folder;
    const Pixel_Colour corners = [](int column, int row) -> Rgb {
        if (column == 0 && row == 0) return {200, 10, 10};
        if (column == 7 && row == 0) return {10, 200, 10};
        if (column == 0 && row == 3) return {10, 10, 200};
        if (column == 7 && row == 3) return {200, 200, 10};
        return {90, 90, 90};
    };
    write_file_bytes(folder / "corners.bmp", bmp_24(8, 4, corners));
    Slice_Window w(1);
    Image_2D_Class& slice = w.slice(0);
    slice.File_Name = (folder / "corners.bmp").string();
    ASSERT_EQ(slice.read_fluoro_image(), 1);
    slice.Display_Width = 8;
    slice.Display_Height = 4;

    const QImage picture = picture_of(w);
    ASSERT_EQ(picture.size(), QSize(392, 196));
    EXPECT_EQ(rgb_at(picture, 0, 0), (Rgb{200, 10, 10}));
    EXPECT_EQ(rgb_at(picture, 391, 0), (Rgb{10, 200, 10}));
    EXPECT_EQ(rgb_at(picture, 0, 195), (Rgb{10, 10, 200}));
    EXPECT_EQ(rgb_at(picture, 391, 195), (Rgb{200, 200, 10}));
    EXPECT_EQ(rgb_at(picture, 200, 100), (Rgb{90, 90, 90}));
}

// An empty view window shows one image pixel per picture pixel from its corner; whatever
// lies outside the slice is black, also past the right edge (never the next row's
// pixels). The scaling crosses are drawn though never marked.
TEST(SlicePicture, EmptyViewWindowAndOutsidePixels) {
    Slice_Window w(1);
    Image_2D_Class& slice = w.slice(0);
    slice.Pointer_X = slice.Display_Width = -3;
    slice.Pointer_Y = slice.Display_Height = -3;
    const QImage picture = picture_of(w);

    EXPECT_EQ(rgb_at(picture, 3, 4), fixture_colour(0, 0, 1));
    EXPECT_EQ(rgb_at(picture, 10, 6), fixture_colour(0, 7, 3));
    EXPECT_EQ(rgb_at(picture, 11, 5), BLACK_RGB);   // column 8, not column 0 of the next row
    EXPECT_EQ(rgb_at(picture, 5, 7), BLACK_RGB);    // row 4
    EXPECT_EQ(rgb_at(picture, 0, 0), BLACK_RGB);    // column and row -3
    // Both unmarked points (-1, -1) give one cross at (2, 2).
    const Rgb yellow{255, 255, 0};
    for (int d : {-7, -3, 3, 7}) {
        EXPECT_EQ(rgb_at(picture, 2, 2 + d < 0 ? 0 : 2 + d), yellow) << d;
        EXPECT_EQ(rgb_at(picture, 2 + d < 0 ? 0 : 2 + d, 2), yellow) << d;
    }
}

TEST(SlicePicture, NothingToShowIsWhite) {
    const struct {
        const char* label;
        std::function<void(Slice_Window&)> change;
        bool no_map;
    } cases[] = {
        {"no map", [](Slice_Window&) {}, true},
        {"no current slice", [](Slice_Window& w) { w.map().Images.Current_Image = -1; }, false},
        {"slice past the list", [](Slice_Window& w) { w.map().Images.Current_Image = 3; }, false},
        {"0 x 0 slice",
         [](Slice_Window& w) {
             w.slice(1).Width = w.slice(1).Height = 0;
             w.slice(1).Pixels.clear();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Slice_Window w;
        c.change(w);
        const QImage picture = slice_picture(c.no_map ? nullptr : &w.map(), 400, 600, 50, 40);
        ASSERT_EQ(picture.size(), QSize(50, 40));
        EXPECT_EQ(count_colour(picture, WHITE, picture.rect()), 50 * 40);
    }
    // A page 8 wide gives no room for a wide slice.
    Slice_Window w;
    const QImage narrow = slice_picture(&w.map(), 8, 600, 50, 40);
    EXPECT_EQ(count_colour(narrow, WHITE, narrow.rect()), 50 * 40);
    // A box without area gives no picture.
    EXPECT_TRUE(slice_picture(nullptr, 400, 600, 0, 40).isNull());
}

// Point B alone gives one green circle with its text 7 pixels right and below; no other
// point colour shows. A label of this slice is a white circle with its text, a label of
// another slice is not drawn.
TEST(SlicePicture, RegistrationPointsAndLabels) {
    Slice_Window w;
    Image_2D_Class& slice = w.slice(1);
    slice.Registration_Points[1] = {4.5, 2.25};  // picture (220, 110): 49 picture pixels per image pixel
    slice.Registration_Point_Set[1] = true;
    slice.Registration_Points[0] = {1.0, 1.0};   // not set: not drawn
    Label_Class here, other;
    here.Position = {2.0, -5.0, 1.0};   // pixel (2, 1) of slice 1: picture (98, 49)
    here.Text = "here";
    other.Position = {-2.0, 5.0, -1.0};  // pixel (6, 3) of slice 2
    other.Text = "other";
    w.map().Labels = {here, other};
    const QImage picture = picture_of(w);

    const Rgb green{0, 128, 0};
    const QRect b_circle(215, 105, 11, 11);
    const QRect b_text(227, 117, 200, 30);
    EXPECT_EQ(rgb_at(picture, 220, 110), green);
    EXPECT_GT(count_colour(picture, green, b_circle), 60);
    EXPECT_GT(count_colour(picture, green, b_text), 5);  // "Registration Point B"
    EXPECT_EQ(count_colour(picture, green, picture.rect()),
              count_colour(picture, green, b_circle) + count_colour(picture, green, b_text));
    EXPECT_EQ(count_colour(picture, {255, 0, 0}, picture.rect()), 0);
    EXPECT_EQ(count_colour(picture, {0, 0, 255}, picture.rect()), 0);

    EXPECT_EQ(rgb_at(picture, 98, 49), WHITE);
    EXPECT_GT(count_colour(picture, WHITE, QRect(105, 56, 60, 30), 60), 10);
    EXPECT_EQ(rgb_at(picture, 300, 150), fixture_colour(1, 6, 3));
    EXPECT_EQ(count_colour(picture, WHITE, QRect(280, 130, 110, 66)), 0);
}

// The painter gives the box the picture's size and keeps the picture in the bitmap; with
// no slice the box keeps its size and shows white.
TEST(SlicePicture, PainterSizesTheBox) {
    Slice_Window w;
    TMain_Application_Window& window = *w;
    EXPECT_EQ(window.Fluoro_Image_Paint_Box->size(), QSize(392, 196));
    EXPECT_EQ(window.Fluoro_Image_Bitmap.size(), QSize(392, 196));
    EXPECT_EQ(rgb_at(window.Fluoro_Image_Bitmap, 0, 0), fixture_colour(1, 0, 0));

    window.Fluoro_Image_Paint_Box->resize(120, 90);
    w.map().Images.Current_Image = -1;
    window.draw_fluoro_image_2D();
    EXPECT_EQ(window.Fluoro_Image_Paint_Box->size(), QSize(120, 90));
    EXPECT_EQ(count_colour(window.Fluoro_Image_Bitmap, WHITE, QRect(0, 0, 120, 90)), 120 * 90);
}
