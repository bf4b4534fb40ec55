// Coherence, recurrence and sourcing maps: comparisons of the phase signals of the data
// points with one another (phase terms in surface/egm_maps_phase_terms.h).

#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "surface/egm_maps_frame.h"
#include "surface/egm_maps_phase_terms.h"
#include "surface/surface.h"

#include <algorithm>
#include <cmath>

using namespace egm_maps;

namespace {

constexpr const char* NO_NEIGHBOURHOOD_MESSAGE = "No data points within range. Most likely connectivity matrix not computed";

// The points of the neighbourhood of node x: indices k < count whose distance (k, x) in
// the matrix lies inside the matrix and strictly between 0 and radius, and that have a
// phase (one without would make the whole pattern empty).
std::vector<std::size_t> neighbourhood(const std::vector<Data_Point>& points, const Float_Matrix_2D& distances,
                                       std::int32_t x, double radius) {
    std::vector<std::size_t> result;
    // A node outside the matrix has no neighbourhood, which callers treat like one without points
    // in range.
    if (x < 0 || x >= distances.Cols) return result;
    const std::size_t rows = distances.Rows < 0 ? 0 : static_cast<std::size_t>(distances.Rows);
    // Row k of the matrix is read as point k, so the result is meaningful only when points and
    // nodes share their indices. The smaller of the two counts keeps both reads within bounds.
    const std::size_t limit = std::min(points.size(), rows);
    for (std::size_t k = 0; k < limit; ++k) {
        const double d = distances.get_value(static_cast<std::int64_t>(k), x);
        // The lower bound leaves out the node itself, which lies at distance 0.
        if (d > 0.0 && d < radius && !points[k].Roving_Signal.Phase_Samples.empty()) result.push_back(k);
    }
    return result;
}

// Fills diagram (T x T) with the synchronisation of the neighbourhood's phase pattern
// between the instants trunc(s / T * L); returns whether the neighbourhood was empty.
bool local_recurrence(const std::vector<Data_Point>& points, const Float_Matrix_2D& distances, std::int32_t node,
                      double radius, int T, Recurrence_Diagram_Class& diagram, Tamrel_Numerical_Library& library,
                      double* mean, double* sd) {
    if (T < 0) T = 0;
    // A diagram of the right size is reused without clearing, because the loops below rewrite all
    // of its T x T cells.
    if (diagram.Diagram.Rows != T || diagram.Diagram.Cols != T) diagram.allocate_diagram(T);
    const std::vector<std::size_t> near = neighbourhood(points, distances, node, radius);
    // Instants are spread over the shortest series of the neighbourhood.
    std::size_t L = near.empty() ? 0 : points[near.front()].Roving_Signal.Phase_Samples.size();
    // Every instant is read from all neighbours, so the shortest series bounds the index. Since
    // neighbours without a phase were left out, L is 0 only for an empty neighbourhood.
    for (std::size_t k : near) L = std::min(L, points[k].Roving_Signal.Phase_Samples.size());

    // For an empty neighbourhood these terms stay in their default state, and the diagram is still
    // filled from them.
    std::vector<Phase_Terms> terms(static_cast<std::size_t>(T));
    if (L > 0) {
        std::vector<double> pattern(near.size());
        for (int s = 0; s < T; ++s) {
            // With T = 50 and L = 1024, s = 1 reads sample 20 and s = 49 reads sample 1003.
            // Because s / T stays below 1, the index stays below L.
            const std::size_t at = static_cast<std::size_t>(
                std::trunc(static_cast<double>(s) / static_cast<double>(T) * static_cast<double>(L)));
            for (std::size_t k = 0; k < near.size(); ++k)
                pattern[k] = points[near[k]].Roving_Signal.Phase_Samples[at];
            make_terms(pattern, library, terms[static_cast<std::size_t>(s)]);
        }
    }
    // Synchronisation is taken as symmetric, so only t <= s is computed and then mirrored: 1275
    // evaluations instead of 2500 for T = 50.
    for (int s = 0; s < T; ++s)
        for (int t = 0; t <= s; ++t) {
            const double g = synchronization(terms[static_cast<std::size_t>(s)], terms[static_cast<std::size_t>(t)]);
            diagram.Diagram.set_value(s, t, g);
            diagram.Diagram.set_value(t, s, g);
        }
    // The mean and deviation are written for an empty neighbourhood too, so a caller must look at
    // the returned flag before using them.
    double min = 0.0, max = 0.0;
    diagram.get_diagram_mean_SD(&min, &max, mean, sd);
    return near.empty();
}

}  // namespace

// Gives each point the mean synchronisation of its phase signal with every step-th point of the
// set. Partners are taken in blocks: one parallel pass prepares the terms of a block's partners, a
// second adds their synchronisation to the running sum and count of every point, and the division
// comes after the last block.
void Surface_Class::calculate_intra_chamber_coherence_map(int set, double, Computational_Module_Class*, int step,
                                                          User_Interaction* ui) {
    if (!set_index_valid(*this, set)) return;
    // A step of 0 would never advance the partner loop below, and a negative one would run to
    // negative indices.
    if (step < 1) {
        if (ui) ui->message("Density must be at least 1.");
        return;
    }
    progress_add(ui, "Calculating Intra Chamber Coherence");
    const std::string name = "Intra-chamber coherence";
    const int kind = add_value_kind(*this, name, "", false);
    auto& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    const int n = static_cast<int>(points.size());
    const int threads = worker_threads(*this);

    std::vector<int> partners;
    // With 10 points and a step of 4 the partners are 0, 4 and 8. The 64-bit counter cannot
    // overflow when a large step is added near the end of the int range.
    for (std::int64_t j = 0; j < n; j += step) partners.push_back(static_cast<int>(j));
    // Starting at 1 keeps the length given to partners_per_block above zero even when no point has
    // a phase.
    std::size_t longest = 1;
    for (const Data_Point& p : points) longest = std::max(longest, p.Roving_Signal.Phase_Samples.size());
    const std::size_t per_block = partners_per_block(longest);

    // Sums and counts outlive the blocks, so the block size affects memory but not which partners
    // enter a mean.
    std::vector<double> sums(static_cast<std::size_t>(n), 0.0);
    std::vector<int> counts(static_cast<std::size_t>(n), 0);
    std::vector<Phase_Terms> partner_terms;
    // Only one block of partner terms is held at a time. With 250 partners and 100 per block, the
    // blocks start at 0, 100 and 200, and the last holds 50.
    for (std::size_t first = 0; first < partners.size(); first += per_block) {
        const std::size_t last = std::min(partners.size(), first + per_block);
        const bool final_block = last == partners.size();
        partner_terms.assign(last - first, Phase_Terms{});
        for_each_point(
            static_cast<int>(last - first), threads,
            [&](int b, Tamrel_Numerical_Library& library) {
                make_terms(points[static_cast<std::size_t>(partners[first + static_cast<std::size_t>(b)])]
                               .Roving_Signal.Phase_Samples,
                           library, partner_terms[static_cast<std::size_t>(b)]);
            },
            [](int) {}, ui);
        // This pass reads the terms written by the pass before it, so the two cannot be merged.
        // Each call writes only to entry i of sums and counts, so the workers share no element.
        for_each_point(
            n, threads,
            [&](int i, Tamrel_Numerical_Library& library) {
                Phase_Terms own;
                // The point's own terms are built again in each block rather than kept for all n
                // points, trading time for memory.
                make_terms(points[static_cast<std::size_t>(i)].Roving_Signal.Phase_Samples, library, own);
                double sum = sums[static_cast<std::size_t>(i)];
                int count = counts[static_cast<std::size_t>(i)];
                // A partner without a phase has no synchronisation to add: its -1e6 would
                // spoil the mean of every point it partners.
                for (std::size_t b = first; b < last; ++b) {
                    // A point that is itself a partner would otherwise raise its mean by matching
                    // its own signal.
                    if (partners[b] == i) continue;
                    const double g = synchronization(own, partner_terms[b - first]);
                    if (g == NO_PHASE) continue;
                    sum += g;
                    ++count;
                }
                sums[static_cast<std::size_t>(i)] = sum;
                counts[static_cast<std::size_t>(i)] = count;
            },
            [&](int i) {
                // All points are visited once per block; reporting only in the last one keeps the
                // counter from running through the points repeatedly.
                if (final_block)
                    progress_counter(ui, "Calculating intra-chamber coherence, data point: ", i, n);
            },
            ui);
    }
    // Clearing alone keeps the capacity, so the block's memory is asked back before the values are
    // stored and completed.
    partner_terms.clear();
    partner_terms.shrink_to_fit();

    // A point without a phase, or without a partner that has one, gets no value.
    std::vector<double> values(static_cast<std::size_t>(n), NO_VALUE);
    // A sum of 2.4 over 3 partners gives 0.8. Dividing by the count instead of the number of
    // partners leaves out those skipped above.
    for (int i = 0; i < n; ++i)
        if (counts[static_cast<std::size_t>(i)] > 0)
            values[static_cast<std::size_t>(i)] =
                sums[static_cast<std::size_t>(i)] / static_cast<double>(counts[static_cast<std::size_t>(i)]);
    // The values must be on the points first, since complete_value is given only the kind and not
    // the values.
    store_values(*this, set, name, values);
    complete_value(*this, set, kind, ui);
}

// For each point of the current set, looks at every node of its ring and compares the phases at
// that node's neighbours nearest to and farthest from the point. A sample counts -1 when the far
// phase is greater and +1 otherwise, and the scaled sum is the value. Rings must have been
// computed before; a point without one gets 0.
std::string Surface_Class::calculate_sourcing_map(int set, Computational_Module_Class*, User_Interaction* ui) {
    const std::string name = "Wave sourcing";
    const int current = Current_Data_Points_Set_Ptr;
    const int n_current = points_in(*this, current);
    // A differing count is only reported; the calculation goes on, and the index checks below skip
    // what has no point.
    if (static_cast<std::size_t>(n_current) != Surface_Node_Set.size() && ui) ui->message(NODE_COUNT_MESSAGE);
    const int kind = add_value_kind(*this, name, "", true);
    if (n_current > 0) {
        const auto& points = Data_Point_Set[static_cast<std::size_t>(current)].Data_Points;
        const std::size_t nodes = Surface_Node_Set.size();
        const int n_progress = set_index_valid(*this, set) ? points_in(*this, set) : n_current;
        std::vector<double> values(static_cast<std::size_t>(n_current), 0.0);
        for_each_point(
            n_current, worker_threads(*this),
            [&](int i, Tamrel_Numerical_Library&) {
                const Data_Point& point = points[static_cast<std::size_t>(i)];
                const auto& P = point.Position;
                // Squared distances are enough here, as they are only compared with one another.
                auto squared = [&](std::int32_t node) {
                    const auto& q = Surface_Node_Set[static_cast<std::size_t>(node)].Position;
                    const double dx = q[0] - P[0], dy = q[1] - P[1], dz = q[2] - P[2];
                    return dx * dx + dy * dy + dz * dz;
                };
                double sum = 0.0;
                std::size_t L = 0;
                bool read_any = false;
                for (int r : point.Closest_Nodes) {
                    if (!valid_index(r, nodes)) continue;
                    std::int32_t nearest = -1, farthest = -1;
                    double near_d = 1e6, far_d = -1e6;
                    for (std::int32_t q : Surface_Node_Set[static_cast<std::size_t>(r)].Neighbour_Nodes) {
                        if (!valid_index(q, nodes)) continue;
                        const double d = squared(q);
                        if (d < near_d) {
                            near_d = d;
                            nearest = q;
                        }
                        if (d > far_d) {
                            far_d = d;
                            farthest = q;
                        }
                    }
                    // Nodes without neighbours, or whose neighbours have no point, add nothing.
                    if (nearest < 0 || farthest < 0 || nearest >= n_current || farthest >= n_current) continue;
                    // Node indices serve as point indices here, which again relies on one point
                    // per node.
                    const auto& Pn = points[static_cast<std::size_t>(nearest)].Roving_Signal.Phase_Samples;
                    const auto& Pf = points[static_cast<std::size_t>(farthest)].Roving_Signal.Phase_Samples;
                    L = Pn.size();
                    read_any = true;
                    const double upper = 0.9 * static_cast<double>(L);
                    // The first and last tenth of the series are left out: for L = 1000 the
                    // samples 100 to 899 count. The extra bound on Pf covers a far series shorter
                    // than the near one.
                    for (std::size_t s = static_cast<std::size_t>(std::trunc(0.1 * static_cast<double>(L)));
                         static_cast<double>(s) < upper && s < Pf.size(); ++s)
                        sum += Pf[s] > Pn[s] ? -1.0 : 1.0;
                }
                // The divisor uses the whole length and the whole ring, including skipped nodes.
                // Four ring nodes with L = 1000 and only +1 samples sum to 3200, and 3200 / 4000
                // gives 0.8.
                values[static_cast<std::size_t>(i)] =
                    read_any && L > 0 ? sum / (static_cast<double>(L) *
                                               static_cast<double>(point.Closest_Nodes.size()))
                                      : 0.0;
            },
            [&](int i) { progress_counter(ui, "Processing dp: ", i, n_progress, 30); },
            ui);
        store_values(*this, current, name, values);
    }
    complete_value(*this, set, kind, ui);
    return name;
}

// Builds the recurrence diagram around one node in the map's own Recurrence_Diagram, replacing
// what it held, at the size last set in Recurrence_Diagram_Size.
void Surface_Class::get_local_recurrence(int set, std::int32_t node, Computational_Module_Class*, double radius_mm,
                                         double* mean, double* sd, User_Interaction* ui) {
    // A named list lets the conditional below yield a reference; a temporary in its place would
    // make it copy all the points of the set. An invalid set thus behaves like an empty
    // neighbourhood.
    static const std::vector<Data_Point> no_points;
    const Data_Point_Set_Class* s = set_at(*this, set);
    const bool empty = local_recurrence(s ? s->Data_Points : no_points, Connectivity_Matrix, node, radius_mm,
                                        Recurrence_Diagram_Size, Recurrence_Diagram, Numerical_Library, mean, sd);
    if (empty && ui) ui->message(NO_NEIGHBOURHOOD_MESSAGE);
}

// Runs the local recurrence around every point of the current set and stores the mean and
// deviation of each diagram as two value kinds. The map's own diagram ends up as that of the last
// point.
std::string Surface_Class::calculate_recurrence_map(int set, Computational_Module_Class*, double radius_mm,
                                                    User_Interaction* ui) {
    const std::string mean_name = "Recurrence Diagram-Mean";
    const std::string sd_name = "Recurrence Diagram-SD";
    // The size is a member, so later calls of get_local_recurrence also use 50 until it is
    // changed.
    Recurrence_Diagram_Size = 50;
    Recurrence_Diagram.allocate_diagram(Recurrence_Diagram_Size);
    const int current = Current_Data_Points_Set_Ptr;
    const int n_current = points_in(*this, current);
    if (static_cast<std::size_t>(n_current) != Surface_Node_Set.size() && ui) ui->message(NODE_COUNT_MESSAGE);
    const int mean_kind = add_value_kind(*this, mean_name, "", true);
    const int sd_kind = add_value_kind(*this, sd_name, "", true);
    if (n_current > 0) {
        const auto& points = Data_Point_Set[static_cast<std::size_t>(current)].Data_Points;
        const int n_progress = set_index_valid(*this, set) ? points_in(*this, set) : n_current;
        const int threads = std::min(worker_threads(*this), n_current);
        std::vector<double> means(static_cast<std::size_t>(n_current), 0.0);
        std::vector<double> sds(static_cast<std::size_t>(n_current), 0.0);
        // Bytes rather than vector<bool>, whose packed bits would make workers that write
        // neighbouring entries race.
        std::vector<unsigned char> empty(static_cast<std::size_t>(n_current), 0);
        // Each point's diagram is built in a diagram of its own; the last point's is kept.
        const int T = Recurrence_Diagram_Size;
        Recurrence_Diagram_Class last_diagram;
        bool shown = false;
        for_each_point(
            n_current, threads,
            [&](int i, Tamrel_Numerical_Library& library) {
                // Each worker reuses one diagram for its points, which saves an allocation per
                // point; old contents do no harm because every cell is rewritten.
                thread_local Recurrence_Diagram_Class diagram;
                // Only the call for the last index touches last_diagram, so it needs no lock.
                Recurrence_Diagram_Class& d = i == n_current - 1 ? last_diagram : diagram;
                empty[static_cast<std::size_t>(i)] =
                    local_recurrence(points, Connectivity_Matrix, i, radius_mm, T, d, library,
                                     &means[static_cast<std::size_t>(i)], &sds[static_cast<std::size_t>(i)])
                        ? 1
                        : 0;
            },
            [&](int i) {
                const std::string line = progress_count("Processing dp: ", i, n_progress);
                progress_replace(ui, line);
                if (empty[static_cast<std::size_t>(i)] && ui) {
                    // Only the first empty neighbourhood raises a message; later ones go to the
                    // progress text with their index, so that a map without a matrix does not
                    // raise one message per point. The count line is then added again to stay
                    // last.
                    if (!shown) {
                        ui->message(NO_NEIGHBOURHOOD_MESSAGE);
                        shown = true;
                    } else {
                        ui->progress_add(std::string(NO_NEIGHBOURHOOD_MESSAGE) + " (data point " + std::to_string(i) + ")");
                        ui->progress_add(line);
                    }
                }
            },
            ui);
        Recurrence_Diagram.Diagram = std::move(last_diagram.Diagram);
        // Without neighbours (or phases) a diagram holds only the -1e6 of "no
        // synchronisation": its statistics are no value.
        for (int i = 0; i < n_current; ++i)
            if (empty[static_cast<std::size_t>(i)]) {
                means[static_cast<std::size_t>(i)] = NO_VALUE;
                sds[static_cast<std::size_t>(i)] = NO_VALUE;
            }
        store_values(*this, current, mean_name, means);
        store_values(*this, current, sd_name, sds);
    }
    complete_value(*this, set, mean_kind, ui);
    complete_value(*this, set, sd_kind, ui);
    return mean_name;
}
