#pragma once
// The drawing of one frame of the 3D view, written against Draw_Target: the colour bar,
// then every shown map (point cloud, nodes, surface with its normals, edges, segment
// names, contours, path and registration markers, data points, ablation points,
// labels, LV markers, slice pictures), then the transfer-entropy arrows. Colours of
// nodes and points come ready from the colour preparation; nothing here changes the
// study except the walk marks of the path length.
//
// The painter keeps its vertex buffers between frames: after the first frame of a map
// nothing it allocates grows with the mesh.

#include "display/draw_target.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class OpenGL_Panel_Base;
class Image_2D_Class;
class Surface_Class;

// Bitmap fonts of Font_ID (freeglut's numbering on Windows).
enum Bitmap_Font_Id : int {
    FONT_TIMES_ROMAN_10 = 4,
    FONT_TIMES_ROMAN_24 = 5,
    FONT_HELVETICA_12 = 7,
    FONT_HELVETICA_18 = 8,
};

// Texels of a slice's thumbnail as RGBA, row 0 the top row: a texel beyond the end of a
// short buffer, or one that the single background filter set leaves out, has alpha 0;
// with both filters set (each pass drawing what the other leaves out) or none, every
// texel inside the buffer shows. rgba is resized to width x height x 4 (0 x 0 for a
// thumbnail without size).
void slice_texels(const Image_2D_Class& image, bool remove_blue, bool remove_green, std::vector<std::uint8_t>& rgba);
// 64-bit FNV-1a of the thumbnail bytes (what a cached texture is checked against).
std::uint64_t slice_pixels_hash(const Image_2D_Class& image);

// The text in lines no wider than `width` (by text_width), broken at blanks; a word wider
// than `width` stands alone on its line. One line when the text fits.
std::vector<std::string> wrapped_lines(const std::string& text, double width,
                                       const std::function<int(const std::string&)>& text_width);

// The end-of-path text: "End ", then " (length=<l> mm)" when the length is above 0 and
// " (1/gradient=<l/d> mm/[])" when the value difference d is not 0 (3 significant digits).
std::string path_end_text(double length, double difference);

// A text's box in the window: left, right, bottom, top in pixels (origin bottom left).
using Text_Box = std::array<double, 4>;

// How far, in pixels, a registration marker's name may lie from its marker's sphere.
inline constexpr double NAME_REACH = 20.0;
// Pixels a name keeps from the view's edges: a raster position rounded to just outside
// the view would lose the whole text.
inline constexpr double VIEW_MARGIN = 2.0;

// A name to place in the window (pixels, origin bottom left): the raster position it
// would take (the start of its baseline), its text's width and line height, and its
// marker's sphere as a disc on the window. A name at raster position (x, y) covers
// [x, x + Width] across and from a quarter of its line below the baseline to three
// quarters above (descenders reach below the baseline).
struct Name_Request {
    double X = 0.0, Y = 0.0;
    double Width = 0.0, Height = 0.0;
    double Marker_X = 0.0, Marker_Y = 0.0, Marker_Radius = 0.0;
};
// The box of the name at raster position (x, y).
Text_Box name_box(const Name_Request& name, double x, double y);
// The raster position nearest to (X, Y) at which the name's box lies inside the width x
// height view (VIEW_MARGIN from its edges; a text wider or taller than the view starts
// at the left or bottom margin), within NAME_REACH of the marker's disc, and over none of
// the boxes in `placed` (touching one is not covering it); of equally near positions the
// lower, then the left one. Where every position inside the view and within reach covers
// some of them, one that covers the least. None when no position inside the view comes
// within reach (a marker well outside it), or the view has no size.
std::optional<std::array<double, 2>> name_position(const Name_Request& name, int width, int height,
                                                   const std::vector<Text_Box>& placed);

class Map_Painter {
public:
    explicit Map_Painter(OpenGL_Panel_Base& panel) : Panel(panel) {}

    // Steps 1 to 7 of a frame and the end of the drawing: clear, colour bar, camera
    // (the panel's compute_frame_camera), maps and arrows, flush.
    void paint_frame(Draw_Target& target);
    // The colour bar, its range labels and the statistics line in window coordinates;
    // the modelview ends as the identity.
    void draw_palette(Draw_Target& target);
    // Step 7: every shown map in study order, then the arrows.
    void paint_3D_contents(Draw_Target& target);

    void paint_3D_points_cloud(Draw_Target& target, int map);
    void paint_geometry_nodes(Draw_Target& target, int map);
    void paint_surface(Draw_Target& target, int map, int unused, bool no_segment_names);
    void paint_data_points(Draw_Target& target, int map, int unused);
    void paint_ablation_points(Draw_Target& target, int map);
    void paint_labels(Draw_Target& target, int map);
    void paint_17_LV_segmentation_markers(Draw_Target& target, int map);
    void draw_fluoro_images_3D(Draw_Target& target, int map);
    // The transfer-entropy arrows of every shown map (when Display_Arrows is set).
    void paint_arrows(Draw_Target& target);
    // An arrow from p1 to p2 with shaft radius t: shaft from 2t to L - 4t, head from
    // L - 4t to L + 2t. Nothing for L = 0; the head alone for L < 6t.
    void draw_Arrow(Draw_Target& target, double x1, double y1, double z1, double x2, double y2, double z2,
                    double thickness);
    // Text at a 3D position: white on the black background, black on the white one,
    // else in the caller's colour; lighting off while it is drawn, on afterwards.
    void renderBitmapString(Draw_Target& target, float x, float y, float z, int font, const std::string& text);

    // A registration marker's name placed in this frame: its map, its marker (0 A, 1 B,
    // 2 C) and its box in the window.
    struct Placed_Name {
        int Map = 0;
        int Marker = 0;
        Text_Box Box{};
    };
    // The names placed so far in this frame, in drawing order (a name left out, or drawn
    // where no view or camera places it, has none).
    const std::vector<Placed_Name>& placed_marker_names() const { return Marker_Names; }

private:
    // The study's map of that index; none for an index outside the study.
    Surface_Class* map_at(int map) const;
    void colour(Draw_Target& target, double r, double g, double b) const;
    void paint_triangles(Draw_Target& target, int map);
    void paint_path_markers(Draw_Target& target, int map);
    // The name of registration marker `marker` (0 A, 1 B, 2 C) of `map`: its raster
    // position would be its anchor (marker + normal x Text_Distance); it is drawn in window
    // coordinates, over the maps, where name_position puts it against the names placed
    // before it, and its box joins them. At the anchor itself when the view has no size
    // yet or the anchor or the marker does not project; not at all when the marker lies
    // behind a shown map or the name has no place in the view. The modelview ends as the
    // frame's camera.
    void paint_marker_name(Draw_Target& target, int map, int marker, const std::string& text,
                           const std::array<double, 3>& centre, const std::array<double, 3>& anchor, double radius);

    OpenGL_Panel_Base& Panel;
    // Kept between frames (cleared, never shrunk).
    std::vector<float> Positions, Normals, Colours;
    // The names of a later map keep clear of those placed before it. A frame starts them
    // afresh, and so does a map drawn again for those of its own and later maps.
    std::vector<Placed_Name> Marker_Names;
};
