/*
 * Checks how a long polyline is thinned for plotting and how high it reaches in each pixel column.
 * Hand-made cases pin down the edges: empty input, ranges beside the data, gaps and ties. Seeded
 * random data are then compared with simple references, either support helpers or loops written in
 * the tests. A Range_Extremes is built from y and later handed over together with that same y, so
 * y must be final before it is built.
 */
#include "numerics/polyline_decimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "support/not_a_number.h"
#include "support/polyline_extents.h"

namespace {

using V = std::vector<double>;
using I = std::vector<std::size_t>;
constexpr double INF = std::numeric_limits<double>::infinity();

V ramp(std::size_t n) {
    V x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>(i);
    return x;
}

}  // namespace

TEST(PolylineDecimation, SortedByX) {
    // Equal neighbours and infinite ends count as sorted, while a NaN makes the answer false
    // wherever it stands, even as the only value.
    const std::pair<V, bool> cases[] = {
        {{}, true}, {{1}, true}, {{1, 1, 2}, true}, {{-INF, 0, INF}, true},
        {{2, 1}, false}, {{NaN}, false}, {{0, NaN, 1}, false}, {{0, 1, 0.5}, false},
    };
    for (const auto& [x, sorted] : cases) EXPECT_EQ(is_sorted_by_x(x), sorted) << ::testing::PrintToString(x);
}

// Hand-made polylines with the points expected to stay.
TEST(PolylineDecimation, KeptPoints) {
    struct Case {
        const char* label;
        V x, y;
        double low, high;
        int columns;
        I kept;
    };
    // With ramp(10) over 0 to 100 in 2 columns, each column is 50 wide and all points fall in the
    // first. The maximum 9 stands at 2 and 7, the minimum -4 at 4 and 6; the earlier of each
    // stays, giving 0, 2, 4, 9. In the non-uniform case the columns are 5 wide, and point 5 is
    // both first and maximum of its column, yet is listed once.
    const Case cases[] = {
        {"empty", {}, {}, 0, 1, 10, {}},
        {"one point", {5}, {1}, 0, 10, 10, {0}},
        {"range after the data: the last point", {0, 1, 2}, {0, 1, 2}, 5, 9, 1, {2}},
        {"range before the data: the first point", {3, 4, 5}, {0, 1, 2}, 0, 2, 1, {0}},
        {"range between two points: both", {0, 10}, {0, 1}, 4, 6, 3, {0, 1}},
        {"no columns: all", {0, 1, 2}, {0, 1, 2}, 0, 2, 0, {0, 1, 2}},
        {"empty range: all", {0, 1, 2}, {0, 1, 2}, 1, 1, 5, {0, 1, 2}},
        {"NaN range: all", {0, 1, 2}, {0, 1, 2}, NaN, 1, 5, {0, 1, 2}},
        {"infinite span: all", {0, 1, 2}, {0, 1, 2}, -1e308, 1e308, 5, {0, 1, 2}},
        {"span too small to divide by: all", {0, 1e-310, 2e-310}, {0, 1, 2}, 0, 2e-310, 5, {0, 1, 2}},
        {"two per column: the visible points and one outside each side", ramp(10), V(10, 0.0), 2.5, 6.5, 2,
         {2, 3, 4, 5, 6, 7}},
        {"all in one column: first, max, min, last in their order", ramp(10), {0, 1, 9, 3, -4, 2, -4, 9, 1, 0}, 0, 100,
         2, {0, 2, 4, 9}},
        {"a column of NaN keeps its first and last", ramp(8), {NaN, NaN, NaN, NaN, 0, 5, 1, 2}, 0, 8, 2,
         {0, 3, 4, 5, 7}},
        {"NaN is no extreme", ramp(6), {NaN, 3, NaN, -1, NaN, NaN}, 0, 6, 1, {0, 1, 3, 5}},
        {"non-uniform x: points per column by x, not by count", {0, 0.1, 0.2, 0.3, 0.4, 6, 9.8, 9.9, 9.95, 10},
         {0, 4, -2, 1, 0, 7, 3, -5, 2, 1}, 0, 10, 2, {0, 1, 2, 4, 5, 7, 9}},
        {"the point at high belongs to the last column", ramp(11), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, 0, 10, 2,
         {0, 4, 5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(decimated_polyline(c.x, c.y, c.low, c.high, c.columns), c.kept);
    }
}

// Random walks with random x steps, over the whole data, zoomed, at an edge and sparse:
// the kept points are in order, bounded by four per column plus the two outside, and
// the line through them covers per column the same lowest and highest y as the line
// through every point.
TEST(PolylineDecimation, RandomWalksKeepEveryColumnsExtent) {
    struct Case {
        const char* label;
        std::size_t n;
        int columns;
        double low_fraction, high_fraction;  // of the x span of the data
        bool thinned;                        // whether fewer points than the visible ones stay
    };
    const Case cases[] = {
        {"whole data", 10'000, 100, 0.0, 1.0, true},
        {"zoomed", 10'000, 100, 0.3, 0.6, true},
        {"long lead, plot width", 100'000, 1059, 0.05, 0.95, true},
        {"reaching past both ends", 5'000, 37, -0.2, 1.3, true},
        {"range starts before the data", 2'000, 50, -0.5, 0.4, true},
        {"sparse: every visible point", 1'000, 900, 0.2, 0.9, false},
    };
    // One generator with a fixed seed feeds the cases in turn, so adding or reordering a case
    // changes the data of those after it.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    std::uniform_real_distribution<double> dx(0.01, 2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        V x(c.n), y(c.n);
        double at = 0.0, v = 0.0;
        for (std::size_t i = 0; i < c.n; ++i) {
            x[i] = at += dx(random);
            y[i] = v += step(random);
        }
        const double span = x.back() - x.front();
        const double low = x.front() + c.low_fraction * span, high = x.front() + c.high_fraction * span;
        const I kept = decimated_polyline(x, y, low, high, c.columns);

        ASSERT_FALSE(kept.empty());
        EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
        EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end()) << "each point once";
        const auto visible = std::count_if(x.begin(), x.end(), [&](double xi) { return xi >= low && xi <= high; });
        EXPECT_LE(kept.size(), 4 * static_cast<std::size_t>(c.columns) + 2);
        EXPECT_EQ(kept.size() < static_cast<std::size_t>(visible), c.thinned);
        if (x.front() < low) {
            EXPECT_LT(x[kept.front()], low) << "the line runs to the left edge";
        }
        if (x.back() > high) {
            EXPECT_GT(x[kept.back()], high) << "the line runs to the right edge";
        }

        // Both sides go through the same helper, so the comparison can be exact. It also covers
        // the links between columns, which stay the same because each column's first and last
        // points are kept.
        EXPECT_EQ(polyline_column_extents(x, y, kept, low, high, c.columns),
                  polyline_column_extents(x, y, all_indices(c.n), low, high, c.columns));
    }
}

// The extremes of every range of short sequences and of random ranges of long ones, block
// edges included, with NaN and infinite values that never count: the smallest and largest
// finite value found one by one.
TEST(PolylineDecimation, RangeExtremesOfEveryRange) {
    std::mt19937 random(21);
    std::uniform_real_distribution<double> value(-5.0, 5.0);
    std::uniform_int_distribution<int> kind(0, 19);
    for (const std::size_t n : {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 100, 257, 5'000, 100'003}) {
        SCOPED_TRACE(n);
        V y(n);
        for (double& v : y) {
            const int k = kind(random);
            v = k == 0 ? NaN : k == 1 ? INF : k == 2 ? -INF : value(random);
        }
        const Range_Extremes extremes(y);
        const auto check = [&](std::size_t begin, std::size_t end) {
            // These starting values survive when the range is empty or has no finite value, so
            // over must return (INF, -INF) there.
            double low = INF, high = -INF;
            for (std::size_t i = begin; i < end; ++i)
                if (std::isfinite(y[i])) {
                    low = std::min(low, y[i]);
                    high = std::max(high, y[i]);
                }
            ASSERT_EQ(extremes.over(y, begin, end), std::make_pair(low, high)) << begin << " " << end;
        };
        // Checking n = 100 in full takes 101 * 102 / 2 = 5151 ranges, empty ones included. The
        // count grows with the square of n, so longer sequences are sampled instead.
        if (n <= 100) {
            for (std::size_t b = 0; b <= n; ++b)
                for (std::size_t e = b; e <= n; ++e) check(b, e);
        } else {
            std::uniform_int_distribution<std::size_t> at(0, n);
            for (int k = 0; k < 300; ++k) {
                const std::size_t a = at(random), b = at(random);
                check(std::min(a, b), std::max(a, b));
            }
            check(0, n);
            // Starts and ends on multiples of 8: n = 257 gives the range 8 to 256, with no partial
            // piece at either side.
            check(8, n - n % 8);
        }
    }
    const V none = {NaN, INF, NaN};
    EXPECT_EQ(Range_Extremes(none).over(none, 0, 3), std::make_pair(INF, -INF)) << "no finite value";
}

// Hand-made polylines in a grid of unit pixels (u = x, v = -y): the heights each column
// holds, worked by hand.
TEST(PolylineDecimation, ColumnReachByHand) {
    using R = std::vector<Column_Reach>;
    // An inverted pair, top greater than bottom, marks a column in which nothing is drawn.
    const Column_Reach none{INF, -INF};
    Pixel_Mapping unit;
    unit.x_low = 0.0;
    unit.y_high = 0.0;
    struct Case {
        const char* label;
        V x, y;
        // Columns run from first up to but not including last, so reach holds last - first
        // entries.
        int first, last;
        R reach;
    };
    // The line from (0.5, 0) to (3.5, 6) rises 2 per column and crosses x = 1, 2, 3 at y = 1, 3,
    // 5; with v = -y that gives -1 to 0, -3 to -1, -5 to -3 and -6 to -5. In the NaN case points 0
    // and 2 both stand in column 0 and span -5 to -1 without being linked.
    const Case cases[] = {
        {"points of one column and the links to its neighbours", {0.5, 1.2, 1.5, 1.8, 2.5}, {0, 4, -2, 3, 3}, 1, 2,
         {{-4, 2}}},
        {"a link across empty columns, cut at each edge", {0.5, 3.5}, {0, 6}, 0, 4,
         {{-1, 0}, {-3, -1}, {-5, -3}, {-6, -5}}},
        {"a point on an edge stands in both columns", {0.5, 1.0, 1.5}, {0, 7, 0}, 0, 2, {{-7, 0}, {-7, 0}}},
        {"no link across NaN; a lone point is drawn", {0.2, 0.4, 0.6, 1.5, 2.5}, {1, NaN, 5, NaN, 2}, 0, 3,
         {{-5, -1}, none, {-2, -2}}},
        {"infinite y is a gap too", {0.5, 1.5, 2.5}, {1, INF, 3}, 0, 3, {{-1, -1}, none, {-3, -3}}},
        {"columns before and after the line", {1.5, 2.5}, {2, 4}, -1, 5, {none, none, {-3, -2}, {-4, -3}, none, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(polyline_column_reach(c.x, c.y, Range_Extremes(c.y), unit, c.first, c.last), c.reach);
    }
}

// Long polylines sampled 0.4 ms apart (not exact in binary) with gaps, viewed whole, zoomed
// with edges inside pixel columns, sparse, and off both ends: per column the same heights
// as the polyline through every point, point by point and link by link.
TEST(PolylineDecimation, ColumnReachOfEveryPoint) {
    std::mt19937 random(31);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    const std::size_t n = 100'000;
    V x(n), y(n);
    double v = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = 0.0004 * static_cast<double>(i);
        y[i] = v += step(random);
        // The spike goes on y[i] and not on v, so it is one point wide and the walk continues from
        // its old height. Missing that single point would change the reach of its column.
        if (i % 997 == 0) y[i] += 40.0;  // spikes
    }
    for (std::size_t i = 30'000; i < 30'500; ++i) y[i] = NaN;
    // Leaves point 70'002 between two gaps: it has no link on either side and must still be drawn
    // as a point.
    y[70'001] = NaN;
    y[70'003] = NaN;
    const Range_Extremes extremes(y);
    struct View {
        const char* label;
        double low, high;
        double left;  // the plot's left edge in pixels
        int columns;
    };
    // The whole view puts about 125 points in a column. The sparse one spreads about 500 points
    // over 800 columns, so many columns hold no point and get their reach from a passing link
    // alone.
    const View views[] = {
        {"whole", 0.0, 40.0, 50.25, 799},
        {"zoomed, edges inside columns", 11.13, 12.977, 7.5, 1061},
        {"sparse: a few points per column", 19.9991, 20.1997, 3.0, 800},
        {"off both ends", -3.3, 44.1, 0.7, 640},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.label);
        Pixel_Mapping m;
        m.x_low = view.low;
        m.x_scale = view.columns / (view.high - view.low);
        m.left = view.left;
        m.y_high = 150.0;
        m.y_scale = 301.0 / 300.0;
        m.top = 20.5;
        // Rounding outwards takes in columns the plot covers only in part: left = 50.25 with 799
        // columns gives 50 to 850, which is 800 columns.
        const int first = static_cast<int>(std::floor(m.left)), last = static_cast<int>(std::ceil(m.left + view.columns));
        const std::vector<Column_Reach> reach = polyline_column_reach(x, y, extremes, m, first, last);
        const auto expected = polyline_pixel_reach(x, y, [&](double xi) { return m.u(xi); },
                                                   [&](double yi) { return m.v(yi); }, first, last);
        ASSERT_EQ(reach.size(), expected.size());
        int drawn = 0;
        for (std::size_t c = 0; c < reach.size(); ++c) {
            EXPECT_EQ(reach[c], (Column_Reach{expected[c].first, expected[c].second})) << "column " << first + c;
            drawn += reach[c].top <= reach[c].bottom ? 1 : 0;
        }
        // Guards against both sides merely agreeing on empty columns. In the zoomed view the long
        // NaN run, x from 12.0 to 12.2, empties about 11 % of the columns, which still passes.
        EXPECT_GT(drawn, static_cast<int>(reach.size()) * 8 / 10);  // the data span 84 % of the widest view
    }
}
