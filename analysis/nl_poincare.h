#pragma once
// The "Poincare " tab: the return map of the primary's analysed data, each value against
// the value d steps later, as pixels of a width x height box.

#include <vector>

struct Poincare_Drawing {
    struct Point { int x, y; };
    // P_0, P_1, ...: each gets a 2 x 2 square and a line from the previous point; the last
    // gets a 6 x 6 square. Empty for a negative delay or d >= n (white box only).
    std::vector<Point> points;
    // The values at the box's edges: min at the left and the top, max at the right and
    // the bottom (when points were drawn).
    double min = 0.0, max = 0.0;
};

// x = width (v[i + d] - min) / range, y = height (v[i] - min) / range, truncated, for
// i + d < n; range = max - min, or 1 when all values are equal.
Poincare_Drawing poincare_drawing(const std::vector<double>& v, int d, int width, int height);
