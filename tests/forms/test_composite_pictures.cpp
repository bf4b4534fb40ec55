// The composite pictures painted: which rows of a rendering reach its cell, a band larger
// than the picture's space below the cells, and the pixels a window drew handed over
// unchanged.

#include <gtest/gtest.h>

#include "ui/forms/composite_pictures.h"
#include "workflows/composite_pictures.h"

namespace {

constexpr int W = 100;
constexpr int H = 80;

// A W x H rendering: red above its bottom 40 rows, blue in them.
Decoded_Picture rendering_with_strip() {
    QImage image(W, H, QImage::Format_RGB888);
    image.fill(Qt::red);
    for (int y = H - 40; y < H; ++y)
        for (int x = 0; x < W; ++x) image.setPixelColor(x, y, Qt::blue);
    return rgb_pixels(image);
}

View_Pair pair_with_strip() {
    View_Pair pair;
    pair.AP = pair.PA = rendering_with_strip();
    pair.Width = W;
    pair.Height = H;
    return pair;
}

// The rendering's bottom 40 rows are left out and the rest fills the whole cell, in both
// layouts; an empty rendering leaves its cell white.
TEST(CompositePictures, CellsKeepTheRenderingAboveItsBottomStrip) {
    Lat_Map_Picture_Parts lat;
    lat.W = W;
    lat.H = H;
    for (View_Pair& pair : lat.Views) pair = pair_with_strip();
    lat.Views[3].PA = Decoded_Picture();
    const QImage lat_picture = paint_composite_picture(lat_map_picture(lat));
    ASSERT_EQ(lat_picture.size(), QSize(4 * W, 2 * H + 30));

    Time_Shift_Picture_Parts shifts;
    shifts.W = W;
    shifts.H = H;
    for (View_Pair& pair : shifts.Views) pair = pair_with_strip();
    const QImage shift_picture = paint_composite_picture(time_shift_picture(shifts));
    ASSERT_EQ(shift_picture.size(), QSize(5 * W, static_cast<int>(4.8 * H)));

    // Left columns of the cells' last rows, clear of the labels.
    for (const auto& [picture, cell] :
         {std::pair{&lat_picture, QPoint(0, 30)}, std::pair{&lat_picture, QPoint(2 * W, H + 30)},
          std::pair{&shift_picture, QPoint(W, H + 30)}, std::pair{&shift_picture, QPoint(4 * W, 2 * H + 30)}}) {
        EXPECT_EQ(picture->pixelColor(cell.x() + 2, cell.y() + H - 1), QColor(Qt::red)) << cell.x() << "," << cell.y();
        EXPECT_EQ(picture->pixelColor(cell.x() + 2, cell.y()), QColor(Qt::red));
    }
    EXPECT_EQ(lat_picture.pixelColor(3 * W + W / 2, 2 * H + 20), QColor(Qt::white));
}

// The band is drawn from (0, 2H + 30), clipped to the picture, under the Focal pair.
TEST(CompositePictures, BandIsClippedToThePicture) {
    Time_Shift_Picture_Parts parts;
    parts.W = W;
    parts.H = H;
    QImage band(10 * W, 10 * H, QImage::Format_RGB888);
    band.fill(Qt::green);
    parts.Band = rgb_pixels(band);
    parts.Views[4] = pair_with_strip();
    const QImage picture = paint_composite_picture(time_shift_picture(parts));
    ASSERT_EQ(picture.size(), QSize(5 * W, static_cast<int>(4.8 * H)));
    EXPECT_EQ(picture.pixelColor(W / 2, 2 * H + 29), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(W / 2, 2 * H + 30), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(5 * W - 1, picture.height() - 1), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(3 * W + W / 2, 2 * H + 30 + H / 2), QColor(Qt::red));
}

// A picture's pixels go into a description and come back unchanged, whatever its format
// (an opaque grab of a window, a rendering with its alpha channel full).
TEST(CompositePictures, PixelsComeBackUnchanged) {
    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    const QColor colours[] = {QColor(1, 2, 3), QColor(250, 0, 9), QColor(0, 128, 255),
                              QColor(7, 7, 7), QColor(255, 255, 255), QColor(0, 0, 0)};
    for (int i = 0; i < 6; ++i) image.setPixelColor(i % 3, i / 3, colours[i]);
    const Decoded_Picture pixels = rgb_pixels(image);
    EXPECT_EQ(pixels.Width, 3);
    EXPECT_EQ(pixels.Height, 2);
    EXPECT_EQ(pixels.Rgb, (std::vector<std::uint8_t>{1, 2, 3, 250, 0, 9, 0, 128, 255, 7, 7, 7, 255, 255, 255, 0, 0, 0}));
    const QImage back = rgb_image(pixels);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back.pixelColor(i % 3, i / 3), colours[i]) << i;
    EXPECT_TRUE(rgb_pixels(QImage()).Rgb.empty());
    EXPECT_TRUE(rgb_image(Decoded_Picture()).isNull());
    EXPECT_TRUE(paint_composite_picture(Composite_Picture()).isNull());
}

}  // namespace
