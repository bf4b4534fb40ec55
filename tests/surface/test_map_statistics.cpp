// Map statistics: area-weighted statistics (numpy golden values), percentile,
// thresholded areas, total, segment and mean areas, volume, extent, extreme nodes and
// segments, the gradient histogram and the order of three values.

#include "linking_test_support.h"
#include "support/scripted_user_interaction.h"
#include "numerics/no_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <random>

namespace {

// Triangles that share no node, so each carries its own three values: node values in
// the given set (and the current set 0 unless stated), an area and a segment.
struct Triangle_Spec {
    double a, b, c;
    // The area is written straight into the triangle. The nodes get no positions, so recalculating
    // the areas on such a map would lose these numbers.
    double area;
    int segment = 1;
    // Both defaults matter to the short initialisers: {1, 1, 1, 1.0} is a present triangle of
    // segment 1, and a sixth number of 1 marks it removed.
    int removed = 0;
};

// Triangle k owns nodes 3k, 3k + 1 and 3k + 2, so a test can spoil one triangle through one node
// without touching another. Sets 0 to `set` are created and set 0 stays current, whichever set
// holds the values.
Surface_Class separate_triangles_map(const std::vector<Triangle_Spec>& specs, int set = 0) {
    Surface_Class map;
    map.Values_List.Values_Table = {make_kind("LAT")};
    map.Data_Point_Set.resize(static_cast<std::size_t>(set) + 1);
    map.Current_Data_Points_Set_Ptr = 0;
    for (const Triangle_Spec& s : specs) {
        Geometry_Triangle t;
        const auto first = static_cast<std::int32_t>(map.Surface_Node_Set.size());
        for (double v : {s.a, s.b, s.c}) {
            Geometry_Vertex node;
            node.set_value(set, 0, v);
            // Validity is read from the current set, so with values in another set the nodes need
            // some value in set 0 too. Without this 1.0 the triangles would be left out of the
            // statistics.
            if (set != 0) node.set_value(0, 0, 1.0);
            map.Surface_Node_Set.push_back(node);
        }
        t.Nodes = {first, first + 1, first + 2};
        t.Area = s.area;
        t.Segment_Id = s.segment;
        t.Removed = s.removed;
        map.Triangles_Set.push_back(t);
    }
    return map;
}

struct Statistics {
    double mean, median, min, max, SD, CoV;
};

// Runs the statistics on value kind 0 and expects the return code 1, also when nothing is
// selected. Segment 0 stands for the whole map; another number restricts the result to triangles
// with that id.
Statistics statistics(Surface_Class& map, int segment, int set = 0, bool exclude_zero = false) {
    Statistics s{};
    EXPECT_EQ(map.calculate_statistics_for_Values(segment, 0, &s.mean, &s.median, &s.min, &s.max, &s.SD, &s.CoV, set,
                                                  exclude_zero),
              1);
    return s;
}

// The 4 x 3 grid of tests/reference/make_map_statistics_reference.py.
Surface_Class golden_map() {
    Surface_Class map = make_grid_map(4, 3);
    const double nodes[12][3] = {{0.0, 0.0, 0.3},   {10.0, 0.5, -0.2}, {21.0, 0.0, 0.8},  {30.5, -0.5, 0.0},
                                 {0.5, 9.5, 1.1},   {11.0, 10.0, 0.0}, {19.5, 10.5, -0.7}, {30.0, 10.0, 0.4},
                                 {-0.5, 20.0, 0.0}, {10.0, 19.0, 0.6}, {20.0, 20.5, 0.2}, {31.0, 20.0, -0.3}};
    const double values[12] = {1.5, 2.25, 3.0, 7.75, 0.5, 4.0, 6.5, 9.0, 2.0, 5.5, NO_VALUE, 8.25};
    const int segments[12] = {3, 3, 1, 1, 3, 4, 3, 1, 4, 4, 1, 3};
    for (std::size_t i = 0; i < 12; ++i) {
        map.Surface_Node_Set[i].Position = {nodes[i][0], nodes[i][1], nodes[i][2]};
        map.Surface_Node_Set[i].set_value(0, 0, values[i]);
    }
    // The nodes were just moved off the regular grid, so the areas have to be computed after the
    // loop; the weighted mean and SD depend on them.
    map.calculate_areas_of_triangles();
    for (std::size_t t = 0; t < 12; ++t) map.Triangles_Set[t].Segment_Id = segments[t];
    // The removed triangle has segment 1, and node 10 has no value, so the whole-map row of the
    // golden numbers covers both kinds of exclusion.
    map.Triangles_Set[7].Removed = 1;
    map.Values_List.Values_Table = {make_kind("LAT")};
    map.Current_Data_Points_Set_Ptr = 0;
    return map;
}

TEST(MapStatistics, AreaWeightedStatisticsAgainstNumpy) {
    Surface_Class map = golden_map();
    // Printed by tests/reference/make_map_statistics_reference.py (numpy, float64).
    const double golden[2][7] = {
        {0, 4.65441743903372, 4.25, 0.5, 9.0, 1.9673978775989678, 42.26947632800657},
        {3, 3.639634406409719, 3.3333333333333335, 0.5, 9.0, 1.788885498652152, 49.15014253909035},
    };
    // The columns are segment, mean, median, min, max, SD and CoV. CoV is a percentage of the
    // mean: 100 * 1.9674 / 4.6544 = 42.27 for the whole map. Weighted sums may differ in the last
    // digits and get a relative tolerance; median, min and max are picked values and must match
    // exactly.
    for (const auto& g : golden) {
        const Statistics s = statistics(map, static_cast<int>(g[0]));
        EXPECT_NEAR(s.mean, g[1], 1e-12 * std::fabs(g[1])) << g[0];
        EXPECT_EQ(s.median, g[2]) << g[0];
        EXPECT_EQ(s.min, g[3]) << g[0];
        EXPECT_EQ(s.max, g[4]) << g[0];
        EXPECT_NEAR(s.SD, g[5], 1e-12 * g[5]) << g[0];
        EXPECT_NEAR(s.CoV, g[6], 1e-10 * g[6]) << g[0];
    }
}

TEST(MapStatistics, StatisticsEdgeCases) {
    {  // exactly 3 triangles: the median is the middle mean
        // Weighted by area the mean is (1 + 2 + 2 * 3) / 4 = 2.25, and the variance is (1.25^2 +
        // 0.25^2 + 2 * 0.75^2) / 4 = 0.6875, divided by the total area and not by a count less
        // one.
        Surface_Class map = separate_triangles_map({{1, 1, 1, 1.0}, {2, 2, 2, 1.0}, {3, 3, 3, 2.0}});
        const Statistics s = statistics(map, 0);
        EXPECT_EQ(s.mean, 2.25);
        EXPECT_EQ(s.median, 2.0);
        EXPECT_EQ(s.min, 1.0);
        EXPECT_EQ(s.max, 3.0);
        EXPECT_EQ(s.SD, std::sqrt(0.6875));
        EXPECT_EQ(s.CoV, 100.0 * std::sqrt(0.6875) / 2.25);
    }
    {  // means 1, 2, 3, 4 in any order: the median is the upper middle
        // With an even count the two middle means are not averaged: sorted 1, 2, 3, 4 gives 3, not
        // 2.5.
        Surface_Class map = separate_triangles_map({{3, 3, 3, 1.0}, {1, 1, 1, 1.0}, {4, 4, 4, 1.0}, {2, 2, 2, 1.0}});
        EXPECT_EQ(statistics(map, 0).median, 3.0);
    }
    {  // exclude_zero drops the whole triangle, also from min and max
        // Min and max are taken over node values, not triangle means: the first triangle has mean
        // 3.33 but supplies both 0 and 5. Excluding its zero node also takes away its 5, which
        // leaves 2 and 3 with mean 2.5.
        Surface_Class map = separate_triangles_map({{0, 5, 5, 1.0}, {2, 2, 2, 1.0}, {3, 3, 3, 1.0}});
        const Statistics with = statistics(map, 0, 0, false);
        EXPECT_EQ(with.min, 0.0);
        EXPECT_EQ(with.max, 5.0);
        const Statistics without = statistics(map, 0, 0, true);
        EXPECT_EQ(without.min, 2.0);
        EXPECT_EQ(without.max, 3.0);
        EXPECT_EQ(without.mean, 2.5);
    }
    {  // segment selection, removed triangles, NO_VALUE nodes
        Surface_Class map = separate_triangles_map({{1, 1, 1, 1.0, 5},
                                                    {9, 9, 9, 1.0, 5, 1},
                                                    {3, 3, 3, 1.0, 5},
                                                    {7, 7, 7, 1.0, 6},
                                                    {NO_VALUE, 2, 2, 1.0, 5}});
        // Only the triangles of 1 and 3 remain. The 9 is removed, the 7 belongs to segment 6, and
        // one node without a value rules out the last triangle as a whole.
        const Statistics s = statistics(map, 5);
        EXPECT_EQ(s.mean, 2.0);
        EXPECT_EQ(s.max, 3.0);
        EXPECT_EQ(statistics(map, 0).max, 7.0);
    }
    {  // nothing selected: zeros
        // One triangle has a missing node value and the other has no area, so there is no weight
        // to divide by; the results must be 0 and not NaN.
        Surface_Class map = separate_triangles_map({{NO_VALUE, 1, 1, 1.0}, {2, 2, 2, 0.0}});
        const Statistics s = statistics(map, 0);
        EXPECT_EQ(s.mean, 0.0);
        EXPECT_EQ(s.min, 0.0);
        EXPECT_EQ(s.max, 0.0);
        EXPECT_EQ(s.SD, 0.0);
        EXPECT_EQ(s.CoV, 0.0);
        map.Current_Data_Points_Set_Ptr = -1;  // no current set: nothing is valid
        // With a real area the second triangle would now give a mean of 2, so the 0 below can come
        // only from the missing current set.
        map.Triangles_Set[1].Area = 1.0;
        EXPECT_EQ(statistics(map, 0).mean, 0.0);
    }
}

// A triangle whose values exist in the given set but not in the current set is left out
// of the statistics and the areas, and still counts for the percentile.
TEST(MapStatistics, CurrentSetDecidesValidityButNotThePercentile) {
    std::vector<Triangle_Spec> specs;
    // Triangle k has mean (3 + 2.5 k) / 3, so the 40 means are all different and rise with k. The
    // lowest node value is 0.5 k, which is 0 in triangle 0 and 0.5 in triangle 1.
    for (int k = 0; k < 40; ++k) specs.push_back({1.0 + k, 2.0 + k, 0.5 * k, 1.0});
    Surface_Class map = separate_triangles_map(specs, 1);
    map.Surface_Node_Set[0].set_value(0, 0, NO_VALUE);  // triangle 0 in the current set
    const Statistics s = statistics(map, 0, 1);
    EXPECT_EQ(s.min, 0.5);  // 0.0 only in triangle 0
    double area = 0.0, total = 0.0;
    // The threshold of -100 lies below every value, so only validity can reduce the areas: 39 of
    // the 40 unit triangles are left in the total.
    map.calculate_area_taken_by_Value(0, 0, -100.0, 1, &area, &total, 1);
    EXPECT_EQ(total, 39.0);

    // The expected percentiles come from all 40 means, triangle 0 included. Its mean of 1.0 is the
    // lowest; leaving it out would move the start of the histogram to 1.83 and change the results.
    std::vector<double> means;
    for (const Triangle_Spec& t : specs) means.push_back((t.a + t.b + t.c) / 3.0);
    Tamrel_Numerical_Library library;
    double low = 0, high = 0, width = 0;
    int at_low = 0, at_high = 0;
    library.find_min_max(means, &low, &high, &at_low, &at_high);
    const std::vector<int> counts = library.get_histogram(means, 0.0, true, &width);
    for (int p : {0, 10, 50, 90, 100})
        EXPECT_EQ(map.get_map_percentile(0, 1, p), library.get_percentile_from_histogram(counts, p, low, width)) << p;
    // A set that does not exist has no values.
    EXPECT_EQ(map.get_map_percentile(0, 3, 50), NO_VALUE);
}

TEST(MapStatistics, AreasBeyondAndWithinThresholds) {
    // The areas are distinct powers of two, so each sum shows which triangles were counted: 17 can
    // only be 1 + 16. The triangle with a missing value and the removed one appear in neither area
    // nor total.
    Surface_Class map = separate_triangles_map({{5, 6, 7, 1.0}, {4, 6, 7, 2.0}, {NO_VALUE, 9, 9, 4.0},
                                                {8, 8, 8, 8.0, 1, 1}, {6, 6, 6, 16.0, 2}});
    struct Case {
        int segment;
        double threshold;
        int direction;
        double area, total;
    };
    // With direction 1 all three nodes must reach the threshold, and 5 itself counts, so {5, 6, 7}
    // is in and {4, 6, 7} is out. With direction -1 the single node at 4 is enough to bring the
    // latter in. Direction 0 selects no area but still fills the total.
    for (const Case& c : {Case{1, 5.0, 1, 1.0, 3.0}, Case{1, 5.0, -1, 2.0, 3.0}, Case{1, 5.0, 0, 0.0, 3.0},
                          Case{0, 5.0, 1, 17.0, 19.0}, Case{2, 7.0, -1, 16.0, 16.0}}) {
        double area = -1.0, total = -1.0;
        EXPECT_EQ(map.calculate_area_taken_by_Value(c.segment, 0, c.threshold, c.direction, &area, &total, 0), 1);
        EXPECT_EQ(area, c.area) << c.segment << " " << c.threshold << " " << c.direction;
        EXPECT_EQ(total, c.total) << c.segment << " " << c.threshold << " " << c.direction;
    }
    double area = -1.0, total = -1.0;
    EXPECT_EQ(map.calculate_area_taken_by_Value_within_range(0, 0, 5.0, 7.0, &area, &total, 0), 1);
    EXPECT_EQ(area, 17.0);  // both ends inclusive
    EXPECT_EQ(total, 19.0);
    // The triangle {5, 6, 7} has a node on each side of this narrower range and drops out,
    // although its mean is 6; every node must lie inside.
    map.calculate_area_taken_by_Value_within_range(0, 0, 5.5, 6.0, &area, &total, 0);
    EXPECT_EQ(area, 16.0);

    // Plain area sums: a removed triangle is no surface, of its segment (1 + 2 + 4, not
    // its 8 too) as of the whole.
    EXPECT_EQ(map.get_total_area(), 23.0);
    EXPECT_EQ(map.get_area_of_given_segment_cm2(1), 7.0);
    // Unlike the sums above, the mean includes the removed triangle: (1 + 2 + 4 + 8 + 16) / 5. A
    // map without triangles gives 0 instead of dividing by zero.
    EXPECT_EQ(map.get_mean_triangle_area(), 31.0 / 5.0);
    EXPECT_EQ(Surface_Class().get_mean_triangle_area(), 0.0);
}

// The closed cube [0, 10]^3 mm, triangles facing outward.
Surface_Class cube_map() {
    Surface_Class map;
    for (int k = 0; k < 8; ++k) {
        Geometry_Vertex v;
        // The bits of k choose x, y and z, so node 5 (binary 101) stands at (10, 0, 10). The face
        // table relies on this numbering.
        v.Position = {(k & 1) ? 10.0 : 0.0, (k & 2) ? 10.0 : 0.0, (k & 4) ? 10.0 : 0.0};
        map.Surface_Node_Set.push_back(v);
    }
    const std::int32_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                       {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces) {
        Geometry_Triangle t;
        t.Nodes = {f[0], f[1], f[2]};
        map.Triangles_Set.push_back(t);
    }
    return map;
}

TEST(MapStatistics, VolumeOfAClosedCube) {
    Surface_Class map = cube_map();
    map.Triangles_Set[3].Removed = 1;  // counts all the same
    // Positions are in mm and the volume is in cm3: 10 * 10 * 10 mm3 = 1. The surface must stay
    // closed for the sum to be a volume, which is why a removed triangle still takes part.
    EXPECT_NEAR(map.get_volume(), 1.0, 1e-12);
    // The volume calculation also fills this field. Triangle {0, 2, 1} has edges (0, 10, 0) and
    // (10, 0, 0), whose cross product halved is (0, 0, -50): its length is the area and it points
    // out of the bottom face.
    EXPECT_EQ(map.Triangles_Set[0].Half_Cross_Product, (std::array<float, 3>{0.0f, 0.0f, -50.0f}));
    // Swapping two nodes reverses the winding, so every normal points inward and the signed volume
    // changes sign. It also shows that the products are computed afresh on each call.
    for (Geometry_Triangle& t : map.Triangles_Set) std::swap(t.Nodes[1], t.Nodes[2]);
    EXPECT_NEAR(map.get_volume(), -1.0, 1e-12);
    EXPECT_EQ(Surface_Class().get_volume(), 0.0);
}

TEST(MapStatistics, ExtentOfTheNodes) {
    Surface_Class map = cube_map();
    map.Surface_Node_Set[0].Removed = true;
    map.Surface_Node_Set[0].Position = {-5.0, 0.0, 0.0};  // removed nodes count
    double dx = 0, dy = 0, dz = 0;
    map.get_surface_dimensions(&dx, &dy, &dz);
    EXPECT_EQ(dx, 15.0);
    EXPECT_EQ(dy, 10.0);
    EXPECT_EQ(dz, 10.0);
    // Without nodes the extent is a huge negative number and not 0, so a caller has to expect a
    // negative size from an empty map.
    Surface_Class().get_surface_dimensions(&dx, &dy, &dz);
    EXPECT_EQ(dx, -2e208);
    EXPECT_EQ(dy, -2e208);
    EXPECT_EQ(dz, -2e208);
}

TEST(MapStatistics, ExtremeNodesAndSegments) {
    Surface_Class map = separate_triangles_map({{3, 1, 8, 1.0, 4}, {8, 1, 0.5, 1.0, 6}, {9, 9, 9, 1.0, 2, 1}}, 1);
    // Current set 0 holds 1.0 everywhere; give node 5 NO_VALUE there.
    map.Surface_Node_Set[5].set_value(0, 0, NO_VALUE);
    map.Surface_Node_Set[6].Removed = true;
    int low = 0, high = 0;
    // Nodes are judged by their own Removed flag, not by that of their triangle: node 7 still
    // counts although its triangle is removed.
    map.get_nodes_ptrs_with_minmax_value(1, 0, &low, &high);
    EXPECT_EQ(low, 1);   // 1 at nodes 1 and 4: the first; 0.5 at node 5 is not valid in set 0
    EXPECT_EQ(high, 7);  // 9 at nodes 6 (removed), 7 and 8
    map.Surface_Node_Set[7].Removed = true;
    map.Surface_Node_Set[8].Removed = true;
    map.get_nodes_ptrs_with_minmax_value(1, 0, &low, &high);
    EXPECT_EQ(high, 2);  // 8 at nodes 2 and 3
    // Only sets 0 and 1 exist, so no node is valid in the current set and both results are -1,
    // which must not be used as an index.
    map.Current_Data_Points_Set_Ptr = 3;
    map.get_nodes_ptrs_with_minmax_value(1, 0, &low, &high);
    EXPECT_EQ(low, -1);
    EXPECT_EQ(high, -1);

    map.Current_Data_Points_Set_Ptr = 0;
    // Node 5 is made valid again because a triangle needs all three nodes; otherwise segment 6,
    // with mean (8 + 1 + 0.5) / 3, would have no triangle to offer.
    map.Surface_Node_Set[5].set_value(0, 0, 1.0);
    map.get_segment_id_with_minmax_value(1, 0, &low, &high);
    EXPECT_EQ(low, 6);   // means 4, 3.1666; the removed triangle is left out
    EXPECT_EQ(high, 4);
    // Nodes 0 and 5 each spoil one of the two triangles that are not removed, so no segment is
    // left to report.
    map.Surface_Node_Set[0].set_value(0, 0, NO_VALUE);
    map.Surface_Node_Set[5].set_value(0, 0, NO_VALUE);
    map.get_segment_id_with_minmax_value(1, 0, &low, &high);
    EXPECT_EQ(low, -1);
    EXPECT_EQ(high, -1);
}

// Six points on a line, 1 mm apart, radius 2.5: the points with 4 neighbours are 2 and 3.
Surface_Class gradient_map() {
    Surface_Class map = make_grid_map(3, 3);
    map.Values_List.Values_Table = {make_kind("LAT")};
    auto& points = map.Data_Point_Set[0].Data_Points;
    const double values[] = {1, 3, 2, 8, 4, 6};
    for (int j = 0; j < 6; ++j) {
        // The scar point still counts as a neighbour when the marker filter is off: without it
        // points 2 and 3 would have three neighbours each, too few for a range.
        points.push_back(make_point(j, 0, 0, j == 1 ? DATA_POINT_SCAR : DATA_POINT_NORMAL));
        points.back().Values = {values[j]};
        points.back().Closest_Node = 0;
    }
    return map;
}

TEST(MapStatistics, GradientHistogram) {
    Tamrel_Numerical_Library library;
    double expected_width = 0.0;
    // Point 2 sees 1, 3, 8 and 4, a range of 7; point 3 sees 3, 2, 4 and 6, a range of 4. The
    // centre's own value is left out: with its 8, point 3 would give 6.
    const std::vector<int> expected = library.get_histogram({7.0, 4.0}, 0.0, true, &expected_width);
    {
        Surface_Class map = gradient_map();
        double low = 0, width = 0;
        Scripted_User_Interaction ui;
        EXPECT_EQ(map.get_histogram_of_value_gradient(0, 0, 2.5, "LAT", &low, &width, false, 0, &ui), expected);
        EXPECT_EQ(low, 4.0);
        EXPECT_EQ(width, expected_width);
    }
    {  // segment filter: points 2 and 3 on node 4 (segment 9 among its triangles)
        Surface_Class map = gradient_map();
        for (Geometry_Triangle& t : map.Triangles_Set) t.Segment_Id = 1;
        // One matching triangle around the closest node is enough to select a point, and taking
        // the last in the list shows that the search does not stop at the first.
        map.Triangles_Set[static_cast<std::size_t>(map.Surface_Node_Set[4].Neighbour_Triangles.back())].Segment_Id = 9;
        map.Triangles_Set[static_cast<std::size_t>(map.Surface_Node_Set[0].Neighbour_Triangles[0])].Segment_Id = 2;
        // Only the two centre points move to node 4. Their other neighbours stay on node 0,
        // outside segment 9, and the result is unchanged, so the segment filter applies to centres
        // and not to neighbours.
        map.Data_Point_Set[0].Data_Points[2].Closest_Node = 4;
        map.Data_Point_Set[0].Data_Points[3].Closest_Node = 4;
        double low = 0, width = 0;
        EXPECT_EQ(map.get_histogram_of_value_gradient(0, 9, 2.5, "LAT", &low, &width, false, 0), expected);
    }
    struct Case {
        const char* name;
        std::function<void(Surface_Class&)> change;
        int segment;
        bool marker_filter;
    };
    // A histogram needs at least two local ranges. Several of these changes leave just one: for
    // instance, without the value of point 5, point 3 has three usable neighbours and only point 2
    // still gives a range.
    const Case empty_cases[] = {
        {"marker filter keeps one point", [](Surface_Class& m) { m.Data_Point_Set[0].Data_Points[3].CHI_Group = 2; }, 0,
         true},
        {"unlinked point", [](Surface_Class& m) { m.Data_Point_Set[0].Data_Points[3].Closest_Node = -1; }, 0, false},
        {"value missing", [](Surface_Class& m) { m.Data_Point_Set[0].Data_Points[5].Values = {NO_VALUE}; }, 0, false},
        {"segment absent", [](Surface_Class&) {}, 7, false},
        {"no such set", [](Surface_Class& m) { m.Data_Point_Set.clear(); }, 0, false},
    };
    for (const Case& c : empty_cases) {
        Surface_Class map = gradient_map();
        c.change(map);
        // The -1 shows that an empty result leaves the caller's width untouched.
        double low = 0, width = -1;
        Scripted_User_Interaction ui;
        ui.expect_message("Emtpy values vec e3349");
        EXPECT_TRUE(map.get_histogram_of_value_gradient(0, c.segment, 2.5, "LAT", &low, &width, c.marker_filter, 2, &ui)
                        .empty())
            << c.name;
        EXPECT_EQ(width, -1) << c.name;
    }
}

// The histogram through the grid equals the pairwise loop, on random crowded sets.
TEST(MapStatistics, GradientHistogramEqualsPairwiseLoop) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> lattice(-4, 4);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int c = 0; c < 20; ++c) {
        Surface_Class map = make_grid_map(2, 2);
        map.Values_List.Values_Table = {make_kind("LAT")};
        auto& points = map.Data_Point_Set[0].Data_Points;
        points.reserve(120);
        for (int j = 0; j < 120; ++j) {
            // Coordinates are multiples of 0.25, as are the radii, so many points coincide or lie
            // exactly one radius apart, and these distances are exact in binary. Such ties are
            // where a grid search could differ from the plain loop.
            points.push_back(make_point(0.5 * lattice(rng), 0.5 * lattice(rng), 0.25 * lattice(rng)));
            points.back().Values = {percent(rng) < 10 ? NO_VALUE : 0.1 * percent(rng)};
            points.back().Closest_Node = percent(rng) < 10 ? -1 : 0;
        }
        const double radius = 0.75 + 0.25 * (c % 8);
        std::vector<double> ranges;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // An unlinked point gives no range of its own, yet the inner loop still accepts it as
            // a neighbour. A centre without a value is not skipped either, since its own value is
            // never read.
            if (points[i].Closest_Node < 0) continue;
            std::vector<double> around;
            for (std::size_t j = 0; j < points.size(); ++j) {
                if (j == i) continue;
                double d2 = 0.0;
                for (std::size_t a = 0; a < 3; ++a)
                    d2 += (points[i].Position[a] - points[j].Position[a]) * (points[i].Position[a] - points[j].Position[a]);
                // The comparison is strict: a point exactly one radius away is not a neighbour.
                if (d2 < radius * radius && points[j].Values[0] != NO_VALUE) around.push_back(points[j].Values[0]);
            }
            if (around.size() >= 4)
                ranges.push_back(*std::max_element(around.begin(), around.end()) -
                                 *std::min_element(around.begin(), around.end()));
        }
        // With fewer than two ranges the map returns no histogram, and the comparison below would
        // prove nothing.
        ASSERT_GE(ranges.size(), 2u);
        Tamrel_Numerical_Library library;
        double expected_width = 0.0;
        const std::vector<int> expected = library.get_histogram(ranges, 0.0, true, &expected_width);
        double low = 0.0, width = 0.0;
        EXPECT_EQ(map.get_histogram_of_value_gradient(0, 0, radius, "LAT", &low, &width, false, 0), expected) << c;
        EXPECT_EQ(low, *std::min_element(ranges.begin(), ranges.end())) << c;
        EXPECT_EQ(width, expected_width) << c;
    }
}

TEST(MapStatistics, OrderOfThreeValues) {
    const double nan = std::nan("");
    struct Case {
        double a, b, c, min, middle, max;
    };
    // Ties keep their duplicates, so {2, 2, 1} gives 1, 2, 2. A NaN in any position makes all
    // three results 0, because it cannot be ordered; a caller cannot tell that 0 from a real one.
    for (const Case& c : {Case{1, 2, 3, 1, 2, 3}, Case{3, 1, 2, 1, 2, 3}, Case{2, 3, 1, 1, 2, 3},
                          Case{2, 2, 1, 1, 2, 2}, Case{-1, -1, -1, -1, -1, -1}, Case{nan, 1, 2, 0, 0, 0},
                          Case{1, nan, 2, 0, 0, 0}, Case{1, 2, nan, 0, 0, 0}}) {
        EXPECT_EQ(Surface_Class::get_min(c.a, c.b, c.c), c.min) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(Surface_Class::get_middle(c.a, c.b, c.c), c.middle) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(Surface_Class::get_max(c.a, c.b, c.c), c.max) << c.a << " " << c.b << " " << c.c;
    }
}

}  // namespace
