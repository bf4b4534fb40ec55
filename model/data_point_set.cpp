/*
 * Manages the points of a map as two lists, live and removed: ordering, deletion and restoring,
 * neighbour search, smoothing, cycle length over time, percentiles and the stored record.
 * Deletions by a rule on the points go through move_points_to_removed and can be undone, except
 * for the hard delete. Queries by value name call Data_Point::get_value, which may pad the point,
 * so they are not const. Neighbour lists hold positions in the live list, so they must be
 * recalculated after a sort or deletion. The cycle length series count intervals by the same rule
 * as the single-time functions, but handle whole runs of times at once.
 */
#include "model/data_point_set.h"

#include "model/record_stream.h"
#include "model/segments_list.h"
#include "model/value_description.h"
#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <unordered_map>

//---------------------------------------------------------------------------------
// Identifiers and order

int Data_Point_Set_Class::get_identifier_for_new_data_point() const {
    // Starting from 0 makes the first identifier 1, also when the present ones are negative. The
    // sum is formed in 64 bits and capped, so INT32_MAX does not wrap to a negative number.
    std::int64_t largest = 0;
    for (const Data_Point& p : Data_Points) largest = std::max<std::int64_t>(largest, p.Identifier);
    return static_cast<int>(std::min<std::int64_t>(largest + 1, INT32_MAX));
}

void Data_Point_Set_Class::sort_data_points(const std::string& name, const Values_Table& table, bool descending) {
    // A point without the value gets NO_VALUE (-10000) as its key and is ordered as that number,
    // so it comes first in an ascending sort unless real values are lower still.
    for (Data_Point& p : Data_Points) p.Sort_Key = p.get_value(name, table);
    // Sorts indices and moves each point once at the end, since a point carries whole signals.
    // Each index occurs once in order, so no moved-from point is read again.
    std::vector<std::size_t> order(Data_Points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A strict weak order with NaN after every number, in both directions.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const double ka = Data_Points[a].Sort_Key, kb = Data_Points[b].Sort_Key;
        // NaN goes before nothing, and a number goes before NaN. Without these two tests NaN would
        // look equal to each number while the numbers differ among themselves, which breaks the
        // ordering std::stable_sort requires.
        if (std::isnan(ka)) return false;
        if (std::isnan(kb)) return true;
        return descending ? ka > kb : ka < kb;
    });
    std::vector<Data_Point> sorted;
    sorted.reserve(Data_Points.size());
    for (std::size_t i : order) sorted.push_back(std::move(Data_Points[i]));
    Data_Points = std::move(sorted);
}

// Replaces identifiers with run numbers: 4, 5, 6, 9, 10 become 1, 1, 1, 2, 2. A repeated or
// falling identifier also starts a new run, so the list order matters. With fewer than two points
// the identifier is left as it is.
void Data_Point_Set_Class::group_consecutive_data_points_identifiers() {
    if (Data_Points.size() < 2) return;
    int run = 1;
    std::int64_t previous = Data_Points[0].Identifier;
    Data_Points[0].Identifier = run;
    for (std::size_t i = 1; i < Data_Points.size(); ++i) {
        // The old identifier is read before it is overwritten and carried in previous, because its
        // predecessor in the list already holds a run number. 64 bits let previous + 1 go past
        // INT32_MAX.
        const std::int64_t id = Data_Points[i].Identifier;
        if (id != previous + 1) ++run;
        previous = id;
        Data_Points[i].Identifier = run;
    }
}

//---------------------------------------------------------------------------------
// Removal and restoring

int Data_Point_Set_Class::move_points_to_removed(const std::function<bool(Data_Point&)>& take) {
    // The first pass asks take about each point once, in list order and before anything moves, so
    // the predicate sees an intact list. With no point taken, neither list is touched.
    std::vector<char> taken(Data_Points.size(), 0);
    std::size_t count = 0;
    for (std::size_t i = 0; i < Data_Points.size(); ++i) {
        taken[i] = take(Data_Points[i]) ? 1 : 0;
        count += static_cast<std::size_t>(taken[i]);
    }
    if (count == 0) return 0;
    Removed_Data_Points.reserve(Removed_Data_Points.size() + count);
    std::size_t kept = 0;
    // Compacts in place: with points A B C D and B taken, B goes to the removed list, C moves to
    // place 1, D to place 2, and the tail from kept = 3 is erased. Both groups keep their relative
    // order.
    for (std::size_t i = 0; i < Data_Points.size(); ++i) {
        if (taken[i]) {
            Removed_Data_Points.push_back(std::move(Data_Points[i]));
        } else {
            // A point already in its place is skipped, because moving an object onto itself can
            // empty its vectors.
            if (kept != i) Data_Points[kept] = std::move(Data_Points[i]);
            ++kept;
        }
    }
    Data_Points.erase(Data_Points.begin() + static_cast<std::ptrdiff_t>(kept), Data_Points.end());
    return static_cast<int>(count);
}

int Data_Point_Set_Class::restore_removed_data_points() {
    const int n = static_cast<int>(Removed_Data_Points.size());
    Data_Points.reserve(Data_Points.size() + Removed_Data_Points.size());
    // Restored points go to the end in the order of the removed list, not to their old places. The
    // clear below then drops the moved-from shells.
    for (Data_Point& p : Removed_Data_Points) Data_Points.push_back(std::move(p));
    Removed_Data_Points.clear();
    return n;
}

// Destroys the points of other types at once: they do not reach Removed_Data_Points and cannot be
// restored. Points removed earlier stay, whatever their type.
int Data_Point_Set_Class::hard_delete_data_points_except_specified_type(int type) {
    const auto end = std::remove_if(Data_Points.begin(), Data_Points.end(),
                                    [type](const Data_Point& p) { return p.Point_Type != type; });
    const int n = static_cast<int>(Data_Points.end() - end);
    Data_Points.erase(end, Data_Points.end());
    return n;
}

int Data_Point_Set_Class::delete_not_utlized_and_displayed_points() {
    return move_points_to_removed([](Data_Point& p) { return p.Utilized == 0; });
}

int Data_Point_Set_Class::delete_data_points_with_specified_value(const std::string& name, double x,
                                                                 const Values_Table& table) {
    // An exact comparison. Passing NO_VALUE as x takes the points without the value, and the whole
    // list when the table lacks the name; a NaN x takes none.
    return move_points_to_removed([&](Data_Point& p) { return p.get_value(name, table) == x; });
}

// The thresholds compare values: a point without one (NO_VALUE) is neither below nor
// above any threshold, and stays.
int Data_Point_Set_Class::delete_data_points_with_value_greater_than(const std::string& name, double x,
                                                                    const Values_Table& table) {
    return move_points_to_removed([&](Data_Point& p) {
        const double v = p.get_value(name, table);
        return v != NO_VALUE && v > x;
    });
}

int Data_Point_Set_Class::delete_data_points_with_value_lower_than(const std::string& name, double x,
                                                                  const Values_Table& table) {
    return move_points_to_removed([&](Data_Point& p) {
        const double v = p.get_value(name, table);
        return v != NO_VALUE && v < x;
    });
}

int Data_Point_Set_Class::delete_data_points_with_different_id(int id) {
    return move_points_to_removed([id](Data_Point& p) { return p.Identifier == id; });
}

namespace {

// True when some whole window of w samples lies strictly inside (-threshold, threshold);
// a last partial window is ignored. Samples that are NaN never become an extreme.
bool has_flat_window(const std::vector<double>& x, double threshold, double window_ms, double ts) {
    // Here an unusable step is not replaced by 1: the window has no length in samples, so the
    // signal does not count as flat and its point stays.
    if (ts == 0.0 || !std::isfinite(ts)) return false;
    // The window in whole samples: 100 ms at 0.5 ms a sample gives 200, so a signal of 450 samples
    // has 2 windows and its last 50 samples are not looked at. A window shorter than one sample
    // gives 0 and no match.
    const std::int32_t w = trunc_to_int32(window_ms / ts);
    if (w <= 0) return false;
    const std::size_t windows = x.size() / static_cast<std::size_t>(w);
    for (std::size_t k = 0; k < windows; ++k) {
        double min = 1.7976931348623157e308, max = -1.7976931348623157e308;
        const std::size_t from = k * static_cast<std::size_t>(w);
        for (std::size_t i = from; i < from + static_cast<std::size_t>(w); ++i) {
            if (x[i] < min) min = x[i];
            if (x[i] > max) max = x[i];
        }
        if (std::abs(min) < threshold && std::abs(max) < threshold) return true;
    }
    return false;
}

}  // namespace

int Data_Point_Set_Class::delete_data_points_with_rowing_signal_lower_than(double threshold, double window_ms) {
    return move_points_to_removed([&](Data_Point& p) {
        return has_flat_window(p.Roving_Signal.Samples, threshold, window_ms, p.Roving_Signal.Time_Step);
    });
}

void Data_Point_Set_Class::delete_data_point(int index) {
    if (!valid_index(index, Data_Points.size())) return;
    Removed_Data_Points.push_back(std::move(Data_Points[static_cast<std::size_t>(index)]));
    Data_Points.erase(Data_Points.begin() + index);
}

void Data_Point_Set_Class::undelete_data_point(int index) {
    if (!valid_index(index, Removed_Data_Points.size())) return;
    Data_Points.push_back(std::move(Removed_Data_Points[static_cast<std::size_t>(index)]));
    Removed_Data_Points.erase(Removed_Data_Points.begin() + index);
}

//---------------------------------------------------------------------------------
// Spatial queries

int Data_Point_Set_Class::get_ptr_of_closest_data_point(double x, double y, double z, bool limited,
                                                        double limit) const {
    // best holds squared distances, so 1e8 stands for 10000 units: a point that far away or
    // farther is not found even without a limit. At equal distance the lower index wins.
    double best = 1e8;
    int best_index = -1;
    for (std::size_t i = 0; i < Data_Points.size(); ++i) {
        const auto& p = Data_Points[i].Position;
        const double d = (p[0] - x) * (p[0] - x) + (p[1] - y) * (p[1] - y) + (p[2] - z) * (p[2] - z);
        if (d < best) {
            best = d;
            best_index = static_cast<int>(i);
        }
    }
    // limit is compared with the squared distance too: to accept only points nearer than 5, pass
    // 25. The negated form also refuses a NaN limit.
    if (limited && !(limit > best)) return -1;
    return best_index;
}

int Data_Point_Set_Class::get_valid_data_points_number(const std::string& name, const Values_Table& table) {
    int n = 0;
    for (Data_Point& p : Data_Points)
        if (p.get_value(name, table) != NO_VALUE) ++n;
    return n;
}

namespace {

bool is_neighbour(const std::array<double, 3>& a, const std::array<double, 3>& b, double radius) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    // An axis apart by the radius or more rules the pair out before squares are formed. The test
    // is negated so that NaN coordinates fail it. Points exactly one radius apart are not
    // neighbours.
    if (!(std::abs(dx) < radius && std::abs(dy) < radius && std::abs(dz) < radius)) return false;
    return dx * dx + dy * dy + dz * dz < radius * radius;
}

struct Cell_Key {
    std::int64_t x, y, z;
    bool operator==(const Cell_Key&) const = default;
};

struct Cell_Hash {
    std::size_t operator()(const Cell_Key& k) const {
        std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

}  // namespace

void Data_Point_Set_Class::calculate_neighboring_data_points(double radius) {
    const std::size_t n = Data_Points.size();
    // The old lists are emptied before the early return, so a radius of 0 clears them too.
    for (Data_Point& p : Data_Points) {
        p.Neighbouring_Data_Points.clear();
        p.Neighbourhood_Radius = radius;
    }
    if (!(radius > 0.0)) return;  // no difference is below a radius of 0, a negative one or NaN

    // Uniform grid, cells a hair larger than the radius so that rounding in the cell index
    // never hides a neighbour two cells away. Points whose coordinates are not finite are
    // nobody's neighbours (every comparison with them is false).
    const double cell = radius * (1.0 + 1e-9);
    bool grid_usable = std::isfinite(cell);
    std::vector<Cell_Key> keys(n);
    for (std::size_t i = 0; i < n && grid_usable; ++i) {
        const auto& q = Data_Points[i].Position;
        for (int a = 0; a < 3; ++a) {
            const double c = std::floor(q[a] / cell);
            // Beyond 1e12 cells the grid is given up. The bound lies well inside int64 and inside
            // the range where a double holds whole numbers exactly, so adjacent cells still differ
            // by 1.
            if (std::isfinite(q[a]) && std::abs(c) > 1e12) grid_usable = false;
        }
        if (!grid_usable) break;
        // A coordinate that is not finite gets 0 as a filler, because converting it to an integer
        // is undefined. Such points are left out of the grid below, so their key is not used.
        keys[i] = {std::isfinite(q[0]) ? static_cast<std::int64_t>(std::floor(q[0] / cell)) : 0,
                   std::isfinite(q[1]) ? static_cast<std::int64_t>(std::floor(q[1] / cell)) : 0,
                   std::isfinite(q[2]) ? static_cast<std::int64_t>(std::floor(q[2] / cell)) : 0};
    }
    if (!grid_usable) {
        // Coordinates far beyond the radius's scale: the plain pairwise test.
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                if (j != i && is_neighbour(Data_Points[i].Position, Data_Points[j].Position, radius))
                    Data_Points[i].Neighbouring_Data_Points.push_back(static_cast<int>(j));
        return;
    }

    std::unordered_map<Cell_Key, std::vector<int>, Cell_Hash> grid;
    grid.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& q = Data_Points[i].Position;
        if (std::isfinite(q[0]) && std::isfinite(q[1]) && std::isfinite(q[2]))
            grid[keys[i]].push_back(static_cast<int>(i));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto& q = Data_Points[i].Position;
        if (!(std::isfinite(q[0]) && std::isfinite(q[1]) && std::isfinite(q[2]))) continue;
        std::vector<int>& list = Data_Points[i].Neighbouring_Data_Points;
        // Two points within the radius are at most one cell apart on each axis, so the 27 cells
        // around a point hold all its neighbours. With radius 10 a point at x = 25 lies in cell 2
        // and looks at cells 1 to 3, about x = 10 to 40.
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto it = grid.find({keys[i].x + dx, keys[i].y + dy, keys[i].z + dz});
                    if (it == grid.end()) continue;
                    for (int j : it->second)
                        if (static_cast<std::size_t>(j) != i && is_neighbour(q, Data_Points[j].Position, radius))
                            list.push_back(j);
                }
        std::sort(list.begin(), list.end());  // index order, as a pass over all points gives
    }
}

void Data_Point_Set_Class::apply_average_spatial_filter(double radius, const std::string& name,
                                                        Values_Table& table) {
    calculate_neighboring_data_points(radius);
    const std::size_t n = Data_Points.size();
    // Looks each value up by name once per point, not once per neighbour. The means go to
    // Filtered_Value and reach Values only in the last loop, so each one is built from unfiltered
    // numbers.
    std::vector<char> valid(n);
    std::vector<double> value(n);
    for (std::size_t i = 0; i < n; ++i) {
        valid[i] = Data_Points[i].is_data_point_value_valid(name, table) ? 1 : 0;
        value[i] = Data_Points[i].get_value(name, table);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!valid[i]) continue;
        Data_Point& p = Data_Points[i];
        // NO_VALUE marks the point as not filtered and replaces a result from an earlier run; the
        // last loop then leaves the point's own value alone.
        p.Filtered_Value = NO_VALUE;
        if (p.Neighbouring_Data_Points.empty()) continue;
        double sum = value[i];
        int count = 1;
        for (int j : p.Neighbouring_Data_Points) {
            if (!valid[static_cast<std::size_t>(j)]) continue;
            sum += value[static_cast<std::size_t>(j)];
            ++count;
        }
        // The point needs at least two valid neighbours: 10 with neighbours 12 and 17 becomes 39 /
        // 3 = 13, while 10 with only 12 beside it stays 10.
        if (count >= 3) p.Filtered_Value = sum / count;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (valid[i] && Data_Points[i].Filtered_Value != NO_VALUE)
            Data_Points[i].set_value(name, Data_Points[i].Filtered_Value, table);
}

//---------------------------------------------------------------------------------
// Instantaneous cycle length

namespace {

using Activations = std::vector<Local_Activation_Class>;

// Equal neighbours pass, which the binary searches and the telescoping sum both allow. A single
// falling index sends the whole list to the pair-by-pair count.
bool increasing(const Activations& a) {
    for (std::size_t k = 1; k < a.size(); ++k)
        if (a[k].Sample_Index < a[k - 1].Sample_Index) return false;
    return true;
}

// Sum and count of the intervals q - p of consecutive activations with p > lo and q < hi.
struct Interval_Sum {
    std::int64_t sum = 0;
    std::int64_t count = 0;
};

void add_intervals_linear(const Activations& a, std::int64_t lo, std::int64_t hi, Interval_Sum& s) {
    for (std::size_t k = 1; k < a.size(); ++k) {
        const std::int64_t p = a[k - 1].Sample_Index, q = a[k].Sample_Index;
        if (p > lo && q < hi) {
            s.sum += q - p;
            ++s.count;
        }
    }
}

// For a non-decreasing list the qualifying pairs (k-1, k) are k in [k0, k1): k0 - 1 the
// first activation > lo, k1 the first k >= k0 with a[k] >= hi. Their intervals telescope.
void add_intervals_sorted(const Activations& a, std::size_t first_above_lo, std::size_t first_at_or_above_hi,
                          Interval_Sum& s) {
    // With activations 100, 300, 480, 700, lo 50 and hi 600, the first above lo is 0 and the first
    // at or above hi is 3. So k0 = 1, k1 = 3, and the sum is 480 - 100 = 380 over 2 intervals, the
    // same as 200 + 180.
    const std::size_t k0 = first_above_lo + 1;
    // The maximum keeps k1 from falling below k0 when the window holds one activation or none; the
    // return below then adds nothing and reads no element.
    const std::size_t k1 = std::max(first_at_or_above_hi, k0);
    if (k1 <= k0) return;
    s.sum += static_cast<std::int64_t>(a[k1 - 1].Sample_Index) - a[k0 - 1].Sample_Index;
    s.count += static_cast<std::int64_t>(k1 - k0);
}

void add_intervals(const Activations& a, std::int64_t lo, std::int64_t hi, Interval_Sum& s) {
    if (a.size() < 2) return;
    if (!increasing(a)) {
        add_intervals_linear(a, lo, hi, s);
        return;
    }
    // upper_bound skips activations equal to lo and lower_bound stops at those equal to hi, so
    // both ends of the window are excluded, as in the linear test.
    const auto above_lo = std::upper_bound(a.begin(), a.end(), lo, [](std::int64_t v, const Local_Activation_Class& x) {
        return v < x.Sample_Index;
    });
    const auto at_hi = std::lower_bound(a.begin(), a.end(), hi, [](const Local_Activation_Class& x, std::int64_t v) {
        return x.Sample_Index < v;
    });
    add_intervals_sorted(a, static_cast<std::size_t>(above_lo - a.begin()), static_cast<std::size_t>(at_hi - a.begin()),
                         s);
}

double mean_of(const Interval_Sum& s) {
    // A window without intervals gives 0.0 instead of a division by zero.
    return s.count > 0 ? static_cast<double>(s.sum) / static_cast<double>(s.count) : 0.0;
}

// A cursor on one sorted activation list, following the window as t moves.
struct Window_Cursor {
    std::size_t above_lo = 0;  // first activation > lo
    std::size_t at_hi = 0;     // first activation >= hi

    // Each index moves forward or back from where it stood, so a small shift of the window costs
    // little and a large one still ends right. On a sorted list the results equal upper_bound for
    // lo and lower_bound for hi.
    void move_to(const Activations& a, std::int64_t lo, std::int64_t hi) {
        const std::size_t n = a.size();
        while (above_lo < n && a[above_lo].Sample_Index <= lo) ++above_lo;
        while (above_lo > 0 && a[above_lo - 1].Sample_Index > lo) --above_lo;
        while (at_hi < n && a[at_hi].Sample_Index < hi) ++at_hi;
        while (at_hi > 0 && a[at_hi - 1].Sample_Index >= hi) --at_hi;
    }
};

// The segment list entry of each point (last entry with its id), or -1 when the point is
// not counted (id <= 0 or not in the list).
std::vector<int> segment_entries(const std::vector<Data_Point>& points, const Segments_List_Class* segments) {
    std::vector<int> entry(points.size(), -1);
    // Without a segment list the entries stay -1, so no point is counted.
    if (!segments) return entry;
    std::unordered_map<int, int> last_entry;
    for (std::size_t g = 0; g < segments->Segments.size(); ++g) last_entry[segments->Segments[g].Id] = static_cast<int>(g);
    for (std::size_t i = 0; i < points.size(); i += 2) {
        const int id = points[i].Segment_Id;
        if (id <= 0) continue;
        const auto it = last_entry.find(id);
        if (it != last_entry.end()) entry[i] = it->second;
    }
    return entry;
}

bool mask_set(const std::vector<bool>& mask, int g) { return valid_index(g, mask.size()) && mask[g]; }

}  // namespace

double Data_Point_Set_Class::get_global_instantaneous_AFCL_ptr(int t, int window) const {
    // Half the window is cut to whole samples: a window of 501 reaches 250 samples to each side of
    // t. Being 64 bits wide, half also keeps t - half and t + half from overflowing.
    const std::int64_t half = trunc_to_int32(window * 0.5);
    Interval_Sum s;
    for (std::size_t i = 0; i < Data_Points.size(); i += 2)
        add_intervals(Data_Points[i].Roving_Signal.Local_Activations.Activations, t - half, t + half, s);
    return mean_of(s);
}

void Data_Point_Set_Class::get_regional_instantaneous_AFCL_ptr(int t, const std::vector<bool>& segment_mask,
                                                               std::vector<double>& out,
                                                               const Segments_List_Class* segments, int window) const {
    // Grows out but does not shrink it; entries beyond the mask are set to 0 at the end.
    if (out.size() < segment_mask.size()) out.resize(segment_mask.size(), 0.0);
    const std::int64_t half = trunc_to_int32(window * 0.5);
    const std::vector<int> entry = segment_entries(Data_Points, segments);
    std::vector<Interval_Sum> sums(segment_mask.size());
    for (std::size_t i = 0; i < Data_Points.size(); i += 2) {
        if (!mask_set(segment_mask, entry[i])) continue;
        add_intervals(Data_Points[i].Roving_Signal.Local_Activations.Activations, t - half, t + half,
                      sums[static_cast<std::size_t>(entry[i])]);
    }
    for (std::size_t g = 0; g < out.size(); ++g)
        out[g] = (g < segment_mask.size() && segment_mask[g]) ? mean_of(sums[g]) : 0.0;
}

namespace {

// Walks t0, t0 + step, ... for one counted point after the other. A point's intervals
// are a step function of t: with a sorted list and a forward walk whose times fit in
// int32 the walk jumps from one change of its cursor to the next, handing over the
// whole run of times [k, k_end) at once; otherwise it steps time by time.
// add(i, k, k_end, intervals) receives point i's intervals for the times k .. k_end - 1.
template <typename Add>
void sweep_points(const std::vector<Data_Point>& points, const std::vector<char>& counted, int t0, int step,
                  int count, int window, Add&& add) {
    const std::int64_t half = trunc_to_int32(window * 0.5);
    // Tells whether the walk stays within int32. If it does not, or if step is not positive, the
    // times are walked one by one, because the jumps rely on times that grow evenly without
    // saturating.
    const std::int64_t last_t = static_cast<std::int64_t>(t0) + static_cast<std::int64_t>(std::max(count - 1, 0)) * step;
    const bool jumps = step > 0 && last_t <= INT32_MAX;
    for (std::size_t i = 0; i < points.size(); i += 2) {
        if (!counted[i]) continue;
        const Activations& a = points[i].Roving_Signal.Local_Activations.Activations;
        if (a.size() < 2) continue;
        const bool sorted = increasing(a);
        Window_Cursor cursor;
        if (sorted && jumps) {
            std::int64_t k = 0;
            while (k < count) {
                const std::int64_t t = t0 + k * step;
                cursor.move_to(a, t - half, t + half);
                Interval_Sum s;
                add_intervals_sorted(a, cursor.above_lo, cursor.at_hi, s);
                // The next time at which a cursor moves: lo reaches a[above_lo] or hi passes a[at_hi].
                std::int64_t t_next = INT64_MAX;
                // An activation S drops out at the low end when t = S + half and comes in at the
                // high end when t = S - half + 1. For S = 500 and half = 100 these are 600 and
                // 401.
                if (cursor.above_lo < a.size()) t_next = std::min(t_next, a[cursor.above_lo].Sample_Index + half);
                if (cursor.at_hi < a.size()) t_next = std::min(t_next, a[cursor.at_hi].Sample_Index - half + 1);
                std::int64_t k_end = count;
                if (t_next != INT64_MAX) {
                    // Rounds up to the first step at or after t_next: with t0 = 0, step 10 and
                    // t_next 401, k_end is 410 / 10 = 41, the time 410. The lower clamp of k + 1
                    // makes each round advance, and the upper one ends the run with the series.
                    const std::int64_t d = t_next - t0;
                    k_end = std::clamp<std::int64_t>(d <= 0 ? 0 : (d + step - 1) / step, k + 1, count);
                }
                if (s.count > 0) add(i, static_cast<std::size_t>(k), static_cast<std::size_t>(k_end), s);
                k = k_end;
            }
            continue;
        }
        std::int64_t t = t0;
        for (int k = 0; k < count; ++k, t += step) {
            // The per-call functions take t as an int32: saturate the same way.
            const std::int64_t tc = std::clamp<std::int64_t>(t, INT32_MIN, INT32_MAX);
            const std::int64_t lo = tc - half, hi = tc + half;
            Interval_Sum s;
            if (sorted) {
                cursor.move_to(a, lo, hi);
                add_intervals_sorted(a, cursor.above_lo, cursor.at_hi, s);
            } else {
                add_intervals_linear(a, lo, hi, s);
            }
            if (s.count > 0) add(i, static_cast<std::size_t>(k), static_cast<std::size_t>(k) + 1, s);
        }
    }
}

// Runs of times added as differences, summed up at the end.
struct Run_Sums {
    std::vector<Interval_Sum> diff;
    // One entry more than there are times, so that a run reaching the last time has a place for
    // its subtraction.
    explicit Run_Sums(std::size_t n) : diff(n + 1) {}
    void add(std::size_t k, std::size_t k_end, const Interval_Sum& s) {
        // A run over times 2 to 4 is added at 2 and subtracted at 5, four entries changed however
        // long it is. The sums are integers, so they cancel exactly after the run.
        diff[k].sum += s.sum;
        diff[k].count += s.count;
        diff[k_end].sum -= s.sum;
        diff[k_end].count -= s.count;
    }
    // Mean at every time.
    void means(std::vector<double>& out) const {
        // Running totals over diff restore the sum at each time; the extra last entry is no time
        // and is left out. out must already hold one element per time.
        Interval_Sum running;
        for (std::size_t k = 0; k + 1 < diff.size(); ++k) {
            running.sum += diff[k].sum;
            running.count += diff[k].count;
            out[k] = mean_of(running);
        }
    }
};

}  // namespace

std::vector<double> Data_Point_Set_Class::get_global_instantaneous_AFCL_series(int t0, int step, int count,
                                                                               int window) const {
    const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
    Run_Sums totals(n);
    std::vector<char> counted(Data_Points.size(), 1);
    // Intervals of the counted points are pooled before the division, so a point with more
    // activations in the window weighs more in the mean.
    sweep_points(Data_Points, counted, t0, step, count, window,
                 [&](std::size_t, std::size_t k, std::size_t k_end, const Interval_Sum& s) { totals.add(k, k_end, s); });
    std::vector<double> result(n);
    totals.means(result);
    return result;
}

std::vector<std::vector<double>> Data_Point_Set_Class::get_regional_instantaneous_AFCL_series(
    int t0, int step, int count, const std::vector<bool>& segment_mask, const Segments_List_Class* segments,
    int window) const {
    const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
    const std::size_t groups = segment_mask.size();
    const std::vector<int> entry = segment_entries(Data_Points, segments);
    std::vector<char> counted(Data_Points.size(), 0);
    for (std::size_t i = 0; i < Data_Points.size(); i += 2) counted[i] = mask_set(segment_mask, entry[i]) ? 1 : 0;
    // Segments that are not selected get no room for times. That holds because counted admits only
    // points whose entry is set in the mask.
    std::vector<Run_Sums> sums(groups, Run_Sums(0));
    for (std::size_t g = 0; g < groups; ++g)
        if (segment_mask[g]) sums[g] = Run_Sums(n);
    sweep_points(Data_Points, counted, t0, step, count, window,
                 [&](std::size_t i, std::size_t k, std::size_t k_end, const Interval_Sum& s) {
                     sums[static_cast<std::size_t>(entry[i])].add(k, k_end, s);
                 });
    // Indexed by time and then by segment, the other way round from sums; segments that are not
    // selected stay at 0.0.
    std::vector<std::vector<double>> result(n, std::vector<double>(groups, 0.0));
    std::vector<double> means(n);
    for (std::size_t g = 0; g < groups; ++g) {
        if (!segment_mask[g]) continue;
        sums[g].means(means);
        for (std::size_t k = 0; k < n; ++k) result[k][g] = means[k];
    }
    return result;
}

//---------------------------------------------------------------------------------
// Percentile

double Data_Point_Set_Class::get_percentile_of_value(const std::string& name, const Values_Table& table,
                                                     double percent) {
    std::vector<double> values;
    values.reserve(Data_Points.size());
    for (Data_Point& p : Data_Points) {
        const double v = p.get_value(name, table);
        if (v != NO_VALUE) values.push_back(v);
    }
    // Leaves before statistics and a histogram are asked of an empty list.
    if (values.empty()) return NO_VALUE;
    double min = 0, max = 0, mean = 0, sd = 0;
    // Of these four results only min is used: it goes with the bin width to the percentile call,
    // so the answer is read from the histogram and not from the values themselves.
    Numerical_Library.calculate_max_min_mean_SD_vec_double(values, &min, &max, &mean, &sd);
    double width = 0.0;
    const std::vector<int> histogram = Numerical_Library.get_histogram(values, 0.0, true, &width);
    return Numerical_Library.get_percentile_from_histogram(histogram, percent, min, width);
}

//---------------------------------------------------------------------------------
// Record

int Data_Point_Set_Class::save_object_to_stream(std::ostream* out) const {
    Record_Output rec(*out);
    return save_object_to_stream(rec);
}

int Data_Point_Set_Class::save_object_to_stream(Record_Output& out) const {
    // Checks the set's own counts before writing. A point checks its counts when its turn comes,
    // so a failure there shows in the result after part of the set has been written.
    for (std::size_t n : {Name.size(), Data_Points.size(), Removed_Data_Points.size()}) {
        if (!Record_Output::count_fits(n)) {
            out.mark_failure();
            return -1;
        }
    }
    out.write<std::int32_t>(Record_Version);
    out.write_string(Name);
    bool ok = true;
    out.write_count(Data_Points.size());
    for (const Data_Point& p : Data_Points) ok = p.save_object_to_stream(out) == 1 && ok;
    out.write_count(Removed_Data_Points.size());
    for (const Data_Point& p : Removed_Data_Points) ok = p.save_object_to_stream(out) == 1 && ok;
    out.write<std::int32_t>(Marked_Data_Point_1);
    out.write<std::int32_t>(Marked_Data_Point_2);
    out.write(Spare_Real);
    return ok && !out.failed() ? 1 : -1;
}

int Data_Point_Set_Class::load_object_from_stream(std::istream* in) {
    Record_Input rec(*in);
    return load_object_from_stream(rec);
}

namespace {

// A counted list of point records into points (emptied first). False on damage.
bool read_points(Record_Input& in, std::vector<Data_Point>& points) {
    std::int32_t n = 0;
    const bool counted = in.read_count(n, Data_Point::Min_Record_Size);
    points.clear();
    if (!counted) return false;
    // The list was emptied above, so these are new default points, and members that an older point
    // record lacks take their defaults.
    points.resize(static_cast<std::size_t>(n));
    for (Data_Point& p : points) {
        p.load_object_from_stream(in);
        // The list keeps its full length n after damage, and the points not reached stay default.
        if (in.damaged()) return false;
    }
    return true;
}

}  // namespace

int Data_Point_Set_Class::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return -1;
    if (version != 1 && version != 2) {
        in.reject_version();
        return -1;
    }
    Name = in.read_string();
    if (in.damaged()) return 1;
    if (!read_points(in, Data_Points)) return 1;
    // Version 1 has no removed list; Removed_Data_Points then keeps what it held before the call.
    if (version >= 2 && !read_points(in, Removed_Data_Points)) return 1;
    in.read(Marked_Data_Point_1);
    in.read(Marked_Data_Point_2);
    in.read(Spare_Real);
    return 1;
}
