// The analysis preset and the percentile tool.

#include <gtest/gtest.h>

#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "point_command_fixtures.h"

TEST(PresetPercentile, Preset) {
    Point_Window w(point_map(spread_points(3)));
    const std::vector<std::int32_t> links = w.map().Surface_Node_Set[0].Linked_Data_Points;
    w.ui.expect_message("Filling threshold set to 30 mm and voltage scar threshold to 0.5 mV");
    w.trigger("Horseatriaanalysis1");
    EXPECT_EQ(w.map().Data_Points_Filling_Threshold_mm, 30.0);
    EXPECT_EQ(w->STUDY->Computational_Module.Min_Voltage_For_LAT_mV, 0.5);
    EXPECT_EQ(w.map().Surface_Node_Set[0].Linked_Data_Points, links);  // nothing relinked
}

// The answer truncated toward zero; the map's percentile written with 15 digits.
TEST(PresetPercentile, Percentile) {
    Point_Window w(point_map(spread_points(3)));
    Surface_Class copy = w.map();
    for (const auto& [answer, p] : {std::pair{"90", 90}, std::pair{"90.7", 90}, std::pair{"25", 25}}) {
        SCOPED_TRACE(answer);
        const std::string expected = format_double(copy.get_map_percentile(0, 0, p), 15);
        w.ui.expect_text("Percentile:", answer).expect_message(expected);
        w.trigger("LCCpartrec1");
    }
    w.ui.expect_text("Percentile:", "90", Modal_Result::Cancel);
    w.trigger("LCCpartrec1");

    // A uniform map: its one value, not -10000. No value on any node: said, not a number;
    // the points on nodes 0, 7 and 14 still hold theirs and reach whole triangles.
    for (Geometry_Vertex& node : w.map().Surface_Node_Set) node.set_value(0, 0, 4.5);
    w.ui.expect_text("Percentile:", "90").expect_message("4.5");
    w.trigger("LCCpartrec1");
    for (Geometry_Vertex& node : w.map().Surface_Node_Set) node.set_value(0, 0, NO_VALUE);
    w.ui.expect_text("Percentile:", "90")
        .expect_message("Grid has no Value 1 values on its surface: no triangle holds one at its three corners; 3 of "
                        "the 3 data points of the current set 'Base data points set' hold one, but their values have "
                        "not been mapped onto the surface: nothing to measure.");
    w.trigger("LCCpartrec1");
    w.ui.verify();

    // Without a map neither command asks or shows anything.
    w->STUDY->Surfaces.clear();
    w->STUDY->Current_Surface = -1;
    w.trigger("LCCpartrec1");
    w.trigger("Horseatriaanalysis1");
}
