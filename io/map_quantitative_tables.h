#pragma once
// The result tables of the quantitative commands on the study's current map: statistics
// of the value kinds, thresholded areas, islands. Row 0 holds the column titles; numbers
// have 3 significant digits (format_double(x, 3)), counts and row numbers are integers.
// A window shows the rows through the string grid form; a batch can write the same
// table. Each works on the current map and its current data point set and gives an
// empty table (no rows) when the study has none; nothing in the study changes except
// the node marks of the island search.

#include <optional>
#include <string>
#include <vector>

#include "io/csv_table.h"

class STUDY_Class;
class Segments_List_Class;
class User_Interaction;

// Checks the commands run before they ask anything: no_values_message for the current
// map, its current set and its current value when no triangle of the map holds that
// value; "" when one does (or when the study has no current map and set).
std::string current_value_missing(STUDY_Class& study);
// The same for the statistics of every value kind but "Segmented areas": the message,
// naming the kinds and saying why for each, when none of them has a value on the map;
// "" when one has (or there is no kind to measure).
std::string map_values_missing(STUDY_Class& study);

// One row per value kind other than "Segmented areas": area-weighted statistics over
// the whole map (12 columns); a kind without a value on the map has empty statistics.
Csv_Table map_statistics_table(STUDY_Class& study);
// For every segment list entry but the first (by position) and every value kind other
// than "Segmented areas", one row when the segment has live (not removed) triangle area,
// which is its "Area[cm2]" (13 columns); empty statistics for a kind without a value there.
Csv_Table segment_statistics_table(STUDY_Class& study, const Segments_List_Class& segments);

// The current value's area below and above the threshold over the whole map (8
// columns); nothing when the value has no usable triangle (total 0).
std::optional<Csv_Table> area_threshold_table(STUDY_Class& study, double threshold);
// The same per segment entry but the first, a row where the segment has usable
// triangles (10 columns).
Csv_Table segment_area_threshold_table(STUDY_Class& study, const Segments_List_Class& segments, double threshold);
// The current value's area within [low, high] per segment entry but the first (9 columns).
Csv_Table segment_area_range_table(STUDY_Class& study, const Segments_List_Class& segments, double low,
                                   double high);

// Every island of the current value above (direction 1) or below (-1) the threshold,
// in the order of finding, any area (6 columns). The shares here and in the sweep are of
// the valued area (surface/map_values.h), the whole of the area tables.
Csv_Table islands_table(STUDY_Class& study, double threshold, int direction);
// One summary row per threshold: islands of at least ISLANDS_SWEEP_MIN_AREA cm2 (8
// columns); ui is pumped between thresholds.
inline constexpr double ISLANDS_SWEEP_MIN_AREA = 2.0;
Csv_Table islands_sweep_table(STUDY_Class& study, const std::vector<double>& thresholds, int direction,
                              User_Interaction* ui);
