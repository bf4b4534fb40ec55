#pragma once
// A named, ordered vector of data points with the points taken out of it, which can be
// restored. Indices stored elsewhere (node links, marked points, neighbour lists) refer
// to positions in Data_Points; every removal shifts the later points down.

#include "model/ablation_lesion.h"
#include "model/data_point.h"
#include "model/path_class.h"
#include "model/phase_singularity.h"
#include "numerics/numerical_library.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class Record_Input;
class Record_Output;
class Segments_List_Class;
class Value_Description_Class;

class Data_Point_Set_Class {
public:
    Data_Point_Set_Class() = default;

    Tamrel_Numerical_Library Numerical_Library;
    std::vector<Phase_Singularity_Class> Phase_Singularities;  // earlier product's sets only
    std::vector<Path_Class> Paths;                            // earlier product's sets only
    int Spare_Int = 0;
    Ablation_Lesion_Class Ablation_Lesion;                    // earlier product's sets only
    std::string Name;
    std::vector<Data_Point> Data_Points;
    std::vector<Data_Point> Removed_Data_Points;  // stored from version 2, in removal order
    int Marked_Data_Point_1 = -1;                 // alias Highlighted_Data_Point_Ptrs[0]
    int Marked_Data_Point_2 = -1;                 // alias Highlighted_Data_Point_Ptrs[1]
    double Spare_Real = -1.0;

    using Values_Table = std::vector<Value_Description_Class>;

    // 1 + the largest Identifier, taking 0 as the smallest start (saturates at INT32_MAX).
    int get_identifier_for_new_data_point() const;
    // Orders Data_Points by the value of kind `name` (missing values read 0.0), largest
    // first when descending; NaN keys go last in both directions.
    void sort_data_points(const std::string& name, const Values_Table& table, bool descending);
    // Appends every removed point, in order, to Data_Points; returns how many.
    int restore_removed_data_points();
    // Erases for good every point whose Point_Type differs from type; returns how many.
    int hard_delete_data_points_except_specified_type(int type);

    // The deletes below move points to the end of Removed_Data_Points (in index order,
    // the others keeping theirs) and return how many moved.
    int delete_not_utlized_and_displayed_points();  // Utilized == 0
    int delete_data_points_with_specified_value(const std::string& name, double x, const Values_Table& table);
    // value > x and value < x; a point without a value (NO_VALUE) stays with both.
    int delete_data_points_with_value_greater_than(const std::string& name, double x, const Values_Table& table);
    int delete_data_points_with_value_lower_than(const std::string& name, double x, const Values_Table& table);
    // Moves the points whose Identifier EQUALS id (the name says otherwise).
    int delete_data_points_with_different_id(int id);
    // Moves the points whose roving signal has a whole window of trunc(window_ms / ts)
    // samples with every sample strictly inside (-threshold, threshold).
    int delete_data_points_with_rowing_signal_lower_than(double threshold, double window_ms);
    // Moves point `index` to the removed points; nothing for an invalid index.
    void delete_data_point(int index);
    // Appends removed point `index` to the END of Data_Points; nothing for an invalid index.
    void undelete_data_point(int index);
    // Identifiers renumbered by runs of consecutive identifiers: 1, 1, 1, 2, 2, 3, ...
    void group_consecutive_data_points_identifiers();

    // Index of the point nearest to (x, y, z) (squared distance below 1e8, ties to the
    // lower index), -1 when none; when limited, only when limit > the SQUARED distance.
    int get_ptr_of_closest_data_point(double x, double y, double z, bool limited, double limit) const;
    // Points whose value of kind `name` is not NO_VALUE (point type not considered).
    int get_valid_data_points_number(const std::string& name, const Values_Table& table);
    // Every point's Neighbouring_Data_Points: the other points, in index order, with each
    // coordinate difference and the distance strictly below the radius.
    void calculate_neighboring_data_points(double radius);
    // Each valid value replaced by the mean of itself and its valid neighbours when that
    // mean rests on at least 3 values; all means from the unfiltered values.
    void apply_average_spatial_filter(double radius, const std::string& name, Values_Table& table);

    // Mean interval, in samples, between consecutive roving activations (p, q) with
    // p > t - trunc(window / 2) and q < t + trunc(window / 2), over points 0, 2, 4, ...;
    // 0.0 when none.
    double get_global_instantaneous_AFCL_ptr(int t, int window) const;
    // The same per segment: out[g] for the list entry g of each point's Segment_Id (the
    // last entry with that id) when segment_mask[g] is set. out is first grown to the
    // mask's size (new elements 0.0); elements without a count get 0.0.
    void get_regional_instantaneous_AFCL_ptr(int t, const std::vector<bool>& segment_mask, std::vector<double>& out,
                                             const Segments_List_Class* segments, int window) const;
    // The two above at t = t0 + k * step, k = 0 .. count - 1, with one cursor per point:
    // equal at every t to the calls one by one.
    std::vector<double> get_global_instantaneous_AFCL_series(int t0, int step, int count, int window) const;
    std::vector<std::vector<double>> get_regional_instantaneous_AFCL_series(int t0, int step, int count,
                                                                            const std::vector<bool>& segment_mask,
                                                                            const Segments_List_Class* segments,
                                                                            int window) const;

    // Percentile (0-100) of the kind's values over all points, read from a histogram of
    // bin width SD / 8; NO_VALUE entries are left out; NO_VALUE when none is left.
    double get_percentile_of_value(const std::string& name, const Values_Table& table, double percent);

    // Kept for callers; no effect.
    void copy_normalized_voltage_values_to_data_points(int) {}
    void delete_datapoints_with_only_zeros() {}

    static constexpr std::int32_t Record_Version = 2;
    static constexpr std::int64_t Min_Record_Size = 28;  // an empty version-1 set

    // Version-2 record. Writer: 1, or -1 when a count does not fit. Reader: versions 1
    // and 2, result 1 (version 1 keeps Removed_Data_Points); another version -1 with only
    // the version consumed, set unchanged, damage marked. Stops at the first damage.
    int save_object_to_stream(std::ostream* out) const;
    int save_object_to_stream(Record_Output& out) const;
    int load_object_from_stream(std::istream* in);
    int load_object_from_stream(Record_Input& in);
    int load_dravo_object_from_stream(Record_Input& in, const class Values_List_Class* value_table = nullptr, class User_Interaction* ui = nullptr);  // earlier product

private:
    // Moves the points for which take(point) is true to the end of Removed_Data_Points
    // in index order; the others keep their order. Each point is moved once.
    int move_points_to_removed(const std::function<bool(Data_Point&)>& take);
};
