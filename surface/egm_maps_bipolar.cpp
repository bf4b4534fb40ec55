// A set of synthetic bipolar points made from pairs of unipolar points, and the phase
// value of the current set at one sample index.

#include "surface/egm_maps_frame.h"
#include "surface/surface.h"
#include "numerics/conversions.h"
#include "numerics/index_checks.h"

#include <set>
#include <utility>

using namespace egm_maps;

// Pairs each point that has a valid current value with the neighbour whose signal differs from its
// own by the largest amplitude, and turns the pair into one point halfway between them. The new
// set is appended even when no pair was found.
void Surface_Class::create_bipolar_map_from_unipoles(int set, double radius_mm) {
    Data_Point_Set_Class* source = set_at(*this, set);
    if (!source) return;
    // The loop reads Neighbouring_Data_Points, so the lists must be made for this radius first.
    source->calculate_neighboring_data_points(radius_mm);

    Data_Point_Set_Class bipolar;
    bipolar.Name = "Bipolar set " + shortest_double_text(radius_mm) + "mm";
    auto& table = Values_List.get_values_table_ref();
    const std::string current_name = Values_List.Current_Value_Name;
    std::set<std::pair<int, int>> used;
    auto& points = source->Data_Points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Data_Point& p = points[i];
        if (!p.is_data_point_value_valid(current_name, table)) continue;
        if (p.Neighbouring_Data_Points.empty()) continue;
        int partner = -1;
        double best = -1e6;
        for (int j : p.Neighbouring_Data_Points) {
            if (!valid_index(j, points.size())) continue;
            const double amplitude = Numerical_Library.get_amplitude_of_egms_difference(
                points[static_cast<std::size_t>(j)].Roving_Signal.Samples, p.Roving_Signal.Samples);
            // The strict comparison keeps the first of several neighbours with equal amplitude.
            if (amplitude > best) {
                best = amplitude;
                partner = j;
            }
        }
        if (partner < 0) continue;
        const int a = static_cast<int>(i);
        // When 3 and 7 choose each other, 3 records {3, 7} and the reversed lookup stops 7 from
        // making the pair again. A point may still belong to several pairs, as when 5 also chooses
        // 7.
        if (used.count({a, partner}) || used.count({partner, a})) continue;
        used.insert({a, partner});

        const Data_Point& m = points[static_cast<std::size_t>(partner)];
        // Starting from a copy keeps every field of p that is not replaced below.
        Data_Point b = p;
        // Signals of 2000 and 1500 samples give a difference of 1500; the two reference signals
        // keep their full lengths.
        const std::size_t shared = std::min(p.Roving_Signal.Samples.size(), m.Roving_Signal.Samples.size());
        b.Roving_Signal.Samples.assign(shared, 0.0);
        for (std::size_t k = 0; k < shared; ++k)
            b.Roving_Signal.Samples[k] = m.Roving_Signal.Samples[k] - p.Roving_Signal.Samples[k];
        b.Roving_Signal.Name = std::to_string(p.Identifier) + " " + p.Roving_Signal.Name + " - " +
                               std::to_string(m.Identifier) + " " + m.Roving_Signal.Name;
        b.Reference_Signal.Samples = p.Roving_Signal.Samples;
        b.Reference_Signal.Name = p.Roving_Signal.Name;
        b.Reference_Signal_2.Samples = m.Roving_Signal.Samples;
        b.Reference_Signal_2.Name = m.Roving_Signal.Name;
        for (int c = 0; c < 3; ++c)
            b.Position[static_cast<std::size_t>(c)] =
                0.5 * m.Position[static_cast<std::size_t>(c)] + 0.5 * p.Position[static_cast<std::size_t>(c)];
        bipolar.Data_Points.push_back(std::move(b));
    }
    // Appending can move the sets in memory and leave source and points dangling, so it comes
    // last.
    Data_Point_Set.push_back(std::move(bipolar));
}

void Surface_Class::set_phase_value_of_map_to_specific_time_point(std::int32_t sample) {
    const std::string name = "Instantaneous phase";
    const int kind = Values_List.get_value_ptr(name);
    if (kind < 0) return;
    const int current = Current_Data_Points_Set_Ptr;
    Data_Point_Set_Class* s = set_at(*this, current);
    if (!s) return;
    auto& table = Values_List.get_values_table_ref();
    auto& points = s->Data_Points;
    // A negative sample changes no point, yet the nodes are still refreshed from the stored
    // values.
    if (sample >= 0)
        for (Data_Point& p : points) {
            const auto& phase = p.Roving_Signal.Phase_Samples;
            // A point whose phase series is too short keeps its earlier value.
            if (phase.size() > static_cast<std::size_t>(sample))
                p.set_value(name, phase[static_cast<std::size_t>(sample)], table);
        }
    // With equal counts each node copies the value of its closest point directly; otherwise the
    // values are projected.
    if (points.size() != Surface_Node_Set.size()) {
        project_value(*this, current, kind);
        return;
    }
    for (Geometry_Vertex& v : Surface_Node_Set) {
        const std::int32_t c = v.Closest_Data_Point;
        if (!valid_index(c, points.size())) continue;
        v.set_value(current, kind, points[static_cast<std::size_t>(c)].get_value(name, table));
    }
}
