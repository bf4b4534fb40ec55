#pragma once
// Thinning of a long polyline for drawing at a given width. A polyline whose visible part
// holds many points per pixel column looks the same when each column keeps only its
// first, lowest, highest and last point: joined in their original order they touch every
// extreme of the column, and the links between columns are the original ones.

#include <cstddef>
#include <span>
#include <utility>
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

// The smallest and largest finite value over any index range of one sequence, from the
// extremes of blocks of 8, 16, 32 ... values made once: a range costs its few unaligned
// values at each end and two blocks per size. NaN and infinite values never count.
class Range_Extremes {
public:
    Range_Extremes() = default;
    explicit Range_Extremes(std::span<const double> values);
    // Of values[begin, end), `values` being the sequence given at construction: the
    // smallest and largest finite value, or (+inf, -inf) when there is none.
    std::pair<double, double> over(std::span<const double> values, std::size_t begin, std::size_t end) const;

private:
    static constexpr std::size_t BLOCK = 8;
    std::vector<std::vector<double>> lowest_, highest_;  // level k: blocks of BLOCK << k values
};

// Where a polyline's points stand in a grid of pixels: column position u and row
// position v (rows counted downward, pixel (c, r) covering [c, c+1) x [r, r+1)).
struct Pixel_Mapping {
    double x_low = 0.0, x_scale = 1.0, left = 0.0;  // u = (x - x_low) * x_scale + left
    double y_high = 0.0, y_scale = 1.0, top = 0.0;  // v = (y_high - y) * y_scale + top
    double u(double x) const { return (x - x_low) * x_scale + left; }
    double v(double y) const { return (y_high - y) * y_scale + top; }
};

// The row positions a polyline reaches over one pixel column: top <= bottom, or
// top = +inf and bottom = -inf where it does not reach the column.
struct Column_Reach {
    double top, bottom;
    bool operator==(const Column_Reach&) const = default;
};

// For each pixel column c in [first, last): the least and greatest v of the polyline
// (x[i], y[i]) over the closed strip c <= u <= c + 1, in O(log n) per column. x must be
// sorted (see is_sorted_by_x), y as long as x, `extremes` made from y, and the mapping's
// scales positive. The polyline there is:
// - each point of finite y at (u(x), v(y)), in every strip that holds its u;
// - each link between neighbouring points of finite y, cut at the column edges e it
//   crosses (u of the one < e < u of the other) at the height
//   v_a + (v_b - v_a) * ((e - u_a) / (u_b - u_a)), a being the point on the left.
// A point of NaN or infinite y is a gap: neither it nor its links are drawn.
std::vector<Column_Reach> polyline_column_reach(std::span<const double> x, std::span<const double> y,
                                                const Range_Extremes& extremes, const Pixel_Mapping& mapping,
                                                int first, int last);
