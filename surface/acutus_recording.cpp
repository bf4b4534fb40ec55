#include "surface/acutus_recording.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/conversions.h"
#include "surface/surface.h"

namespace {

// Grows `to` by `from` with at most one allocation, leaving room for `more` copies of
// `from`'s length: insert alone may double the capacity.
template <typename T>
void append_series(std::vector<T>& to, const std::vector<T>& from, int more) {
    if (from.empty()) return;
    to.reserve(to.size() + from.size() * (1 + static_cast<std::size_t>(std::max(more, 0))));
    to.insert(to.end(), from.begin(), from.end());
}

// Element i := element 2i, then ceil(n / 2) elements kept; no second buffer.
template <typename T>
void keep_every_second(std::vector<T>& series) {
    const std::size_t kept = (series.size() + 1) / 2;
    for (std::size_t i = 1; i < kept; ++i) series[i] = series[2 * i];
    series.resize(kept);
}

}  // namespace

std::string recording_append_problem(const Surface_Class* first, const Surface_Class* second) {
    if (!first || !second || first->Data_Point_Set.empty() || second->Data_Point_Set.empty() ||
        first->Surface_Node_Set.size() != second->Surface_Node_Set.size())
        return "nodes number differs!";
    const std::vector<Data_Point>& points = first->Data_Point_Set[0].Data_Points;
    const std::vector<Data_Point>& added = second->Data_Point_Set[0].Data_Points;
    if (added.size() < points.size()) return "data points number differs!";
    // Time steps read or computed the same way agree to the last bits; a relative
    // tolerance only forgives the rounding of a rate written with fewer digits.
    constexpr double SAME_STEP = 1e-9;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double a = points[k].Roving_Signal.Time_Step, b = added[k].Roving_Signal.Time_Step;
        if (!(std::fabs(a - b) <= SAME_STEP * std::fmax(std::fabs(a), std::fabs(b))))
            return "time steps differ: " + format_double(a, 10) + " ms in the current study, " + format_double(b, 10) +
                   " ms in the appended one (data point " + std::to_string(k + 1) + ")!";
    }
    return "";
}

void append_recording(Surface_Class& first, const Surface_Class& second, int more) {
    for (std::size_t k = 0; k < first.Surface_Node_Set.size(); ++k) {
        Geometry_Vertex& to = first.Surface_Node_Set[k];
        const Geometry_Vertex& from = second.Surface_Node_Set[k];
        append_series(to.Focal_Flags, from.Focal_Flags, more);
        append_series(to.LRA_Flags, from.LRA_Flags, more);
        append_series(to.LIA_Flags, from.LIA_Flags, more);
    }
    std::vector<Data_Point>& points = first.Data_Point_Set[0].Data_Points;
    const std::vector<Data_Point>& added = second.Data_Point_Set[0].Data_Points;
    for (std::size_t k = 0; k < points.size(); ++k)
        append_series(points[k].Roving_Signal.Samples, added[k].Roving_Signal.Samples, more);
}

void halve_recording(Surface_Class& map) {
    if (map.Data_Point_Set.empty()) return;
    map.Current_Data_Points_Set_Ptr = 0;
    for (Geometry_Vertex& node : map.Surface_Node_Set) {
        keep_every_second(node.Focal_Flags);
        keep_every_second(node.LRA_Flags);
        keep_every_second(node.LIA_Flags);
    }
    for (Data_Point& point : map.Data_Point_Set[0].Data_Points) {
        keep_every_second(point.Roving_Signal.Samples);
        point.Roving_Signal.Time_Step *= 2.0;
    }
}
