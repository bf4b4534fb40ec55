// Iso-lines of the current value over the triangles.

#include "walk_support.h"
#include "numerics/no_value.h"

#include <gtest/gtest.h>

namespace {

// One triangle (0,0,0), (10,0,0), (0,0,10) with normals along y, values a, b, c, display
// range [min, max].
Surface_Class triangle_map(double a, double b, double c, double min, double max) {
    Surface_Class map;
    walk::add_grid(map, 2, 2, 10.0);
    // The triangle gets corners 0, 1 and 2 before the node list is cut to three, so it does not
    // refer to a removed node.
    map.Triangles_Set.resize(1);
    map.Triangles_Set[0].Nodes = {0, 1, 2};
    map.Surface_Node_Set.resize(3);
    map.Surface_Node_Set[2].Position = {0, 0, 10};
    const double v[3] = {a, b, c};
    walk::set_node_values(map, [&](int k) { return v[k]; });
    map.Values_List.set_current_value_minmax(min, max);
    return map;
}

}  // namespace

TEST(Contours, LevelsThroughATriangleWithNudgedCorners) {
    Surface_Class map = triangle_map(0, 10, 10, 0, 10);
    // The levels are 0, 5 and 10. Level 5 cuts both edges leaving corner 0 halfway, giving (5, 0)
    // to (0, 5) in x and z. At level 10 the corners holding 10 count as 10.0001, so the cuts fall
    // at about 9.9999 on the same two edges.
    map.generate_contours(5.0);
    // Level 0 lies below every value after the nudge; 5 cuts the middle; 10 runs just
    // beside the second-third edge.
    ASSERT_EQ(map.Contour_Lines.size(), 2u);
    const Contour_Line& mid = map.Contour_Lines[0];
    EXPECT_NEAR(mid.x1, 5.0, 1e-3);
    EXPECT_NEAR(mid.z1, 0.0, 1e-9);
    EXPECT_NEAR(mid.x2, 0.0, 1e-9);
    EXPECT_NEAR(mid.z2, 5.0, 1e-3);
    EXPECT_DOUBLE_EQ(mid.y1, 0.1);  // lifted along the normal
    const Contour_Line& top = map.Contour_Lines[1];
    EXPECT_NEAR(top.x1 + top.z1, 10.0, 1e-3);
    EXPECT_NEAR(top.x2 + top.z2, 10.0, 1e-3);
    for (const Contour_Point& p : map.Contour_Points) EXPECT_EQ(p.Used, 1);

    map.generate_contours(5.0);  // appended again, not replaced
    EXPECT_EQ(map.Contour_Lines.size(), 4u);
}

TEST(Contours, NothingIsGenerated) {
    struct Case {
        const char* what;
        double a, min, max, interval;
        int set;
    } cases[] = {
        {"a node without value", NO_VALUE, 0, 10, 5, 0},
        {"min above max", 0, 11, 10, 5, 0},
        {"interval 0", 0, 0, 10, 0, 0},
        {"negative interval", 0, 0, 10, -5, 0},
        {"infinite interval", 0, 0, 10, INFINITY, 0},
        {"infinite maximum", 0, 0, INFINITY, 5, 0},
        {"no current set", 0, 0, 10, 5, -1},
        {"set beyond the sets", 0, 0, 10, 5, 1},
    };
    for (const Case& c : cases) {
        // Corners two and three stay at 10 and 3, so level 5 would cross the triangle if the case
        // did not spoil one condition. Interval 0 and an infinite maximum have no last level to
        // stop at.
        Surface_Class map = triangle_map(c.a, 10, 3, c.min, c.max);
        map.Current_Data_Points_Set_Ptr = c.set;
        map.generate_contours(c.interval);
        EXPECT_TRUE(map.Contour_Lines.empty()) << c.what;
    }
    Surface_Class no_kind = triangle_map(0, 10, 3, 0, 10);
    // The corners still hold values here; only the name of the current kind matches nothing in the
    // list.
    no_kind.Values_List.Current_Value_Name = "other";
    no_kind.generate_contours(5);
    EXPECT_TRUE(no_kind.Contour_Lines.empty());
}

TEST(Contours, PairsEqualLevelsInOrderOverAGrid) {
    Surface_Class map = walk::grid_map(6, 6);
    // Values are multiples of 1.5 up to 15 + 7.5 = 22.5, the display maximum. Some, such as 6 and
    // 12, equal a level exactly and so need the nudge.
    walk::set_node_values(map, [](int k) { return (k % 6) * 3.0 + (k / 6) * 1.5; });
    map.Values_List.set_current_value_minmax(0.0, 22.5);
    map.generate_contours(2.0);
    // Every level crossing a triangle cuts two edges: one segment each, never more.
    std::size_t expected = 0;
    for (const Geometry_Triangle& t : map.Triangles_Set) {
        double v[3];
        for (int k = 0; k < 3; ++k) v[k] = map.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[k])].get_value(0, 0);
        for (int level = 0; level <= 22; level += 2) {
            double lo = 1e9, hi = -1e9;
            for (double& x : v) {
                // The nudge changes the local copy, not the map. Corners 0, 3 and 1.5 give nothing
                // at level 0, since the lowest becomes 0.0001, and one segment at level 2.
                if (x == level) x += 0.0001;
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
            if (lo <= level && level <= hi && lo != hi) ++expected;
        }
    }
    EXPECT_EQ(map.Contour_Lines.size(), expected);
}
