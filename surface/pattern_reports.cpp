// Occurrence list and segment report of a map's pattern occurrences; the recording cut.

#include "surface/pattern_reports.h"

#include <cmath>

#include "numerics/conversions.h"
#include "surface/pattern_cutoff.h"
#include "surface/study.h"

namespace {

// A sample count as milliseconds, truncated toward zero.
std::string ms_text(double samples, double period_ms) { return std::to_string(trunc_to_int32(samples * period_ms)); }

}  // namespace

std::optional<double> occurrence_list_period(const Surface_Class& map) {
    if (!map.data_points_set_ptr_in_range()) return std::nullopt;
    const auto& points = map.Data_Point_Set[static_cast<std::size_t>(map.Current_Data_Points_Set_Ptr)].Data_Points;
    if (points.empty()) return std::nullopt;
    const double p = points.front().Roving_Signal.Time_Step;
    // The comparison already rejects NaN; the finite test is needed for infinity.
    if (!std::isfinite(p) || !(p > 0.0)) return std::nullopt;
    return p;
}

// The period is multiplied straight into the sample counts, so the caller should pass a checked
// one, as occurrence_list_period returns.
std::vector<std::string> occurrence_list_lines(Surface_Class& map, double period_ms) {
    std::vector<std::string> lines{"Start_Time,Stop_Time,Lifespan [ms]"};
    for (const std::string& kind : PATTERN_KINDS) {
        lines.emplace_back();
        lines.push_back(kind + ":\n");
        // The dereference relies on every name in PATTERN_KINDS being known to
        // occurrences_of_kind, which returns nullptr for others.
        for (const Phase_Singularity_Class& o : *map.occurrences_of_kind(kind)) {
            if (o.Deleted) continue;
            // Each figure is truncated on its own, so the lifespan may differ from the printed
            // stop minus start: at 0.4 ms, samples 2 to 5 print start 0, stop 2 and lifespan 1. A
            // single-sample occurrence prints 0.
            lines.push_back("Lifespan[ms]: " +
                            ms_text(static_cast<double>(o.Stop_Ptr) - static_cast<double>(o.Start_Ptr), period_ms) +
                            "ms  Start time[ms]: " + ms_text(o.Start_Ptr, period_ms) +
                            "  Stop time[ms]: " + ms_text(o.Stop_Ptr, period_ms));
        }
    }
    return lines;
}

std::vector<std::string> segment_occurrence_lines(Surface_Class& map, int segment, User_Interaction* ui) {
    std::vector<std::string> lines{"Pattern,Number of occurrences,%of time pattern present", ""};
    for (std::size_t k = 0; k < PATTERN_KINDS.size(); ++k) {
        const std::string& kind = PATTERN_KINDS[k];
        if (k > 0) lines.emplace_back();
        lines.push_back(kind + " ");
        const int count = map.get_number_of_occurrences_in_segment(segment, kind, ui);
        // With windowed false, the two zeros are ignored and the share refers to the whole
        // recording.
        const double share = map.get_percentage_time_pattern_present_in_segment(segment, kind, false, 0, 0, ui);
        // A count is written in full: 1234 occurrences, not 1.23e+03.
        // (Appended, not " " + text: GCC 12 warns wrongly about the insert that makes.)
        lines.push_back(std::string(" ").append(std::to_string(count)));
        lines.push_back(std::string(" ").append(format_double(share, 3)));
    }
    return lines;
}

bool cut_recordings_end(STUDY_Class& study, double seconds) {
    if (study.Surfaces.empty()) return false;
    const Surface_Class& first = study.Surfaces.front();
    if (first.Data_Point_Set.empty() || first.Data_Point_Set[0].Data_Points.empty()) return false;
    const double p = first.Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step;
    // Checked before the loop, so a refused cut leaves every map untouched.
    if (!std::isfinite(p) || !(p > 0.0)) return false;
    // A cut whole on paper (1.2 ms at 0.4 ms) keeps its last sample.
    const std::int32_t n = trunc_to_int32_near_whole(seconds * 1000.0 / p);
    // One sample count, from the first map's step, serves all maps: 0.5 s at 0.4 ms takes 1250
    // samples off each.
    for (Surface_Class& map : study.Surfaces) {
        map.shorten_all_signals_acqstudy(n);
        // Must follow the shortening, because the old occurrences may hold samples beyond the new
        // end.
        map.perform_acutus_patterns_segmentation();
    }
    return true;
}
