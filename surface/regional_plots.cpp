// The regional plots' time axis and their per-region occurrence counts: each region's
// occurrences are sorted once by start and by stop, and every window counts its overlaps
// with two binary searches instead of a pass over the whole list.

#include "surface/regional_plots.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "surface/surface.h"

std::size_t Regional_Time_Axis::count() const {
    return Samples > 0 ? static_cast<std::size_t>((Samples - 1) / Step) + 1 : 0;
}

long Regional_Time_Axis::lo(std::size_t k) const { return trunc_to_int32(t(k) - Half); }
long Regional_Time_Axis::hi(std::size_t k) const { return trunc_to_int32(t(k) + Half); }

std::vector<long> Regional_Time_Axis::lows() const {
    std::vector<long> out(count());
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = lo(k);
    return out;
}

std::vector<long> Regional_Time_Axis::highs() const {
    std::vector<long> out(count());
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = hi(k);
    return out;
}

std::optional<Regional_Time_Axis> regional_time_axis(const Surface_Class& map0, double window_ms) {
    if (map0.Data_Point_Set.empty() || map0.Data_Point_Set[0].Data_Points.empty()) return std::nullopt;
    const Electrogram& signal = map0.Data_Point_Set[0].Data_Points[0].Roving_Signal;
    if (!std::isfinite(signal.Time_Step) || !(signal.Time_Step > 0.0)) return std::nullopt;
    Regional_Time_Axis axis;
    axis.Period = signal.Time_Step;
    axis.Samples = static_cast<long>(signal.Samples.size());
    axis.Window = trunc_to_int32(window_ms / axis.Period);
    axis.Half = static_cast<double>(axis.Window) * 0.5;
    return axis;
}

namespace {

const std::vector<Phase_Singularity_Class>* occurrence_list(const Surface_Class& map, const std::string& kind) {
    if (kind == "LIA") return &map.LIA_Occurrences;
    if (kind == "LRA") return &map.LRA_Occurrences;
    if (kind == "Focal") return &map.Focal_Occurrences;
    return nullptr;
}

// The segment an occurrence counts in, as the statistics read it: the first triangle of
// a central node that exists and has triangles (-1 when that triangle is missing).
std::optional<int> occurrence_segment(const Surface_Class& map, const Phase_Singularity_Class& o) {
    const std::int32_t n = o.Central_Node_Ptr;
    if (!valid_index(n, map.Surface_Node_Set.size())) return std::nullopt;
    if (map.Surface_Node_Set[static_cast<std::size_t>(n)].Neighbour_Triangles.empty()) return std::nullopt;
    return map.first_triangle_segment(n);
}

// One region's occurrences: sorted starts and stops of those with Start <= Stop, their
// pairs, and the others.
struct Region_Bounds {
    std::vector<long> starts, stops;
    std::vector<std::pair<long, long>> pairs, odd;

    static int count_one_by_one(const std::vector<std::pair<long, long>>& list, long lo, long hi) {
        int n = 0;
        for (const auto& [start, stop] : list) n += (start <= hi && stop >= lo) ? 1 : 0;
        return n;
    }
    int overlaps(long lo, long hi) const {
        const int n = count_one_by_one(odd, lo, hi);
        if (lo > hi) return n + count_one_by_one(pairs, lo, hi);
        // Stop < lo <= hi implies Start <= hi: the occurrences ending before lo are among
        // those starting by hi.
        const auto started = std::upper_bound(starts.begin(), starts.end(), hi) - starts.begin();
        const auto ended = std::lower_bound(stops.begin(), stops.end(), lo) - stops.begin();
        return n + static_cast<int>(started - ended);
    }
};

}  // namespace

std::vector<std::vector<int>> regional_occurrence_counts(const Surface_Class& map, const std::string& kind,
                                                         const std::vector<int>& segment_ids,
                                                         const std::vector<long>& lo, const std::vector<long>& hi) {
    const std::size_t points = std::min(lo.size(), hi.size());
    std::vector<std::vector<int>> counts(segment_ids.size(), std::vector<int>(points, 0));
    const std::vector<Phase_Singularity_Class>* list = occurrence_list(map, kind);
    if (!list) return counts;
    std::map<int, Region_Bounds> regions;
    for (int id : segment_ids) regions.try_emplace(id);
    for (const Phase_Singularity_Class& o : *list) {
        if (o.Deleted) continue;
        const std::optional<int> segment = occurrence_segment(map, o);
        if (!segment) continue;
        const auto region = regions.find(*segment);
        if (region == regions.end()) continue;
        Region_Bounds& b = region->second;
        if (o.Start_Ptr <= o.Stop_Ptr) {
            b.starts.push_back(o.Start_Ptr);
            b.stops.push_back(o.Stop_Ptr);
            b.pairs.emplace_back(o.Start_Ptr, o.Stop_Ptr);
        } else {
            b.odd.emplace_back(o.Start_Ptr, o.Stop_Ptr);
        }
    }
    for (auto& [id, b] : regions) {
        std::sort(b.starts.begin(), b.starts.end());
        std::sort(b.stops.begin(), b.stops.end());
    }
    for (std::size_t j = 0; j < segment_ids.size(); ++j) {
        const Region_Bounds& b = regions.at(segment_ids[j]);
        for (std::size_t k = 0; k < points; ++k) counts[j][k] = b.overlaps(lo[k], hi[k]);
    }
    return counts;
}
