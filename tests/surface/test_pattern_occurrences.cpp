// Segmentation of the AcQMap pattern flags into occurrences, and central nodes.

#include "acutus_fixture.h"
#include "surface_test_support.h"

#include "numerics/no_value.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A strip of `nodes` nodes 10 mm apart on the x axis, each a neighbour of the next,
// one data point per node, every flag series `samples` long and 0.
Surface_Class strip(int nodes, int samples) {
    Surface_Class m;
    Data_Point_Set_Class set;
    for (int i = 0; i < nodes; ++i) {
        Geometry_Vertex v;
        v.Position = {10.0 * i, 0.0, 0.0};
        v.Focal_Flags.assign(static_cast<std::size_t>(samples), 0);
        v.LIA_Flags = v.Focal_Flags;
        v.LRA_Flags = v.Focal_Flags;
        // Links are written from both ends, so neighbourhood is symmetric: in a strip of 5, node 2
        // lists 1 and 3, while the end nodes 0 and 4 list one neighbour.
        if (i > 0) v.Neighbour_Nodes.push_back(i - 1);
        if (i + 1 < nodes) v.Neighbour_Nodes.push_back(i + 1);
        m.Surface_Node_Set.push_back(v);
        // The segmentation leaves the old lists alone when the node and data point counts differ,
        // so the strip has to supply one point per node.
        set.Data_Points.emplace_back();
    }
    m.Data_Point_Set = {set};
    m.Current_Data_Points_Set_Ptr = 0;
    return m;
}

// Both numbers index straight into the strip without a bounds check, so a case must stay within
// the node count and series length it is built with.
struct Cell {
    int node;
    int sample;
};

// Occurrences of the Focal flags set at the cells: (first sample, cell count) each.
std::vector<std::pair<int, std::size_t>> focal_occurrences(Surface_Class& m, const std::vector<Cell>& cells) {
    // The value has to be 1: the flags are indexed by node first, then by sample.
    for (const Cell& c : cells) m.Surface_Node_Set[static_cast<std::size_t>(c.node)].Focal_Flags[static_cast<std::size_t>(c.sample)] = 1;
    m.perform_acutus_patterns_segmentation();
    std::vector<std::pair<int, std::size_t>> out;
    // Start_Ptr is the earliest sample of the occurrence, whatever order the cells were given in;
    // the size of Node_Ptrs counts cells, not distinct nodes.
    for (const Phase_Singularity_Class& o : m.Focal_Occurrences) out.emplace_back(o.Start_Ptr, o.Node_Ptrs.size());
    return out;
}

using Occurrences = std::vector<std::pair<int, std::size_t>>;

}  // namespace

// Two cells join when they lie on the same node or on neighbours and are at most 4 samples apart.
// In the chain case nodes 1 and 3 are not neighbours, but node 2 at sample 13 is 3 samples from
// both, so the three cells form one occurrence. The last case puts a cell on sample 19 of 20,
// where the search for later samples runs into the end of the series.
TEST(PatternOccurrences, JoiningRulesInSpaceAndTime) {
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        Occurrences expected;
    };
    const std::vector<Case> cases = {
        {"single cell", {{2, 7}}, {{7, 1}}},
        {"same node 4 apart", {{0, 10}, {0, 14}}, {{10, 2}}},
        {"same node 5 apart", {{0, 10}, {0, 15}}, {{10, 1}, {15, 1}}},
        {"neighbours 4 apart", {{1, 10}, {2, 14}}, {{10, 2}}},
        {"non-neighbours", {{1, 10}, {3, 10}}, {{10, 1}, {10, 1}}},
        {"joined by a chain", {{1, 10}, {2, 13}, {3, 10}}, {{10, 3}}},
        {"near the end", {{4, 19}, {4, 16}}, {{16, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh strip per case, because the flags set for one case would otherwise stay set in
        // the next.
        Surface_Class m = strip(5, 20);
        EXPECT_EQ(focal_occurrences(m, c.cells), c.expected);
        // The flags must come back as 0 or 1, with no working mark of the segmentation left in
        // them.
        for (const Geometry_Vertex& v : m.Surface_Node_Set)
            for (std::uint8_t f : v.Focal_Flags) EXPECT_LE(f, 1);
    }
}

TEST(PatternOccurrences, ListOrderedBySeedAndCellsRecorded) {
    Surface_Class m = strip(5, 30);
    // Seeds: (node 4, 2), (node 0, 2), (node 3, 20); the first two are separate.
    focal_occurrences(m, {{3, 20}, {4, 2}, {0, 2}, {0, 5}});
    ASSERT_EQ(m.Focal_Occurrences.size(), 3u);
    // Node_Ptrs and Sample_Ptrs run in parallel, one entry per cell, so node 0 appears twice: for
    // samples 2 and 5, which are 3 apart and therefore joined.
    EXPECT_EQ(m.Focal_Occurrences[0].Node_Ptrs, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(m.Focal_Occurrences[0].Sample_Ptrs, (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(m.Focal_Occurrences[0].Stop_Ptr, 5);
    // Node 4 also starts at sample 2 but comes second, since seeds of the same sample are taken in
    // node order.
    EXPECT_EQ(m.Focal_Occurrences[1].Node_Ptrs, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(m.Focal_Occurrences[2].Start_Ptr, 20);
    EXPECT_EQ(m.Focal_Occurrences[2].Central_Node_Ptr, 3);
    for (const auto& o : m.Focal_Occurrences) EXPECT_FALSE(o.Deleted);
    EXPECT_TRUE(m.LIA_Occurrences.empty());
}

TEST(PatternOccurrences, OldListKeptWhenCountsDiffer) {
    Surface_Class m = strip(3, 10);
    m.Surface_Node_Set[0].Focal_Flags[1] = 1;
    m.Data_Point_Set[0].Data_Points.pop_back();
    // Four blank occurrences serve as a marker: a real run over the single flag set above would
    // leave a list of one.
    m.Focal_Occurrences.resize(4);
    m.perform_acutus_patterns_segmentation();
    EXPECT_EQ(m.Focal_Occurrences.size(), 4u);
    // The data point is put back before the second call, so the counts match again and the set
    // index 3, outside the one existing set, is what stops the run.
    m.Current_Data_Points_Set_Ptr = 3;
    m.Data_Point_Set[0].Data_Points.emplace_back();
    m.perform_acutus_patterns_segmentation();
    EXPECT_EQ(m.Focal_Occurrences.size(), 4u);
}

TEST(PatternOccurrences, CentralNodeTiesAndRemovedNodes) {
    Surface_Class m = strip(4, 1);
    // Nodes 1 and 2 are equally near the centroid (15, 0, 0): the lower index wins.
    std::vector<std::int32_t> nodes{1, 2};
    EXPECT_EQ(m.get_central_node(&nodes), 1);
    // A removed node cannot be returned, even when it is in the list passed in.
    m.Surface_Node_Set[1].Removed = true;
    EXPECT_EQ(m.get_central_node(&nodes), 2);
    // A node listed twice counts twice: centroid (6.67, 0, 0).
    std::vector<std::int32_t> weighted{0, 1, 1};
    EXPECT_EQ(m.get_central_node(&weighted), 0);
    m.Surface_Node_Set[1].Removed = false;
    // This result depends on the double weight: counted once, node 1 would put the centroid at 5,
    // a tie that the lower index 0 wins. At 6.67, node 1 is 3.33 away and node 0 is 6.67 away.
    EXPECT_EQ(m.get_central_node(&weighted), 1);
    // Empty list: centroid at the origin; far nodes only: none.
    std::vector<std::int32_t> none;
    // Candidates come from the whole surface and not from the list, which is why an empty list can
    // still yield node 0, lying on the origin.
    EXPECT_EQ(m.get_central_node(&none), 0);
    // With y = 2000 the nearest node is 2000 from the origin, beyond the distance the search
    // accepts.
    for (Geometry_Vertex& v : m.Surface_Node_Set) v.Position[1] = 2000.0;
    EXPECT_EQ(m.get_central_node(&none), -1);
    Surface_Class empty;
    EXPECT_EQ(empty.get_central_node(&none), -1);
}

TEST(PatternOccurrences, StaticMapFromOnsets) {
    Surface_Class m = strip(3, 0);
    m.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    // An onset is a step from 0 to a positive flag: here at samples 1 and 4, giving 2. Node 1
    // below starts at 1 with no 0 before it and gets 0; node 2 has its one onset at sample 3,
    // where the flag is 2.
    m.Surface_Node_Set[0].LIA_Flags = {0, 1, 1, 0, 1};
    m.Surface_Node_Set[1].LIA_Flags = {1, 1, 0};
    m.Surface_Node_Set[2].LIA_Flags = {0, 0xFF, 0, 2};  // 0xFF reads as -1: no onset
    m.reconstruct_static_acqmap_from_dynamic_vec("LIA", false, 0, 0);
    EXPECT_EQ(m.Values_List.get_value_ptr("AcQmap Focal"), 0);
    const int lia = m.Values_List.get_value_ptr("AcQmap LIA");
    ASSERT_EQ(lia, 2);
    EXPECT_EQ(m.Surface_Node_Set[0].get_value(0, lia), 2.0);
    EXPECT_EQ(m.Surface_Node_Set[1].get_value(0, lia), 0.0);
    EXPECT_EQ(m.Surface_Node_Set[2].get_value(0, lia), 1.0);
    // The static value is stored twice, on the node and on the data point of the same index, and
    // both copies must agree.
    EXPECT_EQ(m.Data_Point_Set[0].Data_Points[0].get_value("AcQmap LIA", m.Values_List.Values_Table), 2.0);
    // Both window bounds are inclusive: a window from 4 to 4 still holds the onset at sample 4.
    // The new count replaces the earlier 2 instead of adding to it.
    m.reconstruct_static_acqmap_from_dynamic_vec("LIA", true, 4, 4);
    EXPECT_EQ(m.Surface_Node_Set[0].get_value(0, lia), 1.0);

    Recording_UI ui;
    // The copy is taken before a data point is dropped from m, so its counts match and the mapping
    // system is the one thing wrong with it.
    Surface_Class carto = m;
    carto.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_CARTO;
    carto.reconstruct_static_acqmap_from_dynamic_vec("LIA", false, 0, 0, &ui);
    m.Data_Point_Set[0].Data_Points.pop_back();
    m.reconstruct_static_acqmap_from_dynamic_vec("LIA", false, 0, 0, &ui);
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{" Mapping_System_Source != MAPPING_SYSTEM_ORIGIN_ACUTUS ",
                                                     "Number od data points and nodes differs! (surafce)"}));
}

TEST(PatternOccurrences, CutoffDeletionCoherenceAndUndelete) {
    Surface_Class m = strip(4, 1);
    Value_Description_Class focal, coherence;
    focal.Name = "AcQmap Focal";
    coherence.Name = "Inter-chamber coherence";
    // The position in this table is the column used by set_value below: 0 for the static value, 1
    // for the coherence.
    m.Values_List.Values_Table = {focal, coherence};
    const double statics[] = {0.0, 3.0, 5.0, -2.0};
    const double coherences[] = {0.0, 0.9, 0.1, 0.0};
    for (std::size_t i = 0; i < 4; ++i) {
        m.Surface_Node_Set[i].set_value(0, 0, statics[i]);
        m.Surface_Node_Set[i].set_value(0, 1, coherences[i]);
    }
    m.Focal_Occurrences.resize(6);
    // Centres 0 to 3 are real nodes; -1 and 9 are not, so occurrences 4 and 5 have no static value
    // to compare and must keep the mark they had.
    const int centres[] = {0, 1, 2, 3, -1, 9};
    for (std::size_t i = 0; i < 6; ++i) m.Focal_Occurrences[i].Central_Node_Ptr = centres[i];
    m.Focal_Occurrences[4].Deleted = true;
    // Captures m by reference, so each call reads the marks as they are at that moment.
    const auto marks = [&] {
        std::vector<bool> out;
        for (const auto& o : m.Focal_Occurrences) out.push_back(o.Deleted);
        return out;
    };
    // Deletes where the static value is at most the cutoff: 0, 3 and -2 go, 5 stays. Equality
    // counts as deletion.
    m.mark_occurrences_as_deleted_based_on_absolute_cutoff("Focal", 3, false, 50.0);
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, false, true, true, false}));
    // Node 1 now passes the cutoff with 3 > 0 but goes for its coherence: 0.9 is 90 percent, above
    // the threshold of 50. Node 2 has 10 percent and stays.
    m.mark_occurrences_as_deleted_based_on_absolute_cutoff("Focal", 0, true, 50.0);
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, false, true, true, false}));
    // Marks are worked out afresh on each call, so a lower cutoff also clears them: nodes 0 and 3
    // come back since 0 and -2 exceed -5, while node 1 remains deleted through its coherence.
    m.mark_occurrences_as_deleted_based_on_absolute_cutoff("Focal", -5, true, 50.0);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, false, true, false}));
    Recording_UI ui;
    // The threshold is a percentage, so a value such as 0.5 looks like a fraction and raises the
    // message even with the coherence test switched off.
    m.mark_occurrences_as_deleted_based_on_absolute_cutoff("Focal", -5, false, 0.5, &ui);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Possibly wrong channel threshold in surface, mark_occ..."});
    // Without the kind, every LIA occurrence with a valid centre goes for cutoff >= 0.
    m.LIA_Occurrences = m.Focal_Occurrences;
    m.mark_occurrences_as_deleted_based_on_absolute_cutoff("LIA", 0, false, 50.0);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(m.LIA_Occurrences[i].Deleted);
    m.undelete_all_occurrences();
    // Undeleting ignores the centre, so occurrence 4, marked by hand and with centre -1, is
    // cleared too.
    EXPECT_EQ(marks(), std::vector<bool>(6, false));
    for (const auto& o : m.LIA_Occurrences) EXPECT_FALSE(o.Deleted);
}

TEST(PatternOccurrences, Thresholding) {
    Surface_Class m = strip(6, 1);
    Value_Description_Class lra;
    lra.Name = "AcQmap LRA";
    m.Values_List.Values_Table = {lra};
    // One value per outcome at cutoff 3: 1, 2 and 3 are cleared, the last by equality, 4 survives,
    // 0 is left as 0 although it is below the cutoff, and NO_VALUE stays.
    const double values[] = {1, 2, 3, 0, 4, NO_VALUE};
    for (std::size_t i = 0; i < 6; ++i) {
        m.Surface_Node_Set[i].set_value(0, 0, values[i]);
        m.Data_Point_Set[0].Data_Points[i].set_value("AcQmap LRA", values[i], m.Values_List.Values_Table);
    }
    m.perform_static_map_thresholding("LRA", 3);
    const std::vector<double> want{NO_VALUE, NO_VALUE, NO_VALUE, 0, 4, NO_VALUE};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(m.Surface_Node_Set[i].get_value(0, 0), want[i]);
        EXPECT_EQ(m.Data_Point_Set[0].Data_Points[i].Values[0], want[i]);
    }
    Recording_UI ui;
    // Called while the counts still match, so the unknown kind is what triggers the first message;
    // the mismatch made next triggers the second.
    m.perform_static_map_thresholding("Rot", 3, &ui);
    m.Data_Point_Set[0].Data_Points.pop_back();
    m.perform_static_map_thresholding("LRA", 0, &ui);
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"Pattern type missing surface E246",
                                                     "E1023 - main_app_w nodes and dps number is different"}));
}

TEST(PatternOccurrences, FollowingOccurrenceAndShortening) {
    Surface_Class m = strip(4, 0);
    std::vector<Phase_Singularity_Class> list(5);
    const int starts[] = {10, 15, 15, 12, 30};
    const int centres[] = {0, 1, 1, 3, 0};
    for (std::size_t i = 0; i < 5; ++i) {
        list[i].Start_Ptr = starts[i];
        list[i].Central_Node_Ptr = centres[i];
    }
    // Occurrences 1 and 2 both start 5 samples later at 10 mm, and the lower index wins.
    // Occurrence 3 starts sooner but lies 30 mm away, so it wins in the next call, where the
    // radius is 50.
    EXPECT_EQ(m.get_following_occurrence(0, &list, 15.0, 10), 1);   // 3 is too far
    EXPECT_EQ(m.get_following_occurrence(0, &list, 50.0, 10), 3);
    EXPECT_EQ(m.get_following_occurrence(0, &list, 15.0, 5), -1);   // gap must be below 5
    EXPECT_EQ(m.get_following_occurrence(1, &list, 15.0, 10), 2);   // equal start, other index
    // Index 5 is one past the end of the list; it and -1 give -1 instead of reading outside.
    EXPECT_EQ(m.get_following_occurrence(5, &list, 15.0, 10), -1);
    EXPECT_EQ(m.get_following_occurrence(-1, &list, 15.0, 10), -1);
    // Without a valid centre there is no point to measure distances from, so even a wide radius
    // finds nothing.
    list[0].Central_Node_Ptr = -1;
    EXPECT_EQ(m.get_following_occurrence(0, &list, 50.0, 10), -1);

    m.Surface_Node_Set[0].LIA_Flags = {1, 2, 3, 4};
    m.Surface_Node_Set[0].LRA_Flags = {1, 2};
    m.Surface_Node_Set[0].Focal_Flags = {1, 2, 3, 4, 5};
    m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples = {1, 2, 3, 4, 5, 6};
    m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Phase_Samples = {1, 2, 3};
    m.Surface_Node_Set[1].LIA_Flags = {7};
    // One data point against four nodes: shortening must walk nodes and data points by their own
    // counts.
    m.Data_Point_Set[0].Data_Points.resize(1);
    m.shorten_all_signals_acqstudy(0);
    EXPECT_EQ(m.Surface_Node_Set[0].LIA_Flags.size(), 4u);
    // Series of different lengths each lose their own tail; a node without LIA flags too.
    m.Surface_Node_Set[1].Focal_Flags = {1, 2, 3};
    // Two samples come off the end of each series: 6 become 4, 3 become 1, and a series of 2 or
    // fewer ends up empty.
    m.shorten_all_signals_acqstudy(2);
    EXPECT_EQ(m.Surface_Node_Set[0].LIA_Flags, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_TRUE(m.Surface_Node_Set[0].LRA_Flags.empty());
    EXPECT_EQ(m.Surface_Node_Set[0].Focal_Flags, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Phase_Samples, (std::vector<double>{1}));
    EXPECT_TRUE(m.Surface_Node_Set[1].LIA_Flags.empty());
    EXPECT_EQ(m.Surface_Node_Set[1].Focal_Flags, (std::vector<std::uint8_t>{1}));
    // A count far beyond the series lengths must empty them; subtracting it from an unsigned size
    // would wrap around to a huge length.
    m.shorten_all_signals_acqstudy(1000000000L);
    EXPECT_TRUE(m.Surface_Node_Set[0].Focal_Flags.empty());
    EXPECT_TRUE(m.Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples.empty());
    EXPECT_EQ(m.compute_Phase_Singularities_on_Surface_at_given_time_point(2, 3, 4), 24);
}

TEST(PatternOccurrences, FixtureFlagsFormTheKnownOccurrences) {
    Surface_Class m = load_acutus_fixture_map();
    // Stops the test here if the fixture did not load as expected, before the indexed checks
    // below.
    ASSERT_EQ(m.Surface_Node_Set[0].Focal_Flags.size(), 6u);
    m.perform_acutus_patterns_segmentation();
    EXPECT_EQ(cells_of(m.Focal_Occurrences), fixture_focal());  // joined across a 4-sample gap
    EXPECT_EQ(cells_of(m.LIA_Occurrences), fixture_lia());      // split at a 5-sample gap
    EXPECT_EQ(cells_of(m.LRA_Occurrences), fixture_lra());      // two neighbour nodes
    EXPECT_EQ(m.LIA_Occurrences[1].Start_Ptr, 5);
    EXPECT_EQ(m.LRA_Occurrences[0].Start_Ptr, 2);
    EXPECT_EQ(m.LRA_Occurrences[0].Stop_Ptr, 3);
}

namespace {

// The segmentation written plainly: seeds by sample then node up to node 0's length,
// growth by whole sweeps over the cell list until a sweep adds nothing.
std::vector<Phase_Singularity_Class> plain_segmentation(Surface_Class& m, std::vector<std::uint8_t> Geometry_Vertex::*kind) {
    // Serves as the reference result for the random test. While it runs, a flag of 1 is a free
    // cell, 2 belongs to the occurrence being grown and 3 to a finished one, so no cell is taken
    // twice.
    std::vector<Phase_Singularity_Class> list;
    auto& nodes = m.Surface_Node_Set;
    // Returns null for a sample outside that node's own series, which lets callers probe t - 4 and
    // t + 4 without checking and copes with series of unequal length. The node index is not
    // checked.
    const auto flag = [&](std::int32_t n, std::int32_t t) -> std::uint8_t* {
        auto& f = nodes[static_cast<std::size_t>(n)].*kind;
        return t >= 0 && static_cast<std::size_t>(t) < f.size() ? &f[static_cast<std::size_t>(t)] : nullptr;
    };
    // Seeds stop at the length of node 0, so node 0 must exist. A longer series can still
    // contribute later cells through growth, but cannot start an occurrence there.
    const auto length = static_cast<std::int32_t>((nodes[0].*kind).size());
    for (std::int32_t t = 0; t < length; ++t)
        for (std::int32_t n = 0; n < static_cast<std::int32_t>(nodes.size()); ++n) {
            // A value such as 5 neither seeds nor joins an occurrence, as only an exact 1 counts
            // as free.
            if (!flag(n, t) || *flag(n, t) != 1) continue;
            Phase_Singularity_Class o;
            *flag(n, t) = 2;
            o.Node_Ptrs = {n};
            o.Sample_Ptrs = {t};
            for (bool added = true; added;) {
                added = false;
                // The list grows while it is being walked, so the size is read again each time and
                // the cell is copied out by value: a push_back may move the storage.
                for (std::size_t c = 0; c < o.Node_Ptrs.size(); ++c) {
                    const std::int32_t cn = o.Node_Ptrs[c], ct = o.Sample_Ptrs[c];
                    const auto visit = [&](std::int32_t vn, std::int32_t vt) {
                        std::uint8_t* f = flag(vn, vt);
                        if (!f || *f != 1) return;
                        *f = 2;
                        o.Node_Ptrs.push_back(vn);
                        o.Sample_Ptrs.push_back(vt);
                        added = true;
                    };
                    // For ct = 2 this tries samples -2 to 6 without 2 itself; the negative ones
                    // come back as null. A neighbour, handled next, is also tried at ct.
                    for (std::int32_t u = ct - 4; u <= ct + 4; ++u)
                        if (u != ct) visit(cn, u);
                    for (std::int32_t nb : nodes[static_cast<std::size_t>(cn)].Neighbour_Nodes)
                        for (std::int32_t u = ct - 4; u <= ct + 4; ++u) visit(nb, u);
                }
            }
            o.Central_Node_Ptr = m.get_central_node(&o.Node_Ptrs);
            o.Start_Ptr = *std::min_element(o.Sample_Ptrs.begin(), o.Sample_Ptrs.end());
            o.Stop_Ptr = *std::max_element(o.Sample_Ptrs.begin(), o.Sample_Ptrs.end());
            for (std::size_t c = 0; c < o.Node_Ptrs.size(); ++c) *flag(o.Node_Ptrs[c], o.Sample_Ptrs[c]) = 3;
            list.push_back(o);
        }
    // Any non-zero flag becomes 1, including a 5 that joined nothing, and the test requires the
    // same final flags from the real segmentation.
    for (auto& v : nodes)
        for (auto& f : v.*kind)
            if (f != 0) f = 1;
    return list;
}

}  // namespace

TEST(PatternOccurrences, SegmentationEqualsPlainScanOnRandomGrids) {
    // A 6 x 5 grid of triangles; flag series of 500 to 700 samples (longer and shorter
    // than node 0's), flags in small blobs and single cells, other values kept as read.
    std::mt19937 rng(2024);
    // The seed is fixed and the generator's raw output is used with %, so a failing round can be
    // repeated. Adding or removing a draw changes all the data after it.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        Surface_Class m;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                Geometry_Vertex v;
                v.Position = {3.0 * x, 3.0 * y, 0.0};
                const std::size_t length = 500 + rng() % 201;
                v.Focal_Flags.assign(length, 0);
                // The LIA series are half as long, 250 to 350 samples, so the two kinds differ in
                // length as well as in content.
                v.LIA_Flags.assign(length / 2, 0);
                m.Surface_Node_Set.push_back(v);
            }
        for (std::int32_t y = 0; y + 1 < 5; ++y)
            for (std::int32_t x = 0; x + 1 < 6; ++x) {
                Geometry_Triangle a, b;
                // Each grid square is split along the diagonal from its first node to the one at
                // +7: the first square gives {0, 1, 7} and {0, 7, 6}.
                a.Nodes = {y * 6 + x, y * 6 + x + 1, y * 6 + x + 7};
                b.Nodes = {y * 6 + x, y * 6 + x + 7, y * 6 + x + 6};
                m.Triangles_Set.push_back(a);
                m.Triangles_Set.push_back(b);
            }
        // Must come before the blobs, which pick from Neighbour_Nodes, and before the copy, which
        // takes the links along.
        ASSERT_EQ(m.find_neig_nodes_and_neig_triangles(), 1);
        m.Data_Point_Set.resize(1);
        m.Data_Point_Set[0].Data_Points.resize(m.Surface_Node_Set.size());
        m.Current_Data_Points_Set_Ptr = 0;
        for (int blob = 0; blob < 60; ++blob) {
            const std::size_t n = rng() % m.Surface_Node_Set.size();
            // Times reach 719 + 11 = 730, past the longest series of 700, so the size check below
            // drops some flags.
            const std::size_t t0 = rng() % 720;
            // The bound is drawn again on each pass, so a blob gets between 1 and 8 passes, with
            // small ones more likely than a single draw would make them.
            for (std::size_t k = 0; k < 1 + rng() % 8; ++k) {
                const std::size_t nn = rng() % 3 == 0 && !m.Surface_Node_Set[n].Neighbour_Nodes.empty()
                                           ? static_cast<std::size_t>(m.Surface_Node_Set[n].Neighbour_Nodes[0])
                                           : n;
                for (auto* f : {&m.Surface_Node_Set[nn].Focal_Flags, &m.Surface_Node_Set[nn].LIA_Flags}) {
                    const std::size_t t = t0 + rng() % 12;
                    if (t < f->size()) (*f)[t] = rng() % 10 == 0 ? 5 : 1;
                }
            }
        }
        // Both versions rewrite the flags, so the reference works on a copy taken before the real
        // run.
        Surface_Class plain = m;
        const auto focal = plain_segmentation(plain, &Geometry_Vertex::Focal_Flags);
        const auto lia = plain_segmentation(plain, &Geometry_Vertex::LIA_Flags);
        m.perform_acutus_patterns_segmentation();
        // Guards against a round with no occurrences, where comparing two empty lists would prove
        // nothing.
        EXPECT_FALSE(focal.empty());
        EXPECT_EQ(cells_of(m.Focal_Occurrences), cells_of(focal));
        EXPECT_EQ(cells_of(m.LIA_Occurrences), cells_of(lia));
        // EXPECT_EQ does not stop the test, so the loop is bounded by both sizes in case the lists
        // differ in length.
        for (std::size_t i = 0; i < focal.size() && i < m.Focal_Occurrences.size(); ++i) {
            EXPECT_EQ(m.Focal_Occurrences[i].Start_Ptr, focal[i].Start_Ptr);
            EXPECT_EQ(m.Focal_Occurrences[i].Stop_Ptr, focal[i].Stop_Ptr);
        }
        for (std::size_t n = 0; n < m.Surface_Node_Set.size(); ++n) {
            EXPECT_EQ(m.Surface_Node_Set[n].Focal_Flags, plain.Surface_Node_Set[n].Focal_Flags);
            EXPECT_EQ(m.Surface_Node_Set[n].LIA_Flags, plain.Surface_Node_Set[n].LIA_Flags);
        }
    }
}
