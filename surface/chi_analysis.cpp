// The CHI analysis of a paced-map workspace (surface/chi_analysis.h).

#include "surface/chi_analysis.h"

#include <array>
#include <cmath>

#include "model/segments_list.h"
#include "numerics/chi_index.h"
#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "numerics/utils_tools.h"
#include "surface/batch_study.h"
#include "surface/map_values.h"
#include "surface/pattern_cutoff.h"
#include "surface/study.h"
#include "surface/table_row_sink.h"

namespace {

// Turns one paced map into one table row of CHI figures, and supplies the header, file name and
// precheck that go with it. chi_row first grows the pattern values on the map and only then reads
// them, so the islands and coverages are those of the expanded regions. chi_triple serves the
// whole chamber, the regions and the two sides of each pattern; for the latter it picks points by
// CHI_Group, a flag rewritten for each pattern kind. Cells go out strictly in the order chi_header
// names them, so the two must change together.
constexpr int SET = 0;
// Used for both the islands and the coverages, so a change moves both. It lies below
// EXPANSION_FILL.
constexpr double CHI_ISLAND_THRESHOLD = 0.5;
constexpr double EXPANSION_FILL = 1.0;
constexpr std::size_t MIN_ISLAND_LATS = 4;
// The flags of the points by their node's (expanded) pattern value.
constexpr int OUTSIDE_PATTERN = -1, IN_PATTERN = 0, IN_ISLAND = 1;

std::string pattern_value(const std::string& kind) { return "AcQmap " + kind; }

// CHI, p50 and p95 - p5 of the LAT-range histogram of the points of set 0 (in segment
// when above 0, of the flag group when group_filter); three empty cells without an index.
void chi_triple(Surface_Class& map, int segment, bool group_filter, int group, const Chi_Parameters& p,
                Table_Row_Sink& sink, User_Interaction& ui) {
    double start = 0.0, width = 0.0;
    const std::vector<int> counts = map.get_histogram_of_value_gradient(SET, segment, p.Range_mm, CHI_LAT_VALUE,
                                                                        &start, &width, group_filter, group, &ui);
    double p5 = 0.0, p50 = 0.0, p95 = 0.0;
    const double chi = chi_index(counts, start, width, p.Low, p.High, &p5, &p50, &p95, map.Numerical_Library);
    // Either way exactly three cells are written, so a histogram without percentiles cannot shift
    // the columns after it.
    if (!chi_defined(p5, p50, p95)) {
        for (int k = 0; k < 3; ++k) sink.empty();
        return;
    }
    sink.real(chi);
    sink.real(p50);
    sink.real(p95 - p5);
}

}  // namespace

const std::vector<std::string>& chi_regions(const std::string& chamber) {
    static const std::vector<std::string> la = {"Anterior_LA",  "Lateral_LA",  "Septal_LA",
                                                "Roof_LA",      "Posterior_LA", "Inferior_LA"};
    static const std::vector<std::string> ra = {"Anterior_RA", "Lateral_RA", "Septal_RA", "Posterior_RA"};
    return chamber == "RA" ? ra : la;
}

// For LA: 1 file name, 3 whole-chamber cells, 6 x 3 region cells, 3 x 2 x 3 island cells, 6 + 3
// ranges and 3 coverages make 52. With its 4 regions RA comes to 44.
std::string chi_header(const std::string& chamber) {
    std::string h = "Filename,Whole_Chamber_CHI,Whole_Chamber_p50,Whole_Chamber_p95_p5,";
    const auto triple = [&h](const std::string& name) { h += name + "_CHI," + name + "_p50," + name + "_p95_p5,"; };
    for (const std::string& region : chi_regions(chamber)) triple(region);
    for (const std::string& kind : PATTERN_KINDS) {
        triple(kind + "_island_with_highest_count");
        triple("not_" + kind + "_island_with_highest_count");
    }
    for (const std::string& region : chi_regions(chamber)) h += region + "_LAT_range,";
    for (const std::string& kind : PATTERN_KINDS) h += kind + "_island_with_highest_count_LAT_range,";
    for (const std::string& kind : PATTERN_KINDS) h += "Expanded_" + kind + "_region_perc_coverage,";
    return h;
}

std::string chi_file_name(const std::string& chamber, const Chi_Parameters& p) {
    return "CHI MASS analysis file - " + chamber + " CHI_Range_mm=" + format_double(p.Range_mm, 15) +
           " Patterns_Expansion_mm=" + format_double(p.Expansion_mm, 15) + ".csv";
}

std::string chi_file_cell(const std::string& file_name) {
    return Utils_Tools().remove_substring_from_string(file_name, "__AllDDAItems");
}

std::string chi_map_problem(const STUDY_Class& study, const std::string& entry) {
    Batch_Study_Needs needs;
    needs.Value_Kinds = {CHI_LAT_VALUE};
    for (const std::string& kind : PATTERN_KINDS) needs.Value_Kinds.push_back(pattern_value(kind));
    if (std::string problem = batch_study_problem(study, needs); !problem.empty()) return problem;
    const Surface_Class& map = study.Surfaces[0];
    // chi_row carries flags from node n to point n by index alone, so equal counts are a
    // precondition of the analysis and not just a plausibility check.
    if (map.Data_Point_Set.empty() || map.Data_Point_Set[SET].Data_Points.size() != map.Surface_Node_Set.size())
        return "Nodes and dPs number differ in " + entry;
    return "";
}

void chi_row(Surface_Class& map, const std::string& file_cell, const std::string& chamber, const Chi_Parameters& p,
             Segments_List_Class& segments, Table_Row_Sink& sink, User_Interaction& ui) {
    map.Current_Data_Points_Set_Ptr = SET;
    const int lat = map.Values_List.get_value_ptr(CHI_LAT_VALUE);
    std::array<int, 3> patterns{};
    for (std::size_t k = 0; k < PATTERN_KINDS.size(); ++k) {
        patterns[k] = map.Values_List.get_value_ptr(pattern_value(PATTERN_KINDS[k]));
        // The growth is written into the map itself: a second chi_row on the same map would start
        // from the regions already grown.
        map.expand_non_zero_regions(patterns[k], SET, p.Expansion_mm, EXPANSION_FILL);
    }
    std::vector<int> region_ids;
    for (const std::string& region : chi_regions(chamber)) region_ids.push_back(segments.get_segment_id(region));

    // Only a message: the row is still written, so every map that gets here has its line in the
    // table.
    if (!points_have_values(map, SET, CHI_LAT_VALUE))
        ui.message(no_point_values_message(map.Surface_Name, CHI_LAT_VALUE));
    sink.new_row();
    sink.text(file_cell);
    chi_triple(map, 0, false, 0, p, sink, ui);
    for (int id : region_ids) {
        // A name the list could not take (-1) must not read as the whole chamber.
        if (id > 0) {
            chi_triple(map, id, false, 0, p, sink, ui);
        } else {
            for (int k = 0; k < 3; ++k) sink.empty();
        }
    }

    std::vector<Geometry_Vertex>& nodes = map.Surface_Node_Set;
    std::vector<Data_Point>& points = map.Data_Point_Set[SET].Data_Points;
    std::array<std::vector<std::int32_t>, 3> islands;
    for (std::size_t k = 0; k < PATTERN_KINDS.size(); ++k) {
        // Every paired point is flagged afresh for each kind, which wipes the island of the kind
        // before. A node value of 0.0 gives -1 and the fill of 1.0 gives 0; the strongest island
        // is then raised to 1, so this loop must come first.
        for (std::size_t n = 0; n < nodes.size() && n < points.size(); ++n)
            points[n].CHI_Group = nodes[n].get_value(SET, patterns[k]) > 0.0 ? IN_PATTERN : OUTSIDE_PATTERN;
        islands[k] = map.get_nodes_of_island_with_max_value(patterns[k], SET, CHI_ISLAND_THRESHOLD, 1, true);
        for (std::int32_t n : islands[k])
            if (static_cast<std::size_t>(n) < points.size()) points[static_cast<std::size_t>(n)].CHI_Group = IN_ISLAND;
        chi_triple(map, 0, true, IN_ISLAND, p, sink, ui);
        // Points of the weaker islands keep IN_PATTERN and enter neither triple: the "not" columns
        // describe the points outside the whole pattern, not all those outside its strongest
        // island.
        chi_triple(map, 0, true, OUTSIDE_PATTERN, p, sink, ui);
    }

    for (int id : region_ids) {
        // This block has one column per region, so a region without an id takes one empty cell
        // here against three above.
        if (id <= 0) {
            sink.empty();
            continue;
        }
        // A region without LAT values has no range (not a range of 0).
        const std::optional<Value_Statistics> s = value_statistics(map, id, lat, SET);
        sink.real(s ? s->Max - s->Min : NAN);
    }

    // Missing LAT values are left out: one would widen the range by about 10,000 ms.
    for (const std::vector<std::int32_t>& island : islands) {
        std::vector<double> lats;
        for (std::int32_t n : island) {
            const double v = nodes[static_cast<std::size_t>(n)].get_value(SET, lat);
            if (v != NO_VALUE) lats.push_back(v);
        }
        // An island without nodes ends here too, so find_min_max is not called on an empty list.
        if (lats.size() < MIN_ISLAND_LATS) {
            sink.integer(-1);
            continue;
        }
        double low = 0.0, high = 0.0;
        int low_at = 0, high_at = 0;
        map.Numerical_Library.find_min_max(lats, &low, &high, &low_at, &high_at);
        sink.real(high - low);
    }

    for (int value : patterns) {
        double area = 0.0, total = 0.0;
        map.calculate_area_taken_by_Value(0, value, CHI_ISLAND_THRESHOLD, 1, &area, &total, SET);
        // No valid area: an empty cell, not a percentage.
        sink.real(total > 0.0 ? area * 100.0 / total : NAN);
    }
}
