// Intra-chamber coherence, wave sourcing and recurrence maps, against literal
// transcriptions of their definitions on the numerical library's synchronisation.

#include "test_egm_maps_support.h"

namespace {

std::vector<double> random_phase(std::size_t n, std::mt19937& rng) {
    // The range is roughly one full turn, from minus pi to pi. The generator is passed by
    // reference, so successive calls continue one seeded sequence and give different series.
    std::uniform_real_distribution<double> u(-3.14159, 3.14159);
    std::vector<double> p(n);
    for (double& x : p) x = u(rng);
    return p;
}

// The coherence of point i as defined: mean synchronisation with partners 0, step, ...
// that have a phase (the library's -1e6 for an empty series is no synchronisation); no
// value without one.
double literal_coherence(std::vector<Data_Point>& points, std::size_t i, int step) {
    Tamrel_Numerical_Library library;
    double sum = 0.0;
    int count = 0;
    // The step must be at least 1, as 0 would never advance j. Point i is skipped when the stride
    // lands on it, because a series compared with itself would raise the mean.
    for (std::size_t j = 0; j < points.size(); j += static_cast<std::size_t>(step)) {
        if (j == i) continue;
        const double g = library.get_phase_synchronization(points[i].Roving_Signal.Phase_Samples,
                                                           points[j].Roving_Signal.Phase_Samples, 1, 1, false, 0);
        // The marker is left out of both sum and count; a single -1e6 would swamp synchronisation
        // values of ordinary size.
        if (g == -1e6) continue;
        sum += g;
        ++count;
    }
    return count ? sum / count : NO_VALUE;
}

// The local recurrence as defined (the points with a phase within the radius; instants
// over the shortest of their series).
std::vector<double> literal_recurrence(const Surface_Class& m, int x, double radius, int T) {
    Tamrel_Numerical_Library library;
    const auto& points = m.Data_Point_Set[0].Data_Points;
    std::vector<std::size_t> near;
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Points beyond the matrix rows have no known distance, and since k only rises, the search
        // can end here.
        if (static_cast<std::int32_t>(k) >= m.Connectivity_Matrix.Rows) break;
        const double d = m.Connectivity_Matrix.get_value(static_cast<std::int64_t>(k), x);
        // The zero distance of a node to itself fails d > 0, so a point is not its own neighbour.
        // The radius itself is excluded as well.
        if (d > 0 && d < radius && !points[k].Roving_Signal.Phase_Samples.empty()) near.push_back(k);
    }
    // With no point near, L stays 0, A and B stay empty, and the library's -1e6 fills the whole
    // diagram.
    std::size_t L = near.empty() ? 0 : points[near[0]].Roving_Signal.Phase_Samples.size();
    for (std::size_t k : near) L = std::min(L, points[k].Roving_Signal.Phase_Samples.size());
    std::vector<double> diagram(static_cast<std::size_t>(T * T));
    // Only cells with t <= s are computed; each result is also written to the mirrored cell, so
    // the diagram is symmetric.
    for (int s = 0; s < T; ++s)
        for (int t = 0; t <= s; ++t) {
            // A and B hold one phase per nearby point, at instants s and t. The synchronisation is
            // therefore taken across the neighbourhood, not along time.
            std::vector<double> A, B;
            if (L > 0)
                for (std::size_t k : near) {
                    // Instant s of T is scaled to the shared length: s = 10, T = 20 and L = 120
                    // give sample 60. As s stays below T, the index stays below L. Dividing before
                    // multiplying matters, since another order can round differently and truncate
                    // to a neighbouring sample.
                    A.push_back(points[k].Roving_Signal.Phase_Samples[static_cast<std::size_t>(
                        std::trunc(static_cast<double>(s) / T * static_cast<double>(L)))]);
                    B.push_back(points[k].Roving_Signal.Phase_Samples[static_cast<std::size_t>(
                        std::trunc(static_cast<double>(t) / T * static_cast<double>(L)))]);
                }
            const double g = library.get_phase_synchronization(A, B, 1, 1, false, 0);
            diagram[static_cast<std::size_t>(s + t * T)] = g;
            diagram[static_cast<std::size_t>(t + s * T)] = g;
        }
    return diagram;
}

// Euclidean node distances as the connectivity matrix.
void fill_distances(Surface_Class& m) {
    const std::int32_t n = static_cast<std::int32_t>(m.Surface_Node_Set.size());
    m.Connectivity_Matrix.create_matrix(n, n);
    for (std::int32_t a = 0; a < n; ++a)
        for (std::int32_t b = 0; b < n; ++b) {
            const auto& p = m.Surface_Node_Set[static_cast<std::size_t>(a)].Position;
            const auto& q = m.Surface_Node_Set[static_cast<std::size_t>(b)].Position;
            // The diagonal becomes 0, which the recurrence relies on to leave a node out of its
            // own neighbourhood.
            m.Connectivity_Matrix.set_value(a, b, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
        }
}

}  // namespace

TEST(CoherenceMaps, IdenticalPhasesAndPartnerStride) {
    Surface_Class m = grid_map(3, 1);
    std::mt19937 rng(1);
    const std::vector<double> phase = random_phase(200, rng);
    // With one shared series, each pair is fully synchronised, so each mean must be 1.
    for (auto& p : m.Data_Point_Set[0].Data_Points) p.Roving_Signal.Phase_Samples = phase;
    Scripted_User_Interaction ui;
    m.calculate_intra_chamber_coherence_map(0, 180.0, nullptr, 1, &ui);
    for (double v : point_values(m, 0, "Intra-chamber coherence")) EXPECT_NEAR(v, 1.0, 1e-12);
    EXPECT_EQ(ui.progress_lines().front(), "Calculating intra-chamber coherence, data point: 2/3");
    EXPECT_FALSE(ui.progress_visible());

    // 250 points at step 100: partners 0, 100, 200 (itself left out).
    Surface_Class big = grid_map(25, 10);
    for (auto& p : big.Data_Point_Set[0].Data_Points) p.Roving_Signal.Phase_Samples = random_phase(40, rng);
    auto& points = big.Data_Point_Set[0].Data_Points;
    // Index 7 is no multiple of 100, so clearing it affects only its own result.
    points[7].Roving_Signal.Phase_Samples.clear();     // never a partner
    points[200].Roving_Signal.Phase_Samples.resize(25);  // a shorter partner
    big.calculate_intra_chamber_coherence_map(0, 180.0, nullptr, 100);
    const std::vector<double> v = point_values(big, 0, "Intra-chamber coherence");
    Tamrel_Numerical_Library library;
    auto sync = [&](int a, int b) {
        return library.get_phase_synchronization(points[static_cast<std::size_t>(a)].Roving_Signal.Phase_Samples,
                                                 points[static_cast<std::size_t>(b)].Roving_Signal.Phase_Samples, 1,
                                                 1, false, 0);
    };
    // A partner point has one term fewer than the others: point 0 averages over 100 and 200, and
    // point 100 over 0 and 200.
    EXPECT_NEAR(v[0], (sync(0, 100) + sync(0, 200)) / 2, 1e-12);
    EXPECT_NEAR(v[100], (sync(100, 0) + sync(100, 200)) / 2, 1e-12);
    EXPECT_EQ(v[7], NO_VALUE);  // no phase, no coherence
    // The sample mixes points with three partners, point 200 that is itself a partner and so has
    // two, and point 7, where both sides give no value.
    for (std::size_t i : {1u, 7u, 99u, 150u, 200u, 249u}) EXPECT_NEAR(v[i], literal_coherence(points, i, 100), 1e-12);
}

TEST(CoherenceMaps, StepBelowOneIsRefused) {
    Surface_Class m = grid_map(3, 1);
    const Surface_Class before = m;
    for (int step : {0, -3}) {
        Scripted_User_Interaction ui;
        ui.expect_message("Density must be at least 1.");
        m.calculate_intra_chamber_coherence_map(0, 180.0, nullptr, step, &ui);
        // The refusal comes before the kind is added, so the map's list of kinds must not grow.
        EXPECT_EQ(m.Values_List.get_values_number(), before.Values_List.get_values_number());
    }
    Scripted_User_Interaction quiet;
    // Set 3 does not exist. Unlike a bad step, this is passed over without a message, which the
    // empty transcript confirms.
    m.calculate_intra_chamber_coherence_map(3, 180.0, nullptr, 1, &quiet);  // invalid set: nothing
    EXPECT_EQ(m.Values_List.get_values_number(), 0);
    EXPECT_TRUE(quiet.transcript().empty());
}

TEST(CoherenceMaps, SourcingSignOnAHandMadeRing) {
    Surface_Class m = grid_map(3, 3);
    auto& points = m.Data_Point_Set[0].Data_Points;
    // Point 0 at node 0; its ring is node 4, whose neighbours nearest to point 0 is node 0...
    // and farthest node 8. The near neighbour leads: its phase is higher.
    for (auto& p : points) p.Roving_Signal.Phase_Samples.assign(100, 0.0);
    // Point 0 leads with phase 1 while the others stay at 0. From point 0 the near node has the
    // higher phase, so the sign is positive; from point 8 the same two series swap places and the
    // result is negative.
    points[0].Roving_Signal.Phase_Samples.assign(100, 1.0);
    points[0].Closest_Nodes = {4};
    points[8].Closest_Nodes = {4};  // seen from node 8 the roles swap: -0.8
    Scripted_User_Interaction ui;
    EXPECT_EQ(m.calculate_sourcing_map(0, nullptr, &ui), "Wave sourcing");
    const std::vector<double> v = point_values(m, 0, "Wave sourcing");
    EXPECT_DOUBLE_EQ(v[0], 0.8);
    EXPECT_DOUBLE_EQ(v[8], -0.8);
    EXPECT_EQ(v[1], 0.0);  // empty ring
    // This reads the last kind in the table, so no other kind may be added between the calculation
    // and this check.
    EXPECT_TRUE(m.Values_List.Values_Table.back().Inverted_Flag);
    EXPECT_FALSE(ui.progress_visible());
}

TEST(CoherenceMaps, MoreNodesThanPointsReadsNoMissingPoint) {
    Surface_Class m = grid_map(4, 4);
    auto& points = m.Data_Point_Set[0].Data_Points;
    // The mesh keeps 16 nodes but only points 0 to 5 remain, so a node index is no longer always a
    // valid point index.
    points.resize(6);
    std::mt19937 rng(4);
    for (auto& p : points) {
        p.Roving_Signal.Phase_Samples = random_phase(60, rng);
        // Node 5 has a point, nodes 10 and 15 exist without one, and 40 and -2 are not nodes at
        // all. A lookup through this list must cope with all three.
        p.Closest_Nodes = {5, 10, 15, 40, -2};
    }
    points[2].Roving_Signal.Phase_Samples.resize(10);  // a shorter farthest series
    fill_distances(m);
    Scripted_User_Interaction ui;
    ui.expect_message("Data points number and nodes number differs. surface");
    m.calculate_sourcing_map(0, nullptr, &ui);
    // The message is expected once per call, so it is announced again before the second map.
    ui.expect_message("Data points number and nodes number differs. surface");
    EXPECT_EQ(m.calculate_recurrence_map(0, nullptr, 2.5, &ui), "Recurrence Diagram-Mean");
    ui.verify();
    // A matrix smaller than the map: entries outside count as unknown.
    m.Connectivity_Matrix.create_matrix(3, 3);
    Scripted_User_Interaction small;
    small.expect_message("Data points number and nodes number differs. surface");
    small.expect_message("No data points within range. Most likely connectivity matrix not computed");
    m.calculate_recurrence_map(0, nullptr, 2.5, &small);
    for (const char* kind : {"Recurrence Diagram-Mean", "Recurrence Diagram-SD"})
        for (double v : point_values(m, 0, kind)) EXPECT_EQ(v, NO_VALUE) << kind;  // not the -1e6 of no diagram
    // The other empty neighbourhoods are logged, not shown.
    int logged = 0;
    // Six points have empty neighbourhoods. The first one gives the message expected above, and
    // the remaining five appear as progress lines.
    for (const std::string& line : small.transcript())
        if (line.find("progress: No data points within range") == 0) ++logged;
    EXPECT_EQ(logged, 5);
}

TEST(CoherenceMaps, LocalRecurrenceMatchesItsDefinition) {
    Surface_Class m = grid_map(5, 5);
    fill_distances(m);
    std::mt19937 rng(9);
    auto& points = m.Data_Point_Set[0].Data_Points;
    for (auto& p : points) p.Roving_Signal.Phase_Samples = random_phase(300, rng);
    // A neighbourhood that holds point 13 spreads its instants over 120 samples instead of 300,
    // for its longer members too.
    points[13].Roving_Signal.Phase_Samples.resize(120);  // unequal lengths
    // The literal version is called with the same 20, as both diagrams must have 20 x 20 cells to
    // be compared.
    m.Recurrence_Diagram_Size = 20;
    for (int node : {0, 7, 12, 24}) {
        SCOPED_TRACE(node);
        double mean = 0.0, sd = 0.0;
        m.get_local_recurrence(0, node, nullptr, 2.5, &mean, &sd);
        const std::vector<double> expected = literal_recurrence(m, node, 2.5, 20);
        ASSERT_EQ(m.Recurrence_Diagram.Diagram.Data.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_NEAR(m.Recurrence_Diagram.Diagram.Data[k], expected[k], 1e-12);
    }
    // No node within range: the message and a diagram of -1e6.
    Scripted_User_Interaction ui;
    ui.expect_message("No data points within range. Most likely connectivity matrix not computed");
    double mean = 0.0, sd = 0.0;
    m.get_local_recurrence(0, 12, nullptr, 0.5, &mean, &sd, &ui);
    // With -1e6 in each cell the mean is -1e6 and the spread 0. This direct call returns that
    // marker as it is, whereas the map stores no value for such a point.
    EXPECT_EQ(mean, -1e6);
    EXPECT_EQ(sd, 0.0);
    // The map keeps the last point's diagram and sets 50 instants.
    m.calculate_recurrence_map(0, nullptr, 2.5);
    EXPECT_EQ(m.Recurrence_Diagram_Size, 50);
    // Node 24 is the last of the 25, and its diagram now has 50 x 50 cells instead of the 20 x 20
    // used above.
    const std::vector<double> last = literal_recurrence(m, 24, 2.5, 50);
    ASSERT_EQ(m.Recurrence_Diagram.Diagram.Data.size(), last.size());
    for (std::size_t k = 0; k < last.size(); ++k) EXPECT_NEAR(m.Recurrence_Diagram.Diagram.Data[k], last[k], 1e-12);
}

TEST(CoherenceMaps, SameValuesWithOneAndFourThreads) {
    Surface_Class one = grid_map(6, 5);
    fill_distances(one);
    std::mt19937 rng(2);
    for (auto& p : one.Data_Point_Set[0].Data_Points) {
        p.Roving_Signal.Phase_Samples = random_phase(500, rng);
        p.Closest_Nodes = {0, 7, 14, 29};
    }
    // The copy is made once phases, neighbours and distances are filled in, so both maps start
    // from identical input and differ only in the thread count.
    Surface_Class four = one;
    one.Egm_Maps_Threads = 1;
    four.Egm_Maps_Threads = 4;
    for (Surface_Class* m : {&one, &four}) {
        m->calculate_intra_chamber_coherence_map(0, 180.0, nullptr, 2);
        m->calculate_sourcing_map(0, nullptr);
        m->calculate_recurrence_map(0, nullptr, 2.5);
    }
    for (const char* name :
         {"Intra-chamber coherence", "Wave sourcing", "Recurrence Diagram-Mean", "Recurrence Diagram-SD"}) {
        SCOPED_TRACE(name);
        // No tolerance is given. Floating-point sums depend on the order of their terms, so
        // sharing the work among threads must not change the order within one point's sum.
        EXPECT_TRUE(same_bits(point_values(one, 0, name), point_values(four, 0, name)));
    }
    // The diagram left behind must be that of the last point, not of whichever thread finished
    // last.
    EXPECT_TRUE(same_bits(one.Recurrence_Diagram.Diagram.Data, four.Recurrence_Diagram.Diagram.Data));
}
