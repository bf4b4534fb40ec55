#pragma once
// Studies for the kappa tests: AcQMap maps of a 10-column grid (acq_grid_map, 400 samples
// of 100 ms) whose kinds are flagged so that the cutoff of a 30 % drop leaves each kind
// present exactly on chosen nodes.
//
// A present node gets two one-sample onsets (static value 2); nodes 38 and 39 each get
// one long occurrence (static value 1) covering two thirds of the kind's time, so the
// cutoff is 1: the long occurrences are deleted and nodes 38 and 39 blanked. Every run
// lies 3 samples from the next, so each is its own occurrence.
//
//   Surface_Class s1 = kappa_map(5, {{"LIA", nodes_from(0, 25)}});   // 50 nodes
//   save_kappa_study(folder / "P1 S1 prePVI.zentrel", s1, s1);       // LA and RA

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/acq_study_builder.h"
#include "support/scripted_user_interaction.h"

inline constexpr int KAPPA_COLUMNS = 10;
inline constexpr int KAPPA_SAMPLES = 400;
inline constexpr double KAPPA_TIME_STEP_MS = 100.0;
inline constexpr int KAPPA_DECOYS[] = {38, 39};
inline constexpr int KAPPA_DECOY_LENGTH = 60;

// Nodes first .. last - 1.
inline std::vector<int> nodes_from(int first, int last) {
    std::vector<int> nodes;
    for (int n = first; n < last; ++n) nodes.push_back(n);
    return nodes;
}

// A 10 x rows map; each kind named is present on its nodes after a 30 % cutoff, the
// other kinds have no occurrence.
inline Surface_Class kappa_map(int rows, const std::map<std::string, std::vector<int>>& present) {
    Surface_Class m = acq_grid_map(KAPPA_COLUMNS, rows, KAPPA_SAMPLES, KAPPA_TIME_STEP_MS);
    for (const auto& [kind, nodes] : present) {
        int t = 3;
        for (int node : nodes)
            for (int onset = 0; onset < 2; ++onset, t += 3) flag_cells(m, kind, node, t, t);
        t = 200;
        for (int decoy : KAPPA_DECOYS) {
            flag_cells(m, kind, decoy, t, t + KAPPA_DECOY_LENGTH - 1);
            t += KAPPA_DECOY_LENGTH + 3;
        }
    }
    finish_acq_map(m);
    return m;
}

// The 2 x 2 table of the tests on 50 nodes: LIA of S1 present on nodes 0..24 and of S2 on
// 0..19 and 25..34 (both 20, S1 only 5, S2 only 10, neither 15: kappa 0.4); LRA present
// on 0..9 in both (kappa 1); no Focal (kappa -1000).
inline Surface_Class kappa_s1_map() { return kappa_map(5, {{"LIA", nodes_from(0, 25)}, {"LRA", nodes_from(0, 10)}}); }
inline Surface_Class kappa_s2_map() {
    std::vector<int> lia = nodes_from(0, 20);
    for (int n : nodes_from(25, 35)) lia.push_back(n);
    return kappa_map(5, {{"LIA", lia}, {"LRA", nodes_from(0, 10)}});
}

// A workspace file of two maps (LA, RA).
inline void save_kappa_study(const std::filesystem::path& path, const Surface_Class& la, const Surface_Class& ra) {
    STUDY_Class study;
    fill_acq_study(study, {la, ra});
    Scripted_User_Interaction quiet;
    quiet.allow_unexpected_messages();
    study.save_study(path.string(), quiet);
}
