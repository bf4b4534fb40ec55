#pragma once
// The composite picture batches over folders of workspace files, one JPEG beside each
// file (its whole name + ".jpg"): the time-shift pictures of two-map AcQMap studies (five
// values from the front and the back on both maps, with the signal analysis window's band
// of the LA-RA time shifts below) and the LAT and pattern map pictures of single-map CHI
// workspaces. The cells are renderings of the 3D view (Window_Refresh::render_view_pair)
// and the band the analysis window's own (analysis_band), never copies of the screen;
// here they are laid out as a Composite_Picture, which the window paints and writes.
//
//   Time_Shift_Pictures_Parameters p;
//   p.Drop_Percent = 30.0;       // the handler's answers
//   p.Zoom = -140.0;
//   p.View_Height = Panel_1->height();
//   run_time_shift_pictures_batch(workbench(), p);

#include <array>
#include <string>

#include "workflows/picture_descriptions.h"
#include "workflows/workbench.h"

inline constexpr const char* PANEL_TOO_SMALL = "The 3D panel is too small for pictures.";
inline constexpr const char* RADIUS_CAPTION = "Radius around 30% cutoff zone to include in disc? [mm]";

// The values of the time-shift picture, in their order.
inline const std::array<std::string, 5> TIME_SHIFT_PICTURE_VALUES = {
    "Inter-chamber coherence", "Mean AFCL", "AcQmap LIA", "AcQmap LRA", "AcQmap Focal"};
// The values of the LAT map picture, in their order.
inline const std::array<std::string, 4> LAT_MAP_PICTURE_VALUES = {"'movie map' LAT", "AcQmap LIA", "AcQmap LRA",
                                                                 "AcQmap Focal"};

// 5W x trunc(4.8 H) for a W x H 3D panel: the band at (0, 2H + 30), clipped to the picture;
// the coherence and cycle-length pairs at (0, 30) and (0, H + 30); LIA, LRA and Focal at
// (3W, 30), (3W, H + 30) and (3W, 2H + 30), over the band; the labels 40 pt at the left of
// each pair's second quarter; the title 70 pt bold at (2W, 2). Each pair front (AP) left,
// back (PA) right, each rendering's top H - 40 rows stretched into its W x H cell.
struct Time_Shift_Picture_Parts {
    int W = 0;
    int H = 0;
    std::array<View_Pair, 5> Views;
    std::array<std::string, 5> Labels;
    Decoded_Picture Band;
    std::string Title;
};
Composite_Picture time_shift_picture(const Time_Shift_Picture_Parts& parts);

// 4W x (2H + 30): LAT at (0, 30), LIA at (2W, 30), LRA at (0, H + 30), Focal at
// (2W, H + 30); the labels 30 pt at the top of each pair's second quarter; the title
// 30 pt bold at (trunc(1.2 W), 2).
struct Lat_Map_Picture_Parts {
    int W = 0;
    int H = 0;
    std::array<View_Pair, 4> Views;
    std::array<std::string, 4> Labels;
    std::string Title;
};
Composite_Picture lat_map_picture(const Lat_Map_Picture_Parts& parts);

struct Time_Shift_Pictures_Parameters {
    double Drop_Percent = 30.0;  // the cutoffs' relative drop (%)
    double Zoom = -140.0;        // the pictures' camera distance
    int View_Height = 0;         // the 3D panel's height: 40 or less refuses the batch
};

// "Select folder with Dravo studies", then, with a 3D panel taller than 40 pixels (else
// PANEL_TOO_SMALL and nothing more), every workspace of the folder: a study of two maps or
// more, one point per node, with the two first values of the picture, has its maps centred
// together and LIA, LRA and Focal cut on every map at the drop (the cutoffs make the
// pattern values, which must then be there); the LA-RA time shifts run in
// bench.Analysis with its settings; then the picture of the five values, each current on
// maps 0 and 1, at pan (-3, 11), the zoom and font 5 without points or segment names,
// titled with the file's name without ".zentrel". "Done" after a cancelled folder or a
// kept study.
void run_time_shift_pictures_batch(const Workbench& bench, const Time_Shift_Pictures_Parameters& parameters);

// "Select folder with workspace files", then the radius E (RADIUS_CAPTION, "5", read
// whichever button closes it; a text that is no number ends the batch), then, with a 3D
// panel taller than 40 pixels, every workspace of the folder with the four values of the
// picture: a map 0 whose set 0 does not hold one point per node is logged ("Nodes and dPs
// number differ in <file>") and pictured even so; the maps centred together, map 0's
// three pattern regions grown by E, then its LAT (contours every 3.0, segment names
// shown) and pattern maps at zoom -190 and font 5 without points, titled with the file's
// name without "__AllDDAItems" and ".zentrel". "Done" after a cancelled folder or a kept
// study.
void run_lat_map_pictures_batch(const Workbench& bench, int view_height);
