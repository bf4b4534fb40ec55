// Kappa of the static pattern maps of two recordings of one geometry.

#include "surface/s1s2_kappa.h"

#include <cmath>
#include <vector>

#include "surface/pattern_cutoff.h"
#include "surface/surface.h"

namespace {

// The map cut for the kind over the window, then 1 where "AcQmap <kind>" (set 0) > 0.
std::vector<char> present_nodes(Surface_Class& map, const std::string& kind, double drop_percent,
                                long window_samples, User_Interaction* ui) {
    // The cutoff has to run before the value is looked up and read below, because it leaves the
    // thresholded static map that the loop tests.
    pattern_cutoff_procedure(map, kind, drop_percent, Sample_Window::samples(0, window_samples), {}, ui);
    // The index is looked up on each map separately, so the two maps may hold the value at
    // different places in their lists.
    const int value = map.Values_List.get_value_ptr("AcQmap " + kind);
    std::vector<char> present;
    present.reserve(map.Surface_Node_Set.size());
    // A NaN value compares false here and so counts as absent.
    for (const Geometry_Vertex& node : map.Surface_Node_Set) present.push_back(node.get_value(0, value) > 0.0);
    return present;
}

}  // namespace

double s1s2_kappa(Surface_Class& map_a, Surface_Class& map_b, const std::string& kind, double drop_percent,
                  long window_samples, double& low, double& high, User_Interaction* ui) {
    const std::vector<char> a = present_nodes(map_a, kind, drop_percent, window_samples, ui);
    const std::vector<char> b = present_nodes(map_b, kind, drop_percent, window_samples, ui);
    // Nodes are paired by index alone, so unequal counts leave no pairing to tabulate.
    if (a.size() != b.size()) return std::nan("");
    int both = 0, only_a = 0, only_b = 0, neither = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        // Each node enters exactly one cell, so the four counts add up to a.size(): a = 1,1,0,0
        // and b = 1,0,0,1 give one node in each.
        if (a[k] && b[k]) ++both;
        else if (a[k]) ++only_a;
        else if (b[k]) ++only_b;
        else ++neither;
    }
    return Surface_Class::kappa_of_table(both, only_a, only_b, neither, static_cast<int>(a.size()), low, high);
}
