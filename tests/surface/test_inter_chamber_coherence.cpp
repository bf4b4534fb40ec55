// The inter-chamber coherence of a two-chamber study against its literal definition.

#include "support/af_study_fixtures.h"
#include "support/inter_chamber_reference.h"
#include "surface/study.h"
#include "test_egm_maps_support.h"

#include <functional>
#include <tuple>

namespace {

constexpr const char* KIND = "Inter-chamber coherence";

// An AF-like phase: a wrapped random walk of about one turn per `cycle` samples.
std::vector<double> walking_phase(std::size_t n, double cycle, std::mt19937& rng) {
    std::normal_distribution<double> step(2.0 * M_PI / cycle, 0.05);
    std::vector<double> p(n);
    double u = std::uniform_real_distribution<double>(-M_PI, M_PI)(rng);
    for (double& x : p) {
        u += step(rng);
        x = std::remainder(u, 2.0 * M_PI);
    }
    return p;
}

// Two maps (grids of points) whose points carry phases from `phase(map, point)`.
STUDY_Class two_chamber_study(int points_a, int points_b,
                              const std::function<std::vector<double>(int, int)>& phase) {
    STUDY_Class study;
    study.Surfaces.push_back(grid_map(points_a, 1));
    study.Surfaces.push_back(grid_map(points_b, 1));
    for (int m = 0; m < 2; ++m) {
        auto& points = study.Surfaces[static_cast<std::size_t>(m)].Data_Point_Set[0].Data_Points;
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i].Roving_Signal.Phase_Samples = phase(m, static_cast<int>(i));
    }
    return study;
}

// Random phases of lengths between 0 and 5,000 samples (every 7th point without phase).
STUDY_Class random_study(int points_a, int points_b, unsigned seed) {
    std::mt19937 rng(seed);
    return two_chamber_study(points_a, points_b, [&](int, int i) {
        if (i % 7 == 3) return std::vector<double>{};
        const std::size_t n = 4000 + static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 1000)(rng));
        return walking_phase(n, 180.0, rng);
    });
}

std::vector<double> inter_values(STUDY_Class& study, int map) {
    return point_values(study.Surfaces[static_cast<std::size_t>(map)], 0, KIND);
}

}  // namespace

// Invalid maps or sets (the sets counted on the first map) change nothing; valid set
// indices other than 0 still work on set 0.
TEST(InterChamberCoherence, ArgumentTable) {
    const std::vector<std::tuple<int, int, int, int, bool>> cases = {
        {-1, 1, 0, 0, false}, {0, -1, 0, 0, false}, {2, 0, 0, 0, false}, {0, 2, 0, 0, false},
        {0, 1, -1, 0, false}, {0, 1, 0, -1, false}, {0, 1, 1, 0, false},  {0, 1, 0, 1, false},
        {1, 0, 1, 1, true},   {0, 1, 0, 0, true},   {1, 1, 0, 0, true},
    };
    std::mt19937 rng(5);
    for (const auto& [a, b, set_a, set_b, computes] : cases) {
        STUDY_Class study = two_chamber_study(5, 5, [&](int, int) { return walking_phase(400, 90.0, rng); });
        // Map 1 has a second set, map 0 only one.
        study.Surfaces[1].Data_Point_Set.push_back(study.Surfaces[1].Data_Point_Set[0]);
        const std::size_t kinds0 = study.Surfaces[0].Values_List.Values_Table.size();
        const std::size_t kinds1 = study.Surfaces[1].Values_List.Values_Table.size();
        Scripted_User_Interaction ui;
        study.calculate_inter_chamber_coherence_map(a, b, set_a, set_b, 180.0, &ui);
        SCOPED_TRACE(testing::Message() << a << " " << b << " " << set_a << " " << set_b);
        if (!computes) {
            EXPECT_EQ(study.Surfaces[0].Values_List.Values_Table.size(), kinds0);
            EXPECT_EQ(study.Surfaces[1].Values_List.Values_Table.size(), kinds1);
            EXPECT_TRUE(ui.progress_lines().empty());
            continue;
        }
        EXPECT_EQ(kinds_named(study.Surfaces[static_cast<std::size_t>(a)], KIND), 1);
        EXPECT_EQ(kinds_named(study.Surfaces[static_cast<std::size_t>(1 - a)], KIND), 0);
        for (double v : inter_values(study, a)) EXPECT_GT(v, 0.0);
        const auto& kind = study.Surfaces[static_cast<std::size_t>(a)].Values_List.Values_Table.back();
        EXPECT_EQ(kind.Unit, "");
        EXPECT_EQ(kind.Value_Type, 0);
        ASSERT_EQ(ui.progress_lines().size(), 2u);
        EXPECT_EQ(ui.progress_lines()[0], "Calculating Inter Chamber Coherence");
        EXPECT_EQ(ui.progress_lines()[1],
                  "Calculating interchamber coherence of geo:" + std::to_string(a) + " Data point: 4/5");
    }
    // A second map without sets: nothing.
    STUDY_Class study = two_chamber_study(3, 3, [&](int, int) { return walking_phase(100, 90.0, rng); });
    study.Surfaces[1].Data_Point_Set.clear();
    study.calculate_inter_chamber_coherence_map(0, 1, 0, 0, 180.0);
    EXPECT_EQ(kinds_named(study.Surfaces[0], KIND), 0);
}

// Partners are the points 0, 20, 40, ...: points 1 to 19 and 21 on, equal to the point
// compared, are not seen; point 20 is.
TEST(InterChamberCoherence, EveryTwentiethPartner) {
    std::mt19937 rng(11);
    const std::vector<double> own = walking_phase(3000, 150.0, rng);
    const std::vector<double> unrelated = walking_phase(3000, 97.0, rng);
    for (int partners : {20, 21, 22}) {
        STUDY_Class study =
            two_chamber_study(1, partners, [&](int m, int i) { return m == 1 && i == 0 ? unrelated : own; });
        study.calculate_inter_chamber_coherence_map(0, 1, 0, 0, 180.0);
        const double v = inter_values(study, 0)[0];
        SCOPED_TRACE(partners);
        if (partners >= 21) {
            EXPECT_NEAR(v, 1.0, 1e-12);
        } else {
            EXPECT_LT(v, 0.5);
            EXPECT_NEAR(v, literal_inter_chamber_coherence(study, 0, 1)[0], 1e-12);
        }
    }
}

// Values start at 0: a point without phase, or with no partner that has one, gets 0;
// the nodes' values stay as they were.
TEST(InterChamberCoherence, NeverNegativeAndNodesUntouched) {
    std::mt19937 rng(3);
    STUDY_Class study = two_chamber_study(30, 45, [&](int m, int i) {
        if ((m == 0 && i % 4 == 0) || (m == 1 && i % 20 == 0 && i > 0)) return std::vector<double>{};
        return walking_phase(500, 120.0, rng);
    });
    for (auto& node : study.Surfaces[0].Surface_Node_Set) node.set_value(0, 0, 7.5);
    const auto nodes_before = study.Surfaces[0].Surface_Node_Set;
    study.calculate_inter_chamber_coherence_map(0, 1, 0, 0, 180.0);
    const std::vector<double> values = inter_values(study, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_GE(values[i], 0.0);
        if (i % 4 == 0) {
            EXPECT_EQ(values[i], 0.0);
        }
    }
    for (std::size_t k = 0; k < nodes_before.size(); ++k)
        EXPECT_EQ(study.Surfaces[0].Surface_Node_Set[k].Values, nodes_before[k].Values);

    // Map 0's partners 0 and 20 without phase: every point of map 1 gets 0.
    for (int i : {0, 20}) study.Surfaces[0].Data_Point_Set[0].Data_Points[static_cast<std::size_t>(i)]
                              .Roving_Signal.Phase_Samples.clear();
    study.calculate_inter_chamber_coherence_map(1, 0, 0, 0, 180.0);
    for (double v : inter_values(study, 1)) EXPECT_EQ(v, 0.0);
}

// Random phases of unequal lengths, some empty, in both directions: the fast form equals
// the literal one within rounding, and 1 and 4 threads give the same bits.
TEST(InterChamberCoherence, FastEqualsLiteralForAnyThreads) {
    std::vector<std::vector<double>> by_threads;
    for (int threads : {1, 4}) {
        STUDY_Class study = random_study(37, 61, 2024);
        for (Surface_Class& map : study.Surfaces) map.Egm_Maps_Threads = threads;
        study.calculate_inter_chamber_coherence_map(0, 1, 0, 0, 180.0);
        study.calculate_inter_chamber_coherence_map(1, 0, 0, 0, 180.0);
        std::vector<double> all = inter_values(study, 0);
        const std::vector<double> other = inter_values(study, 1);
        all.insert(all.end(), other.begin(), other.end());
        std::vector<double> literal = literal_inter_chamber_coherence(study, 0, 1);
        const std::vector<double> literal_other = literal_inter_chamber_coherence(study, 1, 0);
        literal.insert(literal.end(), literal_other.begin(), literal_other.end());
        ASSERT_EQ(all.size(), literal.size());
        for (std::size_t i = 0; i < all.size(); ++i) EXPECT_NEAR(all[i], literal[i], 1e-12) << i;
        by_threads.push_back(all);
    }
    EXPECT_TRUE(same_bits(by_threads[0], by_threads[1]));
}

// Two chambers of sinusoidal deflection trains of 180 ms, the second 8 ms later: after
// their cycle-length maps every point's inter-chamber coherence is close to 1 both ways.
TEST(InterChamberCoherence, DeflectionTrainsOfTwoChambers) {
    STUDY_Class study;
    study.Surfaces = {chamber_map("LA", 180, 20), chamber_map("RA", 180, 28)};
    for (Surface_Class& map : study.Surfaces) {
        map.calculate_AFCL_map(0, 180.0, nullptr);
        for (double v : point_values(map, 0, "Mean AFCL")) EXPECT_NEAR(v, 180.0, 1.0);
    }
    study.calculate_inter_chamber_coherence_map(0, 1, 0, 0, 180.0);
    study.calculate_inter_chamber_coherence_map(1, 0, 0, 0, 180.0);
    for (int m = 0; m < 2; ++m)
        for (double v : inter_values(study, m)) EXPECT_GE(v, 0.99);

    Surface_Class trains = chamber_map("LA", 200, 20);
    trains.calculate_AFCL_map(0, 180.0, nullptr);
    for (double v : point_values(trains, 0, "Mean AFCL")) EXPECT_NEAR(v, 200.0, 1.0);
}
