// Display colours of nodes and data points, contours and statistics of the colour
// preparation, and the colour bar's layout.
#include "display/display_colours.h"
#include "display/opengl_panel_base.h"

#include "numerics/no_value.h"
#include "support/test_maps.h"
#include "surface/study.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Colour = std::array<double, 3>;
const Colour GREY{0.5, 0.5, 0.5};
const Colour WHITE{1.0, 1.0, 1.0};

// The index rule in double precision.
int oracle_index(double v, double min, double max, bool inverted) {
    // The maximum maps to entry 0 and the minimum to 256, which the clamp brings to 255. For 2.5
    // in 0..10 this is 256 - 64 = 192. A range no wider than 1e-8 counts as flat and gives 0.
    double x = std::fabs(max - min) > 1e-8 ? 256.0 - (v - min) * 256.0 / (max - min) : 0.0;
    x = std::min(255.0, std::max(0.0, x));
    // Inversion comes before truncation; the other order would be one entry off for most
    // fractional positions.
    return static_cast<int>(inverted ? 255.0 - x : x);
}

// A palette whose entry i is (i, 255 - i, 7): every entry tells its index.
Palette_Table index_palette() {
    Palette_Table p{};
    for (int i = 0; i < PALETTE_ENTRIES; ++i) p[static_cast<std::size_t>(i)] = {double(i), 255.0 - i, 7.0};
    return p;
}

// Palette components run to 255 and display colours to 1, hence the division.
Colour entry_colour(int index) { return {index / 255.0, (255 - index) / 255.0, 7 / 255.0}; }

Colour node_colour(const Geometry_Vertex& node) {
    return {node.Display_Colour[0], node.Display_Colour[1], node.Display_Colour[2]};
}

void expect_colour(const Colour& got, const Colour& want) {
    // Neighbouring entries of the index palette differ by 1 / 255, about 0.004, so this tolerance
    // still catches an index that is off by one.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "component " << i;
}

// A panel over a study of the small grid map (node values = x, 0..3), range 0..3,
// the index palette.
struct Colour_Fixture {
    // Declared before the panel, so it is destroyed after the panel that points to it.
    STUDY_Class study;
    OpenGL_Panel_Base panel;
    Colour_Fixture() {
        study.Surfaces.push_back(small_test_map());
        study.Current_Surface = 0;
        study.Min_Value = 0.0;
        study.Max_Value = 3.0;
        panel.Study = &study;
        panel.Display_Parameters.Palette = index_palette();
        panel.set_viewport(400, 300);
    }
    // Looked up anew on each call, because adding a surface to the study may move the ones already
    // there.
    Surface_Class& map() { return study.Surfaces[0]; }
    Data_Point_Set_Class& set() { return map().Data_Point_Set[0]; }
};

}  // namespace

TEST(DisplayColours, PaletteIndex) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* label;
        double v, min, max;
        bool inverted;
        int index;
    };
    // In the negative range, 2 between 10 and 0 gives 256 - 8 * 25.6 = 51.2, so 51. Infinite
    // values clamp to the ends. A NaN value gives -1, inverted or not, while a NaN bound fails the
    // width comparison and so counts as flat.
    const Case cases[] = {
        {"the maximum", 10, 0, 10, false, 0},
        {"the middle", 5, 0, 10, false, 128},
        {"the minimum", 0, 0, 10, false, 255},
        {"just below the maximum", 9.99, 0, 10, false, 0},
        {"a quarter", 2.5, 0, 10, false, 192},
        {"the minimum inverted", 0, 0, 10, true, 0},
        {"the maximum inverted", 10, 0, 10, true, 255},
        {"above the range", 20, 0, 10, false, 0},
        {"below the range", -3, 0, 10, false, 255},
        {"a flat range", 4, 4, 4, false, 0},
        {"a flat range inverted", 4, 4, 4, true, 255},
        {"a range of 1e-9 is flat", 1, 1, 1 + 1e-9, false, 0},
        {"a negative range", 2, 10, 0, false, 51},
        {"+inf", inf, 0, 10, false, 0},
        {"-inf", -inf, 0, 10, false, 255},
        {"-inf inverted", -inf, 0, 10, true, 0},
        {"NaN has no entry", nan, 0, 10, false, -1},
        {"NaN inverted has no entry", nan, 0, 10, true, -1},
        {"a NaN range counts as flat", 1, nan, 10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(palette_index_of_value(c.v, c.min, c.max, c.inverted), c.index);
        // The oracle has no answer for NaN, and infinite values are checked against the table
        // alone.
        if (c.index >= 0 && std::isfinite(c.v)) {
            EXPECT_EQ(c.index, oracle_index(c.v, c.min, c.max, c.inverted));
        }
    }
    const Palette_Table palette = index_palette();
    expect_colour(colour_of_value(5, 0, 10, false, palette), entry_colour(128));
    // Without a palette entry the colour falls back to grey.
    expect_colour(colour_of_value(nan, 0, 10, false, palette), GREY);
}

TEST(DisplayColours, NodesAndPointsOfASmallMap) {
    Colour_Fixture f;
    // Nodes and points are coloured from separate values, so clearing node 5 leaves the points
    // alone.
    f.map().Surface_Node_Set[5].set_value(0, 0, NO_VALUE);
    f.set().Data_Points[1].Point_Type = 1;                    // location only: grey whatever its value
    f.set().Data_Points[2].Values[0] = NO_VALUE;
    f.set().Data_Points[3].Values[0] = std::nan("");          // not a number: grey, no palette read
    f.panel.prepare_colors_for_display();

    for (std::size_t n = 0; n < f.map().Surface_Node_Set.size(); ++n) {
        SCOPED_TRACE("node " + std::to_string(n));
        const auto& node = f.map().Surface_Node_Set[n];
        // A node's value equals its x here, so the position gives the expected entry.
        expect_colour(node_colour(node),
                      n == 5 ? GREY : entry_colour(oracle_index(node.Position[0], 0, 3, false)));
    }
    expect_colour(f.set().Data_Points[0].Display_Colour, entry_colour(255));  // x = 0: the minimum
    expect_colour(f.set().Data_Points[1].Display_Colour, GREY);
    expect_colour(f.set().Data_Points[2].Display_Colour, GREY);
    expect_colour(f.set().Data_Points[3].Display_Colour, GREY);

    // Inverted.
    f.map().Values_List.set_current_value_inverted_flag(true);
    // Replaces the NaN with the maximum, which the inverted palette puts at entry 255.
    f.set().Data_Points[3].Values[0] = 3.0;
    f.panel.prepare_colors_for_display();
    expect_colour(f.set().Data_Points[0].Display_Colour, entry_colour(0));
    expect_colour(f.set().Data_Points[3].Display_Colour, entry_colour(255));
    // Inverted before truncation: 255 - 170.67 is entry 84.
    expect_colour(node_colour(f.map().Surface_Node_Set[1]), entry_colour(oracle_index(1, 0, 3, true)));
    // Value 1 of 0..3 lies at 256 - 85.33 = 170.67. Truncating first would give 255 - 170 = 85
    // instead.
    EXPECT_EQ(oracle_index(1, 0, 3, true), 84);
}

TEST(DisplayColours, TheCurrentPointsNeighbourhoodIsWhite) {
    Colour_Fixture f;
    // Node indices used as point indices: 2 names a point, 4 and 10 lie beyond the 4 points
    // of the set and are left out.
    f.map().Current_Data_Point_Ptr = 1;
    f.set().Data_Points[1].Closest_Nodes = {2, 4, 10, -1};
    f.panel.prepare_colors_for_display();
    expect_colour(f.set().Data_Points[2].Display_Colour, WHITE);
    // The current point is not in its own list, so it keeps the colour of its value: 3 is the
    // maximum, entry 0.
    expect_colour(f.set().Data_Points[1].Display_Colour, entry_colour(oracle_index(3, 0, 3, false)));
    expect_colour(f.set().Data_Points[0].Display_Colour, entry_colour(255));

    // On a map with one point per node the list names the points at those nodes.
    Surface_Class sphere = sphere_test_map(1, 10242);
    // Refers into the local map, so it must not be used after the move into the study below.
    auto& points = sphere.Data_Point_Set[0].Data_Points;
    points[0].Closest_Nodes = {0, 17, 10241};
    f.study.Surfaces.push_back(std::move(sphere));
    f.panel.prepare_colors_for_display();
    // Map 1 is coloured although map 0 is still the current one: the preparation goes over the
    // study's other maps as well.
    const auto& sphere_points = f.study.Surfaces[1].Data_Point_Set[0].Data_Points;
    for (std::size_t i : {0u, 17u, 10241u}) expect_colour(sphere_points[i].Display_Colour, WHITE);
    // Point 18 is next to a listed index but not listed itself.
    EXPECT_NE(sphere_points[18].Display_Colour, WHITE);
}

// A skipped map must come through untouched: neither its colours nor its statistics may be
// rewritten.
TEST(DisplayColours, MapsThatAreSkippedKeepTheirColours) {
    struct Case {
        const char* label;
        void (*change)(Surface_Class&);
    };
    const Case cases[] = {
        {"hidden map", [](Surface_Class& m) { m.Display_Geometry_Flag = false; }},
        {"no current value", [](Surface_Class& m) { m.Values_List.Current_Value_Name.clear(); }},
        {"set -1", [](Surface_Class& m) { m.Current_Data_Points_Set_Ptr = -1; }},
        {"set beyond the sets", [](Surface_Class& m) { m.Current_Data_Points_Set_Ptr = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Colour_Fixture f;
        // 0.25 and 0.75 match neither grey, white nor an entry of the index palette, so any
        // recolouring would show.
        for (auto& node : f.map().Surface_Node_Set) node.Display_Colour = {0.25f, 0.25f, 0.25f};
        for (auto& point : f.set().Data_Points) point.Display_Colour = {0.75, 0.75, 0.75};
        f.map().Volume_cm3 = 42.0;
        // Applied after the marker colours and volume are in place, and just before the
        // preparation, so each case differs from a normal map in one setting only.
        c.change(f.map());
        f.panel.prepare_colors_for_display();
        for (const auto& node : f.map().Surface_Node_Set) expect_colour(node_colour(node), {0.25, 0.25, 0.25});
        for (const auto& point : f.set().Data_Points) expect_colour(point.Display_Colour, {0.75, 0.75, 0.75});
        EXPECT_EQ(f.map().Volume_cm3, 42.0);
    }
}

TEST(DisplayColours, AValueNameNoLongerListedHasNoValueToColour) {
    // Not coloured as 0.0 (the minimum of 0..3): grey, as every node and point without a value.
    Colour_Fixture f;
    // A name that is set but missing from the table is not the same as an empty name: an empty one
    // skips the map, this one colours it grey.
    f.map().Values_List.Current_Value_Name = "Removed kind";
    f.panel.prepare_colors_for_display();
    const Colour grey{MISSING_VALUE_GREY, MISSING_VALUE_GREY, MISSING_VALUE_GREY};
    for (const auto& node : f.map().Surface_Node_Set) expect_colour(node_colour(node), grey);
    expect_colour(f.set().Data_Points[3].Display_Colour, grey);
}

TEST(DisplayColours, Contours) {
    // A recognisable line: its last coordinate, 6, tells whether the old list survived.
    const Contour_Line marker{1, 2, 3, 4, 5, 6};
    struct Case {
        const char* label;
        bool flag;
        std::string name;  // of the current kind
        double interval;
        const char* lines;  // "kept", "none", "built"
    };
    // The number of levels is the range over the size of the interval. 100 / 0.5 = 200 is refused,
    // 100 / 0.51 is about 196 and passes, and -10 counts as 10 levels. Where contours are wanted
    // but cannot be built, the old list is emptied, not kept.
    const Case cases[] = {
        {"flag clear: the list stays", false, "Value 1", 5.0, "kept"},
        {"segments are never contoured", true, "Segmented areas", 5.0, "none"},
        {"200 levels is too many", true, "Value 1", 0.5, "none"},
        {"just under 200 levels", true, "Value 1", 0.51, "built"},
        {"a negative interval counts by its size", true, "Value 1", -10.0, "built"},
        {"interval 0", true, "Value 1", 0.0, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Colour_Fixture f;
        f.study.Min_Value = 0.0;
        f.study.Max_Value = 100.0;
        Surface_Class& map = f.map();
        // The table entry and the current name change together, or the current kind would no
        // longer be found.
        map.Values_List.Values_Table[0].Name = c.name;
        map.Values_List.Current_Value_Name = c.name;
        // Stretches the node values from 0..3 to 0..100, so that the contour levels fall between
        // nodes.
        for (auto& node : map.Surface_Node_Set) node.set_value(0, 0, node.Position[0] * 100.0 / 3.0);
        map.Values_List.set_current_value_minmax(0.0, 100.0);  // the levels run over the display range
        map.Values_List.set_current_value_contours_display_flag(c.flag);
        map.Values_List.set_current_value_contours_interval(c.interval);
        map.Contour_Lines = {marker};
        f.panel.prepare_colors_for_display();
        const std::string lines = c.lines;
        if (lines == "kept") {
            ASSERT_EQ(map.Contour_Lines.size(), 1u);
            EXPECT_EQ(map.Contour_Lines[0].z2, 6.0);
        } else if (lines == "none") {
            EXPECT_TRUE(map.Contour_Lines.empty());
        } else {
            const std::size_t built = map.Contour_Lines.size();
            // More than one line, so the single marker left over could not pass for a built list.
            EXPECT_GT(built, 1u);
            f.panel.prepare_colors_for_display();  // rebuilt, not added to
            EXPECT_EQ(map.Contour_Lines.size(), built);
        }
    }
}

TEST(DisplayColours, StatisticsAreTheMapsOwn) {
    STUDY_Class study;
    study.Surfaces.push_back(sphere_test_map(3, 200));
    Surface_Class& map = study.Surfaces[0];
    // The second kind is index 1, the index used both for the cleared node value and for the
    // statistics call below.
    map.Values_List.Current_Value_Name = "Value 2";
    // A node without a value and a removed triangle check that the panel treats gaps just as the
    // map's own methods do.
    map.Surface_Node_Set[7].set_value(0, 1, NO_VALUE);
    map.Triangles_Set[3].Removed = 1;
    study.Current_Surface = 0;
    study.compute_min_max_values();
    OpenGL_Panel_Base panel;
    panel.Study = &study;
    panel.prepare_colors_for_display();

    // The expected figures are worked out on a copy, so these calls cannot alter the results under
    // test.
    Surface_Class copy = map;
    double mean = 0, median = 0, min = 0, max = 0, sd = 0, cov = 0;
    copy.calculate_statistics_for_Values(0, 1, &mean, &median, &min, &max, &sd, &cov, 0, false);
    // Same methods on the same data, so the results must be equal to the last bit.
    EXPECT_EQ(map.Volume_cm3, copy.get_volume());
    EXPECT_EQ(map.Total_Area, copy.get_total_area());
    EXPECT_EQ(map.Current_Value_Mean, mean);
    EXPECT_EQ(map.Current_Value_SD, sd);
    EXPECT_NEAR(map.Volume_cm3, 4.0 / 3.0 * M_PI * 27.0, 1.0);  // radius 3 cm, slightly less as a mesh
    EXPECT_GT(map.Current_Value_SD, 1.0);
}

//---- Colour bar ------------------------------------------------------------------------

TEST(ColourBar, QuadsFillTheMiddleThird) {
    const Palette_Table palette = index_palette();
    // For a height of 300 the bar spans y = 100 to 200, with one extra pixel at each end: 201 at
    // the top and 99 at the bottom.
    const Colour_Bar_Layout bar = colour_bar_quads(400, 300, false, palette, 0.5);
    EXPECT_EQ(bar.Quads[0].Y_Top, 201.0);
    EXPECT_EQ(bar.Quads[79].Y_Bottom, 99.0);
    for (int k = 0; k < COLOUR_BAR_QUADS; ++k) {
        const Colour_Bar_Quad& q = bar.Quads[static_cast<std::size_t>(k)];
        EXPECT_EQ(q.X_Left, 10.0);
        EXPECT_EQ(q.X_Right, 30.0);
        // Each quad covers 100 / 80 = 1.25 pixels plus one more above and below, 3.25 in all. Quad
        // 79 runs from 300 - 197.75 = 102.25 down to 99.
        EXPECT_NEAR(q.Y_Top, 300 - (100 + k * 100.0 / 80 - 1), 1e-9);
        EXPECT_NEAR(q.Y_Top - q.Y_Bottom, 100.0 / 80 + 2, 1e-9);
        if (k > 0) {  // 2-pixel overlap
            EXPECT_NEAR(bar.Quads[static_cast<std::size_t>(k - 1)].Y_Bottom, q.Y_Top - 2, 1e-9);
        }
        EXPECT_EQ(q.Top_Colour[3], 0.5f);
        // The index palette's red is the index itself and its green is 255 minus it, so the
        // colours must agree with the indices stored beside them.
        EXPECT_FLOAT_EQ(q.Top_Colour[0], q.Top_Index / 255.0f);
        EXPECT_FLOAT_EQ(q.Bottom_Colour[1], (255 - q.Bottom_Index) / 255.0f);
    }
    // The quads alone carry no labels; those come from the panel's layout, which knows the study.
    EXPECT_TRUE(bar.Texts.empty());
    EXPECT_EQ(bar.Text_Colour, (std::array<float, 4>{0, 0, 0, 0.9f}));
    // b = H / 3 in real arithmetic.
    EXPECT_NEAR(colour_bar_quads(400, 301, false, palette, 1).Quads[0].Y_Top, 301 - (301 / 3.0 - 1), 1e-9);
}

TEST(ColourBar, IndicesFollowTheCurrentMapsInvertedFlag) {
    struct Case {
        int j, plain, inverted;
    };
    // j counts the edges between quads, 0 to 80, so 80 quads need 81 indices. Edge 79 gives 79 *
    // 255 / 80 = 251.8, so 251. Inverted is 255 minus the truncated index, 4, unlike the node
    // colours, which invert first.
    const Case cases[] = {{0, 0, 255}, {1, 3, 252}, {79, 251, 4}, {80, 255, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(colour_bar_index(c.j, false), c.plain) << c.j;
        EXPECT_EQ(colour_bar_index(c.j, true), c.inverted) << c.j;
    }
    Colour_Fixture f;
    // Quad k runs from edge k to edge k + 1, so the last quad ends at edge 80.
    EXPECT_EQ(f.panel.get_colour_bar_layout().Quads[79].Bottom_Index, 255);
    f.map().Values_List.set_current_value_inverted_flag(true);
    const Colour_Bar_Layout bar = f.panel.get_colour_bar_layout();
    EXPECT_EQ(bar.Quads[0].Top_Index, 255);
    EXPECT_EQ(bar.Quads[0].Bottom_Index, 252);
    EXPECT_EQ(bar.Quads[79].Top_Index, 4);
    EXPECT_EQ(bar.Quads[79].Bottom_Index, 0);
    f.study.Current_Surface = -1;  // no current map: not inverted
    EXPECT_EQ(f.panel.get_colour_bar_layout().Quads[0].Top_Index, 0);
}

TEST(ColourBar, LabelsAndStatistics) {
    Colour_Fixture f;
    // The minimum lies above the maximum on purpose: the labels print the two numbers as they are,
    // without ordering them.
    f.study.Min_Value = 1234567.0;
    f.study.Max_Value = 0.5;
    f.map().Current_Value_Mean = 12.3456;
    f.map().Current_Value_SD = 0.000123;
    f.map().Volume_cm3 = 100.0;
    f.set().Data_Points[2].Values[0] = NO_VALUE;
    f.set().Data_Points[3].Point_Type = 1;  // counted as valid here: only the value is looked at
    const Colour_Bar_Layout bar = f.panel.get_colour_bar_layout();
    // Stops here if a text is missing, since the checks below index all three.
    ASSERT_EQ(bar.Texts.size(), 3u);
    EXPECT_EQ(bar.Texts[0].X, 35.0);
    EXPECT_EQ(bar.Texts[0].Y, 100.0);
    // Three significant digits, with an exponent for very large or small numbers, followed by a
    // space and the unit of the current kind.
    EXPECT_EQ(bar.Texts[0].Text, "1.23e+06 mV");
    // y grows upwards, so the maximum's label stands at the top of the bar, beside entry 0.
    EXPECT_EQ(bar.Texts[1].Y, 200.0);
    EXPECT_EQ(bar.Texts[1].Text, "0.5 mV");
    EXPECT_EQ(bar.Texts[2].X, 10.0);
    EXPECT_EQ(bar.Texts[2].Y, 10.0);
    // Four points, of which only point 2 lacks a value, leave 3 valid.
    EXPECT_EQ(bar.Texts[2].Text, "Mean= 12.3 SD=0.000123 Data points#= 4 (valid: 3) Vol= 100[cm3]");

    // No unit: the label ends in the space.
    f.map().Values_List.Values_Table[0].Unit.clear();
    f.study.Min_Value = -0.000012345;
    EXPECT_EQ(f.panel.get_colour_bar_layout().Texts[0].Text, "-1.23e-05 ");

    struct Case {
        const char* label;
        void (*change)(Colour_Fixture&);
    };
    // Each case removes one thing the labels depend on, and the layout must then come back without
    // texts.
    const Case without[] = {
        {"no current map", [](Colour_Fixture& g) { g.study.Current_Surface = -1; }},
        {"current map beyond the maps", [](Colour_Fixture& g) { g.study.Current_Surface = 1; }},
        {"no current set", [](Colour_Fixture& g) { g.map().Current_Data_Points_Set_Ptr = -1; }},
        {"no study", [](Colour_Fixture& g) { g.panel.Study = nullptr; }},
    };
    for (const Case& c : without) {
        SCOPED_TRACE(c.label);
        // A new fixture for each case, since the change leaves the old one unusable for the next.
        Colour_Fixture g;
        c.change(g);
        EXPECT_TRUE(g.panel.get_colour_bar_layout().Texts.empty());
    }
}
