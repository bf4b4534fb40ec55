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

        EXPECT_EQ(polyline_column_extents(x, y, kept, low, high, c.columns),
                  polyline_column_extents(x, y, all_indices(c.n), low, high, c.columns));
    }
}
