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

// A text's box in the window: left, right, bottom, top in pixels.
using Text_Box = std::array<double, 4>;

// Raster positions for texts at 3D anchors (map coordinates) so that in the window,
// under the panel's frame camera and viewport, no text covers one placed before it (in
// `placed`, or earlier in `texts`): a text that would is moved down along the view's
// vertical until it lies below. Anchors that do not project (no viewport or camera yet,
// behind the camera) stay as they are and add no box. The boxes of the texts placed are
// appended to `placed`.
std::vector<std::array<double, 3>> texts_kept_apart(const OpenGL_Panel_Base& panel, const Draw_Target& target,
                                                    int font, const std::vector<std::string>& texts,
                                                    const std::vector<std::array<double, 3>>& anchors,
                                                    std::vector<Text_Box>& placed);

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

private:
    // The study's map of that index; none for an index outside the study.
    Surface_Class* map_at(int map) const;
    void colour(Draw_Target& target, double r, double g, double b) const;
    void paint_triangles(Draw_Target& target, int map);
    void paint_path_markers(Draw_Target& target, int map);

    OpenGL_Panel_Base& Panel;
    // Kept between frames (cleared, never shrunk).
    std::vector<float> Positions, Normals, Colours;
    // The registration marker names placed in this frame, each with its map: the names of
    // a later map keep clear of them. A frame starts them afresh, and so does a map drawn
    // again for those of its own and later maps.
    struct Placed_Name {
        int Map = 0;
        Text_Box Box{};
    };
    std::vector<Placed_Name> Marker_Names;
};
