// The composite pictures' own layout: which rows of a rendering reach its cell, and a band
// larger than the picture's space below the cells.

#include <gtest/gtest.h>

#include "ui/forms/composite_pictures.h"

namespace {

constexpr int W = 100;
constexpr int H = 80;

// A W x H rendering: red above its bottom 40 rows, blue in them.
QImage rendering_with_strip() {
    QImage image(W, H, QImage::Format_RGB888);
    image.fill(Qt::red);
    for (int y = H - 40; y < H; ++y)
        for (int x = 0; x < W; ++x) image.setPixelColor(x, y, Qt::blue);
    return image;
}

// The rendering's bottom 40 rows are left out and the rest fills the whole cell, in both
// layouts; an empty rendering leaves its cell white.
TEST(CompositePictures, CellsKeepTheRenderingAboveItsBottomStrip) {
    Lat_Map_Picture_Parts lat;
    lat.W = W;
    lat.H = H;
    for (Map_View_Pair& pair : lat.Views) pair = {rendering_with_strip(), rendering_with_strip()};
    lat.Views[3].PA = QImage();
    const QImage lat_picture = compose_lat_map_picture(lat);
    ASSERT_EQ(lat_picture.size(), QSize(4 * W, 2 * H + 30));

    Time_Shift_Picture_Parts shifts;
    shifts.W = W;
    shifts.H = H;
    for (Map_View_Pair& pair : shifts.Views) pair = {rendering_with_strip(), rendering_with_strip()};
    const QImage shift_picture = compose_time_shift_picture(shifts);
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
    parts.Band = QImage(10 * W, 10 * H, QImage::Format_RGB888);
    parts.Band.fill(Qt::green);
    parts.Views[4] = {rendering_with_strip(), rendering_with_strip()};
    const QImage picture = compose_time_shift_picture(parts);
    ASSERT_EQ(picture.size(), QSize(5 * W, static_cast<int>(4.8 * H)));
    EXPECT_EQ(picture.pixelColor(W / 2, 2 * H + 29), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(W / 2, 2 * H + 30), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(5 * W - 1, picture.height() - 1), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(3 * W + W / 2, 2 * H + 30 + H / 2), QColor(Qt::red));
}

}  // namespace
