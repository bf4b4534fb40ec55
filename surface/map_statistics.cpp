// Read-only summaries of a map: area-weighted statistics, percentile, thresholded areas,
// total, segment and mean triangle areas, volume, extent, extreme nodes and segments, the
// histogram of local value ranges among data points, and the order of three values.

#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "surface/spatial_grid.h"
#include "surface/surface.h"
#include "surface/triangle_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Reduces a map's triangles, nodes and data points to single figures or a histogram. Several
// triangle summaries share one selection pass, for_each_selected_triangle, which hands over each
// accepted triangle with its corner values, so they agree on what counts as valid; the percentile,
// area and volume routines walk the triangles with their own conditions. Results mostly leave
// through pointers, with NO_VALUE marking absent node values. Range searches start from these
// far-out bounds and narrow them as values come in. get_volume is the exception to pure reading:
// it refreshes a vector stored in each triangle.
constexpr double RANGE_START = 1e208;
// Starting bounds for the extreme node and segment searches: a minimum is recorded only for a
// value below 1e7, a maximum only for one above -1e7. Otherwise the result stays at -1.
constexpr double EXTREME_START = 1e7;

// Ascending with NaN last, a strict weak order for any doubles.
bool ascending_nan_last(double a, double b) {
    // The order of the two tests makes two NaNs equivalent, since both directions give false. A
    // bare a < b would make NaN equivalent to every number and break the ordering std::sort
    // requires.
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

}  // namespace

// Validity is judged in the map's current data point set, whichever set a caller is summarising. A
// bad index, a removed triangle or an unusable set gives false. The node range test must stay
// ahead of the loop, which indexes the nodes unchecked.
bool Surface_Class::triangle_values_valid_specific_value(int triangle, int value) const {
    if (!valid_index(triangle, Triangles_Set.size())) return false;
    const Geometry_Triangle& t = Triangles_Set[static_cast<std::size_t>(triangle)];
    if (t.Removed == 1) return false;
    if (!data_points_set_ptr_in_range()) return false;
    if (!t.nodes_in_range(Surface_Node_Set.size())) return false;
    for (std::int32_t n : t.Nodes)
        if (Surface_Node_Set[static_cast<std::size_t>(n)].get_value(Current_Data_Points_Set_Ptr, value) == NO_VALUE)
            return false;
    return true;
}

namespace {

// The triangles selected for (segment, value, set): matching the segment (0 = all), not
// removed, valid for the value in the current set, and no node value of the given set
// NO_VALUE. Calls take(triangle, a, b, c) for each in index order.
template <class Take>
void for_each_selected_triangle(const Surface_Class& map, int segment, int value, int set, Take take) {
    for (std::size_t i = 0; i < map.Triangles_Set.size(); ++i) {
        const Geometry_Triangle& t = map.Triangles_Set[i];
        if (segment != 0 && t.Segment_Id != segment) continue;
        if (t.Removed == 1) continue;
        // Besides the values in the current set, this confirms that the node indices are in range,
        // which the three lookups below rely on.
        if (!map.triangle_values_valid_specific_value(static_cast<int>(i), value)) continue;
        const double a = map.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[0])].get_value(set, value);
        const double b = map.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[1])].get_value(set, value);
        const double c = map.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[2])].get_value(set, value);
        // The given set may differ from the current one, so its values need their own test;
        // otherwise NO_VALUE would be averaged in as a number.
        if (a == NO_VALUE || b == NO_VALUE || c == NO_VALUE) continue;
        take(t, a, b, c);
    }
}

}  // namespace

// One pass collects each triangle's corner mean and area; the deviation needs a second pass
// because it uses the finished average. Means 10 and 20 with areas 3 and 1 give an average of
// 12.5, SD sqrt(75 / 4) = 4.33 and CoV 34.6 percent. The median ignores area and picks index 1 of
// the sorted means, 20.
int Surface_Class::calculate_statistics_for_Values(int segment, int value, double* mean, double* median, double* min,
                                                   double* max, double* SD, double* CoV, int set,
                                                   bool exclude_zero) {
    double weighted_sum = 0.0;
    double total_area = 0.0;
    double low = RANGE_START;
    double high = -RANGE_START;
    std::vector<double> means;
    std::vector<double> areas;
    for_each_selected_triangle(*this, segment, value, set, [&](const Geometry_Triangle& t, double a, double b, double c) {
        // A single zero corner drops the whole triangle, so its area leaves the weighting too.
        if (exclude_zero && (a == 0.0 || b == 0.0 || c == 0.0)) return;
        const double m = (a + b + c) / 3.0;
        weighted_sum += m * t.Area;
        total_area += t.Area;
        means.push_back(m);
        areas.push_back(t.Area);
        // Minimum and maximum come from the corner values, not the triangle means, so they can lie
        // outside the span of the means used for the median.
        for (double v : {a, b, c}) {
            if (v < low) low = v;
            if (v > high) high = v;
        }
    });
    double average = 0.0;
    // Reached when nothing was selected or the selected areas sum to zero. It avoids the division
    // and replaces the starting bounds, which would otherwise be returned as min and max.
    if (total_area == 0.0) {
        low = 0.0;
        high = 0.0;
    } else {
        average = weighted_sum / total_area;
    }
    double deviation = 0.0;
    if (total_area != 0.0) {
        double sum = 0.0;
        // This must run before the sort below: means[k] belongs to areas[k] only while both are in
        // selection order.
        for (std::size_t k = 0; k < means.size(); ++k) sum += (means[k] - average) * (means[k] - average) * areas[k];
        if (sum > 0.0) deviation = std::sqrt(sum / total_area);
    }
    // The median of the means there are (the upper middle for an even count), however
    // few; 0 only when there is none.
    double middle = 0.0;
    if (!means.empty()) {
        std::sort(means.begin(), means.end(), ascending_nan_last);
        middle = means[means.size() / 2];
    }
    *mean = average;
    *median = middle;
    *min = low;
    *max = high;
    *SD = deviation;
    *CoV = average != 0.0 ? 100.0 * deviation / average : 0.0;
    return 1;
}

// Takes the percentile over unweighted triangle means, so a small triangle counts as much as a
// large one. Only the given set is consulted, not the current one, and a set out of range or a map
// without complete triangles yields NO_VALUE.
double Surface_Class::get_map_percentile(int value, int set, int percentile) {
    if (!valid_index(set, Data_Point_Set.size())) return NO_VALUE;
    std::vector<double> means;
    const std::size_t node_count = Surface_Node_Set.size();
    for (const Geometry_Triangle& t : Triangles_Set) {
        if (t.Removed == 1 || !t.nodes_in_range(node_count)) continue;
        const double a = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[0])].get_value(set, value);
        const double b = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[1])].get_value(set, value);
        const double c = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[2])].get_value(set, value);
        if (a == NO_VALUE || b == NO_VALUE || c == NO_VALUE) continue;
        means.push_back((a + b + c) / 3.0);
    }
    if (means.empty()) return NO_VALUE;
    double low = 0.0, high = 0.0;
    int low_at = 0, high_at = 0;
    Numerical_Library.find_min_max(means, &low, &high, &low_at, &high_at);
    // A uniform map has no spread to bin: every percentile is its one value.
    if (low == high) return low;
    double width = 0.0;
    // The width returned here and the minimum found above describe the same means; the percentile
    // lookup needs both to turn a bin position back into a value.
    const std::vector<int> counts = Numerical_Library.get_histogram(means, 0.0, true, &width);
    return Numerical_Library.get_percentile_from_histogram(counts, static_cast<double>(percentile), low, width);
}

int Surface_Class::calculate_area_taken_by_Value(int segment, int value, double threshold, int direction,
                                                 double* area, double* total_area, int set) {
    double inside = 0.0;
    double total = 0.0;
    for_each_selected_triangle(*this, segment, value, set, [&](const Geometry_Triangle& t, double a, double b, double c) {
        // Direction 1 asks for all three corners at or above the threshold, direction -1 for at
        // least one below it, so a triangle crossing the threshold goes to the low side. Corners
        // 0.4, 0.6 and 0.7 against 0.5 count only for -1. With another direction the area stays 0
        // while the total is still summed.
        if (direction == 1 && a >= threshold && b >= threshold && c >= threshold) inside += t.Area;
        if (direction == -1 && (a < threshold || b < threshold || c < threshold)) inside += t.Area;
        total += t.Area;
    });
    *area = inside;
    *total_area = total;
    return 1;
}

int Surface_Class::calculate_area_taken_by_Value_within_range(int segment, int value, double low, double high,
                                                              double* area, double* total_area, int set) {
    double inside = 0.0;
    double total = 0.0;
    for_each_selected_triangle(*this, segment, value, set, [&](const Geometry_Triangle& t, double a, double b, double c) {
        // Both bounds are inclusive and all three corners must fit. For the range 0.5 to 0.7,
        // corners 0.5, 0.6, 0.7 count, while 0.5, 0.6, 0.8 add only to the total.
        if (a >= low && a <= high && b >= low && b <= high && c >= low && c <= high) inside += t.Area;
        total += t.Area;
    });
    *area = inside;
    *total_area = total;
    return 1;
}

double Surface_Class::get_total_area() const {
    double total = 0.0;
    for (const Geometry_Triangle& t : Triangles_Set)
        if (t.Removed != 1) total += t.Area;
    return total;
}

// A removed triangle is no surface, as for the total and the per-segment statistics: one
// segment has one area wherever it is shown.
double Surface_Class::get_area_of_given_segment_cm2(int segment) const {
    double total = 0.0;
    for (const Geometry_Triangle& t : Triangles_Set)
        if (t.Segment_Id == segment && t.Removed != 1) total += t.Area;
    return total;
}

double Surface_Class::get_mean_triangle_area() const {
    // Guards the division below; an empty triangle list gives 0.
    if (Triangles_Set.empty()) return 0.0;
    double total = 0.0;
    for (const Geometry_Triangle& t : Triangles_Set) total += t.Area;
    return total / static_cast<double>(Triangles_Set.size());
}

// Adds up the signed volumes of the tetrahedra between the origin and each triangle: half the
// cross product dotted with the centroid, divided by 3. Corners (1,0,0), (0,1,0), (0,0,1) with
// half vector (0.5,0.5,0.5) give 0.5 / 3 = 1/6. The parts outside the body cancel only if the
// surface is closed and its triangles are wound consistently; the winding also sets the sign.
double Surface_Class::get_volume() {
    double sum = 0.0;
    const std::size_t node_count = Surface_Node_Set.size();
    for (Geometry_Triangle& t : Triangles_Set) {
        if (!t.nodes_in_range(node_count)) continue;
        const auto& A = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[0])].Position;
        const auto& B = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[1])].Position;
        const auto& C = Surface_Node_Set[static_cast<std::size_t>(t.Nodes[2])].Position;
        const auto [nx, ny, nz] = corner_cross_product(Surface_Node_Set, t);
        // The vector is kept in the triangle, which is why this method is not const. The sum reads
        // it back, so it works with the values rounded to float.
        t.Half_Cross_Product = {static_cast<float>(0.5 * nx), static_cast<float>(0.5 * ny),
                                static_cast<float>(0.5 * nz)};
        const double cx = (A[0] + B[0] + C[0]) / 3.0;
        const double cy = (A[1] + B[1] + C[1]) / 3.0;
        const double cz = (A[2] + B[2] + C[2]) / 3.0;
        const auto& n = t.Half_Cross_Product;
        sum += (static_cast<double>(n[0]) * cx + static_cast<double>(n[1]) * cy + static_cast<double>(n[2]) * cz) / 3.0;
    }
    // With positions in mm, this turns cubic mm into cubic cm.
    return sum / 1000.0;
}

void Surface_Class::get_surface_dimensions(double* dx, double* dy, double* dz) const {
    std::array<double, 3> low{RANGE_START, RANGE_START, RANGE_START};
    std::array<double, 3> high{-RANGE_START, -RANGE_START, -RANGE_START};
    for (const Geometry_Vertex& v : Surface_Node_Set) {
        for (std::size_t a = 0; a < 3; ++a) {
            // The two tests are independent, with no else, because the first node has to set both
            // bounds.
            if (v.Position[a] < low[a]) low[a] = v.Position[a];
            if (v.Position[a] > high[a]) high[a] = v.Position[a];
        }
    }
    *dx = high[0] - low[0];
    *dy = high[1] - low[1];
    *dz = high[2] - low[2];
}

void Surface_Class::get_nodes_ptrs_with_minmax_value(int set, int value, int* min_node, int* max_node) const {
    *min_node = -1;
    *max_node = -1;
    if (!data_points_set_ptr_in_range()) return;
    double low = EXTREME_START;
    double high = -EXTREME_START;
    for (std::size_t i = 0; i < Surface_Node_Set.size(); ++i) {
        const Geometry_Vertex& v = Surface_Node_Set[i];
        if (v.Removed) continue;
        // A node must hold a value in the current set as well as in the given one, matching the
        // rule for triangles.
        if (v.get_value(Current_Data_Points_Set_Ptr, value) == NO_VALUE) continue;
        const double x = v.get_value(set, value);
        if (x == NO_VALUE) continue;
        // The strict comparison means that among equal values the node with the lowest index is
        // kept; the maximum below works the same way.
        if (x < low) {
            low = x;
            *min_node = static_cast<int>(i);
        }
        if (x > high) {
            high = x;
            *max_node = static_cast<int>(i);
        }
    }
}

void Surface_Class::get_segment_id_with_minmax_value(int set, int value, int* min_segment, int* max_segment) const {
    *min_segment = -1;
    *max_segment = -1;
    double low = EXTREME_START;
    double high = -EXTREME_START;
    // Segment 0 selects all segments. Triangles compete by their corner mean, so a single extreme
    // node does not decide the result unless it carries its triangle's mean.
    for_each_selected_triangle(*this, 0, value, set, [&](const Geometry_Triangle& t, double a, double b, double c) {
        const double m = (a + b + c) / 3.0;
        if (m < low) {
            low = m;
            *min_segment = t.Segment_Id;
        }
        if (m > high) {
            high = m;
            *max_segment = t.Segment_Id;
        }
    });
}

// For each accepted data point, gathers the values of the other points within the radius and
// records their maximum minus minimum; those spreads are then binned. Neighbour values 12, 15, 20
// and 31 give 19, which is not divided by any distance.
std::vector<int> Surface_Class::get_histogram_of_value_gradient(int set, int segment, double radius,
                                                                const std::string& value_name, double* min_value,
                                                                double* bin_width, bool marker_filter, int marker,
                                                                User_Interaction* ui) {
    std::vector<double> ranges;
    if (valid_index(set, Data_Point_Set.size())) {
        std::vector<Data_Point>& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
        const auto& table = Values_List.get_values_table_ref();
        const std::size_t n = points.size();
        std::vector<double> values(n);
        std::vector<Spatial_Grid::Position> positions(n);
        std::vector<std::int32_t> ids(n);
        for (std::size_t j = 0; j < n; ++j) {
            // Values are looked up by name once per point here, so the neighbour loop below only
            // reads an array.
            values[j] = points[j].get_value(value_name, table);
            positions[j] = points[j].Position;
            ids[j] = static_cast<std::int32_t>(j);
        }
        const double r2 = radius * radius;
        // A squared distance below r2 means every coordinate differs by less than |radius|,
        // so the grid's candidates hold every point the pairwise loop would take.
        Spatial_Grid grid;
        const bool use_grid = grid.build(positions, ids, std::fabs(radius));
        std::vector<std::int32_t> candidates;
        std::vector<double> around;
        for (std::size_t i = 0; i < n; ++i) {
            const Data_Point& p = points[i];
            // The marker, closest node and segment conditions apply to the centre point only. A
            // point that fails them can still serve as a neighbour of another centre.
            if (marker_filter && p.CHI_Group != marker) continue;
            if (p.Closest_Node < 0) continue;
            if (segment > 0 && !is_segment_present_at_data_point(set, static_cast<int>(i), segment)) continue;
            candidates.clear();
            if (use_grid) {
                grid.candidates(positions[i], candidates);
            } else if (!std::isnan(r2)) {
                // Without a grid every point becomes a candidate and the distance test alone
                // decides. A NaN radius leaves the list empty, since no distance could pass.
                candidates = ids;
            }
            around.clear();
            for (std::int32_t c : candidates) {
                const auto j = static_cast<std::size_t>(c);
                // The centre is not its own neighbour: its value does not enter the spread and may
                // even be NO_VALUE.
                if (j == i) continue;
                const double dx = positions[i][0] - positions[j][0];
                const double dy = positions[i][1] - positions[j][1];
                const double dz = positions[i][2] - positions[j][2];
                // The limit is exclusive: with radius 5, an offset of (3, 4, 0) gives 25 and is
                // left out. The negated form also drops a NaN distance.
                if (!(dx * dx + dy * dy + dz * dz < r2)) continue;
                if (values[j] == NO_VALUE) continue;
                around.push_back(values[j]);
            }
            // Counts neighbours that hold a value, without the centre; with fewer than four the
            // point contributes no spread.
            if (around.size() < 4) continue;
            double low = 0.0, high = 0.0;
            int low_at = 0, high_at = 0;
            Numerical_Library.find_min_max(around, &low, &high, &low_at, &high_at);
            ranges.push_back(high - low);
        }
    }
    double low = 0.0, high = 0.0;
    int low_at = 0, high_at = 0;
    Numerical_Library.find_min_max(ranges, &low, &high, &low_at, &high_at);
    *min_value = low;
    // On this path bin_width is not written, so the caller must have initialised it, as
    // gradient_histogram does through Histogram_Result.
    if (ranges.size() < 2) {
        if (ui) ui->message("Emtpy values vec e3349");
        return {};
    }
    return Numerical_Library.get_histogram(ranges, 0.0, true, bin_width);
}

double Surface_Class::get_min(double a, double b, double c) { return Tamrel_Numerical_Library::get_min(a, b, c); }

double Surface_Class::get_middle(double a, double b, double c) {
    return Tamrel_Numerical_Library::get_middle(a, b, c);
}

double Surface_Class::get_max(double a, double b, double c) { return Tamrel_Numerical_Library::get_max(a, b, c); }
