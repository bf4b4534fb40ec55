// Transfer-entropy maps: ring maxima with directions, strength against a reference point,
// and the sourcing map against literal per-pair transfer entropies.

#include "test_egm_maps_support.h"

namespace {

// Random activations (about every 60-140 samples) on signals of the given lengths.
void random_activations(Surface_Class& m, std::mt19937& rng, std::size_t min_len, std::size_t max_len) {
    std::uniform_int_distribution<std::size_t> length(min_len, max_len);
    std::uniform_int_distribution<int> gap(60, 140);
    // Each point draws its length first and its gaps after, all from the one generator, so the
    // data depend on the seed and on the order of the points.
    for (auto& p : m.Data_Point_Set[0].Data_Points) {
        p.Roving_Signal.Samples.assign(length(rng), 0.0);
        p.Roving_Signal.Local_Activations.Activations.clear();
        // The first activation falls at 20 to 46, a third of a gap, and the loop stops before the
        // signal end, so every index is valid for the length just drawn.
        for (int s = gap(rng) / 3; s < static_cast<int>(p.Roving_Signal.Samples.size()); s += gap(rng)) {
            Local_Activation_Class a;
            a.Sample_Index = s;
            p.Roving_Signal.Local_Activations.Activations.push_back(a);
        }
    }
}

// The strength of (P, Q) through the library's own transfer entropy of the two trains.
double literal_strength(const Data_Point& P, const Data_Point& Q, int delay) {
    // P is the first train and Q the second. The result is the entropy from P to Q minus the one
    // from Q to P, so it is positive when P drives Q more than the reverse. The tests pass the
    // ring or reference point as P and the mapped point as Q.
    Tamrel_Numerical_Library library;
    const std::vector<int> a =
        library.create_01_signal_from_egm(P.Roving_Signal.Samples, P.Roving_Signal.Local_Activations.Activations, 20);
    const std::vector<int> b =
        library.create_01_signal_from_egm(Q.Roving_Signal.Samples, Q.Roving_Signal.Local_Activations.Activations, 20);
    double aa = 0, ab = 0, ba = 0, bb = 0;
    library.get_Transfer_Entropy(a, b, &aa, &ab, &ba, &bb, delay);
    return ab - ba;
}

}  // namespace

// The reference result is built the plain way, one library call per ordered pair, and the map must
// match it to the last bit for a positive, a zero and a negative delay and for one longer than any
// signal.
TEST(TransferEntropyMaps, SourcingIsBitIdenticalToLiteralPairs) {
    Surface_Class m = grid_map(10, 6);  // 60 points
    std::mt19937 rng(21);
    random_activations(m, rng, 700, 1000);
    auto& points = m.Data_Point_Set[0].Data_Points;
    // resize changes the sample count only; the activation lists stay as drawn. The other 40
    // points keep random lengths, so pairs of equal and of unequal length both occur.
    for (std::size_t k = 0; k < 20; ++k) points[k].Roving_Signal.Samples.resize(900);  // some share a length
    points[5].Roving_Signal.Local_Activations.Activations.clear();  // an all-zero train
    for (int delay : {3, 0, -4, 5000}) {
        SCOPED_TRACE(delay);
        Scripted_User_Interaction ui;
        EXPECT_EQ(m.calculate_sourcing_TE_map(0, nullptr, delay, &ui), "TE Sourcing");
        // rfind with position 0 tests for a prefix, since the time estimate after it varies
        // between runs. The 3540 pairs are 60 * 59, each ordered pair counted once and none with
        // itself.
        EXPECT_EQ(ui.progress_lines().front().rfind("TE sourcing: 3540 pairs, about ", 0), 0u)
            << ui.progress_lines().front();
        const std::vector<double> fast = point_values(m, 0, "TE Sourcing");
        Tamrel_Numerical_Library library;
        std::vector<std::vector<int>> trains;
        for (const Data_Point& p : points)
            trains.push_back(library.create_01_signal_from_egm(p.Roving_Signal.Samples,
                                                               p.Roving_Signal.Local_Activations.Activations, 20));
        std::vector<double> literal(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            double sum = 0.0;
            int count = 0;
            for (std::size_t j = 0; j < points.size(); ++j) {
                if (j == i) continue;
                double aa = 0, ab = 0, ba = 0, bb = 0;
                // Point j comes first and point i second, so the sum collects how strongly the
                // others drive point i.
                library.get_Transfer_Entropy(trains[j], trains[i], &aa, &ab, &ba, &bb, delay);
                // Floating-point addition depends on order, so adding in ascending j is part of
                // what the bitwise comparison fixes.
                sum += ab - ba;
                ++count;
            }
            // count is 59 here; the point itself is left out of the mean as well as the sum.
            literal[i] = sum / count;
        }
        EXPECT_TRUE(same_bits(fast, literal));
        if (delay == 3) {
            // same_bits only reports true or false; these comparisons print both numbers when a
            // point differs.
            for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(fast[k], literal[k]) << k;
        }
    }
}

// With two points the mean runs over a single pair, so each value must equal the plain strength of
// the other point on this one. The nodes receive nothing from so small a set.
TEST(TransferEntropyMaps, TwoPointsAndFewPointsStayOnPoints) {
    Surface_Class m = grid_map(2, 1);
    std::mt19937 rng(3);
    random_activations(m, rng, 600, 600);
    auto& points = m.Data_Point_Set[0].Data_Points;
    m.calculate_sourcing_TE_map(0, nullptr, 3);
    const std::vector<double> v = point_values(m, 0, "TE Sourcing");
    EXPECT_EQ(v[0], literal_strength(points[1], points[0], 3));
    EXPECT_EQ(v[1], literal_strength(points[0], points[1], 3));
    for (const Geometry_Vertex& node : m.Surface_Node_Set) EXPECT_TRUE(node.Values.empty());
}

TEST(TransferEntropyMaps, AnsweringNoToTheEstimateChangesNothing) {
    Surface_Class m = grid_map(4, 2);
    std::mt19937 rng(8);
    random_activations(m, rng, 500, 500);
    // An estimate is never below 0, so a limit of -1 makes even this tiny map ask.
    m.TE_Sourcing_Ask_Above_Seconds = -1.0;  // every run counts as long
    // Taken after the limit is set and before the run, so the comparisons below show only what the
    // refused run changed.
    const Surface_Class before = m;
    Scripted_User_Interaction ui;
    // The number depends on the machine, so the pattern fixes just its form: digits with one
    // decimal.
    ui.expect_question(Regex("Transfer entropy sourcing will take about [0-9]+\\.[0-9] minutes\\. Continue\\?"),
                       User_Interaction::Answer::No);
    EXPECT_EQ(m.calculate_sourcing_TE_map(0, nullptr, 3, &ui), "");
    EXPECT_EQ(m.Values_List.get_values_number(), before.Values_List.get_values_number());
    for (std::size_t k = 0; k < m.Data_Point_Set[0].Data_Points.size(); ++k)
        EXPECT_EQ(m.Data_Point_Set[0].Data_Points[k].Values, before.Data_Point_Set[0].Data_Points[k].Values);
    // Batch runs only log the estimate.
    Scripted_User_Interaction batch;
    // No question is scripted for this run although the limit is still -1; with the last argument
    // true the map goes ahead and returns its name.
    EXPECT_EQ(m.calculate_sourcing_TE_map(0, nullptr, 3, &batch, true), "TE Sourcing");
    EXPECT_GE(m.estimate_sourcing_TE_map_seconds(0, 3), 0.0);
    // grid_map creates set 0 only, so set 4 does not exist and the estimate is 0.
    EXPECT_EQ(m.estimate_sourcing_TE_map_seconds(4, 3), 0.0);
}

TEST(TransferEntropyMaps, RingMaximaAndDirections) {
    Surface_Class m = grid_map(4, 3);
    std::mt19937 rng(5);
    random_activations(m, rng, 800, 800);
    auto& points = m.Data_Point_Set[0].Data_Points;
    auto& table = m.Values_List.Values_Table;
    // Point 0: ring of everyone; point 1: ring of itself only (strength 0): keeps values;
    // point 2: ring with indices outside the set.
    for (std::size_t k = 0; k < points.size(); ++k) points[0].Closest_Nodes.push_back(static_cast<int>(k));
    points[1].Closest_Nodes = {1};
    // Stored before the run, so the map has to reuse this kind rather than add a second one, and
    // has to leave the value when no ring point has a positive strength.
    points[1].set_value("Transfer entropy Amp", 42.0, table);
    // With 12 points the valid indices are 0 to 11. Here -1, 12 and 500 must be skipped, and only
    // 3 takes part.
    points[2].Closest_Nodes = {-1, 12, 500, 3};
    // Point 3's ring node 4 sits at point 3's place and gives a positive strength.
    points[4].Position = points[3].Position;
    // Exchanging the two signals exchanges the roles of the trains and so turns the sign of the
    // strength. Without a positive strength point 3 would get no value to check.
    if (literal_strength(points[4], points[3], 3) <= 0) std::swap(points[3].Roving_Signal, points[4].Roving_Signal);
    points[3].Closest_Nodes = {4};
    Scripted_User_Interaction ui;
    EXPECT_EQ(m.calculate_TE_map(0, nullptr, 3, &ui), "Transfer entropy Amp");
    EXPECT_FALSE(ui.progress_visible());
    for (const char* name : {"Transfer entropy x", "Transfer entropy y", "Transfer entropy z", "Transfer entropy Amp"})
        EXPECT_EQ(kinds_named(m, name), 1);
    // The components must be registered in the order x, y, z.
    EXPECT_LT(m.Values_List.get_value_ptr("Transfer entropy x"), m.Values_List.get_value_ptr("Transfer entropy y"));
    EXPECT_LT(m.Values_List.get_value_ptr("Transfer entropy y"), m.Values_List.get_value_ptr("Transfer entropy z"));
    EXPECT_TRUE(table[static_cast<std::size_t>(m.Values_List.get_value_ptr("Transfer entropy x"))].Inverted_Flag);

    // Starting at 0 admits positive strengths only, and the strict comparison keeps the first of
    // equal maxima.
    double best = 0.0;
    std::size_t best_k = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double g = literal_strength(points[k], points[0], 3);
        if (g > best) {
            best = g;
            best_k = k;
        }
    }
    ASSERT_GT(best, 0.0);
    // The map stores the strength times 1000.
    EXPECT_EQ(points[0].get_value("Transfer entropy Amp", table), best * 1000.0);
    const auto& pb = points[best_k].Position;
    // Point 0 lies at the origin, so the position of the winner is also the vector towards it, and
    // dividing by its length gives a unit direction. A winner at (2, 1, 0) has D = 2.236 and the
    // direction (0.894, 0.447, 0).
    const double D = std::hypot(pb[0], pb[1], pb[2]);
    EXPECT_DOUBLE_EQ(points[0].get_value("Transfer entropy x", table), pb[0] / D);
    EXPECT_DOUBLE_EQ(points[0].get_value("Transfer entropy y", table), pb[1] / D);
    EXPECT_EQ(points[1].get_value("Transfer entropy Amp", table), 42.0);
    EXPECT_EQ(points[3].get_value("Transfer entropy Amp", table), literal_strength(points[4], points[3], 3) * 1000.0);
    // Both points share one place, so the distance is 0. The direction must come out as 0 and not
    // as the NaN of 0 / 0, while the amplitude is still stored.
    EXPECT_EQ(points[3].get_value("Transfer entropy x", table), 0.0);
    EXPECT_EQ(points[3].get_value("Transfer entropy y", table), 0.0);
}

TEST(TransferEntropyMaps, AgainstAReferencePoint) {
    Surface_Class m = grid_map(3, 2);
    std::mt19937 rng(6);
    random_activations(m, rng, 700, 900);
    auto& points = m.Data_Point_Set[0].Data_Points;
    auto& table = m.Values_List.Values_Table;
    // The reference point is not compared with itself, so this earlier value has to survive the
    // run.
    points[2].set_value("Transfer entropy Amp", 9.0, table);
    m.calculate_TE_map_vs_DP(0, 2, nullptr, 3);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 2) {
            EXPECT_EQ(points[i].get_value("Transfer entropy Amp", table), 9.0);
        } else {
            EXPECT_EQ(points[i].get_value("Transfer entropy Amp", table),
                      literal_strength(points[2], points[i], 3) * 1000.0);
        }
    }
    // The indices run from 0 to 5: one below, one just past the end and one far outside.
    for (int reference : {-1, 6, 100}) {
        const Surface_Class before = m;
        Scripted_User_Interaction ui;
        ui.expect_message("Reference data point not in the current set.");
        EXPECT_EQ(m.calculate_TE_map_vs_DP(0, reference, nullptr, 3, &ui), "");
        EXPECT_EQ(m.Data_Point_Set[0].Data_Points[0].Values, before.Data_Point_Set[0].Data_Points[0].Values);
    }
}

TEST(TransferEntropyMaps, SameValuesWithOneAndFourThreads) {
    Surface_Class one = grid_map(6, 4);
    std::mt19937 rng(12);
    random_activations(one, rng, 600, 800);
    // The four ring indices fit the 24 points, and every point shares this ring, including the
    // ring members themselves.
    for (auto& p : one.Data_Point_Set[0].Data_Points) p.Closest_Nodes = {0, 5, 11, 23};
    Surface_Class four = one;
    one.Egm_Maps_Threads = 1;
    four.Egm_Maps_Threads = 4;
    for (Surface_Class* m : {&one, &four}) {
        m->calculate_TE_map(0, nullptr, 3);
        // This overwrites the amplitudes of the ring map except at its reference, point 4. The
        // amplitude comparison below therefore covers both maps, the ring map through point 4
        // alone.
        m->calculate_TE_map_vs_DP(0, 4, nullptr, 3);
        m->calculate_sourcing_TE_map(0, nullptr, 3);
    }
    for (const char* name : {"Transfer entropy x", "Transfer entropy Amp", "TE Sourcing"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(same_bits(point_values(one, 0, name), point_values(four, 0, name)));
    }
}
