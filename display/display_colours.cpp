// Display colours of nodes and data points, and the colour bar's layout.
#include "display/display_colours.h"

#include "display/opengl_panel_base.h"
#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "surface/study.h"

#include <algorithm>
#include <cmath>

//---- Value to colour -------------------------------------------------------------------

bool range_is_no_value_marker(double min, double max) { return min == 1000000.0 && max == -1000000.0; }

// Over 0..10, the value 10 gives entry 0, 5 gives 128, and 0 gives 256, which the clamp brings to
// 255. Values outside the range take the nearer end's entry.
int palette_index_of_value(double v, double min, double max, bool inverted) {
    const double range = max - min;
    double x = std::fabs(range) > 1e-8 ? 256.0 - (v - min) * 256.0 / range : 0.0;
    // The clamp lets a NaN through, and truncating it to an index is undefined.
    if (std::isnan(x)) return -1;
    x = std::min(255.0, std::max(0.0, x));
    // The inversion comes before the truncation, so a fractional x does not mirror exactly: 100.5
    // gives entry 100, but inverted 154.5 gives 154, not 155.
    if (inverted) x = 255.0 - x;
    return static_cast<int>(x);
}

std::array<double, 3> colour_of_value(double v, double min, double max, bool inverted,
                                      const Palette_Table& palette) {
    const int index = palette_index_of_value(v, min, max, inverted);
    // The index is checked before the table lookup, because -1 cast to an unsigned type would
    // point far outside the palette.
    if (index < 0) return {MISSING_VALUE_GREY, MISSING_VALUE_GREY, MISSING_VALUE_GREY};
    const auto& entry = palette[static_cast<std::size_t>(index)];
    return {entry[0] / 255.0, entry[1] / 255.0, entry[2] / 255.0};
}

//---- Colour bar ------------------------------------------------------------------------

int colour_bar_index(int j, bool inverted) {
    // Multiplying before the integer division keeps the steps even: j = 40 gives 10200 / 80 = 127,
    // or 128 inverted, and j = 80 reaches exactly 255.
    const int index = j * 255 / COLOUR_BAR_QUADS;
    return inverted ? 255 - index : index;
}

// With a height of 300, b is 100: quad 0 runs from y 201 down to 197.75 and quad 1 starts at
// 199.75. The whole bar covers y 201 to 99, the middle third of the panel plus one pixel at each
// end.
Colour_Bar_Layout colour_bar_quads(double width, double height, bool inverted, const Palette_Table& palette,
                                   double alpha) {
    Colour_Bar_Layout layout;
    layout.Width = width;
    layout.Height = height;
    const double b = height / 3.0;
    const auto rgba = [&](int index) {
        const auto& e = palette[static_cast<std::size_t>(index)];
        return std::array<float, 4>{static_cast<float>(e[0] / 255.0), static_cast<float>(e[1] / 255.0),
                                    static_cast<float>(e[2] / 255.0), static_cast<float>(alpha)};
    };
    for (int k = 0; k < COLOUR_BAR_QUADS; ++k) {
        Colour_Bar_Quad& q = layout.Quads[static_cast<std::size_t>(k)];
        q.Y_Top = height - (b + k * b / COLOUR_BAR_QUADS - 1.0);
        q.Y_Bottom = height - (b + (k + 1) * b / COLOUR_BAR_QUADS + 1.0);
        q.Top_Index = colour_bar_index(k, inverted);
        // The same index as the next quad's top edge, so the colours run on without a step from
        // quad to quad.
        q.Bottom_Index = colour_bar_index(k + 1, inverted);
        q.Top_Colour = rgba(q.Top_Index);
        q.Bottom_Colour = rgba(q.Bottom_Index);
    }
    return layout;
}

std::vector<Colour_Bar_Text> colour_bar_texts(double height, double min, double max, const std::string& unit,
                                              double mean, double sd, int points, int valid_points,
                                              double volume) {
    const double b = height / 3.0;
    std::vector<Colour_Bar_Text> texts;
    // Y grows upwards here, so the minimum's label at b stands by the bar's lower end, where the
    // uninverted palette has entry 255, and the maximum's at 2b by its upper end.
    texts.push_back({35.0, b, format_double(min, 3) + " " + unit});
    texts.push_back({35.0, 2.0 * b, format_double(max, 3) + " " + unit});
    Colour_Bar_Text counts = colour_bar_counts_text(points, valid_points, volume);
    counts.Text = "Mean= " + format_double(mean, 3) + " SD=" + format_double(sd, 3) + " " + counts.Text;
    texts.push_back(std::move(counts));
    return texts;
}

Colour_Bar_Text colour_bar_counts_text(int points, int valid_points, double volume) {
    return {10.0, 10.0,
            "Data points#= " + std::to_string(points) + " (valid: " + std::to_string(valid_points) + ")" +
                " Vol= " + format_double(volume, 3) + "[cm3]"};
}

bool map_has_node_values(const Surface_Class& map);

Colour_Bar_Layout OpenGL_Panel_Base::get_colour_bar_layout() const {
    const auto& p = Display_Parameters;
    Surface_Class* map = nullptr;
    if (Study != nullptr && Study->is_current_surface_in_range())
        map = &Study->Surfaces[static_cast<std::size_t>(Study->Current_Surface)];
    const bool inverted = map != nullptr && map->Values_List.get_current_value_inverted_flag();
    // The quads are worked out even when no bar is to be drawn; callers must look at Bar_Shown.
    // With no map the palette is taken as not inverted.
    Colour_Bar_Layout layout = colour_bar_quads(Viewport_Width, Viewport_Height, inverted, p.Palette, p.Alpha);
    // No bar without a current map (a program without a study) or without values.
    const bool no_values = Study == nullptr || range_is_no_value_marker(Study->Min_Value, Study->Max_Value);
    layout.Bar_Shown = map != nullptr && !no_values;
    // Without a valid data point set Texts stays empty, though Bar_Shown can still be true.
    if (map == nullptr || !map->data_points_set_ptr_in_range()) return layout;

    auto& set = map->Data_Point_Set[static_cast<std::size_t>(map->Current_Data_Points_Set_Ptr)];
    const int valid = set.get_valid_data_points_number(map->Values_List.Current_Value_Name,
                                                       map->Values_List.get_values_table_ref());
    // The range belongs to the study, so it can be valid while this map has no values of its own.
    // The bar is then still shown, but only the counts line goes with it.
    if (no_values || !map_has_node_values(*map)) {
        layout.Texts = {colour_bar_counts_text(static_cast<int>(set.Data_Points.size()), valid, map->Volume_cm3)};
        return layout;
    }
    layout.Texts = colour_bar_texts(Viewport_Height, Study->Min_Value, Study->Max_Value,
                                    map->Values_List.get_current_value_unit(), map->Current_Value_Mean,
                                    map->Current_Value_SD, static_cast<int>(set.Data_Points.size()), valid,
                                    map->Volume_cm3);
    return layout;
}

//---- Colour preparation ----------------------------------------------------------------

// A map's current value has a range only when some node or point value was counted
// (projection and interpolation need 3 points; below that no node holds a value).
bool map_has_node_values(const Surface_Class& map) {
    // A range with its minimum above its maximum means that nothing was counted. A single counted
    // value gives equal ends and passes.
    double min = 0.0, max = 0.0;
    map.Values_List.get_current_value_minmax(min, max);
    return min <= max;
}

// Colours the nodes and points of the shown maps on the study's one range, so equal values look
// alike on maps with the same inversion setting. Min_Value and Max_Value are taken as they stand
// and must be up to date before the call.
void OpenGL_Panel_Base::prepare_colors_for_display() {
    if (Study == nullptr) return;
    const double min = Study->Min_Value;
    const double max = Study->Max_Value;
    const Palette_Table& palette = Display_Parameters.Palette;

    for (Surface_Class& map : Study->Surfaces) {
        if (!map.Display_Geometry_Flag) continue;
        Values_List_Class& values = map.Values_List;
        const bool inverted = values.get_current_value_inverted_flag();
        const int set_index = map.Current_Data_Points_Set_Ptr;
        const int value_index = values.get_current_value_ptr();
        const std::string name = values.Current_Value_Name;
        // A map skipped here, or above for not being displayed, keeps its earlier colours,
        // contours and statistics.
        if (name.empty() || !valid_index(set_index, map.Data_Point_Set.size())) continue;

        // Nodes of a map whose value has no range hold no value (whatever number their
        // cells keep), and without any range nothing has a palette colour.
        const bool no_range = range_is_no_value_marker(min, max);
        // A current kind no longer listed has no value at any node (nor point).
        const bool node_values = !no_range && value_index >= 0 && map_has_node_values(map);
        for (Geometry_Vertex& node : map.Surface_Node_Set) {
            const double v = node.get_value(set_index, value_index);
            // NO_VALUE is tested before the palette lookup, since the clamp would otherwise give
            // it the colour of one end of the range.
            const auto colour = !node_values || v == NO_VALUE
                                    ? std::array<double, 3>{MISSING_VALUE_GREY, MISSING_VALUE_GREY, MISSING_VALUE_GREY}
                                    : colour_of_value(v, min, max, inverted, palette);
            for (std::size_t c = 0; c < 3; ++c) node.Display_Colour[c] = static_cast<float>(colour[c]);
        }

        Data_Point_Set_Class& set = map.Data_Point_Set[static_cast<std::size_t>(set_index)];
        auto& table = values.get_values_table_ref();
        for (Data_Point& point : set.Data_Points) {
            const double v = point.get_value(name, table);
            // Points are judged one by one and do not depend on node_values, so a map with grey
            // nodes can still have coloured points.
            point.Display_Colour = !no_range && point.is_data_point_value_valid(name, table)
                                       ? colour_of_value(v, min, max, inverted, palette)
                                       : std::array<double, 3>{MISSING_VALUE_GREY, MISSING_VALUE_GREY,
                                                               MISSING_VALUE_GREY};
        }

        // The current point's neighbourhood in white. Closest_Nodes holds node indices,
        // which name points only on maps with one point per node: indices beyond the set
        // are left out rather than written past its end.
        if (const Data_Point* current = checked_at(set.Data_Points, map.Current_Data_Point_Ptr)) {
            // This has to follow the loop above, which would overwrite the white.
            for (int index : current->Closest_Nodes)
                if (Data_Point* point = checked_at(set.Data_Points, index)) point->Display_Colour = {1.0, 1.0, 1.0};
        }

        if (values.get_current_value_contours_display_flag()) {
            // The old lines go first, so none remain from earlier values when the test below
            // rejects new ones. With the contour display off, the stored lines are left alone.
            map.Contour_Lines.clear();
            const double interval = std::fabs(values.get_current_value_contours_interval());
            // Limits the number of levels: a range of 0..10 with interval 0.1 gives 100 and
            // passes, with 0.04 it gives 250 and draws none. A zero interval gives infinity, or
            // NaN on a flat range, and fails the test too.
            if (name != "Segmented areas" && (max - min) / interval < 200.0) map.generate_contours(interval);
        }

        // The volume, mean and SD stored from here on are what get_colour_bar_layout prints, so
        // its texts are only as recent as the last run of this method. The median, percentile and
        // cov results are dropped.
        map.Volume_cm3 = map.get_volume();
        map.Total_Area = map.get_total_area();
        double median = 0.0, low = 0.0, high = 0.0, cov = 0.0;
        map.calculate_statistics_for_Values(0, value_index, &map.Current_Value_Mean, &median, &low, &high,
                                            &map.Current_Value_SD, &cov, set_index, false);
    }
}
