#pragma once
// What the picture workflows share: the study's part of a rendering of the 3D view (a
// View_Request's maps, value and contours, done by the window around its renderings), and
// the pieces of a Composite_Picture: renderings stretched into cells, labels and titles.
//
//   Composite_Picture picture{4 * W, 2 * H + 30, {}};
//   add_view_cell(picture, pair.AP, 0, 30, W, H);   // its top H - 40 of H rows
//   add_label(picture, "AcQmap LIA", 300, 30, 30, false);
//   bench.Refresh.write_picture(picture, picture_beside(path, "", ".jpg"));

#include <filesystem>
#include <string>

#include "workflows/picture_descriptions.h"

class STUDY_Class;
class Surface_Class;
class User_Interaction;

// The failure of a case whose 3D view draws nothing (a run without OpenGL).
inline constexpr const char* NO_VIEW = "no 3D view to draw";

// Before the renderings of a request: its Value made current on its Maps (a map without
// that kind keeps its current value) and the study's range recomputed, the first map's
// current value showing contours at the request's interval, its Maps shown alone (the
// first current and centred with its points). Maps outside the study are left out.
void show_view_request(STUDY_Class& study, const View_Request& request);
// After them: the contours shown for the request switched off again.
void end_view_request(STUDY_Class& study, const View_Request& request);

// A rendering of the 3D panel's W x H frame into the W x H cell at (x, y): its top H - 40
// rows (the panel without its bottom strip) stretched; nothing for an empty rendering or
// H <= 40.
void add_view_cell(Composite_Picture& picture, const Decoded_Picture& rendering, int x, int y, int W, int H);
// Black text on white at (x, y) (the top left of its box), of size `points` at 96 dpi.
void add_label(Composite_Picture& picture, const std::string& text, int x, int y, int points, bool bold);

// Logs "Nodes and dPs number differ in <file name>" when the map's first point set does not
// hold one point per node (the picture is made all the same).
void log_points_unlike_nodes(const Surface_Class& map, const std::filesystem::path& path, User_Interaction& ui);

// A picture beside a case's file: prefix + the file's whole name + suffix
// ("a.zentrel" with suffix ".jpg": "a.zentrel.jpg").
std::filesystem::path picture_beside(const std::filesystem::path& path, const std::string& prefix,
                                     const std::string& suffix);
