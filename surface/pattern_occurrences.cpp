// Pattern occurrences of AcQMap maps: segmentation of the per-sample flag grids into
// connected space-time regions and their central nodes.

#include "surface/surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr int TIME_REACH = 4;  // samples a join may move in time
constexpr std::uint8_t FLAG_PRESENT = 1;
constexpr std::uint8_t FLAG_GROWING = 2;
constexpr std::uint8_t FLAG_BUILT = 3;
constexpr double CENTRAL_NODE_REACH = 1000.0;  // mm, per axis and in distance
constexpr double NEAREST_START = 1e8;          // squared mm

using Selector = Geometry_Vertex::Pattern_Flags_Selector;

// Joins cell (node, t) to the occurrence when its flag is 1.
inline void join_if_flagged(std::vector<std::uint8_t>& flags, std::int32_t node, std::int32_t t,
                            std::uint8_t mark, Phase_Singularity_Class& occurrence) {
    if (flags[static_cast<std::size_t>(t)] != FLAG_PRESENT) return;
    flags[static_cast<std::size_t>(t)] = mark;
    occurrence.Node_Ptrs.push_back(node);
    occurrence.Sample_Ptrs.push_back(t);
}

}  // namespace

void Surface_Class::perform_acutus_patterns_segmentation() {
    const std::pair<Selector, std::vector<Phase_Singularity_Class>*> kinds[] = {
        {Selector::Focal, &Focal_Occurrences},
        {Selector::LIA, &LIA_Occurrences},
        {Selector::LRA, &LRA_Occurrences},
    };
    for (const auto& [selector, list] : kinds) {
        for (Geometry_Vertex& node : Surface_Node_Set) node.Active_Pattern_Flags = selector;
        segment_acutus_pattern(list);
    }
}

void Surface_Class::segment_acutus_pattern(std::vector<Phase_Singularity_Class>* list) {
    if (!list || Data_Point_Set.empty() || Surface_Node_Set.empty() || !data_points_set_ptr_in_range())
        return;
    if (Surface_Node_Set.size() !=
        Data_Point_Set[static_cast<std::size_t>(Current_Data_Points_Set_Ptr)].Data_Points.size())
        return;
    list->clear();

    const std::int32_t node_count = static_cast<std::int32_t>(Surface_Node_Set.size());
    std::vector<std::uint8_t>* first = Surface_Node_Set[0].active_pattern_flags();
    const std::int32_t length = first ? static_cast<std::int32_t>(first->size()) : 0;
    for (std::int32_t t = 0; t < length; ++t) {
        for (std::int32_t n = 0; n < node_count; ++n) {
            std::vector<std::uint8_t>* flags = Surface_Node_Set[static_cast<std::size_t>(n)].active_pattern_flags();
            if (!flags || static_cast<std::size_t>(t) >= flags->size() ||
                (*flags)[static_cast<std::size_t>(t)] != FLAG_PRESENT)
                continue;
            Phase_Singularity_Class occurrence;
            (*flags)[static_cast<std::size_t>(t)] = FLAG_GROWING;
            occurrence.Node_Ptrs.push_back(n);
            occurrence.Sample_Ptrs.push_back(t);
            expand_seed_in_dynamic_vectors(0, 0, static_cast<char>(FLAG_GROWING), &occurrence);
            occurrence.Central_Node_Ptr = get_central_node(&occurrence.Node_Ptrs);
            const auto [lo, hi] = std::minmax_element(occurrence.Sample_Ptrs.begin(), occurrence.Sample_Ptrs.end());
            occurrence.Start_Ptr = *lo;
            occurrence.Stop_Ptr = *hi;
            for (std::size_t c = 0; c < occurrence.Node_Ptrs.size(); ++c)
                (*Surface_Node_Set[static_cast<std::size_t>(occurrence.Node_Ptrs[c])].active_pattern_flags())
                    [static_cast<std::size_t>(occurrence.Sample_Ptrs[c])] = FLAG_BUILT;
            list->push_back(std::move(occurrence));
        }
    }
    for (Geometry_Vertex& node : Surface_Node_Set)
        if (std::vector<std::uint8_t>* flags = node.active_pattern_flags())
            for (std::uint8_t& f : *flags)
                if (f != 0) f = FLAG_PRESENT;
}

void Surface_Class::expand_seed_in_dynamic_vectors(long, long, char mark, Phase_Singularity_Class* occurrence) {
    if (!occurrence) return;
    const std::uint8_t m = static_cast<std::uint8_t>(mark);
    const std::int32_t node_count = static_cast<std::int32_t>(Surface_Node_Set.size());
    // Cells added during the sweep are visited in the same sweep, so one sweep reaches
    // every cell a repeated sweep would; the sweep that would add nothing is skipped.
    for (std::size_t c = 0; c < occurrence->Node_Ptrs.size(); ++c) {
        const std::int32_t n = occurrence->Node_Ptrs[c];
        const std::int32_t t0 = occurrence->Sample_Ptrs[c];
        if (n < 0 || n >= node_count) continue;
        Geometry_Vertex& node = Surface_Node_Set[static_cast<std::size_t>(n)];
        if (std::vector<std::uint8_t>* flags = node.active_pattern_flags()) {
            const std::int32_t stop = std::min<std::int64_t>(static_cast<std::int64_t>(t0) + TIME_REACH,
                                                             static_cast<std::int64_t>(flags->size()) - 1);
            for (std::int32_t t = std::max(0, t0 - TIME_REACH); t <= stop; ++t)
                if (t != t0) join_if_flagged(*flags, n, t, m, *occurrence);
        }
        for (std::size_t k = 0; k < node.Neighbour_Nodes.size(); ++k) {
            const std::int32_t nb = node.Neighbour_Nodes[k];
            if (nb < 0 || nb >= node_count) continue;
            std::vector<std::uint8_t>* flags = Surface_Node_Set[static_cast<std::size_t>(nb)].active_pattern_flags();
            if (!flags) continue;
            const std::int32_t stop = std::min<std::int64_t>(static_cast<std::int64_t>(t0) + TIME_REACH,
                                                             static_cast<std::int64_t>(flags->size()) - 1);
            for (std::int32_t t = std::max(0, t0 - TIME_REACH); t <= stop; ++t)
                join_if_flagged(*flags, nb, t, m, *occurrence);
        }
    }
}

namespace {

// Non-removed node nearest to c (box test first, strict comparisons from 1e8), -1 when
// none lies within the reach.
int nearest_node_to(const std::vector<Geometry_Vertex>& nodes, const std::array<double, 3>& c) {
    double best = NEAREST_START;
    int best_node = -1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Geometry_Vertex& v = nodes[i];
        if (v.Removed) continue;
        const double dx = v.Position[0] - c[0], dy = v.Position[1] - c[1], dz = v.Position[2] - c[2];
        if (!(std::abs(dx) < CENTRAL_NODE_REACH && std::abs(dy) < CENTRAL_NODE_REACH &&
              std::abs(dz) < CENTRAL_NODE_REACH))
            continue;
        const double d = dx * dx + dy * dy + dz * dz;
        if (d < best) {
            best = d;
            best_node = static_cast<int>(i);
        }
    }
    if (best_node >= 0 && std::sqrt(best) < CENTRAL_NODE_REACH) return best_node;
    return -1;
}

}  // namespace

int Surface_Class::get_central_node(const std::vector<std::int32_t>* nodes) const {
    std::array<double, 3> centre{0.0, 0.0, 0.0};
    std::size_t counted = 0;
    if (nodes) {
        for (std::int32_t n : *nodes) {
            if (n < 0 || static_cast<std::size_t>(n) >= Surface_Node_Set.size()) continue;
            for (int a = 0; a < 3; ++a) centre[a] += Surface_Node_Set[static_cast<std::size_t>(n)].Position[a];
            ++counted;
        }
    }
    if (counted > 0)
        for (double& c : centre) c /= static_cast<double>(counted);
    return nearest_node_to(Surface_Node_Set, centre);
}

int Surface_Class::get_central_node_from_flag(char flag, long) const {
    std::array<double, 3> centre{0.0, 0.0, 0.0};
    std::size_t counted = 0;
    if (!Surface_Node_Set.empty()) {
        const std::vector<std::uint8_t>* first = Surface_Node_Set[0].active_pattern_flags();
        const std::size_t length = first ? first->size() : 0;
        for (const Geometry_Vertex& v : Surface_Node_Set) {
            const std::vector<std::uint8_t>* flags = v.active_pattern_flags();
            if (!flags) continue;
            const std::size_t stop = std::min(length, flags->size());
            for (std::size_t t = 0; t < stop; ++t)
                if ((*flags)[t] == static_cast<std::uint8_t>(flag)) {
                    for (int a = 0; a < 3; ++a) centre[a] += v.Position[a];
                    ++counted;
                }
        }
    }
    if (counted > 0)
        for (double& c : centre) c /= static_cast<double>(counted);
    return nearest_node_to(Surface_Node_Set, centre);
}
