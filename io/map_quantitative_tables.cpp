// Statistics, thresholded-area and islands tables of the current map
// (io/map_quantitative_tables.h).

#include "io/map_quantitative_tables.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "model/segments_list.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "numerics/utils_tools.h"
#include "surface/islands.h"
#include "surface/map_values.h"
#include "surface/study.h"

namespace {

std::string n3(double x) { return format_double(x, 3); }

// What every row of a table names: the study's file, the map and its current set.
struct Map_Context {
    // Points into the study's Surfaces, so a context is good only while that list stays as it is;
    // null means there is nothing to tabulate, and callers test it before using the other fields.
    Surface_Class* map = nullptr;
    int set = -1;
    std::string file_name;
    std::string set_name;
};

// The current map with a current set, or a context without map.
Map_Context current_context(STUDY_Class& study) {
    // Both range checks come before the indexing they protect: first the current surface, then its
    // current data points set. An early return leaves map null, which is the one sign of failure.
    Map_Context c;
    if (!study.is_current_surface_in_range()) return c;
    Surface_Class& map = study.Surfaces[static_cast<std::size_t>(study.Current_Surface)];
    if (!map.data_points_set_ptr_in_range()) return c;
    c.map = &map;
    c.set = map.Current_Data_Points_Set_Ptr;
    c.file_name = Utils_Tools().get_file_name_from_full_path(study.Study_File_Name);
    c.set_name = map.Data_Point_Set[static_cast<std::size_t>(c.set)].Name;
    return c;
}

// Leaves the table with its title row only. Each data row must then begin with new_row, and its
// cells must follow the order of the titles, since nothing ties a cell to its column by name.
Csv_Table titled(std::initializer_list<const char*> titles) {
    Csv_Table table;
    table.new_row();
    for (const char* t : titles) table.cell(t);
    return table;
}

// Appends the statistics cells of (segment, value) on the current set: min, max,
// median, mean, SD, CoV; six empty cells when no triangle there holds the value.
void add_statistics(Csv_Table& table, Map_Context& c, int segment, int value) {
    const std::optional<Value_Statistics> s = value_statistics(*c.map, segment, value, c.set);
    if (!s) {
        // One blank for each of the six statistics keeps the cells appended afterwards, such as
        // the area, under their own titles.
        for (int k = 0; k < 6; ++k) table.cell("");
        return;
    }
    table.cell(n3(s->Min)).cell(n3(s->Max)).cell(n3(s->Median)).cell(n3(s->Mean)).cell(n3(s->SD)).cell(n3(s->CoV));
}

// The current value's index and name; index -1 without one.
std::pair<int, std::string> current_value(const Surface_Class& map) {
    return {map.Values_List.get_current_value_ptr(), map.Values_List.Current_Value_Name};
}

}  // namespace

// Tests only the current value kind. A study without a current map and set also gives "", so an
// empty answer does not prove that there is something to measure.
std::string current_value_missing(STUDY_Class& study) {
    Map_Context c = current_context(study);
    if (!c.map) return "";
    const auto [value, name] = current_value(*c.map);
    return map_has_values(*c.map, value, c.set) ? std::string() : no_values_message(*c.map, c.set, name);
}

// Stops at the first kind that has a value on the map. The names gathered up to then matter only
// when the loop runs to its end, where they all go into one message.
std::string map_values_missing(STUDY_Class& study) {
    Map_Context c = current_context(study);
    if (!c.map) return "";
    const Values_List_Class& values = c.map->Values_List;
    std::vector<std::string> kinds;
    for (int v = 0; v < values.get_values_number(); ++v) {
        const std::string name = values.get_value_name_according_to_ptr(v);
        if (name == SEGMENTED_AREAS_KIND) continue;
        if (map_has_values(*c.map, v, c.set)) return "";
        kinds.push_back(name);
    }
    // Reached with no names when the list is empty or holds only the segmented areas kind; that
    // counts as nothing to complain about.
    if (kinds.empty()) return "";
    return no_values_message(*c.map, c.set, kinds);
}

// Builds one row per value kind. Segment 0 stands for the whole map in the statistics call, and
// the area is computed once because it does not depend on the kind, so it repeats in each row.
Csv_Table map_statistics_table(STUDY_Class& study) {
    Map_Context c = current_context(study);
    if (!c.map) return {};
    Csv_Table table = titled({"FileName", "Geometry", "DataPointsSetName", "DataPointsNumber", "Value", "Min", "Max",
                              "Median", "Mean", "SD", "CovC", "Area[cm2]"});
    Values_List_Class& values = c.map->Values_List;
    Data_Point_Set_Class& set = c.map->Data_Point_Set[static_cast<std::size_t>(c.set)];
    const double area = c.map->get_total_area();
    for (int v = 0; v < values.get_values_number(); ++v) {
        const std::string name = values.get_value_name_according_to_ptr(v);
        if (name == SEGMENTED_AREAS_KIND) continue;
        table.new_row().cell(c.file_name).cell(c.map->Surface_Name).cell(c.set_name);
        // The count is looked up by the name of the kind, while the statistics after it use the
        // kind's index v; both come from the same list entry.
        table.cell(set.get_valid_data_points_number(name, values.get_values_table_ref())).cell(name);
        add_statistics(table, c, 0, v);
        table.cell(n3(area));
    }
    return table;
}

// Goes through the segments on the outside and the value kinds inside, so the rows of one segment
// stand together. Segments are skipped by their place in the list but measured by their Id, and
// the two need not be equal.
Csv_Table segment_statistics_table(STUDY_Class& study, const Segments_List_Class& segments) {
    Map_Context c = current_context(study);
    if (!c.map) return {};
    Csv_Table table = titled({"FileName", "Geometry", "DataPointsSetName", "SegmentName", "DataPointsNumber", "Value",
                              "Min", "Max", "Median", "Mean", "SD", "CovC", "Area[cm2]"});
    Values_List_Class& values = c.map->Values_List;
    for (std::size_t s = 1; s < segments.Segments.size(); ++s) {
        const Segment& segment = segments.Segments[s];
        // Removed triangles are no surface, as for the statistics on the same row.
        const double area = c.map->get_area_of_given_segment_cm2(segment.Id);
        // Written as a negation so that a NaN area is skipped as well as zero or a negative one.
        if (!(area > 0.0)) continue;
        for (int v = 0; v < values.get_values_number(); ++v) {
            const std::string name = values.get_value_name_according_to_ptr(v);
            if (name == SEGMENTED_AREAS_KIND) continue;
            const int count =
                c.map->get_number_of_data_points_in_segment(c.set, segment.Id, name, values.get_values_table_ref());
            table.new_row().cell(c.file_name).cell(c.map->Surface_Name).cell(c.set_name).cell(segment.Name);
            table.cell(count).cell(name);
            add_statistics(table, c, segment.Id, v);
            table.cell(n3(area));
        }
    }
    return table;
}

namespace {

// Area below and above the threshold with their total, for one segment (0 = all).
struct Split_Area {
    // The total is kept apart from the two parts because it is the denominator of the percentages
    // and the test for whether there is anything to report.
    double below = 0.0, above = 0.0, total = 0.0;
};

// Asks the map twice, with direction 1 for the part above the threshold and -1 for the part below.
// Each call also delivers a total; the one from the second call is kept and the first is dropped.
Split_Area split_area(Map_Context& c, int segment, int value, double threshold) {
    Split_Area a;
    double total_above = 0.0;
    c.map->calculate_area_taken_by_Value(segment, value, threshold, 1, &a.above, &total_above, c.set);
    c.map->calculate_area_taken_by_Value(segment, value, threshold, -1, &a.below, &a.total, c.set);
    return a;
}

// Needs a nonzero total, which the callers check first. With 30 below, 10 above and a total of 40,
// the cells hold 30, 10, 75 and 25.
void add_split_cells(Csv_Table& table, const Split_Area& a) {
    table.cell(n3(a.below)).cell(n3(a.above)).cell(n3(a.below * 100.0 / a.total)).cell(n3(a.above * 100.0 / a.total));
}

}  // namespace

// Takes the whole map as segment 0. Both a missing current map and a zero total give nothing, so
// the caller cannot tell these two cases apart from the result.
std::optional<Csv_Table> area_threshold_table(STUDY_Class& study, double threshold) {
    Map_Context c = current_context(study);
    if (!c.map) return std::nullopt;
    const auto [value, name] = current_value(*c.map);
    const Split_Area a = split_area(c, 0, value, threshold);
    if (a.total == 0.0) return std::nullopt;
    Csv_Table table = titled({"FileName", "Geometry", "DataPointsSetName", "Value", "Area_below_threshold[cm^2]",
                              "Area_above_threshold[cm^2]", "%Area_below_threshold", "%Area_above_threshold"});
    table.new_row().cell(c.file_name).cell(c.map->Surface_Name).cell(c.set_name).cell(name);
    add_split_cells(table, a);
    return table;
}

// Splits the current value's area segment by segment. When no segment has a usable area the result
// still holds its title row, unlike the table without rows returned when there is no current map.
Csv_Table segment_area_threshold_table(STUDY_Class& study, const Segments_List_Class& segments, double threshold) {
    Map_Context c = current_context(study);
    if (!c.map) return {};
    const auto [value, name] = current_value(*c.map);
    Csv_Table table = titled({"FileName", "Geometry", "DataPointsSetName", "Segment_Name", "Value", "Threshold",
                              "Area_below_threshold[cm^2]", "Area_above_threshold[cm^2]", "%Area_below_threshold",
                              "%Area_above_threshold"});
    for (std::size_t s = 1; s < segments.Segments.size(); ++s) {
        const Segment& segment = segments.Segments[s];
        const Split_Area a = split_area(c, segment.Id, value, threshold);
        // Skipping here also keeps the percentages from dividing by zero.
        if (a.total == 0.0) continue;
        table.new_row().cell(c.file_name).cell(c.map->Surface_Name).cell(c.set_name).cell(segment.Name).cell(name);
        table.cell(n3(threshold));
        add_split_cells(table, a);
    }
    return table;
}

// Like the threshold table, but a single call gives both the area inside the range and the total
// it is measured against. With 12 inside and a total of 48, the share is 25 percent.
Csv_Table segment_area_range_table(STUDY_Class& study, const Segments_List_Class& segments, double low,
                                   double high) {
    Map_Context c = current_context(study);
    if (!c.map) return {};
    const auto [value, name] = current_value(*c.map);
    Csv_Table table = titled({"FileName", "Geometry", "DataPointsSetName", "Segment_Name", "Value", "Threshold_Low",
                              "Threshold_High", "Area_within_range[cm^2]", "%Area_within_range_threshold"});
    for (std::size_t s = 1; s < segments.Segments.size(); ++s) {
        const Segment& segment = segments.Segments[s];
        double area = 0.0, total = 0.0;
        c.map->calculate_area_taken_by_Value_within_range(segment.Id, value, low, high, &area, &total, c.set);
        if (total == 0.0) continue;
        table.new_row().cell(c.file_name).cell(c.map->Surface_Name).cell(c.set_name).cell(segment.Name).cell(name);
        table.cell(n3(low)).cell(n3(high)).cell(n3(area)).cell(n3(area * 100.0 / total));
    }
    return table;
}

// Searches the islands once and writes a row for each, numbered from 1 in the order the search
// returned them. An empty search leaves just the titles.
Csv_Table islands_table(STUDY_Class& study, double threshold, int direction) {
    Map_Context c = current_context(study);
    if (!c.map) return {};
    const auto [value, name] = current_value(*c.map);
    // The share of the valued area, as the sweep and the area tables take it.
    const double total = valued_area(*c.map, 0, value, c.set);
    // The last argument is the smallest area an island may have; 0.0 lets small ones through,
    // whereas the sweep passes ISLANDS_SWEEP_MIN_AREA in the same role.
    const std::vector<Island_on_3D_Map> islands = c.map->get_islands(value, c.set, threshold, direction, false, 0.0);
    Csv_Table table = titled({"Island #id", "Geometry", "DataPointsSetName", "Value", "%_of_area_taken_by_island",
                              "Islands_surface_area_cm2"});
    for (std::size_t k = 0; k < islands.size(); ++k) {
        table.new_row().cell(static_cast<std::int64_t>(k + 1)).cell(c.map->Surface_Name).cell(c.set_name).cell(name);
        table.cell(n3(islands[k].Area * 100.0 / total)).cell(n3(islands[k].Area));
    }
    return table;
}

// Repeats the island statistics for each threshold in the order given and keeps only the totals,
// so a threshold without islands still has its row.
Csv_Table islands_sweep_table(STUDY_Class& study, const std::vector<double>& thresholds, int direction,
                              User_Interaction* ui) {
    Map_Context c = current_context(study);
    if (!c.map) return {};
    const auto [value, name] = current_value(*c.map);
    Csv_Table table = titled({"FileName", "Geometry", "DataPointsSetName", "Value", "Threshold", "Number_of_islands",
                              "%_of_area_taken_by_islands", "Islands_surface_area_cm2"});
    for (std::size_t k = 0; k < thresholds.size(); ++k) {
        // Pumped between two thresholds, not before the first; a null ui runs the sweep without
        // it.
        if (ui && k > 0) ui->pump();
        int count = 0;
        double fraction = 0.0, area = 0.0;
        c.map->get_islands_statistics(value, c.set, thresholds[k], direction, count, fraction, area, false,
                                      ISLANDS_SWEEP_MIN_AREA);
        table.new_row().cell(c.file_name).cell(c.map->Surface_Name).cell(c.set_name).cell(name);
        // The map reports the share as a fraction, so 0.25 is written as 25 percent.
        table.cell(n3(thresholds[k])).cell(count).cell(n3(fraction * 100.0)).cell(n3(area));
    }
    return table;
}
