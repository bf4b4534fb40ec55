// Projection of data point values onto the nodes and their interpolation over the mesh.

#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "surface/map_values.h"
#include "surface/surface.h"

#include <cmath>
#include <string>

namespace {

// One value kind of one set held contiguously for the interpolation passes: the node
// values (read with the get_value rule), which nodes a pass may change (not fixed, not
// removed), and each node's non-removed neighbours in list order. A pass over it equals
// a pass over the nodes in place, node by node in index order; store() writes back the
// nodes a pass changed.
class Interpolation_Column {
public:
    // fixed: one flag per node, the nodes no pass may change.
    Interpolation_Column(const std::vector<Geometry_Vertex>& nodes, int set, int value,
                         const std::vector<std::uint8_t>& fixed)
        : set_(set), value_(value) {
        const std::size_t n = nodes.size();
        values_.resize(n);
        movable_.resize(n);
        touched_.assign(n, 0);
        // One entry more than there are nodes: the neighbours of node i lie in neighbours_ from
        // first_[i] up to, but not including, first_[i + 1]. Nodes that keep 2, 0 and 3 neighbours
        // give 0, 2, 2, 5.
        first_.resize(n + 1);
        // Gathered for all nodes before the neighbour lists are filtered, because a list may name
        // a node with a higher index than its owner.
        std::vector<std::uint8_t> removed(n);
        std::size_t edges = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Geometry_Vertex& v = nodes[i];
            removed[i] = v.Removed;
            values_[i] = v.get_value(set, value);
            movable_[i] = !fixed[i] && !v.Removed;
            edges += v.Neighbour_Nodes.size();
        }
        // An upper bound, since the count was taken before invalid and removed neighbours are
        // dropped.
        neighbours_.reserve(edges);
        for (std::size_t i = 0; i < n; ++i) {
            first_[i] = static_cast<std::uint32_t>(neighbours_.size());
            for (std::int32_t k : nodes[i].Neighbour_Nodes) {
                // Filtering here lets pass() index values_ by neighbour without a range check.
                if (!valid_index(k, n) || removed[static_cast<std::size_t>(k)]) continue;
                neighbours_.push_back(k);
            }
        }
        first_[n] = static_cast<std::uint32_t>(neighbours_.size());
    }

    // One pass; true when a node changed by more than threshold (signed, relative). A
    // node without a valued neighbour keeps its value: a mean of nothing is no value,
    // and 0.0 would read as a measured one.
    bool pass(double threshold) {
        bool changed = false;
        for (std::size_t i = 0; i < values_.size(); ++i) {
            // A node that starts at NO_VALUE stays there through every pass: passes smooth the
            // values present and do not spread them into empty nodes.
            if (!movable_[i] || values_[i] == NO_VALUE) continue;
            double sum = 0.0;
            int count = 0;
            for (std::uint32_t e = first_[i]; e < first_[i + 1]; ++e) {
                const double v = values_[static_cast<std::size_t>(neighbours_[e])];
                if (v == NO_VALUE) continue;
                sum += v;
                ++count;
            }
            if (count == 0) continue;
            const double updated = sum / count;
            const double old = values_[i];
            // Written in place, so nodes with a higher index already average the new value within
            // the same pass. Collecting the results and writing them afterwards would give
            // different numbers.
            values_[i] = updated;
            touched_[i] = 1;
            // A move from 10 to 12 gives 0.2 and one from 10 to 8 gives -0.2, which cannot exceed
            // a threshold of zero or more. An old value of 0 is left out to avoid the division. A
            // pass can therefore alter nodes and still return false, which is why touched_ is kept
            // separately.
            if (old != 0.0 && (updated - old) / old > threshold) changed = true;
        }
        return changed;
    }

    void store(std::vector<Geometry_Vertex>& nodes) const {
        // The nodes must be those the column was built from, in the same order, as they are
        // matched by index alone.
        for (std::size_t i = 0; i < values_.size(); ++i)
            if (touched_[i]) nodes[i].set_value(set_, value_, values_[i]);
    }

private:
    int set_;
    int value_;
    std::vector<double> values_;
    std::vector<std::uint8_t> movable_;
    // Set by any pass and never cleared, so one store() after several passes covers them all.
    std::vector<std::uint8_t> touched_;
    std::vector<std::uint32_t> first_;
    std::vector<std::int32_t> neighbours_;
};

}  // namespace

void Surface_Class::project_data_points(int set) {
    if (!valid_index(set, Data_Point_Set.size())) return;
    if (Surface_Node_Set.size() < 2) return;
    if (Data_Point_Set[static_cast<std::size_t>(set)].Data_Points.empty()) return;
    // Each projection resets and refills Projection_Weight, so after this loop the weights are
    // those of the last value of type 0, not a total over the values.
    for (int i = 0; i < Values_List.get_values_number(); ++i)
        if (Values_List.get_value_type_according_to_ptr(i) == 0) project_data_points_specific_value(set, i);
}

// Projects in two passes whose order matters: box means are set first, then points overwrite the
// value of their closest node. Every node is rewritten, so nothing from an earlier projection of
// this value survives.
void Surface_Class::project_data_points_specific_value(int set, int value) {
    if (!valid_index(set, Data_Point_Set.size())) return;
    if (value < 0 || value >= Values_List.get_values_number()) return;
    if (Surface_Node_Set.empty()) return;
    std::vector<Data_Point>& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    const auto& table = Values_List.get_values_table_ref();
    // Points are read by the value's name, while nodes are addressed by its index.
    const std::string name = table[static_cast<std::size_t>(value)].Name;

    // Each point's value, read once, and whether it counts.
    std::vector<double> point_value(points.size());
    std::vector<std::uint8_t> counts(points.size());
    for (std::size_t j = 0; j < points.size(); ++j) {
        point_value[j] = points[j].get_value(name, table);
        counts[j] = point_value_mapped(points[j], point_value[j], Mapping_System_Source);
    }

    // Node pass: the plain mean of the counting points in the node's box.
    for (Geometry_Vertex& node : Surface_Node_Set) {
        // The point pass uses the weight as its count of points so far. A weight left from another
        // value would make the first point blend with the box mean instead of replacing it.
        node.Projection_Weight = 0.0;
        double sum = 0.0;
        int count = 0;
        for (std::int32_t j : node.Linked_Data_Points) {
            if (!valid_index(j, points.size()) || !counts[static_cast<std::size_t>(j)]) continue;
            sum += point_value[static_cast<std::size_t>(j)];
            ++count;
        }
        node.set_value(set, value, count > 0 ? sum / count : NO_VALUE);
    }

    // Point pass: a closest node holds the running mean of its points and is fixed.
    for (std::size_t j = 0; j < points.size(); ++j) {
        if (!counts[j]) continue;
        const int k = points[j].Closest_Node;
        if (!valid_index(k, Surface_Node_Set.size())) continue;
        Geometry_Vertex& node = Surface_Node_Set[static_cast<std::size_t>(k)];
        const double v = point_value[j];
        const double w = node.Projection_Weight;
        // The first point replaces the box mean outright; only later points are averaged with what
        // the node holds.
        if (w == 0.0) {
            node.set_value(set, value, v);
            node.Projection_Weight = 1.0;
        } else {
            // Points of 10, 20 and 60 on one node give 10, then (20 + 10 * 1) / 2 = 15, then (60 +
            // 15 * 2) / 3 = 30, their plain mean.
            node.set_value(set, value, (v + node.get_value(set, value) * w) / (w + 1.0));
            node.Projection_Weight = w + 1.0;
        }
        // With several points on one node, the last counting one in list order decides the type.
        node.Data_Point_Type = points[j].Point_Type;
    }
}

// Returns one flag per node, in node order. For a value of type 0 the flags are worked out from
// the points themselves; for anything else they come from the weights left by the latest
// projection.
std::vector<std::uint8_t> Surface_Class::nodes_fixed_for_value(int set, int value) {
    std::vector<std::uint8_t> fixed(Surface_Node_Set.size(), 0);
    const bool from_points = valid_index(set, Data_Point_Set.size()) && value >= 0 &&
                             value < Values_List.get_values_number() &&
                             Values_List.get_value_type_according_to_ptr(value) == 0;
    if (!from_points) {
        for (std::size_t i = 0; i < Surface_Node_Set.size(); ++i) fixed[i] = Surface_Node_Set[i].Projection_Weight > 0.0;
        return fixed;
    }
    const auto& table = Values_List.get_values_table_ref();
    const std::string name = table[static_cast<std::size_t>(value)].Name;
    for (Data_Point& point : Data_Point_Set[static_cast<std::size_t>(set)].Data_Points) {
        if (!valid_index(point.Closest_Node, Surface_Node_Set.size())) continue;
        // The same test as in the projection, so the flagged nodes are those its point pass
        // writes. The weights cannot serve here, as they may belong to another value projected
        // since.
        if (point_value_mapped(point, point.get_value(name, table), Mapping_System_Source))
            fixed[static_cast<std::size_t>(point.Closest_Node)] = 1;
    }
    return fixed;
}

// Returns 1 on every path, invalid arguments included. The outcome is in *changed, which is only
// ever set to true, so a caller must clear it beforehand; it may be null.
int Surface_Class::interpolate_one_value_one_step(int value, bool* changed, int set) {
    if (!valid_index(set, Data_Point_Set.size())) return 1;
    if (value < 0 || value >= Values_List.get_values_number()) return 1;
    Interpolation_Column column(Surface_Node_Set, set, value, nodes_fixed_for_value(set, value));
    if (column.pass(Interpolation_Change_Threshold) && changed) *changed = true;
    column.store(Surface_Node_Set);
    return 1;
}

// The weights of all nodes are reset even where a node has no slot for this set and value, so no
// node counts as fixed by weight afterwards.
void Surface_Class::clear_node_values(int set, int value) {
    if (set < 0 || value < 0) return;
    for (Geometry_Vertex& node : Surface_Node_Set) {
        node.Projection_Weight = 0.0;
        if (static_cast<std::size_t>(set) < node.Values.size() &&
            static_cast<std::size_t>(value) < node.Values[static_cast<std::size_t>(set)].size())
            node.Values[static_cast<std::size_t>(set)][static_cast<std::size_t>(value)] = NO_VALUE;
    }
}

// Does nothing unless flag is 0. All values are projected before any is interpolated, since values
// of another type take their fixed nodes from the weights the projection leaves.
void Surface_Class::interpolate_all_values(int flag, int set, User_Interaction* ui) {
    if (!valid_index(set, Data_Point_Set.size())) return;
    if (flag != 0) return;
    if (Data_Point_Set[static_cast<std::size_t>(set)].Data_Points.size() < 3) {
        // Too few points to map: the values of points no longer in the set go.
        for (int i = 0; i < Values_List.get_values_number(); ++i)
            if (Values_List.get_value_type_according_to_ptr(i) == 0) clear_node_values(set, i);
        return;
    }
    progress_add(ui, "Projecting data points...");
    project_data_points(set);
    for (int i = 0; i < Values_List.get_values_number(); ++i) {
        // Values of interpolation type 0 keep what the projection gave them.
        if (Values_List.get_value_interpolation_type_according_to_ptr(i) == 0) continue;
        progress_add(ui, "Interpolating value:" + Values_List.get_value_name_according_to_ptr(i) + "...");
        Interpolation_Column column(Surface_Node_Set, set, i, nodes_fixed_for_value(set, i));
        // Ends at the first pass without a change above the threshold, or at the pass limit. The
        // column holds the intermediate values, so the nodes are written once, after the loop.
        for (int pass = 0; pass < INTERPOLATION_PASSES_ALL_VALUES; ++pass)
            if (!column.pass(Interpolation_Change_Threshold)) break;
        column.store(Surface_Node_Set);
    }
}

// Projects the value whatever its type, then repeats passes until one reports no change or the cap
// is reached. The progress display is hidden on every path, also when nothing is run.
void Surface_Class::interpolate_specific_value(int flag, int set, int value, User_Interaction* ui) {
    const bool run = flag == 0 && valid_index(set, Data_Point_Set.size()) &&
                     Data_Point_Set[static_cast<std::size_t>(set)].Data_Points.size() >= 3 && value >= 0 &&
                     value < Values_List.get_values_number();
    if (run) {
        project_data_points_specific_value(set, value);
        Interpolation_Column column(Surface_Node_Set, set, value, nodes_fixed_for_value(set, value));
        int passes = 0;
        while (column.pass(Interpolation_Change_Threshold)) {
            if (++passes >= INTERPOLATION_PASS_CAP) {
                if (ui) ui->progress_add("Interpolation stopped after " + std::to_string(passes) + " passes.");
                break;
            }
        }
        column.store(Surface_Node_Set);
    } else if (flag == 0 && valid_index(set, Data_Point_Set.size()) && value >= 0 &&
               value < Values_List.get_values_number()) {
        clear_node_values(set, value);  // too few points to map this kind
    }
    if (ui) ui->progress_hide();
}

void Surface_Class::interpolate_LAT_value(int flag, int set, User_Interaction* ui) {
    const int value = Values_List.get_LAT_value_ptr();
    // The early return has to hide the progress display itself, as interpolate_specific_value does
    // on its own paths.
    if (value < 0) {
        if (ui) ui->progress_hide();
        return;
    }
    interpolate_specific_value(flag, set, value, ui);
}

void Surface_Class::interpolate_Bipolar_amplitude_value(int flag, int set, User_Interaction* ui) {
    const int value = Values_List.get_Voltage_Amplitude_value_ptr();
    if (value < 0) {
        if (ui) ui->progress_hide();
        return;
    }
    interpolate_specific_value(flag, set, value, ui);
}

// Unlike the interpolation passes, this holds no node fixed and also fills nodes without a value.
// It works in place in index order, so a value can travel far in one call: in a chain 0-1-2 where
// only node 0 holds 6, node 1 becomes 6 and then node 2 does too.
int Surface_Class::smooth_map_value(int set, int value) {
    if (!valid_index(set, Data_Point_Set.size())) return 1;
    if (value < 0 || value >= Values_List.get_values_number()) return 1;
    const std::size_t n = Surface_Node_Set.size();
    for (Geometry_Vertex& node : Surface_Node_Set) {
        double sum = 0.0;
        int count = 0;
        for (std::int32_t k : node.Neighbour_Nodes) {
            if (!valid_index(k, n)) continue;
            const double v = Surface_Node_Set[static_cast<std::size_t>(k)].get_value(set, value);
            if (v == NO_VALUE) continue;
            sum += v;
            ++count;
        }
        // Without a valued neighbour the node keeps what it has, which also avoids dividing by
        // zero.
        if (count > 0) node.set_value(set, value, sum / count);
    }
    return 1;
}

bool Surface_Class::node_values_valid(int node) const {
    return node_values_valid_specific_value(node, Values_List.get_current_value_ptr());
}

bool Surface_Class::node_values_valid_specific_value(int node, int value) const {
    // Checked first, because the current set's index is passed to get_value below.
    if (!data_points_set_ptr_in_range()) return false;
    if (!valid_index(node, Surface_Node_Set.size())) return false;
    return Surface_Node_Set[static_cast<std::size_t>(node)].get_value(Current_Data_Points_Set_Ptr, value) != NO_VALUE;
}
