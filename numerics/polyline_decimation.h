#pragma once
// Thinning of a long polyline for drawing at a given width. A polyline whose visible part
// holds many points per pixel column looks the same when each column keeps only its
// first, lowest, highest and last point: joined in their original order they touch every
// extreme of the column, and the links between columns are the original ones.

#include <cstddef>
#include <span>
#include <vector>

// Whether x never decreases (equal neighbours allowed). False when any x is NaN: such a
// polyline cannot be cut by x.
bool is_sorted_by_x(std::span<const double> x);

// The indices, ascending, of the points of the polyline (x[i], y[i]) to draw over the
// x range [low, high] split into `columns` equal columns. x must be sorted (see
// is_sorted_by_x) and as long as y.
// - Only the points with x in [low, high] count as visible; the last point before low
//   and the first after high are kept too, so that the line runs to both edges.
// - More than 2 visible points per column: per column the first and last point and
//   the points of smallest and largest y (the first of equals). NaN y is never a
//   smallest or largest, so a column of NaN keeps its first and last only.
// - Otherwise every visible point.
// Without a usable range (low < high, a finite span not too small to divide by) or with
// columns < 1 every index.
std::vector<std::size_t> decimated_polyline(std::span<const double> x, std::span<const double> y, double low,
                                            double high, int columns);
