/*
 * Paints one frame of the map view onto a Draw_Target, reading the study, the display parameters
 * and the matrices from Panel. paint_frame clears, draws the colour bar in window coordinates,
 * loads the camera and then paints the shown maps one after another, with the arrows last.
 * Positions, Normals and Colours are scratch buffers shared by the painting methods, so each user
 * clears them before filling them. Colour, line width and lighting persist in the target between
 * calls, which makes the order of the steps matter. Marker_Names gathers the window boxes of the
 * registration names already placed in the frame, and name_position keeps later names off them.
 */
#include "display/map_painter.h"

#include "display/opengl_panel_base.h"
#include "model/segments_list.h"
#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "surface/brush_stroke.h"
#include "surface/study.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// Compared for exact equality with the current value's name in paint_triangles; under any other
// name the triangles take their nodes' colours instead of segment colours.
constexpr const char* SEGMENTED_AREAS = "Segmented areas";

// Node normal, or none for a node index outside the map (an unlinked point).
std::array<double, 3> node_normal_or_zero(const Surface_Class& map, int node) {
    // Callers add this normal times a distance to a position, so the zero vector leaves a text or
    // an arrow's start at the point itself.
    const Geometry_Vertex* v = checked_at(map.Surface_Node_Set, node);
    if (!v) return {0.0, 0.0, 0.0};
    return {v->Normal[0], v->Normal[1], v->Normal[2]};
}

// Three floats make one vertex. The batches take their vertex count from the size of Positions
// divided by 3, so a vertex must be pushed whole.
void push_xyz(std::vector<float>& out, double x, double y, double z) {
    out.push_back(static_cast<float>(x));
    out.push_back(static_cast<float>(y));
    out.push_back(static_cast<float>(z));
}

// Needs one call for each push_xyz into the matching position buffer; the batch has a single Count
// for both arrays, and a missed call would shift the colours of all later vertices.
void push_rgba(std::vector<float>& out, double r, double g, double b, double a) {
    out.push_back(static_cast<float>(r));
    out.push_back(static_cast<float>(g));
    out.push_back(static_cast<float>(b));
    out.push_back(static_cast<float>(a));
}

// Takes vertices in pairs, one pair for each separate line: 12 floats are 4 vertices, hence 2
// lines. The batch only points into the caller's vector and has no colours of its own, so the
// lines take the colour and width set in the target beforehand.
void draw_lines(Draw_Target& target, const std::vector<float>& positions) {
    Vertex_Batch batch;
    batch.Primitive = Draw_Primitive::Lines;
    batch.Positions = positions.data();
    batch.Count = static_cast<int>(positions.size() / 3);
    if (batch.Count > 0) target.draw(batch);
}

// The segment list entry with that id exists (get_segment_color would give the first
// entry's colour for an unknown id).
bool segment_id_listed(const Segments_List_Class* list, int id) {
    // Without a list no id counts as known, and paint_triangles goes on to the nodes' colours
    // without touching the list.
    if (!list) return false;
    for (const Segment& s : list->Segments)
        if (s.Id == id) return true;
    return false;
}

}  // namespace

//---- Texts ---------------------------------------------------------------------------

namespace {

// A map position under the frame's camera: window coordinates (origin bottom left) and
// the eye-space depth (negative in front of the camera).
struct Window_Position {
    double x = 0.0, y = 0.0, eye_z = 0.0;
};

// Multiplies the point by the modelview and then by the projection, and maps the result to the
// viewport. Nothing is returned where the point has no usable place on the window.
std::optional<Window_Position> to_window(const OpenGL_Panel_Base& panel, const std::array<double, 3>& p) {
    if (panel.Viewport_Width <= 0 || panel.Viewport_Height <= 0) return std::nullopt;
    const float* mv = panel.Frame_Modelview_Matrix.m;  // column-major
    const float* pr = panel.Projection_Matrix.m;
    double eye[4];
    // In column-major order the element at row r and column c is m[4 * c + r]; the last term is
    // the translation, as the point's fourth coordinate is 1.
    for (int r = 0; r < 4; ++r) eye[r] = mv[r] * p[0] + mv[4 + r] * p[1] + mv[8 + r] * p[2] + mv[12 + r];
    double clip[4];
    for (int r = 0; r < 4; ++r) clip[r] = pr[r] * eye[0] + pr[4 + r] * eye[1] + pr[8 + r] * eye[2] + pr[12 + r] * eye[3];
    // A point level with or behind the eye would come out mirrored or infinite after the division
    // by clip[3]. The negated comparisons also turn away NaN, which fails every ordinary
    // comparison.
    if (!(clip[3] > 0.0) || !(eye[2] < 0.0)) return std::nullopt;
    Window_Position w;
    // The division gives -1 to 1 across the view, which is moved to 0 to 1 and scaled: in a view
    // 800 wide, 0 becomes (0 + 1) * 0.5 * 800 = 400.
    w.x = (clip[0] / clip[3] + 1.0) * 0.5 * panel.Viewport_Width;
    w.y = (clip[1] / clip[3] + 1.0) * 0.5 * panel.Viewport_Height;
    w.eye_z = eye[2];
    if (!std::isfinite(w.x) || !std::isfinite(w.y)) return std::nullopt;
    return w;
}

}  // namespace

// The order is left, right, bottom, top. The raster position is on the baseline, with a quarter of
// the height below it: a height of 16 at y = 100 covers 96 to 112. inside_view and name_position
// use the same 0.25 and 0.75 split in their own formulas, so the three must change together.
Text_Box name_box(const Name_Request& name, double x, double y) {
    return {x, x + name.Width, y - 0.25 * name.Height, y + 0.75 * name.Height};
}

namespace {

// Slack of the placement's tests: positions computed through square roots land a hair
// off the edges they were computed on.
constexpr double PLACEMENT_SLACK = 1e-6;

// Raster positions that keep a name's box inside the view.
struct Raster_Range {
    double x_low = 0.0, x_high = 0.0, y_low = 0.0, y_high = 0.0;
};

// The upper bounds are never let below the lower ones. A name too wide for the view is thereby
// pinned to the left margin and runs over on the right: with a margin of 5, a view of 100 and a
// name of 200, x_high is max(5, -105) = 5.
Raster_Range inside_view(const Name_Request& name, int width, int height) {
    Raster_Range r;
    r.x_low = VIEW_MARGIN;
    r.x_high = std::max(r.x_low, width - VIEW_MARGIN - name.Width);
    r.y_low = VIEW_MARGIN + 0.25 * name.Height;
    r.y_high = std::max(r.y_low, height - VIEW_MARGIN - 0.75 * name.Height);
    return r;
}

// The distance from the marker's disc to the name's box at raster position (x, y)
// (0 when they meet).
double distance_to_marker(const Name_Request& name, double x, double y) {
    // Clamping the centre to the box gives the box's nearest point; the radius then comes off the
    // distance to it. For a box from 100 to 150 across and 96 to 112 up, a marker at (90, 104)
    // with radius 4 is 10 - 4 = 6 away. std::clamp needs ordered bounds, so Width and Height must
    // not be negative.
    const Text_Box box = name_box(name, x, y);
    const double dx = name.Marker_X - std::clamp(name.Marker_X, box[0], box[1]);
    const double dy = name.Marker_Y - std::clamp(name.Marker_Y, box[2], box[3]);
    return std::max(0.0, std::sqrt(dx * dx + dy * dy) - name.Marker_Radius);
}

// The area of the window that two boxes both cover.
double common_area(const Text_Box& a, const Text_Box& b) {
    // Both overlaps have to be positive before they are multiplied; boxes apart by 10 across and 5
    // up would otherwise give (-10) * (-5) = 50 as a common area.
    const double across = std::min(a[1], b[1]) - std::max(a[0], b[0]);
    const double up = std::min(a[3], b[3]) - std::max(a[2], b[2]);
    return across > 0.0 && up > 0.0 ? across * up : 0.0;
}

}  // namespace

// Builds a finite set of candidate positions, passes each to consider and returns the best one, or
// nothing when none is both inside the view and within reach. With n placed boxes there are 4 + 4n
// vertical and as many horizontal lines, and each crossing is checked against all n boxes, so the
// work grows with the cube of n.
std::optional<std::array<double, 2>> name_position(const Name_Request& name, int width, int height,
                                                   const std::vector<Text_Box>& placed) {
    if (width <= 0 || height <= 0) return std::nullopt;
    // Of the raster positions inside the view and within reach, the one whose box covers
    // the least of the placed boxes (none where it can), and of those the nearest to the
    // name's own.
    //
    // Those positions are bounded by straight lines (the view's edges, the straight sides
    // of the positions within reach) and by four circle arcs (within reach of the disc
    // past a corner of the box); the area covered changes its rule only on the lines
    // where an edge of the box meets an edge of a placed box. Tried are the name's own
    // place, the feet of its perpendiculars on those lines and circles, and the points
    // where two of them cross: among them is the nearest place that covers nothing, when
    // there is one.
    const Raster_Range view = inside_view(name, width, height);
    // Measured from the marker's centre, whereas distance_to_marker measures from the rim of its
    // disc; the radius is added here so that both describe the same limit.
    const double reach = name.Marker_Radius + NAME_REACH;
    const double w = name.Width, h = name.Height;
    const double cx = name.Marker_X, cy = name.Marker_Y;
    // Within reach with no distance left: the box holds the marker's centre.
    const double hold_left = cx - w, hold_right = cx, hold_bottom = cy - 0.75 * h, hold_top = cy + 0.25 * h;

    // The view's two edges, then the straight sides of the region within reach. With the centre at
    // 100, a name 40 wide and a reach of 20, hold_left is 60 and hold_right 100, so those sides
    // are at 40 and 120.
    std::vector<double> xs{view.x_low, view.x_high, hold_left - reach, hold_right + reach};
    std::vector<double> ys{view.y_low, view.y_high, hold_bottom - reach, hold_top + reach};
    // Where an edge of the box meets an edge of a placed box.
    for (const Text_Box& b : placed) {
        // In order: the name just left of the placed box, just right of it, left edges flush,
        // right edges flush. For a box from 100 to 150 and a name 40 wide these are 60, 150, 100
        // and 110.
        xs.insert(xs.end(), {b[0] - w, b[1], b[0], b[1] - w});
        // The same four cases for the baseline: just below, just above, bottoms flush, tops flush.
        // For a box from 96 to 112 and a name 16 high they are 84, 116, 100 and 100.
        ys.insert(ys.end(), {b[2] - 0.75 * h, b[3] + 0.25 * h, b[2] + 0.25 * h, b[3] - 0.75 * h});
    }
    // At each of these positions one corner of the name's box lies on the marker's centre; at
    // (hold_left, hold_bottom) it is the top right one. They are the centres of the arcs, whose
    // radius is reach.
    const std::array<std::array<double, 2>, 4> corners{{{hold_left, hold_bottom},
                                                         {hold_right, hold_bottom},
                                                         {hold_left, hold_top},
                                                         {hold_right, hold_top}}};

    std::optional<std::array<double, 2>> best;
    double best_area = 0.0, best_distance = 0.0;
    const double slack = PLACEMENT_SLACK;
    // Drops positions out of view or out of reach, then ranks the rest by covered area, by
    // distance from the name's own place, and by the tie rule. Since every candidate is tested
    // here, the loops below may offer points that do not qualify.
    const auto consider = [&](double x, double y) {
        // Has to come first: the range and reach tests reject by comparisons that are false for
        // NaN, so a NaN position would pass them.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        if (x < view.x_low - slack || x > view.x_high + slack || y < view.y_low - slack || y > view.y_high + slack)
            return;
        // Candidates computed on the circles lie exactly at the limit, so rounding alone could
        // reject them without the slack.
        if (distance_to_marker(name, x, y) > NAME_REACH + slack) return;
        const Text_Box box = name_box(name, x, y);
        double area = 0.0;
        for (const Text_Box& b : placed) area += common_area(box, b);
        // Without this, a position flush with a placed box could lose to a farther one over a
        // rounding remainder.
        if (area <= slack) area = 0.0;  // touching, or a hair over through rounding
        const double d = std::hypot(x - name.X, y - name.Y);
        // Of two equally good places the lower, then the left one: the same every frame.
        bool better = !best || area < best_area - slack;
        // With equal areas this replaces the result above, so that distance decides. Distances
        // within the slack count as equal too, and then the smaller y wins, and for the same y the
        // smaller x.
        if (best && std::abs(area - best_area) <= slack)
            better = d < best_distance - slack ||
                     (d <= best_distance + slack && (y < (*best)[1] || (y == (*best)[1] && x < (*best)[0])));
        if (!better) return;
        best = std::array<double, 2>{x, y};
        best_area = area;
        best_distance = d;
    };

    // The wanted place itself. If it qualifies and covers nothing, its distance is 0 and only a
    // candidate within the slack of it could still replace it.
    consider(name.X, name.Y);
    // Feet of the perpendiculars: on a vertical line the nearest point keeps the name's y, on a
    // horizontal line its x.
    for (double x : xs) consider(x, name.Y);
    for (double y : ys) consider(name.X, y);
    // Crossings of the straight lines, needed where a position has to satisfy a limit in both
    // directions at once, such as a corner of the view.
    for (double x : xs)
        for (double y : ys) consider(x, y);
    for (const auto& c : corners) {
        const double dx = name.X - c[0], dy = name.Y - c[1];
        const double d = std::hypot(dx, dy);
        // The circle's nearest point lies on the ray from its centre towards the name. With the
        // centre at (60, 80), the name at (90, 120) and a reach of 20, d is 50 and the point is
        // (72, 96). At d = 0 there is no direction, and the division would fail.
        if (d > 0.0) consider(c[0] + dx / d * reach, c[1] + dy / d * reach);
        for (double x : xs) {
            const double q = reach * reach - (x - c[0]) * (x - c[0]);
            if (q < 0.0) continue;
            consider(x, c[1] - std::sqrt(q));
            consider(x, c[1] + std::sqrt(q));
        }
        // The same crossings for the horizontal lines, with x and y exchanged.
        for (double y : ys) {
            const double q = reach * reach - (y - c[1]) * (y - c[1]);
            if (q < 0.0) continue;
            consider(c[0] - std::sqrt(q), y);
            consider(c[0] + std::sqrt(q), y);
        }
    }
    // Still empty when every candidate was rejected, for example with the marker so far outside
    // the view that no position in it is within reach; paint_marker_name then draws no name.
    return best;
}

// Fills each line with as many words as fit, measuring the whole joined line with text_width. The
// result has at least one line, even for an empty text. With one unit per character and a width of
// 10, "aa bbbb cccccc" becomes "aa bbbb" and "cccccc".
std::vector<std::string> wrapped_lines(const std::string& text, double width,
                                       const std::function<int(const std::string&)>& text_width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t from = 0;
    // The bound includes size() so that an empty text, or the empty word after a final blank,
    // still gets its pass; find and substr accept a start equal to the size.
    while (from <= text.size()) {
        const std::size_t blank = text.find(' ', from);
        const std::string word = text.substr(from, blank == std::string::npos ? std::string::npos : blank - from);
        const std::string longer = line.empty() ? word : line + " " + word;
        // A word too wide on its own is kept whole on its own line: an empty line takes any word,
        // which also avoids pushing empty lines in front of such words.
        if (!line.empty() && text_width(longer) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        if (blank == std::string::npos) break;
        from = blank + 1;
    }
    // The loop pushes a line only when the next word does not fit, so the last one is still
    // pending here.
    lines.push_back(line);
    return lines;
}

// Leaves out what has no value: the length unless it is positive, and the inverse gradient when
// the difference is 0, which would be the divisor. A length of 50 with a difference of 0.5 gives
// 100 for the latter.
std::string path_end_text(double length, double difference) {
    std::string text = "End ";
    if (length > 0) text += " (length=" + format_double(length, 3) + " mm)";
    if (difference != 0) text += " (1/gradient=" + format_double(length / difference, 3) + " mm/[])";
    return text;
}

// On backgrounds of exactly 0 and 1 the text is white or black whatever colour the caller set; on
// others the caller's colour holds. A text that is drawn leaves lighting on, even if it was off
// before, so callers that need it off must switch it off again.
void Map_Painter::renderBitmapString(Draw_Target& target, float x, float y, float z, int font,
                                     const std::string& text) {
    // The raster colour is latched when the raster position is set: colour first.
    const double background = Panel.Display_Parameters.Background;
    // Runs before the test for an empty text, so even an empty text can change the target's
    // colour.
    if (background == 0.0) target.colour(1.0f, 1.0f, 1.0f, 1.0f);
    else if (background == 1.0) target.colour(0.0f, 0.0f, 0.0f, 1.0f);
    if (text.empty()) return;
    target.lighting(false);
    target.text(x, y, z, font, text);
    target.lighting(true);
}

// Null without a study or for an index outside its surfaces, so callers must test the result.
// paint_triangles and paint_path_markers index the surfaces directly instead and rely on
// paint_surface having made this check.
Surface_Class* Map_Painter::map_at(int map) const {
    return Panel.Study ? checked_at(Panel.Study->Surfaces, map) : nullptr;
}

// Adds the display's Alpha to every colour set this way, so spheres and lines fade together with
// the surface. Code that needs a fixed opacity calls target.colour directly, as the point cloud
// does.
void Map_Painter::colour(Draw_Target& target, double r, double g, double b) const {
    target.colour(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                  static_cast<float>(Panel.Display_Parameters.Alpha));
}

//---- Slice texels --------------------------------------------------------------------

void slice_texels(const Image_2D_Class& image, bool remove_blue, bool remove_green, std::vector<std::uint8_t>& rgba) {
    // Negative sizes count as 0 and give an empty result; converted to size_t as they are, they
    // would become huge.
    const int w = std::max(0, image.Thumbnail_Width), h = std::max(0, image.Thumbnail_Height);
    // Everything starts as transparent black, so texels the loop does not reach stay invisible.
    rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    const std::vector<std::uint8_t>& px = image.Thumbnail_Pixels;
    // With both filters the two passes together draw every pixel.
    const bool only_blue = remove_blue && !remove_green, only_green = remove_green && !remove_blue;
    for (std::size_t t = 0; t < static_cast<std::size_t>(w) * static_cast<std::size_t>(h); ++t) {
        // The source has 3 bytes for each pixel and the result 4. From a source of 7 bytes the
        // first two pixels are read; the third would need bytes 6 to 8, so the loop ends there.
        const std::size_t o = t * 3;
        if (o + 2 >= px.size()) break;  // beyond a short buffer: transparent
        const double r = px[o], g = px[o + 1], b = px[o + 2];
        bool shown = true;
        // Hides a pixel whose blue is more than 1.5 times red and green together: (10, 20, 50) is
        // hidden as 50 > 45, while white stays as 255 is not above 765.
        if (only_blue && b > (r + g) * 1.5) shown = false;
        if (only_green && g > (r + b) * 1.5) shown = false;
        // The colour is copied for hidden pixels too; only the alpha tells them apart.
        rgba[t * 4] = px[o];
        rgba[t * 4 + 1] = px[o + 1];
        rgba[t * 4 + 2] = px[o + 2];
        rgba[t * 4 + 3] = shown ? 255 : 0;
    }
}

std::uint64_t slice_pixels_hash(const Image_2D_Class& image) {
    // This is 64-bit FNV-1a, whose multiplication is meant to wrap around. Only the pixel bytes
    // enter it: the same bytes as a 2 by 3 and as a 3 by 2 picture hash alike, and an empty buffer
    // returns this starting value.
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t byte : image.Thumbnail_Pixels) {
        h ^= byte;
        h *= 1099511628211ull;
    }
    return h;
}

//---- Frame ---------------------------------------------------------------------------

void Map_Painter::paint_frame(Draw_Target& target) {
    const double background = Panel.Display_Parameters.Background;
    // Exact comparisons with the same two values that renderBitmapString tests, which keeps white
    // text on the black background and black text on the white one.
    if (background == 0.0) target.clear(true, 0.0f, 0.0f, 0.0f);
    else if (background == 1.0) target.clear(true, 1.0f, 1.0f, 1.0f);
    else target.clear(false, 0.0f, 0.0f, 0.0f);
    // Drawn before the camera is loaded, because the bar works in window coordinates; the
    // modelview for the maps has to be set after that block has ended.
    draw_palette(target);
    target.load_modelview(Panel.compute_frame_camera().m);
    paint_3D_contents(target);
    target.flush();
}

void Map_Painter::draw_palette(Draw_Target& target) {
    const Colour_Bar_Layout bar = Panel.get_colour_bar_layout();
    target.begin_window_coordinates(Panel.Viewport_Width, Panel.Viewport_Height);
    target.lighting(false);
    Positions.clear();
    Colours.clear();
    // A hidden bar gives no quads, but its texts are still drawn below.
    for (const Colour_Bar_Quad& q : bar.Quads) {
        if (!bar.Bar_Shown) break;
        // Top edge in the upper entry's colour, bottom edge in the lower one's.
        const auto& top = q.Top_Colour;
        const auto& bottom = q.Bottom_Colour;
        // The corners go round the quad: top left, top right, bottom right, bottom left. Any other
        // order would make its edges cross. Two colours on the four corners give the blend from
        // top to bottom.
        push_xyz(Positions, q.X_Left, q.Y_Top, 0.0);
        push_rgba(Colours, top[0], top[1], top[2], top[3]);
        push_xyz(Positions, q.X_Right, q.Y_Top, 0.0);
        push_rgba(Colours, top[0], top[1], top[2], top[3]);
        push_xyz(Positions, q.X_Right, q.Y_Bottom, 0.0);
        push_rgba(Colours, bottom[0], bottom[1], bottom[2], bottom[3]);
        push_xyz(Positions, q.X_Left, q.Y_Bottom, 0.0);
        push_rgba(Colours, bottom[0], bottom[1], bottom[2], bottom[3]);
    }
    Vertex_Batch batch;
    batch.Primitive = Draw_Primitive::Quads;
    batch.Positions = Positions.data();
    batch.Colours = Colours.data();
    batch.Count = static_cast<int>(Positions.size() / 3);
    if (batch.Count > 0) target.draw(batch);
    const auto& c = bar.Text_Colour;
    // Holds for the texts only when Background is neither 0 nor 1, since renderBitmapString sets
    // its own colour for those.
    target.colour(c[0], c[1], c[2], c[3]);
    const int font = Panel.Display_Parameters.Font_ID;
    // The width is measured in the same font that draws the text, and the line may reach to 5
    // pixels from the view's right edge: in a view 300 wide, a text at X = 20 wraps at 275.
    for (const Colour_Bar_Text& text : bar.Texts) {
        // A text wider than the view (the statistics line of a narrow view) wraps at its
        // blanks; its last line keeps the text's place, the others stack above it.
        const std::vector<std::string> lines =
            wrapped_lines(text.Text, Panel.Viewport_Width - text.X - 5.0,
                          [&](const std::string& t) { return target.text_width(font, t); });
        const double height = target.text_line_height(font);
        // The first line goes highest: three lines of height 14 with Y = 30 are drawn at 58, 44
        // and 30.
        for (std::size_t i = 0; i < lines.size(); ++i)
            renderBitmapString(target, static_cast<float>(text.X),
                               static_cast<float>(text.Y + height * static_cast<double>(lines.size() - 1 - i)), 0.0f,
                               font, lines[i]);
    }
    // The texts switch lighting back on themselves, but without any text it would still be off
    // from the start of the bar.
    target.lighting(true);
    target.end_window_coordinates();
}

void Map_Painter::paint_3D_contents(Draw_Target& target) {
    // Cleared before the test for a study, so that painter() does not show names from an earlier
    // frame once the study is gone.
    Marker_Names.clear();
    STUDY_Class* study = Panel.Study;
    if (!study) return;
    // A map is painted completely before the next one, so the registration names of earlier maps
    // are already placed, and kept free, when a later map places its own.
    for (int m = 0; m < static_cast<int>(study->Surfaces.size()); ++m) {
        if (!study->Surfaces[static_cast<std::size_t>(m)].Display_Geometry_Flag) continue;
        paint_3D_points_cloud(target, m);
        paint_geometry_nodes(target, m);
        paint_surface(target, m, 0, false);
        paint_data_points(target, m, 0);
        paint_ablation_points(target, m);
        paint_labels(target, m);
        paint_17_LV_segmentation_markers(target, m);
        draw_fluoro_images_3D(target, m);
    }
    // Once for the whole study, after the loop: paint_arrows goes through the surfaces itself.
    if (Panel.Display_Parameters.Display_Arrows) paint_arrows(target);
}

//---- Point cloud and nodes -----------------------------------------------------------

void Map_Painter::paint_3D_points_cloud(Draw_Target& target, int map) {
    const auto& p = Panel.Display_Parameters;
    const Surface_Class* s = map_at(map);
    if (!p.Display_Point_Cloud || !s || s->Point_Cloud.empty()) return;
    // Set on the target directly with an opacity of 1, so the cloud does not follow the display's
    // Alpha.
    target.colour(0.0f, 0.7f, 0.0f, 1.0f);
    target.point_size(1.8f);
    Positions.clear();
    for (const Point_3D& q : s->Point_Cloud) push_xyz(Positions, q.x, q.y, q.z);
    Vertex_Batch batch;
    batch.Primitive = Draw_Primitive::Points;
    batch.Positions = Positions.data();
    batch.Count = static_cast<int>(s->Point_Cloud.size());
    target.draw(batch);
}

void Map_Painter::paint_geometry_nodes(Draw_Target& target, int map) {
    const auto& p = Panel.Display_Parameters;
    const Surface_Class* s = map_at(map);
    if (!p.Display_Geometry_Nodes || !s) return;
    for (const Geometry_Vertex& v : s->Surface_Node_Set) {
        // Triangles and neighbour lists refer to nodes by index, so a removed node keeps its slot
        // in the set and has to be skipped here.
        if (v.Removed) continue;
        colour(target, 0.7, 0.7, 0.7);
        target.sphere(v.Position[0], v.Position[1], v.Position[2], p.Data_Point_Size * 0.3);
    }
}

//---- Surface -------------------------------------------------------------------------

void Map_Painter::paint_surface(Draw_Target& target, int map, int, bool no_segment_names) {
    // Non-const because paint_triangles and the path queries work on the surface itself. The
    // numbered steps below build on the colour, width and lighting that earlier ones leave in the
    // target, so moving one can change how others look.
    Surface_Class* s = map_at(map);
    if (!s) return;
    const auto& p = Panel.Display_Parameters;
    const auto& nodes = s->Surface_Node_Set;

    // 1. Normals, in whatever colour the previous step left.
    if (p.Display_Normals) {
        target.line_width(1.0f);
        Positions.clear();
        const double length = p.Data_Point_Size * 20.0;
        for (const Geometry_Triangle& t : s->Triangles_Set) {
            // The nodes are indexed below without a check, so a triangle with an index outside the
            // set must be dropped first.
            if (t.Removed == 1 || !t.nodes_in_range(nodes.size())) continue;
            double c[3];
            for (int i = 0; i < 3; ++i)
                c[i] = (nodes[static_cast<std::size_t>(t.Nodes[0])].Position[static_cast<std::size_t>(i)] +
                        nodes[static_cast<std::size_t>(t.Nodes[1])].Position[static_cast<std::size_t>(i)] +
                        nodes[static_cast<std::size_t>(t.Nodes[2])].Position[static_cast<std::size_t>(i)]) /
                       3.0;
            // A line from the triangle's centre along its normal, 20 data point sizes long if the
            // normal has unit length.
            push_xyz(Positions, c[0], c[1], c[2]);
            push_xyz(Positions, c[0] + t.Normal[0] * length, c[1] + t.Normal[1] * length,
                     c[2] + t.Normal[2] * length);
        }
        draw_lines(target, Positions);
    }

    // 2. Edges, each twice (once from either end).
    if (p.Display_Edges) {
        target.line_width(1.5f);
        colour(target, 0.1, 0.1, 0.1);
        Positions.clear();
        for (const Geometry_Vertex& v : nodes)
            for (std::int32_t n : v.Neighbour_Nodes) {
                // A neighbour index outside the node set gives null, and only that edge is left
                // out.
                const Geometry_Vertex* w = checked_at(nodes, n);
                if (!w) continue;
                push_xyz(Positions, v.Position[0], v.Position[1], v.Position[2]);
                push_xyz(Positions, w->Position[0], w->Position[1], w->Position[2]);
            }
        draw_lines(target, Positions);
    }

    // 3. Triangles.
    if (s->Display_Surface_Flag) paint_triangles(target, map);

    // 4. Segment names at the centres of the segments present.
    if (Panel.Display_Parameters.Display_Segment_Names && !no_segment_names && Panel.Segments_List) {
        colour(target, 0.0, 0.0, 0.0);
        // Six tables indexed by segment id: 0 to 2 hold the centre, 3 to 5 the direction in which
        // the name is moved away from it.
        const auto& c = s->Segment_Centers;
        // The shortest table sets the limit, so tables of uneven length are not read past their
        // end.
        std::size_t count = c[0].size();
        for (const auto& table : c) count = std::min(count, table.size());
        for (std::size_t id = 0; id < count; ++id) {
            // A centre of exactly (0, 0, 0) stands for a segment that is not present.
            if (c[0][id] == 0.0 && c[1][id] == 0.0 && c[2][id] == 0.0) continue;
            const double d = p.Text_Distance;
            renderBitmapString(target, static_cast<float>(c[0][id] + c[3][id] * d),
                               static_cast<float>(c[1][id] + c[4][id] * d),
                               static_cast<float>(c[2][id] + c[5][id] * d), p.Font_ID,
                               Panel.Segments_List->get_segment_name(static_cast<int>(id)));
        }
    }

    // 5. Lighting off for the lines and markers.
    target.lighting(false);

    // 6. Contour lines while the current value shows them.
    if (s->Values_List.get_current_value_contours_display_flag()) {
        colour(target, 0.0, 0.0, 0.0);
        target.line_width(static_cast<float>(p.Line_Thickness));
        target.normal(0.0f, 1.0f, 0.0f);
        Positions.clear();
        for (const Contour_Line& l : s->Contour_Lines) {
            push_xyz(Positions, l.x1, l.y1, l.z1);
            push_xyz(Positions, l.x2, l.y2, l.z2);
        }
        draw_lines(target, Positions);
    }

    // 7, 8. Path markers and path nodes.
    if (p.Display_Paths) paint_path_markers(target, map);

    // 9. Lighting on.
    target.lighting(true);

    // 10. Registration markers A, B, C.
    if (p.Display_Registration_Points) {
        static const char* const names[3] = {"Geo Registration Point A", "Geo Registration Point B",
                                             "Geo Registration Point C"};
        const auto& m = s->ABC_Registration_Markers;
        // Drops this map's own earlier names, which would otherwise push the new ones aside when a
        // map is painted again by itself. In a full frame the list holds only names of lower maps
        // at this point, and nothing is removed.
        std::erase_if(Marker_Names, [map](const Placed_Name& n) { return n.Map >= map; });
        const double radius = p.Data_Point_Size * 3.0;
        for (std::size_t i = 0; i < 3; ++i) {
            if (!m.Set_Flags[i]) continue;
            const Point_3D& q = m.Points[i];
            const Point_3D& n = m.Normals[i];
            // A is red, B green and C blue; draw_fluoro_images_3D gives its image registration
            // points the same colours, so matching points can be told by eye.
            colour(target, i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0);
            target.sphere(q.x, q.y, q.z, radius);
            const double d = p.Text_Distance;
            paint_marker_name(target, map, static_cast<int>(i), names[i], {q.x, q.y, q.z},
                              {q.x + n.x * d, q.y + n.y * d, q.z + n.z * d}, radius);
        }
    }
}

// Projects the sphere's centre and the name's anchor to the window, leaves the name out if a map
// hides the marker, and otherwise draws it flat on the window where name_position puts it. The box
// is recorded for the names that follow.
void Map_Painter::paint_marker_name(Draw_Target& target, int map, int marker, const std::string& text,
                                    const std::array<double, 3>& centre, const std::array<double, 3>& anchor,
                                    double radius) {
    const auto& p = Panel.Display_Parameters;
    const std::optional<Window_Position> a = to_window(Panel, anchor);
    const std::optional<Window_Position> c = to_window(Panel, centre);
    // The modelview is a rotation times a uniform scale, then a translation: its rows are
    // the view's axes in map coordinates, each as long as the scale.
    const float* mv = Panel.Frame_Modelview_Matrix.m;  // column-major
    // The squared length of the modelview's second row. With a uniform scale any of the three rows
    // would give the same value: a scale of 2 gives 4.
    const double scale2 = mv[1] * mv[1] + mv[5] * mv[5] + mv[9] * mv[9];
    const float* pr = Panel.Projection_Matrix.m;
    // Without a usable projection there is neither a line of sight nor a box to place, so the text
    // goes to its anchor in map coordinates and no box is recorded.
    if (!a || !c || !(scale2 > 0.0) || !(pr[5] > 0.0f)) {
        renderBitmapString(target, static_cast<float>(anchor[0]), static_cast<float>(anchor[1]),
                           static_cast<float>(anchor[2]), p.Font_ID, text);
        return;
    }

    // A marker behind a map shows no name: nothing of the shown maps may lie on the line
    // of sight before the front of its sphere. (The names are drawn over the maps: at
    // their own depth the map bulging towards the eye beside a marker would hide them.)
    std::array<double, 3> eye{};
    // The eye is the map point that the modelview sends to the origin. For a rotation times a
    // scale the inverse is the transpose divided by the squared scale, hence the column products.
    // With a scale of 2, no rotation and a translation of (0, 0, -10), the z part is -(2 * -10) /
    // 4 = 5, and 2 * 5 - 10 = 0.
    for (std::size_t k = 0; k < 3; ++k)
        eye[k] = -(mv[4 * k] * mv[12] + mv[4 * k + 1] * mv[13] + mv[4 * k + 2] * mv[14]) / scale2;
    const double dx = centre[0] - eye[0], dy = centre[1] - eye[1], dz = centre[2] - eye[2];
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // At distance 0 there is no direction to look along, and the divisions below would give NaN.
    if (Panel.Study && distance > 0.0) {
        const vec3 origin(static_cast<float>(eye[0]), static_cast<float>(eye[1]), static_cast<float>(eye[2]));
        const vec3 direction(static_cast<float>(dx / distance), static_cast<float>(dy / distance),
                             static_cast<float>(dz / distance));
        // The direction has unit length, so hit.t compares directly with distance. For a marker of
        // radius 3 at distance 100 the limit is 100 - 3 - 0.1 = 96.9: a triangle hit at 90 hides
        // the name, one at 98 does not. A negative triangle index means no hit.
        const Triangle_Pick hit = pick_triangle_linear(*Panel.Study, origin, direction, p.Near_Plane, p.Far_Plane);
        // The marker's own triangle passes through its centre; single precision may put
        // it a little nearer.
        if (hit.triangle >= 0 && hit.t < distance - radius - 1e-3 * distance) return;
    }

    Name_Request name;
    name.X = a->x;
    name.Y = a->y;
    name.Width = target.text_width(p.Font_ID, text);
    name.Height = target.text_line_height(p.Font_ID);
    // The marker's centre and, below, its radius in pixels form the disc the name has to stay
    // near. A radius of 3 at unit scale with pr[5] = 2, a height of 600 and a depth of -100 gives
    // 3 * 2 * 600 / 200 = 18 pixels.
    name.Marker_X = c->x;
    name.Marker_Y = c->y;
    // The sphere's radius on the window: a pixel spans 2 / (pr[5] x height) at unit depth.
    name.Marker_Radius = radius * std::sqrt(scale2) * pr[5] * Panel.Viewport_Height / (2.0 * -c->eye_z);
    std::vector<Text_Box> placed;
    placed.reserve(Marker_Names.size());
    for (const Placed_Name& n : Marker_Names) placed.push_back(n.Box);
    const std::optional<std::array<double, 2>> at =
        name_position(name, Panel.Viewport_Width, Panel.Viewport_Height, placed);
    // No position in the view is within reach of the marker, so the name is left out rather than
    // drawn away from it.
    if (!at) return;
    Marker_Names.push_back({map, marker, name_box(name, (*at)[0], (*at)[1])});
    target.begin_window_coordinates(Panel.Viewport_Width, Panel.Viewport_Height);
    renderBitmapString(target, static_cast<float>((*at)[0]), static_cast<float>((*at)[1]), 0.0f, p.Font_ID, text);
    target.end_window_coordinates();
    // The window coordinates replaced the camera. Without this reload the next marker's sphere
    // would be drawn under the wrong matrix.
    target.load_modelview(mv);
}

void Map_Painter::paint_triangles(Draw_Target& target, int map) {
    Surface_Class& s = Panel.Study->Surfaces[static_cast<std::size_t>(map)];
    const auto& p = Panel.Display_Parameters;
    const auto& nodes = s.Surface_Node_Set;
    const bool segmented = s.Values_List.Current_Value_Name == SEGMENTED_AREAS;
    // Without a current data point set the nodes' display colours are not used, and the triangles
    // not coloured by segment turn grey.
    const bool set_valid = s.data_points_set_ptr_in_range();
    const bool bottom = p.Limit_Image_Display_Bottom, top = p.Limit_Image_Display_Top;
    const double level = p.Image_Limit_Level, alpha = p.Alpha;
    Positions.clear();
    Normals.clear();
    Colours.clear();
    for (const Geometry_Triangle& t : s.Triangles_Set) {
        if (t.Removed == 1 || !t.nodes_in_range(nodes.size())) continue;
        const double y0 = nodes[static_cast<std::size_t>(t.Nodes[0])].Position[1];
        // Only the height of the first node decides, so triangles are kept or dropped whole and
        // the cut edge is jagged. With a level of 10 and just the bottom limit on, a y0 of 12 is
        // kept and 10 is dropped. With both limits on, only triangles exactly at the level go.
        if ((bottom || top) && !((bottom && y0 > level) || (top && y0 < level))) continue;
        // Segment colour by id; else the nodes' colours; else grey.
        bool flat = false;
        int r = 0, g = 0, b = 0;
        if (segmented && t.Segment_Id > 0 && segment_id_listed(Panel.Segments_List, t.Segment_Id)) {
            Panel.Segments_List->get_segment_color(t.Segment_Id, r, g, b);
            flat = true;
        }
        // Each triangle pushes its own copies of its nodes, because neighbours that share a node
        // may need different segment colours there.
        for (std::int32_t n : t.Nodes) {
            const Geometry_Vertex& v = nodes[static_cast<std::size_t>(n)];
            push_xyz(Positions, v.Position[0], v.Position[1], v.Position[2]);
            push_xyz(Normals, v.Normal[0], v.Normal[1], v.Normal[2]);
            if (flat) push_rgba(Colours, r / 255.0, g / 255.0, b / 255.0, alpha);
            else if (set_valid)
                push_rgba(Colours, v.Display_Colour[0], v.Display_Colour[1], v.Display_Colour[2], alpha);
            else push_rgba(Colours, 0.5, 0.5, 0.5, alpha);
        }
    }
    Vertex_Batch batch;
    batch.Primitive = Draw_Primitive::Triangles;
    batch.Positions = Positions.data();
    batch.Normals = Normals.data();
    batch.Colours = Colours.data();
    batch.Count = static_cast<int>(Positions.size() / 3);
    // One batch for the whole map, which stays clear of the target when every triangle was
    // filtered out.
    if (batch.Count > 0) target.draw(batch);
}

void Map_Painter::paint_path_markers(Draw_Target& target, int map) {
    Surface_Class& s = Panel.Study->Surfaces[static_cast<std::size_t>(map)];
    const auto& p = Panel.Display_Parameters;
    // The order matters below: index 0 is labelled Start, 1 Intermediate, and 2 gets the text with
    // the path's length and gradient.
    const std::int32_t markers[3] = {s.Path_Start_Node_Ptr, s.Path_Intermediate_Node_Ptr, s.Path_End_Node_Ptr};
    for (int i = 0; i < 3; ++i) {
        // A marker that is not set to a node of this map has an index outside the set and is
        // passed over; the others are still drawn.
        const Geometry_Vertex* v = checked_at(s.Surface_Node_Set, markers[i]);
        if (!v) continue;
        colour(target, 0.2, 0.2, 0.2);
        target.sphere(v->Position[0], v->Position[1], v->Position[2], p.Data_Point_Size * 1.5);
        std::string text = i == 0 ? "Start" : i == 1 ? "Intermediate" : "";
        if (i == 2)
            text = path_end_text(s.get_path_length(s.Path_Start_Node_Ptr, s.Path_End_Node_Ptr),
                                 s.get_path_value_difference(s.Path_Start_Node_Ptr, s.Path_End_Node_Ptr));
        const double d = p.Text_Distance;
        renderBitmapString(target, static_cast<float>(v->Position[0] + v->Normal[0] * d),
                           static_cast<float>(v->Position[1] + v->Normal[1] * d),
                           static_cast<float>(v->Position[2] + v->Normal[2] * d), p.Font_ID, text);
    }
    for (std::int32_t n : s.Path_Nodes) {
        const Geometry_Vertex* v = checked_at(s.Surface_Node_Set, n);
        if (!v) continue;
        colour(target, 1.0, 1.0, 1.0);
        target.sphere(v->Position[0], v->Position[1], v->Position[2], p.Data_Point_Size * 2.5);
    }
}

//---- Data points, ablation points, labels ---------------------------------------------

void Map_Painter::paint_data_points(Draw_Target& target, int map, int) {
    const auto& p = Panel.Display_Parameters;
    Surface_Class* s = map_at(map);
    // The range test has to succeed before the current set is used as an index on the next line.
    if (!p.Draw_Data_Points || !s || !s->data_points_set_ptr_in_range()) return;
    const Data_Point_Set_Class& set = s->Data_Point_Set[static_cast<std::size_t>(s->Current_Data_Points_Set_Ptr)];
    const int count = static_cast<int>(set.Data_Points.size());
    for (int i = 0; i < count; ++i) {
        const Data_Point& d = set.Data_Points[static_cast<std::size_t>(i)];
        colour(target, d.Display_Colour[0], d.Display_Colour[1], d.Display_Colour[2]);
        // The marks are indices into this set, so a negative one matches no point. Marked points
        // are drawn half as large again.
        const bool marked = i == set.Marked_Data_Point_1 || i == set.Marked_Data_Point_2;
        target.sphere(d.Position[0], d.Position[1], d.Position[2], p.Data_Point_Size * (marked ? 1.5 : 1.0));
    }
    if (p.Display_Data_Point_Names) {
        colour(target, 0.0, 0.0, 0.0);
        // The distance is squared here, unlike every other text.
        const double d2 = p.Text_Distance * p.Text_Distance;
        // A Text_Distance of 3 moves the name 9 along the normal of the closest node. A point
        // without a valid closest node has its name at its own position.
        for (const Data_Point& d : set.Data_Points) {
            const auto n = node_normal_or_zero(*s, d.Closest_Node);
            renderBitmapString(target, static_cast<float>(d.Position[0] + n[0] * d2),
                               static_cast<float>(d.Position[1] + n[1] * d2),
                               static_cast<float>(d.Position[2] + n[2] * d2), p.Font_ID, d.Roving_Signal.Name);
        }
    }
    const Data_Point* current = p.Display_Pointing_Cross ? s->current_data_point() : nullptr;
    if (current) {
        const Data_Point& d = *current;
        colour(target, 0.3, 0.9, 0.5);
        target.line_width(4.0f);
        // The length of one arm: the cross is three lines parallel to the axes, each 20 data point
        // sizes long with the current point in the middle.
        const double h = p.Data_Point_Size * 10.0;
        const double x = d.Position[0], y = d.Position[1], z = d.Position[2];
        Positions.clear();
        push_xyz(Positions, x - h, y, z);
        push_xyz(Positions, x + h, y, z);
        push_xyz(Positions, x, y - h, z);
        push_xyz(Positions, x, y + h, z);
        push_xyz(Positions, x, y, z - h);
        push_xyz(Positions, x, y, z + h);
        draw_lines(target, Positions);
    }
}

void Map_Painter::paint_ablation_points(Draw_Target& target, int map) {
    const auto& p = Panel.Display_Parameters;
    const Surface_Class* s = map_at(map);
    if (!p.Display_Ablation_Points || !s) return;
    for (const Ablation_Point_Class& a : s->Ablation_Points) {
        if (a.Hidden) continue;
        colour(target, 0.9, 0.8, 0.8);
        // The ablation size is a factor on the data point size: 2 * 1.4 * 1.5 = 4.2 for a data
        // point size of 2 and a factor of 1.5.
        target.sphere(a.Position[0], a.Position[1], a.Position[2],
                      p.Data_Point_Size * 1.4 * p.Ablation_Point_Size);
    }
}

void Map_Painter::paint_labels(Draw_Target& target, int map) {
    const auto& p = Panel.Display_Parameters;
    const Surface_Class* s = map_at(map);
    if (!p.Display_Labels || !s) return;
    for (const Label_Class& l : s->Labels) {
        colour(target, 0.5, 0.5, 0.5);
        // The label's sphere scales with the data points; its text is set off along the label's
        // own stored normal, not that of a node.
        target.sphere(l.Position[0], l.Position[1], l.Position[2], p.Label_Sphere_Factor * p.Data_Point_Size);
        colour(target, 0.0, 0.0, 0.0);
        const double d = p.Text_Distance;
        renderBitmapString(target, static_cast<float>(l.Position[0] + l.Normal[0] * d),
                           static_cast<float>(l.Position[1] + l.Normal[1] * d),
                           static_cast<float>(l.Position[2] + l.Normal[2] * d), p.Font_ID, l.Text);
    }
}

//---- LV markers ----------------------------------------------------------------------

void Map_Painter::paint_17_LV_segmentation_markers(Draw_Target& target, int map) {
    const auto& p = Panel.Display_Parameters;
    const Surface_Class* s = map_at(map);
    if (!p.Display_17_LV_Markers || !s) return;
    const auto& lv = s->LV_Landmark_Node_Ptrs;
    struct Marker {
        const char* name;
        std::int32_t node;
        bool path;  // a marker of the marked path (hidden with Display_Paths off)
    };
    // Each name is tied to a fixed slot of LV_Landmark_Node_Ptrs. The last three rows use slots 9,
    // 8 and 7 in descending order, so the indices must not be renumbered to follow the rows.
    const Marker markers[] = {
        {"APEX", lv[0], false},
        {"Septal_Anterior", lv[1], false},
        {"Septal_Lateral", lv[2], false},
        {"Anterior_Lateral", lv[3], false},
        {"Start", s->Path_Start_Node_Ptr, true},
        {"End", s->Path_End_Node_Ptr, true},
        {"Ap_SA_Intermediate", lv[4], false},
        {"Ap_SL_Intermediate", lv[5], false},
        {"Ap_AL_Intermediate", lv[6], false},
        {"Intermediate", s->Path_Intermediate_Node_Ptr, true},
        {"Lat_Base_Intermediate", lv[9], false},
        {"Sept_Base_Intermediate", lv[8], false},
        {"Ant_Base_Intermediate", lv[7], false},
    };
    const double r = p.Data_Point_Size * 2.0, d = p.Text_Distance;
    for (const Marker& m : markers) {
        if (m.path && !p.Display_Paths) continue;
        // A landmark that has not been placed on a node of this map gives null here and shows
        // neither sphere nor name.
        const Geometry_Vertex* v = checked_at(s->Surface_Node_Set, m.node);
        if (!v) continue;
        colour(target, 0.1, 0.1, 0.1);
        target.sphere(v->Position[0], v->Position[1], v->Position[2], r);
        renderBitmapString(target, static_cast<float>(v->Position[0] + v->Normal[0] * d),
                           static_cast<float>(v->Position[1] + v->Normal[1] * d),
                           static_cast<float>(v->Position[2] + v->Normal[2] * d), p.Font_ID, m.name);
    }
    // Shared by the segmentation paths and the marked path, so both look alike; indices outside
    // the node set are skipped.
    auto path_spheres = [&](const std::vector<std::int32_t>& path) {
        for (std::int32_t n : path) {
            const Geometry_Vertex* v = checked_at(s->Surface_Node_Set, n);
            if (!v) continue;
            colour(target, 1.0, 1.0, 1.0);
            target.sphere(v->Position[0], v->Position[1], v->Position[2], p.Data_Point_Size * 0.9);
        }
    };
    for (const auto& path : s->LV_Segmentation_Paths) path_spheres(path);
    // The marked path depends on Display_Paths like its three markers in the table above, while
    // the segmentation paths come with the LV markers alone.
    if (p.Display_Paths) path_spheres(s->Path_Nodes);
}

//---- Slice pictures ------------------------------------------------------------------

void Map_Painter::draw_fluoro_images_3D(Draw_Target& target, int map) {
    const auto& p = Panel.Display_Parameters;
    const Surface_Class* s = map_at(map);
    if (!s) return;
    const Images_List_Class& list = s->Images;
    const int slices = static_cast<int>(list.Images.size());
    static const char* const names[3] = {"Image Registration Point A", "Image Registration Point B",
                                         "Image Registration Point C"};
    // 1. Registration points of every slice, whatever the display flags.
    for (int k = 0; k < slices; ++k) {
        const Image_2D_Class& image = list.Images[static_cast<std::size_t>(k)];
        for (int i = 0; i < 3; ++i) {
            if (!image.Registration_Point_Set[static_cast<std::size_t>(i)]) continue;
            const Point_2D& q = image.Registration_Points[static_cast<std::size_t>(i)];
            double x = 0.0, y = 0.0, z = 0.0;
            // The point is converted to whole pixel indices first, so the sphere lies on a pixel
            // of slice k and not between two.
            list.ijk_to_xyz(trunc_to_int32(q.x), trunc_to_int32(q.y), k, x, y, z);
            colour(target, i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0);
            target.sphere(x, y, z, p.Data_Point_Size * 2.0);
            // A slice point has no normal here, so the text is moved along the x axis instead.
            renderBitmapString(target, static_cast<float>(x + p.Text_Distance), static_cast<float>(y),
                               static_cast<float>(z), p.Font_ID, names[i]);
        }
    }
    if (!p.Display_Images) return;
    // 2. The pictures, each a textured quad under its rotation.
    for (int k = 0; k < slices; ++k) {
        const Image_2D_Class& image = list.Images[static_cast<std::size_t>(k)];
        if (!image.Image_Flag) continue;
        // The current slice passes both limits: with Current_Image at 5, the bottom limit leaves
        // slices 5 and up, the top limit 0 to 5, and both together just 5.
        if (p.Limit_Image_Display_Bottom && k < list.Current_Image) continue;
        if (p.Limit_Image_Display_Top && k > list.Current_Image) continue;
        const int bw = image.Thumbnail_Width, bh = image.Thumbnail_Height;
        // Both sizes are divisors in the corner formula below, and an empty thumbnail has nothing
        // to show.
        if (bw <= 0 || bh <= 0) continue;
        // Keeps the rotation to this slice; without the matching pop the angles would add up over
        // the slices and turn everything drawn afterwards.
        target.push();
        target.rotate(image.Rotation_Angle, 0.0, 0.0, 1.0);
        target.lighting(false);
        Slice_Picture picture;
        picture.Map = map;
        picture.Slice = k;
        // Only a pointer to the image in the study's list, so the picture must not be used after
        // that list changes.
        picture.Image = &image;
        picture.Remove_Blue = p.Remove_Blue_Background;
        picture.Remove_Green = p.Remove_Green_Background;
        // P(a, b): the picture pixel under thumbnail pixel (a, b), product first so that
        // the far edge lands on the picture's own width and height.
        const int corner[4][2] = {{0, 0}, {bw, 0}, {0, bh}, {bw, bh}};
        // The corners go row by row, not round the quad, and the receiver has to expect that
        // order. For a thumbnail 256 wide of a picture 512 wide, the far corner gives 256 * 512 /
        // 256 = 512.
        for (int c = 0; c < 4; ++c) {
            const double a = static_cast<double>(corner[c][0]) * image.Width / bw;
            const double b = static_cast<double>(corner[c][1]) * image.Height / bh;
            double x = 0.0, y = 0.0, z = 0.0;
            list.ijk_to_xyz(trunc_to_int32(a), trunc_to_int32(b), k, x, y, z);
            picture.Corners[c][0] = static_cast<float>(x);
            picture.Corners[c][1] = static_cast<float>(y);
            picture.Corners[c][2] = static_cast<float>(z);
        }
        target.slice_picture(picture);
        target.pop();
    }
    // 3.
    target.lighting(true);
}

//---- Arrows --------------------------------------------------------------------------

void Map_Painter::paint_arrows(Draw_Target& target) {
    STUDY_Class* study = Panel.Study;
    if (!study) return;
    const auto& p = Panel.Display_Parameters;
    for (Surface_Class& s : study->Surfaces) {
        // Only the amplitude's presence is tested for the surface; missing components are found
        // point by point below.
        if (!s.Display_Geometry_Flag || !s.Values_List.is_value_present("Transfer entropy Amp")) continue;
        if (!s.data_points_set_ptr_in_range()) continue;
        colour(target, 1.0, 1.0, 1.0);
        const auto& table = s.Values_List.get_values_table_ref();
        for (Data_Point& d : s.Data_Point_Set[static_cast<std::size_t>(s.Current_Data_Points_Set_Ptr)].Data_Points) {
            const double tx = d.get_value("Transfer entropy x", table);
            const double ty = d.get_value("Transfer entropy y", table);
            const double tz = d.get_value("Transfer entropy z", table);
            const double a = d.get_value("Transfer entropy Amp", table);
            bool usable = true;
            // One missing or non-finite number is enough to drop the arrow, since NO_VALUE used as
            // a coordinate would still give an arrow, only a meaningless one.
            for (double v : {tx, ty, tz, a})
                if (v == NO_VALUE || !std::isfinite(v)) usable = false;
            if (!usable) continue;
            const auto n = node_normal_or_zero(s, d.Closest_Node);
            // The start is moved off the surface along the normal, and the amplitude sets the
            // length: with tx = 0.6, an amplitude of 2 and a scaling of 5, k is 10 and the arrow
            // runs 6 along x.
            const double shift = p.Perpendicular_Shift, k = a * p.Arrow_Scaling;
            const double x1 = d.Position[0] + n[0] * shift, y1 = d.Position[1] + n[1] * shift,
                         z1 = d.Position[2] + n[2] * shift;
            draw_Arrow(target, x1, y1, z1, x1 + tx * k, y1 + ty * k, z1 + tz * k, p.Arrow_Thickness);
        }
    }
}

// Builds the arrow along the z axis from a cone and a cylinder, after moving the origin to the
// start and turning z into the arrow's direction. t is the shaft's radius; the head is 6t long
// with a base radius of 3t.
void Map_Painter::draw_Arrow(Draw_Target& target, double x1, double y1, double z1, double x2, double y2, double z2,
                             double t) {
    const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Without a length there is no direction. The negated test also stops NaN coordinates.
    if (!(length > 0.0)) return;
    target.push();
    target.translate(x1, y1, z1);
    if (dx != 0.0 || dy != 0.0) {
        // 0.0174533 is pi / 180, which turns radians into degrees. The call made last acts on the
        // shape first: z is tilted towards x, then swung round z to the right bearing. For (0, 5,
        // 0) both angles are 90, taking z to x and then x to y.
        target.rotate(std::atan2(dy, dx) / 0.0174533, 0.0, 0.0, 1.0);
        target.rotate(std::atan2(std::sqrt(dx * dx + dy * dy), dz) / 0.0174533, 0.0, 1.0, 0.0);
    } else if (dz < 0.0) {
        // Straight down needs a half turn; straight up is the z axis already and needs none.
        target.rotate(180.0, 1.0, 0.0, 0.0);
    }
    // The head begins 4t before the end point and is 6t long, so its tip passes that point by 2t:
    // with a length of 20 and t = 1 it runs from 16 to 22.
    target.translate(0.0, 0.0, length - 4.0 * t);
    target.cylinder(3.0 * t, 0.0, 6.0 * t, 32, 1);
    // Closes the cone's open base, which would otherwise show its inside from behind.
    target.disk(0.0, 3.0 * t, 32, 1);
    // The shaft starts 2t after the start point and ends at the head's base: for a length of 20
    // and t = 1 it runs from 2 to 16. An arrow shorter than 6t has no room for a shaft and is just
    // the head.
    if (length >= 6.0 * t) {
        target.translate(0.0, 0.0, 6.0 * t - length);
        target.cylinder(t, t, length - 6.0 * t, 32, 1);
        target.disk(0.0, t, 32, 1);
    }
    target.pop();
}
