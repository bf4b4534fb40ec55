#pragma once
// The composite pictures of the picture batches: renderings of the 3D view (a front and a
// back view per value), their labels, a title and, for the time-shift picture, a band
// taken from the signal analysis window, laid out on one white picture.
//
//   Map_View_Pair views[5] = {...};   // one pair per value, in the picture's value order
//   QImage picture = compose_time_shift_picture({W, H, views, labels, band, title});
//
// Each rendering is the 3D panel's frame at the panel's W x H: its top H - 40 rows (the
// panel without its bottom strip) are stretched, without smoothing, into a W x H cell.
// Labels are written black on white, the title bold; sizes are points at 96 dpi.

#include <QImage>
#include <array>
#include <string>

// The front (AP) and back (PA) renderings of one value.
struct Map_View_Pair {
    QImage AP;
    QImage PA;
};

// The values of the time-shift picture, in their order.
inline const std::array<std::string, 5> TIME_SHIFT_PICTURE_VALUES = {
    "Inter-chamber coherence", "Mean AFCL", "AcQmap LIA", "AcQmap LRA", "AcQmap Focal"};
// The values of the LAT map picture, in their order.
inline const std::array<std::string, 4> LAT_MAP_PICTURE_VALUES = {"'movie map' LAT", "AcQmap LIA", "AcQmap LRA",
                                                                 "AcQmap Focal"};

// 5W x trunc(4.8 H): the band at (0, 2H + 30), clipped to the picture; the coherence and
// cycle-length pairs at (0, 30) and (0, H + 30); LIA, LRA and Focal at (3W, 30), (3W, H + 30)
// and (3W, 2H + 30), over the band; labels 40 pt left of each pair's second quarter;
// the title 70 pt at (2W, 2).
struct Time_Shift_Picture_Parts {
    int W = 0;
    int H = 0;
    std::array<Map_View_Pair, 5> Views;
    std::array<std::string, 5> Labels;
    QImage Band;
    std::string Title;
};
QImage compose_time_shift_picture(const Time_Shift_Picture_Parts& parts);

// 4W x (2H + 30): LAT at (0, 30), LIA at (2W, 30), LRA at (0, H + 30), Focal at
// (2W, H + 30); labels 30 pt at the top of each pair's second quarter; the title 30 pt
// at (trunc(1.2 W), 2).
struct Lat_Map_Picture_Parts {
    int W = 0;
    int H = 0;
    std::array<Map_View_Pair, 4> Views;
    std::array<std::string, 4> Labels;
    std::string Title;
};
QImage compose_lat_map_picture(const Lat_Map_Picture_Parts& parts);
