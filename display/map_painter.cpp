#include "display/map_painter.h"

#include "display/opengl_panel_base.h"
#include "model/segments_list.h"
#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "surface/study.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr const char* SEGMENTED_AREAS = "Segmented areas";

// Node normal, or none for a node index outside the map (an unlinked point).
std::array<double, 3> node_normal_or_zero(const Surface_Class& map, int node) {
    const Geometry_Vertex* v = checked_at(map.Surface_Node_Set, node);
    if (!v) return {0.0, 0.0, 0.0};
    return {v->Normal[0], v->Normal[1], v->Normal[2]};
}

void push_xyz(std::vector<float>& out, double x, double y, double z) {
    out.push_back(static_cast<float>(x));
    out.push_back(static_cast<float>(y));
    out.push_back(static_cast<float>(z));
}

void push_rgba(std::vector<float>& out, double r, double g, double b, double a) {
    out.push_back(static_cast<float>(r));
    out.push_back(static_cast<float>(g));
    out.push_back(static_cast<float>(b));
    out.push_back(static_cast<float>(a));
}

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

std::optional<Window_Position> to_window(const OpenGL_Panel_Base& panel, const std::array<double, 3>& p) {
    if (panel.Viewport_Width <= 0 || panel.Viewport_Height <= 0) return std::nullopt;
    const float* mv = panel.Frame_Modelview_Matrix.m;  // column-major
    const float* pr = panel.Projection_Matrix.m;
    double eye[4];
    for (int r = 0; r < 4; ++r) eye[r] = mv[r] * p[0] + mv[4 + r] * p[1] + mv[8 + r] * p[2] + mv[12 + r];
    double clip[4];
    for (int r = 0; r < 4; ++r) clip[r] = pr[r] * eye[0] + pr[4 + r] * eye[1] + pr[8 + r] * eye[2] + pr[12 + r] * eye[3];
    if (!(clip[3] > 0.0) || !(eye[2] < 0.0)) return std::nullopt;
    Window_Position w;
    w.x = (clip[0] / clip[3] + 1.0) * 0.5 * panel.Viewport_Width;
    w.y = (clip[1] / clip[3] + 1.0) * 0.5 * panel.Viewport_Height;
    w.eye_z = eye[2];
    if (!std::isfinite(w.x) || !std::isfinite(w.y)) return std::nullopt;
    return w;
}

}  // namespace

std::vector<std::array<double, 3>> texts_kept_apart(const OpenGL_Panel_Base& panel, const Draw_Target& target,
                                                    int font, const std::vector<std::string>& texts,
                                                    const std::vector<std::array<double, 3>>& anchors,
                                                    std::vector<Text_Box>& boxes) {
    std::vector<std::array<double, 3>> placed_at = anchors;
    const double height = target.text_line_height(font);
    // The view's vertical in map coordinates: the modelview's second row over its squared
    // length (the modelview is a rotation times a uniform scale, then a translation).
    const float* mv = panel.Frame_Modelview_Matrix.m;
    const std::array<double, 3> up{mv[1], mv[5], mv[9]};
    const double up2 = up[0] * up[0] + up[1] * up[1] + up[2] * up[2];
    // World height of one pixel at eye depth 1 (45 degree vertical field of view).
    const double pixel_at_unit_depth = 2.0 * std::tan(22.5 * M_PI / 180.0) / std::max(1, panel.Viewport_Height);
    for (std::size_t i = 0; i < texts.size() && i < anchors.size(); ++i) {
        const std::optional<Window_Position> w = to_window(panel, anchors[i]);
        if (!w || !(up2 > 0.0)) continue;
        // The raster position is the text's baseline start; descenders reach below it.
        Text_Box box{w->x, w->x + target.text_width(font, texts[i]), w->y - 0.25 * height, w->y + 0.75 * height};
        double down = 0.0;
        for (bool moved = true; moved;) {
            moved = false;
            for (const auto& b : boxes) {
                const bool overlap = box[0] < b[1] && b[0] < box[1] && box[2] - down < b[3] && b[2] < box[3] - down;
                if (overlap) {
                    down = box[3] - b[2] + 1.0;
                    moved = true;
                }
            }
        }
        boxes.push_back({box[0], box[1], box[2] - down, box[3] - down});
        if (down > 0.0) {
            const double shift = down * pixel_at_unit_depth * -w->eye_z / up2;
            for (int k = 0; k < 3; ++k) placed_at[i][static_cast<std::size_t>(k)] -= shift * up[static_cast<std::size_t>(k)];
        }
    }
    return placed_at;
}

std::vector<std::string> wrapped_lines(const std::string& text, double width,
                                       const std::function<int(const std::string&)>& text_width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t blank = text.find(' ', from);
        const std::string word = text.substr(from, blank == std::string::npos ? std::string::npos : blank - from);
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && text_width(longer) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        if (blank == std::string::npos) break;
        from = blank + 1;
    }
    lines.push_back(line);
    return lines;
}

std::string path_end_text(double length, double difference) {
    std::string text = "End ";
    if (length > 0) text += " (length=" + format_double(length, 3) + " mm)";
    if (difference != 0) text += " (1/gradient=" + format_double(length / difference, 3) + " mm/[])";
    return text;
}

void Map_Painter::renderBitmapString(Draw_Target& target, float x, float y, float z, int font,
                                     const std::string& text) {
    // The raster colour is latched when the raster position is set: colour first.
    const double background = Panel.Display_Parameters.Background;
    if (background == 0.0) target.colour(1.0f, 1.0f, 1.0f, 1.0f);
    else if (background == 1.0) target.colour(0.0f, 0.0f, 0.0f, 1.0f);
    if (text.empty()) return;
    target.lighting(false);
    target.text(x, y, z, font, text);
    target.lighting(true);
}

Surface_Class* Map_Painter::map_at(int map) const {
    return Panel.Study ? checked_at(Panel.Study->Surfaces, map) : nullptr;
}

void Map_Painter::colour(Draw_Target& target, double r, double g, double b) const {
    target.colour(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                  static_cast<float>(Panel.Display_Parameters.Alpha));
}

//---- Slice texels --------------------------------------------------------------------

void slice_texels(const Image_2D_Class& image, bool remove_blue, bool remove_green, std::vector<std::uint8_t>& rgba) {
    const int w = std::max(0, image.Thumbnail_Width), h = std::max(0, image.Thumbnail_Height);
    rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    const std::vector<std::uint8_t>& px = image.Thumbnail_Pixels;
    // With both filters the two passes together draw every pixel.
    const bool only_blue = remove_blue && !remove_green, only_green = remove_green && !remove_blue;
    for (std::size_t t = 0; t < static_cast<std::size_t>(w) * static_cast<std::size_t>(h); ++t) {
        const std::size_t o = t * 3;
        if (o + 2 >= px.size()) break;  // beyond a short buffer: transparent
        const double r = px[o], g = px[o + 1], b = px[o + 2];
        bool shown = true;
        if (only_blue && b > (r + g) * 1.5) shown = false;
        if (only_green && g > (r + b) * 1.5) shown = false;
        rgba[t * 4] = px[o];
        rgba[t * 4 + 1] = px[o + 1];
        rgba[t * 4 + 2] = px[o + 2];
        rgba[t * 4 + 3] = shown ? 255 : 0;
    }
}

std::uint64_t slice_pixels_hash(const Image_2D_Class& image) {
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
    if (background == 0.0) target.clear(true, 0.0f, 0.0f, 0.0f);
    else if (background == 1.0) target.clear(true, 1.0f, 1.0f, 1.0f);
    else target.clear(false, 0.0f, 0.0f, 0.0f);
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
    for (const Colour_Bar_Quad& q : bar.Quads) {
        if (!bar.Bar_Shown) break;
        // Top edge in the upper entry's colour, bottom edge in the lower one's.
        const auto& top = q.Top_Colour;
        const auto& bottom = q.Bottom_Colour;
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
    target.colour(c[0], c[1], c[2], c[3]);
    const int font = Panel.Display_Parameters.Font_ID;
    for (const Colour_Bar_Text& text : bar.Texts) {
        // A text wider than the view (the statistics line of a narrow view) wraps at its
        // blanks; its last line keeps the text's place, the others stack above it.
        const std::vector<std::string> lines =
            wrapped_lines(text.Text, Panel.Viewport_Width - text.X - 5.0,
                          [&](const std::string& t) { return target.text_width(font, t); });
        const double height = target.text_line_height(font);
        for (std::size_t i = 0; i < lines.size(); ++i)
            renderBitmapString(target, static_cast<float>(text.X),
                               static_cast<float>(text.Y + height * static_cast<double>(lines.size() - 1 - i)), 0.0f,
                               font, lines[i]);
    }
    target.lighting(true);
    target.end_window_coordinates();
}

void Map_Painter::paint_3D_contents(Draw_Target& target) {
    Marker_Names.clear();
    STUDY_Class* study = Panel.Study;
    if (!study) return;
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
    if (Panel.Display_Parameters.Display_Arrows) paint_arrows(target);
}

//---- Point cloud and nodes -----------------------------------------------------------

void Map_Painter::paint_3D_points_cloud(Draw_Target& target, int map) {
    const auto& p = Panel.Display_Parameters;
    const Surface_Class* s = map_at(map);
    if (!p.Display_Point_Cloud || !s || s->Point_Cloud.empty()) return;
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
        if (v.Removed) continue;
        colour(target, 0.7, 0.7, 0.7);
        target.sphere(v.Position[0], v.Position[1], v.Position[2], p.Data_Point_Size * 0.3);
    }
}

//---- Surface -------------------------------------------------------------------------

void Map_Painter::paint_surface(Draw_Target& target, int map, int, bool no_segment_names) {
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
            if (t.Removed == 1 || !t.nodes_in_range(nodes.size())) continue;
            double c[3];
            for (int i = 0; i < 3; ++i)
                c[i] = (nodes[static_cast<std::size_t>(t.Nodes[0])].Position[static_cast<std::size_t>(i)] +
                        nodes[static_cast<std::size_t>(t.Nodes[1])].Position[static_cast<std::size_t>(i)] +
                        nodes[static_cast<std::size_t>(t.Nodes[2])].Position[static_cast<std::size_t>(i)]) /
                       3.0;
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
        const auto& c = s->Segment_Centers;
        std::size_t count = c[0].size();
        for (const auto& table : c) count = std::min(count, table.size());
        for (std::size_t id = 0; id < count; ++id) {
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
        std::vector<std::string> texts;
        std::vector<std::array<double, 3>> anchors;
        for (std::size_t i = 0; i < 3; ++i) {
            if (!m.Set_Flags[i]) continue;
            const Point_3D& q = m.Points[i];
            const Point_3D& n = m.Normals[i];
            const double d = p.Text_Distance;
            texts.emplace_back(names[i]);
            anchors.push_back({q.x + n.x * d, q.y + n.y * d, q.z + n.z * d});
        }
        // Markers placed close together, on this map or on maps drawn before it (a map
        // and its registered copy), would write their names over each other.
        std::erase_if(Marker_Names, [map](const Placed_Name& n) { return n.Map >= map; });
        std::vector<Text_Box> boxes;
        for (const Placed_Name& n : Marker_Names) boxes.push_back(n.Box);
        const std::size_t before = boxes.size();
        const std::vector<std::array<double, 3>> at =
            texts_kept_apart(Panel, target, p.Font_ID, texts, anchors, boxes);
        for (std::size_t b = before; b < boxes.size(); ++b) Marker_Names.push_back({map, boxes[b]});
        for (std::size_t i = 0, k = 0; i < 3; ++i) {
            if (!m.Set_Flags[i]) continue;
            const Point_3D& q = m.Points[i];
            colour(target, i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0);
            target.sphere(q.x, q.y, q.z, p.Data_Point_Size * 3.0);
            renderBitmapString(target, static_cast<float>(at[k][0]), static_cast<float>(at[k][1]),
                               static_cast<float>(at[k][2]), p.Font_ID, names[i]);
            ++k;
        }
    }
}

void Map_Painter::paint_triangles(Draw_Target& target, int map) {
    Surface_Class& s = Panel.Study->Surfaces[static_cast<std::size_t>(map)];
    const auto& p = Panel.Display_Parameters;
    const auto& nodes = s.Surface_Node_Set;
    const bool segmented = s.Values_List.Current_Value_Name == SEGMENTED_AREAS;
    const bool set_valid = s.data_points_set_ptr_in_range();
    const bool bottom = p.Limit_Image_Display_Bottom, top = p.Limit_Image_Display_Top;
    const double level = p.Image_Limit_Level, alpha = p.Alpha;
    Positions.clear();
    Normals.clear();
    Colours.clear();
    for (const Geometry_Triangle& t : s.Triangles_Set) {
        if (t.Removed == 1 || !t.nodes_in_range(nodes.size())) continue;
        const double y0 = nodes[static_cast<std::size_t>(t.Nodes[0])].Position[1];
        if ((bottom || top) && !((bottom && y0 > level) || (top && y0 < level))) continue;
        // Segment colour by id; else the nodes' colours; else grey.
        bool flat = false;
        int r = 0, g = 0, b = 0;
        if (segmented && t.Segment_Id > 0 && segment_id_listed(Panel.Segments_List, t.Segment_Id)) {
            Panel.Segments_List->get_segment_color(t.Segment_Id, r, g, b);
            flat = true;
        }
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
    if (batch.Count > 0) target.draw(batch);
}

void Map_Painter::paint_path_markers(Draw_Target& target, int map) {
    Surface_Class& s = Panel.Study->Surfaces[static_cast<std::size_t>(map)];
    const auto& p = Panel.Display_Parameters;
    const std::int32_t markers[3] = {s.Path_Start_Node_Ptr, s.Path_Intermediate_Node_Ptr, s.Path_End_Node_Ptr};
    for (int i = 0; i < 3; ++i) {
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
    if (!p.Draw_Data_Points || !s || !s->data_points_set_ptr_in_range()) return;
    const Data_Point_Set_Class& set = s->Data_Point_Set[static_cast<std::size_t>(s->Current_Data_Points_Set_Ptr)];
    const int count = static_cast<int>(set.Data_Points.size());
    for (int i = 0; i < count; ++i) {
        const Data_Point& d = set.Data_Points[static_cast<std::size_t>(i)];
        colour(target, d.Display_Colour[0], d.Display_Colour[1], d.Display_Colour[2]);
        const bool marked = i == set.Marked_Data_Point_1 || i == set.Marked_Data_Point_2;
        target.sphere(d.Position[0], d.Position[1], d.Position[2], p.Data_Point_Size * (marked ? 1.5 : 1.0));
    }
    if (p.Display_Data_Point_Names) {
        colour(target, 0.0, 0.0, 0.0);
        // The distance is squared here, unlike every other text.
        const double d2 = p.Text_Distance * p.Text_Distance;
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
        const Geometry_Vertex* v = checked_at(s->Surface_Node_Set, m.node);
        if (!v) continue;
        colour(target, 0.1, 0.1, 0.1);
        target.sphere(v->Position[0], v->Position[1], v->Position[2], r);
        renderBitmapString(target, static_cast<float>(v->Position[0] + v->Normal[0] * d),
                           static_cast<float>(v->Position[1] + v->Normal[1] * d),
                           static_cast<float>(v->Position[2] + v->Normal[2] * d), p.Font_ID, m.name);
    }
    auto path_spheres = [&](const std::vector<std::int32_t>& path) {
        for (std::int32_t n : path) {
            const Geometry_Vertex* v = checked_at(s->Surface_Node_Set, n);
            if (!v) continue;
            colour(target, 1.0, 1.0, 1.0);
            target.sphere(v->Position[0], v->Position[1], v->Position[2], p.Data_Point_Size * 0.9);
        }
    };
    for (const auto& path : s->LV_Segmentation_Paths) path_spheres(path);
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
            list.ijk_to_xyz(trunc_to_int32(q.x), trunc_to_int32(q.y), k, x, y, z);
            colour(target, i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0);
            target.sphere(x, y, z, p.Data_Point_Size * 2.0);
            renderBitmapString(target, static_cast<float>(x + p.Text_Distance), static_cast<float>(y),
                               static_cast<float>(z), p.Font_ID, names[i]);
        }
    }
    if (!p.Display_Images) return;
    // 2. The pictures, each a textured quad under its rotation.
    for (int k = 0; k < slices; ++k) {
        const Image_2D_Class& image = list.Images[static_cast<std::size_t>(k)];
        if (!image.Image_Flag) continue;
        if (p.Limit_Image_Display_Bottom && k < list.Current_Image) continue;
        if (p.Limit_Image_Display_Top && k > list.Current_Image) continue;
        const int bw = image.Thumbnail_Width, bh = image.Thumbnail_Height;
        if (bw <= 0 || bh <= 0) continue;
        target.push();
        target.rotate(image.Rotation_Angle, 0.0, 0.0, 1.0);
        target.lighting(false);
        Slice_Picture picture;
        picture.Map = map;
        picture.Slice = k;
        picture.Image = &image;
        picture.Remove_Blue = p.Remove_Blue_Background;
        picture.Remove_Green = p.Remove_Green_Background;
        // P(a, b): the picture pixel under thumbnail pixel (a, b), product first so that
        // the far edge lands on the picture's own width and height.
        const int corner[4][2] = {{0, 0}, {bw, 0}, {0, bh}, {bw, bh}};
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
            for (double v : {tx, ty, tz, a})
                if (v == NO_VALUE || !std::isfinite(v)) usable = false;
            if (!usable) continue;
            const auto n = node_normal_or_zero(s, d.Closest_Node);
            const double shift = p.Perpendicular_Shift, k = a * p.Arrow_Scaling;
            const double x1 = d.Position[0] + n[0] * shift, y1 = d.Position[1] + n[1] * shift,
                         z1 = d.Position[2] + n[2] * shift;
            draw_Arrow(target, x1, y1, z1, x1 + tx * k, y1 + ty * k, z1 + tz * k, p.Arrow_Thickness);
        }
    }
}

void Map_Painter::draw_Arrow(Draw_Target& target, double x1, double y1, double z1, double x2, double y2, double z2,
                             double t) {
    const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(length > 0.0)) return;
    target.push();
    target.translate(x1, y1, z1);
    if (dx != 0.0 || dy != 0.0) {
        target.rotate(std::atan2(dy, dx) / 0.0174533, 0.0, 0.0, 1.0);
        target.rotate(std::atan2(std::sqrt(dx * dx + dy * dy), dz) / 0.0174533, 0.0, 1.0, 0.0);
    } else if (dz < 0.0) {
        target.rotate(180.0, 1.0, 0.0, 0.0);
    }
    target.translate(0.0, 0.0, length - 4.0 * t);
    target.cylinder(3.0 * t, 0.0, 6.0 * t, 32, 1);
    target.disk(0.0, 3.0 * t, 32, 1);
    if (length >= 6.0 * t) {
        target.translate(0.0, 0.0, 6.0 * t - length);
        target.cylinder(t, t, length - 6.0 * t, 32, 1);
        target.disk(0.0, t, 32, 1);
    }
    target.pop();
}
